// DisplayControl.cpp: the Display options page: its controls, their bindings and what each change sets going.
#include "DisplayControl.h"

#include <cstdio>
#include <cstring>

#include "Battery.h"
#include "Game.h"
#include "HelpControl.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinScrollbar.h"
#include "MWinWindow.h"
#include "UserInfo.h"

// Runs an options page whose controls are bound directly to fields of the player's options, so a
// change handler finds the new value already stored and only carries its effects to the game. A
// constant table lays out the controls, StartingCB binds them and brings dependent controls into
// line, and ButtonsCallback picks the follow-up by control id. Battery settings go through a free
// function that needs only a Game, so they can be applied without the page. The flag below is
// shared by all instances and is never cleared, so the corner button hint appears at most once per
// run.
char DisplayCC::s_hint_shown = 0;

namespace {

// Most rows are drawn at 1.1 x 1.2; the picture rows at 1 x 1.1.
#define LABEL(id, type, text, y, sy)                                                                     \
    OPTIONS_CONTROL(id, type, "MWIN_TEXBUT_NONE", text, nullptr, 105, y, 210, 25, sy - 0.1f, sy, \
                    MWIN_ALIGN_RIGHT)
// Labels end at 105 + 210 = 315, five units before the fields start at 320. The width is a
// parameter because the battery rows are wider, 220 against 170; they end at 540, inside the
// panel's right edge at 81 + 478 = 559.
#define FIELD(id, type, text, y, w, sy) \
    OPTIONS_CONTROL(id, type, "MWIN_TEXBUT_DEFAULT", text, nullptr, 320, y, w, 25, sy - 0.1f, sy, MWIN_ALIGN_CENTRE)

// The ids are the keys by which StartingCB and ButtonsCallback find the controls, so a renamed id
// must change there too. The texts of fields are placeholders, such as " N %", which
// UpdateFlashText replaces.
const UserScreensControl kControls[] = {
    OPTIONS_CONTROL("Title", MWIN_BUTTON_PUSH, "Back1", "DISPLAY OPTIONS", "Display_Title", 81, 49, 478, 36, 1.3f,
                    1.4f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("Bg", MWIN_BUTTON_STATIC, "Back1", "", nullptr, 81, 86, 478, 309, 1.1f, 1.2f, MWIN_ALIGN_CENTRE),
    LABEL("ShowTimeText", MWIN_BUTTON_PUSH, "Game Time", 90, 1.2f),
    FIELD("ShowTime", MWIN_BUTTON_CHOICE, " ", 90, 170, 1.2f),
    LABEL("TimeFormatText", MWIN_BUTTON_PUSH, "Game Time Format", 115, 1.2f),
    FIELD("TimeFormat", MWIN_BUTTON_CHOICE, " ", 115, 170, 1.2f),
    LABEL("ShowClockText", MWIN_BUTTON_PUSH, "Clock", 140, 1.2f),
    FIELD("ShowClock", MWIN_BUTTON_CHOICE, " ", 140, 170, 1.2f),
    LABEL("HideMenuText", MWIN_BUTTON_PUSH, "Auto Hide Corner Buttons", 165, 1.2f),
    FIELD("HideMenu", MWIN_BUTTON_CHOICE, " ", 165, 170, 1.2f),
    LABEL("ScoresTimeBlendText", MWIN_BUTTON_PUSH, "Transparency", 190, 1.2f),
    FIELD("ScoresTimeBlend", MWIN_BUTTON_HORZ_SCROLLBAR, " ", 190, 170, 1.2f),
    FIELD("ShowPics", MWIN_BUTTON_CHOICE, " ", 225, 170, 1.1f),
    LABEL("ShowPicsText", MWIN_BUTTON_STATIC, "Player Pictures", 225, 1.1f),
    LABEL("OwnPicText", MWIN_BUTTON_STATIC, "Your Picture Position", 250, 1.1f),
    FIELD("OwnPicPos", MWIN_BUTTON_CHOICE, " ", 250, 170, 1.1f),
    LABEL("ShowBatteryText", MWIN_BUTTON_PUSH, "Show Battery Indicator", 285, 1.2f),
    FIELD("ShowBattery", MWIN_BUTTON_LIST, "Row 1", 285, 220, 1.2f),
    LABEL("BatteryPosText", MWIN_BUTTON_PUSH, "Battery Indicator Position", 310, 1.2f),
    FIELD("BatteryPos", MWIN_BUTTON_CHOICE, " ", 310, 220, 1.2f),
    LABEL("FlashBatteryText", MWIN_BUTTON_PUSH, "Flash Indicator When Less Than", 335, 1.2f),
    FIELD("FlashBattery", MWIN_BUTTON_HORZ_SCROLLBAR, " N %", 335, 220, 1.2f),
    LABEL("BatteryTransText", MWIN_BUTTON_PUSH, "Battery Indicator Transparency", 360, 1.2f),
    FIELD("BatteryTrans", MWIN_BUTTON_HORZ_SCROLLBAR, " ", 360, 220, 1.2f),
    OPTIONS_CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 264, 395, 112, 30,
                    1.1f, 1.2f, MWIN_ALIGN_CENTRE),
};

const char* const kOffOn[] = {"Off", "On"};
const char* const kTimeFormats[] = {"Seconds", "Minutes"};
// StartingCB passes the length of this list as a literal 6, so adding or removing an entry means
// changing that number as well.
const char* const kBatteryModes[] = {"When Draining", "When Draining and Less Than 50%",
                                     "When Draining and Less Than 25%", "Always", "Never (Flash Only)", "Never"};
// The order must match kBatteryPlaces, which is indexed by the same option value.
const char* const kPositions[] = {"Bottom", "Top", "Left", "Right"};
// Entry 1, "On", is the value ShowPicsCB tests to enable the choice of your own picture's
// position.
const char* const kPictures[] = {"Off", "On", "Others"};
const char* const kOwnPicture[] = {"Centre", "Left", "Right"};

// Where the indicator lies in the 640 x 480 screen, by position byte (anything above 3 is Right).
const BatteryRenderSettings kBatteryPlaces[4] = {
    {true, 300, 463, 40, 14, 1, 1, 1, 1},
    {true, 300, 2, 40, 14, 1, 1, 1, 1},
    {false, 4, 220, 14, 40, 1, 1, 1, 1},
    {false, 622, 220, 14, 40, 1, 1, 1, 1},
};

// The type test guards the static cast: a missing button or one of another type gives null, and
// callers then skip the binding.
MWinScrollbar* Bar(MWinButton* b) {
    return b && b->GetType() == MWIN_BUTTON_HORZ_SCROLLBAR ? static_cast<MWinScrollbar*>(b) : nullptr;
}

}  // namespace

// The count is computed from the table, so a new row needs no other change here.
DisplayCC::DisplayCC(MWinScreens* screens)
    : OptionsPageCC(screens, "Display", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))) {}

// Controls are bound by address to the options object, which must therefore stay in place while
// they are in use. Binding comes first; the calls at the end then set enabled states and texts
// from the stored values.
void DisplayCC::StartingCB(void*) {
    UserOptions* o = Options();
    if (!o || !m_window) return;
    if (MWinButton* b = Button("ShowBattery")) {
        b->ListSetStrings(6, const_cast<const char**>(kBatteryModes));
        b->ListRegisterCharVariable((char*)&o->battery_mode);
    }
    BindChoice("BatteryPos", &o->battery_position, nullptr, 4, kPositions);
    if (MWinScrollbar* bar = Bar(Button("FlashBattery"))) {
        // Both battery bars write through a char, and their upper ends, 95 and 100, fit even where
        // char is signed.
        bar->SetValues(1, 95, 0, 0);
        bar->RegisterCharVariable((char*)&o->battery_flash_percent, 1);
    }
    if (MWinScrollbar* bar = Bar(Button("BatteryTrans"))) {
        bar->SetValues(0, 100, 0, 0);
        bar->RegisterCharVariable((char*)&o->battery_alpha_percent, 1);
    }
    BindChoice("ShowTime", &o->show_game_time, nullptr, 2, kOffOn);
    BindChoice("TimeFormat", &o->time_format, nullptr, 2, kTimeFormats);
    BindChoice("ShowClock", &o->show_clock, nullptr, 2, kOffOn);
    BindChoice("HideMenu", &o->auto_hide_corner_buttons, nullptr, 2, kOffOn);
    BindFloatBar("ScoresTimeBlend", &o->corner_alpha, 0.1f, 1.0f, 0, 0, 1);
    // The transparency bar is usable only while the corner buttons are not hidden automatically;
    // HideMenuCB repeats this rule after a change.
    EnableIf("ScoresTimeBlend", !o->auto_hide_corner_buttons);
    EnableIf("TimeFormat", o->show_game_time);
    BindChoice("ShowPics", &o->player_pictures, nullptr, 3, kPictures);
    BindChoice("OwnPicPos", &o->own_picture_position, nullptr, 3, kOwnPicture);
    // Zero skips reloading the player textures, since opening the page has changed no picture
    // option.
    ShowPicsCB(0);
    UpdateFlashText();
    // ShowBatteryCB uses neither argument, so a null info is fine here. The call applies the
    // stored battery options as the page opens.
    ShowBatteryCB(nullptr, 0);
    MoveButtons("Bg", "Title", "Done");
}

void DisplayApplyBatteryOptions(Game* game) {
    const UserOptions* o = game ? game->GetUserOptions() : nullptr;
    if (!o) return;
    // A value outside 0 to 3 falls back to the last place: both -1 and 7 give 3, Right, so the
    // table is never read out of bounds.
    const int place = o->battery_position >= 0 && o->battery_position < 4 ? o->battery_position : 3;
    BatteryRenderSettings s = kBatteryPlaces[place];
    // The place table carries colours of its own, so the current ones are copied over it; without
    // this, each change of position or transparency would reset the indicator's colour.
    s.red = battery_render_settings.red;
    s.green = battery_render_settings.green;
    s.blue = battery_render_settings.blue;
    // Dividing by a float keeps the fraction: 25 gives 0.25, where integer division would give 0
    // for everything below 100.
    s.alpha = o->battery_alpha_percent / 100.0f;
    battery_render_settings = s;
    game->ReadBatterySoon();
}

void DisplayCC::ShowBatteryCB(MWinButtonCallbackInfo*, char) {
    DisplayApplyBatteryOptions(TheGame());
}

// A nonzero reload also makes the player textures again, as needed after a change to either
// picture option.
void DisplayCC::ShowPicsCB(char reload) {
    UserOptions* o = Options();
    Game* game = TheGame();
    if (!o || !game) return;
    if (reload) game->ReloadPlayerTextures();
    EnableIf("OwnPicText", 1);
    // Your own picture's position can be chosen only with "On"; both "Off" and "Others" disable
    // it.
    EnableIf("OwnPicPos", o->player_pictures == 1);
    game->RedrawNeeded();
}

void DisplayCC::UpdateFlashText() {
    UserOptions* o = Options();
    MWinButton* b = Button("FlashBattery");
    if (!o || !b) return;
    char text[16];
    // A stored 20 shows as "20 %"; the doubled sign prints one percent sign. Any char value fits
    // the 16 bytes.
    snprintf(text, sizeof(text), "%d %%", (int)o->battery_flash_percent);
    b->SetText(text);
}

void DisplayCC::HideMenuCB() {
    UserOptions* o = Options();
    Game* game = TheGame();
    if (!o || !game) return;
    // With hiding switched off the menu button comes back at once, before the corner buttons are
    // updated.
    if (!o->auto_hide_corner_buttons) game->TurnOnMenuButton(1);
    game->UpdateCornerButtons();
    EnableIf("ScoresTimeBlend", !o->auto_hide_corner_buttons);
    // The flag is set only when there is a window to show the popup, so a call without one does
    // not use up the single hint.
    if (o->auto_hide_corner_buttons && !s_hint_shown && m_mwin) {
        s_hint_shown = 1;
        m_mwin->PopupMessage(nullptr, "Click anywhere while playing to show the corner buttons.");
    }
}

// Returns 1 for a control handled here and 0 for any other, or when the button, game or options
// are missing. The bound option already holds its new value, so the branches read it rather than
// set it.
char DisplayCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    if (!button) return 0;
    const char* id = button->GetID();
    Game* game = TheGame();
    UserOptions* o = Options();
    if (!game || !o) return 0;
    game->RedrawNeeded();
    if (!strcmp(id, "ShowTime")) {
        EnableIf("TimeFormat", o->show_game_time);
        game->UpdateCornerButtons();
    } else if (!strcmp(id, "TimeFormat")) {
        game->RefreshGameTimeText();
    } else if (!strcmp(id, "ShowClock")) {
        game->UpdateCornerButtons();
    } else if (!strcmp(id, "HideMenu")) {
        HideMenuCB();
    } else if (!strcmp(id, "ShowBattery") || !strcmp(id, "BatteryPos") || !strcmp(id, "BatteryTrans")) {
        ShowBatteryCB(info, 0);
    } else if (!strcmp(id, "FlashBattery")) {
        // Only the percentage text needs refreshing, as the bar has already written the threshold.
        UpdateFlashText();
    } else if (!strcmp(id, "ShowPics") || !strcmp(id, "OwnPicPos")) {
        ShowPicsCB(1);
    } else if (!strcmp(id, "Done")) {
        // Leaving by Done is handed to the help code, while the window's hide button below goes
        // back through the window directly.
        HelpDoneCB(game);
    } else if (m_window && button == m_window->GetHideButton()) {
        // The hide button is recognised by its pointer, as it belongs to the window and has no row
        // in the control table.
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
    } else {
        return 0;
    }
    return 1;
}
