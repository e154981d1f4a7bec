// AccountPhoto.h: a picture file turned into the PNG data of the player's photo.
#pragma once

#include "EngTypes.h"

// PNG data (released with EngFree) of the picture, halved until neither side is above 256; null on failure.
void* Account_GetPngDataFromPhoto(const char* picture_file, EngUInt32* out_size);
