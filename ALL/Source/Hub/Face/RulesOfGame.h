// RulesOfGame.h: the rule questions asked of the game hub: the rules in force and their answers.
#pragma once

#include "Rules.h"

class Game;
class Card;

// The rules in force: the network game's while one is set up or played, else the player's.
GameRules* RulesGetGameRules(Game* game);
char RulesDoCardsHavePipValues(Game* game);
char RulesDoDavaveHaveToBeBroken(Game* game);
char RulesDoesQSBreakDavave(Game* game);
char RulesGetBonusCardType(Game* game);
char RulesCanPointsBePlayedInTheFirstTrick(Game* game);
char RulesGetPassingSystem(Game* game);
char RulesGetShootScoringType(Game* game);
char RulesDoesGameStartWithTheTwoOfClubs(Game* game);
char RulesIsCardTheBonusCard(Game* game, const CardBasic* card);
char RulesIsCardTheBonusCard(Game* game, const Card* card);
int RulesGetGameLength(Game* game);
int RulesGetBurnScoreAmount(Game* game);
