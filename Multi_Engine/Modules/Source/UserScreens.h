// UserScreens.h: the player screen set (start, load-player, new-player, select-player and country screens), the layout helpers
// they share, and the title graphics of the player screens.
#pragma once

#include "EngTypes.h"
#include "MWinScreens.h"
#include "MWinTypes.h"

class Game;
class MWinCollectionController;
class UsersCC;
class UserLoadCC;
class UserNewCC;
class CountryCC;
class UserSelectCC;

#define USER_SCREEN_START ENG_FOURCC('u', 'U', 'S', 'R')
#define USER_SCREEN_LOAD ENG_FOURCC('u', 'L', 'O', 'D')
#define USER_SCREEN_NEW ENG_FOURCC('u', 'N', 'E', 'W')
#define USER_SCREEN_COUNTRY ENG_FOURCC('u', 'C', 'T', 'Y')
#define USER_SCREEN_MAIN_MENU ENG_FOURCC('M', 'A', 'I', 'N')

// The controllers of the player screens, owned for the set's life and registered with the screen stack.
class UserScreens {
public:
    UserScreens(MWinScreens* screens, char with_country_screen);
    ~UserScreens();
    UserScreens(const UserScreens&) = delete;
    UserScreens& operator=(const UserScreens&) = delete;

    // Registers every screen of the set with the screen stack; 1 when all were added.
    char AddScreens();
    // The game registers the account screens: the start screen's new-player button goes there when it exists.
    void SetAccountScreenOn(char on) { m_account_screen = on; }
    char IsAccountScreenOn() const { return m_account_screen; }

    MWinScreens* GetScreens() const { return m_screens; }
    UsersCC* GetUsersCC() const { return m_users; }
    UserLoadCC* GetUserLoadCC() const { return m_load; }
    UserNewCC* GetUserNewCC() const;
    UserSelectCC* GetUserSelectCC() const { return m_select; }

private:
    MWinScreens* m_screens;
    UsersCC* m_users;
    UserLoadCC* m_load;
    UserNewCC* m_new;
    CountryCC* m_country;
    UserSelectCC* m_select = nullptr;
    char m_account_screen;
};

enum { USER_SCREENS_NUM_LAYOUTS = 5 };

// One control of a player screen and where it lies in each screen layout (Normal, phone portrait and landscape,
// tablet portrait and landscape); a width of 0 leaves it out of that layout.
typedef struct _UserScreensControl {
    MWinButton** slot;
    const char* id;
    MWinButtonType type;
    const char* texbut_id;
    const char* text;
    const char* token;
    float area[USER_SCREENS_NUM_LAYOUTS][4];
    float scale_x, scale_y;
    MWinTextAlign align;
} UserScreensControl;

// The base of the player screens' controllers: the collection with its one window "MainWin", whose controls the
// screen lays out for the GUI's current layout.
class UserScreenCC : public MWinCollectionController {
public:
    UserScreenCC(MWinScreens* screens, const char* collection_id);

    // Adds the collection and its window, then the controls (AddControls); 0 after a logged failure.
    char CreateCollection(MWin* mwin) override;

protected:
    ~UserScreenCC() = default;
    // Adds the screen's controls for the layout (0 Normal to 4).
    virtual char AddControls(int layout) = 0;
    // Adds the controls of the table that the layout holds and fills their slots (the others' with null); 1 when
    // every one of them was added.
    char AddControlsFromTable(const UserScreensControl* controls, int count, int layout);
    const char* GetCollectionId() const { return m_collection_id; }

    MWin* m_mwin;
    MWinWindow* m_window;

private:
    const char* m_collection_id;
};

// The one full-screen window "MainWin" of a player screen in a new collection of that id, with the controller;
// null after the common layout failures (logged under the caller's signature).
MWinWindow* UserScreensAddMainWin(MWin* mwin, const char* collection_id, MWinCollectionController* controller,
                                  const char* signature);
// Adds the controls of the table that the layout holds to a window (a screen's own or one it lends them to) and
// fills their slots (the others' with null); 1 when every one of them was added.
char UserScreensAddControls(MWinWindow* window, const UserScreensControl* controls, int count, int layout);
// A control in the look of the player screens: font "Main", text colour (1, 1, 1, 0.7), the text scale and
// alignment given (a scrollbar, colour, table or graph type makes that control); the text is the token's (the initial text when the token has none) or the literal text.
MWinButton* UserScreensAddButton(MWinWindow* window, const char* id, MWinButtonType type, const char* texbut_id,
                                 const char* text, const char* token, float x, float y, float w, float h,
                                 float scale_x = 1, float scale_y = 1.1f, MWinTextAlign align = MWIN_ALIGN_CENTRE);
// Gives a choice its items (the language token's list when the texts have it, else the plain items) and binds it
// to a byte whose value is the chosen index; a null control or byte is passed over.
void UserScreensBindChoice(MWinButton* choice, void* byte, const char* token, int count, const char* const* items);
// A language text or the fallback.
const char* UserScreensText(const char* token, const char* fallback);
// 1 when a player of that name has a file in the players folder.
char UserScreensPlayerExists(const char* name);
// Goes to a screen of the game's screen set; logs when the GUI has none.
void UserScreensGoto(MWin* mwin, EngUInt32 id, void* argument);

// The title graphics of the player screens: loaded as the player-module settings ask, freed at exit.
char UsersControlCreateGraphics();
void UsersControlDestroyGraphics();
// Makes a control the title; with keep_area 0 it is first placed at 110, 0, 420, 80.
void UsersControlSetupTitleButton(MWinButton* button, char keep_area);
// Hides the device button unless the module's device-button setting is 2 or more.
void UsersControlUpdateDeviceButton(MWin* mwin, MWinButton* button, char* unused);
