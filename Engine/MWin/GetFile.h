// GetFile.h: the in-game file chooser: turns a title, a path line, a panel of quick folders and volumes, a panel of
// files, OK, Cancel, a picture preview and an optional Edit button of some window into a browser of the local file
// system; with the Edit button it doubles as a small file manager of the folder shown.
#pragma once

#include <string>
#include <vector>

#include "MWinTypes.h"

class EngTexture;

#define GETFILE_PATH_MAX 1024
#define GETFILE_TITLE_MAX 254
#define GETFILE_NAME_MAX 1023
#define GETFILE_MAX_DRIVES 30
#define GETFILE_DRIVE_NAME_MAX 63
#define GETFILE_MAX_EXTENSIONS 10
#define GETFILE_EXTENSION_MAX 9
#define GETFILE_HISTORY_DEPTH 20
#define GETFILE_NEW_NAME_MAX 127
#define GETFILE_NUM_EDIT_BUTTONS 6

// Kinds of listing entry; the clipboard's first entry (the folder it was taken from) has its own kind.
enum { GETFILE_KIND_FILE = 0, GETFILE_KIND_FOLDER = 1, GETFILE_KIND_UP = 2, GETFILE_KIND_CLIP_FOLDER = 255 };
// Results of the finish callback.
enum { GETFILE_CANCELLED = 0, GETFILE_ACCEPTED = 1, GETFILE_HIGHLIGHTED = 2 };
// What the folder callback reports: a folder was entered, a drives entry chosen, a folder highlighted.
enum { GETFILE_DIR_ENTERED = 0, GETFILE_DRIVE_CHOSEN = 1, GETFILE_DIR_HIGHLIGHTED = 2 };

class GetFile;

typedef void (*GetFileFinishCB)(GetFile* gf, char result, void* user_data);
typedef void (*GetFileDirCB)(GetFile* gf, char event, void* user_data);
typedef void (*GetFileSelectedCB)(GetFile* gf, const char* path, void* user_data);
typedef void (*GetFileEditModeCB)(GetFile* gf, char on, void* user_data);
typedef void (*GetFileMoveOrCopyCB)(char moved, const char* from, const char* to);

typedef struct _GetFileItem {
    std::string name;
    unsigned char kind;
} GetFileItem;

class GetFile {
public:
    GetFile();
    ~GetFile();
    GetFile(const GetFile&) = delete;
    GetFile& operator=(const GetFile&) = delete;

    // Set-up, before Start.
    char SetupButtons(MWinButton* title, MWinButton* path, MWinButton* drives, MWinButton* files, MWinButton* ok,
                      MWinButton* cancel, MWinButton* preview, MWinButton* edit);
    void SetTitle(const char* text);
    // An existing folder; else the Desktop, or the home folder where the Desktop does not exist.
    void SetStartDir(const char* path);
    char SetStartDirToDesktopFolder();
    char SetStartDirToDocumentsFolder() { return SetStartDirToDesktopFolder(); }
    char SetRootDir(const char* path);
    void SetFileExtensionsToSearchFor(const char* e1, const char* e2 = nullptr, const char* e3 = nullptr,
                                      const char* e4 = nullptr, const char* e5 = nullptr, const char* e6 = nullptr,
                                      const char* e7 = nullptr, const char* e8 = nullptr, const char* e9 = nullptr,
                                      const char* e10 = nullptr);
    void AllowDirAccess(char on) { m_dir_access = on ? 1 : 0; }
    void WantDirOnly(char on);
    char UseDoubleClick(char on);
    void AllowMultipleFilesToBeSelected(char on) { m_multi = on ? 1 : 0; }
    void ShrinkFilePanelLongStrings(char on) { m_shrink = on ? 1 : 0; }
    void CaptureKeyEventsFroEntireWindow(char on) { m_capture_keys = on ? 1 : 0; }
    void SetFilesMaxStringLength(int n) { m_max_chars = n < 0 ? 0 : n; }
    void SetDrivesPanelWidthAndXGap(float width, float gap);
    float SetPanelEntryHeight(float h);
    void SetTextScale(float x, float y) { m_scale_x = x, m_scale_y = y; }
    void SetFinishCB(GetFileFinishCB cb) { m_finish_cb = cb; }
    void SetNewDirOrDriveSelectedCB(GetFileDirCB cb) { m_dir_cb = cb; }
    char SetFileSelectedCB(GetFileSelectedCB cb);
    void SetEditModeChangedCB(GetFileEditModeCB cb) { m_edit_cb = cb; }
    void SetMoveOrCopyCB(GetFileMoveOrCopyCB cb) { m_move_cb = cb; }
    void SetUserData(void* data) { m_user_data = data; }

    // Running.
    char Start();
    // Stops and forgets every control (the owner stops it before removing them).
    void Stop();
    // Forgets the controls before the owner removes them, keeping the folder, the listing and the choice.
    void ReleaseControls();
    char IsOn() const { return m_on; }
    char Tick();
    void FreeMemory() { m_entries.clear(); }
    void RestoreCurrentDirectory() {}

    // Results; the texts stay valid until the next call that returns text.
    const char* GetFilename();
    const char* GetFilenamesPath();
    const char* GetFilenameNoPath();
    const char* GetLastDir() const { return m_dir; }
    int GetNumFiles();
    const char* GetFileEntry(int n, unsigned char* kind);
    const char* GetFileEntryWithPath(int n, unsigned char* kind);
    int GetNumDirs();
    const char* GetDirEntry(int n);
    char SetFilesPanelPosToStringIfExists(const char* name);
    char IsEditMode() const { return m_edit_mode; }
    int GetClipboardMode() const { return m_clip_mode; }

    // The hooks the controls call (their context is the GetFile).
    static void GetFileDriveMWinCB(MWin* mwin, MWinButtonCallbackInfo* info, int v1, int v2, void* context);
    static void GetFileFilesMWinCB(MWin* mwin, MWinButtonCallbackInfo* info, int v1, int v2, void* context);
    static void GetFileOkMWinCB(MWin* mwin, MWinButtonCallbackInfo* info, int v1, int v2, void* context);
    static void GetFileCancelMWinCB(MWin* mwin, MWinButtonCallbackInfo* info, int v1, int v2, void* context);
    static void GetFileEditCB(MWin* mwin, MWinButtonCallbackInfo* info, int v1, int v2, void* context);
    static void GetFileEditButtonsCB(MWin* mwin, MWinButtonCallbackInfo* info, int v1, int v2, void* context);
    static char GetFileFilesKeyDownCB(int key, MWinButton* button);
    static char GetFileWindowKeyDownCB(int key, MWinWindow* window);
    static const char* GetFileDriveFillCB(int item, MWinButton* button, void* context);
    static const char* GetFileFilesFillCB(int item, MWinButton* button, void* context);

    // Path helpers with the chooser's bounds: folder + "/" + name into out; 0 when it would not fit.
    static char JoinPath(const char* folder, const char* name, char* out, size_t size);
    // A new name for rename and new folder: none of the forbidden characters, nothing outside the folder.
    static char IsNameAllowed(const char* name);

private:
    typedef struct _Drive {
        char name[GETFILE_DRIVE_NAME_MAX + 1];
        std::string path;
    } Drive;

    void Finish(char result);
    void UpdateFiles();
    void SelectDriveForFolder();
    void UpdatePathButton();
    void UpdateOkButton();
    // OK in normal mode, the edit buttons in edit mode.
    void UpdateButtons();
    void ColourEntries();
    void BuildDrives();
    void DoDirOrFileSelect(char open, int source);
    char MoveUpADir();
    void DriveCB(int pos);
    void FilesCB(MWinButtonCallbackInfo* info);
    void ApplyScaleAndUserData();
    void PreviewStep();
    void PreviewClear();
    char PassesFilter(const char* name) const;
    char ValidEntry(int n) const { return n >= 0 && n < (int)m_entries.size(); }
    void ResetStartDir(const char* path);
    char DesktopFolder(char* out, size_t size);
    // The folder a chooser starts in when none was asked for: the Desktop, or the home folder where the Desktop
    // does not exist (a fresh account has none).
    char DefaultStartFolder(char* out, size_t size);

    // Edit mode (GetFileEdit.cpp).
    void EditCB();
    void EditButtonsCB(int value);
    void UpdateEditButtons();
    void RemoveEditButtons();
    void PlaceEditButtons();
    void CutOrCopyCB(char move);
    void PasteCB();
    void DeleteCB();
    void RenameCB();
    void NewDirCB();
    void AfterDeleteFilePopupCB(char result);
    void AfterDeleteDirectoryPopupCB(char result);
    void AfterRenamePopupCB(char result);
    void AfterNewDirPopupCB(char result);
    void ClearClipboard();
    void Notice(const char* title, const char* text);
    // The ticked entries in edit mode (the highlighted one outside it).
    std::vector<int> Ticked() const;
    template <void (GetFile::*Step)(char)>
    static void PopupAnswerCB(MWin* mwin, char result, void* context);

    char m_on;
    MWin* m_mwin;
    MWinCollection* m_collection;
    MWinWindow* m_window;
    char m_title[GETFILE_TITLE_MAX + 1];
    char m_dir[GETFILE_PATH_MAX + 1];
    char m_root[GETFILE_PATH_MAX + 1];
    MWinButton* m_title_b;
    MWinButton* m_path_b;
    MWinButton* m_drives_b;
    MWinButton* m_files_b;
    MWinButton* m_ok_b;
    MWinButton* m_cancel_b;
    MWinButton* m_preview_b;
    MWinButton* m_edit_b;
    MWinButton* m_edit_buttons[GETFILE_NUM_EDIT_BUTTONS];
    char m_edit_available;
    char m_edit_mode;
    float m_edit_area[4];
    char m_edit_area_saved;
    std::vector<GetFileItem> m_clipboard;
    int m_clip_mode;
    char m_pasted_once;
    GetFileFinishCB m_finish_cb;
    GetFileDirCB m_dir_cb;
    GetFileSelectedCB m_selected_cb;
    GetFileEditModeCB m_edit_cb;
    GetFileMoveOrCopyCB m_move_cb;
    void* m_user_data;
    std::vector<GetFileItem> m_entries;
    int m_selected;
    std::vector<Drive> m_drives;
    int m_root_drive;
    char m_extensions[GETFILE_MAX_EXTENSIONS][GETFILE_EXTENSION_MAX + 1];
    int m_num_extensions;
    char m_dir_access;
    char m_dir_only;
    char m_double_click;
    char m_shrink;
    char m_multi;
    char m_capture_keys;
    float m_scale_x, m_scale_y;
    float m_entry_h;
    int m_drive_rows, m_file_rows;
    float m_drive_row_h, m_file_row_h;
    float m_drives_w, m_drives_gap;
    int m_max_chars;
    int m_history[GETFILE_HISTORY_DEPTH];
    int m_history_depth;
    int m_preview_state;
    EngTexture* m_preview_tex;
    char m_name_buffer[GETFILE_NEW_NAME_MAX + 1];
    char m_work[GETFILE_PATH_MAX + GETFILE_NAME_MAX + 2];
};
