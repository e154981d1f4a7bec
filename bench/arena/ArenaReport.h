// ArenaReport.h: the arena's figures from its raw result lines, with 95% confidence intervals over deal seeds.
#pragma once

#include <cstdio>

// Reads the JSON-line files and prints, for each pairing found, the mean points per hand, the payoff per seat
// and deal, game wins and moons with their intervals, and the decision times. 0 on success.
int ArenaReport(int num_files, char** files, FILE* out);
// Compares two sets of results of the same seeds: the files before "--" are the base, those after it the changed
// player's. For each opponent and table size in both, prints the change in "A better by" (and in what each kind
// of hand adds to it) as the mean of the per-seed differences over the seeds both played, with its 95% interval,
// and the moons of both; every figure is a mean over those seeds, each seed counting alike. 0 on success, 1 when
// a file cannot be read or nothing pairs up, 2 on bad arguments.
int ArenaCompare(int num_files, char** files, FILE* out);
