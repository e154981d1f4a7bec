// DavaveScreens.h: the game's screen set: the screen stack with the game's screens and its sub-sets.
#pragma once

#include "MWinScreens.h"

class AccountScreens;
class CardsScreens;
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

private:
    UserScreens* m_user_screens;
    CardsScreens* m_cards_screens;
    AccountScreens* m_account_screens;
};
