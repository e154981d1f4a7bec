// main.cpp: cardgen <resources folder> draws the card element pictures, card backs and deck sides into the folder.
#include <sys/stat.h>

#include <cerrno>

#include <cstdio>
#include <string>
#include <vector>

#include "Cardgen.h"

using namespace cardgen;

namespace {

// Makes the folder tree first, since the pictures are saved straight into it, then draws each
// picture and hands it to Save, which picks the file format from the name. A folder failure ends
// the run at once, while a failed picture is reported and the rest are still attempted. The single
// flag ok gathers the results and becomes the exit code.
const char* const kSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// mkdir makes only the last part of a path, so the parent must exist. A path that is already there
// counts as success, which lets the tool run again over earlier output.
bool MakeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Only a name ending in exactly ".jpg" becomes a JPEG; others are written as PNG, where on_white
// has no effect. The length test also keeps size() - 4 from wrapping round on short names.
bool Save(const Canvas& c, const std::string& path, bool on_white = false) {
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    const bool ok = jpeg ? c.SaveJpeg(path, 92, on_white) : c.SavePng(path);
    if (!ok) {
        fprintf(stderr, "cardgen: could not write %s\n", path.c_str());
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: cardgen <resources folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string elements = root + "/Elements";
    // The root comes before its subfolder, and && stops at the first failure.
    bool ok = MakeFolder(root) && MakeFolder(elements);
    for (const char* word : {"Shapes", "Bases", "Suits", "Ranks", "Aces", "Courts", "Empty"}) {
        ok = ok && MakeFolder(elements + "/Element " + word);
    }
    if (!ok) {
        fprintf(stderr, "cardgen: could not make the element folders under %s\n", root.c_str());
        return 1;
    }
    const std::string shapes = elements + "/Element Shapes/", bases = elements + "/Element Bases/";
    const std::string suits = elements + "/Element Suits/", ranks = elements + "/Element Ranks/";
    const std::string aces = elements + "/Element Aces/", courts = elements + "/Element Courts/";

    // Unlike &&, &= still evaluates its right side when ok is already false, so one failed file
    // does not skip the later ones.
    ok &= Save(DrawShape(512, 0.055f), shapes + "Normal Shape.png");
    ok &= Save(DrawShape(512, 0.09f), shapes + "Round Shape.png");
    ok &= Save(DrawShape(512, 0.0f), shapes + "Print Shape.png");
    ok &= Save(DrawBase(512, 0xFFFFFF, 0.0f), bases + "Plain Base.png");
    ok &= Save(DrawBase(512, 0xFBF6EA, 0.025f), bases + "Ivory Base.png");
    ok &= Save(DrawBase(512, 0xFFFFFF, 0.0f), bases + "Print Base.png");
    ok &= Save(DrawBase(512, 0xFFFFFF, 0.0f), bases + "Print2 Base.png");
    // The sheet functions take the size of a cell, not of the picture: 256 gives a suits sheet of
    // 512 pixels but a ranks sheet of 1024, as that has four cells a side.
    ok &= Save(DrawSuitsSheet(256, 0), suits + "Type 1 Suits.png");
    ok &= Save(DrawSuitsSheet(256, 1), suits + "Type 2 Suits.png");
    ok &= Save(DrawRanksSheet(256, kSerifBold, 1.12f, Hex(0x000000)), ranks + "Type 1 Ranks.png");
    ok &= Save(DrawRanksSheet(256, kSansBold, 1.12f, Hex(0x000000)), ranks + "Type 2 Ranks.png");
    ok &= Save(DrawEnglishAce(512), aces + "English 2 Aces.png");
    ok &= Save(DrawCourtSheet(512, 11), courts + "Classic Jacks.png");
    ok &= Save(DrawCourtSheet(512, 12), courts + "Classic Queens.png");
    ok &= Save(DrawCourtSheet(512, 13), courts + "Classic Kings.png");

    // The new deck's own pictures (its settings file is authored beside them): the player's starting points.
    const std::string empty = elements + "/Element Empty/";
    // JPEG holds no transparency, so these copies ask for a white ground where the drawings are
    // clear.
    ok &= Save(DrawBase(512, 0xFFFFFF, 0.0f), empty + "Base.jpg", true);
    ok &= Save(DrawSuitsSheet(256, 0), empty + "Suits.jpg", true);
    ok &= Save(DrawRanksSheet(256, kSerifBold, 1.12f, Hex(0x000000)), empty + "Ranks.jpg", true);
    ok &= Save(DrawEnglishAce(512), empty + "Aces.jpg", true);
    ok &= Save(DrawCourtSheet(512, 13), empty + "Kings.jpg", true);
    ok &= Save(DrawCourtSheet(512, 12), empty + "Queens.jpg", true);
    ok &= Save(DrawCourtSheet(512, 11), empty + "Jacks.jpg", true);

    // Each name both selects the design in DrawBack and becomes the file name, so changing one
    // here affects both.
    const std::vector<std::string> backs = {
        "Back Indo Black", "Back Indo Red",    "Back Red 1",   "Back Red 5",    "Back Lattice", "Back Polish",
        "Back Waves",      "Back Blue",        "Back Hedgehog", "Back Skeleton", "Back Bananas", "Back Gold Petals",
        "Back Checks",     "Back Space",       "Back Classic", "Back Tartan"};
    for (const std::string& name : backs) {
        // The blue back is also the fallback that the card loader names with its extension.
        ok &= Save(DrawBack(name, 512), root + "/" + name + (name == "Back Blue" ? ".jpg" : ".png"));
    }
    ok &= Save(DrawBackOverlay(512), root + "/Back Overlay.png");
    for (const char* side : {"Side Dark Gray", "Side Dark Red", "Side Dark Gray 2", "Side Dark Blue 2"}) {
        ok &= Save(DrawSide(side, 128), root + "/" + side + ".png");
    }
    // Uses the ranks layout at 64 pixels a cell, so the sheet is 256 pixels a side.
    ok &= Save(DrawRanksSheet(64, kSansBold, 1.1f, Hex(0x303030)), root + "/Letters.png");
    return ok ? 0 : 1;
}
