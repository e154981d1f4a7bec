// EngScreens.cpp: the screen list and the steps of going to a screen, going back, reloading, turning the screens
// on and off, and the frame's tick and render stages.
#include "EngScreens.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "MWin.h"
#include "MWinScreens.h"

// Keeps a list of screens and moves between them, one current at a time, held as an id together
// with its list index. A change looks up the target, lets the old controller remove its vars,
// records where the new screen was entered from, then runs the pre-change callback, StartCurrent
// and the post-change callback. TurnOn and TurnOff set the screens running or not and may start or
// shut down the GUI with them. Tick and Render pass on to the current controller while the screens
// run.
EngScreens::EngScreens(MWin* mwin, MWinScreens* owner)
    : m_mwin(mwin),
      m_owner(owner),
      m_running(0),
      m_current(0),
      m_current_index(-1),
      m_main_tick_cb(nullptr),
      m_pre_change_cb(nullptr),
      m_post_change_cb(nullptr),
      m_started_gui(-1) {
    if (!mwin) DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
}

EngScreens::~EngScreens() {
    m_screens.RemoveAllEntries();
}

void EngScreens::Init() {
    m_screens.RemoveAllEntries();
    m_current = 0;
    m_current_index = -1;
    m_running = 0;
}

char EngScreens::Add(EngUInt32 id, MWinCollectionController* controller) {
    EngScreen entry = {id, controller, 0, 0};
    return m_screens.AddEntry(&entry, (int)sizeof(entry)) >= 0 ? 1 : 0;
}

// Id 0 matches nothing, because RemoveScreen zeroes a slot instead of taking it out of the list,
// and such a slot must not be found.
int EngScreens::FindScreen(EngUInt32 id) {
    int n = m_screens.GetNumEntriesQuick();
    for (int i = 0; i < n; i++) {
        EngScreen* s = (EngScreen*)m_screens.GetEntryData(i);
        if (s && s->id == id && id != 0) return i;
    }
    return -1;
}

EngScreen* EngScreens::GetScreenFromID(EngUInt32 id, int* index) {
    int i = FindScreen(id);
    if (index) *index = i;
    if (i >= 0) return (EngScreen*)m_screens.GetEntryData(i);
    DebugErrorAlt(__PRETTY_FUNCTION__, "Screen [%s] not found.", EngGetFourCharIDAsString(id));
    return nullptr;
}

EngScreen* EngScreens::Current() {
    if (m_current_index < 0) return nullptr;
    return (EngScreen*)m_screens.GetEntryData(m_current_index);
}

// An unknown id clears the current screen rather than keeping the old one.
char EngScreens::SetCurrentScreenID(EngUInt32 id) {
    int index = -1;
    if (!GetScreenFromID(id, &index)) {
        m_current = 0;
        m_current_index = -1;
        return 0;
    }
    m_current = id;
    m_current_index = index;
    return 1;
}

void EngScreens::SetPreviousScreenID(EngUInt32 id) {
    EngScreen* s = Current();
    if (!s) return;
    s->previous_id = FindScreen(id) >= 0 ? id : 0;
}

void EngScreens::SetFromScreenID(EngUInt32 id) {
    EngScreen* s = Current();
    if (!s) return;
    s->from_id = FindScreen(id) >= 0 ? id : 0;
}

EngUInt32 EngScreens::GetPreviousScreenID() {
    EngScreen* s = Current();
    return s ? s->previous_id : 0;
}

EngUInt32 EngScreens::GetFromScreenID() {
    EngScreen* s = Current();
    return s ? s->from_id : 0;
}

void EngScreens::PreChange() {
    if (m_pre_change_cb) m_pre_change_cb(m_mwin, m_owner);
}

void EngScreens::PostChange() {
    if (m_post_change_cb) m_post_change_cb(m_mwin, m_owner);
}

void EngScreens::StartCurrent(void* param) {
    if (!m_mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return;
    }
    if (!m_mwin->IsOn()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "MWin is not on");
        return;
    }
    EngScreen* s = Current();
    if (!s) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No start screen set.");
        return;
    }
    DebugAssertAlt(s->controller != nullptr, __PRETTY_FUNCTION__, "No controller");
    MWinCollectionController* controller = s->controller;
    controller->CreateCollection(m_mwin);
    // Set before StartingCB, so a TurnOff called from inside that callback sees the screens as
    // running and takes effect; it would otherwise return at once.
    m_running = 1;
    controller->StartingCB(param);
    m_mwin->ButtonsChanged();
}

void EngScreens::StopCurrent() {
    EngScreen* s = Current();
    if (s && s->controller) s->controller->RemoveVars();
}

void EngScreens::ResetCurrent() {
    m_current = 0;
    m_current_index = -1;
}

void EngScreens::GotoScreen(EngUInt32 id, void* param) {
    EngUInt32 old = m_current;
    int index = -1;
    // Looked up before StopCurrent, so an unknown id leaves the running screen untouched.
    if (!GetScreenFromID(id, &index)) return;
    StopCurrent();
    m_current = id;
    m_current_index = index;
    EngScreen* s = Current();
    EngUInt32 known = FindScreen(old) >= 0 ? old : 0;
    s->previous_id = known;
    s->from_id = known;
    PreChange();
    StartCurrent(param);
    PostChange();
}

void EngScreens::GoBack() {
    EngScreen* s = Current();
    if (!s) return;
    EngUInt32 previous = s->previous_id;
    int index = -1;
    if (!previous || !GetScreenFromID(previous, &index)) {
        if (!previous) DebugErrorAlt(__PRETTY_FUNCTION__, "Screen [%s] not found.", EngGetFourCharIDAsString(0));
        return;
    }
    EngUInt32 left = m_current;
    StopCurrent();
    m_current = previous;
    m_current_index = index;
    // Only from_id changes here. After going A, B, C and back to B, B's from_id is C while its
    // previous_id is still A, so a second GoBack leads to A; writing C there would bounce between
    // B and C.
    Current()->from_id = left;
    PreChange();
    StartCurrent(nullptr);
    PostChange();
}

void EngScreens::ReloadCurrentScreen() {
    StopCurrent();
    PreChange();
    StartCurrent(nullptr);
    PostChange();
    if (m_mwin) m_mwin->ButtonsChanged();
}

// A negative flag starts the GUI when it is off, a positive one calls Startup in either case, and
// 0 leaves it alone, so the GUI must then be on already. m_started_gui keeps the outcome for
// TurnOff.
void EngScreens::TurnOn(int flag) {
    if (m_running || !m_mwin) return;
    char started = 0;
    if ((flag < 0 && !m_mwin->IsOn()) || flag > 0) {
        if (!m_mwin->Startup()) {
            DebugExitPopup(__PRETTY_FUNCTION__, "Could not start the user interface");
            return;
        }
        started = 1;
    }
    m_started_gui = started;
    PreChange();
    StartCurrent(nullptr);
    PostChange();
}

// A negative flag shuts the GUI down unless TurnOn recorded that it did not start it, a positive
// one shuts it down regardless, and 0 leaves it on. Flag 2 also forgets the current screen, which
// otherwise stays set for the next TurnOn.
void EngScreens::TurnOff(int flag) {
    if (!m_running) return;
    StopCurrent();
    if (m_started_gui == -1) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    if ((flag < 0 && m_started_gui != 0) || flag > 0) {
        if (m_mwin) m_mwin->Shutdown();
    }
    m_started_gui = -1;
    if (flag == 2) ResetCurrent();
    m_running = 0;
}

char EngScreens::Tick() {
    if (!m_running) return 0;
    EngScreen* s = Current();
    if (s && s->controller) s->controller->TickCB();
    // The controller's callback may have turned the screens off or begun the exit, so both are
    // checked before more work is done.
    if ((eng_main_program && eng_main_program->IsExiting()) || !m_running) return 0;
    if (m_main_tick_cb) {
        m_main_tick_cb(m_mwin, m_owner);
        if (!m_running) return 1;
    }
    if (m_mwin) m_mwin->Tick2();
    return 1;
}

void EngScreens::Render(MWinRenderStage stage) {
    if (!m_running) return;
    EngScreen* s = Current();
    if (s && s->controller) s->controller->RenderCB(stage);
}

void EngScreens::RemoveScreen(int index) {
    EngScreen* s = (EngScreen*)m_screens.GetEntryData(index);
    if (!s) return;
    if (s->controller && s->controller->GetScreens(1)) {
        s->controller->RemoveVars();
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad controller_p");
    }
    // The slot is blanked, not removed, so the indexes of the other screens stay valid.
    memset(s, 0, sizeof(*s));
}

void EngScreens::RemoveAll() {
    int n = m_screens.GetNumEntriesQuick();
    for (int i = 0; i < n; i++) RemoveScreen(i);
    m_screens.RemoveAllEntries();
    m_current_index = -1;
    m_current = 0;
}

void EngScreens::Exit() {
    RemoveAll();
    m_current_index = -1;
    m_running = 0;
}
