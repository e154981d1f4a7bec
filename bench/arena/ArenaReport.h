// ArenaReport.h: the arena's figures from its raw result lines, with 95% confidence intervals over deal seeds.
#pragma once

#include <cstdio>

// Reads the JSON-line files and prints, for each pairing found, the mean points per hand, the payoff per seat
// and deal, game wins and moons with their intervals, and the decision times. 0 on success.
int ArenaReport(int num_files, char** files, FILE* out);
