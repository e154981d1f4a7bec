// TourNewControl.h: the two screens that create a tournament: 'tNEW' (name, descriptions, type, access and
// password, bound straight to the service's tournament being created) and 'tLSE' (the league's settings, which
// sends the creation request).
#pragma once

#include "TourScreens.h"

enum { TOUR_PASSWORD_MAX = 12 };

class TourNewCC final : public TourScreenCC {
public:
    TourNewCC(TourScreens* set, MWinScreens* screens);
    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // "Password" is enabled only while the access is Restricted.
    void UpdateButtons();
    // The first thing wrong with the tournament being created (the popup's title and text), or null when it may
    // go on to the league setup.
    static const char* CheckNewTour(const TourInfo* tour, const char** title);

private:
    char AddControls(int layout) override;
    void CreateCB();

    MWinButton *m_title, *m_frame, *m_name, *m_create, *m_name_text, *m_desc1, *m_desc_text, *m_type, *m_type_text,
        *m_access, *m_access_text, *m_password, *m_password_text, *m_access_info, *m_type_info, *m_back, *m_desc2,
        *m_password_info, *m_test;
};

class TourLeagueSetupCC final : public TourScreenCC {
public:
    TourLeagueSetupCC(TourScreens* set, MWinScreens* screens);
    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
    void UpdateButtons() {}

    // Writes the chosen settings into a tournament ("111" with the defaults) and makes it a league.
    void ApplyChoices(TourInfo* tour) const;

private:
    char AddControls(int layout) override;
    void CreateCB();

    MWinButton *m_title, *m_frame, *m_create, *m_num_plays, *m_num_plays_text, *m_back, *m_games_length,
        *m_games_length_text, *m_games_per_match, *m_games_per_match_text, *m_num_plays_info, *m_games_length_info,
        *m_games_per_match_info;
    // The choices live as long as the controller: 0 "1" play, 1 "Long" games, 0 "1" game per match.
    char m_num_plays_sel;
    char m_long_games;
    char m_games_per_match_sel;
};
