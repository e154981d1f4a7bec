// MenuPictures.h: the menus' pictures written into the bundle.
#pragma once

#include <string>

// Writes the main menu's heart picture into dir.
bool MenuPicturesWrite(const std::string& dir);
