// RulesControl.h: the rules screen 'RULE': the nine rules bound to the rules in force, the five named variations
// that set them all at once, an explanation of each rule, the lock while a saved game lasts, and the rules as text.
#pragma once

#include "GameScreenCC.h"
#include "Rules.h"

class MWinScriptButton;

enum { RULES_NUM_VARIATIONS = 5, RULES_VARIATION_CUSTOM = 5 };

// The variation the rules match (0 to 4), or RULES_VARIATION_CUSTOM. The game length never counts, and the queen's
// rule only when hearts must be broken.
int RulesVariationOf(const GameRules* rules);
// Sets the rules of a variation (0 to 4), keeping the game length; any other number changes nothing.
void RulesApplyVariation(GameRules* rules, int variation);
const char* RulesVariationName(int variation);
// The rules as text, one rule a line (formatted: tagged for the formatted-text view); a new block the caller frees
// with EngFree, or null.
char* RulesAsText(const GameRules* rules, char formatted);

class RulesCC final : public GameScreenCC {
public:
    explicit RulesCC(MWinScreens* screens);
    ~RulesCC();

    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    int GetVariationNumberFromRules();
    // Shows the rules in force in a formatted-text control (the network screens' summary).
    void SetScriptButtonWithCurrentRules(MWinScriptButton* button);
    // The rules in force as text in a popup.
    void ShowRulesCB();

private:
    char AddControls(int layout) override;
    // editable -1 keeps the stored state; list mode 0 leaves the variation list, 1 sets it up and then the rules,
    // 2 only the list.
    void UpdateButtons(char editable, char list_mode);
    void UpdateGameLengthChoice();
    void CheckForVariation();
    void VariationChanged(const MWinButtonCallbackInfo* info);
    void ShowInfoPopup(char number);
    void UnlockCB();
    void BackCB();
    GameRules* Rules();

    MWinButton* m_bg;
    MWinButton* m_var_text;
    MWinButton* m_var;
    MWinButton* m_var_info;
    MWinButton* m_var_bg;
    // Per rule, in the order of the rules record from byte 1, then the game length (byte 0): label, control, "?".
    MWinButton* m_text[9];
    MWinButton* m_control[9];
    MWinButton* m_info[9];
    MWinButton* m_unlock;
    char m_editable;
    char* m_rules_text;
};
