// FlagPainter.h: paints one flag from its design text into a square RGBA cell: bands, crosses, discs, stars,
// polygons and the like, each step painting over the ones before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A design is a list of steps separated by blanks, each "name:arguments" with the arguments separated by commas.
// Colours are six hex digits, positions and sizes fractions of the flag (0 top or left, 1 bottom or right):
//   h:c,c,...  v:c,c,...            equal horizontal or vertical bands
//   hw:w/c,w/c,...  vw:w/c,...      bands of the given relative widths
//   nordic:bg,fg[,inner]            a cross set towards the hoist
//   cross:c,width  saltire:c,width  a centred upright or diagonal cross over the whole flag
//   plus:c,size                     a free-standing centred cross
//   rect:c,x0,y0,x1,y1  poly:c,x,y,x,y,...  tri:c,depth (a triangle on the hoist reaching depth)
//   disc:c,x,y,r  disc2:top,bottom,x,y,r  ring:c,x,y,r,width  crescent:c,bg,x,y,r,shift  star:c,x,y,r
//   sun:c,x,y,r,rays[,reach]  checker:c,c,x0,y0,x1,y1,n  dots:c,x0,y0,x1,y1,nx,ny,r  jack:x0,y0,x1,y1 (a union flag)
class FlagPainter {
public:
    // Paints the design into size x size pixels of 8-bit RGBA; false with *error set for a bad design.
    static bool Paint(const std::string& design, int size, std::vector<uint8_t>* rgba, std::string* error);
};
