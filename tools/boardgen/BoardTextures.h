// BoardTextures.h: the boards' standard textures and table shape masks, painted for the bundle.
#pragma once

#include <string>
#include <vector>

#include "../pictures/PicturesCanvas.h"

struct BoardTexture {
    std::string stem;  // written as "<stem>.jpg"
    Image image;
};

enum { SETS_SHAPES = 12 };

// The 22 standard textures of the board editor's list.
std::vector<BoardTexture> BoardTexturesPaint();
// The twelve shape masks, "BoardShape1.png" to "BoardShape12.png": alpha keeps the table, and a colour below
// white darkens it (the rim's shading and the shadow around it).
std::vector<Image> BoardShapesPaint(int size);
