// FakeWindowLink.cpp: the scripted window link and the test clock.
#include "FakeWindowLink.h"

#include <atomic>
#include <vector>

#include "EngMain.h"

namespace {

// Swap, platform pump, Current() and the scope's destructor find the window here, since they are
// handed none; null when no window is open.
FakeWindow* fake_window = nullptr;
// Any non-null address serves: the fake device is never dereferenced by the engine core.
char fake_device_storage;
EngDevice* const kFakeDevice = reinterpret_cast<EngDevice*>(&fake_device_storage);

// The engine's handle is the FakeWindow's own address under another type, so it may be passed
// about and turned back with AsFake but not used as a real EngWindow.
EngWindow* AsWindow(FakeWindow* w) {
    return reinterpret_cast<EngWindow*>(w);
}

FakeWindow* AsFake(EngWindow* w) {
    return reinterpret_cast<FakeWindow*>(w);
}

// The callbacks are judged differently: the first and last must return more than 0, so a negative
// code fails too, while the middle one fails on 0 alone.
char CreateObjects(EngProgram* p) {
    if (p->PreCreateGraphicsObjectsCB() <= 0) return 0;
    if (p->CreateGraphicsObjectsCB() == 0) return 0;
    return p->PostCreateGraphicsObjectsCB() > 0 ? 1 : 0;
}

void DestroyObjects(EngProgram* p) {
    p->PreDestroyGraphicsDeviceCB();
    p->DestroyGraphicsObjectsCB();
    p->PostDestroyGraphicsObjectsCB();
}

EngWindow* LinkCreateWindow(EngProgram* program, const char*, EngCreateWindowParms* parms, char* result) {
    char rc = program->PreCreateWindowCB(parms);
    // A refusal, zero or negative, goes back to the caller unchanged in *result, and no window is
    // made.
    if (rc <= 0) {
        *result = rc;
        return nullptr;
    }
    fake_window = new FakeWindow();
    fake_window->program = program;
    eng_main_window = AsWindow(fake_window);
    *result = 1;
    return eng_main_window;
}

char LinkCreateGraphicsDevice(EngWindow* w) {
    EngProgram* p = AsFake(w)->program;
    if (p->PreDeviceInitCB() <= 0) return 0;
    // Set before the objects are made, so the creation callbacks find a device. It stays set when
    // a later step fails, and LinkDestroyWindow then still runs the exit callbacks.
    eng_main_device = kFakeDevice;
    if (!CreateObjects(p)) return 0;
    AsFake(w)->objects_created++;
    return p->PostDeviceInitCB() > 0 ? 1 : 0;
}

// Serves two entries of the link table. The device part is skipped when no device was made, so a
// window whose device never came up is just deleted.
void LinkDestroyWindow(EngWindow* w) {
    FakeWindow* f = AsFake(w);
    if (eng_main_device) {
        f->program->PreDeviceExitCB();
        // The objects go while eng_main_device is still set, since their release callbacks may
        // need it; PostDeviceExitCB then runs with it null.
        DestroyObjects(f->program);
        f->objects_destroyed++;
        eng_main_device = nullptr;
        f->program->PostDeviceExitCB();
    }
    if (eng_main_window == w) eng_main_window = nullptr;
    if (fake_window == f) fake_window = nullptr;
    delete f;
}

char LinkGetWindowEvents(EngWindow* w) {
    FakeWindow* f = AsFake(w);
    // Counted before the script runs, so on_pump gets 1 at the first pump.
    f->pumps++;
    if (f->on_pump) f->on_pump(f->pumps);
    return 1;
}

char LinkIsMinimized(EngWindow* w) {
    return AsFake(w)->minimised ? 1 : 0;
}

char LinkCreateGraphicsObjects(EngWindow* w) {
    // Counts the attempt whatever its outcome, whereas LinkCreateGraphicsDevice counts after the
    // objects were made.
    AsFake(w)->objects_created++;
    return CreateObjects(AsFake(w)->program);
}

void LinkDestroyGraphicsObjects(EngWindow* w) {
    AsFake(w)->objects_destroyed++;
    DestroyObjects(AsFake(w)->program);
}

EngDevice* LinkGetDevice(EngWindow*) {
    return eng_main_device;
}

char LinkDeviceIsCreated(EngDevice*) {
    return 0;
}

void LinkSwapBuffers(EngDevice*) {
    if (fake_window) fake_window->swaps++;
}

void LinkClear(EngDevice*, float, float, float) {}
void LinkTurnOnCursor(EngWindow*) {}

void LinkPumpPlatformEvents() {
    if (fake_window) LinkGetWindowEvents(AsWindow(fake_window));
}

// The entries are matched by position, so their order must follow the members of EngWindowLink.
const EngWindowLink fake_link = {
    LinkCreateWindow,      LinkCreateGraphicsDevice, LinkDestroyWindow,         LinkDestroyWindow,
    LinkGetWindowEvents,   LinkIsMinimized,          LinkCreateGraphicsObjects, LinkDestroyGraphicsObjects,
    LinkGetDevice,         LinkDeviceIsCreated,      LinkSwapBuffers,           LinkClear,
    LinkTurnOnCursor,      LinkPumpPlatformEvents,
};

// Worker threads (the lobby thread, web requests) read the clock while the test moves it.
std::atomic<double> fake_now{0};
std::vector<double> fake_sleeps;

double FakeNow() {
    return fake_now.load();
}

void FakeSleep(double seconds) {
    fake_sleeps.push_back(seconds);
    fake_now.store(fake_now.load() + seconds);
}

}  // namespace

FakeWindow* FakeWindow::Current() {
    return fake_window;
}

FakeWindowLinkScope::FakeWindowLinkScope() : m_saved(EngProgramGetWindowLink()) {
    EngProgramSetWindowLink(&fake_link);
}

// A window the test left open is closed first, with its program's exit callbacks, while the fake
// link is still in force; the program must therefore still exist here.
FakeWindowLinkScope::~FakeWindowLinkScope() {
    if (fake_window) {
        LinkDestroyWindow(AsWindow(fake_window));
    }
    eng_main_device = nullptr;
    EngProgramSetWindowLink(m_saved);
}

// Time and sleeps are static and outlive a clock, so each new one starts them afresh before its
// hooks go in.
FakeClock::FakeClock() {
    fake_now.store(0);
    fake_sleeps.clear();
    Install(true);
}

FakeClock::~FakeClock() {
    Install(false);
}

void FakeClock::Install(bool on) {
    EngMainSetClockHook(on ? FakeNow : nullptr);
    EngMainSetSleepHook(on ? FakeSleep : nullptr);
}

double FakeClock::Now() {
    return fake_now.load();
}

void FakeClock::Advance(double seconds) {
    fake_now.store(fake_now.load() + seconds);
}

const std::vector<double>& FakeClock::Sleeps() {
    return fake_sleeps;
}
