// StatsGames.h: finished games of the statistics file, made for tests: four seats, the local seat 0 with its place.
#pragma once

#include <cstring>

#include "Rules.h"
#include "Stats.h"

enum StatsTestPlace { WON, MIDDLE, LAST };

// Five hands; the other seats end on 30, 60 and 40; the local seat on 10, 50 or 99 for its place.
inline StatsGame MakeGame(int type, StatsTestPlace place, int moons, int month = 3, int day = 1, int year = 2014) {
    StatsGame sg;
    memset(&sg, 0, sizeof(sg));
    sg.year = year;
    sg.month = (EngInt8)month;
    sg.day = (EngInt8)day;
    sg.game_type = (EngInt8)type;
    sg.num_players = 4;
    RulesSetDefaultRules(&sg.rules);
    sg.hands_played = 5;
    const EngInt16 own[] = {10, 50, 99};
    sg.seats[0].score = own[place];
    sg.seats[1].score = 30;
    sg.seats[2].score = 60;
    sg.seats[3].score = 40;
    sg.seats[0].moons = (EngUInt8)moons;
    return sg;
}
