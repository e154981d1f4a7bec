// FileChooserDriver.h: finding the file chooser window's controls and rows on screen, so that tests work it with
// the mouse as a person does.
#pragma once

#include <string>
#include <vector>

#include "MWin.h"
#include "MWinButton.h"

inline MWinButton* ChooserControl(MWin* mwin, const char* id) {
    return mwin->GetButtonFromIDs("GetFileWin", "GetFile", id, 0);
}

// The rows of a chooser panel ("Files" or "Drives") as shown.
inline std::vector<std::string> ChooserRows(MWin* mwin, const char* panel_id = "Files") {
    std::vector<std::string> rows;
    MWinButton* panel = ChooserControl(mwin, panel_id);
    for (int i = 0; panel && i < panel->PanelGetNumEntries(); i++) rows.push_back(panel->PanelGetSelStringForItem(i));
    return rows;
}

// The centre of the row showing text in a panel; false when no such row is on screen.
inline bool ChooserRowCentre(MWinButton* panel, const char* text, float* x, float* y) {
    for (int i = 0; panel && i < panel->PanelGetNumEntries(); i++) {
        _Dimension d;
        if (std::string(panel->PanelGetSelStringForItem(i)) == text && panel->PanelGetNthItemsDimension(i, &d)) {
            *x = d.x + d.width / 2;
            *y = d.y + d.height / 2;
            return true;
        }
    }
    return false;
}
