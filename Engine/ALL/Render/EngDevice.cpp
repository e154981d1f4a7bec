// EngDevice.cpp: the drawing device's life cycle and its render-state operations, forwarded to the OpenGL device.
#include "EngDevice.h"

#include <new>

#include "EngDebug.h"
#include "EngDeviceGL.h"
#include "EngMain.h"
#include "EngMath.h"
#include "EngQuadBatchGL.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"

// Stands in front of the OpenGL device: the drawing calls check IsGL and pass their arguments on
// to eng_main_device_gl, and without it a void call does nothing and a query returns 0 or null.
// Create makes that object and publishes this one as eng_main_device; Destroy takes both back. The
// GL object is a global and not a member, so one device can be in use at a time. The viewport
// helpers fill plain structs and need no device.
void EngDeviceResetViewportStruct(_EngDeviceViewport* vp) {
    EngDeviceSetViewportStructToSize(vp, 0, 0, 99, 99);
}

// A null struct is ignored. The depth range goes back to 0 to 1 on each call, so a caller that
// wants another range must set min_z and max_z afterwards.
void EngDeviceSetViewportStructToSize(_EngDeviceViewport* vp, int x, int y, int width, int height) {
    if (!vp) return;
    vp->x = x;
    vp->y = y;
    vp->width = width;
    vp->height = height;
    vp->min_z = 0.0f;
    vp->max_z = 1.0f;
}

// The x ratio scales x and width, the y ratio y and height, and each result is rounded by itself.
// With ratios of 1.5 and 2, the area 10, 10, 100, 50 becomes 15, 20, 150, 100.
void EngDeviceSetViewportStructToSizeRatioed(_EngDeviceViewport* vp, int x, int y, int width, int height) {
    EngDeviceSetViewportStructToSize(vp, EngMathRound((float)x * eng_main_window_x_ratio),
                                     EngMathRound((float)y * eng_main_window_y_ratio),
                                     EngMathRound((float)width * eng_main_window_x_ratio),
                                     EngMathRound((float)height * eng_main_window_y_ratio));
}

// Both tests are needed: the type can already be GL before Create has made the object, and it
// still is after Destroy has removed it.
bool EngDevice::IsGL() {
    return eng_main_device_type == ENG_DEVICE_TYPE_GL && eng_main_device_gl != nullptr;
}

// Clears the shared pointer without deleting what it points to, so an earlier device must have
// been destroyed before another is constructed.
EngDevice::EngDevice(EngWindow* window) : m_created(0), m_window(window) {
    eng_main_device_gl = nullptr;
}

EngDevice::~EngDevice() {
    Destroy();
}

char EngDevice::Create(char windowed, int width, int height, int bit_depth, int refresh_rate) {
    // Stays null until the end, so code that runs during creation finds no half-made device in the
    // global, and a failed Create leaves it null.
    eng_main_device = nullptr;
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) {
        return 0;
    }
    // An object left by an earlier failed Create is used again, so a retry does not allocate a
    // second one.
    if (!eng_main_device_gl) {
        eng_main_device_gl = new (std::nothrow) EngDeviceGL(this);
        if (!eng_main_device_gl) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return 0;
        }
    }
    // On failure the GL object is kept for a retry or for Destroy. IsGL can therefore be true
    // while m_created is still 0, and the two must not be taken for the same thing.
    if (!eng_main_device_gl->Create(windowed, width, height, bit_depth, refresh_rate)) {
        return 0;
    }
    m_created = 1;
    eng_main_device = this;
    return 1;
}

void EngDevice::Destroy() {
    if (eng_main_device_gl) {
        // The pointer is cleared after the delete, so calls made through this class while the GL
        // destructor runs still reach the object.
        delete eng_main_device_gl;
        eng_main_device_gl = nullptr;
    }
    // Runs even without a GL object, so the destructor can follow an explicit Destroy and just
    // clear the same values again.
    m_created = 0;
    eng_main_device = nullptr;
}

void EngDevice::WindowResized() {
    // Tests the pointer alone and not the device type, unlike SetFullViewportSize, which makes the
    // same call.
    if (eng_main_device_gl) eng_main_device_gl->SetFullViewportSize();
}

void EngDevice::SetFullViewportSize() {
    if (IsGL()) eng_main_device_gl->SetFullViewportSize();
}

void EngDevice::MiscInitVars() {
    if (eng_main_device_gl) eng_main_device_gl->MiscInitVars();
}

void EngDevice::MiscResetVariables() {
    if (eng_main_device_gl) eng_main_device_gl->MiscResetVariables();
}

char EngDevice::UseCurrentContext_GL() {
    // A result of 0 also covers the case where no GL object exists yet.
    return eng_main_device_gl ? eng_main_device_gl->UseCurrentContext() : 0;
}

void EngDevice::WindowDestroyed_GL() {
    // Goes through the window so that the program's exit callbacks run around the teardown. The
    // window deletes its device on the way, normally this object, so nothing may touch a member
    // after this call.
    if (m_window) m_window->DestroyGraphicsDevice();
}

int EngDevice::GetFullScreenRefreshRate() {
    DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM);
    return 0;
}

void EngDevice::SwapBuffers() {
    if (IsGL()) eng_main_device_gl->SwapBuffers();
}

void EngDevice::FinishDrawing() {
    if (IsGL()) eng_main_device_gl->FinishDrawing();
}

char EngDevice::CanPresentArea() {
    // The && binds tighter than the ?:, so 0 is returned for another device type, for a missing GL
    // object and while eng_gl_3d_setup is not set.
    return IsGL() && eng_gl_3d_setup ? eng_main_device_gl->AglCanPresentArea_LINUX() : 0;
}

char EngDevice::PresentArea(int x, int y, int width, int height) {
    // Repeats the conditions of CanPresentArea, so a call made without asking first returns 0
    // instead of reaching a GL device that is not set up.
    return IsGL() && eng_gl_3d_setup ? eng_main_device_gl->AglPresentArea_LINUX(x, y, width, height) : 0;
}

void EngDevice::BeginQuadBatch() {
    // The batch functions are free functions and not members of the GL object, so IsGL is what
    // keeps a batch from being opened without a device.
    if (IsGL()) EngQuadBatchOpen();
}

void EngDevice::EndQuadBatch() {
    if (IsGL()) EngQuadBatchClose();
}

void EngDevice::SetQuadBatching(char on) {
    // Before Create has made the GL object the setting is dropped, not stored for later, so it has
    // to be made once the device exists.
    if (IsGL()) EngQuadBatchEnable(on);
}

char EngDevice::IsQuadBatchingOn() {
    // A 0 can mean that batching is off or that there is no GL device.
    return IsGL() ? EngQuadBatchIsEnabled() : 0;
}

void EngDevice::SetMaxTextureSizeForLoadingImages_GL(int size) {
    // Like the batching switch, this is lost when called before the GL object exists.
    if (IsGL()) eng_main_device_gl->SetMaxTextureSizeForLoadingImages_GL(size);
}

void EngDevice::SupportLuminanceOnlyTextures_GL(char on) {
    if (IsGL()) eng_main_device_gl->SupportLuminanceOnlyTextures_GL(on);
}

char EngDevice::AreLuminanceOnlyTexturesSupported_GL() {
    return IsGL() ? eng_main_device_gl->AreLuminanceOnlyTexturesSupported_GL() : 0;
}

char EngDevice::DrawSpecularHighlightsOnTopOfTexture_GL(char on) {
    return eng_main_device_gl ? eng_main_device_gl->DrawSpecularHighlightsOnTopOfTexture(on) : 0;
}

char EngDevice::SetCurrentColourWhite_GL(char report_if_not_white) {
    return IsGL() ? eng_main_device_gl->SetCurrentColourWhite(report_if_not_white) : 0;
}

char EngDevice::BeginRendering() {
    return IsGL() ? eng_main_device_gl->BeginRendering() : 0;
}

char EngDevice::BeginRenderingIfNeeded() {
    return IsGL() ? eng_main_device_gl->BeginRenderingIfNeeded() : 0;
}

void EngDevice::EndRendering() {
    if (IsGL()) eng_main_device_gl->EndRendering();
}

char EngDevice::IsRenderingOn() {
    return IsGL() ? eng_main_device_gl->IsRenderingOn() : 0;
}

void EngDevice::SetClearColour(float r, float g, float b) {
    // The colour is handed straight to the GL object and no copy is kept here, so a colour set
    // before Create is lost.
    if (IsGL()) eng_main_device_gl->SetClearColour(r, g, b);
}

void EngDevice::SetClearColour(const _ColourRGB* colour) {
    if (IsGL()) eng_main_device_gl->SetClearColour(colour);
}

void EngDevice::GetClearColour(_ColourRGB* colour) {
    // Without a GL device the caller's struct is left as it was, and no result tells of it; give
    // it a value beforehand.
    if (IsGL()) eng_main_device_gl->GetClearColour(colour);
}

void EngDevice::GetClearColour(float* r, float* g, float* b) {
    if (IsGL()) eng_main_device_gl->GetClearColour(r, g, b);
}

void EngDevice::ClearScreen() {
    if (IsGL()) eng_main_device_gl->ClearScreen();
}

void EngDevice::ClearScreenAndDepthBuffers() {
    if (IsGL()) eng_main_device_gl->ClearScreenAndDepthBuffers();
}

void EngDevice::ClearScreenBuffer() {
    if (IsGL()) eng_main_device_gl->ClearScreenBuffer();
}

void EngDevice::ClearDepthBuffer() {
    if (IsGL()) eng_main_device_gl->ClearDepthBuffer();
}

void EngDevice::ForceClearDepthBuffer() {
    if (IsGL()) eng_main_device_gl->ForceClearDepthBuffer();
}

char EngDevice::IsLightingOn() {
    return IsGL() ? eng_main_device_gl->IsLightingOn() : 0;
}

void EngDevice::TurnOnLighting() {
    if (IsGL()) eng_main_device_gl->TurnOnLighting();
}

void EngDevice::TurnOffLighting() {
    if (IsGL()) eng_main_device_gl->TurnOffLighting();
}

char EngDevice::TurnOnLightingIfNeeded() {
    // The GL device's answer is passed back. Without one it is 0, so a caller that undoes the
    // change only on a nonzero answer has nothing to undo.
    return IsGL() ? eng_main_device_gl->TurnOnLightingIfNeeded() : 0;
}

char EngDevice::TurnOffLightingIfNeeded() {
    return IsGL() ? eng_main_device_gl->TurnOffLightingIfNeeded() : 0;
}

void EngDevice::UseDepthBuffer(char on) {
    if (IsGL()) eng_main_device_gl->UseDepthBuffer(on);
}

char EngDevice::IsDepthBufferOn() {
    return IsGL() ? eng_main_device_gl->IsDepthBufferOn() : 0;
}

void EngDevice::TurnOnDepthBuffer() {
    if (IsGL()) eng_main_device_gl->TurnOnDepthBuffer();
}

void EngDevice::TurnOffDepthBuffer() {
    if (IsGL()) eng_main_device_gl->TurnOffDepthBuffer();
}

char EngDevice::TurnOffDepthBufferIfNeeded() {
    return IsGL() ? eng_main_device_gl->TurnOffDepthBufferIfNeeded() : 0;
}

void EngDevice::EnableBlendingType(int type) {
    if (IsGL()) eng_main_device_gl->EnableBlendingType(type);
}

void EngDevice::EnableSpecificBlending(int source, int destination) {
    if (IsGL()) eng_main_device_gl->EnableSpecificBlending(source, destination);
}

void EngDevice::DisableBlending() {
    if (IsGL()) eng_main_device_gl->DisableBlending();
}

char EngDevice::IsBlendingEnabled() {
    return IsGL() ? eng_main_device_gl->IsBlendingEnabled() : 0;
}

char EngDevice::GetBlendingState(char* on, int* source, int* destination) {
    // On the 0 given without a GL device none of the three outputs is written, so check the result
    // before handing them to SetBlendingState.
    return IsGL() ? eng_main_device_gl->GetBlendingState(on, source, destination) : 0;
}

void EngDevice::SetBlendingState(char on, int source, int destination) {
    if (IsGL()) eng_main_device_gl->SetBlendingState(on, source, destination);
}

char EngDevice::SaveOrRestoreBlendingState(char save) {
    // One call serves both directions, chosen by save, and the saved state is not handed to the
    // caller.
    return IsGL() ? eng_main_device_gl->SaveOrRestoreBlendingState(save) : 0;
}

char EngDevice::SaveOrRestoreBlendingLightingAnd2DStates(char save) {
    return IsGL() ? eng_main_device_gl->SaveOrRestoreBlendingLightingAnd2DStates(save) : 0;
}

void EngDevice::PrepareFor2D(char turn_off_lighting) {
    if (IsGL()) eng_main_device_gl->PrepareFor2D(turn_off_lighting);
}

void EngDevice::PrepareFor2DWithOrientation(char turn_off_lighting) {
    if (IsGL()) eng_main_device_gl->PrepareFor2DWithOrientation(turn_off_lighting);
}

char EngDevice::PrepareFor2DIfNeeded(char turn_off_lighting) {
    return IsGL() ? eng_main_device_gl->PrepareFor2DIfNeeded(turn_off_lighting) : 0;
}

char EngDevice::PrepareFor2DWithOrientationIfNeeded(char turn_off_lighting) {
    return IsGL() ? eng_main_device_gl->PrepareFor2DWithOrientationIfNeeded(turn_off_lighting) : 0;
}

void EngDevice::RestoreAfter2D() {
    if (IsGL()) eng_main_device_gl->RestoreAfter2D();
}

char EngDevice::Is2dPrepared() {
    return IsGL() ? eng_main_device_gl->Is2dPrepared() : 0;
}

char EngDevice::AreTwoSidedPolygonsOn() {
    return IsGL() ? eng_main_device_gl->AreTwoSidedPolygonsOn() : 0;
}

void EngDevice::ShowTwoSidedPolygons(char two_sided) {
    if (IsGL()) eng_main_device_gl->ShowTwoSidedPolygons(two_sided);
}

char EngDevice::ShowTwoSidedPolygonsIfNeeded(char two_sided) {
    return IsGL() ? eng_main_device_gl->ShowTwoSidedPolygonsIfNeeded(two_sided) : 0;
}

void EngDevice::SetPolygonDrawOrder(char counter_clockwise) {
    if (IsGL()) eng_main_device_gl->SetPolygonDrawOrder(counter_clockwise);
}

void EngDevice::SetViewportFullScreen() {
    if (IsGL()) eng_main_device_gl->SetViewportFullScreen();
}

void EngDevice::SetViewportToSize(int x, int y, int width, int height) {
    if (IsGL()) eng_main_device_gl->SetViewportToSize(x, y, width, height);
}

void EngDevice::SetViewportToSize(const _Dimension* area) {
    // The area goes on without a null check at this level; the same holds for the other overloads
    // that take a pointer.
    if (IsGL()) eng_main_device_gl->SetViewportToSize(area);
}

void EngDevice::SetViewportToSizeRatioed(int x, int y, int width, int height) {
    if (IsGL()) eng_main_device_gl->SetViewportToSizeRatioed(x, y, width, height);
}

void EngDevice::SetViewportToSizeRatioed(const _Dimension* area) {
    if (IsGL()) eng_main_device_gl->SetViewportToSizeRatioed(area);
}

void EngDevice::SetViewportToSizeWithOrientationRatioed(int x, int y, int width, int height) {
    if (IsGL()) eng_main_device_gl->SetViewportToSizeWithOrientationRatioed(x, y, width, height);
}

void EngDevice::SetViewportToSizeWithOrientationRatioed(const _Dimension* area) {
    if (IsGL()) eng_main_device_gl->SetViewportToSizeWithOrientationRatioed(area);
}

void EngDevice::SetViewportToViewportStruct(const _EngDeviceViewport* vp) {
    if (IsGL()) eng_main_device_gl->SetViewportToViewportStruct(vp);
}

void EngDevice::SetViewportToViewportStructRatioed(const _EngDeviceViewport* vp) {
    if (IsGL()) eng_main_device_gl->SetViewportToViewportStructRatioed(vp);
}

void EngDevice::SetViewportToViewportStructWithOrientationRatioed(const _EngDeviceViewport* vp) {
    if (IsGL()) eng_main_device_gl->SetViewportToViewportStructWithOrientationRatioed(vp);
}

_EngDeviceViewport* EngDevice::GetFullScreenViewport() {
    // Callers must expect null when there is no GL device. The struct may belong to the GL object,
    // so the pointer should not be kept past Destroy.
    return IsGL() ? eng_main_device_gl->GetFullScreenViewport() : nullptr;
}

_EngDeviceViewport* EngDevice::GetCurrentViewport() {
    return IsGL() ? eng_main_device_gl->GetCurrentViewport() : nullptr;
}

void EngDevice::GetCurrentViewport(_EngDeviceViewport* out) {
    // Fills the caller's own struct, which suits a value that must outlast later viewport changes;
    // without a GL device the struct is not written.
    if (IsGL()) eng_main_device_gl->GetCurrentViewport(out);
}

char EngDevice::IsViewportFullScreen() {
    return IsGL() ? eng_main_device_gl->IsViewportFullScreen() : 0;
}

void EngDevice::CropToArea(int x, int y, int width, int height) {
    if (IsGL()) eng_main_device_gl->CropToArea(x, y, width, height);
}

void EngDevice::CropToArea(const _Dimension* area) {
    if (IsGL()) eng_main_device_gl->CropToArea(area);
}

void EngDevice::CropToAreaRatioed(float x, float y, float width, float height) {
    // The ratioed crops take floats where CropToArea takes whole numbers, so a fraction such as
    // 10.5 reaches the GL device uncut.
    if (IsGL()) eng_main_device_gl->CropToAreaRatioed(x, y, width, height);
}

void EngDevice::CropToAreaRatioed(const _Dimension* area) {
    if (IsGL()) eng_main_device_gl->CropToAreaRatioed(area);
}

void EngDevice::CropToAreaInViewportRatioed(float x, float y, float width, float height) {
    if (IsGL()) eng_main_device_gl->CropToAreaInViewportRatioed(x, y, width, height);
}

void EngDevice::CropToAreaInViewportRatioed(const _Dimension* area) {
    if (IsGL()) eng_main_device_gl->CropToAreaInViewportRatioed(area);
}

char EngDevice::IsCropOn() {
    // A 0 can mean that no crop is set or that no GL device exists.
    return IsGL() ? eng_main_device_gl->IsCropOn() : 0;
}

void EngDevice::TurnOffCrop() {
    if (IsGL()) eng_main_device_gl->TurnOffCrop();
}

void EngDevice::LimitDrawingToArea(int x, int y, int width, int height) {
    if (IsGL()) eng_main_device_gl->LimitDrawingToArea(x, y, width, height);
}

void EngDevice::EndDrawingLimit() {
    // Has no effect once the GL object is gone, so a limit need not be ended before Destroy for
    // this call to be valid.
    if (IsGL()) eng_main_device_gl->EndDrawingLimit();
}
