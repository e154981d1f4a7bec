// MWin.h: the GUI manager: owner of the desktop, the skin and font registries, the settings and the popups; the
// single entry point for input, ticking and drawing of the GUI, the lookup of any object by ids, and the one-slot
// message queue that defers a button's callback to the next tick.
#pragma once

#include <vector>

#include "EngDevice.h"
#include "EngTextureUtils.h"
#include "MWinFonts.h"
#include "MWinSettings.h"
#include "MWinTypes.h"

class Game;
class EngTexture;
class MWinTextures;
class MWinScriptButton;
class KeyInputCollectionController;

class MWin {
public:
    // The owner is opaque to the GUI; GetGame hands it back.
    explicit MWin(Game* game);
    ~MWin();
    MWin(const MWin&) = delete;
    MWin& operator=(const MWin&) = delete;

    // Life cycle.
    char Startup();
    char Shutdown();
    void Destroy();
    char CreateGraphicsObjects();
    void DestroyGraphicsObjects();
    char IsOn();
    Game* GetGame();
    MWinDesktop* GetDesktop() const { return m_desktop; }
    // How much a popup darkens the screen behind it now (0 none): a screen that draws its own pictures behind the
    // popup darkens them as much.
    float GetShade() const;
    MWinTextures* GetTextures() const { return m_textures; }
    MWinFonts* GetFonts() const { return m_fonts; }
    void SetScreens(MWinScreens* screens);
    MWinScreens* GetScreens();
    MWinScreens* GetScreensIfAny() const { return m_screens; }
    // A screen set going away lets go of the GUI.
    void ForgetScreens(const MWinScreens* screens) {
        if (m_screens == screens) m_screens = nullptr;
    }
    EngTextureFileExt GetTextureFileKind() const { return m_texture_file_kind; }

    // The screen set (nothing without one).
    void GotoScreen(EngUInt32 id, void* param);
    void GoBackToPreviousScreen();
    void ReloadCurrentScreen();
    void StartScreensAtScreen(EngUInt32 id, int flag);
    void EndScreens(int flag);
    EngUInt32 GetCurrentScreen();
    EngUInt32 GetPreviousScreen();
    EngUInt32 GetFromScreen();
    char AreScreensOn();

    // Settings and metrics.
    void GetSettings(MWinSettings* out) const;
    void SetSettings(const MWinSettings* settings);
    MWinSettings* GetSettings() { return &m_settings; }
    MWinLayoutSettings* GetLayoutSettings() { return &m_settings.layouts[m_layout]; }
    MWinLayoutSettings* GetLayoutSettings(int layout);
    void SetupStandardSettings(char all);
    void SetStandardButtonsWidthAndHeightAndMargins(float w, float h, float margin, float margin2);
    char SetClearMethod(MWinClearMethod method, const char* file);
    char IsCroppingOn() const { return m_cropping; }
    char IsAutoResizeAllowed() const { return m_auto_resize_allowed; }
    void GetVirtualSize(float* w, float* h) const;

    // Layout.
    void SetScreenLayout(EngLayout layout);
    EngLayout GetScreenLayout() const { return m_layout; }
    void UpdateOrientation();
    void AdjustWindowButtonsTextScalesForOrientation(MWinWindow* window);
    void AdjustAllButtonsTextScalesForOrientation();

    // Input.
    char ProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2);
    char MoveMouse(int x, int y);
    char ButtonPressed(int button, char down, char extra);
    char ButtonDoubleClicked(int button);
    char MouseWheelMoved(int delta);
    char KeyDown(int key);
    char KeyUp(int key);
    char KeyDownUChar(unsigned char c);
    char GetMousePos(float* x, float* y);
    float GetMouseX() const { return m_mouse_x; }
    float GetViewportMouseX() const { return m_vp_mouse_x; }
    float GetViewportMouseY() const { return m_vp_mouse_y; }
    void ResetMouse() { m_mouse_x = m_mouse_y = m_vp_mouse_x = m_vp_mouse_y = -1; }
    void SetGetCursorPosCB(MWinGetCursorPosCB cb, void* context1, void* context2);
    void SetCurrentActiveViewport(const _EngDeviceViewport* viewport);
    void CancelMouseButtonDown();
    void WindowDeactivated() { CancelMouseButtonDown(); }
    void WindowResized();
    char IsTextBeingEdited();
    void AllowInput(char on) { m_input_allowed = on; }
    void AllowKeyboardInput(char on) { m_keyboard_allowed = on; }
    char IsKeyboardInputAllowed() const { return m_keyboard_allowed; }
    char IsMouseViewportCursorInArea(const _Dimension* area, const _Dimension* offset) const;
    char IsMouseScreenCursorInArea(const _Dimension* area, const _Dimension* offset) const;
    char IsMouseCursorInViewport(const _EngDeviceViewport* viewport) const;

    // Lookups by ids; the flag asks for a report when not found.
    MWinCollection* GetCollectionFromID(const char* collection_id, char report);
    MWinWindow* GetWindowFromIDs(const char* collection_id, const char* window_id, char report);
    MWinButton* GetButtonFromIDs(const char* collection_id, const char* window_id, const char* button_id,
                                 char report);
    char SetButtonCallback(const char* collection_id, const char* window_id, const char* button_id,
                           MWinButtonCB1 cb, int value1, int value2);

    // The one-slot message queue.
    char AddMessageToQueue(const char* collection_id, const char* window_id, const char* button_id,
                           MWinMessageNum number);
    char Tick2();
    int GetQueueCount() const { return m_queue_count; }

    // Drawing.
    void RenderMain();
    char RenderPopups();
    void RenderTextPart(int font, MWinTextAlign align, float margin, float x, float y, float w, float h,
                        const _Dimension* offset, const char* text, int count, char orientation, char shrink);
    void RenderText(int font, MWinTextAlign align, float margin, float x, float y, float w, float h,
                    const _Dimension* offset, const char* text, char orientation, char shrink);
    void RenderText(int font, MWinTextAlign align, float margin, const _Dimension* area, const _Dimension* offset,
                    const char* text, char orientation, char shrink);
    void RenderMultilineText(int font, MWinTextAlign align, float margin, const _Dimension* area,
                             const _Dimension* offset, const char* text, char orientation);
    // Marks the drawn picture as changed (a text, colour, state or control moved).
    void RenderNeeded();
    // A change that one frame shows in full and that sets nothing else moving (the text cursor's blink): a still
    // screen draws that one frame and stays still.
    void RenderOnceNeeded();
    // 1 when something changed since the last call: a still screen need not be drawn again.
    char TakeChange();
    // 1 when a one-frame change came since the last call.
    char TakeOnceChange();
    // The look of the text cursor of the text being edited: 1 drawn, 0 not drawn in its blink, -1 no text edited.
    int GetTextCursorLook();
    // Where the cursor of the text being edited blinks (the edited control, on the 640 x 480 screen); 0 when no
    // text is edited.
    char GetTextCursorArea(_Dimension* out);
    // The share of the screen (0 to 1) that the shown windows leave open: what lies behind the GUI shows only there.
    float GetUncoveredShare();
    EngFont* GetFont(int number) { return m_fonts ? m_fonts->GetFont(number) : nullptr; }

    // Other.
    void ButtonsChanged();
    void NewLanguageSet();
    void PlaySound(MWinSoundEvent event);
    void SetSoundPlayCallback(MWinSoundCB cb, void* context);
    char SetupDefaultFont(const char* file);
    char SetupDefaultTextures(const char* file);
    static void MWinCloseProgramCB(MWin* mwin, char result, void* context);
    // PopupOkCancel as a plain function, for the modules below the GUI that ask through a function pointer
    // (VariousSetPopupOkCancel): 1 when the popup is up.
    static int PopupOkCancelFor(MWin* mwin, const char* title, const char* message, MWinPopupCallback cb,
                                void* context);

    // Popups: openers return 1 when the popup is up; the result callback runs once after it closed.
    char PopupMessage(const char* title, const char* message, MWinPopupCallback cb, void* context);
    char PopupMessage(const char* message) { return PopupMessage(nullptr, message, nullptr, nullptr); }
    char PopupMessage(const char* title, const char* message) { return PopupMessage(title, message, nullptr, nullptr); }
    char PopupErrorMessage(const char* title, const char* message, MWinPopupCallback cb, void* context);
    char PopupErrorMessage(const char* message) { return PopupErrorMessage(nullptr, message, nullptr, nullptr); }
    char PopupErrorMessage(const char* title, const char* message) {
        return PopupErrorMessage(title, message, nullptr, nullptr);
    }
    char PopupOkCancel(const char* title, const char* message, MWinPopupCallback cb, void* context);
    char PopupYesNo(const char* title, const char* message, MWinPopupCallback cb, void* context);
    char PopupYesNoCancel(const char* title, const char* message, MWinPopupCallback cb, void* context);
    char PopupYesNoCancelExtra(const char* title, const char* message, MWinPopupCallback cb, void* context);
    char PopupNotice(const char* title, const char* message);
    char PopupNoticeShowItAndRemoveIt(const char* title, const char* message);
    char PopupNoticeForTime(const char* title, const char* message, float seconds, char fade);
    char PopupGetText(const char* title, const char* message, char* buffer, int size, MWinPopupCallback cb,
                      void* context);
    char PopupPanel(const char* title, const char* message, int entries, int per_page, float width, float height,
                    MWinItemTextCB strings, int ok_kind, int** selection, MWinPopupPanelSelCB sel_cb,
                    MWinPopupCallback cb, void* context);
    char PopupScript(const char* title, const char* message, const char* text, const char* texbut_id, float width,
                     float height, int ok_kind, int cancel_kind, char no_flag, MWinPopupCallback cb,
                     void* context);
    char PopupIsOn() const { return m_popup_on; }
    char PopupTurnOff();
    char PopupTurnOffAndCallOkCB();
    char PopupTurnOffAndCallCancelOrNoCB();
    MWinWindow* PopupGetWindow();
    void PopupSetTransparency(float t);
    void PopupSetWindowYPos(float y);
    void PopupSetupTexturesAndFonts(const char* back_texbut, const char* title_texbut, const char* title_font,
                                    const char* button_texbut, const char* button_font, float br, float bb, float bg,
                                    float ba, float bsx, float bsy, float tr, float tb, float tg, float ta, float tsx,
                                    float tsy, int title_align);
    void PopupSetupTexturesAndFonts(const char* back_texbut, const char* title_texbut, const char* title_font,
                                    const char* button_texbut, const char* button_font);
    void PopupSetupTexturesAndFonts(const char* a, const char* b, const char* c);
    void PopupChangeButtonTextsForNextPopup(const char* ok, const char* cancel);
    void PopupChangeButtonTextsForNextPopup(const char* ok, const char* no, const char* cancel);
    void PopupChangeButtonTextsForNextPopup(const char* ok, const char* no, const char* cancel, const char* extra);
    void PopupSetSizeOfBoxForNextPopup(float width, float height);
    void PopupSetGoodColoursForNextPopup() { m_popup_next_colour = 1; }
    void PopupSetErrorColoursForNextPopup() { m_popup_next_colour = -1; }
    void PopupDontLetNextPopupDarkenScreen() { m_popup_next_no_darken = 1; }
    void PopupSetupButtonSizesDesktop(float min_box, float max_box, float button_w, float button_h);
    void PopupSetupButtonSizesMobile(float min_p, float max_p, float min_l, float max_l, float bw_p, float bh_p,
                                     float bw_l, float bh_l);
    void PopupSetupButtonWidths(float desktop, float portrait, float landscape);
    void PopupSetupButtonWidthsDesktop(float width);
    void PopupSetupButtonWidthsMobile(float portrait, float landscape);
    void PopupMakeButtonsWide();
    void PopupMakeButtonsExtraWide();
    void PopupRestoreButtonWidths();
    MWinScriptButton* PopupGetScriptButton() const { return m_popup_script; }
    // The steps the openers share.
    char PopupCreateCollection();
    char PopupSetupDefaultButtons(const char* title, const char* message, int ok_kind, int cancel_kind, char no,
                                  char extra, float extra_w, float extra_h);
    char PopupSetupButton(MWinButton* button);
    char PopupCompleteSetup(MWinPopupCallback cb, void* context);
    char PopupCloseCollection();
    void PopupInit();
    void PopupInitButtonSizes();
    // The mobile full-screen text entry (phones and tablets only).
    char PopupGetText_Mobile(const char* title, const char* message, char* buffer, int size, MWinPopupCallback cb,
                             void* context);
    void PopupGetTextSetType_Mobile(MWinButtonTextEditType type, char hide, char first_caps);
    char PopupRenderFullScreenTextEntryMobile();
    void PopupGetTextKey_Mobile(int code);
    void PopupGetTextDone_Mobile();

    // The colour picker's shared hue table and gradient graphics.
    char ColourCreateGraphics();
    void ColourDestroyGraphics();
    const unsigned char* ColourGetHueTable() const { return m_hue_table; }
    // The gradient picture behind slider n of a colour picker (shared: each picker uploads its pixels to draw).
    EngTexture* ColourGetGradientTexture(int n) const { return (n >= 0 && n < 3) ? m_colour_textures[n] : nullptr; }
    // Objects removed while the GUI handles an event or a tick are freed when the outermost handler returns, so
    // that the handlers up the stack may still look at them (their ids no longer find them).
    class Busy {
    public:
        explicit Busy(MWin* mwin) : m_mwin(mwin) { m_mwin->m_busy++; }
        ~Busy() { m_mwin->Leave(); }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        MWin* m_mwin;
    };
    void Discard(MWinCollection* collection);
    void Discard(MWinWindow* window);
    void Discard(MWinButton* button);

    // The popup's internals, for its button callbacks.
    void PopupAnswer(char result);
    void PopupPanelEvent(MWinButtonCallbackInfo* info);
    void PopupTextEvent(MWinButtonCallbackInfo* info);

private:
    friend class MWinPopupLayout;
    void Leave();
    void FreeDiscarded();
    char PrepareRender(char* began, char* prepared_2d, char* depth_was_on);
    void FinishRender(char began, char prepared_2d, char depth_was_on);
    char CreateBgClearImage();
    void UpdateViewportMouse();
    char CheckDesktop(const char* signature);
    // The control whose text is being edited, in the active window of an active collection.
    MWinButton* EditedButton();
    float PopupIndexValue(const float* pair) const;
    char PopupOpen(const char* title, const char* message, int ok_kind, int cancel_kind, char no, char extra,
                   MWinPopupCallback cb, void* context);

    Game* m_game;
    char m_changed;
    char m_changed_once;
    char m_queue_collection[MWIN_ID_SIZE];
    char m_queue_window[MWIN_ID_SIZE];
    char m_queue_button[MWIN_ID_SIZE];
    MWinMessageNum m_queue_number;
    int m_queue_count;
    char m_input_allowed;
    char m_keyboard_allowed;
    EngLayout m_layout;
    MWinSoundCB m_sound_cb;
    void* m_sound_context;
    char m_cropping;
    MWinScreens* m_screens;

    // Popup state.
    char m_popup_on;
    signed char m_popup_saved_mouse_over;
    signed char m_popup_menu_marker;
    char m_popup_back_texbut[MWIN_ID_SIZE];
    char m_popup_title_texbut[MWIN_ID_SIZE];
    char m_popup_title_font[MWIN_ID_SIZE];
    char m_popup_button_texbut[MWIN_ID_SIZE];
    char m_popup_button_font[MWIN_ID_SIZE];
    float m_popup_button_colour[4];
    float m_popup_button_scale[2];
    float m_popup_title_colour[4];
    float m_popup_title_scale[2];
    // Pairs by orientation: minimum and maximum box width, mobile and desktop standard button width, current
    // button width, button height.
    float m_popup_min_box[2];
    float m_popup_max_box[2];
    float m_popup_mobile_button_w[2];
    float m_popup_desktop_button_w[2];
    float m_popup_button_w[2];
    float m_popup_button_h[2];
    float m_popup_next_w, m_popup_next_h;
    signed char m_popup_next_colour;
    char m_popup_next_no_darken;
    MWinTextAlign m_popup_title_align;
    char m_popup_override[4][64];
    MWinPopupCallback m_popup_cb;
    void* m_popup_context;
    MWinCollection* m_popup_collection;
    MWinWindow* m_popup_window;
    MWinButton* m_popup_msg;
    MWinButton* m_popup_ok;
    MWinButton* m_popup_cancel;
    MWinButton* m_popup_no;
    MWinButton* m_popup_extra;
    MWinButton* m_popup_panel;
    MWinPopupPanelSelCB m_popup_panel_cb;
    MWinScriptButton* m_popup_script;
    // The mobile text entry.
    KeyInputCollectionController* m_key_input_cc;
    char* m_key_input_var;
    int m_key_input_size;
    char m_key_input_shift;
    MWinButtonTextEditType m_key_input_type;
    char m_key_input_hide;
    char m_key_input_caps;
    MWinButtonTextEditType m_key_input_type_used;

    MWinSettings m_settings;
    char m_on;
    MWinDesktop* m_desktop;
    MWinTextures* m_textures;
    MWinFonts* m_fonts;
    EngTexture* m_background;
    char m_background_file[MWIN_FILENAME_SIZE];
    float m_mouse_x, m_mouse_y;
    float m_vp_mouse_x, m_vp_mouse_y;
    char m_viewport_active;
    _EngDeviceViewport m_viewport;
    MWinSettingsBase m_base;
    EngTextureFileExt m_texture_file_kind;
    float m_virtual_size[MWIN_NUM_LAYOUTS][2];
    char m_auto_resize_allowed;
    MWinGetCursorPosCB m_cursor_cb;
    void* m_cursor_context1;
    void* m_cursor_context2;
    // Colour picker graphics.
    unsigned char m_hue_table[256 * 3];
    char m_hue_ready;
    EngTexture* m_colour_textures[3];
    int m_busy;
    std::vector<MWinCollection*> m_discarded_collections;
    std::vector<MWinWindow*> m_discarded_windows;
    std::vector<MWinButton*> m_discarded_buttons;
};
