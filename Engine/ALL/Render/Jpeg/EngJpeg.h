// EngJpeg.h: reading and writing JPEG files through libjpeg.
#pragma once

#include "EngTypes.h"

class EngTga;
class EngTexture;

enum {
    // Larger JPEG sides are refused before any pixel buffer is made.
    ENG_JPEG_MAX_SIDE = 16384,
    // A progressive picture is decoded scan after scan, each over the whole picture, so its scans bound the work it
    // costs: past this many the decode is refused before the next scan is read (a file of a few hundred KB could
    // otherwise hold tens of thousands of them and cost a minute). Encoders write ten or so.
    ENG_JPEG_MAX_SCANS = 100
};

// The scans the calling thread's last JPEG decode read, up to the refused one: the tests and the fuzz targets hold
// every decode to the bound above.
int EngJpegGetLastDecodeScans();

char EngJpegGetFileInfo(const char* path, unsigned int* width, unsigned int* height, unsigned int* components);
// The decoders below check the file's bytes as every picture's are (EngImageHeaderFault) before libjpeg sees them.
// Pixels as decoded (3 bytes for colour, 1 for grey), top row first; the caller releases them with EngFree.
unsigned char* EngJpegReadFileToBuffer(const char* path, unsigned int* width, unsigned int* height);
// A 3-component file as 4 bytes per pixel, alpha from the alpha type.
unsigned char* EngJpegReadFileToBufferWithAlpha(const char* path, char alpha_type, unsigned int* width,
                                                unsigned int* height);
// A file's bytes as the texture loader asks for them: force channels 0 (the file's own), 1, 3 or 4 (a colour file
// widened with alpha from the alpha type); name is for the log.
unsigned char* EngJpegDecodeBytes(const unsigned char* bytes, int length, const char* name, int force_channels,
                                  char alpha_type, int* width, int* height, int* channels);
// The same, read from a file.
unsigned char* EngTextureGL_JpegLoadTextureToData(const char* path, int force_channels, char alpha_type, int* width,
                                                  int* height, int* channels);
char EngJpegWriteFileFromBuffer(const char* path, int quality, int dpi, unsigned int width, unsigned int height,
                                unsigned char* rgb);
char EngJpegSaveToFileFromTga(const char* path, EngTga* image, int quality, int dpi);
char EngJpegSaveToFileFromTexture(const char* path, EngTexture* texture, int quality, int dpi);
char EngJpegDoesFileHaveJpegExtension(const char* name);
// While 0, JPEG files take the libjpeg path of the texture loader.
char EngJpegIsFilled();
