// filechooser_bench.cpp: the time the file chooser window takes to open on a folder of 10,000 files against one
// of 10 files, in a real window: listing, sorting and the first frame drawn, averaged over several openings.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchGui.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "EngWindowParms.h"
#include "GetFileWin.h"
#include "MWin.h"
#include "TestSkin.h"

namespace {

const int kOpenings = 10;

// A fresh folder of n files with mixed names, half of them pictures.
std::string MakeFolder(int n) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/davave-chooser-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    char name[64];
    for (int i = 0; i < n; i++) {
        snprintf(name, sizeof(name), "/%s %05d.%s", (i % 3) ? "Photo" : "notes", (i * 7919) % 100000,
                 (i % 2) ? "jpg" : "txt");
        FILE* f = fopen((pattern + name).c_str(), "w");
        if (f) fclose(f);
    }
    for (int i = 0; i < 20; i++) mkdir((pattern + "/Folder " + std::to_string(i)).c_str(), 0700);
    return pattern;
}

// Seconds from asking for the chooser to its first frame on screen; *listing gets the share of the opening
// itself (reading, sorting and filling the panels) without the frame.
double OpenTime(MWin* mwin, const std::string& folder, double* listing = nullptr) {
    double total = 0, opened = 0;
    for (int i = 0; i < kOpenings + 1; i++) {
        GetFileWin win;
        auto start = std::chrono::steady_clock::now();
        win.StartGetFile(mwin, "Bench", folder.c_str(), 1, 0, nullptr, nullptr, "jpg", "png");
        std::chrono::duration<double> o = std::chrono::steady_clock::now() - start;
        if (i > 0) opened += o.count();
        eng_main_device->ClearScreen();
        mwin->RenderMain();
        eng_main_device->SwapBuffers();
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        if (i > 0) total += d.count();  // the first opening warms the caches
        win.Stop();
    }
    if (listing) *listing = opened / kOpenings;
    return total / kOpenings;
}

}  // namespace

int main() {
    EngProgram program;
    MWin* mwin = BenchOpenGui(&program, "File chooser bench");
    if (!mwin) return 1;
    const std::string small = MakeFolder(10), large = MakeFolder(10000);
    // A round of both first, so that neither pays for the fonts, the skin and the caches.
    OpenTime(mwin, small);
    OpenTime(mwin, large);
    double l_small = 0, l_large = 0;
    const double t_small = OpenTime(mwin, small, &l_small), t_large = OpenTime(mwin, large, &l_large);
    printf("chooser opening to its first frame: 10,000 files %.1f ms, 10 files %.1f ms: ratio %.1f\n",
           t_large * 1000, t_small * 1000, t_large / t_small);
    printf("of which the opening itself: 10,000 files %.1f ms, 10 files %.1f ms\n", l_large * 1000, l_small * 1000);
    std::error_code ec;
    std::filesystem::remove_all(small, ec);
    std::filesystem::remove_all(large, ec);
    delete mwin;
    program.Exit();
    return 0;
}
