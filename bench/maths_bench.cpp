// Measures the random draws of one deal's shuffle and the per-card matrix work.
#include <chrono>
#include <cstdio>

#include "EngMatrix.h"
#include "EngRandom.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
    const int deals = 1000;
    const int draws_per_deal = 140000;
    EngRandomInitWithSeed(5489);
    // Every draw is folded in here and the result printed, so the compiler cannot drop the loop as
    // unused work.
    unsigned int sink = 0;
    auto start = std::chrono::steady_clock::now();
    for (int d = 0; d < deals; d++) {
        for (int i = 0; i < draws_per_deal; i++) sink ^= EngRandom();
    }
    double t = Seconds(start);
    // A run of 0.28 s over 1000 × 140000 draws prints 2.00 ns a draw and 0.280 ms a deal.
    printf("EngRandom: %.2f ns a draw, %.3f ms a deal of %d draws (check %u)\n",
           t * 1e9 / ((double)deals * draws_per_deal), t * 1e3 / deals, draws_per_deal, sink);

    const int cards = 10000000;
    EngMatrix place;
    EngMatrix turn;
    const _Vector3d corner = {0.5f, 0.25f, 0};
    double sum = 0;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < cards; i++) {
        // The masks vary the inputs from card to card: x runs 0 to 63, the first angle 0 to 0.7.
        place.SetTranslateMatrix((float)(i & 63), 1, 2);
        turn.SetRotationXYZMatrix(0.1f * (i & 7), 0.2f, 0.3f);
        place.PreMultiplyByMatrix(&turn);
        // The transform writes its result into its argument, so each card starts from a fresh copy
        // of the corner.
        _Vector3d p = corner;
        place.TransformVectorByMatrix(&p);
        sum += p.x;
    }
    t = Seconds(start);
    printf("Card placement (translate, XYZ rotation, product, transform): %.1f ns (check %.1f)\n", t * 1e9 / cards,
           sum);
    return 0;
}
