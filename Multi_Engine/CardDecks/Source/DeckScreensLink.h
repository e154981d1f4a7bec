// DeckScreensLink.h: what the deck screens need of the game: the card adapter, the loaded player, the game's
// mode byte and a file chooser. The deck screens sit below the game, which hands them these.
#pragma once

#include "EngTypes.h"

class LoadCards;
class MWin;
struct _UserInfo;

#define DECK_SCREEN_DECKS ENG_FOURCC('c', 'D', 'E', 'K')
#define DECK_SCREEN_DESIGNER ENG_FOURCC('c', 'D', 'G', 'N')
#define DECK_SCREEN_PRINT ENG_FOURCC('c', 'P', 'R', 'T')
#define DECK_SCREEN_PUBLISH ENG_FOURCC('c', 'P', 'U', 'B')
// The Options screen, which shows the decks screen as its page 2.
#define DECK_SCREEN_OPTIONS ENG_FOURCC('O', 'P', 'T', 'N')
enum { DECK_OPTIONS_PAGE = 2 };

// The game's mode byte: the menus, play at the table, the decks screen over the table, the designer.
enum { DECK_MODE_MENUS = 2, DECK_MODE_TABLE = 3, DECK_MODE_DECKS = 4, DECK_MODE_DESIGNER = 5 };

// A chosen picture's path (null when the chooser was cancelled) and the folder the chooser showed last.
typedef void (*DeckScreensPictureCB)(void* context, const char* path, const char* folder);

// What the deck screens choose: pictures for card backs, and the picture editor (an application's desktop entry).
extern const char* const deck_screens_picture_extensions[];
extern const char* const deck_screens_application_extensions[];

typedef struct _DeckScreensLink {
    LoadCards* loader;
    struct _UserInfo* user;  // the loaded player: options, name, country, number
    EngUInt8* game_mode;     // null while the game has no table
    // Opens a file chooser over the GUI offering the files with one of the extensions (a null-ended list; null
    // for every file); done is called once, when it ends. Null: no chooser.
    char (*choose_file)(MWin* mwin, const char* title, const char* folder, const char* const* extensions,
                        DeckScreensPictureCB done, void* context);
    // Returns from the screens to the table (the option pages' shared Done); null in the menus.
    void (*return_to_table)(void* user);
    // Asked before a deck is sent while the program runs full screen (where the player cannot look at the
    // connection): 0 stops the send. Null: not asked.
    char (*is_internet_tested)(void* user);
    void* user_data;
} DeckScreensLink;
