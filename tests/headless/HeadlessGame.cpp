// HeadlessGame.cpp: a whole game of four computer seats through the real game server and its clients, in a
// program that links the engine base and the rules engine only; exits 0 when the game ended with every check met.
#include <cstdio>

#include "GameHarness.h"

int main() {
    HarnessOptions options;
    options.num_players = 4;
    options.seed = 7;
    bool ok;
    int hands;
    std::vector<std::string> problems;
    {
        QuietLog quiet;
        GameHarness harness(options);
        ok = harness.Run();
        hands = harness.Hands();
        problems = harness.Problems();
    }
    for (const std::string& p : problems) {
        fprintf(stderr, "%s\n", p.c_str());
    }
    printf("%s after %d hands\n", ok ? "Game over" : "Game failed", hands);
    return ok && hands > 0 ? 0 : 1;
}
