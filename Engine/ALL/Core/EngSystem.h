// EngSystem.h: waiting, and entry points to the running program and its window (the memory use: EngProcess.h).
#pragma once

#include "EngProcess.h"

// Waits seconds of engine time in 10 ms sleeps, letting the main window handle its events between them;
// 0 at once when the program is exiting (its events have stopped), else 1. Main thread only.
char EngMiscSleep(double seconds);
// The same wait without handling window events.
void EngMiscSleepWithHang(double seconds);

// Asks the running program to end; the main loop stops at its next turn.
void EngMiscCloseProgram();
// Draws a frame outside the main loop (render set) and updates the frame-rate measurement (measure set).
void EngMiscRenderAndSwapBuffers(char render, char measure);
// Moves the main window so that its content's top left lies at x, y and raises it; 0 without a main window.
char EngMiscMoveMainWindow(int x, int y);
char EngMiscMoveMainWindow_LINUX(int x, int y);
