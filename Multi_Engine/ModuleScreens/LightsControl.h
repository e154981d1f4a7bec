// LightsControl.h: the lights screen 'mLIG': the ambient level, one directional or one point light, its colour
// (four presets or a custom colour) and the point light's place and height, applied to the table at once.
#pragma once

#include "ModulePage.h"

class ModulesScreens;
struct _LightOptions;

class LightsCC final : public ModulePageCC {
public:
    LightsCC(MWinScreens* screens, ModulesScreens* set);

    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
    // Writes the chosen preset's colour, refreshes the custom colour and the point-light rows, applies the lights.
    void UpdateCB();

private:
    _LightOptions* Lights() const;
    void UpdateLights();

    ModulesScreens* m_set;
};
