// MWinCollection.h: the windows of one screen, a window list per screen layout, with their activation, input
// routing, drawing order, an optional background picture and an optional viewport.
#pragma once

#include "EngDevice.h"
#include "MWinTypes.h"

class EngTexture;

class MWinCollection {
public:
    MWinCollection(MWin* mwin, MWinDesktop* desktop, const char* id);
    ~MWinCollection();
    MWinCollection(const MWinCollection&) = delete;
    MWinCollection& operator=(const MWinCollection&) = delete;

    const char* GetID() const { return m_id; }
    MWin* GetMWin() const { return m_mwin; }
    MWinDesktop* GetDesktop() const { return m_desktop; }
    MWinCollection* GetNext() const { return m_next; }
    MWinCollection* GetPrev() const { return m_prev; }
    void SetNext(MWinCollection* c) { m_next = c; }
    void SetPrev(MWinCollection* c) { m_prev = c; }

    // Layouts.
    void SetScreenLayout(EngLayout layout);
    EngLayout GetScreenLayout() const;
    MWinWindow* GetFirstWindow() const;
    MWinWindow* GetFirstWindow(int layout) const;

    // Windows.
    MWinWindow* AddWindow(const char* id, const MWinWindowCreateInfo* info);
    char RemoveWindow(MWinWindow* window);
    void RemoveAllWindows();
    MWinWindow* GetWindowFromID(const char* id, char report);
    MWinButton* GetButtonFromIDs(const char* window_id, const char* button_id, char report);
    MWinButton* GetButtonFromIDs(const char* window_id, const char* button_id) {
        return GetButtonFromIDs(window_id, button_id, 1);
    }
    MWinWindow* GetActiveWindow() const;
    int GetNumWindows() const;
    MWinWindow* GetNthWindow(int n);
    void WindowsChanged();
    char ActivateWindowUnderMouse();
    void SetEscapeWindow(MWinWindow* window) { m_escape_window = window; }

    // Activation and input.
    void Activate();
    void Deactivate();
    char IsActive() const { return m_active; }
    void DisableInput() { m_input = 0; }
    void EnableInput() { m_input = 1; }
    char GetActiveBeforePopup() const { return m_active_before_popup; }
    void SetActiveBeforePopup(char on) { m_active_before_popup = on; }
    char HandleMouseMove();
    char HandleButtonPressed(char button, char down, char extra);
    char HandleMouseButtonDoubleClicked(char button);
    char HandleMouseWheel(int delta);
    char HandleKeyDown(int key);
    char HandleKeyUp(int key);
    char HandleKeyDownUChar(unsigned char c);
    char Tick();

    // Areas, viewport and background.
    char IsAreaSet() const { return m_area_set; }
    const _Dimension* GetArea() const { return &m_area; }
    char SetOverallAreaToSizeOfFirstWindow();
    char SetOverallAreaToSizeOfNthWindow(int n);
    void SetViewportRatioed(float x, float y, float w, float h, char menu);
    void SetViewportRatioed(const _Dimension* area, char menu);
    char IsViewportSet() const { return m_viewport_set; }
    // An opaque picture of its own drawn over the whole screen behind its windows.
    char HasBackgroundTexture() const;
    char SetBackgroundTextureFilename(const char* file, char want_alpha, char alpha_type, char unused);
    char CreateBgTexture();
    void DestroyBgTexture();
    void CollectionSetAutoResizeFlag(char on);
    char IsCollectionAutoResizeOn() const { return m_auto_resize; }

    // Graphics and drawing.
    char CreateGraphicsObjects();
    void DestroyGraphicsObjects();
    void Render();
    void RenderTexture(EngTexture* texture, float x, float y, float w, float h);

private:
    // The first active window of the current layout's list.
    MWinWindow* FirstActiveWindow() const;
    // The window of the current layout that contains the cursor: the last (topmost) or the first in list order.
    MWinWindow* WindowUnderMouse(char last) const;
    char WindowAllowed(const MWinWindow* w) const;
    void DeactivateAllWindowsExcept(MWinWindow* keep);
    char ValidLayout(const char* signature) const;

    char m_active;
    char m_bg_file[MWIN_FILENAME_SIZE];
    char m_bg_want_alpha, m_bg_alpha_type;
    EngTexture* m_bg;
    char m_input;
    EngLayout m_layout;
    char m_layout_chosen;
    char m_top_mode;
    MWin* m_mwin;
    MWinDesktop* m_desktop;
    char m_id[MWIN_ID_SIZE];
    MWinWindow* m_windows[MWIN_NUM_LAYOUTS];
    MWinCollection* m_next;
    MWinCollection* m_prev;
    char m_viewport_set;
    _EngDeviceViewport m_viewport;
    char m_area_set;
    _Dimension m_area;
    char m_auto_resize;
    char m_active_before_popup;
    MWinWindow* m_escape_window;
};
