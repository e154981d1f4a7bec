// ModulePage.h: a screen laid out from one table of Normal-layout controls, shown on its own or lent to another
// screen's window (the Options screen's pages), with the bindings the option pages share.
#pragma once

#include "EngDevice.h"
#include "MWinScreens.h"
#include "UserScreens.h"

class MWin;
class MWinWindow;

// One Normal-layout control of a page, for the tables of the pages.
#define MODULE_PAGE_CONTROL(id, type, texbut, text, token, x, y, w, h, sx, sy, align) \
    { nullptr, id, type, texbut, text, token, {{x, y, w, h}}, sx, sy, align }

class ModulePageCC : public MWinCollectionController {
public:
    // The table lives as long as the page.
    ModulePageCC(MWinScreens* screens, const char* collection_id, const UserScreensControl* controls, int count);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}

    // Adds the page's controls to a window (its own, or the Options screen's) and makes it the page's window.
    char AddMainWinWindowButtonsToWindowNormal(MWinWindow* window);
    // The page's control of that id in the page's window, else null.
    MWinButton* Button(const char* id) const;
    // Takes the place of whatever follows the control of that id in another screen's window (a page of the
    // Options screen swapped for another): those controls are removed and this page's added and started.
    char ReplaceControlsAfter(MWinWindow* window, const char* anchor_id);

protected:
    ~ModulePageCC() = default;
    // Binds a choice to a byte with its items (a language token's, else the literal items); no callback.
    void BindChoice(const char* id, void* byte, const char* token, int count, const char* const* items);
    // A horizontal scrollbar's float range (jump and step 0: a tenth and a hundredth) bound to a float.
    void BindFloatBar(const char* id, float* value, float min, float max, float jump, float step, char call);
    void EnableIf(const char* id, char on);

    MWin* m_mwin;
    MWinWindow* m_window;

private:
    const char* m_collection_id;
    const UserScreensControl* m_controls;
    int m_count;
};

// The window pixels inside a preview frame (4 virtual units in from each side), within the device's viewport.
void ModulePageFrameViewport(MWinButton* frame, EngDeviceViewport* viewport);
