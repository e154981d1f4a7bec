// GameAdPictures.h: the pictures of the other-games catalogue written into the bundle.
#pragma once

#include <string>

// Writes GameAd_NN_1.jpg and, for every entry with two pictures, GameAd_NN_2.jpg into dir.
bool GameAdPicturesWrite(const std::string& dir, const char* font_file);
