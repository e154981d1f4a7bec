// EngDeviceGL.h: the OpenGL drawing device behind EngDevice: all render state, the camera and the context.
#pragma once

#include "EngDevice.h"
#include "EngMatrix.h"
#include "EngTypes.h"

// The display's gamma ramp as it was before a full-screen fade, to fade by and to restore.
typedef struct _AglFadeSettings {
    int display;
    char have_ramp;
    // Three tables, one per colour channel, each with 256 entries of 16 bits.
    EngUInt16 ramp[3][256];
} AglFadeSettings;

// The members record what GL has been told, and the queries answer from that record instead of
// asking the driver. State changed by direct GL calls is therefore not noticed; MiscResetVariables
// brings GL back in line by sending the record again.
class EngDeviceGL {
public:
    // Sets defaults only. The device draws nothing until Create has made a context.
    explicit EngDeviceGL(EngDevice* owner);
    ~EngDeviceGL();
    // A copy would hold the same context pointers, and both destructors would then tear down the
    // one context.
    EngDeviceGL(const EngDeviceGL&) = delete;
    EngDeviceGL& operator=(const EngDeviceGL&) = delete;

    // Life cycle (EngDeviceGL.cpp).
    char Create(char windowed, int width, int height, int bit_depth, int refresh_rate);
    // May be called ahead of destruction; the destructor calls it again.
    void Destroy();
    // Loads GLEW and then resets the state, and does nothing while eng_gl_3d_setup is 0.
    void SetDefaultSettings();
    // Changes the record without bringing GL along, so on a live context it needs
    // MiscResetVariables after it.
    void MiscInitVars();
    // Answers 0 with the reason logged when GLEW fails, and leaves the GL version as it was.
    char MiscInitGlew();
    // For use after a new context, or after outside code has changed GL state. It also drops any
    // crop and drawing limit, and a prepared 2D state is left and entered again.
    void MiscResetVariables();
    // Forgets the recorded blend pair, which describes a context about to go.
    void GraphicsBeingDestroyed();
    // 1.0 until MiscInitGlew has run, then the highest version it tests for, 4.0 at most.
    float GetGLVersion() const { return m_gl_version; }
    // 256 until MiscResetVariables has asked the driver, so a size chosen before that may be
    // smaller than needed.
    int GetMaxTextureSize() const { return m_max_texture_size; }
    // A limit set by the program, separate from the driver's own above; MiscInitVars starts it at
    // 0.
    int GetMaxTextureSizeForLoadingImages() const { return m_image_size_limit; }
    // Answers 1 until MiscInitGlew succeeds, which clears it.
    char UsePowerOfTwoTextures() const { return m_power_of_two_textures; }
    // Stored as given, without comparing it to the driver's limit.
    void SetMaxTextureSizeForLoadingImages_GL(int size) { m_image_size_limit = size; }
    // Records the choice and makes no GL call; it is off after MiscInitVars.
    void SupportLuminanceOnlyTextures_GL(char on) { m_luminance_textures = on; }
    char AreLuminanceOnlyTexturesSupported_GL() const { return m_luminance_textures; }

    // The context (EngDeviceGLContext.cpp and the platform file).
    void SetupInitVars();
    // Create goes on to the default settings only when this answers nonzero.
    char SetupCreate(char windowed, int width, int height, int bit_depth, int refresh_rate);
    void SetupDestroy();
    void SwapBuffers();
    void FinishDrawing();
    char UseCurrentContext();
    char AglSetupContext_LINUX();
    void AglDeleteContext_LINUX();
    void AglSwapBuffers_LINUX();
    char AglCanPresentArea_LINUX();
    char AglPresentArea_LINUX(int x, int y, int width, int height);
    char AglUseContext_LINUX();
    void AglFadeDisplayToBlack_LINUX(_AglFadeSettings* fade);
    void AglFadeDisplayFromBlack_LINUX(_AglFadeSettings* fade);
    void AglInit_LINUX();

    // Render state (EngDeviceGLState.cpp).
    char DrawSpecularHighlightsOnTopOfTexture(char on);
    char SetCurrentColourWhite(char report_if_not_white);
    char BeginRendering();
    char BeginRenderingIfNeeded();
    void EndRendering();
    char IsRenderingOn();
    void SetClearColour(float r, float g, float b);
    void SetClearColour(const _ColourRGB* colour);
    void GetClearColour(_ColourRGB* colour);
    void GetClearColour(float* r, float* g, float* b);
    void ClearScreen();
    void ClearScreenAndDepthBuffers();
    void ClearScreenBuffer();
    void ClearDepthBuffer();
    void ForceClearDepthBuffer();
    // Answers from the record. It is 1 from construction on, before any context exists, because
    // MiscResetVariables will enable lighting from it.
    char IsLightingOn() const { return m_lighting_on; }
    void TurnOnLighting();
    void TurnOffLighting();
    char TurnOnLightingIfNeeded();
    char TurnOffLightingIfNeeded();
    // Separate from turning the depth test on or off: this says whether a depth buffer is used at
    // all, and the reset enables the test only when both flags are set.
    void UseDepthBuffer(char on);
    char IsDepthBufferOn() const { return m_depth_on; }
    void TurnOnDepthBuffer();
    void TurnOffDepthBuffer();
    char TurnOffDepthBufferIfNeeded();
    void EnableBlendingType(int type);
    // Takes GL blend factors, such as the EDEV_BLEND_ values. The reset calls it with the recorded
    // pair to bring blending back.
    void EnableSpecificBlending(int source, int destination);
    void DisableBlending();
    char IsBlendingEnabled() const { return m_blending_on; }
    char GetBlendingState(char* on, int* source, int* destination);
    void SetBlendingState(char on, int source, int destination);
    char SaveOrRestoreBlendingState(char save);
    char SaveOrRestoreBlendingLightingAnd2DStates(char save);
    // The argument says whether lighting goes off for the 2D drawing. RestoreAfter2D ends the
    // state, and the reset calls the two in the order leave, then enter.
    void PrepareFor2D(char turn_off_lighting);
    void PrepareFor2DWithOrientation(char turn_off_lighting);
    char PrepareFor2DIfNeeded(char turn_off_lighting);
    char PrepareFor2DWithOrientationIfNeeded(char turn_off_lighting);
    void RestoreAfter2D();
    char Is2dPrepared() const { return m_2d_prepared; }
    char AreTwoSidedPolygonsOn() const { return m_two_sided; }
    void ShowTwoSidedPolygons(char two_sided);
    char ShowTwoSidedPolygonsIfNeeded(char two_sided);
    // Nonzero means counter-clockwise, which is the default after MiscInitVars.
    void SetPolygonDrawOrder(char counter_clockwise);

    // Viewports and crop (EngDeviceGLViewport.cpp).
    void SetFullViewportSize();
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
    // Points into the device, so writing through it changes the record without telling GL, and the
    // pointer must not outlive the device.
    _EngDeviceViewport* GetFullScreenViewport() { return &m_full_viewport; }
    // Picks one of two members at the time of the call: a pointer fetched while the viewport is
    // full goes on naming the full one after a switch to a smaller area.
    _EngDeviceViewport* GetCurrentViewport() { return m_viewport_is_full ? &m_full_viewport : &m_current_viewport; }
    void GetCurrentViewport(_EngDeviceViewport* out);
    char IsViewportFullScreen() const { return m_viewport_is_full; }
    void CropToArea(int x, int y, int width, int height);
    void CropToArea(const _Dimension* area);
    void CropToAreaRatioed(float x, float y, float width, float height);
    void CropToAreaRatioed(const _Dimension* area);
    void CropToAreaInViewportRatioed(float x, float y, float width, float height);
    void CropToAreaInViewportRatioed(const _Dimension* area);
    // Tells of the crop alone; the drawing limit has its own flag.
    char IsCropOn() const { return m_crop_on; }
    void TurnOffCrop();
    // Every clear and draw, crops included, kept within an area of the window (pixels from its top left) until the
    // limit is lifted.
    void LimitDrawingToArea(int x, int y, int width, int height);
    // A state reset ends the limit as well, so code that needs it across a reset has to set it
    // again.
    void EndDrawingLimit();

    // Camera, projection and model transforms (EngDeviceGLCamera.cpp, EngDeviceGLTransform.cpp).
    void SetPerspectiveFOV(float degrees, char update);
    // In degrees, 45 after MiscInitVars.
    float GetPerspectiveFOV() const { return m_fov; }
    void SetPerspectiveAspect(float aspect, char update);
    void SetPerspectiveAspectRelative(float aspect, char update);
    float GetPerspectiveAspect() const { return m_aspect; }
    // A perspective near plane must lie above zero. The defaults, 0.01 and 100, are a ratio of
    // 10000 to 1, and depth precision falls as that ratio grows.
    void SetPerspectiveNearAndFarPlanes(float near_z, float far_z, char update);
    void UpdatePerspectiveMatrix();
    void SetProjectionMatrixFromPerspectiveAndViewMatrices();
    void SetProjectionMatrixToMatrix(const EngMatrix* matrix);
    void SetProjectionMatrixToCurrent();
    void SetProjectionMatrixFor2D();
    void GetProjectionMatrix(EngMatrix* out);
    // Hands out the device's own matrix, not a copy: writing to it changes the record and leaves
    // GL as it was.
    EngMatrix* GetProjectionMatrix() { return &m_projection; }
    void GetViewMatrix(EngMatrix* out);
    void GetPerspectiveMatrix(EngMatrix* out);
    void SetupLookAtView(const _Vector3d* eye, const _Vector3d* target);
    void SetupLookAtViewForOrientation(const _Vector3d* eye, const _Vector3d* target);
    void SetupLookAtViewInvUp(const _Vector3d* eye, const _Vector3d* target);
    void SetupLookAtViewAxisUp(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up);
    void SetupLookAtViewAxisUpLH(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up);
    char GetScreenPointInFullScreen(int sx, int sy, float height, float* x, float* y);
    char GetScreenPointInCurrentViewport(int sx, int sy, float height, float* x, float* y);
    char GetScreenPointInViewportStruct(_EngDeviceViewport* vp, int sx, int sy, float height, float* x, float* y);
    char GetScreenPointInViewportStructXZ(_EngDeviceViewport* vp, int sx, int sy, float y_plane, float* x, float* z);
    char GetScreenPointInViewportStructYZ(_EngDeviceViewport* vp, int sx, int sy, float x_plane, float* y, float* z);
    char Convert3DPointTo2D(const _Vector3d* point, _Vector2d* out, char ratioed);

    void SetTransformMatrixIdentity();
    void SetTransformMatrixIdentityWithOrientation();
    void SetTransformMatrixForOrientation(_EngOrientation orientation);
    void SetTransformMatrixForOrientation();
    void SetTransformMatrix(const EngMatrix* matrix);
    void GetTransformMatrix(EngMatrix* out);
    void PushTransformMatrix();
    void PopTransformMatrix();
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
    void MultTransformMatrixResetToIdentity();
    void MultTransformMatrixPos(float x, float y, float z);
    void MultTransformMatrixRot(float x, float y, float z);
    void MultTransformMatrixRotX(float angle);
    void MultTransformMatrixRotY(float angle);
    void MultTransformMatrixRotZ(float angle);
    void MultTransformMatrixScale(float x, float y, float z);

private:
    void EnterPrepared2D(char turn_off_lighting, char with_orientation);
    void LoadProjection();
    char ScreenRay(_EngDeviceViewport* vp, int sx, int sy, char test_inside, _Vector3d* eye, _Vector3d* dir);
    void ReleaseFullScreenTakeover(char fade_back);
    void RestoreDisplayLook(char fade_back);
    // Scissors the box (GL's, from the bottom left) within the drawing limit.
    void ApplyScissor(const int* box);

    EngDevice* m_owner;
    // Cleared by MiscInitVars, so highlights start without a separate pass over the texture.
    char m_separate_specular;
    float m_gl_version;
    // Kept as void*, so files including this header need no platform GL headers.
    void* m_context;
    void* m_drawable;
    // The platform's partial present, looked up once for the context it was asked for.
    void* m_present_area_context;
    // Means something only together with the context recorded above; for another context the
    // lookup has to be repeated.
    void* m_present_area;
    _AglFadeSettings m_fade;
    char m_context_full_screen;
    char m_cursor_hidden;
    char m_display_captured;
    // The whole drawing area. The reset takes the GL viewport's width and height from here.
    _EngDeviceViewport m_full_viewport;
    // Used when m_viewport_is_full is 0; it starts zeroed, so it holds no usable area until a
    // smaller viewport is set.
    _EngDeviceViewport m_current_viewport;
    char m_crop_on;
    // The drawing limit, in GL's scissor box (from the bottom left).
    char m_limit_on;
    // MiscInitVars clears the flag but not these four values, so they count only while m_limit_on
    // is set.
    int m_limit[4];
    // Red, green and blue only: the reset always sends 1.0 as the alpha.
    float m_clear_colour[3];
    // Remembers that entering 2D switched lighting off; the reset hands it back to PrepareFor2D.
    char m_2d_turned_lighting_off;
    // Cleared by the reset when the depth test is recorded as off, so that state is not put down
    // to the 2D drawing.
    char m_2d_turned_depth_off;
    char m_viewport_is_full;
    float m_fov;
    float m_aspect;
    float m_near;
    float m_far;
    // Whether a depth buffer is used at all, while m_depth_on is the test's own switch. With this
    // 0, the reset leaves the test to UseDepthBuffer.
    char m_use_depth_buffer;
    char m_2d_prepared;
    char m_lighting_on;
    char m_depth_on;
    char m_polygon_draw_order;
    char m_two_sided;
    char m_rendering;
    int m_push_depth;
    // -1 in this and the next member means that no blend function is on record, as after
    // construction or once the context is being destroyed.
    int m_blend_source;
    int m_blend_destination;
    char m_blending_on;
    // Overwritten by the driver's answer on every state reset.
    int m_max_texture_size;
    int m_image_size_limit;
    char m_luminance_textures;
    char m_power_of_two_textures;
    // This and the three matrices after it start as identity, so they can be read before a camera
    // is set up.
    EngMatrix m_perspective;
    EngMatrix m_view;
    EngMatrix m_projection;
    EngMatrix m_saved_projection;
};

// Logs a pending GL error under the caller's name (at most 100 in a run); 1 when there was none.
char EngUtilsGL_ErrorCheck(const char* function, const char* context);
// Test seam: sets how many more GL errors the check logs (the process starts with 100); returns the count before.
int EngUtilsGL_SetErrorsLeftToLog(int count);
