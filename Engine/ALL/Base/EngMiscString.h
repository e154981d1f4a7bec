// EngMiscString.h: searching and cutting strings, lines and fields from text in memory, numbers, validation, URL coding.
#pragma once

#include <cstddef>

#include "EngTypes.h"

// A text read line by line; the caller sets pos to 0. The text must be writable.
typedef struct _EngMiscGetLineFromDataInfo {
    char* text;
    int pos;
} EngMiscGetLineFromDataInfo;

// A text read field by field at the separator.
typedef struct _EngMiscGetFieldFromDataInfo {
    char* text;
    char separator;
    int pos;
} EngMiscGetFieldFromDataInfo;

// Searching and cutting.
const char* EngMiscStrIStr(const char* s, const char* t);
const char* EngMiscMatchStringInString(const char* s, const char* pattern, char after);
// The text between start and the first end after it, as a new heap string (EngFree); null when absent.
char* EngMiscGetStringInBetweenStrings(const char* s, const char* start, const char* end);
int EngMiscGetFirstOccurenceOfCharacterInString(const char* s, char c);
char EngMiscRemoveAnyCarriageReturnsFromEndOfString(char* s);
// In a shared buffer, overwritten by the next call.
const char* EngMiscGetStringFromInt32(int n);

// Lines and fields: 1 a line with more text after it (or a last line without line feed), 2 a line whose
// line feed ends the text, 0 at the end. A line longer than the buffer is cut and the rest skipped.
char EngMiscGetLineFromData(EngMiscGetLineFromDataInfo* info, char* out, size_t size);
char EngMiscGetFieldFromData(EngMiscGetFieldFromDataInfo* info, char* out, size_t size);

// Numbers read with atoi and limited to min..max; out-of-range values give false and the nearest limit.
char EngMiscGetIntFromString(const char* s, int* out, int min, int max);
char EngMiscGetInt16FromString(const char* s, EngInt16* out, EngInt16 min, EngInt16 max);
char EngMiscGetUInt16FromString(const char* s, EngUInt16* out, EngUInt16 min, EngUInt16 max);
char EngMiscGetCharFromString(const char* s, char* out, char min, char max);
char EngMiscGetUCharFromString(const char* s, unsigned char* out, unsigned char min, unsigned char max);
void EngMiscGetTimeStringFromSeconds(EngUInt32 seconds, char with_seconds, char* out, int size);

// Validation.
char EngMiscIsEmailAddressValid(const char* s, int max_length);
char EngMiscIsCharAlphaNumeric(char c, char allow_space, char allow_dot, char allow_comma, char allow_dash);
char EngMiscIsStringAlphaNumeric(const char* s, char space, char dot, char comma, char dash);
char EngMiscIsFilenamePicture(char* name);
char* EngMiscShowBinary(EngUInt32 value, int bits, char* out);

// Hexadecimal digits and URL coding (results are new heap strings: EngFree).
char EngMiscConvertHexCharacterToNumber(char c);
char EngMiscConvertNumberToHexCharacter(char n);
char* EngMiscUrlEncodeString(const char* s);
char* EngMiscUrlDecodeString(const char* s);
