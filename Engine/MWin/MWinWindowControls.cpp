// MWinWindowControls.cpp: a window's adding of the composite controls (sliders, colour picker, table, graph,
// formatted-text view, frame box).
#include <new>

#include "EngDebug.h"
#include "MWinColour.h"
#include "MWinFrameButton.h"
#include "MWinGraph.h"
#include "MWinScriptButton.h"
#include "MWinScrollbar.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"

// Each function here builds one composite control and hands it to AddNewButton, whose result it
// casts back to the control's own class. The controls all get the window's MWin, their id and the
// window itself, followed by the texture button's id and the area. Callers should use the returned
// pointer, since it is AddNewButton's answer and not simply the object that was allocated. The
// casts are not checked at run time, so they hold only while AddNewButton returns the object it
// was given, or null.
MWinHorzScrollbar* MWinWindow::AddHorzScrollbar(const char* id, const char* texbut_id, const char* text, float x,
                                                float y, float w, float h) {
    // With nothrow, a failed allocation gives null instead of an exception, and AddNewButton is
    // then called with that null.
    auto* b = new (std::nothrow) MWinHorzScrollbar(m_mwin, id, this, texbut_id, text, x, y, w, h);
    return (MWinHorzScrollbar*)AddNewButton(b);
}

MWinVertScrollbar* MWinWindow::AddVertScrollbar(const char* id, const char* texbut_id, const char* text, float x,
                                                float y, float w, float h) {
    auto* b = new (std::nothrow) MWinVertScrollbar(m_mwin, id, this, texbut_id, text, x, y, w, h);
    return (MWinVertScrollbar*)AddNewButton(b);
}

MWinColour* MWinWindow::AddColour(const char* id, const char* texbut_id, const char* text, float x, float y, float w,
                                  float h) {
    auto* b = new (std::nothrow) MWinColour(m_mwin, id, this, texbut_id, text, x, y, w, h);
    return (MWinColour*)AddNewButton(b);
}

MWinTabPanel* MWinWindow::AddTabPanel(const char* id, const char* texbut_id, float x, float y, float w, float h) {
    auto* b = new (std::nothrow) MWinTabPanel(m_mwin, id, this, texbut_id, x, y, w, h);
    return (MWinTabPanel*)AddNewButton(b);
}

MWinGraph* MWinWindow::AddGraph(const char* id, const char* texbut_id, float x, float y, float w, float h) {
    auto* b = new (std::nothrow) MWinGraph(m_mwin, id, this, texbut_id, x, y, w, h);
    return (MWinGraph*)AddNewButton(b);
}

MWinScriptButton* MWinWindow::AddScriptButton(const char* id, const char* texbut_id, float x, float y, float w,
                                              float h) {
    auto* b = new (std::nothrow) MWinScriptButton(m_mwin, id, this, texbut_id, x, y, w, h);
    return (MWinScriptButton*)AddNewButton(b);
}

// The control made here is an MWinFrameButton, and the title goes where the sliders and the colour
// control pass their text.
MWinFrameButton* MWinWindow::AddBackButton(const char* id, const char* texbut_id, const char* title, float x, float y,
                                           float w, float h) {
    auto* b = new (std::nothrow) MWinFrameButton(m_mwin, id, this, texbut_id, title, x, y, w, h);
    return (MWinFrameButton*)AddNewButton(b);
}
