// EngTypes.h: the engine's fixed-width integers, plain records and shared enums.
#pragma once

#include <cstddef>
#include <cstdint>

// Gives the engine one vocabulary of basic types: integers of exact width, small records of floats
// or 32-bit integers, and enums with explicit values. The records are plain data without
// constructors, so a local one holds indeterminate values until it is filled. EngUtils works
// directly on some of them, reading ColourRGB channels and reversing the bytes of each Vector3d
// member.
typedef int8_t EngInt8;
typedef uint8_t EngUInt8;
typedef int16_t EngInt16;
typedef uint16_t EngUInt16;
typedef int32_t EngInt32;
typedef uint32_t EngUInt32;

// The short names are aliases, not new types, so an overload cannot tell euint from EngUInt32.
typedef EngInt32 eint;
typedef EngUInt32 euint;
typedef EngInt8 eint8;
typedef EngUInt8 euint8;
typedef EngInt16 eint16;
typedef EngUInt16 euint16;

typedef char ENG_CHAR;

// Four-character codes ('MAIN') as 32-bit numbers, first letter in the highest byte.
#define ENG_FOURCC(a, b, c, d) \
    ((EngUInt32)(((EngUInt32)(EngUInt8)(a) << 24) | ((EngUInt32)(EngUInt8)(b) << 16) | \
                 ((EngUInt32)(EngUInt8)(c) << 8) | (EngUInt32)(EngUInt8)(d)))

typedef struct _Vector2d {
    float x, y;
} Vector2d;

typedef struct _Vector3d {
    float x, y, z;
} Vector3d;

typedef struct _IVector2d {
    EngInt32 x, y;
} IVector2d;

// Holds a position and a size, unlike TexCoords, which holds four edges; the right edge here is x
// + width.
typedef struct _Dimension {
    float x, y, width, height;
} Dimension;

typedef struct _IDimension {
    EngInt32 x, y, width, height;
} IDimension;

typedef struct _ColourRGB {
    float r, g, b;
} ColourRGB;

typedef struct _ColourRGBA {
    float r, g, b, a;
} ColourRGBA;

// Texture-coordinate rectangle: left u, top v, right u, bottom v.
typedef struct _TexCoords {
    float left_u, top_v, right_u, bottom_v;
} TexCoords;

typedef enum _EngLayout {
    // Asks for the layout in force.
    ENG_LAYOUT_CURRENT = -1,
    ENG_LAYOUT_NORMAL = 0,
    ENG_LAYOUT_IPHONE_PORTRAIT = 1,
    ENG_LAYOUT_IPHONE_LANDSCAPE = 2,
    ENG_LAYOUT_IPAD_PORTRAIT = 3,
    ENG_LAYOUT_IPAD_LANDSCAPE = 4
} EngLayout;

typedef enum _EngOrientation {
    // Lies outside the real orientations 0 to 3, so check for it before using the value as an
    // index.
    ENG_ORIENTATION_UNSET = -1,
    ENG_ORIENTATION_PORTRAIT = 0,
    ENG_ORIENTATION_PORTRAIT_UPSIDE_DOWN = 1,
    ENG_ORIENTATION_LANDSCAPE_LEFT = 2,
    ENG_ORIENTATION_LANDSCAPE_RIGHT = 3
} EngOrientation;

// Kinds of input message given to EngProgram::InputCB.
typedef enum _EngDesktopInputType {
    ENG_INPUT_MOUSE_MOVE = 1,
    ENG_INPUT_MOUSE_BUTTON = 2,
    ENG_INPUT_DOUBLE_CLICK = 3,
    ENG_INPUT_MOUSE_WHEEL = 4,
    ENG_INPUT_KEY_DOWN = 5,
    ENG_INPUT_KEY_UP = 6,
    ENG_INPUT_CHAR = 7
} EngDesktopInputType;

// Both parameters are 32 bits wide, so a pointer does not fit in one on a 64-bit platform.
typedef EngInt32 EngInputParm1;
typedef EngInt32 EngInputParm2;

typedef enum _EngDeviceType {
    ENG_DEVICE_TYPE_NONE = 0,
    ENG_DEVICE_TYPE_GL = 1
} EngDeviceType;

// Engine key codes beyond printable ASCII.
enum {
    // In ASCII 8 is backspace and 127 is delete; here 8 is forward delete and 127 is backspace, so
    // raw character codes need mapping.
    ENG_KEY_FORWARD_DELETE = 8,
    ENG_KEY_TAB = 9,
    ENG_KEY_RETURN = 13,
    ENG_KEY_ESCAPE = 27,
    ENG_KEY_BACKSPACE = 127,
    // Codes from here on exceed 127: they fit an EngUInt8, but turn negative in a signed 8-bit
    // char, where 228 becomes -28.
    ENG_KEY_SHIFT = 228,
    ENG_KEY_CONTROL = 229,
    ENG_KEY_OPTION = 230,
    ENG_KEY_COMMAND = 231,
    ENG_KEY_F1 = 232,
    // F1 to F12 span exactly twelve codes, 232 to 243, which leaves room for the ten keys between
    // them.
    ENG_KEY_F12 = 243,
    ENG_KEY_LEFT = 244,
    ENG_KEY_RIGHT = 245,
    ENG_KEY_UP = 246,
    ENG_KEY_DOWN = 247,
    ENG_KEY_PAGE_UP = 248,
    ENG_KEY_PAGE_DOWN = 249,
    ENG_KEY_HOME = 250,
    ENG_KEY_END = 251,
    ENG_KEY_HELP = 252,
    ENG_KEY_MOUSE_LEFT = 253,
    ENG_KEY_MOUSE_RIGHT = 254,
    ENG_KEY_MOUSE_MIDDLE = 255
};
