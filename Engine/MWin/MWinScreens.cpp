// MWinScreens.cpp: the program's screen set: registration, the change hooks that clear the desktop between
// screens, starting and ending the screens, going to a screen with an open popup, and the optional fades.
#include "MWinScreens.h"

#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngDim.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "EngScreens.h"
#include "MWin.h"
#include "MWinDesktop.h"

namespace {

// Runs the program's screens on top of EngScreens, adding desktop cleanup, program hooks and
// optional fades around each change. SetupAllScreens must come before the screens are started,
// since it installs the two change callbacks and lets the program add its screens. On a change,
// the first callback empties the desktop of the old screen's collections and the second reports
// the new screen. Methods that need the EngScreens object check for it first, because its
// allocation may have failed.
const float kFadeTime = 0.15f;

// The owner is the MWinScreens passed to the EngScreens constructor. A current id of 0 means there
// is no screen to leave, so both hook and cleanup are skipped. The program's hook runs first,
// while the old collections still exist.
void MWinScreens_PreChangingCB(MWin* mwin, void* owner) {
    DebugAssertAlt(owner != nullptr, __PRETTY_FUNCTION__, "No user data");
    MWinScreens* screens = (MWinScreens*)owner;
    if (screens->GetCurrentScreen()) {
        screens->PreScreenChangeCB();
        if (mwin && mwin->GetDesktop()) mwin->GetDesktop()->RemoveAllCollections();
    }
}

void MWinScreens_PostChangingCB(MWin*, void* owner) {
    DebugAssertAlt(owner != nullptr, __PRETTY_FUNCTION__, "No user data");
    MWinScreens* screens = (MWinScreens*)owner;
    screens->PostScreenChangeCB(screens->GetCurrentScreen());
}

}  // namespace

// A controller may stand without a screen set (a window laid over whatever screen shows).
MWinCollectionController::MWinCollectionController(MWinScreens* screens) : m_screens(screens) {}

void MWinCollectionController::SetScreens(MWinScreens* screens) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    m_screens = screens;
}

// Pass a nonzero may_be_null when the controller may stand alone; the caller must then handle a
// null result.
MWinScreens* MWinCollectionController::GetScreens(char may_be_null) {
    if (!may_be_null) DebugAssertAlt(m_screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    return m_screens;
}

MWinScreens::MWinScreens(MWin* mwin, char fade) : m_screens(nullptr), m_fade(fade), m_mwin(mwin) {
    DebugAssertAlt(mwin != nullptr, __PRETTY_FUNCTION__, "No m_mwinp");
    // A failed allocation leaves m_screens null, which CheckSetup reports on later calls.
    m_screens = new (std::nothrow) EngScreens(mwin, this);
    mwin->SetScreens(this);
}

// The screens are removed and the MWin told to forget this object while m_screens is still valid;
// only then is it deleted.
MWinScreens::~MWinScreens() {
    RemoveAllScreens();
    if (m_mwin) m_mwin->ForgetScreens(this);
    delete m_screens;
    m_screens = nullptr;
}

// The signature is the caller's, so the log names the method that was called too early.
char MWinScreens::CheckSetup(const char* signature) const {
    if (m_screens) return 1;
    DebugStandardError(signature, DEBUG_ERR_NOSU);
    return 0;
}

char MWinScreens::SetupProgramScreens() {
    return 1;
}

void MWinScreens::PreScreensStartCB() {}
void MWinScreens::PostScreensStartCB(EngUInt32) {}
void MWinScreens::PreScreenChangeCB() {}
void MWinScreens::PostScreenChangeCB(EngUInt32) {}
void MWinScreens::PostScreensFinishCB() {}

// Starts from an empty set, so calling it again does not trip the duplicate check in AddScreen. If
// the program's setup fails, screens it had already added stay registered.
char MWinScreens::SetupAllScreens() {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    m_screens->RemoveAll();
    m_screens->RegisterPreChangeCallback(MWinScreens_PreChangingCB);
    m_screens->RegisterPostChangeCallback(MWinScreens_PostChangingCB);
    if (!SetupProgramScreens()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not setup program's screens");
        return 0;
    }
    return 1;
}

// A duplicate id is refused and the first controller stays in place. The controller's destructor
// is protected, so it cannot be deleted through this pointer and remains its creator's to free.
char MWinScreens::AddScreen(EngUInt32 id, MWinCollectionController* controller) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    if (m_screens->HasScreen(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Screen [%s] already exists.", EngGetFourCharIDAsString(id));
        return 0;
    }
    if (!m_screens->Add(id, controller)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add screen.");
        return 0;
    }
    return 1;
}

// The id is set before PreScreensStartCB, so the hook can already ask for the current screen.
void MWinScreens::StartScreen(EngUInt32 id, int flag) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return;
    m_screens->SetCurrentScreenID(id);
    Fade(-1);
    PreScreensStartCB();
    m_screens->TurnOn(flag);
    Fade(1);
}

// Starts on whichever screen is current, so SetCurrentScreen belongs before it. The id for the
// second hook is read after TurnOn.
void MWinScreens::Start(int flag) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return;
    Fade(-1);
    PreScreensStartCB();
    m_screens->TurnOn(flag);
    PostScreensStartCB(m_screens->GetCurrentScreenID());
    Fade(1);
}

void MWinScreens::End(int flag) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return;
    Fade(-1);
    m_screens->TurnOff(flag);
    // The desktop is emptied after the screens are off and before PostScreensFinishCB, so that
    // hook must not count on finding collections there.
    if (m_mwin->IsOn() && m_mwin->GetDesktop()) m_mwin->GetDesktop()->RemoveAllCollections();
    PostScreensFinishCB();
    Fade(1);
}

void MWinScreens::GotoScreen(EngUInt32 id, void* param) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return;
    // An open popup is logged as an error but does not stop the change; it is closed before the
    // fade draws its first frame.
    if (m_mwin->PopupIsOn()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Called when a popup was on. Turning popup off...");
        m_mwin->PopupTurnOff();
    }
    Fade(-1);
    m_screens->GotoScreen(id, param);
    Fade(1);
}

void MWinScreens::GoBack() {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return;
    Fade(-1);
    m_screens->GoBack();
    Fade(1);
}

// Reloads without a fade, unlike the other changes.
void MWinScreens::ReloadCurrentScreen() {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return;
    m_screens->ReloadCurrentScreen();
}

char MWinScreens::SetCurrentScreen(EngUInt32 id) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    return m_screens->SetCurrentScreenID(id);
}

EngUInt32 MWinScreens::GetCurrentScreen() {
    return m_screens ? m_screens->GetCurrentScreenID() : 0;
}

EngUInt32 MWinScreens::GetPreviousScreen() {
    return m_screens ? m_screens->GetPreviousScreenID() : 0;
}

EngUInt32 MWinScreens::GetFromScreen() {
    return m_screens ? m_screens->GetFromScreenID() : 0;
}

void MWinScreens::SetPreviousScreen(EngUInt32 id) {
    if (CheckSetup(__PRETTY_FUNCTION__)) m_screens->SetPreviousScreenID(id);
}

void MWinScreens::SetFromScreen(EngUInt32 id) {
    if (CheckSetup(__PRETTY_FUNCTION__)) m_screens->SetFromScreenID(id);
}

char MWinScreens::Tick() {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    return m_screens->Tick();
}

void MWinScreens::Render(MWinRenderStage stage) {
    if (CheckSetup(__PRETTY_FUNCTION__)) m_screens->Render(stage);
}

// Needs the MWin to be on as well; AreScreensOn asks about the screens alone.
char MWinScreens::AreOn() {
    return (m_screens && m_mwin->IsOn() && m_screens->AreOn()) ? 1 : 0;
}

char MWinScreens::AreScreensOn() {
    return (m_screens && m_screens->AreOn()) ? 1 : 0;
}

// Stays silent on null because the destructor calls it even when the allocation failed.
void MWinScreens::RemoveAllScreens() {
    if (m_screens) m_screens->RemoveAll();
}

void MWinScreens::Exit() {
    if (m_screens) m_screens->Exit();
}

// direction -1 fades the screen out (to dark), +1 in; each blocks the loop for the fade's time.
void MWinScreens::Fade(int direction) {
    // Without a fade the callers still make their change, just at once.
    if (!m_fade || !eng_main_program || !eng_main_device || kFadeTime <= 0) return;
    if (eng_main_frame_rate <= 1) return;
    // RenderCB is called from inside the screen change, so the program's drawing must cope with
    // running before and after it within one call.
    auto frame = [&](float dark) {
        eng_main_program->RenderCB();
        if (dark > 0) EngDimDarkenScreen(dark);
        eng_main_device->SwapBuffers();
    };
    double start = EngMainUpdateCurrentTime();
    // The first frame doubles as a measurement: its duration t decides how many steps fit. At 0.01
    // s a frame, 0.15 s gives 15 steps.
    frame(direction > 0 ? 1.0f : 0.0f);
    double t = EngMainUpdateCurrentTime() - start;
    if (t <= 0) return;
    double steps = kFadeTime / t;
    // Keeps the conversion to int in range when t is tiny.
    if (steps > 1000000) return;
    int n = (int)steps;
    float level = 0;
    for (int i = 0; i < n; i++) {
        level += 1.0f / (float)n;
        // Past twice the fade time, or on rounding above 1, the level jumps to its end value, and
        // the remaining frames repeat it.
        if (level > 1 || EngMainUpdateCurrentTime() - start > 2 * kFadeTime) level = 1;
        // With 4 steps, fading in draws darkness 0.75, 0.5, 0.25 and 0; fading out draws 0.25 up
        // to 1.
        frame(direction > 0 ? 1 - level : level);
    }
}
