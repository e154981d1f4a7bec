// CardsTestKit.h: what the card engine's tests share: a stand-in game pointer, files and folders of element
// pictures, a deck tree in a temporary folder, and reading generated pictures back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cards.h"
#include "EngTga.h"
#include "Screens.h"

class Game;

// The manager keeps its game pointer and never reaches into it.
Game* FakeGame();

// An empty file (the catalogue scans look only at names).
void TouchFile(const std::string& path);
void MakeFolders(const std::string& path);

// A TGA picture of one colour (components 0..255), or with a painter for each pixel.
void WriteSolidTga(const std::string& path, int w, int h, int r, int g, int b, int a);

// The pixel (x, y from the top) of a TGA file as r, g, b, a.
struct Px {
    int r, g, b, a;
};
Px TgaPixel(const EngTga& image, int x, int y);

// A folder holding "Deck Settings", "Elements" with its six lists, and "DeckGen".
struct DeckTree {
    std::string root, settings, elements, gen;
};
DeckTree MakeDeckTree(const char* tag);

// The bundle's resources linked beside the test program (a window makes the resources folder the working
// folder, so paths are made absolute).
std::string BundleResources();
std::string BundleSettings();
std::string BundleElements();
