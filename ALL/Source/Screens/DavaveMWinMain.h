// DavaveMWinMain.h: the game's GUI skin (the atlas, its texture buttons and the standard ones), its GUI font and
// the GUI metrics.
#pragma once

class EngFont;
class MWin;

// The atlas "Buttons.png" and its 47 texture buttons (17 named, 30 standard); 1 when every step succeeded. A
// failing step is logged and the rest go on.
char DavaveMWinSetupTexturesAndTexButs(MWin* mwin);
// Builds the GUI font (number 0 only) from the font file into the given font object.
char DavaveMWinCreateFontApart(int font_num, const char* font_file, EngFont* font);
// Registers the toolkit's standard font and, when asked, the user font "Main" created like the font apart.
char DavaveMWinSetupFonts(MWin* mwin, char load_default_font, char load_main_font, const char* main_font_file);
// The game's sizes for the controls in all five layouts and the two general flags.
char DavaveMWinSetMWinSettings(MWin* mwin);
// What the game sets after the metrics: no activation under the mouse, the popups on the skin's panel with the
// font "Main" and light texts.
void DavaveMWinSetPopupLook(MWin* mwin);
