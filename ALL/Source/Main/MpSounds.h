// MpSounds.h: the network sounds in the game's sound slots 24..33.
#pragma once

class Game;
class Sounds;

// Loads the ten network sounds into their slots; 1 when any loaded.
char MpSoundsLoadSounds(Sounds* sounds);
// 0 for the game's own slots (the caller plays them); the network slots are played here, and 1 returned.
char MpSoundsPlaySound(Game* game, Sounds* sounds, int slot);
