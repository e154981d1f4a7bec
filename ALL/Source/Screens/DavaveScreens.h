// DavaveScreens.h: the game's screen set: the screen stack with the game's screens and its sub-sets.
#pragma once

#include <memory>

#include "DavaveScreensLink.h"
#include "MWinScreens.h"
#include "OptionsScreens.h"

class AboutCC;
class AccountScreens;
class AwardsScreens;
class StatsCC;
class TourScreens;
class CardsScreens;
class GameAdsCC;
class HelpCC;
class MainCC;
class MpGameScreens;
class OptionsScreens;
class PauseCC;
class PlayersCC;
class RulesCC;
class UserScreens;

class DavaveScreens final : public MWinScreens {
public:
    explicit DavaveScreens(MWin* mwin);
    ~DavaveScreens() override;

    char SetupProgramScreens() override;
    void PreScreensStartCB() override;
    void PreScreenChangeCB() override;
    void PostScreenChangeCB(EngUInt32 current) override;
    void PostScreensFinishCB() override;

    UserScreens* GetUserScreens() const { return m_user_screens; }
    // The deck screens; they work once the game hands them its card adapter and player (CardsScreens::SetLink).
    CardsScreens* GetCardsScreens() const { return m_cards_screens; }
    AccountScreens* GetAccountScreens() const { return m_account_screens; }
    OptionsScreens* GetOptionsScreens() const { return m_options_screens.get(); }
    MainCC* GetMainCC() const { return m_main; }
    RulesCC* GetRulesCC() const { return m_rules; }
    PlayersCC* GetPlayersCC() const { return m_players; }
    StatsCC* GetStatsCC() const { return m_stats; }
    MpGameScreens* GetMpGameScreens() const { return m_mp_screens.get(); }
    // The rules screen returned to the network pre-game screen (the network screens send the host's changes).
    void JustLeftRulesScreen();
    // The tournament screens: registered, opened from nowhere; the game supplies no tournaments service.
    TourScreens* GetTourScreens() const { return m_tour_screens.get(); }
    GameAdsCC* GetGameAdsCC() const { return m_game_ads.get(); }

    // Frees the screens' own graphics before the device goes; the current screen makes them again when it is
    // reloaded with the new device.
    void DestroyGraphics();

private:
    MainCC* m_main;
    RulesCC* m_rules;
    PlayersCC* m_players;
    HelpCC* m_help;
    PauseCC* m_pause;
    UserScreens* m_user_screens;
    CardsScreens* m_cards_screens;
    AccountScreens* m_account_screens;
    std::unique_ptr<OptionsScreens> m_options_screens;
    // The about, statistics and awards screens.
    AboutCC* m_about = nullptr;
    StatsCC* m_stats = nullptr;
    AwardsScreens* m_awards_screens = nullptr;
    // Made, registered and freed through the hub's link (the network screens live in the room above).
    const DavaveScreensMpLink* m_mp_link = nullptr;
    std::unique_ptr<MpGameScreens, void (*)(MpGameScreens*)> m_mp_screens{nullptr, nullptr};
    std::unique_ptr<TourScreens> m_tour_screens;
    std::unique_ptr<GameAdsCC> m_game_ads;
};
