// Cardgen.h: the pictures the card generator draws: element sheets, court figures, aces, backs, sides.
#pragma once

#include <string>

#include "CardgenCanvas.h"

namespace cardgen {

Canvas DrawSuitsSheet(int cell, int style);
Canvas DrawRanksSheet(int cell, const std::string& font, float x_scale, const Rgba& colour);
Canvas DrawEnglishAce(int size);

// Court sheets: 2 x 2 cells by suit, each the upper half of a double-ended figure. kind 11 jack, 12 queen, 13 king.
Canvas DrawCourtSheet(int cell, int kind);

// The card's outline (alpha), its paper, the back's white frame.
Canvas DrawShape(int size, float corner);
Canvas DrawBase(int size, unsigned paper, float grain);
Canvas DrawBackOverlay(int size);

// The standard card backs, by name ("Back Blue"), and the deck sides ("Side Dark Gray").
Canvas DrawBack(const std::string& name, int size);
Canvas DrawSide(const std::string& name, int size);

}  // namespace cardgen
