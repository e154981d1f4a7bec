// TourScreens.h: the tournament screen set: the list of the program's tournaments 'tTOU', the view of one
// 'tVIW', and the two creation screens 'tNEW' and 'tLSE' (TourNewControl.h), all working on the tournaments
// service that the game supplies through the set's source.
#pragma once

#include "AccountRecord.h"
#include "EngTypes.h"
#include "TitledScreen.h"
#include "Tours.h"

class MWinTabPanel;
class TourScreens;

#define TOUR_SCREEN_LIST ENG_FOURCC('t', 'T', 'O', 'U')
#define TOUR_SCREEN_VIEW ENG_FOURCC('t', 'V', 'I', 'W')
#define TOUR_SCREEN_NEW ENG_FOURCC('t', 'N', 'E', 'W')
#define TOUR_SCREEN_LEAGUE ENG_FOURCC('t', 'L', 'S', 'E')

// Where the screens find the game's tournaments service; null when the game offers none.
typedef Tours* (*TourScreensToursCB)(void* context);

// What the tournament screens share: their set, and the service fetched at every start. A screen started without
// a service (or its account) logs why and leaves on its next tick instead of ending the program.
class TourScreenCC : public UserScreenCC {
public:
    TourScreenCC(TourScreens* set, MWinScreens* screens, const char* collection_id);
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}

protected:
    ~TourScreenCC() = default;
    // Takes the service (and with need_account its account record); 0 after logging and arranging to leave.
    char FetchService(char need_account, const char* signature);
    void GoBack();
    AccountRecord* Record() const;

    TourScreens* m_set;
    Tours* m_tours;

private:
    char m_leave;
};

// The list screen 'tTOU'.
class ToursCC final : public TourScreenCC {
public:
    ToursCC(TourScreens* set, MWinScreens* screens);
    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    void UpdateButtons();
    const char* FillExistingCB(int row, int column);

private:
    char AddControls(int layout) override;
    void CreateCB();
    static const char* FillExistingCB_Static(int row, int column, MWinTabPanel* panel);

    MWinButton *m_title, *m_bottom, *m_frame, *m_back, *m_logged_in, *m_login, *m_create, *m_view, *m_join;
    MWinTabPanel* m_table;
    char m_text[TOUR_NAME_SIZE];
};

// The view screen 'tVIW': the labels of a tournament and, when the list handed one over, its values.
class TourViewCC final : public TourScreenCC {
public:
    TourViewCC(TourScreens* set, MWinScreens* screens);
    void RemoveVars() override;
    // param: the TourInfo to show (copied), or null.
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    void UpdateButtons();
    const char* FillExistingCB(int row, int column);
    const _ColourRGBA* GetExistingTextColourCB(int row, int column);

private:
    char AddControls(int layout) override;
    static const char* FillExistingCB_Static(int row, int column, MWinTabPanel* panel);
    static const _ColourRGBA* GetExistingTextColourCB_Static(int row, int column, MWinTabPanel* panel);

    MWinButton *m_name, *m_frame, *m_back;
    MWinTabPanel* m_table;
    char m_set_up;
    char m_has_tour;
    TourInfo m_tour;
    char m_text[TOUR_NAME_SIZE + 2];
    _ColourRGBA m_label_colour, m_value_colour;
};

class TourNewCC;
class TourLeagueSetupCC;

class TourScreens {
public:
    // Asserts "No screens" without a screen stack.
    explicit TourScreens(MWinScreens* screens);
    ~TourScreens();
    TourScreens(const TourScreens&) = delete;
    TourScreens& operator=(const TourScreens&) = delete;

    // Registers 'tTOU', 'tVIW', 'tNEW' and 'tLSE'; every one is tried, 1 only when all were added.
    char AddScreens();
    // The screens own no graphics.
    char CreateGraphics() { return 1; }
    void DestroyGraphics() {}

    void SetToursSource(TourScreensToursCB cb, void* context) {
        m_source = cb;
        m_source_context = context;
    }
    Tours* GetTours() const { return m_source ? m_source(m_source_context) : nullptr; }

    ToursCC* GetToursCC() const { return m_list; }
    TourViewCC* GetViewCC() const { return m_view; }

private:
    MWinScreens* m_screens;
    TourScreensToursCB m_source = nullptr;
    void* m_source_context = nullptr;
    ToursCC* m_list;
    TourViewCC* m_view;
    TourNewCC* m_new;
    TourLeagueSetupCC* m_league;
};
