// AccProfileControl.h: the account profile screen 'aPRO': the connected account's details and picture, the
// player's level with the games played, won, placed and lost, and the recent games of the current room and game
// type; verifying (with the re-send of the activation mail), changing, refreshing and disconnecting.
#pragma once

#include "EngTypes.h"
#include "MWinScreens.h"

class Account;
class MWinTabPanel;
struct _AccountRecord;
struct _AccountRating;

enum { ACC_PROFILE_TEXT_SIZE = 48, ACC_PROFILE_EMAIL_SIZE = 100 };

class AccProfileCC final : public MWinCollectionController {
public:
    explicit AccProfileCC(MWinScreens* screens);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    void UpdateButtons();
    void VerifyCB();
    void ChangeCB();
    void UpdateRankingsCB();

    // The cells of the three tables (row -1: the headings) and their colours.
    const char* FillInfoCB(int row, int column);
    const _ColourRGBA* GetInfoTextColourCB(int row, int column);
    const char* FillRankingsCB(int row, int column);
    const _ColourRGBA* GetRankingsTextColourCB(int row, int column);
    const char* FillGamesCB(int row, int column);
    const _ColourRGBA* GetGamesTextColourCB(int row, int column);

    // "%u", or "%u (%.1f%%)" of the total when it is above 0.
    static void SetupRankingsRetString(unsigned value, unsigned total, char* out, int size);
    // A stored "year-month-day" as the table shows it: day/month (month/day for US), with the year's last digits
    // outside the current year; any other text unchanged.
    static void FormatDate(const char* stored, int this_year, char us, char* out, int size);
    // The e-mail as the Info table of a layout shows it (cut with "..." where the layout is narrow).
    static void CutEmail(const char* email, int layout, char* out, int size);

private:
    static void AfterVerifyPopupCB_Static(MWin* mwin, char result, void* context);
    static void AfterDisconnectPopupCB_Static(MWin* mwin, char result, void* context);
    _AccountRating* Rating();
    int GameType() const;

    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_profile_bg;
    MWinTabPanel* m_info;
    MWinButton* m_avatar;
    MWinButton* m_change;
    MWinButton* m_verify;
    MWinButton* m_disconnect;
    MWinButton* m_games_bg;
    MWinTabPanel* m_games;
    MWinButton* m_ranking_bg;
    MWinTabPanel* m_rankings;
    MWinButton* m_rankings_info;
    MWinButton* m_rankings_update;

    Account* m_account;
    _AccountRecord* m_record;
    char m_details_refreshed;
    char m_text[ACC_PROFILE_TEXT_SIZE];
    char m_email[ACC_PROFILE_EMAIL_SIZE];
    int m_year;
    char m_us_dates;
    int m_game_type;
};
