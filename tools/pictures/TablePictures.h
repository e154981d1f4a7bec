// TablePictures.h: the table's pictures written into the bundle.
#pragma once

#include <string>

// The computer persons' portraits "a.png" to "q.png".
const int kTablePortraits = 17;

// Writes every table picture into dir; the font is the painters' system font.
bool TablePicturesWrite(const std::string& dir, const char* font);
