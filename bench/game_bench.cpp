// Plays whole headless games through the game server and one client per seat and prints games per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "GameHarness.h"

int main(int argc, char** argv) {
    const int games = argc > 1 ? atoi(argv[1]) : 200;
    int hands = 0, failed = 0;
    long frames = 0;
    double seconds;
    {
        // The server and clients log every step to standard error; keep it out of the measurement.
        QuietLog quiet;
        const auto start = std::chrono::steady_clock::now();
        for (int g = 0; g < games; g++) {
            HarnessOptions options;
            options.num_players = g % 2 ? 3 : 4;
            options.seed = (EngUInt32)(g + 1);
            GameHarness harness(options);
            if (!harness.Run()) failed++;
            hands += harness.Hands();
            frames += harness.Frames();
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    printf("%d games (%d hands, %ld frames) in %.2f s: %.1f games per second, %.0f hands per second, %d failed\n",
           games, hands, frames, seconds, games / seconds, hands / seconds, failed);
    return failed ? 1 : 0;
}
