// main.cpp: boardgen writes the boards' standard textures (JPEG) and table shape masks (PNG) into a folder.
#include <cstdio>
#include <string>

#include "BoardTextures.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: boardgen <resources folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    int failed = 0;
    for (const BoardTexture& t : BoardTexturesPaint()) {
        if (!t.image.SaveJpeg(dir + "/" + t.stem + ".jpg", 90)) failed++;
    }
    const std::vector<Image> shapes = BoardShapesPaint(512);
    for (size_t i = 0; i < shapes.size(); i++) {
        if (!shapes[i].Save(dir + "/BoardShape" + std::to_string(i + 1) + ".png")) failed++;
    }
    if (failed) std::fprintf(stderr, "boardgen: %d pictures could not be written\n", failed);
    return failed ? 1 : 0;
}
