// gui_bench.cpp: the GUI's drawing cost in a real window: a screen of 100 controls per frame against an empty
// frame, and a list panel of 10,000 rows against one of 12 rows (only the visible rows may cost).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "BenchGui.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "EngWindowParms.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinUtils.h"
#include "MWinWindow.h"
#include "TestSkin.h"

namespace {

const int kFrames = 400;

// Seconds per frame of clearing, drawing the GUI and swapping, over kFrames frames after a few to warm up.
double FrameTime(MWin* mwin) {
    auto frame = [&] {
        eng_main_device->ClearScreen();
        mwin->RenderMain();
        eng_main_device->SwapBuffers();
    };
    for (int i = 0; i < 20; i++) frame();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; i++) frame();
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / kFrames;
}

MWinWindow* NewScreen(MWin* mwin) {
    mwin->GetDesktop()->RemoveAllCollections();
    MWinCollection* c = mwin->GetDesktop()->AddCollection("BENCH");
    MWinWindowCreateInfo info;
    memset(&info, 0, sizeof(info));
    info.w = 640;
    info.h = 480;
    return c ? c->AddWindow("W", &info) : nullptr;
}

const char* kRow = "A player's name, 1234 points";

const char* RowText(int, MWinButton*, void*) {
    return kRow;
}

}  // namespace

int main() {
    EngProgram program;
    MWin* mwin = BenchOpenGui(&program, "GUI bench");
    if (!mwin) return 1;

    mwin->GetDesktop()->RemoveAllCollections();
    double empty = FrameTime(mwin);
    MWinWindow* w = NewScreen(mwin);
    for (int i = 0; i < 100; i++) {
        float x = 8 + (float)(i % 10) * 63, y = 8 + (float)(i / 10) * 47;
        MWinButtonType type = (i % 4 == 3) ? MWIN_BUTTON_CHECKBOX : MWIN_BUTTON_PUSH;
        MWinButton* b = w->AddButton(("B" + std::to_string(i)).c_str(), type, mwt_default_id, "Button", x, y, 58, 40);
        if (b) b->SetFont("Main");
    }
    double hundred = FrameTime(mwin);
    printf("100 controls: %.3f ms per frame, empty frame %.3f ms: ratio %.1f\n", hundred * 1000, empty * 1000,
           hundred / empty);

    auto list_time = [&](int rows) {
        MWinWindow* lw = NewScreen(mwin);
        MWinButton* panel = lw->AddButton("P", MWIN_BUTTON_PANEL, mwt_default_id, nullptr, 20, 20, 600, 12 * 20);
        panel->SetFont("Main");
        panel->PanelSetStringsCallback(rows, 12, RowText, nullptr);
        panel->PanelSetPos(rows / 2, 0, 0);
        return FrameTime(mwin);
    };
    double small = list_time(12), large = list_time(10000);
    printf("list panel: 10,000 rows %.3f ms per frame, 12 rows %.3f ms: ratio %.2f\n", large * 1000, small * 1000,
           large / small);

    delete mwin;
    program.Exit();
    return 0;
}
