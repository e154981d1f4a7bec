// ModulesScreens.cpp: the module screen set: its controllers, their registration and their reset.
#include "ModulesScreens.h"

#include <cstring>
#include <new>

#include "CamerasControl.h"
#include "EngDebug.h"
#include "FeaturesControl.h"
#include "LightsControl.h"
#include "LogControl.h"
#include "SetsControl.h"
#include "SetsEditControl.h"
#include "SystemControl.h"

// Creates and owns the seven module screen controllers, registers them with the screen collection
// and passes resets and graphics changes on to them. The game's link is copied into m_link before
// any controller is made, since most of them receive this set and reach the game through it. With
// no link given, m_link stays zeroed. A controller that could not be allocated stays null, and the
// other methods test for that before using it. AddScreens must run before the screens can be shown
// by their codes.
ModulesScreens::ModulesScreens(MWinScreens* screens, const ModuleScreensLink* link)
    : m_screens(screens), m_cameras(nullptr), m_system(nullptr), m_lights(nullptr), m_log(nullptr),
      m_features(nullptr), m_sets(nullptr), m_sets_edit(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    memset(&m_link, 0, sizeof(m_link));
    if (link) m_link = *link;
    m_cameras = new (std::nothrow) CamerasCC(screens, this);
    DebugAssertAlt(m_cameras != nullptr, __PRETTY_FUNCTION__, "No memory (CamerasCC)");
    m_system = new (std::nothrow) SystemCC(screens, this);
    DebugAssertAlt(m_system != nullptr, __PRETTY_FUNCTION__, "No memory (System)");
    m_lights = new (std::nothrow) LightsCC(screens, this);
    DebugAssertAlt(m_lights != nullptr, __PRETTY_FUNCTION__, "No memory (LightsCC)");
    m_log = new (std::nothrow) LogCC(screens, this);
    DebugAssertAlt(m_log != nullptr, __PRETTY_FUNCTION__, "No memory (LogCC)");
    m_features = new (std::nothrow) FeaturesCC(screens);
    DebugAssertAlt(m_features != nullptr, __PRETTY_FUNCTION__, "No memory (FeaturesCC)");
    m_sets = new (std::nothrow) SetsCC(screens, this);
    DebugAssertAlt(m_sets != nullptr, __PRETTY_FUNCTION__, "No memory (SetsCC)");
    m_sets_edit = new (std::nothrow) SetsEditCC(screens, this);
    DebugAssertAlt(m_sets_edit != nullptr, __PRETTY_FUNCTION__, "No memory (SetsEditCC)");
}

ModulesScreens::~ModulesScreens() {
    // Deleting null does nothing, so controllers that failed to allocate need no test.
    delete m_cameras;
    delete m_system;
    delete m_lights;
    delete m_log;
    delete m_features;
    delete m_sets;
    delete m_sets_edit;
}

char ModulesScreens::AddScreens() {
    if (!m_screens) return 0;
    char ok = m_cameras && m_screens->AddScreen(MODULES_SCREEN_CAMERAS, m_cameras);
    // The call stands before "&& ok" on purpose: each screen is still registered after an earlier
    // one has failed, while the result stays 0. With ok in front, the first failure would skip all
    // later screens.
    ok = m_system && m_screens->AddScreen(MODULES_SCREEN_SYSTEM, m_system) && ok;
    ok = m_lights && m_screens->AddScreen(MODULES_SCREEN_LIGHTS, m_lights) && ok;
    ok = m_log && m_screens->AddScreen(MODULES_SCREEN_LOG, m_log) && ok;
    ok = m_features && m_screens->AddScreen(MODULES_SCREEN_FEATURES, m_features) && ok;
    ok = m_sets && m_screens->AddScreen(MODULES_SCREEN_SETS, m_sets) && ok;
    ok = m_sets_edit && m_screens->AddScreen(MODULES_SCREEN_SETS_EDIT, m_sets_edit) && ok;
    return ok;
}

void ModulesScreens::ResetAllVars() {
    // Makes the controllers forget their control pointers without deleting the controllers. The
    // two set screens are not included; DestroyGraphics resets those.
    if (m_cameras) m_cameras->RemoveVars();
    if (m_system) m_system->RemoveVars();
    if (m_lights) m_lights->RemoveVars();
    if (m_log) m_log->RemoveVars();
    if (m_features) m_features->RemoveVars();
}

char ModulesScreens::CreateGraphics() {
    // Only the features screen has graphics to create here, and only while it is the current one.
    // In every other case there is nothing to do, which counts as success.
    if (!m_features || !m_screens || m_screens->GetCurrentScreen() != MODULES_SCREEN_FEATURES) return 1;
    return m_features->CreateGraphics();
}

void ModulesScreens::DestroyGraphics() {
    // Unlike creation, this does not ask which screen is current, so graphics are released even
    // after the user has moved on.
    if (m_features) m_features->DestroyGraphics();
    if (m_sets) m_sets->RemoveVars();
    if (m_sets_edit) m_sets_edit->RemoveVars();
}

SetsCC* ModulesScreens::GetSetsCC() const {
    // The assertion reports a controller that failed to allocate, but the pointer is returned as
    // it is. The set keeps ownership, so callers must not delete it or use it after the set is
    // gone.
    DebugAssertAlt(m_sets != nullptr, __PRETTY_FUNCTION__, "No sets cc");
    return m_sets;
}

SetsEditCC* ModulesScreens::GetSetsEditCC() const {
    DebugAssertAlt(m_sets_edit != nullptr, __PRETTY_FUNCTION__, "No sets edit cc");
    return m_sets_edit;
}

CamerasCC* ModulesScreens::GetCamerasCC() const {
    // The lights screen comes through here to update its preview viewport, so the two pages share
    // one camera controller.
    DebugAssertAlt(m_cameras != nullptr, __PRETTY_FUNCTION__, "No controller");
    return m_cameras;
}

LightsCC* ModulesScreens::GetLightsCC() const {
    DebugAssertAlt(m_lights != nullptr, __PRETTY_FUNCTION__, "No controller");
    return m_lights;
}
