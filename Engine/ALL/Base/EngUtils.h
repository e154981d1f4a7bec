// EngUtils.h: colour conversions, the insertion sort for records, byte swapping and network byte order.
#pragma once

#include <cstddef>

#include "EngTypes.h"

// Moves each channel towards the smallest one: 0 keeps the colour, 1 gives grey; a bad amount logs 'BAPA'.
void EngMiscDesaturateColour(ColourRGB* c, float amount);
// 0xRRGGBB as three floats in a shared buffer overwritten by the next call.
float* EngMiscHexColourToRGB(unsigned int rgb);
// Hue, saturation and value in 0..1; a grey has hue 0.5. Null outputs are skipped.
void EngMiscRGB2HSV(float r, float g, float b, float* h, float* s, float* v);

// A stable in-place insertion sort of count records of size bytes.
void EngMiscInsertionSort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

void EngMiscSwapWords(EngUInt32* value);
void EngMiscSwapWords(int* value);
void EngMiscSwapWords(float* value);
void EngMiscSwapBytes(unsigned short* value);
void EngMiscSwapBytes(short* value);
// Exchanges two blocks of n bytes; 'BAPA' for null blocks or n 0, 'OMEM' when no temporary block can be had.
char EngMiscSwapMemory(void* a, void* b, size_t n);

// Host and network (big-endian) order. The pointer forms convert in place; a null pointer logs "Bad parameter.".
EngInt16 NetworkConvertInt16HToN(EngInt16 value);
EngInt16 NetworkConvertInt16NToH(EngInt16 value);
EngInt32 NetworkConvertInt32HToN(EngInt32 value);
EngInt32 NetworkConvertInt32NToH(EngInt32 value);
EngUInt32 NetworkConvertUInt32HToN(EngUInt32 value);
EngUInt32 NetworkConvertUInt32NToH(EngUInt32 value);
// The float forms keep every bit pattern (NaNs included) and only reverse its bytes.
float NetworkConvertFloatHToN(float value);
float NetworkConvertFloatNToH(float value);
void NetworkConvertInt16HToN(EngInt16* value);
void NetworkConvertInt16NToH(EngInt16* value);
void NetworkConvertInt32HToN(EngInt32* value);
void NetworkConvertInt32NToH(EngInt32* value);
void NetworkConvertUInt32HToN(EngUInt32* value);
void NetworkConvertUInt32NToH(EngUInt32* value);
void NetworkConvertFloatHToN(float* value);
void NetworkConvertFloatNToH(float* value);
void NetworkConvertVector3dHToN(Vector3d* v);
void NetworkConvertVector3dNToH(Vector3d* v);
