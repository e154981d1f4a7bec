// The rules screen's variations and the rules as text: which variation a rules record matches, what choosing one
// sets, and the text the network screens show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngMemory.h"
#include "Rules.h"
#include "RulesControl.h"

namespace {

GameRules Defaults() {
    GameRules r;
    memset(&r, 0, sizeof(r));
    RulesSetDefaultRules(&r);
    return r;
}

std::string Text(const GameRules* rules, char formatted) {
    char* text = RulesAsText(rules, formatted);
    std::string out = text ? text : "(null)";
    EngFree(text, 0, "test");
    return out;
}

TEST(RulesVariations, EachVariationSetsItsRulesAndIsRecognisedAgain) {
    for (int v = 0; v < RULES_NUM_VARIATIONS; v++) {
        SCOPED_TRACE(RulesVariationName(v));
        GameRules r = Defaults();
        r.game_length = 1;
        RulesApplyVariation(&r, v);
        EXPECT_EQ(v, RulesVariationOf(&r));
        // The game length is the player's own and stays.
        EXPECT_EQ(1, r.game_length);
    }
}

TEST(RulesVariations, BlackMariaSetsWhatItDiffersIn) {
    GameRules r = Defaults();
    RulesApplyVariation(&r, 2);
    EXPECT_STREQ("Black Maria", RulesVariationName(2));
    const EngUInt8 expected[8] = {1, 0, 0, 0, 1, 1, 1, 0};
    EXPECT_EQ(0, memcmp(expected, &r.pip_values, 8));
    // With hearts free, the queen's rule is not compared.
    r.qs_breaks_hearts = 1;
    EXPECT_EQ(2, RulesVariationOf(&r));
}

TEST(RulesVariations, RulesThatMatchNoVariationAreCustom) {
    // The defaults let the queen break hearts with standard points and no bonus card: no preset has that.
    const GameRules defaults = Defaults();
    EXPECT_EQ(RULES_VARIATION_CUSTOM, RulesVariationOf(&defaults));
    EXPECT_STREQ("Custom", RulesVariationName(RULES_VARIATION_CUSTOM));
    const struct {
        int byte;
        EngUInt8 value;
    } changes[] = {{2, 0}, {4, 2}, {6, 1}, {7, 2}, {8, 1}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.byte);
        GameRules r = Defaults();
        RulesApplyVariation(&r, 1);
        (&r.game_length)[c.byte] = c.value;
        EXPECT_EQ(RULES_VARIATION_CUSTOM, RulesVariationOf(&r));
        RulesApplyVariation(&r, 1);
        EXPECT_EQ(1, RulesVariationOf(&r));
    }
    // A variation number out of range changes nothing.
    GameRules r = Defaults();
    RulesApplyVariation(&r, RULES_VARIATION_CUSTOM);
    EXPECT_EQ(0, memcmp(&defaults, &r, sizeof(r)));
}

TEST(RulesVariations, TheRulesAsText) {
    GameRules r = Defaults();
    const std::string plain = Text(&r, 0);
    EXPECT_EQ(
        "Game length: 100\n\nVariation: Custom\n\nPenalty points: Standard\nDavave must be broken: Yes\n"
        "QS breaks hearts: Yes\nBonus card: Off\nPlay point card in first trick: No\nStarter: Two of Clubs\n"
        "Passing: Alternate\nShoot The Moon scoring: Old Moon",
        plain);
    const std::string tagged = Text(&r, 1);
    EXPECT_EQ(0u, tagged.find("<1<Game length: >2>100 \n<1<>2>\n<1<Variation: >2>Custom\n"));
    EXPECT_NE('\n', tagged.back());
    // Without hearts to break, the queen's line is left out; spot points end at 500.
    RulesApplyVariation(&r, 2);
    r.game_length = 2;
    const std::string maria = Text(&r, 0);
    EXPECT_EQ(std::string::npos, maria.find("QS breaks hearts"));
    EXPECT_EQ(0u, maria.find("Game length: 500\n\nVariation: Black Maria\n"));
    EXPECT_NE(std::string::npos, maria.find("Starter: Player on Dealer's Left\nPassing: Left\n"));
    EXPECT_EQ("(null)", Text(nullptr, 0));
}

}  // namespace
