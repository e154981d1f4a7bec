// GetFileWin.cpp: the file chooser window's layout, opening it over the current screen and closing it again.
#include "GetFileWin.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngLanguages.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinFrameButton.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

namespace {

// Builds the chooser window from a table of controls, runs one GetFile in it and undoes everything
// when it ends. StartGetFile creates the layout controller and its collection, dims the desktop,
// hands the controls to GetFile and blocks keyboard input, saving the old settings on the way.
// When GetFile finishes, the collection is removed, the owner's callback reads the results, and
// Stop then deletes the GetFile. Stop also serves as the cleanup for failed starts, which is why
// the saved values have a "nothing saved" state of -1.
const char kCollectionId[] = "GetFileWin";
const char kWindowId[] = "GetFile";
const float kDarkenLevel = 0.6f;

// One row of the layout. The last field is a pointer to the controller member that receives the
// created button, so creating and clearing the controls both loop over the same table, and a new
// control takes one row and one member.
typedef struct _GetFileControl {
    const char* id;
    MWinButtonType type;
    const char* texbut;
    float x, y, w, h;
    const char* text;
    const char* token;
    float scale_x, scale_y;
    MWinTextAlign align;
    MWinButton* GetFileCollectionController::*slot;
} GetFileControl;

// Positions are in the window's 640 x 480 units. The three middle areas share the frame's width of
// 560 from x 40: Drives covers 55 to 140, Files 145 to 450 and Preview 460 to 585, so widening one
// means moving its neighbours.
const GetFileControl kControls[] = {
    {"Frame1", MWIN_BUTTON_FRAME, "MWIN_TEXBUT_DEFAULT", 40, 30, 560, 420, "", nullptr, 1, 1.1f, MWIN_ALIGN_CENTRE,
     &GetFileCollectionController::m_frame},
    {"Title", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", 170, 40, 300, 20, "Choose File", nullptr, 1.3f, 1.4f,
     MWIN_ALIGN_CENTRE, &GetFileCollectionController::m_title},
    {"Drives", MWIN_BUTTON_PANEL, "MWIN_TEXBUT_DEFAULT", 55, 105, 85, 295, "", nullptr, 1, 1.1f, MWIN_ALIGN_LEFT,
     &GetFileCollectionController::m_drives},
    {"Files", MWIN_BUTTON_PANEL, "MWIN_TEXBUT_DEFAULT", 145, 105, 305, 295, "", nullptr, 1, 1.1f, MWIN_ALIGN_LEFT,
     &GetFileCollectionController::m_files},
    {"Ok", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", 235, 410, 70, 25, "Ok", nullptr, 1, 1.1f, MWIN_ALIGN_CENTRE,
     &GetFileCollectionController::m_ok},
    {"Dir", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", 55, 75, 400, 25, "unset", nullptr, 1, 1.1f, MWIN_ALIGN_LEFT,
     &GetFileCollectionController::m_dir},
    {"Preview", MWIN_BUTTON_STATIC, "Black", 460, 170, 125, 140, "", nullptr, 1, 1.1f, MWIN_ALIGN_CENTRE,
     &GetFileCollectionController::m_preview},
    {"Cancel", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", 335, 410, 70, 25, "Cancel", "Popup_Cancel", 1, 1.1f,
     MWIN_ALIGN_CENTRE, &GetFileCollectionController::m_cancel},
};

}  // namespace

// GetFileWinCC passes null screens, so m_mwin can be null until AddCollectionToDesktop sets it.
GetFileCollectionController::GetFileCollectionController(MWinScreens* screens)
    : MWinCollectionController(screens), m_frame(nullptr), m_title(nullptr), m_drives(nullptr), m_files(nullptr),
      m_ok(nullptr), m_dir(nullptr), m_preview(nullptr), m_cancel(nullptr),
      m_mwin(screens ? screens->GetMWin() : nullptr), m_collection(nullptr), m_window(nullptr) {}

char GetFileCollectionController::CreateCollection(MWin* mwin) {
    if (!mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return 0;
    }
    return AddCollectionToDesktop(mwin, nullptr);
}

// Adds the collection to the given desktop, or to the MWin's own when desktop is null. On failure
// it returns 0 and leaves no collection behind.
char GetFileCollectionController::AddCollectionToDesktop(MWin* mwin, MWinDesktop* desktop) {
    if (!mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return 0;
    }
    m_mwin = mwin;
    if (!desktop) desktop = mwin->GetDesktop();
    if (!desktop) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get default desktop");
        return 0;
    }
    MWinCollection* collection = desktop->AddCollection(kCollectionId);
    if (!collection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create collection <GetFile>");
        return 0;
    }
    collection->SetScreenLayout(mwin->GetScreenLayout());
    m_collection = collection;
    if (!AddGetFileWindowToCollectionNormal(collection)) {
        // A control may have failed after others were made, so the half-built collection is taken
        // off the desktop and the pointers into it are cleared.
        desktop->RemoveCollection(kCollectionId);
        RemoveVars();
        return 0;
    }
    return 1;
}

char GetFileCollectionController::AddGetFileWindowToCollectionNormal(MWinCollection* collection) {
    MWinWindowCreateInfo info;
    // Fields that are not set below stay zero.
    memset(&info, 0, sizeof(info));
    info.type = MWIN_WINDOW_NORMAL;
    info.w = 640;
    info.h = 480;
    MWinCopyID(info.title_texbut_id, "MWIN_TEXBUT_NONE");
    MWinCopyID(info.back_texbut_id, "MWIN_TEXBUT_NONE");
    MWinCopyID(info.title_font_id, "MWIN_FONT_DEFAULT");
    MWinWindow* window = collection->AddWindow(kWindowId, &info);
    if (!window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add window");
        return 0;
    }
    window->SetTitleTextColour(1, 1, 1, 1);
    window->SetTitleTextScale(1, 1);
    window->SetTitleTextAlign(MWIN_ALIGN_LEFT);
    // The window now refers to this controller, so the controller must outlive it;
    // RemoveCollection in GetFileWin deletes the two in that order.
    window->SetController(this);
    m_window = window;
    if (!AddGetFileWindowButtonsToWindowNormal(window)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
        return 0;
    }
    return 1;
}

// Stops at the first control that cannot be made. The slots filled by then still hold pointers,
// which the caller's RemoveVars clears.
char GetFileCollectionController::AddGetFileWindowButtonsToWindowNormal(MWinWindow* window) {
    for (const GetFileControl& c : kControls) {
        MWinButton* b = c.type == MWIN_BUTTON_FRAME
                            ? window->AddBackButton(c.id, c.texbut, c.text, c.x, c.y, c.w, c.h)
                            : window->AddButton(c.id, c.type, c.texbut, c.text, c.x, c.y, c.w, c.h);
        if (!b) return 0;
        b->SetFont("Main");
        b->SetTextColour(1, 1, 1, 0.7f);
        b->SetTextScale(c.scale_x, c.scale_y);
        b->SetTextAlign(c.align);
        // The token replaces the fixed text only if the language data has a string for it;
        // otherwise the table's text stays. Cancel is the one row with a token.
        if (c.token && EngLanguagesGetStringIfExists(c.token, nullptr)) b->SetTextLanguageToken(c.token);
        this->*c.slot = b;
    }
    return 1;
}

// Only forgets the pointers: it deletes nothing, as the buttons belong to the window.
void GetFileCollectionController::RemoveVars() {
    m_collection = nullptr;
    m_window = nullptr;
    for (const GetFileControl& c : kControls) this->*c.slot = nullptr;
}

GetFileWin::GetFileWin()
    : m_mwin(nullptr), m_on(0), m_gf(nullptr), m_started_mwin(0), m_collection(nullptr), m_cb(nullptr),
      m_user_data(nullptr), m_saved_keyboard(-1), m_saved_darken(-1), m_saved_darken_level(0), m_cc(nullptr) {}

GetFileWin::~GetFileWin() {
    Stop();
}

// Returns 1 with the chooser open, or 0 after undoing its work through Stop. The callback is
// stored only once the controls are set up, and a failed start clears it again.
char GetFileWin::StartGetFile(MWin* mwin, const char* title, const char* start_dir, char allow_dir_access,
                              char dir_only, GetFileWinDoneCB cb, void* user_data, const char* e1, const char* e2,
                              const char* e3, const char* e4, const char* e5, const char* e6, const char* e7,
                              const char* e8, const char* e9, const char* e10) {
    if (!mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return 0;
    }
    m_mwin = mwin;
    Stop();
    if (!mwin->IsOn()) {
        mwin->Startup();
        // Remembered so that closing the chooser shuts down only an MWin that was started here.
        m_started_mwin = 1;
    }
    // Set before the steps that can fail, because RemoveCollection takes the collection and the
    // dimming away only while m_on is set.
    m_on = 1;
    delete m_cc;
    m_cc = new (std::nothrow) GetFileWinCC();
    if (!m_cc || !m_cc->AddCollectionToDesktop(mwin, nullptr)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add collection");
        Stop();
        return 0;
    }
    m_collection = m_cc->GetCollection();
    // The screen underneath goes dim, so that the chooser reads clearly over it.
    MWinDesktop* desktop = mwin->GetDesktop();
    // The old darkening must be read before SetDarken below overwrites it; a value of 0 or more
    // tells RemoveCollection that there is something to restore.
    m_saved_darken = (signed char)desktop->GetDarken();
    m_saved_darken_level = desktop->GetDarkenLevel();
    desktop->SetDarken(1);
    desktop->SetDarkenLevel(kDarkenLevel);
    m_gf = new (std::nothrow) GetFile();
    if (!m_gf) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        Stop();
        return 0;
    }
    if (!m_gf->SetupButtons(m_cc->m_title, m_cc->m_dir, m_cc->m_drives, m_cc->m_files, m_cc->m_ok, m_cc->m_cancel,
                            m_cc->m_preview, nullptr)) {
        Stop();
        return 0;
    }
    m_cb = cb;
    m_user_data = user_data;
    m_gf->SetTitle(title);
    m_gf->SetStartDir(start_dir);
    m_gf->AllowDirAccess(allow_dir_access);
    m_gf->WantDirOnly(dir_only);
    // Only file choosers turn double-click off; a folder chooser keeps GetFile's own setting.
    if (!dir_only) m_gf->UseDoubleClick(0);
    m_gf->SetUserData(this);
    m_gf->SetFinishCB(GetFileWinFinishCB);
    m_gf->SetFileExtensionsToSearchFor(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10);
    if (!m_gf->Start()) {
        Stop();
        return 0;
    }
    // Saved last, so a start that failed earlier leaves -1 here and Stop does not touch the
    // keyboard setting.
    m_saved_keyboard = (signed char)mwin->IsKeyboardInputAllowed();
    mwin->AllowKeyboardInput(0);
    return 1;
}

// Takes the window off the screen but keeps m_gf, so that GetFilename and GetLastDir still work in
// the owner's callback. It can run twice for one chooser, first from GetFileFinishedCB and then
// from Stop; the second run finds m_on and the pointers cleared.
void GetFileWin::RemoveCollection() {
    // The chooser lets go of its controls before their collection goes; its results stay.
    if (m_gf) m_gf->ReleaseControls();
    if (m_on && m_mwin && m_mwin->IsOn() && m_collection) {
        MWinDesktop* desktop = m_mwin->GetDesktop();
        // Looked up by id first, since the collection may already be gone from the desktop.
        if (desktop && desktop->GetCollectionFromID(kCollectionId, 0)) desktop->RemoveCollection(kCollectionId);
        if (desktop && m_saved_darken >= 0) {
            desktop->SetDarken((char)m_saved_darken);
            desktop->SetDarkenLevel(m_saved_darken_level);
        }
        // Shutdown comes after the last use of the desktop.
        if (m_started_mwin) m_mwin->Shutdown();
        m_mwin->ButtonsChanged();
    }
    m_collection = nullptr;
    m_saved_darken = -1;
    m_started_mwin = 0;
    m_on = 0;
    // The window held this controller, so it is deleted after the collection.
    delete m_cc;
    m_cc = nullptr;
}

// The order matters: GetFile stops while its controls exist, the collection goes next, and the
// GetFile is deleted last because RemoveCollection still calls it. Every field ends in its idle
// state, so a second call has nothing left to undo.
void GetFileWin::Stop() {
    if (m_gf) m_gf->Stop();
    RemoveCollection();
    // Done here and not in RemoveCollection, so keyboard input stays blocked while the owner's
    // done callback runs.
    if (m_mwin && m_saved_keyboard >= 0) m_mwin->AllowKeyboardInput((char)m_saved_keyboard);
    delete m_gf;
    m_gf = nullptr;
    m_on = 0;
    m_started_mwin = 0;
    m_collection = nullptr;
    m_cb = nullptr;
    m_saved_keyboard = -1;
}

// Gives 0 when no chooser is open, so the owner may call it regardless.
char GetFileWin::Tick() {
    return m_on && m_gf ? m_gf->Tick() : 0;
}

// Works as long as m_gf exists, which includes the done callback; after Stop it logs an error and
// returns null.
const char* GetFileWin::GetFilename() {
    if (!m_gf) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No get file");
        return nullptr;
    }
    return m_gf->GetFilename();
}

const char* GetFileWin::GetLastDir() {
    if (!m_gf) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No get file");
        return nullptr;
    }
    return m_gf->GetLastDir();
}

// StartGetFile set the user data to the GetFileWin, and the owner's own pointer is kept apart in
// m_user_data.
void GetFileWin::GetFileWinFinishCB(GetFile* gf, char result, void* user_data) {
    if (!user_data) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No user data set");
        return;
    }
    ((GetFileWin*)user_data)->GetFileFinishedCB(gf, result);
}

// Cancel and OK close the chooser, a highlight is passed on with the chooser left open, and other
// results are ignored.
void GetFileWin::GetFileFinishedCB(GetFile* gf, char result) {
    if (result == GETFILE_CANCELLED || result == GETFILE_ACCEPTED) {
        // The collection goes first; the chooser (and its results) last until the owner has read them.
        GetFileWinDoneCB cb = m_cb;
        // Copied to locals before the call, because an owner that calls Stop from its callback
        // clears the member m_cb.
        void* user = m_user_data;
        // Cut off first, so that stopping the GetFile later cannot report a second result.
        if (m_gf) m_gf->SetFinishCB(nullptr);
        RemoveCollection();
        if (cb) cb(gf, result, user);
        Stop();
    } else if (result == GETFILE_HIGHLIGHTED) {
        if (m_cb) m_cb(gf, result, m_user_data);
    }
}
