// GetFileAnswers.cpp: what the file chooser answers (the chosen file, the listing's entries), its picture preview,
// and the callbacks its controls call.
#include "GetFile.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngTexture.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"

namespace {

// Compared without regard to case against whatever follows the last dot of the path; a file with
// another extension gets no preview.
const char* const kPreviewExtensions[] = {"jpg", "gif", "bmp", "tga", "png"};

}  // namespace

// The answer is built in m_work, which the other text getters also overwrite, so a caller that
// needs it longer must copy it. In folder-only mode this also moves m_selected to the highlighted
// folder; in file mode an invalid selection gives an empty string.
const char* GetFile::GetFilename() {
    m_work[0] = 0;
    if (m_dir_only) {
        // The panel's live position wins over m_selected here; m_selected stands in once the
        // controls have been released.
        const int pos = m_files_b ? m_files_b->PanelGetPos() : m_selected;
        // Only a real folder is joined to the path. With the up entry, a file or nothing
        // highlighted, the answer is the folder being shown.
        if (ValidEntry(pos) && m_entries[(size_t)pos].kind == GETFILE_KIND_FOLDER) {
            m_selected = pos;
            JoinPath(m_dir, m_entries[(size_t)pos].name.c_str(), m_work, sizeof(m_work));
        } else {
            EngSafeStrcpy(m_work, m_dir, sizeof(m_work));
        }
        return m_work;
    }
    if (ValidEntry(m_selected)) JoinPath(m_dir, m_entries[(size_t)m_selected].name.c_str(), m_work, sizeof(m_work));
    return m_work;
}

const char* GetFile::GetFilenamesPath() {
    m_work[0] = 0;
    if (m_dir_only || ValidEntry(m_selected)) EngSafeStrcpy(m_work, m_dir, sizeof(m_work));
    return m_work;
}

const char* GetFile::GetFilenameNoPath() {
    m_work[0] = 0;
    if (!m_dir_only && ValidEntry(m_selected)) EngSafeStrcpy(m_work, m_entries[(size_t)m_selected].name.c_str(), sizeof(m_work));
    return m_work;
}

// Counts the whole listing, folders and the up entry included, so the result is the upper bound
// for the index GetFileEntry takes.
int GetFile::GetNumFiles() {
    if (!m_on) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    return (int)m_entries.size();
}

// The returned text belongs to the entry in m_entries, not to m_work, so it lasts only until the
// listing changes.
const char* GetFile::GetFileEntry(int n, unsigned char* kind) {
    if (!m_on) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return nullptr;
    }
    if (!ValidEntry(n)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num %d", n);
        return nullptr;
    }
    if (kind) *kind = m_entries[(size_t)n].kind;
    return m_entries[(size_t)n].name.c_str();
}

// kind is already filled in when the joined path turns out too long and null is returned.
const char* GetFile::GetFileEntryWithPath(int n, unsigned char* kind) {
    const char* name = GetFileEntry(n, kind);
    if (!name || !JoinPath(m_dir, name, m_work, sizeof(m_work))) return nullptr;
    return m_work;
}

// Everything that is not a file counts, the up entry too, which matches the numbering GetDirEntry
// uses.
int GetFile::GetNumDirs() {
    if (!m_on) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    return (int)std::count_if(m_entries.begin(), m_entries.end(),
                              [](const GetFileItem& e) { return e.kind != GETFILE_KIND_FILE; });
}

const char* GetFile::GetDirEntry(int n) {
    if (!m_on) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return nullptr;
    }
    int seen = 0;
    for (const GetFileItem& e : m_entries) {
        // seen advances only on non-files because && stops early. With up, folder A, file x,
        // folder B, n = 2 skips x and returns B. A negative n matches nothing and ends in the
        // error below.
        if (e.kind != GETFILE_KIND_FILE && seen++ == n) return e.name.c_str();
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "No directory for entry: %d", n);
    return nullptr;
}

// The match is exact, case included, and the first equal name wins. The panel is moved, but
// m_selected is not set here.
char GetFile::SetFilesPanelPosToStringIfExists(const char* name) {
    if (!m_files_b || !name) return 0;
    for (size_t i = 0; i < m_entries.size(); i++) {
        if (m_entries[i].name == name) {
            m_files_b->PanelSetPos((int)i, 1, 0);
            return 1;
        }
    }
    return 0;
}

// The button lets go of the texture before it is deleted, so it is not left holding a freed
// picture. Calling this with no texture loaded is harmless.
void GetFile::PreviewClear() {
    if (m_preview_b) {
        m_preview_b->PictureRemoveTextureFromButton();
        m_preview_b->SetText("");
    }
    delete m_preview_tex;
    m_preview_tex = nullptr;
}

char GetFile::Tick() {
    if (!m_on) return 0;
    // PreviewStep uses m_preview_b without checking it in most places, so this test must stay. One
    // call does one step, and state 0 means idle.
    if (m_preview_b && m_preview_state) PreviewStep();
    return 1;
}

// A picture passes through states 1, 3, 2 and then 0, one per Tick. The early returns keep the
// files panel disabled between steps; every other path falls through to the end, which enables it
// again and goes idle.
void GetFile::PreviewStep() {
    // 1: a new selection; 3: "Loading" has been drawn once, decode now; 2: upload the decoded picture.
    if (m_preview_state == 1) {
        PreviewClear();
        const char* path = m_dir_only ? "" : GetFilename();
        // The search covers the whole path, yet a dot in a folder name does no harm:
        // "/a.png/readme" yields "png/readme", which equals no extension.
        const char* dot = path[0] ? strrchr(path, '.') : nullptr;
        char picture = 0;
        for (const char* e : kPreviewExtensions) picture = picture || (dot && !strcasecmp(dot + 1, e));
        if (picture) {
            m_preview_b->SetText("Loading");
            // The decoding step asks GetFilename again, so the panel is blocked to keep the user
            // from picking another entry in between.
            if (m_files_b) m_files_b->Enable(0);
            m_preview_state = 3;
            return;
        }
    } else if (m_preview_state == 3) {
        char file[sizeof(m_work)];
        // Copied because GetFilename returns the shared m_work, which any later text getter would
        // overwrite.
        EngSafeStrcpy(file, GetFilename(), sizeof(file));
        m_preview_tex = new (std::nothrow) EngTexture();
        // A failed allocation or load leaves m_preview_tex null, and control drops to the common
        // ending with no picture shown.
        if (m_preview_tex && !m_preview_tex->LoadFromFileToMemory(file, 0, 0, 1, nullptr)) {
            delete m_preview_tex;
            m_preview_tex = nullptr;
        }
        if (m_preview_tex) {
            m_preview_state = 2;
            return;
        }
    } else if (m_preview_state == 2 && m_preview_tex) {
        _TexCoords tc;
        if (m_preview_tex->LoadFromTextureInMemory(&tc)) {
            m_preview_b->PictureAttachTextureToButton(m_preview_tex, -1);
            m_preview_b->PictureSetTextureCoordinates(&tc);
            // The picture keeps its shape inside a 5 per cent border.
            const _Dimension* box = m_preview_b->GetActualArea();
            const float w = (float)m_preview_tex->GetOrigWidth(), h = (float)m_preview_tex->GetOrigHeight();
            // Used as they are when the picture or the button has no usable size, which also
            // avoids dividing by zero.
            float bx = 5, by = 5;
            if (w > 0 && h > 0 && box->width > 0 && box->height > 0) {
                const float inner_w = box->width * 0.9f, inner_h = box->height * 0.9f;
                // The smaller ratio makes both sides fit, and small pictures are enlarged too. A
                // 400x100 picture in a 200x100 box has an inner area of 180x90, so s = min(0.45,
                // 0.9) = 0.45 and it is drawn 180x45, giving bx = 5 and by = 27.5 per cent on each
                // side.
                const float s = std::min(inner_w / w, inner_h / h);
                bx = 50 * (1 - w * s / box->width);
                by = 50 * (1 - h * s / box->height);
            }
            m_preview_b->PictureSetBorders(bx, by, bx, by);
        } else {
            PreviewClear();
        }
    }
    // Common ending for a non-picture, a failed load and a finished upload; without it the files
    // panel would stay disabled after state 1.
    if (m_files_b) m_files_b->Enable(1);
    if (m_preview_b) m_preview_b->SetText("");
    m_preview_state = 0;
}

void GetFile::GetFileDriveMWinCB(MWin*, MWinButtonCallbackInfo* info, int, int, void* context) {
    if (!context) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No button data");
        return;
    }
    if (info) ((GetFile*)context)->DriveCB(info->panel_position);
}

void GetFile::GetFileFilesMWinCB(MWin*, MWinButtonCallbackInfo* info, int, int, void* context) {
    if (!context) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No button data");
        return;
    }
    ((GetFile*)context)->FilesCB(info);
}

void GetFile::GetFileOkMWinCB(MWin*, MWinButtonCallbackInfo*, int, int, void* context) {
    if (!context) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    ((GetFile*)context)->Finish(GETFILE_ACCEPTED);
}

void GetFile::GetFileCancelMWinCB(MWin*, MWinButtonCallbackInfo*, int, int, void* context) {
    if (!context) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    ((GetFile*)context)->Finish(GETFILE_CANCELLED);
}

char GetFile::GetFileFilesKeyDownCB(int key, MWinButton* button) {
    GetFile* gf = button ? (GetFile*)button->GetContext(1) : nullptr;
    if (!gf) {
        DebugErrorAlt(__PRETTY_FUNCTION__, button ? "No button data" : "No button");
        return 0;
    }
    // Backspace climbs only when the listing starts with an up entry, so it cannot leave a folder
    // that offers none. Returning 0 leaves the key to the caller.
    if (key == ENG_KEY_BACKSPACE && !gf->m_entries.empty() && gf->m_entries[0].kind == GETFILE_KIND_UP) {
        gf->MoveUpADir();
        return 1;
    }
    return 0;
}

char GetFile::GetFileWindowKeyDownCB(int key, MWinWindow* window) {
    GetFile* gf = window ? (GetFile*)window->GetContext(1) : nullptr;
    if (!gf) {
        DebugErrorAlt(__PRETTY_FUNCTION__, window ? "No window data" : "No window");
        return 0;
    }
    // Keys go to the files panel only when no button is active or the panel itself is, so another
    // active button keeps its own input.
    if (!gf->m_files_b || (window->GetActiveButton() && window->GetActiveButton() != gf->m_files_b)) return 0;
    gf->m_files_b->Activate();
    // The backspace rule is tried first; the panel's own key handling sees only what that did not
    // consume.
    if (GetFileFilesKeyDownCB(key, gf->m_files_b)) return 1;
    return gf->m_files_b->HandleKeyDown(key);
}

const char* GetFile::GetFileDriveFillCB(int item, MWinButton*, void* context) {
    const GetFile* gf = (const GetFile*)context;
    if (!gf || item < 0 || item >= (int)gf->m_drives.size()) return "";
    return gf->m_drives[(size_t)item].name;
}

const char* GetFile::GetFileFilesFillCB(int item, MWinButton*, void* context) {
    const GetFile* gf = (const GetFile*)context;
    if (!gf || !gf->ValidEntry(item)) return "";
    const GetFileItem& e = gf->m_entries[(size_t)item];
    // The label replaces the stored name on screen only; GetFileEntry still returns the name kept
    // in the entry.
    return e.kind == GETFILE_KIND_UP ? "( Up )" : e.name.c_str();
}
