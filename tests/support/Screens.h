// Screens.h: where a test that shows a screen saves its final picture, and grabbing an X window as a PNG.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The folder of the running test program.
std::string TestProgramFolder();
// <folder>/<Suite>.<Test>.png beside the test program; the folder is made when missing.
std::string TestPicturePath(const char* folder);
// The screens folder's picture of the running test.
std::string TestScreenPath();
// RGBA rows, top first, as a PNG.
bool SavePng(const std::vector<unsigned char>& rgba, int width, int height, const std::string& path);
// What the X window shows (it must be mapped) as opaque RGBA rows, top first; false when it cannot be read.
bool GrabXWindow(unsigned long window, std::vector<unsigned char>* rgba, int* width, int* height);
// What the X window shows (it must be mapped), as an opaque RGBA PNG.
bool SaveXWindowPng(unsigned long window, const std::string& path);
// The same once the window shows more than one colour (it has been drawn): pump lets the window's toolkit work
// between tries; false when it is still blank after seconds.
bool SaveXWindowPngWhenDrawn(unsigned long window, const std::string& path, const std::function<void()>& pump,
                             double seconds = 10.0);
