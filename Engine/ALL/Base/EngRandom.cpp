// EngRandom.cpp: the MT19937 generator with its helpers, and the quick draws over rand().
#include "EngRandom.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/random.h>
#include <sys/time.h>
#include <unistd.h>

#include "EngDebug.h"

// Draws random numbers from two sources: this global MT19937 state behind the EngRandom functions,
// and the library's rand() behind the EngMiscRand ones. The generator's draws on a given state all
// pass through Draw32, which hands out one word at a time and rebuilds the block once it is used
// up. EngRandomInit or EngRandomInitWithSeed must run before the global state is drawn from,
// because its initial zero words yield only zeros. Both float families share DrawOnGrid and differ
// only in the draw function passed in.
rk_state cr_state;

namespace {

const int kMiddle = 397;
const EngUInt32 kMatrixA = 0x9908B0DFu;
const EngUInt32 kUpperMask = 0x80000000u;
const EngUInt32 kLowerMask = 0x7FFFFFFFu;

inline EngUInt32 Twist(EngUInt32 upper, EngUInt32 lower, EngUInt32 far) {
    // Joins the top bit of one word to the low 31 bits of the next.
    EngUInt32 y = (upper & kUpperMask) | (lower & kLowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

void Regenerate(rk_state* state) {
    EngUInt32* k = state->key;
    int i = 0;
    // The block is rewritten in place, so the order matters. Up to i = 226 the word 397 places
    // ahead is still old; from 227 on the index wraps to words already renewed, starting with
    // k[0].
    for (; i < RK_STATE_LEN - kMiddle; i++) {
        k[i] = Twist(k[i], k[i + 1], k[i + kMiddle]);
    }
    for (; i < RK_STATE_LEN - 1; i++) {
        k[i] = Twist(k[i], k[i + 1], k[i + kMiddle - RK_STATE_LEN]);
    }
    k[RK_STATE_LEN - 1] = Twist(k[RK_STATE_LEN - 1], k[0], k[kMiddle - 1]);
    state->pos = 0;
}

EngUInt32 Draw32(rk_state* state) {
    if (state->pos >= RK_STATE_LEN) {
        Regenerate(state);
    }
    EngUInt32 y = state->key[state->pos++];
    // These steps alter only the returned copy; the key keeps the raw word that the next
    // Regenerate needs.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// Spreads small differences over all bits, so that nearby pids and clock readings give very
// different seeds.
EngUInt32 HashInt(EngUInt32 x) {
    x += ~(x << 15);
    x ^= x >> 10;
    x += x << 3;
    x ^= x >> 6;
    x += ~(x << 11);
    x ^= x >> 16;
    return x;
}

// Reads from the kernel's generator, then from the device file when the call is missing.
int ReadDevice(unsigned char* out, size_t size, int strong) {
    size_t done = 0;
    while (done < size) {
        // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // carries on from done. Other errors lead to the device file.
        ssize_t n = getrandom(out + done, size - done, strong ? GRND_RANDOM : 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        done += (size_t)n;
    }
    if (done == size) {
        return 0;
    }
    FILE* f = fopen(strong ? "/dev/random" : "/dev/urandom", "rb");
    if (!f) {
        return -1;
    }
    // Reads the whole size again from the start, overwriting any part already delivered.
    size_t got = fread(out, 1, size, f);
    fclose(f);
    return got == size ? 0 : -1;
}

EngUInt32 DrawMt() { return Draw32(&cr_state); }
EngUInt32 DrawRand() { return (EngUInt32)rand(); }

// The decimal grid shared by the two float draws: finer steps for smaller bounds.
float DrawOnGrid(float x, char random_sign, EngUInt32 (*draw)(), const char* signature) {
    float ax = std::fabs(x);
    float step;
    float scaled;
    // Written as a negation so that NaN, which fails every comparison, also ends here.
    if (!(ax >= 0.0f)) {
        return 0.0f;
    } else if (ax < 0.01f) {
        scaled = ax * 1000000.0f;
        step = 0.000001f;
    } else if (ax < 0.1f) {
        scaled = ax * 100000.0f;
        step = 0.00001f;
    } else if (ax < 1.0f) {
        scaled = ax * 10000.0f;
        step = 0.0001f;
    } else if (ax < 10.0f) {
        scaled = ax * 1000.0f;
        step = 0.001f;
    } else if (ax < 100.0f) {
        scaled = 100.0f * ax;
        step = 0.01f;
    } else {
        scaled = ax;
        step = 1.0f;
    }
    // Bounds past the int range would make the conversion undefined; they draw from the whole int range.
    int n = scaled >= 2147483647.0f ? INT_MAX : (int)scaled;
    // A bound smaller than one step leaves nothing to choose from, and the modulo below must not
    // get 0.
    if (n == 0) {
        return 0.0f;
    }
    EngUInt32 r = draw() % (EngUInt32)n;
    float result = (float)r * step;
    if (result < 0.0f || result >= ax) {
        DebugErrorAlt(signature, "Function not working properly");
    }
    // The sign costs a second draw, so the flag also changes how far the sequence advances.
    if (random_sign && (draw() & 1u) == 0) {
        result = -result;
    }
    return result;
}

}  // namespace

void rk_seed(unsigned long seed, rk_state* state) {
    EngUInt32 s = (EngUInt32)(seed & 0xFFFFFFFFul);
    state->key[0] = s;
    for (int i = 1; i < RK_STATE_LEN; i++) {
        EngUInt32 prev = state->key[i - 1];
        state->key[i] = 1812433253u * (prev ^ (prev >> 30)) + (EngUInt32)i;
    }
    // Marks the block as used up, so the seed words are twisted before the first draw. Dropping
    // the kept Gaussian value makes equal seeds give equal sequences.
    state->pos = RK_STATE_LEN;
    state->has_gauss = 0;
    state->gauss = 0;
}

unsigned long rk_random(rk_state* state) { return Draw32(state); }

unsigned long rk_ulong(rk_state* state) { return rk_random(state); }

// The shift leaves 31 bits, so the result is not negative even where long has 32 bits.
long rk_long(rk_state* state) { return (long)(rk_random(state) >> 1); }

double rk_double(rk_state* state) {
    // Takes 27 and 26 bits and forms (a * 2^26 + b) / 2^53, a value in [0, 1) with the full 53
    // bits of a double.
    EngUInt32 a = Draw32(state) >> 5;
    EngUInt32 b = Draw32(state) >> 6;
    return (a * 67108864.0 + b) / 9007199254740992.0;
}

unsigned long rk_interval(unsigned long max, rk_state* state) {
    if (max == 0) {
        return 0;
    }
    // Builds the smallest all-ones mask covering max, then redraws values above max, which avoids
    // the bias of a modulo. For max = 5 the mask is 7, and 6 and 7 are redrawn; max itself can be
    // returned.
    unsigned long mask = max;
    mask |= mask >> 1;
    mask |= mask >> 2;
    mask |= mask >> 4;
    mask |= mask >> 8;
    mask |= mask >> 16;
    if (sizeof(unsigned long) > 4) {
        // Shifts twice by 16 because a single shift by 32 is undefined where long has 32 bits.
        mask |= mask >> 16 >> 16;
    }
    unsigned long value;
    do {
        value = rk_random(state);
        // A wider long needs two draws to reach every value up to max.
        if (mask > 0xFFFFFFFFul) {
            value = (value << 16 << 16) | rk_random(state);
        }
        value &= mask;
    } while (value > max);
    return value;
}

double rk_gauss(rk_state* state) {
    if (state->has_gauss) {
        state->has_gauss = 0;
        return state->gauss;
    }
    double x1;
    double x2;
    double r2;
    do {
        x1 = 2.0 * rk_double(state) - 1.0;
        x2 = 2.0 * rk_double(state) - 1.0;
        r2 = x1 * x1 + x2 * x2;
    } while (r2 >= 1.0 || r2 == 0.0);
    double f = std::sqrt(-2.0 * std::log(r2) / r2);
    // Each accepted point gives two independent values; this one is kept, so the next call returns
    // it without drawing.
    state->gauss = f * x1;
    state->has_gauss = 1;
    return f * x2;
}

void rk_fill(void* buffer, size_t size, rk_state* state) {
    unsigned char* out = (unsigned char*)buffer;
    while (size > 0) {
        EngUInt32 r = Draw32(state);
        // Takes the lowest byte first, so the output does not depend on byte order. A size of 6
        // uses two words and drops the last two bytes.
        for (int i = 0; i < 4 && size > 0; i++, size--) {
            *out++ = (unsigned char)(r & 0xFF);
            r >>= 8;
        }
    }
}

int rk_devfill(void* buffer, size_t size, int strong) {
    if (!buffer) {
        return -1;
    }
    return ReadDevice((unsigned char*)buffer, size, strong);
}

int rk_altfill(void* buffer, size_t size, int strong, rk_state* state) {
    int err = rk_devfill(buffer, size, strong);
    // The buffer is filled either way; a non-zero result only says that the generator supplied the
    // bytes.
    if (err) {
        rk_fill(buffer, size, state);
    }
    return err;
}

int rk_randomseed(rk_state* state) {
    if (rk_devfill(state->key, sizeof(state->key), 0) == 0) {
        // An all-zero state would only ever give zeros.
        state->key[0] |= 0x80000000u;
        state->pos = RK_STATE_LEN;
        state->has_gauss = 0;
        state->gauss = 0;
        return 0;
    }
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    EngUInt32 seed = HashInt((EngUInt32)getpid()) ^ HashInt((EngUInt32)tv.tv_sec) ^ HashInt((EngUInt32)tv.tv_usec) ^
                     HashInt((EngUInt32)clock());
    rk_seed(seed, state);
    return -1;
}

void EngRandomInitWithSeed(unsigned int seed) { rk_seed(seed, &cr_state); }

void EngRandomInit() {
    if (rk_randomseed(&cr_state) != 0) {
        DebugWarning("EngRandomInit", "Random device not readable, seeded from the clock");
    }
}

unsigned int EngRandom() { return Draw32(&cr_state); }

float EngRandomFloat(float x, char random_sign) { return DrawOnGrid(x, random_sign, DrawMt, __PRETTY_FUNCTION__); }

int EngRandomSign() { return (EngRandom() & 1u) ? 1 : -1; }

char EngRandomChance(int n) {
    if (n <= 0) {
        return 0;
    }
    // For n = 3 the remainder is 0 to 3, and three of the four count as true. The unsigned sum
    // cannot overflow at INT_MAX.
    return (EngRandom() % ((EngUInt32)n + 1u)) != 0;
}

float EngRandomRangeFloat(float a, float b, char random_sign) {
    // The grid follows the width b - a, not the size of a. The sign is applied to the finished
    // value, so it may land outside a..b.
    float v = a < b ? a + EngRandomFloat(b - a, 0) : a;
    if (random_sign && EngRandomChance(1)) {
        v = -v;
    }
    return v;
}

float EngMiscRandFloat(float x, char random_sign) {
    return DrawOnGrid(x, random_sign, DrawRand, __PRETTY_FUNCTION__);
}

// The value passes through float, so it has only float precision.
double EngMiscRandDouble(double x, char random_sign) { return (double)EngMiscRandFloat((float)x, random_sign); }

int EngMiscRandSign() { return (rand() & 1) ? 1 : -1; }

char EngMiscRandChance(int n) {
    if (n <= 0) {
        return 0;
    }
    return ((EngUInt32)rand() % ((EngUInt32)n + 1u)) != 0;
}

char EngMiscRand1InN(int n) {
    if (n <= 1) {
        return 1;
    }
    return (rand() % n) == 0;
}

float EngMiscRandRangeFloat(float a, float b, char random_sign) {
    float v = a < b ? a + EngMiscRandFloat(b - a, 0) : a;
    if (random_sign && EngMiscRandChance(1)) {
        v = -v;
    }
    return v;
}

double EngMiscRandRangeDouble(double a, double b, char random_sign) {
    double v = a < b ? a + (double)EngMiscRandFloat((float)(b - a), 0) : a;
    if (random_sign && EngMiscRandChance(1)) {
        v = -v;
    }
    return v;
}

int EngMiscRandRangeInt(int a, int b, char random_sign) {
    int v = a;
    if (a < b) {
        // The span can exceed the int range; it always fits 32 unsigned bits.
        EngUInt32 span = (EngUInt32)((long long)b - (long long)a);
        // For -5 and 5 the span is 10 and results run from -5 to 4. Adding in long long avoids
        // overflow on the way.
        v = (int)((long long)a + (long long)((EngUInt32)rand() % span));
    }
    if (random_sign && EngMiscRandChance(1)) {
        // -INT_MIN does not fit an int, so the nearest positive value stands in.
        v = v == INT_MIN ? INT_MAX : -v;
    }
    return v;
}

unsigned int EngMiscRandRangeULong(unsigned int a, unsigned int b) {
    if (a < b) {
        return a + (EngUInt32)rand() % (b - a);
    }
    return a;
}
