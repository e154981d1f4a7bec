// GetFile.cpp: the file chooser's set-up, start and stop, the folder listing, the drives panel and selection.
#include "GetFile.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngFolders.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngTexture.h"
#include "EngVolumes.h"
#include "EngWindow.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinWindow.h"

namespace {

// Runs a file chooser on controls supplied by the caller: SetupButtons takes over the controls,
// the setters fill in title, folders and filter, and Start wires up the callbacks and lists the
// folder. m_dir is the folder shown, and UpdateFiles rebuilds m_entries from it after each move.
// Clicks lead to DoDirOrFileSelect, MoveUpADir or DriveCB, which change m_dir or m_selected and
// report through the callbacks. Stop lets go of the controls, so SetupButtons has to come again
// before the next Start.
const size_t kPathLineChars = 48;
const char kDesktop[] = "Desktop", kDocuments[] = "Documents", kDownloads[] = "Downloads", kPhotos[] = "Photos";

// Text that does not fit with its terminator is refused and out stays untouched, so nothing is cut
// short: a size of 5 takes 4 characters.
char CopyBounded(char* out, size_t size, const char* in) {
    if (!in || strlen(in) >= size) return 0;
    memcpy(out, in, strlen(in) + 1);
    return 1;
}

// The lone "/" is kept, since dropping its slash would leave an empty path.
void DropTrailingSlash(char* path) {
    const size_t n = strlen(path);
    if (n > 1 && path[n - 1] == '/') path[n - 1] = 0;
}

// A path starts with folder, ending there or at a '/'.
char IsUnder(const char* path, const char* folder) {
    // Comparing the prefix alone would accept "/data2" as lying under "/data", so the character
    // after the prefix must end the path or be a slash. A folder that itself ends in a slash, such
    // as "/", needs no such check. An empty folder contains nothing.
    const size_t n = strlen(folder);
    if (!n || strncmp(path, folder, n) != 0) return 0;
    return path[n] == 0 || path[n] == '/' || folder[n - 1] == '/';
}

}  // namespace

// The object cannot start yet: Start refuses until SetupButtons has supplied a window and a files
// button.
GetFile::GetFile()
    : m_on(0), m_mwin(nullptr), m_collection(nullptr), m_window(nullptr), m_title_b(nullptr), m_path_b(nullptr),
      m_drives_b(nullptr), m_files_b(nullptr), m_ok_b(nullptr), m_cancel_b(nullptr), m_preview_b(nullptr),
      m_edit_b(nullptr), m_edit_available(0), m_edit_mode(0), m_edit_area_saved(0), m_clip_mode(0),
      m_pasted_once(0), m_finish_cb(nullptr), m_dir_cb(nullptr), m_selected_cb(nullptr), m_edit_cb(nullptr),
      m_move_cb(nullptr), m_user_data(nullptr), m_selected(-1), m_root_drive(-1), m_num_extensions(0),
      m_dir_access(1), m_dir_only(0), m_double_click(0), m_shrink(1), m_multi(0), m_capture_keys(0), m_scale_x(0),
      m_scale_y(0), m_entry_h(20), m_drive_rows(10), m_file_rows(10), m_drive_row_h(20), m_file_row_h(20),
      m_drives_w(90), m_drives_gap(5), m_max_chars(0), m_history_depth(0), m_preview_state(0),
      m_preview_tex(nullptr) {
    memset(m_edit_buttons, 0, sizeof(m_edit_buttons));
    memset(m_edit_area, 0, sizeof(m_edit_area));
    memset(m_extensions, 0, sizeof(m_extensions));
    memset(m_history, 0, sizeof(m_history));
    m_name_buffer[0] = 0;
    m_work[0] = 0;
    m_root[0] = 0;
    strcpy(m_title, "Select A File");
    strcpy(m_dir, "/");
}

GetFile::~GetFile() {
    Stop();
}

// Adds a slash unless folder ends in one or name begins with one. "/a" and "b" give 2 + 1 + 1 = 4
// characters, so out needs at least 5 bytes. A result that is too long is refused before out is
// written.
char GetFile::JoinPath(const char* folder, const char* name, char* out, size_t size) {
    if (!folder || !name || !out || !size) return 0;
    const size_t f = strlen(folder), n = strlen(name);
    const char slash = (f && (folder[f - 1] == '/' || folder[f - 1] == '\\')) || name[0] == '/' ? 0 : 1;
    const size_t total = f + (size_t)slash + n;
    if (total > GETFILE_PATH_MAX || total >= size) return 0;
    memcpy(out, folder, f);
    if (slash) out[f] = '/';
    memcpy(out + f + slash, name, n + 1);
    return 1;
}

char GetFile::SetupButtons(MWinButton* title, MWinButton* path, MWinButton* drives, MWinButton* files,
                           MWinButton* ok, MWinButton* cancel, MWinButton* preview, MWinButton* edit) {
    if (!files) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Must at least have a files button");
        return 0;
    }
    // The checks come before the first assignment, so a refused call leaves the earlier controls
    // in place. Controls other than files may be null.
    MWinWindow* window = files->GetWindow();
    MWinCollection* collection = window ? window->GetCollection() : nullptr;
    if (!collection || !collection->GetDesktop() || collection->GetMWin() != files->GetMWin()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    m_mwin = files->GetMWin();
    m_collection = collection;
    m_window = window;
    m_title_b = title, m_path_b = path, m_drives_b = drives, m_files_b = files;
    m_ok_b = ok, m_cancel_b = cancel, m_preview_b = preview, m_edit_b = edit;
    m_edit_mode = 0;
    memset(m_edit_buttons, 0, sizeof(m_edit_buttons));
    m_edit_available = edit ? 1 : 0;
    return 1;
}

// Null restores the default; a text longer than the limit is ignored and the current title stays.
void GetFile::SetTitle(const char* text) {
    if (!text) {
        strcpy(m_title, "Select A File");
    } else if (strlen(text) <= GETFILE_TITLE_MAX) {
        strcpy(m_title, text);
    }
}

char GetFile::DesktopFolder(char* out, size_t size) {
    out[0] = 0;
    return EngMiscGetDesktopDirectory(out, (int)size) && out[0];
}

// Tries the desktop folder, then HOME when it is an absolute path to an existing folder. When
// neither exists, out holds the unchecked desktop path and the result is 1, or out is empty and
// the result is 0.
char GetFile::DefaultStartFolder(char* out, size_t size) {
    if (DesktopFolder(out, size) && EngFileDirectoryExists(out)) return 1;
    const char* home = getenv("HOME");
    if (home && home[0] == '/' && EngFileDirectoryExists(home)) {
        EngSafeStrcpy(out, home, size);
        return 1;
    }
    return out[0] != 0;
}

void GetFile::ResetStartDir(const char* path) {
    char desktop[GETFILE_PATH_MAX + 1];
    if (path && path[0] && strlen(path) <= GETFILE_PATH_MAX && EngFileDirectoryExists(path)) {
        strcpy(m_dir, path);
    } else {
        if (path && path[0]) {
            if (strlen(path) > GETFILE_PATH_MAX) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "dir too long");
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "directory does not exist <%s>", path);
            }
        }
        // This may yield an empty path; UpdateFiles replaces an empty m_dir with the root or "/".
        DefaultStartFolder(desktop, sizeof(desktop));
        strcpy(m_dir, desktop);
    }
    // Twice at most: the asked folder, then the desktop; a desktop outside the root starts at the root.
    for (int attempt = 0; attempt < 2; attempt++) {
        DropTrailingSlash(m_dir);
        if (!strcmp(m_dir, ".")) EngMiscGetCurrentDirectory(m_dir, sizeof(m_dir));
        // No root, or a root of "/", places no limit on the start folder.
        if (!m_root[0] || !strcmp(m_root, "/") || IsUnder(m_dir, m_root)) return;
        char joined[GETFILE_PATH_MAX + 1];
        if (JoinPath(m_root, m_dir, joined, sizeof(joined)) && EngFileDirectoryExists(joined)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "tmp: [%s]", joined);
            return;
        }
        DebugErrorAlt(__PRETTY_FUNCTION__, "Start dir <%s> not under root dir <%s>", m_dir, m_root);
        DefaultStartFolder(desktop, sizeof(desktop));
        strcpy(m_dir, desktop);
    }
    strcpy(m_dir, m_root);
}

void GetFile::SetStartDir(const char* path) {
    ResetStartDir(path);
}

char GetFile::SetStartDirToDesktopFolder() {
    char desktop[GETFILE_PATH_MAX + 1];
    if (!DesktopFolder(desktop, sizeof(desktop))) return 0;
    SetStartDir(desktop);
    return 1;
}

// Null lifts the limit and succeeds. A path that is too long or does not exist returns 0 and sets
// the root to "/", so an earlier root is not kept.
char GetFile::SetRootDir(const char* path) {
    if (!path) {
        m_root[0] = 0;
        return 1;
    }
    char root[GETFILE_PATH_MAX + 1];
    if (!CopyBounded(root, sizeof(root), path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "dir too long");
        strcpy(m_root, "/");
        return 0;
    }
    DropTrailingSlash(root);
    if (!EngFileDirectoryExists(root)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Directory does not exist <%s>", root);
        strcpy(m_root, "/");
        return 0;
    }
    strcpy(m_root, root);
    return 1;
}

void GetFile::SetFileExtensionsToSearchFor(const char* e1, const char* e2, const char* e3, const char* e4,
                                           const char* e5, const char* e6, const char* e7, const char* e8,
                                           const char* e9, const char* e10) {
    const char* given[GETFILE_MAX_EXTENSIONS] = {e1, e2, e3, e4, e5, e6, e7, e8, e9, e10};
    memset(m_extensions, 0, sizeof(m_extensions));
    m_num_extensions = 0;
    for (const char* e : given) {
        // The list ends at the first null or overlong extension, and those after it are ignored.
        // Extensions are given without the dot, which PassesFilter checks for itself.
        if (!e || strlen(e) > GETFILE_EXTENSION_MAX) break;
        strcpy(m_extensions[m_num_extensions++], e);
    }
}

namespace {

char WindowSendsDoubleClicks() {
    return eng_main_window && eng_main_window->SendsDoubleClicks();
}

}  // namespace

// Folders open on a double click only where the window reports one; elsewhere a click must still open them.
void GetFile::WantDirOnly(char on) {
    m_dir_only = on ? 1 : 0;
    if (WindowSendsDoubleClicks()) m_double_click = 1;
}

char GetFile::UseDoubleClick(char on) {
    if (on && !WindowSendsDoubleClicks()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Double clicks are not enabled");
        return 0;
    }
    m_double_click = on ? 1 : 0;
    return 1;
}

// A width of 0 is accepted, but a gap of 0 falls back to 5 just as a negative one does.
void GetFile::SetDrivesPanelWidthAndXGap(float width, float gap) {
    m_drives_w = width < 0 ? 90 : width;
    m_drives_gap = gap <= 0 ? 5 : gap;
}

// A height of 0 or less picks a default: on a tablet 30 in portrait and 40 otherwise, elsewhere
// 20.
float GetFile::SetPanelEntryHeight(float h) {
    if (h <= 0) h = IS_TABLET() ? (EngLayoutsIsPortrait(m_mwin ? m_mwin->GetScreenLayout() : ENG_LAYOUT_NORMAL) ? 30 : 40)
                                : 20;
    m_entry_h = h;
    return h;
}

// DoDirOrFileSelect calls this callback only when there is an OK button, hence the check; without
// one an opened file is accepted at once.
char GetFile::SetFileSelectedCB(GetFileSelectedCB cb) {
    if (!m_ok_b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Ok button not in use - Call GetFile::SetupButtons() first.");
        return 0;
    }
    m_selected_cb = cb;
    return 1;
}

void GetFile::ApplyScaleAndUserData() {
    MWinButton* scaled[] = {m_title_b, m_path_b, m_drives_b, m_files_b, m_ok_b, m_cancel_b, m_edit_b};
    for (MWinButton* b : scaled) {
        if (b && (m_scale_x > 0 || m_scale_y > 0)) b->SetTextScale(m_scale_x, m_scale_y);
    }
    MWinButton* owned[] = {m_path_b, m_drives_b, m_files_b, m_ok_b, m_cancel_b, m_edit_b};
    for (MWinButton* b : owned) {
        if (b) b->SetContext(this);
    }
}

char GetFile::Start() {
    if (m_on) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Already On. Restarting...");
        Stop();
    }
    if (!m_mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwin");
        return 0;
    }
    if (!m_collection || !m_window || !m_files_b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "MWin elements not setup");
        return 0;
    }
    m_history_depth = 0;
    m_window->UseCallbacks();
    m_window->SetContext(this);
    if (m_capture_keys) m_window->SetKeyDownCB(GetFileWindowKeyDownCB);
    m_files_b->SetKeyDownCB(GetFileFilesKeyDownCB);
    if (m_drives_b) m_drives_b->SetCallback(GetFileDriveMWinCB, 0, 0, this, 0);
    m_files_b->SetCallback(GetFileFilesMWinCB, 0, 0, this, 0);
    if (m_ok_b) m_ok_b->SetCallback(GetFileOkMWinCB, 0, 0, this, 0);
    if (m_cancel_b) m_cancel_b->SetCallback(GetFileCancelMWinCB, 0, 0, this, 0);
    if (m_edit_available && m_edit_b) m_edit_b->SetCallback(GetFileEditCB, 0, 0, this, 0);
    m_files_b->PanelSetMaxStringLength(m_max_chars);
    m_files_b->SetShrinkText(m_shrink);
    m_files_b->PanelAllowNoPos();

    const float entry_h = std::max(1.0f, SetPanelEntryHeight(0));
    const _Dimension* files = m_files_b->GetOrigArea();
    // The row height is stretched so that whole rows fill the panel: a height of 210 with entries
    // of 20 gives 10 rows of 21. The lower bound of 1 keeps a tiny panel from yielding zero rows
    // and a division by zero.
    m_file_rows = std::max(1, (int)(files->height / entry_h));
    m_file_row_h = std::max(1.0f, files->height / (float)m_file_rows);
    m_files_b->PanelAllowMultisel(m_multi, 0);
    if (m_drives_b) {
        const _Dimension d = *m_drives_b->GetOrigArea();
        m_drive_rows = std::max(1, (int)(d.height / entry_h));
        m_drive_row_h = std::max(1.0f, d.height / (float)m_file_rows);
        m_drives_b->SetOrigPos(d.x, d.y, m_drives_w, d.height);
        // The files panel begins after the drives panel and keeps its right edge. With drives at x
        // 10, width 90, gap 5 and files spanning 100 to 400, the files move to x 105 with width
        // 295.
        const float right = files->x + files->width, x = d.x + m_drives_w + m_drives_gap;
        m_files_b->SetOrigPos(x, files->y, right - x, files->height);
        m_drives_b->Show(m_dir_access);
    }
    ApplyScaleAndUserData();
    if (m_title_b) m_title_b->SetText(m_title);
    // Has to run before the drives panel is sized and before UpdateFiles, which looks up the
    // folder's drive in m_drives.
    BuildDrives();
    if (m_drives_b) {
        const _Dimension d = *m_drives_b->GetOrigArea();
        // The panel shrinks to its entries: with room for 10 rows and 4 drives it becomes 4 rows
        // high, and at least one row remains.
        const int shown = std::min(m_drive_rows, std::max(1, (int)m_drives.size()));
        m_drives_b->SetOrigPos(d.x, d.y, d.width, (float)shown * m_drive_row_h);
        m_drives_b->PanelSetStringsCallback((int)m_drives.size(), shown, GetFileDriveFillCB, this);
    }
    m_on = 1;
    PreviewClear();
    m_preview_state = 0;
    UpdateFiles();
    return 1;
}

void GetFile::ReleaseControls() {
    PreviewClear();
    if (m_edit_mode) RemoveEditButtons();
    // The highlighted folder is read now, because the panel can no longer be asked once m_files_b
    // is null.
    if (m_dir_only && m_files_b && ValidEntry(m_files_b->PanelGetPos()) &&
        m_entries[(size_t)m_files_b->PanelGetPos()].kind == GETFILE_KIND_FOLDER) {
        m_selected = m_files_b->PanelGetPos();
    }
    m_title_b = m_path_b = m_drives_b = m_files_b = m_ok_b = m_cancel_b = m_preview_b = m_edit_b = nullptr;
    memset(m_edit_buttons, 0, sizeof(m_edit_buttons));
    m_collection = nullptr;
    m_window = nullptr;
}

// ReleaseControls comes first because it still reads m_entries, which is cleared further down. The
// filter and the finish and folder callbacks are gone afterwards and must be set again. The root
// folder is kept, and ResetStartDir still takes it into account.
void GetFile::Stop() {
    ReleaseControls();
    strcpy(m_title, "Select File");
    ResetStartDir(nullptr);
    memset(m_extensions, 0, sizeof(m_extensions));
    m_num_extensions = 0;
    m_dir_cb = nullptr;
    m_finish_cb = nullptr;
    m_edit_mode = 0;
    m_history_depth = 0;
    ClearClipboard();
    m_entries.clear();
    m_selected = -1;
    m_on = 0;
}

void GetFile::BuildDrives() {
    m_drives.clear();
    m_root_drive = -1;
    auto add = [this](const char* name, const std::string& path) {
        // An entry past the limit, or with an empty or overlong path, is left out without a
        // report.
        if ((int)m_drives.size() >= GETFILE_MAX_DRIVES || path.empty() || path.size() > GETFILE_PATH_MAX) return;
        Drive d;
        EngSafeStrcpy(d.name, name, sizeof(d.name));
        d.path = path;
        m_drives.push_back(d);
    };
    char folder[GETFILE_PATH_MAX + 1];
    if (EngMiscGetDesktopDirectory(folder, sizeof(folder))) add(kDesktop, folder);
    if (EngMiscGetDocumentsDirectory(folder, sizeof(folder))) add(kDocuments, folder);
    if (EngMiscGetDownloadsDirectory(folder, sizeof(folder)) && EngFileDirectoryExists(folder)) add(kDownloads, folder);
    if (EngMiscGetUserPhotosFolder(folder, sizeof(folder)) && folder[0]) add(kPhotos, folder);
    // Taken just before the add, so it is the index that "/" receives. SelectDriveForFolder needs
    // it to tell this entry from the rest, as each absolute path lies under "/".
    m_root_drive = (int)m_drives.size();
    add("/", "/");
    EngMiscListVolumes(
        [](const char* path, void* context) {
            GetFile* gf = (GetFile*)context;
            // The name shown is the last part of the path, "usb" for "/media/usb", except that the
            // home folder appears as "Home".
            const char* slash = strrchr(path, '/');
            const char* base = slash ? slash + 1 : path;
            const char* home = getenv("HOME");
            if (home && !strcmp(home, path)) base = "Home";
            if (strlen(base) > GETFILE_DRIVE_NAME_MAX || (int)gf->m_drives.size() >= GETFILE_MAX_DRIVES) return;
            Drive d;
            strcpy(d.name, base);
            d.path = path;
            gf->m_drives.push_back(d);
        },
        this, GETFILE_MAX_DRIVES);
}

char GetFile::PassesFilter(const char* name) const {
    if (!m_num_extensions) return 1;
    const size_t n = strlen(name);
    for (int i = 0; i < m_num_extensions; i++) {
        const size_t e = strlen(m_extensions[i]);
        // At least one character must stand before the dot: with "jpg", "a.jpg" has 5 characters
        // and passes, while ".jpg" has 4 and is refused.
        if (!e || n < e + 2) continue;
        if (name[n - e - 1] == '.' && !strcasecmp(name + n - e, m_extensions[i])) return 1;
    }
    return 0;
}

// Positions and references into m_entries taken before the call are void afterwards, which is why
// the selection is cleared with the entries.
void GetFile::UpdateFiles() {
    m_entries.clear();
    m_selected = -1;
    if (!m_dir[0]) strcpy(m_dir, m_root[0] ? m_root : "/");
    // A folder that cannot be found is replaced by Documents, or failing that by the root or "/",
    // so there is still something to list.
    if (!EngFileDirectoryExists(m_dir)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Cannot access start dir <%s>", m_dir);
        char docs[GETFILE_PATH_MAX + 1];
        if (EngMiscGetDocumentsDirectory(docs, sizeof(docs)) && EngFileDirectoryExists(docs)) {
            strcpy(m_dir, docs);
        } else {
            strcpy(m_dir, m_root[0] ? m_root : "/");
        }
    }
    // Fills m_work, which UpdatePathButton then shows, so the order matters.
    SelectDriveForFolder();
    UpdatePathButton();

    // One pass: each accepted name is classified and kept as it is read.
    const char at_top = !strcmp(m_dir, "/") || (m_root[0] && !strcmp(m_dir, m_root));
    struct Pass {
        GetFile* gf;
        char at_top;
    } pass = {this, at_top};
    DirList list;
    list.IncludeParentDirectory(1);
    auto accept = [](int, const char* name, const char*, void* user) -> char {
        Pass* p = (Pass*)user;
        GetFile* gf = p->gf;
        unsigned char kind;
        if (!strcmp(name, "..")) {
            // No way up is offered at "/" or at the root folder, so stepping up through the list
            // ends there.
            if (p->at_top || !gf->m_dir_access) return 0;
            kind = GETFILE_KIND_UP;
        } else {
            if (name[0] == '.') return 0;
            // Classified by its whole path, also where that passes the bound (such a folder is shown, never entered).
            const std::string full = std::string(gf->m_dir) + (strcmp(gf->m_dir, "/") ? "/" : "") + name;
            struct stat st;
            // stat follows symbolic links, so a link to a folder is listed as a folder; a name
            // whose stat fails counts as a file.
            const char folder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            const size_t n = strlen(name);
            // A folder ending in ".app" is treated as a file: it can be chosen but not entered,
            // and the extension filter applies to it.
            const char bundle = folder && n > 4 && !strcasecmp(name + n - 4, ".app");
            kind = folder && !bundle ? GETFILE_KIND_FOLDER : GETFILE_KIND_FILE;
            if (kind == GETFILE_KIND_FOLDER && !gf->m_dir_access) return 0;
            if (kind == GETFILE_KIND_FILE && (gf->m_dir_only || !gf->PassesFilter(name))) return 0;
        }
        GetFileItem e;
        e.name = name;
        e.kind = kind;
        gf->m_entries.push_back(std::move(e));
        // 0 is returned for kept names too, because the entry is already stored in m_entries.
        return 0;
    };
    if (list.OpenDir(m_dir, accept, &pass) && list.PrepareToGetFilenamesInDir()) {
        list.GetNextFilenameInDir();
        list.CleanupAfterGettingFilenamesInDir();
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open directory");
    }
    list.CloseDir();
    std::sort(m_entries.begin(), m_entries.end(), [](const GetFileItem& a, const GetFileItem& b) {
        const int ka = a.kind == GETFILE_KIND_UP ? 0 : a.kind == GETFILE_KIND_FOLDER ? 1 : 2;
        const int kb = b.kind == GETFILE_KIND_UP ? 0 : b.kind == GETFILE_KIND_FOLDER ? 1 : 2;
        if (ka != kb) return ka < kb;
        const int c = strcasecmp(a.name.c_str(), b.name.c_str());
        // Names that differ only in case, such as "Readme" and "README", are settled by an exact
        // comparison, so an unchanged folder is listed in the same order each time. The positions
        // in m_history rely on that.
        return c ? c < 0 : a.name < b.name;
    });
    if (m_files_b) {
        m_files_b->PanelSetStringsCallback((int)m_entries.size(), m_file_rows, GetFileFilesFillCB, this);
        if (m_edit_mode) m_files_b->PanelAllowMultisel(1, 1);
        m_files_b->PanelSetPos(-1, 0, 0);
        ColourEntries();
    }
    UpdateButtons();
}

void GetFile::ColourEntries() {
    if (!m_files_b) return;
    const _ColourRGBA* panel = m_files_b->GetColour();
    const float a = panel ? panel->a : 1;
    const _ColourRGBA file = m_edit_mode ? _ColourRGBA{0.7f, 1, 1, a} : _ColourRGBA{1, 1, 1, a};
    const _ColourRGBA folder = m_edit_mode ? _ColourRGBA{1, 0.8f, 0.5f, a} : _ColourRGBA{1, 1, 0.4f, a};
    for (size_t i = 0; i < m_entries.size(); i++) {
        m_files_b->PanelSetEntryColour((int)i, m_entries[i].kind == GETFILE_KIND_FILE ? &file : &folder);
    }
}

void GetFile::SelectDriveForFolder() {
    int found = -1;
    for (int i = 0; i < (int)m_drives.size() && found < 0; i++) {
        // The first matching entry wins. "/" is left out here and used when nothing else matches,
        // since it would match each absolute path.
        if (i != m_root_drive && IsUnder(m_dir, m_drives[(size_t)i].path.c_str())) found = i;
    }
    if (found < 0 && m_root_drive >= 0) found = m_root_drive;
    if (m_drives_b && !m_drives.empty()) m_drives_b->PanelSetPos(found < 0 ? 0 : found, 0, 0);
    m_work[0] = 0;
    if (found >= 0 && found != m_root_drive) {
        // The path is shown relative to the drive: "/home/x/Desktop/pics" under the drive
        // "/home/x/Desktop" becomes "pics".
        const char* rest = m_dir + m_drives[(size_t)found].path.size();
        if (*rest == '/') rest++;
        // The quick folder itself shows its whole path: an empty line would say nothing of where it is.
        EngSafeStrcpy(m_work, *rest ? rest : m_dir, sizeof(m_work));
    } else if (found == m_root_drive || !m_root[0]) {
        EngSafeStrcpy(m_work, m_dir, sizeof(m_work));
    } else if (IsUnder(m_dir, m_root)) {
        const char* rest = m_dir + strlen(m_root);
        if (*rest == '/') rest++;
        EngSafeStrcpy(m_work, rest, sizeof(m_work));
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Root dir is not in the start dir");
        DebugErrorAlt(__PRETTY_FUNCTION__, "    Root dir:  <%s>", m_root);
        DebugErrorAlt(__PRETTY_FUNCTION__, "    Start dir: <%s>", m_dir);
        EngSafeStrcpy(m_work, m_dir, sizeof(m_work));
    }
}

void GetFile::UpdatePathButton() {
    if (!m_path_b) return;
    // A long path shows its end, where the folder shown is named.
    const size_t n = strlen(m_work);
    if (n > kPathLineChars) {
        char shown[kPathLineChars + 1];
        // Three dots and the last 45 characters make up the 48: a path of 60 characters is shown
        // from index 15 on.
        snprintf(shown, sizeof(shown), "...%s", m_work + n - (kPathLineChars - 3));
        m_path_b->SetText(shown);
        return;
    }
    m_path_b->SetText(m_work);
}

void GetFile::UpdateButtons() {
    if (m_edit_mode) {
        UpdateEditButtons();
    } else {
        UpdateOkButton();
    }
}

void GetFile::UpdateOkButton() {
    if (!m_ok_b) return;
    if (m_dir_only) {
        // In folder mode OK stays on without a selection. In file mode it follows the selection,
        // but only where there is a cancel button; without one its state is left alone here.
        m_ok_b->Enable(1);
    } else if (m_cancel_b) {
        m_ok_b->Enable(ValidEntry(m_selected) ? 1 : 0);
    }
}

void GetFile::Finish(char result) {
    if (m_finish_cb) m_finish_cb(this, result, m_user_data);
}

void GetFile::FilesCB(MWinButtonCallbackInfo* info) {
    if (!info) return;
    // Outside double-click mode each panel callback opens the entry; in that mode only panel event
    // 1 does, and the others just highlight.
    const char open = !m_double_click || info->panel_event == 1;
    DoDirOrFileSelect(open, info->panel_flag);
}

void GetFile::DoDirOrFileSelect(char open, int source) {
    if (m_edit_mode) {
        UpdateEditButtons();
        return;
    }
    // In file mode OK goes off until a file is picked below, so moving the highlight from a file
    // to a folder disables it.
    if (m_ok_b) m_ok_b->Enable(m_dir_only);
    m_preview_state = 1;
    const int pos = m_files_b ? m_files_b->PanelGetPos() : -1;
    if (!ValidEntry(pos)) return;
    const GetFileItem& e = m_entries[(size_t)pos];
    if (!open) {
        if (e.kind != GETFILE_KIND_FILE) {
            if (m_dir_cb) m_dir_cb(this, GETFILE_DIR_HIGHLIGHTED, m_user_data);
        } else {
            m_selected = pos;
            UpdateOkButton();
            // The finish callback also hears of a mere highlight, so its receiver has to look at
            // the result before treating the choice as done.
            Finish(GETFILE_HIGHLIGHTED);
        }
        return;
    }
    if (e.kind == GETFILE_KIND_UP) {
        MoveUpADir();
        return;
    }
    if (e.kind == GETFILE_KIND_FOLDER) {
        char next[GETFILE_PATH_MAX + 1];
        // A folder whose path would pass the bound is not entered.
        if (!JoinPath(m_dir, e.name.c_str(), next, sizeof(next))) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "dir too long");
            return;
        }
        if (!EngFileDirectoryExists(next)) return;
        strcpy(m_dir, next);
        // The depth keeps counting past the array while positions beyond it are not stored, so
        // going back up still meets the matching slots.
        if (m_history_depth < GETFILE_HISTORY_DEPTH) m_history[m_history_depth] = pos;
        m_history_depth++;
        // e refers into m_entries, which UpdateFiles clears, so it must not be read after this
        // call.
        UpdateFiles();
        if (m_dir_cb) m_dir_cb(this, GETFILE_DIR_ENTERED, m_user_data);
        return;
    }
    m_selected = pos;
    UpdateOkButton();
    if (m_ok_b) {
        m_ok_b->Enable(1);
        // With an OK button a picked file is only passed to the selected callback and the chooser
        // goes on; source 2 skips that and accepts. Without an OK button the file is accepted at
        // once.
        if (source != 2) {
            if (m_selected_cb) m_selected_cb(this, GetFilename(), m_user_data);
            return;
        }
    }
    Finish(GETFILE_ACCEPTED);
}

char GetFile::MoveUpADir() {
    const size_t root_len = strlen(m_root);
    const char* last = strrchr(m_dir, '/');
    const int slashes = (int)std::count(m_dir, m_dir + strlen(m_dir), '/');
    // Cuts off the last part as long as the result does not rise above the root: with root
    // "/data", "/data/x" has 7 characters against 6 and becomes "/data". "/a" has a single slash,
    // and cutting there would leave an empty path, so it takes the fallback below.
    if (strlen(m_dir) > root_len + 1 && slashes > 1 && last) {
        m_dir[last - m_dir] = 0;
        int reselect = -1;
        if (m_history_depth > 0) {
            m_history_depth--;
            if (m_history_depth < GETFILE_HISTORY_DEPTH) reselect = m_history[m_history_depth];
        }
        UpdateFiles();
        // The history holds a position, not a name, so the new listing is checked for a folder
        // there. The highlight is then reported through DoDirOrFileSelect in place of the entered
        // notice.
        if (ValidEntry(reselect) && m_entries[(size_t)reselect].kind == GETFILE_KIND_FOLDER && m_files_b) {
            m_files_b->PanelSetPos(reselect, 0, 0);
            m_files_b->PanelCenterToPosIfPossible();
            DoDirOrFileSelect(0, 0);
        } else if (m_dir_cb) {
            m_dir_cb(this, GETFILE_DIR_ENTERED, m_user_data);
        }
        if (m_edit_mode) UpdateEditButtons();
        return 1;
    }
    strcpy(m_dir, m_root[0] ? m_root : "/");
    m_history_depth = 0;
    UpdateFiles();
    if (m_dir_cb) m_dir_cb(this, GETFILE_DIR_ENTERED, m_user_data);
    return 0;
}

void GetFile::DriveCB(int pos) {
    if (pos < 0 || pos >= (int)m_drives.size()) return;
    EngSafeStrcpy(m_dir, m_drives[(size_t)pos].path.c_str(), sizeof(m_dir));
    UpdateFiles();
    // The stored positions belong to the path that was left, so going up from the drive must not
    // use them.
    m_history_depth = 0;
    if (m_dir_cb) m_dir_cb(this, GETFILE_DRIVE_CHOSEN, m_user_data);
}

