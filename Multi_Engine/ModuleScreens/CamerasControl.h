// CamerasControl.h: the cameras screen 'mCAM': the player's ten table cameras, each a look point, the eye's side,
// distance and height, the field of view and the aspect, applied to the 3D view at once; in the menus a preview
// of the table beside the controls.
#pragma once

#include "EngDevice.h"
#include "EngMath.h"
#include "ModulePage.h"

class ModulesScreens;
struct _CameraPreset;

enum { CAMERAS_NUM_CHOSEN = 10 };

class CamerasCC final : public ModulePageCC {
public:
    CamerasCC(MWinScreens* screens, ModulesScreens* set);

    void StartingCB(void* param) override;
    void RenderCB(MWinRenderStage stage) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    void WantXButtons(char on) { m_x_buttons = on; }
    // The preview's place in window pixels, from the frame of the page shown in the Options screen.
    void UpdateViewport();
    void SetupButtons();
    void UpdateScrollbars(_CameraPreset* preset);
    const EngDeviceViewport* GetViewport() const { return &m_viewport; }

private:
    _CameraPreset* Current() const;
    void ApplyView(char changed);

    ModulesScreens* m_set;
    EngDeviceViewport m_viewport;
    char m_x_buttons;
    Dimension m_from_x_area;
    Dimension m_center_area;
    float m_rows_y;
};

// The camera choice's item texts: "1" to "10", "-" outside.
const char* CamerasControlListFiller(int index, MWinButton* button, void* context);
