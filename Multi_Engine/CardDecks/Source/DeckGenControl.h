// DeckGenControl.h: the deck designer 'cDGN': one of the player's decks edited page by page (Pips, Shapes, Base,
// Suits, Ranks, Aces, Kings, Queens, Jacks), each change regenerating only the page's sample cards, element
// pictures edited in the player's own editor and picked up by their modification time, the deck rebuilt at Done.
#pragma once

#include "DeckGenPages.h"
#include "DeckScreensLink.h"
#include "EngTexture.h"
#include "MWinScreens.h"

class MWin;
class MWinWindow;

enum { DECK_GEN_MAX_SAMPLES = 13, DECK_GEN_MAX_SET_CONTROLS = 24 };

// The sample cards of each page ("4s", "kh", ...) and how many.
extern const int dg_num_cards_displayed[DECK_GEN_NUM_PAGES];
extern const char dg_cards_displayed[DECK_GEN_NUM_PAGES][DECK_GEN_MAX_SAMPLES][3];

class DeckGenCC final : public MWinCollectionController {
public:
    DeckGenCC(MWinScreens* screens, const DeckScreensLink* link);
    ~DeckGenCC();

    void SetLink(const DeckScreensLink* link);
    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    char CreateGraphics();
    void DestroyGraphics();
    void Exit();
    void DoneCB(MWinButtonCallbackInfo* info);

    MWinButton* Button(const char* id) const;
    int Page() const;
    char Regenerated() const { return m_regenerated; }
    int Regenerations() const { return m_regenerations; }
    EngTexture* Sample(int page, int i) { return &m_samples[page][i]; }
    EngTexture* Element() { return &m_element; }
    // The element file's modification time changed since it was last armed or seen (arm: remember it, answer 0).
    char CheckCustomFileModifiedTime(char arm);
    // Starts the chosen editor with the page's element file; 0 when it could not.
    char EditElemCB();

private:
    char AddControls();
    void BindControls();
    void RegenerateCurrentCards();
    void RegenerateDeck();
    void LoadCardGraphics(char all_pages);
    void LoadElementTexture();
    void UpdateButtons();
    void UpdateButtonPictures();
    void ConfigCB();
    char RestoreGameState();
    void React(const DeckGenControl* control, MWinButtonCallbackInfo* info);
    void CopyCourt(const DeckGenControl* control);
    int ElementType(int page) const;
    static void EditorChosenCB(void* context, const char* path, const char* folder);

    DeckScreensLink m_link;
    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_buttons[48];
    int m_num_buttons;
    MWinButton* m_set_buttons[DECK_GEN_NUM_SETS][DECK_GEN_MAX_SET_CONTROLS];
    EngTexture m_samples[DECK_GEN_NUM_PAGES][DECK_GEN_MAX_SAMPLES];
    EngTexture m_element;
    EngUInt32 m_element_time;
    int m_saved_game_mode;
    double m_next_poll;
    char m_regenerated;
    int m_regenerations;
};
