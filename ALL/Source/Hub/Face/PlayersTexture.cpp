// PlayersTexture.cpp: the computer persons' pictures as textures, for the table and the screens.
#include "PlayersTexture.h"

#include <cstdio>

#include "EngDebug.h"
#include "EngTexture.h"
#include "Players.h"

char PlayersLoadAiTexture(int person, EngTexture* texture) {
    if (!texture) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No tex.");
        return 0;
    }
    const AiPlayer* ai = PlayersGetAiPlayer(person);
    if (!ai) {
        return 0;
    }
    if (texture->IsOk()) {
        DebugNote(0, "Warning: Texture was already loaded.");
        texture->Destroy();
    }
    char file[8];
    snprintf(file, sizeof(file), "%c.png", ai->picture_letter);
    return texture->LoadFromPngFile(file, 1, 2, 0);
}
