// RulesOfGame.cpp: the rule questions asked of the game hub: the rules in force and their answers.
#include "RulesOfGame.h"

#include "Card.h"
#include "EngDebug.h"
#include "Game.h"

namespace {

// Answers rule questions for the game hub by choosing one rule set and reading a field of it or
// asking the rules module about it. RulesGetGameRules makes the choice, and the other functions
// reach it by way of RulesOrNull, which logs a missing game under the caller's signature and lets
// them answer 0. Nothing is kept between calls, so an answer changes as soon as the network flag
// or the options do.
const GameRules* RulesOrNull(Game* game, const char* signature) {
    if (!game) {
        DebugStandardError(signature, DEBUG_ERR_NGAM);
        return nullptr;
    }
    return RulesGetGameRules(game);
}

}  // namespace

// The pointer leads into the live rules: a write through it changes the network game's variables
// or the player's options themselves.
GameRules* RulesGetGameRules(Game* game) {
    if (!game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return nullptr;
    }
    if (game->IsSettingUpOrPlayingMultiplayerGame()) {
        return &game->GetMpGameVars()->rules;
    }
    return &game->GetUserOptions()->rules;
}

// __PRETTY_FUNCTION__ expands inside each generated function, so the log names the question that
// was asked. An answer of 0 can also mean that there was no game.
#define RULES_BYTE_ACCESSOR(name, expression)                       \
    char name(Game* game) {                                         \
        const GameRules* r = RulesOrNull(game, __PRETTY_FUNCTION__); \
        return r ? (char)(expression) : 0;                          \
    }

RULES_BYTE_ACCESSOR(RulesDoCardsHavePipValues, r->pip_values)
RULES_BYTE_ACCESSOR(RulesDoDavaveHaveToBeBroken, r->must_break_hearts)
RULES_BYTE_ACCESSOR(RulesDoesQSBreakDavave, r->qs_breaks_hearts)
RULES_BYTE_ACCESSOR(RulesGetBonusCardType, r->bonus_card)
RULES_BYTE_ACCESSOR(RulesCanPointsBePlayedInTheFirstTrick, r->points_in_first_trick)
RULES_BYTE_ACCESSOR(RulesGetPassingSystem, r->passing)
RULES_BYTE_ACCESSOR(RulesGetShootScoringType, r->shoot_scoring)
RULES_BYTE_ACCESSOR(RulesDoesGameStartWithTheTwoOfClubs, r->first_leader == 0)

#undef RULES_BYTE_ACCESSOR

char RulesIsCardTheBonusCard(Game* game, const CardBasic* card) {
    const GameRules* r = RulesOrNull(game, __PRETTY_FUNCTION__);
    return r ? RulesIsBonusCard(r, card) : 0;
}

char RulesIsCardTheBonusCard(Game* game, const Card* card) {
    if (!card) {
        return 0;
    }
    const CardBasic basic = {(EngInt8)card->suit, (EngInt8)card->rank};
    return RulesIsCardTheBonusCard(game, &basic);
}

int RulesGetGameLength(Game* game) {
    const GameRules* r = RulesOrNull(game, __PRETTY_FUNCTION__);
    return r ? RulesGameLength(r) : 0;
}

int RulesGetBurnScoreAmount(Game* game) {
    const GameRules* r = RulesOrNull(game, __PRETTY_FUNCTION__);
    return r ? RulesBurnScoreAmount(r) : 0;
}

