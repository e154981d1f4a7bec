// WinCorner.cpp: the build-time painter of "WinCorner.tga", the mark in the window's bottom-right corner: three
// short diagonal ridges, each a light line over a darker one, on black (black leaves the frame as it is where the
// mark is drawn). Usage: wincorner <WinCorner.tga>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const int kSize = 16;
const int kSamples = 4;

// Brightness of a ridge at distance d from the corner's diagonal line x + y = offset: a light crest and a fainter
// shadow just inside it.
double Ridge(double x, double y, double offset) {
    const double d = (x + y - offset) / std::sqrt(2.0);
    if (std::fabs(d) < 0.45) return 0.75;
    if (d < -0.45 && d > -1.2) return 0.25;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wincorner <WinCorner.tga>\n");
        return 2;
    }
    std::vector<uint8_t> bgra((size_t)kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
            double sum = 0;
            for (int sy = 0; sy < kSamples; sy++) {
                for (int sx = 0; sx < kSamples; sx++) {
                    const double u = x + (sx + 0.5) / kSamples, v = y + (sy + 0.5) / kSamples;
                    double level = 0;
                    for (double offset : {kSize * 1.25, kSize * 1.5, kSize * 1.75}) level = std::fmax(level, Ridge(u, v, offset));
                    sum += level;
                }
            }
            const uint8_t grey = (uint8_t)std::lround(sum / (kSamples * kSamples) * 255);
            uint8_t* p = &bgra[((size_t)y * kSize + x) * 4];
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    }
    uint8_t header[18] = {0};
    header[2] = 2;
    header[12] = header[14] = kSize;
    header[16] = 32;
    header[17] = 0x28;  // 8 alpha bits, first row at the top
    FILE* file = fopen(argv[1], "wb");
    if (!file) return 1;
    const bool ok = fwrite(header, 1, sizeof(header), file) == sizeof(header) &&
                    fwrite(bgra.data(), 1, bgra.size(), file) == bgra.size();
    return fclose(file) == 0 && ok ? 0 : 1;
}
