// CardsTestKit.cpp: the shared helpers of the card engine's tests.
#include "CardsTestKit.h"

#include <sys/stat.h>

#include <cstdio>

#include "Screens.h"
#include "TempHome.h"

// Builds the folders, empty files and one-colour pictures that tests start from, and reads pixels
// back. MakeDeckTree lays its tree out through MakeFolders, and the three Bundle functions build
// on the test program's folder. TouchFile and MakeFolders report no failure.
Game* FakeGame() {
    static char game;
    return reinterpret_cast<Game*>(&game);
}

void TouchFile(const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f) fclose(f);
}

// Makes each parent in turn: "a/b" makes "a", then "a/b". Starting at 1 keeps a leading slash from
// giving an empty path, and ignoring mkdir's result lets folders that already exist pass.
void MakeFolders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); at++) {
        if (at == path.size() || path[at] == '/') {
            mkdir(path.substr(0, at).c_str(), 0755);
        }
    }
}

void WriteSolidTga(const std::string& path, int w, int h, int r, int g, int b, int a) {
    EngTga image;
    image.CreateWithColour(w, h, 32, r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    image.SaveToFile(path.c_str());
}

Px TgaPixel(const EngTga& image, int x, int y) {
    if (!image.m_data || x < 0 || y < 0 || x >= image.m_width || y >= image.m_height) {
        return Px{-1, -1, -1, -1};
    }
    // Alpha sits in the top byte, then red, green, blue: 0x80FF0010 gives r 255, g 0, b 16, a 128.
    const EngUInt32 p = image.m_data[(size_t)y * image.m_width + x];
    return Px{(int)((p >> 16) & 0xFF), (int)((p >> 8) & 0xFF), (int)(p & 0xFF), (int)(p >> 24)};
}

DeckTree MakeDeckTree(const char* tag) {
    DeckTree t;
    t.root = MakeTempDir(tag);
    t.settings = t.root + "/Deck Settings";
    t.elements = t.root + "/Elements";
    t.gen = t.root + "/DeckGen";
    MakeFolders(t.settings);
    MakeFolders(t.gen);
    for (const char* word : {"Shapes", "Bases", "Suits", "Ranks", "Aces", "Courts"}) {
        MakeFolders(t.elements + "/Element " + word);
    }
    return t;
}

std::string BundleResources() { return TestProgramFolder() + "/Resources"; }
std::string BundleSettings() { return BundleResources() + "/Deck Settings"; }
std::string BundleElements() { return BundleResources() + "/Elements"; }
