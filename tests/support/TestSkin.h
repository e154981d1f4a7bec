// TestSkin.h: a small skin for the GUI toolkit's tests, painted at run time beside the test program: one picture
// holding the 33 standard texture buttons in their four states, and the fonts the tests draw with.
#pragma once

#include <string>

class MWin;

struct TestSkinRGB {
    int r, g, b;
};

// Paints the picture once per process and answers its path.
std::string TestSkinPicturePath();
// The colour at the middle of standard texture button n in a state, as painted.
TestSkinRGB TestSkinCentre(int std_num, int state);
// Registers the picture's standard texture buttons, the standard font and the user font "Main" (VeraBd.ttf at the
// size the screens use) with the GUI; 1 when all were registered.
char TestSkinInstall(MWin* mwin);
