// ModulesScreens.cpp: the module screen set: its controllers, their registration and their reset.
#include "ModulesScreens.h"

#include <cstring>
#include <new>

#include "CamerasControl.h"
#include "EngDebug.h"
#include "LightsControl.h"
#include "SystemControl.h"

ModulesScreens::ModulesScreens(MWinScreens* screens, const ModuleScreensLink* link)
    : m_screens(screens), m_cameras(nullptr), m_system(nullptr), m_lights(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    memset(&m_link, 0, sizeof(m_link));
    if (link) m_link = *link;
    m_cameras = new (std::nothrow) CamerasCC(screens, this);
    DebugAssertAlt(m_cameras != nullptr, __PRETTY_FUNCTION__, "No memory (CamerasCC)");
    m_system = new (std::nothrow) SystemCC(screens, this);
    DebugAssertAlt(m_system != nullptr, __PRETTY_FUNCTION__, "No memory (System)");
    m_lights = new (std::nothrow) LightsCC(screens, this);
    DebugAssertAlt(m_lights != nullptr, __PRETTY_FUNCTION__, "No memory (LightsCC)");
}

ModulesScreens::~ModulesScreens() {
    delete m_cameras;
    delete m_system;
    delete m_lights;
}

char ModulesScreens::AddScreens() {
    if (!m_screens) return 0;
    char ok = m_cameras && m_screens->AddScreen(MODULES_SCREEN_CAMERAS, m_cameras);
    ok = m_system && m_screens->AddScreen(MODULES_SCREEN_SYSTEM, m_system) && ok;
    ok = m_lights && m_screens->AddScreen(MODULES_SCREEN_LIGHTS, m_lights) && ok;
    return ok;
}

void ModulesScreens::ResetAllVars() {
    if (m_cameras) m_cameras->RemoveVars();
    if (m_system) m_system->RemoveVars();
    if (m_lights) m_lights->RemoveVars();
}

CamerasCC* ModulesScreens::GetCamerasCC() const {
    DebugAssertAlt(m_cameras != nullptr, __PRETTY_FUNCTION__, "No controller");
    return m_cameras;
}

LightsCC* ModulesScreens::GetLightsCC() const {
    DebugAssertAlt(m_lights != nullptr, __PRETTY_FUNCTION__, "No controller");
    return m_lights;
}
