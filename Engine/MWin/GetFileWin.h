// GetFileWin.h: the ready-made file chooser window: a full-screen collection put on top of whatever screen shows,
// running one GetFile in it and reporting the outcome to its owner's callback.
#pragma once

#include "GetFile.h"
#include "MWinScreens.h"

class GetFileWin;

// The chooser's result: 1 OK, 0 Cancel, 2 a file was highlighted (double-click mode only; the chooser stays open).
typedef void (*GetFileWinDoneCB)(GetFile* gf, char result, void* user_data);

// The chooser window's layout: collection "GetFileWin" with window "GetFile" over the whole 640 x 480 screen.
class GetFileCollectionController : public MWinCollectionController {
public:
    explicit GetFileCollectionController(MWinScreens* screens);
    virtual ~GetFileCollectionController() = default;
    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    char AddCollectionToDesktop(MWin* mwin, MWinDesktop* desktop);
    char AddGetFileWindowToCollectionNormal(MWinCollection* collection);
    char AddGetFileWindowButtonsToWindowNormal(MWinWindow* window);
    MWinCollection* GetCollection() const { return m_collection; }
    MWinWindow* GetWindow() const { return m_window; }
    MWinButton* m_frame;
    MWinButton* m_title;
    MWinButton* m_drives;
    MWinButton* m_files;
    MWinButton* m_ok;
    MWinButton* m_dir;
    MWinButton* m_preview;
    MWinButton* m_cancel;

protected:
    MWin* m_mwin;
    MWinCollection* m_collection;
    MWinWindow* m_window;
};

// The chooser's own controls call their callbacks; the controller hooks do nothing.
class GetFileWinCC : public GetFileCollectionController {
public:
    GetFileWinCC() : GetFileCollectionController(nullptr) {}
    void StartingCB(void*) override {}
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton*, MWinButtonCallbackInfo*) override { return 0; }
};

class GetFileWin {
public:
    GetFileWin();
    ~GetFileWin();
    GetFileWin(const GetFileWin&) = delete;
    GetFileWin& operator=(const GetFileWin&) = delete;

    // Opens a chooser over the GUI (a chooser still open closes first, without its callback); 1 on success.
    char StartGetFile(MWin* mwin, const char* title, const char* start_dir, char allow_dir_access, char dir_only,
                      GetFileWinDoneCB cb, void* user_data, const char* e1 = nullptr, const char* e2 = nullptr,
                      const char* e3 = nullptr, const char* e4 = nullptr, const char* e5 = nullptr,
                      const char* e6 = nullptr, const char* e7 = nullptr, const char* e8 = nullptr,
                      const char* e9 = nullptr, const char* e10 = nullptr);
    // Closes the chooser; safe when none is open and from inside the finish callback.
    void Stop();
    char IsOn() const { return m_on; }
    // The owner calls it every frame while the chooser is open: the picture preview advances only then.
    char Tick();
    const char* GetFilename();
    const char* GetLastDir();
    GetFile* GetGetFile() const { return m_gf; }

private:
    static void GetFileWinFinishCB(GetFile* gf, char result, void* user_data);
    void GetFileFinishedCB(GetFile* gf, char result);
    void RemoveCollection();

    MWin* m_mwin;
    char m_on;
    GetFile* m_gf;
    char m_started_mwin;
    MWinCollection* m_collection;
    GetFileWinDoneCB m_cb;
    void* m_user_data;
    signed char m_saved_keyboard;
    // The desktop's darkening before the chooser dimmed the screen under it (-1: nothing saved).
    signed char m_saved_darken;
    float m_saved_darken_level;
    GetFileWinCC* m_cc;
};
