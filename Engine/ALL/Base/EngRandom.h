// EngRandom.h: the engine's random numbers: the global MT19937 generator and the quick draws over rand().
#pragma once

#include <cstddef>

#include "EngTypes.h"

enum {
    RK_STATE_LEN = 624
};

// A Mersenne Twister state. Words are 32-bit on every machine so a seed gives the same sequence everywhere.
typedef struct _rk_state {
    EngUInt32 key[RK_STATE_LEN];
    int pos;  // next word to temper; RK_STATE_LEN means the block is regenerated before the next draw
    int has_gauss;
    double gauss;
} rk_state;

// The engine's one generator; zero until first seeded.
extern rk_state cr_state;

// The global generator: seed it (from a number or the random device), then draw.
void EngRandomInitWithSeed(unsigned int seed);
void EngRandomInit();
unsigned int EngRandom();
// A value in [0, |x|) on a decimal grid that depends on the size of x; negated half the time with random_sign.
float EngRandomFloat(float x, char random_sign);
int EngRandomSign();
// True with probability n / (n + 1); never for n <= 0.
char EngRandomChance(int n);
float EngRandomRangeFloat(float a, float b, char random_sign);

// Generator functions on a given state. Results are 32-bit values even where the type is wider.
void rk_seed(unsigned long seed, rk_state* state);
unsigned long rk_random(rk_state* state);
unsigned long rk_ulong(rk_state* state);
long rk_long(rk_state* state);
double rk_double(rk_state* state);
unsigned long rk_interval(unsigned long max, rk_state* state);
double rk_gauss(rk_state* state);
void rk_fill(void* buffer, size_t size, rk_state* state);
// Reads the random device (the strong one when strong is set); 0 on success.
int rk_devfill(void* buffer, size_t size, int strong);
int rk_altfill(void* buffer, size_t size, int strong, rk_state* state);
// Seeds from the random device; non-zero when it had to fall back to a seed made from the pid and clocks.
int rk_randomseed(rk_state* state);

// Quick draws over the standard library's rand(), which the program object seeds at start-up.
float EngMiscRandFloat(float x, char random_sign);
double EngMiscRandDouble(double x, char random_sign);
int EngMiscRandSign();
char EngMiscRandChance(int n);
// True with probability 1 / n; always for n <= 1.
char EngMiscRand1InN(int n);
float EngMiscRandRangeFloat(float a, float b, char random_sign);
double EngMiscRandRangeDouble(double a, double b, char random_sign);
// a to b - 1 when a < b, else a.
int EngMiscRandRangeInt(int a, int b, char random_sign);
unsigned int EngMiscRandRangeULong(unsigned int a, unsigned int b);
