// cards_bench.cpp: bench_cards [folder] prints the time to generate the Classic deck at each texture quality, and
// the cost of a frame with all 52 cards in flight against an empty frame, in a real window.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "Cards.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngProcess.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "EngWindowLink.h"
#include "EngWindowParms.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time during a run cannot bend a figure.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

class BenchProgram final : public EngProgram {};

// No Game object stands behind this pointer: it is the address of one static byte, non-null and
// the same on each call. It may serve only as a handle; reading a Game's fields through it would
// run past that byte.
Game* BenchGame() {
    static char game;
    return reinterpret_cast<Game*>(&game);
}

// The bundle's Resources beside the program, wherever it is started from.
std::string ResourcesFolder() {
    char exe[480];
    // When the program's folder cannot be found, the path falls back to one relative to the
    // current directory.
    if (!EngMiscGetExecutableFolder_LINUX(exe, sizeof(exe))) return "./Resources";
    return std::string(exe) + "/Resources";
}

void GenerationTimes(const std::string& resources, const std::string& folder) {
    auto cards = std::make_unique<Cards>(BenchGame());
    if (!cards->DecksSetPaths((resources + "/Deck Settings").c_str(), (resources + "/Elements").c_str(), nullptr,
                              folder.c_str())) {
        printf("no decks under %s\n", resources.c_str());
        return;
    }
    cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK, resources.c_str(), "Back Indo Black");
    cards->GenerateSetElementPathAndFilename(CARDS_ELEM_SIDE, resources.c_str(), "Side Dark Gray");
    cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK_OVERLAY, resources.c_str(), "Back Overlay");
    for (int quality = 0; quality <= 3; quality++) {
        cards->DecksSetDeckTextureQuality(quality, 0);
        // Set again on each pass, since the pass before has just left a finished deck and the next
        // call generates only if needed.
        cards->SetCardsNeedGeneratingFlag();
        const Clock::time_point start = Clock::now();
        const int result = cards->DecksGenerateDeckIfNeeded(1, 0, 0);
        // The time is read here, after the generation has returned, and is printed for a failed
        // pass too, so a figure marked failed is no measure of a whole deck.
        printf("quality %d: whole deck (52 faces, back, side) in %.3f s%s\n", quality, Seconds(start),
               result == 1 ? "" : " (failed)");
    }
}

// Frames drawn in a row, each cleared and swapped; the cards are drawn between.
double FrameTime(Cards* cards, bool with_cards, int frames) {
    // The swap lies inside the timed span, so any wait for the display counts in both kinds of
    // frame and draws their ratio towards 1. frames must be above zero, as it divides the total.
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

// Kept at namespace scope because BackName hands out its c_str(): the text must outlive the call,
// and FrameCost must fill it before the card back is loaded.
std::string g_back;

// Both back kinds get the same file and the others get null. half may be null, and is zeroed only
// when given.
const char* BackName(Game*, Cards*, CardsTextureFilenameType kind, char* half, char, void*) {
    if (half) *half = 0;
    return kind == CARDS_TEX_BACK || kind == CARDS_TEX_BACK_FALLBACK ? g_back.c_str() : nullptr;
}

const char* NoFolder(int) { return nullptr; }

void FrameCost(const std::string& resources, const std::string& folder) {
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
    cards->SetCardModelDimensionsForGame(5.8f, 8.12f, 0.05f, 0, 0, 0);
    // The deck generated above (at the highest quality, the last one made), as the table would show it.
    cards->DecksSetPaths((resources + "/Deck Settings").c_str(), (resources + "/Elements").c_str(), nullptr,
                         folder.c_str());
    // Deck 1 is the one GenerationTimes made. This call has to come before the generated path is
    // read for g_back.
    cards->DecksUpdateGeneratedPathForDeck(1);
    g_back = std::string(cards->GenerateGetGeneratedCardsPath()) + "/ba.tga";
    cards->SetPathFilenameCB(NoFolder);
    cards->SetTextureFilenameCB(BackName, nullptr);
    cards->SetFileTypesToTgas();
    if (!cards->LoadCardFaces() || !cards->LoadCardBack(BenchGame())) {
        printf("no card textures: frame cost not measured\n");
        return;
    }
    eng_main_device->SetPerspectiveFOV(45.0f, 0);
    // Must match the window's 1024 by 768 above, or the cards are drawn stretched.
    eng_main_device->SetPerspectiveAspect(1024.0f / 768.0f, 0);
    eng_main_device->SetPerspectiveNearAndFarPlanes(1.0f, 300.0f, 1);
    // The eye is about 66 units from the target (41 along y, 52 along z), well within the planes
    // at 1 and 300.
    const _Vector3d eye = {0.0f, -44.0f, 52.0f}, target = {0.0f, -3.0f, 0.0f};
    eng_main_device->SetupLookAtView(&eye, &target);
    // Declared after cards, so both groups are destroyed before the Cards object they were given.
    CardGroup deck(cards.get(), "deck"), table(cards.get(), "table");
    deck.Setup(cards.get(), "deck", 52, 52, 0, 1, -15, 0, 0, 1, CARDS_ALIGN_STACKED, 52, 0, 0, 0, 0, 1, -1, -1);
    table.Setup(cards.get(), "table", 52, 0, 1, 1, 0, -10, 0, 1, CARDS_ALIGN_HORIZONTAL_CENTRED, 52, 0.3f, 0, 0.3f, 0, 0, -1,
                -1);
    // All 52 in flight at once, a third of the way and turning over.
    cards->AnimMoveCardsFromGroupToGroup(52, 52, 0, &deck, &table, 1, 1.0f, nullptr, nullptr, 0);
    // Despite its name this holds seconds per frame. Twenty ticks of 1/60 s make 0.333 s of the
    // move's 1.0; sixty or more would bring the cards to the table, with none left in flight to
    // measure.
    eng_main_frames_per_second = 1.0f / 60.0f;
    for (int i = 0; i < 20; i++) {
        cards->AnimTick();
    }
    const int frames = 600;
    // Both runs share the same window, view and loaded textures, so they differ only in the card
    // calls. With 0.5 ms empty and 2.0 ms full the ratio prints as 4.00.
    const double empty = FrameTime(cards.get(), false, frames);
    const double full = FrameTime(cards.get(), true, frames);
    printf("frame: empty %.3f ms, 52 cards in flight %.3f ms, ratio %.2f\n", empty * 1000, full * 1000, full / empty);
}

}  // namespace

int main(int argc, char** argv) {
    TempHome home;
    const std::string folder = argc > 1 ? argv[1] : MakeTempDir("bench_cards");
    const std::string resources = ResourcesFolder();
    GenerationTimes(resources, folder);
    // Runs second because it loads the deck files that GenerationTimes leaves in folder.
    FrameCost(resources, folder);
    // Only a folder made here is removed; one named on the command line keeps its generated deck.
    if (argc <= 1) {
        RemoveTree(folder);
    }
    return 0;
}
