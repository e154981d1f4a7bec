// cards_bench.cpp: bench_cards [folder] prints the time to generate the Classic deck at each texture quality, and
// the cost of a frame with all 52 cards in flight against an empty frame, in a real window.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "Cards.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "EngWindowLink.h"
#include "EngWindowParms.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

class BenchProgram final : public EngProgram {};

Game* BenchGame() {
    static char game;
    return reinterpret_cast<Game*>(&game);
}

void GenerationTimes(const std::string& folder) {
    auto cards = std::make_unique<Cards>(BenchGame());
    if (!cards->DecksSetPaths("./Resources/Deck Settings", "./Resources/Elements", nullptr, folder.c_str())) {
        printf("no decks under ./Resources\n");
        return;
    }
    cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK, "./Resources", "Back Indo Black");
    cards->GenerateSetElementPathAndFilename(CARDS_ELEM_SIDE, "./Resources", "Side Dark Gray");
    cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK_OVERLAY, "./Resources", "Back Overlay");
    for (int quality = 0; quality <= 3; quality++) {
        cards->DecksSetDeckTextureQuality(quality, 0);
        cards->SetCardsNeedGeneratingFlag();
        const Clock::time_point start = Clock::now();
        const int result = cards->DecksGenerateDeckIfNeeded(1, 0, 0);
        printf("quality %d: whole deck (52 faces, back, side) in %.3f s%s\n", quality, Seconds(start),
               result == 1 ? "" : " (failed)");
    }
}

// Frames drawn in a row, each cleared and swapped; the cards are drawn between.
double FrameTime(Cards* cards, bool with_cards, int frames) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++) {
        eng_main_device->BeginRendering();
        eng_main_device->ClearScreenAndDepthBuffers();
        if (with_cards) {
            cards->PrepareToRender();
            cards->AnimRender();
            cards->RestoreAfterRendering();
        }
        eng_main_device->EndRendering();
        eng_main_device->SwapBuffers();
    }
    return Seconds(start) / frames;
}

void FrameCost() {
    EngWindowInstallProgramLink();
    BenchProgram program;
    EngCreateWindowParms parms = {};
    parms.x = parms.y = 0;
    parms.width = 1024;
    parms.height = 768;
    parms.bit_depth = 32;
    parms.windowed = 1;
    parms.refresh_rate = 60;
    if (!program.CreateMainWindowAndDevice("bench_cards", &parms)) {
        printf("no window: frame cost not measured\n");
        return;
    }
    auto cards = std::make_unique<Cards>(BenchGame());
    cards->SetFileTypesToTgas();
    CardGroup deck(cards.get(), "deck"), table(cards.get(), "table");
    deck.Setup(cards.get(), "deck", 52, 52, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_STACKED, 52, 0, 0, 0, 0, 1, -1, -1);
    table.Setup(cards.get(), "table", 52, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_HORIZONTAL_CENTRED, 52, 0, 0, 0, 0, 0, -1, -1);
    cards->AnimMoveCardsFromGroupToGroup(52, 52, 0, &deck, &table, 1, 0.01f, nullptr, nullptr, 0);
    cards->AnimTick();
    const int frames = 600;
    const double empty = FrameTime(cards.get(), false, frames);
    const double full = FrameTime(cards.get(), true, frames);
    printf("frame: empty %.3f ms, 52 cards in flight %.3f ms, ratio %.2f\n", empty * 1000, full * 1000, full / empty);
}

}  // namespace

int main(int argc, char** argv) {
    TempHome home;
    const std::string folder = argc > 1 ? argv[1] : MakeTempDir("bench_cards");
    GenerationTimes(folder);
    FrameCost();
    if (argc <= 1) {
        RemoveTree(folder);
    }
    return 0;
}
