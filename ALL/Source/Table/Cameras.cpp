// Cameras.cpp: the camera presets and their defaults, and setting the device's view from them.
#include "Cameras.h"

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "Game.h"

namespace {

// Target x, y (negated), z; eye offset x, y, z; field of view; aspect factor.
char PresetOk(const CameraPreset* p) {
    // A zero field of view or aspect marks a preset as unusable. The position and offsets are not
    // tested, since 0 is a normal value there.
    return p->fov != 0 && p->aspect != 0;
}

}  // namespace

// The starting eye and target differ, so Update has a viewing direction even before the first
// SetView. In the presets the eye sits almost straight along z from the target: phone portrait
// gives target z -100 and eye z -100 + 215 = 115.
Cameras::Cameras(Game* game)
    : m_game(game),
      m_phone_portrait{0, 0, -100, 0, 0.0001f, 215, 30, 0.73f},
      m_phone_landscape{0, 0, -100, 0, 0.0001f, 232, 30, 1.6f},
      m_tablet_portrait{0, 0, -100, 0, 0.0001f, 215, 30, 0.8f},
      m_tablet_landscape{0, 0, -100, 0, 0.0001f, 232, 30, 1.44f},
      m_eye{0, 1, 1},
      m_target{0, 0, 0} {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
}

// Only y is negated, and the x and y offsets are subtracted while z is added: y 10 with offset 2
// gives target y -10 and eye y -12.
void Cameras::ComputeEyeAndTarget(const CameraPreset* p) {
    m_target = {p->x, -p->y, p->z};
    m_eye = {p->x - p->ox, -p->y - p->oy, p->z + p->oz};
}

void Cameras::SetView(int view) {
    if (IS_MOBILE()) {
        SetViewMobile(view, -1);
        return;
    }
    if (!eng_main_device) {
        return;
    }
    if (!m_game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return;
    }
    UserOptions* options = m_game->GetUserOptions();
    int num = view;
    // A negative view means the camera stored in the user's options, and a bad stored number is
    // corrected there to 0. A view given by the caller is used as an index unchecked, so it must
    // be below CAMERA_NUM_PRESETS.
    if (view < 0) {
        if (options->current_camera < 0 || options->current_camera >= CAMERA_NUM_PRESETS) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Bad current camera %d (%d)", options->current_camera,
                          CAMERA_NUM_PRESETS);
            options->current_camera = 0;
        }
        num = options->current_camera;
    }
    CameraPreset* preset = &options->cameras.presets[num];
    if (!PresetOk(preset)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Camera %d (%d) not ok. Setting default values.", view,
                      options->current_camera);
        // The preset pointer refers to the same options that are reset here, so the lines below go
        // on with the restored values.
        RestoreToDefault(num);
    }
    ComputeEyeAndTarget(preset);
    eng_main_device->SetPerspectiveFOV(preset->fov, 0);
    eng_main_device->SetPerspectiveAspectRelative(preset->aspect, 1);
    eng_main_device->SetupLookAtViewForOrientation(&m_eye, &m_target);
}

void Cameras::SetViewMobile(int view, int layout) {
    if (!eng_main_device || !m_game) {
        return;
    }
    UserOptions* options = m_game->GetUserOptions();
    const int num = view < 0 ? options->current_camera : view;
    CameraPreset* preset;
    // Only this view comes from the user's options; other numbers use the built-in preset for the
    // layout.
    if (num == CAMERAS_MOBILE_VIEW) {
        preset = &options->cameras.presets[CAMERAS_MOBILE_VIEW];
    } else {
        preset = (CameraPreset*)GetCameraSettingForMobileLayout(layout);
    }
    if (!PresetOk(preset)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Camera %d is invalid.", num);
        // The number may come unchecked from the options, hence the range test. The view stays as
        // it was, and restored values count from the next call.
        if (num >= 0 && num < CAMERA_NUM_PRESETS) {
            CamerasSetDefaultOptions(&options->cameras, num);
        }
        return;
    }
    ComputeEyeAndTarget(preset);
    eng_main_device->SetPerspectiveFOV(preset->fov, 0);
    // The aspect comes from the window here; the preset's own is used only in the validity check.
    eng_main_device->SetPerspectiveAspect(eng_main_window_width_over_height, 1);
    eng_main_device->SetupLookAtViewForOrientation(&m_eye, &m_target);
}

// Sends the stored eye and target again without reading the presets, so changed options show only
// after SetView.
void Cameras::Update() {
    if (eng_main_device) {
        eng_main_device->SetupLookAtViewForOrientation(&m_eye, &m_target);
    }
}

void Cameras::RestoreToDefault(int num) {
    if (!m_game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return;
    }
    CamerasSetDefaultOptions(&m_game->GetUserOptions()->cameras, num);
}

// The result points into this object, so it must not outlive it.
const CameraPreset* Cameras::GetCameraSettingForMobileLayout(int layout) const {
    const EngLayout l = EngLayoutsGetLayout((EngLayout)layout);
    if (EngLayoutsIsTablet(l)) {
        return EngLayoutsIsPortrait(l) ? &m_tablet_portrait : &m_tablet_landscape;
    }
    return EngLayoutsIsPortrait(l) ? &m_phone_portrait : &m_phone_landscape;
}
