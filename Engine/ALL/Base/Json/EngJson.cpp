// EngJson.cpp: typed reads and writes of members of a JSON object; the library's exceptions end here.
#include "EngJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "EngDebug.h"
#include "EngMemory.h"

namespace {

// Receives the index of an array element and its value. It hides the target's type, so that one
// ReadSlots serves char, integer, float and double targets.
typedef std::function<void(int, double)> SlotStore;

// Returns 0 so that callers can log and fail in one statement; the one that returns a pointer
// ignores the value.
char BadArguments(const char* signature) {
    DebugStandardError(signature, DEBUG_ERR_BAPA);
    return 0;
}

// Runs read, which looks the member name up; a missing member or one of another type is logged only when
// report is set, any other failure always.
template <typename Read>
char ReadMember(const char* signature, const char* name, char report, Read read) {
    // The library throws out_of_range for a missing key and type_error for a value of the wrong
    // kind. Both derive from std::exception, so their handlers must stand before the general one,
    // or report would no longer silence them.
    try {
        return read();
    } catch (const nlohmann::ordered_json::out_of_range& e) {
        if (report) {
            DebugErrorAlt(signature, "Exception <%s> for element <%s>", e.what(), name);
        }
    } catch (const nlohmann::ordered_json::type_error& e) {
        if (report) {
            DebugErrorAlt(signature, "Exception <%s> for element <%s>", e.what(), name);
        }
    } catch (const std::exception& e) {
        DebugErrorAlt(signature, "json::Exception <%s>", e.what());
    }
    return 0;
}

// The number at name. A missing member or one of another type is logged only when report is set.
char ReadNumber(const char* signature, const json::Object* obj, const char* name, double* out, char report) {
    // Reads through double, which holds each 32-bit integer exactly; integers beyond 2 to the 53rd
    // may be rounded.
    return ReadMember(signature, name, report, [&]() -> char {
        const json::Value& v = obj->at(name);
        // Strings and booleans are not converted: "5" and true both fail here. Testing first
        // spares a throw, and the message is worded like the library's own.
        if (!v.is_number()) {
            if (report) {
                DebugErrorAlt(signature, "Exception <[json.exception.type_error.302] type must be number, but is %s> "
                              "for element <%s>", v.type_name(), name);
            }
            return 0;
        }
        *out = v.get<double>();
        return 1;
    });
}

// Truncation toward zero into 32 bits; values beyond the range stop at its ends.
EngInt32 ToInt32(double d) {
    // NaN has to be caught first: it compares false with both limits and would reach the cast,
    // which is undefined for it.
    if (std::isnan(d)) {
        return 0;
    }
    // The limits are tested before the cast, because converting a double outside the range of the
    // integer is undefined. 3e9 gives 2147483647, while -2.9 passes both tests and gives -2.
    if (d >= 2147483647.0) {
        return 2147483647;
    }
    if (d <= -2147483648.0) {
        // Written as a subtraction because 2147483648 does not fit a 32-bit int as a literal.
        return (EngInt32)-2147483647 - 1;
    }
    return (EngInt32)d;
}

// Like ToInt32, but over the unsigned range: 3e9 stays 3000000000, which ToInt32 would cut to
// 2147483647. Negative values and NaN give 0, so -1 does not wrap to 4294967295.
EngUInt32 ToUInt32Saturated(double d) {
    if (std::isnan(d) || d <= 0) {
        return 0;
    }
    if (d >= 4294967295.0) {
        return 4294967295U;
    }
    return (EngUInt32)d;
}

// The shortest decimal that reads back as the same float, so that 0.1f is stored as 0.1.
double FloatForJson(float f) {
    // JSON has no notation for NaN or infinity, so they are stored as 0.
    if (!std::isfinite(f)) {
        return 0;
    }
    char text[32];
    // Tries 6 digits first and adds one until the text reads back as f. For 0.1f, "0.1" matches at
    // once; one third needs 8 digits, 0.33333334. Nine digits suffice for any finite float, so the
    // text is right even if the loop runs to its end.
    for (int digits = 6; digits <= 9; digits++) {
        snprintf(text, sizeof(text), "%.*g", digits, (double)f);
        if (strtof(text, nullptr) == f) {
            break;
        }
    }
    // Parsed as a double, not a float: 0.1f widened directly would be written as
    // 0.10000000149011612.
    return strtod(text, nullptr);
}

// The common body of the typed reads: clear says whether the target is set to 0 before the read.
template <typename T, typename Convert>
char ReadConverted(const char* signature, const json::Object* obj, const char* name, T* out, char report, bool clear,
                   Convert convert) {
    // With bad arguments the target is not touched, not even cleared.
    if (!obj || !name || !name[0] || !out) {
        return BadArguments(signature);
    }
    if (clear) {
        *out = 0;
    }
    // The number lands in a local, so the target is written only after a successful read; with
    // clear off, a default the caller put there survives a failure.
    double d = 0;
    if (!ReadNumber(signature, obj, name, &d, report)) {
        return 0;
    }
    *out = convert(d);
    return 1;
}

// Integers truncate into 32 bits, then keep their low bits in a narrower target.
template <typename T>
char ReadNarrow(const char* signature, const json::Object* obj, const char* name, T* out, char report, bool clear) {
    // For an unsigned char, 300 becomes 44, its low 8 bits, and 1e10 first stops at 2147483647,
    // whose low 8 bits are 255. Out-of-range values therefore still count as a success.
    return ReadConverted(signature, obj, name, out, report, clear, [](double d) { return (T)ToInt32(d); });
}

// Floats skip ToInt32, so the fraction is kept, rounded to the nearest float.
char ReadFloat(const char* signature, const json::Object* obj, const char* name, float* out, char report,
               bool clear) {
    return ReadConverted(signature, obj, name, out, report, clear, [](double d) { return (float)d; });
}

// Walks an array of numbers into slots; count_messages picks "Bad entry num" over "Error during parse.".
char ReadSlots(const char* signature, const json::Object* obj, const char* name, int slots, const SlotStore& store,
               char count_messages) {
    // Unlike ReadMember there is no report flag here: a missing member is logged too.
    try {
        const json::Value& array = obj->at(name);
        // Needed because the library also lets a loop run over other values: an object yields its
        // members' values and a lone number yields itself.
        if (!array.is_array()) {
            DebugErrorAlt(signature, "json::Exception <[json.exception.type_error.302] type must be array, but is %s>",
                          array.type_name());
            return 0;
        }
        int i = 0;
        for (const json::Value& element : array) {
            // The store functions index their tables without a check of their own, so this test
            // must stay ahead of the call. With 2 slots, [1, 2, 3] stores 1 and 2 and then fails.
            if (i >= slots) {
                if (count_messages) {
                    DebugErrorAlt(signature, "Bad entry num %d (%d).", i, slots);
                } else {
                    DebugErrorAlt(signature, "Error during parse.");
                }
                return 0;
            }
            // A wrong element ends the walk, but the slots before it have already been written; a
            // failed read can leave the targets partly changed.
            if (!element.is_number()) {
                DebugErrorAlt(signature, "json::Exception <[json.exception.type_error.302] type must be number, "
                              "but is %s>", element.type_name());
                return 0;
            }
            store(i, element.get<double>());
            i++;
        }
        // An empty or short array succeeds as well, so a result of 1 does not say that all slots
        // were filled. Callers set their defaults beforehand.
        return 1;
    } catch (const std::exception& e) {
        DebugErrorAlt(signature, "json::Exception <%s>", e.what());
    }
    return 0;
}

// Stores an integer target with the rules of ToInt32 and the low bits. A null target drops the
// value, yet its element still uses up its position in the array.
template <typename T>
void StoreNumber(T* target, double d) {
    if (target) {
        *target = (T)ToInt32(d);
    }
}
// Without this specialization a float target would go through ToInt32, and 0.75 would arrive as 0.
template <>
void StoreNumber<float>(float* target, double d) {
    if (target) {
        *target = (float)d;
    }
}
// Stores the double unchanged, beyond the 32-bit range too.
template <>
void StoreNumber<double>(double* target, double d) {
    if (target) {
        *target = d;
    }
}

// Sets obj[name] = value; the object's own type errors become a logged failure.
char Put(const char* signature, json::Object* obj, const char* name, json::Value value) {
    if (!obj || !name || !name[0]) {
        return BadArguments(signature);
    }
    // The index operator turns a null value into an object and adds the member, or finds the
    // existing one, which keeps its place in the order. On an array, a number or a string it
    // throws, which ends as a logged 0.
    try {
        (*obj)[name] = std::move(value);
        return 1;
    } catch (const std::exception& e) {
        DebugErrorAlt(signature, "json::Exception <%s>", e.what());
    }
    return 0;
}

// A char is written as a number, 'A' as 65, and not as a one-letter string.
json::Value NumberValue(char v) { return json::Value((int)v); }
json::Value NumberValue(int v) { return json::Value(v); }
// Goes through FloatForJson, so the file shows the short decimal instead of the widened float.
json::Value NumberValue(float v) { return json::Value(FloatForJson(v)); }
// Doubles need no shortening, but NaN and infinity become 0 here as they do for floats.
json::Value NumberValue(double v) { return json::Value(std::isfinite(v) ? v : 0.0); }

// Builds the array for the typed writers. The first pointer has its own type, so a char can lead a
// row of floats. A null pointer leaves no placeholder and later values move down: with a null and
// b and c pointing to 2 and 3, the result is [2, 3].
template <typename A, typename B>
json::Value NumberArray(const A* a, const B* b, const B* c, const B* d, const B* e) {
    // Made an array explicitly, so that five null pointers give [] and not a JSON null.
    json::Value array = json::Value::array();
    if (a) array.push_back(NumberValue(*a));
    if (b) array.push_back(NumberValue(*b));
    if (c) array.push_back(NumberValue(*c));
    if (d) array.push_back(NumberValue(*d));
    if (e) array.push_back(NumberValue(*e));
    return array;
}

}  // namespace

// The last argument asks for clearing, so after a failed read the target is 0, unless the
// arguments themselves were bad.
char EngJsonGetCharFromObjectElement(const json::Object* obj, const char* name, char* out, char report) {
    return ReadNarrow(__PRETTY_FUNCTION__, obj, name, out, report, true);
}

// Forwards to the char read, so failures are logged under that function's signature.
char EngJsonGetEInt8FromObjectElement(const json::Object* obj, const char* name, eint8* out, char report) {
    return EngJsonGetCharFromObjectElement(obj, name, (char*)out, report);
}

char EngJsonGetUnsignedCharFromObjectElement(const json::Object* obj, const char* name, unsigned char* out,
                                             char report) {
    return ReadNarrow(__PRETTY_FUNCTION__, obj, name, out, report, true);
}

char EngJsonGetEUInt8FromObjectElement(const json::Object* obj, const char* name, euint8* out, char report) {
    return EngJsonGetUnsignedCharFromObjectElement(obj, name, out, report);
}

char EngJsonGetEIntFromObjectElement(const json::Object* obj, const char* name, eint* out, char report) {
    return ReadNarrow(__PRETTY_FUNCTION__, obj, name, out, report, true);
}

char EngJsonGetEInt16FromObjectElement(const json::Object* obj, const char* name, eint16* out, char report) {
    return ReadNarrow(__PRETTY_FUNCTION__, obj, name, out, report, true);
}

char EngJsonGetEUInt16FromObjectElement(const json::Object* obj, const char* name, euint16* out, char report) {
    return ReadNarrow(__PRETTY_FUNCTION__, obj, name, out, report, true);
}

char EngJsonGetFloatFromObjectElement(const json::Object* obj, const char* name, float* out, char report) {
    return ReadFloat(__PRETTY_FUNCTION__, obj, name, out, report, true);
}

// Uses the saturating conversion instead of the low bits: -1 reads as 0, and 3000000000 survives.
char EngJsonGetEUIntFromObjectElement(const json::Object* obj, const char* name, euint* out, char report) {
    return ReadConverted(__PRETTY_FUNCTION__, obj, name, out, report, true, ToUInt32Saturated);
}

// Passes report on and clear off: the caller may preset a default and keep it when the member is
// missing.
char EngJsonGetCharFromObject(const json::Object* obj, const char* name, char* out) {
    return ReadNarrow(__PRETTY_FUNCTION__, obj, name, out, 1, false);
}

char EngJsonGetIntFromObject(const json::Object* obj, const char* name, int* out) {
    return ReadNarrow(__PRETTY_FUNCTION__, obj, name, out, 1, false);
}

// A failed read leaves the float as it was, just as in the char and int reads above.
char EngJsonGetFloatFromObject(const json::Object* obj, const char* name, float* out) {
    return ReadFloat(__PRETTY_FUNCTION__, obj, name, out, 1, false);
}

// Tests the name only: a member whose value is JSON null counts as present. A value that is not an
// object has no members and answers 0.
char EngJsonDoesElementExistInObject(const json::Object* obj, const char* name, char report) {
    if (!obj || !name || !name[0]) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    if (obj->is_object() && obj->contains(name)) {
        return 1;
    }
    if (report) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Exception <key '%s' not found> for element <%s>", name, name);
    }
    return 0;
}

// The result points into the string held by the object and is not a copy; the caller must not free
// it.
const char* EngJsonGetStringFromObjectElement(const json::Object* obj, const char* name, char report) {
    if (!obj || !name || !name[0]) {
        BadArguments(__PRETTY_FUNCTION__);
        return nullptr;
    }
    const char* text = nullptr;
    ReadMember(__PRETTY_FUNCTION__, name, report, [&]() -> char {
        // A missing member or a value that is not a string throws before the assignment, so text
        // stays null and the outcome of ReadMember need not be looked at.
        text = obj->at(name).get_ref<const std::string&>().c_str();
        return 1;
    });
    return text;
}

// Empties the buffer before the arguments are checked, so a usable buffer holds an empty string
// after a failure of either kind. A string too long for it still returns 1.
char EngJsonGetStringFromObjectElement(const json::Object* obj, const char* name, char* buf, size_t size,
                                       char report) {
    if (buf && size > 0) {
        buf[0] = 0;
    }
    if (!obj || !name || !name[0] || !buf || size == 0) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    const char* s = EngJsonGetStringFromObjectElement(obj, name, report);
    if (!s) {
        return 0;
    }
    EngSafeStrcpy(buf, s, size);
    return 1;
}

// The test matters because size() also answers for other values: an object gives its number of
// members and a lone number gives 1.
euint EngJsonGetArraySize(const json::Array& array) {
    return array.is_array() ? (euint)array.size() : 0;
}

char EngJsonGetDimensionFromObject(const json::Object* obj, const char* name, _Dimension* out) {
    if (!obj || !name || !name[0] || !out) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    // The order of this table is the file format: x, y, width, height, as
    // EngJsonAddDimensionToObject writes them. [10, 20] sets x and y and leaves the other two
    // alone.
    float* slots[4] = {&out->x, &out->y, &out->width, &out->height};
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, 4, [&](int i, double d) { *slots[i] = (float)d; }, 0);
}

// Takes at most two numbers; a third fails after x and y were set.
char EngJsonGetVector2dFromObject(const json::Object* obj, const char* name, _Vector2d* out) {
    if (!obj || !name || !name[0] || !out) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    float* slots[2] = {&out->x, &out->y};
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, 2, [&](int i, double d) { *slots[i] = (float)d; }, 0);
}

// The array at values must have room for count elements. Numbers are truncated, so 2.9 is stored
// as 2. The number of elements found is not reported.
char EngJsonGetArrayOfIntsFromObject(const json::Object* obj, const char* name, eint count, eint* values) {
    if (!obj || !name || !name[0] || !values || count < 1) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, count, [&](int i, double d) { values[i] = ToInt32(d); }, 1);
}

// Same walk as the integer version, but the fractions are kept.
char EngJsonGetArrayOfFloatsFromObject(const json::Object* obj, const char* name, int count, float* values) {
    if (!obj || !name || !name[0] || !values || count < 1) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, count, [&](int i, double d) { values[i] = (float)d; }, 1);
}

// The target pointers may be null and are not checked here; StoreNumber skips them. Up to five
// elements are accepted however many pointers are null.
char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, char* a, char* b, char* c, char* d,
                                  char* e) {
    if (!obj || !name || !name[0]) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    char* slots[5] = {a, b, c, d, e};
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, 5, [&](int i, double v) { StoreNumber(slots[i], v); }, 0);
}

char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, char* a, float* b, float* c, float* d,
                                  float* e) {
    if (!obj || !name || !name[0]) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    float* slots[4] = {b, c, d, e};
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, 5,
                     [&](int i, double v) {
                         // Element 0 goes to the char and elements 1 to 4 to the floats, so the
                         // float table is indexed one lower: element 3 lands in slots[2], which is
                         // d.
                         if (i == 0) {
                             StoreNumber(a, v);
                         } else {
                             StoreNumber(slots[i - 1], v);
                         }
                     },
                     0);
}

// Four targets instead of five; the type of the pointers selects the overload and with it the
// conversion, here truncation to 32 bits.
char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, int* a, int* b, int* c, int* d) {
    if (!obj || !name || !name[0]) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    int* slots[4] = {a, b, c, d};
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, 4, [&](int i, double v) { StoreNumber(slots[i], v); }, 0);
}

char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, float* a, float* b, float* c,
                                  float* d) {
    if (!obj || !name || !name[0]) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    float* slots[4] = {a, b, c, d};
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, 4, [&](int i, double v) { StoreNumber(slots[i], v); }, 0);
}

// The doubles arrive unrounded, so this overload suits values that a float cannot hold exactly.
char EngJsonReadNumbersFromObject(const json::Object* obj, const char* name, double* a, double* b, double* c,
                                  double* d) {
    if (!obj || !name || !name[0]) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    double* slots[4] = {a, b, c, d};
    return ReadSlots(__PRETTY_FUNCTION__, obj, name, 4, [&](int i, double v) { StoreNumber(slots[i], v); }, 0);
}

char EngJsonAddFloatToObject(json::Object* obj, const char* name, float value) {
    return Put(__PRETTY_FUNCTION__, obj, name, NumberValue(value));
}

// Widened to an unsigned 64-bit integer, which the library writes without a fraction or a sign:
// 4294967295 stays that number and reads back whole through EngJsonGetEUIntFromObjectElement.
char EngJsonAddUInt32ToObject(json::Object* obj, const char* name, EngUInt32 value) {
    return Put(__PRETTY_FUNCTION__, obj, name, json::Value((std::uint64_t)value));
}

char EngJsonAddInt32ToObject(json::Object* obj, const char* name, EngInt32 value) {
    return Put(__PRETTY_FUNCTION__, obj, name, json::Value((std::int64_t)value));
}

char EngJsonAddCharToObject(json::Object* obj, const char* name, char value) {
    return Put(__PRETTY_FUNCTION__, obj, name, NumberValue(value));
}

// The null test has to come first, since building a std::string from null is undefined. An empty
// string is accepted, and the text is copied into the object.
char EngJsonAddStringToObject(json::Object* obj, const char* name, const char* value) {
    if (!value) {
        return BadArguments(__PRETTY_FUNCTION__);
    }
    return Put(__PRETTY_FUNCTION__, obj, name, json::Value(std::string(value)));
}

char EngJsonAddDimensionToObject(json::Object* obj, const char* name, const _Dimension& value) {
    // The unused fifth place needs a typed null: a bare nullptr would not let the compiler deduce
    // the template's type.
    return Put(__PRETTY_FUNCTION__, obj, name, NumberArray(&value.x, &value.y, &value.width, &value.height,
                                                          (const float*)nullptr));
}

// Writes [x, y], the order in which EngJsonGetVector2dFromObject reads them.
char EngJsonAddVector2dToObject(json::Object* obj, const char* name, const _Vector2d& value) {
    return Put(__PRETTY_FUNCTION__, obj, name,
               NumberArray(&value.x, &value.y, (const float*)nullptr, (const float*)nullptr, (const float*)nullptr));
}

char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const char* a, const char* b, const char* c,
                               const char* d, const char* e) {
    return Put(__PRETTY_FUNCTION__, obj, name, NumberArray(a, b, c, d, e));
}

// To be read back by the overload with a leading char, a must not be null. Without it the floats
// move down one place, and that reader would truncate the first of them into the char.
char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const char* a, const float* b, const float* c,
                               const float* d, const float* e) {
    return Put(__PRETTY_FUNCTION__, obj, name, NumberArray(a, b, c, d, e));
}

char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const int* a, const int* b, const int* c,
                               const int* d) {
    return Put(__PRETTY_FUNCTION__, obj, name, NumberArray(a, b, c, d, (const int*)nullptr));
}

// Each float is shortened on its own, so 0.1f and 0.5f are stored as [0.1, 0.5].
char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const float* a, const float* b,
                               const float* c, const float* d) {
    return Put(__PRETTY_FUNCTION__, obj, name, NumberArray(a, b, c, d, (const float*)nullptr));
}

// Leave out pointers only from the end if the positions matter to the reader: a gap in the middle
// closes up.
char EngJsonAddNumbersToObject(json::Object* obj, const char* name, const double* a, const double* b,
                               const double* c, const double* d) {
    return Put(__PRETTY_FUNCTION__, obj, name, NumberArray(a, b, c, d, (const double*)nullptr));
}
