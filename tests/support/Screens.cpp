// Screens.cpp: the screens folder of the tests and the grab of an X window into a PNG.
#include "Screens.h"

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) must come after GoogleTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <lodepng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

int Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return (int)(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

std::string TestProgramFolder() {
    char path[1024];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string s(path);
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : s.substr(0, slash);
}

std::string TestScreenPath() {
    return TestPicturePath("screens");
}

std::string TestPicturePath(const char* name) {
    std::string folder = TestProgramFolder() + "/" + name;
    mkdir(folder.c_str(), 0755);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "picture";
    for (char& c : test) {
        if (c == '/') c = '_';
    }
    return folder + "/" + test + ".png";
}

bool SaveXWindowPng(unsigned long window, const std::string& path) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes a;
    bool ok = XGetWindowAttributes(display, (Window)window, &a) && a.width > 0 && a.height > 0;
    XImage* image = ok ? XGetImage(display, (Window)window, 0, 0, a.width, a.height, AllPlanes, ZPixmap) : nullptr;
    if (image) {
        std::vector<unsigned char> rgba((size_t)a.width * a.height * 4);
        for (int y = 0; y < a.height; y++) {
            for (int x = 0; x < a.width; x++) {
                unsigned long p = XGetPixel(image, x, y);
                unsigned char* out = &rgba[((size_t)y * a.width + x) * 4];
                out[0] = (unsigned char)Channel(p, image->red_mask);
                out[1] = (unsigned char)Channel(p, image->green_mask);
                out[2] = (unsigned char)Channel(p, image->blue_mask);
                out[3] = 255;
            }
        }
        XDestroyImage(image);
        ok = lodepng_encode32_file(path.c_str(), rgba.data(), (unsigned)a.width, (unsigned)a.height) == 0;
    } else {
        ok = false;
    }
    XCloseDisplay(display);
    return ok;
}
