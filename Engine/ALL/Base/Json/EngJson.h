// EngJson.h: the JSON document model and the EngJson functions, the engine's only way into JSON.
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

#include "EngTypes.h"

// The document model: objects (members in the order first added), arrays, numbers, strings, booleans, null.
// Strings in the model are the engine's 8-bit text (ISO 8859-1); JSON text on disk and on the wire is UTF-8.
// The library throws: code outside the EngJson functions catches json::Exception around its own model use.
namespace json {
typedef nlohmann::ordered_json Value;
typedef Value Object;
typedef Value Array;
typedef nlohmann::ordered_json::exception Exception;
}  // namespace json

enum {
    // Deeper nesting is refused when reading, so that no document can exhaust the stack.
    ENG_JSON_MAX_DEPTH = 256
};

// The largest JSON text accepted from a compressed file or a coded reply, inflated.
const EngUInt32 ENG_JSON_MAX_TEXT_SIZE = 16u * 1024u * 1024u;

// Typed reads: the target is set to 0 first. With report set, a missing element or one of another type is
// logged; without it that failure is silent. Integers truncate toward zero into 32 bits, then keep their low
// bits in a narrower target; the unsigned 32-bit read saturates.
char EngJsonGetCharFromObjectElement(const json::Object* obj, const char* name, char* out, char report);
char EngJsonGetEInt8FromObjectElement(const json::Object* obj, const char* name, eint8* out, char report);
char EngJsonGetUnsignedCharFromObjectElement(const json::Object* obj, const char* name, unsigned char* out,
                                             char report);
char EngJsonGetEUInt8FromObjectElement(const json::Object* obj, const char* name, euint8* out, char report);
char EngJsonGetFloatFromObjectElement(const json::Object* obj, const char* name, float* out, char report);
char EngJsonGetEIntFromObjectElement(const json::Object* obj, const char* name, eint* out, char report);
char EngJsonGetEUIntFromObjectElement(const json::Object* obj, const char* name, euint* out, char report);
char EngJsonGetEInt16FromObjectElement(const json::Object* obj, const char* name, eint16* out, char report);
char EngJsonGetEUInt16FromObjectElement(const json::Object* obj, const char* name, euint16* out, char report);

// The same reads without the report flag: every failure is logged and the target is left as it was.
char EngJsonGetCharFromObject(const json::Object* obj, const char* name, char* out);
char EngJsonGetIntFromObject(const json::Object* obj, const char* name, int* out);
char EngJsonGetFloatFromObject(const json::Object* obj, const char* name, float* out);

char EngJsonDoesElementExistInObject(const json::Object* obj, const char* name, char report);
// The string inside the object: valid while the object lives unchanged. Null on failure.
const char* EngJsonGetStringFromObjectElement(const json::Object* obj, const char* name, char report);
// Copies the string, cut to size - 1 characters; the buffer is emptied first.
char EngJsonGetStringFromObjectElement(const json::Object* obj, const char* name, char* buf, size_t size,
                                       char report);
euint EngJsonGetArraySize(const json::Array& array);

// Arrays of numbers into slots: element i goes to slot i; fewer elements leave the other slots untouched;
// more elements than slots fail after the earlier slots were stored. A null pointer skips its position.
char EngJsonGetDimensionFromObject(const json::Object* obj, const char* name, _Dimension* out);
char EngJsonGetVector2dFromObject(const json::Object* obj, const char* name, _Vector2d* out);
char EngJsonGetArrayOfIntsFromObject(const json::Object* obj, const char* name, eint count, eint* values);
char EngJsonGetArrayOfFloatsFromObject(const json::Object* obj, const char* name, int count, float* values);
char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, char* a, char* b, char* c, char* d,
                                  char* e);
char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, char* a, float* b, float* c, float* d,
                                  float* e);
char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, int* a, int* b, int* c, int* d);
char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, float* a, float* b, float* c,
                                  float* d);
char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, double* a, double* b, double* c,
                                  double* d);

// Writes create the member or replace one of the same name.
char EngJsonAddFloatToObject(json::Object* obj, const char* name, float value);
char EngJsonAddUInt32ToObject(json::Object* obj, const char* name, EngUInt32 value);
char EngJsonAddInt32ToObject(json::Object* obj, const char* name, EngInt32 value);
char EngJsonAddCharToObject(json::Object* obj, const char* name, char value);
char EngJsonAddStringToObject(json::Object* obj, const char* name, const char* value);
char EngJsonAddDimensionToObject(json::Object* obj, const char* name, const _Dimension& value);
char EngJsonAddVector2dToObject(json::Object* obj, const char* name, const _Vector2d& value);
// One array of the values whose pointers are not null, in argument order.
char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const char* a, const char* b, const char* c,
                               const char* d, const char* e);
char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const char* a, const float* b, const float* c,
                               const float* d, const float* e);
char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const int* a, const int* b, const int* c,
                               const int* d);
char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const float* a, const float* b,
                               const float* c, const float* d);
char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const double* a, const double* b,
                               const double* c, const double* d);

// Whole objects: plain JSON text files and strings, and the compressed and encrypted file (the JSON text and
// its terminating zero deflated, in the encrypted file format).
char EngJsonReadObjectFromFile(json::Object* obj, const char* path);
char EngJsonReadObjectFromString(json::Object* obj, const char* text);
char EngJsonWriteObjectToFile(const json::Object& obj, const char* path);
// A new zero-terminated text that the caller releases with EngFree.
char* EngJsonWriteObjectToString(const json::Object& obj);
char EngJsonWriteCompressedAndEncryptedObjectToFile(const json::Object& obj, const char* path);
// max_text caps the inflated text, with no limit on the compression ratio: a long history of like records
// deflates far better than 100 to 1, while a bomb stops at the cap ("Inflated data larger than %u bytes.").
char EngJsonReadCompressedAndEncryptedObjectFromFile(json::Object* obj, const char* path,
                                                     EngUInt32 max_text = ENG_JSON_MAX_TEXT_SIZE);
