// FuzzGameHome.h: the game hub of a fuzz target over the player's files, with its players' folder under the run's
// own home (FuzzHome.h).
#pragma once

#include "EngEncryption.h"
#include "FuzzHome.h"
#include "Game.h"

// The hub under a home of its own, with the file key set up; null when the key cannot be.
inline Game* FuzzGameHomeSetup() {
    FuzzHomeSetup();
    if (EngEncryptionInit("PLAYER_BOX_TIN") != 1) return nullptr;
    return new Game("Fuzz");
}
