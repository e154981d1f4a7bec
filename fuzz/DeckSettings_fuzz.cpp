// Fuzz target: the deck settings reader, then a few cards composed with whatever settings it accepted, so that the
// bounds it keeps are shown to keep the generator safe.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Cards.h"
#include "EngFile.h"
#include "EngTga.h"
#include "FuzzWorkFile.h"

namespace {

std::string g_root;

void Solid(const std::string& path, int size, float r, float g, float b, float a) {
    EngTga image;
    image.CreateWithColour(size, size, 32, r, g, b, a);
    image.SaveToFile(path.c_str());
}

// A deck tree beside the scratch file: named element pictures for the catalogue, small real ones to compose with.
Cards* Setup() {
    g_root = FuzzWorkFolder("decks");
    for (const char* sub : {"", "/s", "/e", "/g", "/f", "/e/Element Shapes", "/e/Element Bases", "/e/Element Suits",
                            "/e/Element Ranks", "/e/Element Aces", "/e/Element Courts"}) {
        mkdir((g_root + sub).c_str(), 0755);
    }
    for (const char* name : {"/e/Element Shapes/Normal Shape.tga", "/e/Element Bases/Plain Base.tga",
                             "/e/Element Suits/Type 1 Suits.tga", "/e/Element Ranks/Type 1 Ranks.tga",
                             "/e/Element Aces/English 2 Aces.tga", "/e/Element Courts/Classic Jacks.tga"}) {
        Solid(g_root + name, 4, 0, 0, 0, 1);
    }
    EngFileOpenWriteAndClose((g_root + "/s/Std.dat").c_str(), 0, "MCG_RANKS_ON: 1\n", 16);
    for (const char* name : {"Shape", "Base", "Suits", "Ranks", "Aces", "Kings", "Queens", "Jacks", "Back", "Side"}) {
        Solid(g_root + "/f/" + name + ".tga", 16, 0.2f, 0.4f, 0.6f, 1);
    }
    static char game;
    Cards* cards = new Cards(reinterpret_cast<Game*>(&game));
    cards->DecksSetPaths((g_root + "/s").c_str(), (g_root + "/e").c_str(), nullptr, (g_root + "/g").c_str());
    cards->GenerateSetCardTextureSize(32, 0, 0);
    cards->GenerateSetGeneratedCardsPath((g_root + "/g").c_str(), "out", 1, 1);
    return cards;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Cards* cards = Setup();
    EngFileOpenWriteAndClose(FuzzWorkFilePath(), 0, data, (EngUInt32)size);
    if (!cards->DecksReadSettingsFile(FuzzWorkFilePath())) {
        return 0;
    }
    cards->DecksGetAcesTypeAndCenterPipSettingsForCurrentDeckSettings();
    cards->GenerateSetSettings(cards->DecksGetCurrentGenSettings());
    cards->GenerateSetFrontElementsPath((g_root + "/f").c_str(), 0);
    if (cards->GeneratePrepareForGenerating() > 0) {
        // A ten, a court card, an ace and the back: every kind of element is placed.
        cards->GenerateASingleCard(3, 10);
        cards->GenerateASingleCard(0, 12);
        cards->GenerateASingleCard(1, 1);
        cards->GenerateASingleCard(2, 0);
    }
    cards->GenerateCleanupAfterGenerating();
    return 0;
}
