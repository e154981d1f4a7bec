// DecksControl.h: the decks screen 'cDEK': the deck list with New, Edit, Delete, Print and Upload, four-colour
// decks and the card-texture quality with a fan of sample cards (page 0), and the 32 card backs with the 16
// custom slots (page 1).
#pragma once

#include "DeckScreensLink.h"
#include "EngTexture.h"
#include "MWinScreens.h"

class EngMatrix;
class MWin;
class MWinWindow;

enum {
    DECKS_NUM_SAMPLES = 7,
    DECKS_NUM_BACKS = 32,
    DECKS_FIRST_CUSTOM_BACK = 16,
    DECKS_NEW_NAME_SIZE = 32,
    DECKS_PATH_SIZE = 1024
};

class DecksCC final : public MWinCollectionController {
public:
    DecksCC(MWinScreens* screens, const DeckScreensLink* link);
    ~DecksCC();

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage stage) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Adds the screen's controls into a window (its own, or the options screen's for its Card Decks page).
    char AddMainWinWindowButtonsToWindowNormal(MWinWindow* window);
    // Forgets its controls when they lie in the window (the Options screen took them away).
    void LetGoOfWindow(const MWinWindow* window);
    void SetLink(const DeckScreensLink* link);
    char CreateGraphics();
    void DestroyGraphics();
    void DoneCB(MWinButtonCallbackInfo* info);
    void Exit();

    // What the tests and the screen set look at.
    MWinButton* Button(const char* id) const;
    EngTexture* Sample(int i) { return &m_samples[i]; }
    EngTexture* Thumbnail(int n) { return &m_thumbs[n]; }
    float SampleY() const;
    float FanTurn() const;
    // The transformation of the sample at ratioed x, y turned by turn radians.
    static void SampleTransform(float x, float y, float turn, EngMatrix* out);
    char* NewDeckName() { return m_new_name; }
    // The corner button of custom back n (16..31) and what its press does ("+" chooses, "-" removes).
    const char* CornerText(int n) const;

private:
    void UpdateCB();
    void SetupPanel();
    char LoadDeckGraphics();
    char LoadCardBack(int n);
    void LayOutBacks();
    void DeckCB();
    void NewCB();
    void AfterNewPopup(char result);
    void DeleteCB();
    void AfterDeletePopup(char result);
    void EditCB();
    void PrintCB();
    void UploadCB();
    void FourColoursCB();
    void TexQualCB();
    void CardCB(int n, char clicked);
    void CardEditCB(int n);
    void PictureChosen(const char* path, const char* folder);
    void Done2CB();
    char RestoreGameState();
    void ShowNotice(const char* token);
    void HideNotice();
    char IsUserDeck(int n) const;
    void GoTo(EngUInt32 screen);

    static void AfterNewPopupCB(MWin* mwin, char result, void* context);
    static void AfterDeletePopupCB(MWin* mwin, char result, void* context);
    static void DeleteBrokenDeckCB(MWin* mwin, char result, void* context);
    static void PictureChosenCB(void* context, const char* path, const char* folder);

    DeckScreensLink m_link;
    MWin* m_mwin;
    MWinWindow* m_window;
    MWinWindow* m_own_window;  // the screen's own window; any other is the Options screen's
    MWinButton* m_buttons[96];
    int m_num_buttons;
    EngTexture m_samples[DECKS_NUM_SAMPLES];
    EngTexture m_thumbs[DECKS_NUM_BACKS];
    char m_sample_loaded[DECKS_NUM_SAMPLES];
    char m_thumb_loaded[DECKS_NUM_BACKS];
    int m_card_edit_num;
    int m_saved_game_mode;  // -1 not set
    char m_new_name[DECKS_NEW_NAME_SIZE];
    int m_deck_being_loaded;
};
