// EngDevice.h: the drawing device every caller draws through, its viewport record and the blend-factor values.
#pragma once

#include "EngTypes.h"

class EngWindow;
class EngMatrix;
class EngDeviceGL;

// The one OpenGL device behind EngDevice, and whether a GL context exists (drawing does nothing while clear).
extern EngDeviceGL* eng_main_device_gl;
extern char eng_gl_3d_setup;

// A viewport in window pixels, top-left corner counted from the window's top-left.
typedef struct _EngDeviceViewport {
    int x, y;
    int width, height;
    float min_z, max_z;
} EngDeviceViewport;

// The GL blend factors, for EnableSpecificBlending; set when the device's variables are initialised.
extern int EDEV_BLEND_ZERO;
extern int EDEV_BLEND_ONE;
extern int EDEV_BLEND_SRC_COLOUR;
extern int EDEV_BLEND_INV_SRC_COLOUR;
extern int EDEV_BLEND_SRC_ALPHA;
extern int EDEV_BLEND_INV_SRC_ALPHA;
extern int EDEV_BLEND_DEST_ALPHA;
extern int EDEV_BLEND_INV_DEST_ALPHA;
extern int EDEV_BLEND_DEST_COLOUR;
extern int EDEV_BLEND_INV_DEST_COLOUR;
extern int EDEV_BLEND_SRC_ALPHA_SATURATE;

void EngDeviceResetViewportStruct(_EngDeviceViewport* vp);
void EngDeviceSetViewportStructToSize(_EngDeviceViewport* vp, int x, int y, int width, int height);
void EngDeviceSetViewportStructToSizeRatioed(_EngDeviceViewport* vp, int x, int y, int width, int height);

// Every operation forwards to the one OpenGL device (eng_main_device_gl) and does nothing, returning 0,
// while the device kind is not OpenGL or that object does not exist.
class EngDevice {
public:
    explicit EngDevice(EngWindow* window);
    ~EngDevice();
    EngDevice(const EngDevice&) = delete;
    EngDevice& operator=(const EngDevice&) = delete;

    // Life cycle, driven by the window.
    char Create(char windowed, int width, int height, int bit_depth, int refresh_rate);
    void Destroy();
    char IsCreated() const { return m_created; }
    void GoingToBeDestroyed() {}
    void WindowResized();
    void SetFullViewportSize();
    void MiscInitVars();
    void MiscResetVariables();
    char UseCurrentContext_GL();
    void WindowDestroyed_GL();
    int GetFullScreenRefreshRate();
    void SwapBuffers();
    // Waits until everything drawn so far is in the frame.
    void FinishDrawing();
    // Whether the platform can show a part of the frame being drawn without presenting the rest.
    char CanPresentArea();
    // Shows the frame being drawn within the area (pixels of the window from its top left) and leaves the rest of the
    // window as it is; 0 when the platform cannot.
    char PresentArea(int x, int y, int width, int height);

    // Capabilities the texture loader reads.
    void SetMaxTextureSizeForLoadingImages_GL(int size);
    void SupportLuminanceOnlyTextures_GL(char on);
    char AreLuminanceOnlyTexturesSupported_GL();
    char DrawSpecularHighlightsOnTopOfTexture_GL(char on);
    char SetCurrentColourWhite_GL(char report_if_not_white);

    // The frame's quad batch (EngQuadBatchGL.h): between begin and end, textured 2D quads and letters are gathered
    // and drawn in as few calls as keep every pixel as it was; begins nest and the outermost end draws them.
    void BeginQuadBatch();
    void EndQuadBatch();
    void SetQuadBatching(char on);
    char IsQuadBatchingOn();

    // Frame markers.
    char BeginRendering();
    char BeginRenderingIfNeeded();
    void EndRendering();
    char IsRenderingOn();

    // Clearing.
    void SetClearColour(float r, float g, float b);
    void SetClearColour(const _ColourRGB* colour);
    void GetClearColour(_ColourRGB* colour);
    void GetClearColour(float* r, float* g, float* b);
    void ClearScreen();
    void ClearScreenAndDepthBuffers();
    void ClearScreenBuffer();
    void ClearDepthBuffer();
    void ForceClearDepthBuffer();

    // Lighting and depth switches.
    char IsLightingOn();
    void TurnOnLighting();
    void TurnOffLighting();
    char TurnOnLightingIfNeeded();
    char TurnOffLightingIfNeeded();
    void UseDepthBuffer(char on);
    char IsDepthBufferOn();
    void TurnOnDepthBuffer();
    void TurnOffDepthBuffer();
    char TurnOffDepthBufferIfNeeded();

    // Blending: numbered types 0..18 or explicit factors, one saved copy of the state per slot.
    void EnableBlendingType(int type);
    void EnableSpecificBlending(int source, int destination);
    void DisableBlending();
    char IsBlendingEnabled();
    char GetBlendingState(char* on, int* source, int* destination);
    void SetBlendingState(char on, int source, int destination);
    char SaveOrRestoreBlendingState(char save);
    char SaveOrRestoreBlendingLightingAnd2DStates(char save);

    // 2D mode.
    void PrepareFor2D(char turn_off_lighting);
    void PrepareFor2DWithOrientation(char turn_off_lighting);
    char PrepareFor2DIfNeeded(char turn_off_lighting);
    char PrepareFor2DWithOrientationIfNeeded(char turn_off_lighting);
    void RestoreAfter2D();
    char Is2dPrepared();

    // Faces.
    char AreTwoSidedPolygonsOn();
    void ShowTwoSidedPolygons(char two_sided);
    char ShowTwoSidedPolygonsIfNeeded(char two_sided);
    void SetPolygonDrawOrder(char counter_clockwise);

    // Viewports, in window pixels or in the 640x480 virtual screen.
    void SetViewportFullScreen();
    void SetViewportToSize(int x, int y, int width, int height);
    void SetViewportToSize(const _Dimension* area);
    void SetViewportToSizeRatioed(int x, int y, int width, int height);
    void SetViewportToSizeRatioed(const _Dimension* area);
    void SetViewportToSizeWithOrientationRatioed(int x, int y, int width, int height);
    void SetViewportToSizeWithOrientationRatioed(const _Dimension* area);
    void SetViewportToViewportStruct(const _EngDeviceViewport* vp);
    void SetViewportToViewportStructRatioed(const _EngDeviceViewport* vp);
    void SetViewportToViewportStructWithOrientationRatioed(const _EngDeviceViewport* vp);
    _EngDeviceViewport* GetFullScreenViewport();
    _EngDeviceViewport* GetCurrentViewport();
    void GetCurrentViewport(_EngDeviceViewport* out);
    char IsViewportFullScreen();

    // Scissor clipping.
    void CropToArea(int x, int y, int width, int height);
    void CropToArea(const _Dimension* area);
    void CropToAreaRatioed(float x, float y, float width, float height);
    void CropToAreaRatioed(const _Dimension* area);
    void CropToAreaInViewportRatioed(float x, float y, float width, float height);
    void CropToAreaInViewportRatioed(const _Dimension* area);
    char IsCropOn();
    void TurnOffCrop();
    // Every clear and draw, crops included, kept within an area of the window (pixels from its top left) until the
    // limit is lifted: a frame that changes one small area draws that area alone.
    void LimitDrawingToArea(int x, int y, int width, int height);
    void EndDrawingLimit();

    // Perspective and camera; the camera lives in the projection matrix.
    void SetPerspectiveFOV(float degrees, char update);
    float GetPerspectiveFOV();
    void SetPerspectiveAspect(float aspect, char update);
    void SetPerspectiveAspectRelative(float aspect, char update);
    float GetPerspectiveAspect();
    void SetPerspectiveNearAndFarPlanes(float near_z, float far_z, char update);
    void SetProjectionMatrixToMatrix(const EngMatrix* matrix);
    void SetProjectionMatrixToCurrent();
    void SetProjectionMatrixFor2D();
    void GetProjectionMatrix(EngMatrix* out);
    EngMatrix* GetProjectionMatrix();
    void GetViewMatrix(EngMatrix* out);
    void SetupLookAtView(const _Vector3d* eye, const _Vector3d* target);
    void SetupLookAtViewForOrientation(const _Vector3d* eye, const _Vector3d* target);
    void SetupLookAtViewInvUp(const _Vector3d* eye, const _Vector3d* target);
    void SetupLookAtViewAxisUp(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up);
    void SetupLookAtViewAxisUpLH(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up);

    // The model-view matrix: builders load identity first, the Mult forms multiply the current one.
    void SetTransformMatrixIdentity();
    void SetTransformMatrixIdentityWithOrientation();
    void SetTransformMatrixForOrientation(_EngOrientation orientation);
    void SetTransformMatrixForOrientation();
    void SetTransformMatrix(const EngMatrix* matrix);
    void GetTransformMatrix(EngMatrix* out);
    void PushTransformMatrix();
    void PopTransformMatrix();
    void PushAllMatrices() {}
    void PopAllMatrices() {}
    void PushPopMatricesAndLighting(char, char) {}
    void SetTransformMatrixPos(float x, float y, float z);
    void SetTransformMatrixRot(float x, float y, float z);
    void SetTransformMatrixRotDeg(float x, float y, float z);
    void SetTransformMatrixPosRot(float px, float py, float pz, float rx, float ry, float rz);
    void SetTransformMatrixPosRotZDeg(float px, float py, float pz, float degrees);
    void SetTransformMatrixPosScale(float px, float py, float pz, float sx, float sy, float sz);
    void SetTransformMatrixPosRotScale(float px, float py, float pz, float rx, float ry, float rz, float sx, float sy,
                                       float sz);
    void SetTransformMatrixPosScaleRot(float px, float py, float pz, float sx, float sy, float sz, float rx, float ry,
                                       float rz);
    void SetTransformMatrixXScaleZRotPos(float sx, float degrees, float px, float py, float pz);
    void SetTransformMatrixPos(const _Vector3d* pos);
    void SetTransformMatrixRot(const _Vector3d* rot);
    void SetTransformMatrixPosRot(const _Vector3d* pos, const _Vector3d* rot);
    void SetTransformMatrixPosRotDeg(const _Vector3d* pos, const _Vector3d* rot);
    void SetTransformMatrixPosRotZyx(const _Vector3d* pos, const _Vector3d* rot);
    void SetTransformMatrixPosRotZyxDeg(const _Vector3d* pos, const _Vector3d* rot);
    void SetTransformMatrixPosRotScale(const _Vector3d* pos, const _Vector3d* rot, const _Vector3d* scale);
    void SetTransformMatrixPosRotScaleDeg(const _Vector3d* pos, const _Vector3d* rot, const _Vector3d* scale);
    void MultTransformMatrixResetToIdentity(char unused);
    void MultTransformMatrixPos(float x, float y, float z, char unused);
    void MultTransformMatrixRot(float x, float y, float z, char unused);
    void MultTransformMatrixRotX(float angle, char unused);
    void MultTransformMatrixRotY(float angle, char unused);
    void MultTransformMatrixRotZ(float angle, char unused);
    void MultTransformMatrixScale(float x, float y, float z, char unused);

    // From a window point to a world plane and back.
    char GetScreenPointInFullScreen(int sx, int sy, float height, float* x, float* y);
    char GetScreenPointInCurrentViewport(int sx, int sy, float height, float* x, float* y);
    char GetScreenPointInViewportStruct(_EngDeviceViewport* vp, int sx, int sy, float height, float* x, float* y);
    char GetScreenPointInViewportStructXZ(_EngDeviceViewport* vp, int sx, int sy, float y_plane, float* x, float* z);
    char GetScreenPointInViewportStructYZ(_EngDeviceViewport* vp, int sx, int sy, float x_plane, float* y, float* z);
    char Convert3DPointTo2D(const _Vector3d* point, _Vector2d* out, char ratioed);

private:
    // Whether there is an OpenGL device to forward to: the device kind is OpenGL and the object exists.
    static bool IsGL();

    char m_created;
    EngWindow* m_window;
};
