// gui_bench.cpp: the GUI's drawing cost in a real window: a screen of 100 controls per frame against an empty
// frame, and a list panel of 10,000 rows against one of 12 rows (only the visible rows may cost); each ratio is
// measured five times and its median printed, with the draw calls the frame's quad batch made per frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchGui.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngQuadBatchGL.h"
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

const int kFrames = 200;
const int kRuns = 5;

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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void FillHundredControls(MWin* mwin) {
    MWinWindow* w = NewScreen(mwin);
    for (int i = 0; i < 100 && w; i++) {
        float x = 8 + (float)(i % 10) * 63, y = 8 + (float)(i / 10) * 47;
        MWinButtonType type = (i % 4 == 3) ? MWIN_BUTTON_CHECKBOX : MWIN_BUTTON_PUSH;
        MWinButton* b = w->AddButton(("B" + std::to_string(i)).c_str(), type, mwt_default_id, "Button", x, y, 58, 40);
        if (b) b->SetFont("Main");
    }
}

double ListTime(MWin* mwin, int rows) {
    MWinWindow* lw = NewScreen(mwin);
    MWinButton* panel = lw ? lw->AddButton("P", MWIN_BUTTON_PANEL, mwt_default_id, nullptr, 20, 20, 600, 12 * 20)
                           : nullptr;
    if (!panel) return 0;
    panel->SetFont("Main");
    panel->PanelSetStringsCallback(rows, 12, RowText, nullptr);
    panel->PanelSetPos(rows / 2, 0, 0);
    return FrameTime(mwin);
}

}  // namespace

int main() {
    EngProgram program;
    MWin* mwin = BenchOpenGui(&program, "GUI bench");
    if (!mwin) return 1;

    std::vector<double> controls, lists;
    int calls = 0;
    for (int run = 0; run < kRuns; run++) {
        mwin->GetDesktop()->RemoveAllCollections();
        double empty = FrameTime(mwin);
        FillHundredControls(mwin);
        EngQuadBatchResetDrawCalls();
        double hundred = FrameTime(mwin);
        calls = EngQuadBatchDrawCalls() / (kFrames + 20);
        printf("run %d: 100 controls %.3f ms per frame, empty frame %.3f ms: ratio %.1f\n", run + 1, hundred * 1000,
               empty * 1000, hundred / empty);
        controls.push_back(hundred / empty);
        double small = ListTime(mwin, 12), large = ListTime(mwin, 10000);
        printf("run %d: list panel 10,000 rows %.3f ms per frame, 12 rows %.3f ms: ratio %.2f\n", run + 1,
               large * 1000, small * 1000, large / small);
        lists.push_back(large / small);
    }
    printf("100 controls against an empty frame: median ratio %.1f (batched draw calls per frame: %d)\n",
           Median(controls), calls);
    printf("list panel, 10,000 rows against 12: median ratio %.2f\n", Median(lists));

    delete mwin;
    program.Exit();
    return 0;
}
