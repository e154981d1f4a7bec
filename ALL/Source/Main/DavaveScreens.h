// DavaveScreens.h: the game's screen set: the screen stack with the game's screens and its sub-sets.
#pragma once

#include <memory>

#include "MWinScreens.h"
#include "OptionsScreens.h"

class AccountScreens;
class CardsScreens;
class OptionsScreens;
class UserScreens;

class DavaveScreens final : public MWinScreens {
public:
    explicit DavaveScreens(MWin* mwin);
    ~DavaveScreens() override;

    char SetupProgramScreens() override;
    UserScreens* GetUserScreens() const { return m_user_screens; }
    // The deck screens; they work once the game hands them its card adapter and player (CardsScreens::SetLink).
    CardsScreens* GetCardsScreens() const { return m_cards_screens; }
    AccountScreens* GetAccountScreens() const { return m_account_screens; }
    OptionsScreens* GetOptionsScreens() const { return m_options_screens.get(); }

private:
    UserScreens* m_user_screens;
    CardsScreens* m_cards_screens;
    AccountScreens* m_account_screens;
    std::unique_ptr<OptionsScreens> m_options_screens;
};
