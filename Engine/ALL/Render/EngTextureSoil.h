// EngTextureSoil.h: the engine's own image-decoding entry point under SOIL's names: files read through the file
// layer, PNG decoded by LodePNG, GIF by giflib, the other kinds by SOIL's stb_image, each header checked first.
#pragma once

enum {
    // Images with a larger side are refused before they reach a decoder.
    ENG_IMAGE_MAX_SIDE = 16384
};

// Pixels rows first row first, channel count force_channels when 1..4, else the file's; free with EngFree.
unsigned char* SOIL_load_OGL_texture_to_memory(const char* file, int force_channels, unsigned int flags, int* width,
                                               int* height, int* channels);
// The same from bytes in memory.
unsigned char* SOIL_load_OGL_texture_to_memory_from_bytes(const unsigned char* bytes, int length, int force_channels,
                                                          unsigned int flags, int* width, int* height,
                                                          int* channels);
// Why the last call of the two above failed.
const char* SOIL_texture_to_memory_last_result();
// stb_image's JPEG signature test on a file's bytes.
char EngTextureIsJpegData(const unsigned char* bytes, int length);
