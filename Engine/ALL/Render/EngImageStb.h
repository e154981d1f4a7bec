// EngImageStb.h: BMP and TGA files decoded by stb_image, with its size limit set to the engine's.
#pragma once

enum {
    ENG_IMAGE_STB_NONE = 0,
    ENG_IMAGE_STB_BMP = 1,
    ENG_IMAGE_STB_TGA = 2
};

// The kind stb_image would decode these bytes as: BMP, TGA or none.
int EngImageStbKind(const unsigned char* bytes, int length);
// Pixels rows first row first with request channels (0: the file's, given in *file_channels); free with free().
unsigned char* EngImageStbDecode(const unsigned char* bytes, int length, int request, int* width, int* height,
                                 int* file_channels);
// Why the last decode failed.
const char* EngImageStbFailure();
