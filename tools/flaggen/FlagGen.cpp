// FlagGen.cpp: the build-time painter of the flag atlas: every country's flag in its cell of a 16 x 16 grid and the
// special cell's globe, written as a 32-bit TGA with its first row on top. Usage: flaggen <atlas.tga>.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Countries.h"
#include "FlagDesigns.h"
#include "FlagPainter.h"

namespace {

const int kCell = 32;
const int kAtlas = kCell * COUNTRY_FLAG_GRID;

// A thin dark edge on every flag, so that light flags stand out on light buttons.
void Frame(std::vector<uint8_t>* cell) {
    for (int y = 0; y < kCell; y++) {
        for (int x = 0; x < kCell; x++) {
            if (x != 0 && y != 0 && x != kCell - 1 && y != kCell - 1) continue;
            uint8_t* p = &(*cell)[((size_t)y * kCell + x) * 4];
            if (p[3] == 0) continue;
            for (int i = 0; i < 3; i++) p[i] = (uint8_t)(p[i] * 0.45 + 40 * 0.55);
        }
    }
}

bool PaintCell(const char* design, int cell, std::vector<uint8_t>* atlas) {
    std::vector<uint8_t> pixels;
    std::string error;
    if (!FlagPainter::Paint(design, kCell, &pixels, &error)) {
        fprintf(stderr, "flaggen: cell %d: %s\n", cell, error.c_str());
        return false;
    }
    Frame(&pixels);
    const int left = (cell % COUNTRY_FLAG_GRID) * kCell, top = (cell / COUNTRY_FLAG_GRID) * kCell;
    for (int y = 0; y < kCell; y++) {
        for (int x = 0; x < kCell; x++) {
            const uint8_t* p = &pixels[((size_t)y * kCell + x) * 4];
            uint8_t* q = &(*atlas)[((size_t)(top + y) * kAtlas + left + x) * 4];
            // The file holds blue, green, red, alpha.
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
        }
    }
    return true;
}

bool WriteTga(const char* path, const std::vector<uint8_t>& bgra) {
    uint8_t header[18] = {0};
    header[2] = 2;  // uncompressed true colour
    header[12] = kAtlas & 255;
    header[13] = kAtlas >> 8;
    header[14] = kAtlas & 255;
    header[15] = kAtlas >> 8;
    header[16] = 32;
    header[17] = 0x28;  // 8 alpha bits, first row at the top
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    bool ok = fwrite(header, 1, sizeof(header), file) == sizeof(header) &&
              fwrite(bgra.data(), 1, bgra.size(), file) == bgra.size();
    return fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: flaggen <atlas.tga>\n");
        return 2;
    }
    std::vector<uint8_t> atlas((size_t)kAtlas * kAtlas * 4, 0);
    for (int row = 0; row < COUNTRY_NUM_COUNTRIES; row++) {
        const CountryInfo& country = country_infos[row];
        // A country that borrows another's cell (New Caledonia, France's) paints nothing of its own.
        if (country.flag_cell != row) continue;
        const char* design = FlagDesignForCode(country.code);
        if (!design) {
            fprintf(stderr, "flaggen: no design for %s (%s)\n", country.code, country.name);
            return 1;
        }
        if (!PaintCell(design, country.flag_cell, &atlas)) return 1;
    }
    if (!PaintCell(kSpecialFlagDesign, COUNTRY_SPECIAL_FLAG, &atlas)) return 1;
    if (!WriteTga(argv[1], atlas)) {
        fprintf(stderr, "flaggen: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
