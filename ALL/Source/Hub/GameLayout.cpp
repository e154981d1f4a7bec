// GameLayout.cpp: the hub's table layout: read again from "PVars.json" after every device or window change, the
// right-hand seats mirrored, and the drawing values worked out from it.
#include <cstring>

#include "Davave.h"
#include "EngDebug.h"
#include "Game.h"

void Game::UpdatePlatformVars() {
    memset(&m_pvars, 0, sizeof(m_pvars));
    LoadPlatformVarsFromFile();
    PlatformVarsFinalAdjustments();
}

char Game::LoadPlatformVarsFromFile() {
    const char ok = PlatformVarsLoadFromFile(Game_GetPlatformVarsFilename(0), &m_pvars);
    if (!ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "The table layout did not load fully.");
    }
    return ok;
}

void Game::PlatformVarsFinalAdjustments() {
    PlatformVarsMirror(&m_pvars);
    UpdateRenderVars();
}

void Game::UpdateRenderVars() {
    PlatformVarsUpdateRenderVars(&m_pvars, GetUserOptions()->own_picture_position, &m_render_vars);
    if (m_davave) {
        m_davave->UpdatePlayersPicturesPositions();
    }
}
