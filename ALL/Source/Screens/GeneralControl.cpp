// GeneralControl.cpp: the General options page: its controls, bindings and the sound hand-over.
#include "GeneralControl.h"

#include <cstring>
#include <initializer_list>

#include "EngDebug.h"
#include "Game.h"
#include "HelpControl.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "Resolution.h"
#include "UserInfo.h"

namespace {

// Lays out the sound and effects page, ties its controls to the player's option fields and passes
// the card sound settings to the game on leaving. StartingCB does the binding each time the page
// starts, so the controls write to the options and no values are collected at the end. Both ways
// out go through ApplySounds first: Done closes by way of HelpDoneCB, the window's hide button
// returns to the previous screen.
#define ROW_TEXT(id, text, y) \
    OPTIONS_CONTROL(id, MWIN_BUTTON_STATIC, "MWIN_TEXBUT_NONE", text, nullptr, 116.95f, y, 90, 27, 1, 1.1f, \
                    MWIN_ALIGN_RIGHT)
// The labels end at 116.95 + 90 = 206.95, just left of this column at 210. The column ends at 210
// + 315 = 525, as does the no-sound line (116.95 + 408.05).
#define ROW(id, type, y) \
    OPTIONS_CONTROL(id, type, "MWIN_TEXBUT_DEFAULT", " ", nullptr, 210, y, 315, 27, 1, 1.1f, MWIN_ALIGN_CENTRE)

const UserScreensControl kControls[] = {
    OPTIONS_CONTROL("Title", MWIN_BUTTON_STATIC, "Back1", "GENERAL", "General_Title", 101, 78, 438, 36, 1, 1.1f,
                    MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("Bg", MWIN_BUTTON_STATIC, "Back1", "", nullptr, 101, 114, 438, 253, 1, 1.1f, MWIN_ALIGN_CENTRE),
    ROW_TEXT("CardSoundsText", "Card Sounds", 130),
    ROW("CardSounds", MWIN_BUTTON_CHOICE, 130),
    ROW_TEXT("CardSoundsVolText", "Volume", 165),
    ROW("CardSoundsVol", MWIN_BUTTON_HORZ_SCROLLBAR, 160),
    ROW_TEXT("GameSoundsText", "Game Sounds", 205),
    ROW("GameSounds", MWIN_BUTTON_CHOICE, 205),
    ROW_TEXT("GameSoundsVolText", "Volume", 240),
    ROW("GameSoundsVol", MWIN_BUTTON_HORZ_SCROLLBAR, 235),
    ROW_TEXT("EffectsText", "Effects", 285),
    ROW("Effects", MWIN_BUTTON_CHOICE, 285),
    OPTIONS_CONTROL("NoSoundText", MWIN_BUTTON_STATIC, "MWIN_TEXBUT_NONE", "No sound device was found.", nullptr,
                    116.95f, 322, 408.05f, 27, 1, 1.1f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 264, 367, 112, 30,
                    1, 1.1f, MWIN_ALIGN_CENTRE),
};

const char* const kOffOn[] = {"Off", "On"};
// The number of strings here must stay equal to the 4 passed in StartingCB.
const char* const kEffects[] = {"Picture and Sound", "Picture Only", "Sound Only", "None"};

}  // namespace

GeneralCC::GeneralCC(MWinScreens* screens)
    : OptionsPageCC(screens, "General", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))) {}

void GeneralCC::StartingCB(void*) {
    UserOptions* o = Options();
    if (!o || !m_window) return;
    BindChoice("CardSounds", &o->card_sounds, "Common_OffOnList", 2, kOffOn);
    BindFloatBar("CardSoundsVol", &o->card_sounds_volume, 0.05f, 1.0f, 0, 0, 1);
    BindChoice("GameSounds", &o->game_sounds, "Common_OffOnList", 2, kOffOn);
    BindFloatBar("GameSoundsVol", &o->game_sounds_volume, 0.05f, 1.0f, 0, 0, 1);
    if (MWinButton* b = Button("Effects")) {
        // The translated list is preferred; the English strings are used only when the token call
        // returns 0.
        if (!b->ChoiceSetStringsLanguageToken(4, "General_EffectsList")) {
            b->ChoiceSetStrings(4, const_cast<const char**>(kEffects));
        }
        b->ChoiceRegisterInt16Variable(&o->effects, 0);
    }
    // Without sound at all there is nothing to switch or turn up.
    const char sound = resolution.sound_on && GameIsSoundSwitchedOn();
    // Both the device setting and the game's own switch must be on. Effects is left out of the
    // list, so it can still be changed without sound.
    for (const char* id : {"CardSounds", "CardSoundsVol", "GameSounds", "GameSoundsVol"}) EnableIf(id, sound);
    // The switches keep the player's choices and say why they cannot be changed.
    if (MWinButton* b = Button("NoSoundText")) b->Show(!sound);
    MoveButtons("Bg", "Title", "Done");
    // A window with a hide button already has its way out, so the page's own Done and title are
    // hidden.
    if (m_window->GetHideButton()) {
        if (MWinButton* b = Button("Done")) b->Hide();
        if (MWinButton* b = Button("Title")) b->Hide();
    }
}

void GeneralCC::ApplySounds() {
    Game* game = TheGame();
    if (!game) return;
    game->UpdateCardSoundsOnOrOff();
    game->UpdateCardSoundsVolume();
}

void GeneralCC::DoneCB(MWinButtonCallbackInfo* info) {
    ApplySounds();
    // A null info hands the sounds over but leaves the page open.
    if (info) HelpDoneCB(TheGame());
}

void GeneralCC::Done2CB() {
    ApplySounds();
    if (m_mwin) m_mwin->GoBackToPreviousScreen();
}

char GeneralCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    if (!button) return 0;
    if (!strcmp(button->GetID(), "Done")) {
        DoneCB(info);
        return 1;
    }
    // The hide button may be null, but button was checked above, so a missing one cannot match.
    if (m_window && button == m_window->GetHideButton()) {
        Done2CB();
        return 1;
    }
    return 0;
}
