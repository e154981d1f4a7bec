// Cameras.h: the table's camera: one of the player's twelve presets (or on phones and tablets a built-in setting)
// turned into the device's look-at view and perspective.
#pragma once

#include "EngTypes.h"
#include "UserOptions.h"

class Game;

enum {
    CAMERAS_MENU_VIEW = 10,
    CAMERAS_MOBILE_VIEW = 11
};

class Cameras {
public:
    explicit Cameras(Game* game);

    // -1 the player's current camera; on phone and tablet layouts the built-in view of the layout.
    void SetView(int view);
    void SetViewMobile(int view, int layout);
    // Sets the stored eye and target again.
    void Update();
    void RestoreToDefault(int num);
    const CameraPreset* GetCameraSettingForMobileLayout(int layout) const;
    const Vector3d* GetEye() const { return &m_eye; }
    const Vector3d* GetTarget() const { return &m_target; }

private:
    void ComputeEyeAndTarget(const CameraPreset* preset);

    Game* m_game;
    CameraPreset m_phone_portrait, m_phone_landscape, m_tablet_portrait, m_tablet_landscape;
    Vector3d m_eye;
    Vector3d m_target;
};

