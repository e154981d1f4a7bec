// RulesControl.cpp: the rules screen, the variations and the rules as text.
#include "RulesControl.h"

#include <cstdio>
#include <cstring>

#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinScriptButton.h"
#include "MWinWindow.h"
#include "RulesOfGame.h"

namespace {

// Edits the rules record of the current game and turns it into text. Most controls are registered
// directly on bytes of that record, so a click has already changed the rule when ButtonsCallback
// runs, and the methods here only bring the rest into line. CheckForVariation compares the record
// with the table of named variations and updates the one shown, while VariationChanged goes the
// other way and copies a named variation over the record. UpdateButtons sits between the two and
// refreshes texts and locks. The free functions need no screen, only a rules record.
const GameScreenWindow kWindow = {30, 450, "Game Rules", nullptr, nullptr};

// Bytes 1 to 8 of each variation, in the order of the rules record.
const EngUInt8 kVariations[RULES_NUM_VARIATIONS][8] = {
    {0, 1, 0, 0, 0, 0, 0, 0},  // Standard
    {1, 1, 1, 0, 0, 0, 0, 0},  // Spot
    {1, 0, 0, 0, 1, 1, 1, 0},  // Black Maria
    {0, 1, 1, 1, 0, 0, 0, 0},  // Omnibus
    {1, 1, 1, 1, 0, 0, 0, 0},  // Omnibus Spot
};
// Has one name more than there are variations: the last, "Custom", has no row of bytes and stands
// for every mixture that matches none.
const char* const kVariationNames[RULES_NUM_VARIATIONS + 1] = {"Standard Davave", "Spot Davave",         "Black Maria",
                                                               "Omnibus Davave",  "Omnibus Spot Davave", "Custom"};

const char* const kPipValues[] = {"Standard", "Spot"};
// The short names are for the choice button and the long ones for RulesAsText. Both are indexed by
// the same byte, so they must keep the same order.
const char* const kBonusCards[] = {"Off", "Jack D.", "Ten D."};
const char* const kBonusCardsLong[] = {"Off", "Jack of Diamonds", "Ten of Diamonds"};
const char* const kStarters[] = {"Two of Clubs", "Player on Dealer's Left"};
const char* const kPassing[] = {"Alternate", "Left", "Right"};
const char* const kShootMoon[] = {"Old Moon", "New Moon", "Ask"};

// The controls in the order of the rules record from byte 1, then the game length.
enum {
    // These values serve as byte offsets from pip_values and as indexes into the control rows, the
    // help texts and the choices. Changing the order here means changing all of them together.
    RULE_PIPS,
    RULE_BREAK,
    RULE_QUEEN,
    RULE_BONUS,
    RULE_FIRST_TRICK,
    RULE_STARTER,
    RULE_PASSING,
    RULE_MOON,
    // Kept after the eight rules that form a variation, so loops that stop before RULE_LENGTH
    // cover just those eight.
    RULE_LENGTH,
    NUM_RULES
};

// Indexed by the rule values above. ShowInfoPopup counts from 1, so its number 1 shows the first
// text here.
const char* const kInfos[NUM_RULES] = {
    "Standard:\nEach Heart card scores 1 penalty point and the Queen of Spades scores 13.\n\nSpot:\nEach Heart card "
    "scores its pip value: Two=2, Three=3, ... Ten=10, Jack=11, Queen=12, King=13, Ace=14, and the Queen of Spades "
    "scores 25.",
    "If this option is turned on, then a Heart cannot be lead until Davave are \"Broken\".\n\nDavave being "
    "\"Broken\" means that a Heart has been played in a previous trick.\n\nA Heart can also be lead if you have only "
    "Davave left in your hand.",
    "If this option is turned on, when a Queen of Spades is played it \"Breaks\" Davave also.",
    "If the bonus card option is turned on, then when a Jack (or Ten depending on the setting) of Diamonds is taken "
    "it reduces the trick winner's score by 10 points.",
    "If this option is turned on, a point card (a Heart or the Queen of Spades) may be played in the first trick. "
    "Otherwise point cards are kept back in the first trick unless a player has nothing else to play.",
    "Choose between the Two of Clubs or the player to the dealer's left starting the first trick.",
    "Alternate:\nFor the first deal pass cards left. For the second deal pass cards right. Next in four player games "
    "pass cards opposite, then repeat passing left, right, etc.,\n\nLeft:\nAlways pass cards left.\n\nRight:\nAlways "
    "pass cards right.",
    "Old Moon:\nPoints added to all opponents' scores.\n\nNew Moon:\nPoints subtracted from player's score.\n\nAsk:\n"
    "Players is asked if they want to use the Old Moon or New Moon system.",
    "Chooes the number of points that when reached end the game.\n\nThere are different values depending on the "
    "\"Penalty Points\" setting.",
};

const char kVariationInfo[] =
    "The variation you select will change all the individual rule settings.\n\nIf you make changes to any "
    "individual rule settings, this will change the variation to \"Custom\".";

const char kNoYesToken[] = "Common_NoYesList";
const char* const kNoYes[] = {"No", "Yes"};

// Treats every nonzero value as yes. The language table is asked first, and the English words
// serve when it lacks the token.
const char* NoYes(int value) {
    const int v = value ? 1 : 0;
    return EngLangTokenExists(kNoYesToken, v) ? EngLanguagesGetString(kNoYesToken, v) : kNoYes[v];
}

// A value's text from a table, or an empty text for a byte out of its range.
const char* Pick(const char* const* texts, int count, int value) {
    return value >= 0 && value < count ? texts[value] : "";
}

// Relies on the record holding the eight rule bytes side by side from pip_values, in the order of
// the enum: RULE_BONUS, 3, is the fourth of them. The game length is reached by name instead, so
// it does not depend on that layout.
EngUInt8* RuleByte(GameRules* rules, int rule) {
    return rule == RULE_LENGTH ? &rules->game_length : &rules->pip_values + rule;
}

}  // namespace

// Returns the first variation whose eight bytes match, or custom for no match or no rules. The
// game length takes no part, so changing it never makes a game custom.
int RulesVariationOf(const GameRules* rules) {
    if (!rules) return RULES_VARIATION_CUSTOM;
    const EngUInt8* r = &rules->pip_values;
    for (int v = 0; v < RULES_NUM_VARIATIONS; v++) {
        const EngUInt8* p = kVariations[v];
        char same = 1;
        for (int i = 0; i < 8 && same; i++) {
            // The queen's rule only counts when hearts must be broken.
            if (i == RULE_QUEEN && !rules->must_break_hearts) continue;
            // The loop ends at the first difference. With hearts free to lead, the bytes
            // 1,0,1,0,1,1,1,0 still count as Black Maria, although its row has 0 for the queen,
            // because that byte is skipped.
            same = r[i] == p[i];
        }
        if (same) return v;
    }
    return RULES_VARIATION_CUSTOM;
}

// Overwrites the eight rule bytes and leaves the game length as it was. The custom number lies
// outside the table, so it changes nothing.
void RulesApplyVariation(GameRules* rules, int variation) {
    if (!rules || variation < 0 || variation >= RULES_NUM_VARIATIONS) return;
    memcpy(&rules->pip_values, kVariations[variation], 8);
}

const char* RulesVariationName(int variation) {
    return Pick(kVariationNames, RULES_NUM_VARIATIONS + 1, variation);
}

// Builds the text line by line in a buffer that the caller then owns and must release with
// EngFree. The result is null without rules or memory. With formatted set, each line carries the
// marks that the script control's text uses around labels and values.
char* RulesAsText(const GameRules* rules, char formatted) {
    if (!rules) return nullptr;
    const int size = 512, line_size = 64;
    char* text = (char*)EngMalloc(size, "GetRulesAsText", 1);
    char* line = (char*)EngMalloc(line_size, "GetRulesAsText", 1);
    if (!text || !line) {
        // Either buffer may have been granted without the other, so both are released before
        // giving up.
        EngFree(text, 0, "GetRulesAsText");
        EngFree(line, 0, "GetRulesAsText");
        return nullptr;
    }
    const char* label = formatted ? "<1<" : "";
    const char* value = formatted ? ">2>" : "";
    const char* end = "\n";
    auto append = [&]() {
        // Finds the end again for each line and passes on only the room that is left, so a text
        // that grows too long is cut instead of running past the buffer.
        const size_t used = strlen(text);
        EngSafeStrcpy(text + used, line, (size_t)size - used);
    };
    auto add = [&](const char* name, const char* what) {
        if (name) {
            snprintf(line, (size_t)line_size, "%s%s: %s%s%s", label, name, value, what, end);
        } else {
            // A null name makes an empty line between groups. The second argument is not read
            // then, so it may be null as well.
            snprintf(line, (size_t)line_size, "%s%s%s", label, value, end);
        }
        append();
    };
    snprintf(line, (size_t)line_size, formatted ? "%sGame length: %s%d %s" : "%sGame length: %s%d%s", label, value,
             RulesGameLength(rules), end);
    append();
    add(nullptr, nullptr);
    add("Variation", RulesVariationName(RulesVariationOf(rules)));
    add(nullptr, nullptr);
    add("Penalty points", Pick(kPipValues, 2, rules->pip_values));
    add("Davave must be broken", NoYes(rules->must_break_hearts));
    // Left out when hearts need not be broken, the same case in which RulesVariationOf ignores
    // this byte.
    if (rules->must_break_hearts) add("QS breaks hearts", NoYes(rules->qs_breaks_hearts));
    add("Bonus card", Pick(kBonusCardsLong, 3, rules->bonus_card));
    add("Play point card in first trick", NoYes(rules->points_in_first_trick));
    add("Starter", Pick(kStarters, 2, rules->first_leader));
    add("Passing", Pick(kPassing, 3, rules->passing));
    add("Shoot The Moon scoring", Pick(kShootMoon, 3, rules->shoot_scoring));
    // Takes off up to two line ends, so the text does not finish with an empty line.
    for (int i = 0; i < 2; i++) {
        const size_t n = strlen(text);
        if (n > 0 && text[n - 1] == '\n') text[n - 1] = 0;
    }
    EngFree(line, 0, "GetRulesAsText");
    return text;
}

RulesCC::RulesCC(MWinScreens* screens)
    : GameScreenCC(screens, "Rules", &kWindow), m_editable(0), m_rules_text(nullptr) {
    RemoveVars();
}

RulesCC::~RulesCC() {
    EngFree(m_rules_text, 0, __PRETTY_FUNCTION__);
}

// The constructor calls this too. It covers only the control pointers; m_rules_text is memory this
// object owns, and dropping its pointer here would lose it.
void RulesCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    m_bg = m_var_text = m_var = m_var_info = m_var_bg = m_unlock = nullptr;
    for (int i = 0; i < NUM_RULES; i++) m_text[i] = m_control[i] = m_info[i] = nullptr;
}

char RulesCC::AddControls(int) {
    const MWinTextAlign right = MWIN_ALIGN_RIGHT, centre = MWIN_ALIGN_CENTRE;
    const char* const none = mwt_none_id;
    const char* const std = mwt_default_id;
    // Rows of the rules from y 145, 30 apart; the game length's row stands above the variation.
    const struct {
        // The stem of three ids: "Passing" gives "PassingText" for the label, "Passing" for the
        // control and "PassingInfo" for its "?" button.
        const char* id;
        const char* label;
        MWinButtonType label_type;
        MWinButtonType type;
    } rows[NUM_RULES] = {
        {"PipValues", "Penalty Points", MWIN_BUTTON_STATIC, MWIN_BUTTON_CHOICE},
        {"BreakDavave", "Davave Must Be Broken", MWIN_BUTTON_STATIC, MWIN_BUTTON_CHOICE},
        {"QSBreaks", "Queen of Spades Breaks Davave", MWIN_BUTTON_PUSH, MWIN_BUTTON_CHOICE},
        {"BonusCard", "Bonus Card", MWIN_BUTTON_PUSH, MWIN_BUTTON_CHOICE},
        {"FirstTrick", "Can Play Point Card in First Trick", MWIN_BUTTON_PUSH, MWIN_BUTTON_CHOICE},
        {"GameStarter", "Game Starter", MWIN_BUTTON_PUSH, MWIN_BUTTON_LIST},
        {"Passing", "Card Passing", MWIN_BUTTON_PUSH, MWIN_BUTTON_CHOICE},
        {"ShootMoon", "Shoot the Moon", MWIN_BUTTON_PUSH, MWIN_BUTTON_CHOICE},
        {"GameLength", "Game Length", MWIN_BUTTON_PUSH, MWIN_BUTTON_CHOICE},
    };
    // The table below holds pointers into these buffers, so they are declared outside the loop and
    // have to last until AddControlsFromTable has run.
    char ids[NUM_RULES][2][32];
    // Five controls before the rows, three for each of the nine rules and the unlock button after
    // them: 33 in all.
    UserScreensControl controls[5 + 3 * NUM_RULES + 1];
    int n = 0;
    controls[n++] = {&m_bg, "BgDesktop", MWIN_BUTTON_PUSH, "Back1", "", nullptr, GAME_SCREEN_AT(80, 55, 480, 345),
                     1.1f, 1.2f, centre};
    controls[n++] = {&m_var_text, "VarText", MWIN_BUTTON_PUSH, none, "Variation", nullptr,
                     GAME_SCREEN_AT(133.08f, 105, 105, 25), 1, 1.1f, right};
    controls[n++] = {&m_var, "Var", MWIN_BUTTON_LIST, std, "Row 1", nullptr, GAME_SCREEN_AT(245, 105, 275, 25), 1,
                     1.1f, centre};
    controls[n++] = {&m_var_info, "VarInfo", MWIN_BUTTON_PUSH, std, "?", nullptr, GAME_SCREEN_AT(530, 105, 20, 25),
                     1, 1.1f, centre};
    controls[n++] = {&m_var_bg, "VarBg", MWIN_BUTTON_STATIC, "Back3", "", nullptr, GAME_SCREEN_AT(85, 137, 465, 252),
                     1, 1.1f, MWIN_ALIGN_LEFT};
    for (int i = 0; i < NUM_RULES; i++) {
        snprintf(ids[i][0], sizeof(ids[i][0]), "%sText", rows[i].id);
        snprintf(ids[i][1], sizeof(ids[i][1]), "%sInfo", rows[i].id);
        // The game length's row stands above the variation, with columns of its own.
        const char length = i == RULE_LENGTH;
        // The eight rules run from y 145 for the first to 145 + 30 * 7 = 355 for the last.
        const float y = length ? 65 : 145 + 30.0f * (float)i;
        const float label_x = length ? 165 : 85, label_w = length ? 144.01f : 210;
        const float control_x = length ? 312.37f : 305, control_w = length ? 207.63f : 205;
        const float info_x = length ? 530 : 520;
        const char* initial = rows[i].type == MWIN_BUTTON_LIST ? "Row 1" : "";
        controls[n++] = {&m_text[i], ids[i][0], rows[i].label_type, none, rows[i].label, nullptr,
                         GAME_SCREEN_AT(label_x, y, label_w, 25), 1, 1.1f, right};
        controls[n++] = {&m_control[i], rows[i].id, rows[i].type, std, initial, nullptr,
                         GAME_SCREEN_AT(control_x, y, control_w, 25), 1, 1.1f, centre};
        controls[n++] = {&m_info[i], ids[i][1], MWIN_BUTTON_PUSH, std, "?", nullptr,
                         GAME_SCREEN_AT(info_x, y, 20, 25), 1, 1.1f, centre};
    }
    controls[n++] = {&m_unlock, "Unlock", MWIN_BUTTON_PUSH, std, "Unlock", nullptr, GAME_SCREEN_AT(87, 65, 60, 25),
                     1, 1, centre};
    const char ok = AddControlsFromTable(controls, n, ENG_LAYOUT_NORMAL);
    // Possible only after AddControlsFromTable, which fills in the pointer.
    if (m_unlock) m_unlock->SetTextColour(1, 1, 1, 1);
    return ok;
}

// Gives the record itself, not a copy: the controls are registered on its bytes and write straight
// into it. Null without a game.
GameRules* RulesCC::Rules() {
    Game* game = GetGame();
    return game ? RulesGetGameRules(game) : nullptr;
}

int RulesCC::GetVariationNumberFromRules() {
    return RulesVariationOf(Rules());
}

// While a network game is set up or played the rules open for editing even if a saved game exists.
// Otherwise a saved game locks them until they are unlocked.
void RulesCC::StartingCB(void*) {
    Game* game = GetGame();
    if (!game) return;
    const char editable = game->IsSettingUpOrPlayingMultiplayerGame() || !GameScreensIsSavedGameOk(game);
    UpdateButtons(editable, 1);
}

// The stored length is an index from 0 to 2, not a number of points. The pip setting picks the
// table it refers to, so the same index means another length after that setting changes, and the
// texts must be set again.
void RulesCC::UpdateGameLengthChoice() {
    GameRules* rules = Rules();
    MWinButton* length = m_control[RULE_LENGTH];
    if (!rules || !length) return;
    if (rules->game_length > 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: Bad length %d.", rules->game_length);
        // Brought into range before the byte is registered, since the choice has only three texts
        // to show.
        rules->game_length = 2;
    }
    // The choice keeps the table it is given.
    length->ChoiceSetStrings(
        3, (const char**)(rules->pip_values ? rules_pip_game_length_strs : rules_norm_game_length_strs));
    length->ChoiceRegisterCharVariable((char*)&rules->game_length, 0);
    length->Enable(m_editable);
}

// A list_mode of 0 leaves the variation list alone, 1 refreshes it along with the rules, and 2
// refreshes it by itself. An editable value of -1 keeps the lock as it is.
void RulesCC::UpdateButtons(char editable, char list_mode) {
    if (editable >= 0) m_editable = editable;
    if (m_unlock) m_unlock->Enable(!m_editable);
    EnableExtraButton(!m_editable);
    Game* game = GetGame();
    GameRules* rules = Rules();
    if (!game || !rules) return;
    if (list_mode != 0 && m_var) {
        m_var->ListSetStrings(RULES_NUM_VARIATIONS + 1, (const char**)kVariationNames);
        // The list writes the picked number straight into the user's options, which is where
        // VariationChanged reads it.
        m_var->ListRegisterCharVariable((char*)&game->GetUserOptions()->rules_variation);
        m_var->Enable(m_editable);
        // CheckForVariation asks for this after changing the number. The rule controls are already
        // right at that point, so they are not set up again.
        if (list_mode == 2) return;
    }
    // One entry for each rule before the game length, in enum order. The count has to match the
    // number of texts.
    const struct {
        int count;
        const char* const* texts;  // null: the no/yes token's
    } choices[NUM_RULES - 1] = {{2, kPipValues}, {2, nullptr},   {2, nullptr},  {3, kBonusCards},
                                {2, nullptr},    {2, kStarters}, {3, kPassing}, {3, kShootMoon}};
    for (int i = 0; i < RULE_LENGTH; i++) {
        MWinButton* b = m_control[i];
        if (!b) continue;
        char* byte = (char*)RuleByte(rules, i);
        // The starter is the one rule made as a list in AddControls, and lists have setters of
        // their own. Changing its type there means changing this test too.
        if (i == RULE_STARTER) {
            b->ListSetStrings(choices[i].count, (const char**)choices[i].texts);
            b->ListRegisterCharVariable(byte);
        } else {
            if (choices[i].texts) {
                b->ChoiceSetStrings(choices[i].count, (const char**)choices[i].texts);
            } else if (EngLangTokenExists(kNoYesToken)) {
                b->ChoiceSetStringsLanguageToken(2, kNoYesToken);
            } else {
                b->ChoiceSetStrings(2, (const char**)kNoYes);
            }
            b->ChoiceRegisterCharVariable(byte, 0);
        }
        // The queen's rule only means something while hearts must be broken.
        const char shown_on = i != RULE_QUEEN || rules->must_break_hearts;
        // Only the control is switched off. The queen's byte keeps its value and counts again once
        // hearts must be broken.
        b->Enable(m_editable && shown_on);
    }
    UpdateGameLengthChoice();
    // Comes last, so that a stored variation number which no longer fits the rules is corrected
    // whenever the controls are refreshed.
    CheckForVariation();
}

// Takes the number from the rules themselves, so single changes can lead out of a named variation
// and into another. Standard with the Jack of Diamonds as bonus card matches no row and becomes
// custom; turning on the queen's rule as well makes it Omnibus.
void RulesCC::CheckForVariation() {
    Game* game = GetGame();
    if (!game) return;
    const int found = GetVariationNumberFromRules();
    if (found != game->GetUserOptions()->rules_variation) {
        // Stored before the refresh, because the list shows the number held in the options.
        game->GetUserOptions()->rules_variation = (EngUInt8)found;
        UpdateButtons(-1, 2);
    }
}

void RulesCC::VariationChanged(const MWinButtonCallbackInfo* info) {
    // Moves within the open list are not a choice.
    if (info && info->list_event == 0) return;
    Game* game = GetGame();
    if (!game) return;
    const int chosen = game->GetUserOptions()->rules_variation;
    // "Custom" has no bytes to copy, so picking it leaves the rules as they are.
    if (chosen >= RULES_NUM_VARIATIONS) return;
    RulesApplyVariation(Rules(), chosen);
    // The rule controls must show the bytes just copied. The list is left out, as it is where the
    // choice was made.
    UpdateButtons(-1, 0);
}

// The number is the rule's index plus 1, and anything outside 1 to 9 is ignored.
void RulesCC::ShowInfoPopup(char number) {
    if (number < 1 || number > NUM_RULES || !m_mwin) return;
    m_mwin->PopupMessage(nullptr, kInfos[number - 1]);
    // The message control can be looked up only after the popup has opened, and without it the
    // text simply keeps its usual alignment.
    MWinButton* message =
        m_mwin->PopupIsOn() ? m_mwin->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 0) : nullptr;
    // The texts of several paragraphs read better from the left.
    const char left = number == 1 || number == 2 || number == 7 || number == 8;
    if (message && left) message->SetTextAlign(MWIN_ALIGN_LEFT);
}

// StartingCB leaves the rules editable in a network game, which switches the unlock buttons off,
// so this call is not expected then.
void RulesCC::UnlockCB() {
    Game* game = GetGame();
    if (game && game->IsSettingUpOrPlayingMultiplayerGame()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return;
    }
    UnlockSettings();
}

void RulesCC::BackCB() {
    Game* game = GetGame();
    const char network = game && game->IsSettingUpOrPlayingMultiplayerGame() && m_mwin;
    // Read before GoBack, since leaving can change which screen counts as the previous one. When
    // it is set, game is known not to be null, and the last step relies on that.
    const char to_pre_game = network && m_mwin->GetPreviousScreen() == PRE_MP_GAME_SCREEN_ID;
    if (network && !to_pre_game) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Prev screen is %d.", (int)m_mwin->GetPreviousScreen());
    }
    EngFree(m_rules_text, 0, __PRETTY_FUNCTION__);
    // Set to null so that the destructor does not release the same text again.
    m_rules_text = nullptr;
    GoBack();
    // The host edited the network game's rules: the pre-game screen, shown again, sends them to every player.
    if (to_pre_game && game->GetScreens()) game->GetScreens()->JustLeftRulesScreen();
}

void RulesCC::SetScriptButtonWithCurrentRules(MWinScriptButton* button) {
    if (!button) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No button.");
        return;
    }
    button->SetStyle(1, 1, 1, 1, 0.8f, 1);
    button->ClearText();
    EngFree(m_rules_text, 0, __PRETTY_FUNCTION__);
    // Asks for the marked form, as the text goes to a script control. If it cannot be built, the
    // control stays empty because its old text is already cleared.
    m_rules_text = RulesAsText(Rules(), 1);
    if (!m_rules_text) return;
    // The control shows its own copy: the text is released at once.
    button->SetText(m_rules_text);
    // Must come before the release below, so that the control no longer depends on this buffer.
    button->SetTextPointerToButtonText();
    EngFree(m_rules_text, 0, __PRETTY_FUNCTION__);
    m_rules_text = nullptr;
}

// The script control exists only once the popup is open, so the text is filled in afterwards.
void RulesCC::ShowRulesCB() {
    if (!m_mwin) return;
    if (!m_mwin->PopupScript(nullptr, nullptr, "", "Black", 350, 210, 1, 0, 0, nullptr, nullptr)) return;
    SetScriptButtonWithCurrentRules(m_mwin->PopupGetScriptButton());
}

// Returns 1 for a button dealt with here and 0 for the rest. The registered controls have changed
// their bytes by now, so each branch only brings the dependent parts up to date.
char RulesCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    if (!button) return 0;
    if (IsBackButton(button)) {
        BackCB();
        return 1;
    }
    if (button == m_unlock || IsExtraButton(button)) {
        UnlockCB();
        return 1;
    }
    if (button == m_var) {
        VariationChanged(info);
        return 1;
    }
    if (button == m_var_info) {
        if (m_mwin) m_mwin->PopupMessage(nullptr, kVariationInfo);
        return 1;
    }
    for (int i = 0; i < NUM_RULES; i++) {
        if (button == m_info[i]) {
            ShowInfoPopup((char)(i + 1));
            return 1;
        }
    }
    if (button == m_control[RULE_PIPS]) {
        // The pip setting decides which lengths are offered, so that choice gets its new texts
        // before the variation is checked.
        UpdateGameLengthChoice();
        CheckForVariation();
        return 1;
    }
    if (button == m_control[RULE_BREAK]) {
        // Whether hearts must be broken decides if the queen's control can be used, so the rule
        // controls are refreshed here and not just the variation.
        UpdateButtons(-1, 0);
        CheckForVariation();
        return 1;
    }
    // Stops before the game length: it belongs to no variation, and its choice has already stored
    // the new value, so there is nothing left to do for it.
    for (int i = RULE_QUEEN; i < RULE_LENGTH; i++) {
        if (button == m_control[i]) {
            CheckForVariation();
            return 1;
        }
    }
    return 0;
}
