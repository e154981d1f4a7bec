// PlayersTexture.h: the computer persons' pictures as textures, for the table and the screens.
#pragma once

class EngTexture;

// Loads the person's picture, its letter and ".png" from the bundle's resources, into the texture; a
// texture that already holds a picture is emptied first.
char PlayersLoadAiTexture(int person, EngTexture* texture);
