// Platform.cpp: the platform-code table, the validity test and the drawing of platform icons.
#include "Platform.h"

#include "EngDebug.h"
#include "EngTexture.h"

namespace {

// Answers questions about one-letter platform codes from a single table and draws their icons from
// one shared texture. Names, validity and icon cells all come through Find, so a new platform
// needs just one row here. Drawing depends on PlatformCreateGraphics having loaded the sheet;
// before that, and after PlatformDestroyGraphics, PlatformDrawIcon does nothing.
typedef struct _PlatformEntry {
    char code;
    char valid;
    const char* name;
    int column;
    int row;
} PlatformEntry;

// 'B' has an icon cell but is not a code a peer may send.
const PlatformEntry kPlatforms[] = {
    {'A', 1, "Android", 0, 1},       {'F', 1, "Kindle", 0, 2},   {'I', 1, "iPhone", 2, 0},
    {'L', 1, "Linux", 1, 1},         {'M', 1, "Mac", 0, 0},      {'m', 1, "Mac", 0, 0},
    {'P', 1, "iPad", 3, 0},          {'R', 1, "Windows RT", 2, 1}, {'S', 1, "Surface", 3, 1},
    {'W', 1, "PC", 1, 0},            {'b', 1, "PlayBook", 3, 2}, {'r', 1, "Windows Phone", 1, 2},
    {'B', 0, "Unknown", 2, 2},
};

const int kMaxUnknownReports = 20;
int unknown_reports = 0;

const PlatformEntry* Find(char code) {
    for (const PlatformEntry& e : kPlatforms) {
        // Case matters: 'R' is Windows RT and 'r' is Windows Phone, so codes must not be folded
        // before the lookup.
        if (e.code == code) {
            return &e;
        }
    }
    return nullptr;
}

// Made on first use: a texture object built during static start-up would not see the device type yet.
EngTexture& PlatformTexture() {
    static EngTexture texture;
    return texture;
}

}  // namespace

char PlatformGetCurrentPlatform(char) {
    return PLATFORM_CODE_LINUX;
}

const char* PlatformGetCurrentPlaformString() {
    return PlatformGetPlatformAsString(PLATFORM_CODE_LINUX);
}

const char* PlatformGetPlatformAsString(char code) {
    const PlatformEntry* e = Find(code);
    return e ? e->name : "Unknown";
}

char PlatformIsPlatformValid(char code, char report) {
    const PlatformEntry* e = Find(code);
    // Being in the table is not enough: 'B' is found and has an icon cell, yet its valid flag of 0
    // makes it fail here.
    if (e && e->valid) {
        return 1;
    }
    if (report) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid platform '%d'.", (int)code);
    }
    return 0;
}

char PlatformGetIconCell(char code, int* column, int* row) {
    const PlatformEntry* e = Find(code);
    if (!e) {
        return 0;
    }
    // Either pointer may be null when the caller wants one value only. For an unknown code neither
    // is written.
    if (column) *column = e->column;
    if (row) *row = e->row;
    return 1;
}

char PlatformCreateGraphics() {
    EngTexture& texture = PlatformTexture();
    // A repeated call keeps the loaded sheet and still reports success.
    if (texture.IsOk() == 1) {
        return 1;
    }
    if (!texture.LoadFromPngFile("Platform.png", 1, 2, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create texture");
        return 0;
    }
    return 1;
}

void PlatformDestroyGraphics() {
    EngTexture& texture = PlatformTexture();
    if (texture.IsOk() == 1) {
        texture.Destroy();
    }
}

void PlatformResetUnknownReportsForTest() {
    unknown_reports = 0;
}

void PlatformDrawIcon(char code, const _Dimension* dim, float alpha) {
    EngTexture& texture = PlatformTexture();
    if (!dim || texture.IsOk() != 1) {
        return;
    }
    int column = 0, row = 0;
    if (!PlatformGetIconCell(code, &column, &row)) {
        // An unknown code could be drawn again every frame, so the log gets at most
        // kMaxUnknownReports lines. The icon is skipped either way.
        if (unknown_reports < kMaxUnknownReports) {
            unknown_reports++;
            DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown platform: %c", code);
        }
        return;
    }
    // A cell keeps 0.01 clear of its neighbours so that filtering never bleeds across.
    float l = 0.25f * column + 0.01f, t = 0.25f * row + 0.01f;
    texture.PositionRatioed(dim->x, dim->y, dim->width, dim->height);
    // A cell is a quarter of the sheet, less 0.01 on each side. 'R' at column 2, row 1 gives l =
    // 0.51 and t = 0.26, and the part ends at 0.74 and 0.49.
    texture.DrawPartWithColour(l, t, l + 0.23f, t + 0.23f, 1.0f, 1.0f, 1.0f, alpha);
    // Puts the texture's colour back to opaque white, so a faded icon does not affect later
    // drawing with the shared texture.
    if (alpha != 1.0f) {
        texture.SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    }
}
