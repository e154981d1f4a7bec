// FacebookLogo.h: the Facebook logo for buttons, one texture for the program ("FacebookLogo.png" of the bundle):
// its top-left quarter is the large form, its top-right quarter the small one.
#pragma once

class EngTexture;
class MWinButton;

// The logo's texture, made with the program and released at its end.
extern EngTexture fb_tex;

// Loads the logo from the picture file; 0 for an empty name or a missing file.
char FacebookCreateGraphics(const char* path);
void FacebookDestroyGraphics();
// Makes the logo the button's background: small, every state shows the small form a little see-through; large,
// the large form dimmed while the button rests and full while the pointer is over it.
char FacebookAttachLogoToButton(MWinButton* button, char small);
