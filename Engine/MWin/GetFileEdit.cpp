// GetFileEdit.cpp: the file chooser's edit mode: ticking entries, marking them to move or copy, pasting, deleting,
// renaming and making folders in the folder shown.
#include <sys/stat.h>

#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngLayouts.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "GetFile.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTextures.h"
#include "MWinWindow.h"

namespace {

// Runs the chooser's edit mode as a toggle: EditCB swaps Ok and Cancel for a set of six buttons,
// and EditButtonsCB sends a press to the matching step. The steps take their entries from Ticked
// and build paths with JoinPath on m_dir. Move and Copy fill m_clipboard and leave edit mode, so
// that Paste can run later in another folder. Delete, Rename and Create Dir. open a popup first
// and finish in an After...CB method, which reads the ticks or the typed name again and repeats
// the checks, because the answer arrives in a later call.
typedef struct _EditButton {
    const char* id;
    const char* text;
} EditButton;

// The order is shared by three places: the index here is the value handed to EditButtonsCB, the
// slot in m_edit_buttons and the position in the enabled list of UpdateEditButtons. A new button
// needs the same place in each of them, and in the enum below.
const EditButton kEditButtons[GETFILE_NUM_EDIT_BUTTONS] = {
    {"GF_EB_CUT", "Move"},      {"GF_EB_COPY", "Copy"},     {"GF_EB_PASTE", "Paste"},
    {"GF_EB_DELETE", "Delete"}, {"GF_EB_RENAME", "Rename"}, {"GF_EB_NEWDIR", "Create Dir."}};

enum { EDIT_CUT = 0, EDIT_COPY = 1, EDIT_PASTE = 2, EDIT_DELETE = 3, EDIT_RENAME = 4, EDIT_NEWDIR = 5 };

// A name read from the folder: it names an entry of that folder and nothing outside it.
char IsPlainName(const std::string& name) {
    // Refuses "", ".", ".." and "a/b", since joining one of these to the folder would give the
    // folder itself, its parent or something deeper.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// What lies at the path itself, a link not followed: 1 a file (or a link), 2 a folder, 0 nothing.
int KindAt(const char* path) {
    struct stat st;
    if (lstat(path, &st) != 0) return 0;
    // Since lstat looks at the link and not its target, a link to a folder gives 1 and so goes
    // down the file paths, and a link whose target is gone still counts as present.
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

}  // namespace

// The popups answer through one trampoline per step, given the GetFile as their context.
template <void (GetFile::*Step)(char)>
void GetFile::PopupAnswerCB(MWin*, char result, void* context) {
    if (!context) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No popup user data");
        return;
    }
    (((GetFile*)context)->*Step)(result);
}

// Judges names typed by the user, and is stricter than IsPlainName, which judges names already on
// disk. The dot is in the list, so "a.txt" is refused while "my file-2" passes; null and empty
// names are refused too.
char GetFile::IsNameAllowed(const char* name) {
    static const char kForbidden[] = "~`'\"{}[]|\\/.!@#$%^&*()";
    if (!name || !name[0]) return 0;
    for (const char* p = name; *p; p++) {
        if (strchr(kForbidden, *p)) return 0;
    }
    return 1;
}

// Gives indices into m_entries in rising order, the panel's rows and m_entries being numbered
// alike. In edit mode these are the ticked rows; outside it, the one highlighted row if ValidEntry
// accepts it. The result is empty when there is no file panel, so callers must test for that
// before using the first element.
std::vector<int> GetFile::Ticked() const {
    std::vector<int> out;
    if (!m_files_b) return out;
    if (m_edit_mode) {
        for (int i = 0; i < (int)m_entries.size(); i++) {
            if (m_files_b->PanelIsItemSelected(i)) out.push_back(i);
        }
    } else if (ValidEntry(m_files_b->PanelGetPos())) {
        out.push_back(m_files_b->PanelGetPos());
    }
    return out;
}

void GetFile::Notice(const char* title, const char* text) {
    if (m_mwin) m_mwin->PopupNoticeForTime(title, text, 2, 0);
}

// The list and the mode are reset together, because Paste treats a mode of 0 or a list without
// files as nothing to paste.
void GetFile::ClearClipboard() {
    m_clipboard.clear();
    m_clip_mode = 0;
}

void GetFile::RemoveEditButtons() {
    // The loop variable is a reference to the pointer, so that setting it to null empties the slot
    // in m_edit_buttons itself. UpdateEditButtons skips empty slots.
    for (MWinButton*& b : m_edit_buttons) {
        if (b && m_window) m_window->RemoveButton(b);
        b = nullptr;
    }
}

// Lays out seven places, six for the new buttons and the last for the Edit button, which reads
// "Done" by now. Positions come from m_edit_area, so EditCB must have saved it before this call;
// reading the Edit button's current place instead would drift once the button has moved.
void GetFile::PlaceEditButtons() {
    const float x = m_edit_area[0], y = m_edit_area[1], w = m_edit_area[2], h = m_edit_area[3];
    // The new buttons borrow texture, font and text colour from the Edit button, so they follow
    // whatever style the screen gave it.
    const char* texbut = m_mwin->GetTextures()->GetIDFromTexButNum(m_edit_b->GetBackTexButNum(), 0);
    _ColourRGBA colour;
    m_edit_b->GetTextColour(&colour);
    const char landscape = !EngLayoutsIsPortrait(m_mwin->GetScreenLayout());
    for (int i = 0; i < GETFILE_NUM_EDIT_BUTTONS; i++) {
        float bx = x, by = y, bw = w;
        // Landscape stacks the buttons in a column with a pitch of h + 10. With h 30 the tops run
        // from 250 - 3.5 * 40 = 110 for the first to 310 for the sixth, and Done follows at 350.
        if (landscape) {
            by = 250 + ((float)i - 3.5f) * (h + 10);
        } else if (IS_TABLET()) {
            bx = 330 + ((float)i - 3.5f) * (w + 10);
        } else if (i < 4) {
            // A phone in portrait needs two rows. With w 70 the first four shrink to 52.5 and
            // start at 205, 267.5, 330 and 392.5; the other two keep the full width below them at
            // 210 and 290, and Done joins that row at 370.
            bw = 0.75f * w;
            bx = 330 + ((float)i - 2) * (bw + 10);
        } else {
            bx = 330 + ((float)i - 5.5f) * (w + 10);
            by = y + h + 5;
        }
        MWinButton* b = m_window->AddButton(kEditButtons[i].id, MWIN_BUTTON_PUSH, texbut, kEditButtons[i].text, bx,
                                            by, bw, h);
        // A button that could not be added leaves its slot null, and the others still work.
        if (!b) continue;
        b->SetFont(m_edit_b->GetFontID());
        b->SetTextColour(&colour);
        b->SetCallback(GetFileEditButtonsCB, i, 0, this, 0);
        b->SetContext(this);
        m_edit_buttons[i] = b;
    }
    if (landscape) {
        m_edit_b->SetOrigPos(x, 250 + 2.5f * (h + 10), w, h);
    } else if (IS_TABLET()) {
        m_edit_b->SetOrigPos(330 + 2.5f * (w + 10), y, w, h);
    } else {
        m_edit_b->SetOrigPos(330 + 0.5f * (w + 10), y + h + 5, w, h);
    }
}

// Flips the mode each time, so the steps that call it after their work rely on being in edit mode
// to leave it. The flag changes first because Ticked and UpdateEditButtons go by it.
void GetFile::EditCB() {
    if (!m_edit_b || !m_window || !m_files_b) return;
    m_edit_mode = (char)!m_edit_mode;
    if (m_ok_b) m_ok_b->Show((char)!m_edit_mode);
    if (m_cancel_b) m_cancel_b->Show((char)!m_edit_mode);
    // Read before the panel's selection mode changes, so that the row highlighted until now can be
    // set again in edit mode.
    const int pos = m_files_b->PanelGetPos();
    if (m_edit_mode) {
        const _Dimension* a = m_edit_b->GetOrigArea();
        // The original area is kept before PlaceEditButtons moves the button, and put back when
        // edit mode ends. m_edit_area_saved stops the restore from using values that were not
        // stored.
        m_edit_area[0] = a->x, m_edit_area[1] = a->y, m_edit_area[2] = a->width, m_edit_area[3] = a->height;
        m_edit_area_saved = 1;
        m_edit_b->SetText("Done");
        m_files_b->PanelAllowMultisel(1, 1);
        m_files_b->PanelSetPos(pos, 0, 0);
    } else {
        if (m_edit_area_saved) m_edit_b->SetOrigPos(m_edit_area[0], m_edit_area[1], m_edit_area[2], m_edit_area[3]);
        m_edit_area_saved = 0;
        m_edit_b->SetText("Edit");
        m_files_b->PanelAllowMultisel(0, 0);
        m_files_b->PanelAllowNoPos();
        // Leaving edit mode drops the highlight as well as the ticks, and m_selected has to agree
        // with the panel's -1.
        m_files_b->PanelSetPos(-1, 0, 0);
        m_selected = -1;
    }
    ColourEntries();
    // Old buttons go in both directions of the switch, so entering edit mode starts from empty
    // slots.
    RemoveEditButtons();
    if (m_edit_mode) {
        PlaceEditButtons();
        ApplyScaleAndUserData();
    }
    if (m_edit_cb) m_edit_cb(this, m_edit_mode, m_user_data);
    UpdateButtons();
}

// Counts the ticked entries by kind and derives each button's state from the counts. Two files
// allow Move, Copy and Delete but not Rename; a file and a folder together allow none of the four;
// one folder allows Delete and Rename. Ticking the parent entry blocks all four.
void GetFile::UpdateEditButtons() {
    if (!m_edit_mode) return;
    int folders = 0, files = 0, up = 0;
    for (int i : Ticked()) {
        const unsigned char k = m_entries[(size_t)i].kind;
        if (k == GETFILE_KIND_UP) up++;
        else if (k == GETFILE_KIND_FOLDER) folders++;
        else files++;
    }
    const char enabled[GETFILE_NUM_EDIT_BUTTONS] = {
        (char)(!folders && !up && files > 0),
        (char)(!folders && !up && files > 0),
        (char)(m_clipboard.size() > 1 && m_clip_mode != 0),
        (char)(!up && ((folders == 1 && !files) || (!folders && files > 0))),
        (char)(!up && folders + files == 1),
        1};
    for (int i = 0; i < GETFILE_NUM_EDIT_BUTTONS; i++) {
        if (m_edit_buttons[i]) m_edit_buttons[i]->Enable(enabled[i]);
    }
    if (m_edit_b) m_edit_b->Enable(1);
}

void GetFile::EditButtonsCB(int value) {
    if (!m_mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwin");
        return;
    }
    switch (value) {
        case EDIT_CUT: CutOrCopyCB(1); break;
        case EDIT_COPY: CutOrCopyCB(0); break;
        case EDIT_PASTE: PasteCB(); break;
        case EDIT_DELETE: DeleteCB(); break;
        case EDIT_RENAME: RenameCB(); break;
        case EDIT_NEWDIR: NewDirCB(); break;
        default: break;
    }
}

// Stores the source folder as element 0 and the ticked entries after it. The folder has to be
// stored because m_dir will have changed by the time of the paste. With nothing ticked, or a
// folder name too long, m_clip_mode stays 0 and the method just leaves edit mode.
void GetFile::CutOrCopyCB(char move) {
    ClearClipboard();
    // Taken before EditCB below, which clears the selection.
    const std::vector<int> ticked = Ticked();
    if (!ticked.empty() && strlen(m_dir) <= GETFILE_NAME_MAX) {
        m_clipboard.push_back(GetFileItem{m_dir, GETFILE_KIND_CLIP_FOLDER});
        for (int i : ticked) m_clipboard.push_back(m_entries[(size_t)i]);
    }
    // Mode 1 is copy, 2 is move and 0 is an empty clipboard.
    if (m_clipboard.size() > 1) m_clip_mode = move ? 2 : 1;
    UpdateEditButtons();
    EditCB();
    if (!m_clip_mode) return;
    // The long instructions appear until a paste has gone through once; after that a short notice
    // is enough.
    if (m_pasted_once) {
        m_mwin->PopupNoticeForTime(nullptr, move ? "Files ready to be moved." : "Files copied.", 1, 0);
    } else {
        m_mwin->PopupMessage(move ? "Change to a different folder, then select \"Edit\" & \"Paste\" to move the files."
                                  : "Files copied.\n\nChange to a different folder, then select \"Edit\" & \"Paste\" "
                                    "to copy the files.");
    }
}

void GetFile::PasteCB() {
    if (!m_clip_mode || m_clipboard.size() < 2) {
        Notice(nullptr, "Nothing to paste");
        ClearClipboard();
        UpdateEditButtons();
        return;
    }
    // This points into m_clipboard, so the clipboard may be cleared only after the last use of
    // from_dir.
    const char* from_dir = m_clipboard[0].name.c_str();
    // The clipboard is kept here and in the failed checks below, so the user can change folder and
    // try again.
    if (!strcmp(from_dir, m_dir)) {
        Notice(nullptr, "Choose a different folder first.");
        return;
    }
    // Every entry is checked before any file is touched.
    char from[GETFILE_PATH_MAX + 1], to[GETFILE_PATH_MAX + 1];
    for (size_t i = 1; i < m_clipboard.size(); i++) {
        const GetFileItem& e = m_clipboard[i];
        if (e.kind != GETFILE_KIND_FILE || !IsPlainName(e.name)) {
            Notice("Error", "Cannot copy or move directories");
            return;
        }
        if (!JoinPath(from_dir, e.name.c_str(), from, sizeof(from)) || KindAt(from) != 1) {
            Notice("Error", "Files do not exist anymore");
            return;
        }
        // Whatever already has the name in the target folder, even a folder or a dangling link,
        // stops the whole paste.
        if (!JoinPath(m_dir, e.name.c_str(), to, sizeof(to)) || KindAt(to)) {
            Notice("Error", "A file with the same name already exists.");
            return;
        }
    }
    const char move = m_clip_mode == 2;
    m_mwin->PopupNoticeShowItAndRemoveIt(nullptr, move ? "Moving file(s)..." : "Copying file(s)...");
    int failures = 0;
    for (size_t i = 1; i < m_clipboard.size(); i++) {
        // The results need no test here, as the same joins with the same sizes succeeded in the
        // first pass.
        JoinPath(from_dir, m_clipboard[i].name.c_str(), from, sizeof(from));
        JoinPath(m_dir, m_clipboard[i].name.c_str(), to, sizeof(to));
        const char ok = move ? EngFileMoveFile(from, to) : EngFileCopyFile(from, to, 1);
        // One failure does not stop the rest; failures are counted and reported once at the end.
        if (!ok) failures++;
        if (m_move_cb) m_move_cb(move, from, to);
    }
    ClearClipboard();
    EditCB();
    m_pasted_once = 1;
    UpdateFiles();
    if (failures) Notice("Error", "Some problems occurred during the paste.");
}

// Decides by the first ticked entry which question to ask, and deletes nothing itself.
// UpdateEditButtons enables Delete only for files alone or for a single folder, so the first
// entry's kind stands for the whole selection.
void GetFile::DeleteCB() {
    const std::vector<int> ticked = Ticked();
    const GetFileItem* first = ticked.empty() ? nullptr : &m_entries[(size_t)ticked[0]];
    char path[GETFILE_PATH_MAX + 1];
    if (!first || first->kind == GETFILE_KIND_UP || !IsPlainName(first->name) ||
        !JoinPath(m_dir, first->name.c_str(), path, sizeof(path))) {
        Notice(nullptr, "Internal Error (A)");
        return;
    }
    if (first->kind == GETFILE_KIND_FILE) {
        if (!KindAt(path)) {
            Notice(nullptr, "Internal Error (C)");
            return;
        }
        const char one = ticked.size() == 1;
        m_mwin->PopupYesNo(one ? "DELETE FILE" : "DELETE FILES",
                           one ? "Are you sure you want to delete this file?\n\nThis cannot be undone!"
                               : "Are you sure you want to delete these file?\n\nThis cannot be undone!",
                           PopupAnswerCB<&GetFile::AfterDeleteFilePopupCB>, this);
        return;
    }
    // Asks what is on disk as well as what the list says: a link to a folder gives 1 here and
    // falls through to the error.
    if (KindAt(path) == 2 && ticked.size() == 1) {
        m_mwin->PopupYesNo("DELETE FOLDER", "Are you sure you want to delete this folder?\n\nIt must be empty first.",
                           PopupAnswerCB<&GetFile::AfterDeleteDirectoryPopupCB>, this);
        return;
    }
    Notice(nullptr, "Internal Error (B)");
}

void GetFile::AfterDeleteFilePopupCB(char result) {
    if (result != 1) return;
    int failures = 0;
    char path[GETFILE_PATH_MAX + 1];
    // The ticks are read again, not carried over from DeleteCB, so each entry passes the kind,
    // name and path checks once more.
    for (int i : Ticked()) {
        const GetFileItem& e = m_entries[(size_t)i];
        // Only the entry itself goes: a link is removed, never what it points at.
        if (e.kind != GETFILE_KIND_FILE || !IsPlainName(e.name) || !JoinPath(m_dir, e.name.c_str(), path, sizeof(path)) ||
            KindAt(path) != 1) {
            Notice(nullptr, "Internal Error (A)");
            return;
        }
        if (!EngFileDelete(path, 1)) failures++;
    }
    ClearClipboard();
    UpdateFiles();
    if (failures) Notice(nullptr, "Some problems occurred during the deletion");
}

void GetFile::AfterDeleteDirectoryPopupCB(char result) {
    if (result != 1) return;
    const std::vector<int> ticked = Ticked();
    char path[GETFILE_PATH_MAX + 1];
    if (ticked.size() != 1 || m_entries[(size_t)ticked[0]].kind != GETFILE_KIND_FOLDER ||
        !IsPlainName(m_entries[(size_t)ticked[0]].name) ||
        !JoinPath(m_dir, m_entries[(size_t)ticked[0]].name.c_str(), path, sizeof(path)) || KindAt(path) != 2) {
        Notice(nullptr, "Internal Error (A)");
        return;
    }
    if (EngFileDeleteDirectory(path)) {
        ClearClipboard();
        UpdateFiles();
    } else {
        // The list is refreshed after a failure too, so that it shows what the folder holds now.
        UpdateFiles();
        Notice(nullptr, "Deletion Failed");
    }
}

void GetFile::RenameCB() {
    const std::vector<int> ticked = Ticked();
    if (ticked.empty() || m_entries[(size_t)ticked[0]].kind == GETFILE_KIND_UP) return;
    // The popup edits this buffer in place and answers later, so it has to be a member and not a
    // local. It starts out with the present name.
    EngSafeStrcpy(m_name_buffer, m_entries[(size_t)ticked[0]].name.c_str(), sizeof(m_name_buffer));
    m_mwin->PopupGetText(nullptr, "Enter name:", m_name_buffer, GETFILE_NEW_NAME_MAX + 1,
                         PopupAnswerCB<&GetFile::AfterRenamePopupCB>, this);
}

void GetFile::AfterRenamePopupCB(char result) {
    // An empty name or one with a leading dot ends the rename without a notice; other bad names
    // get one.
    if (result != 1 || !m_name_buffer[0] || m_name_buffer[0] == '.') return;
    if (!IsNameAllowed(m_name_buffer)) {
        Notice(nullptr, "Invalid name");
        return;
    }
    const std::vector<int> ticked = Ticked();
    char from[GETFILE_PATH_MAX + 1], to[GETFILE_PATH_MAX + 1];
    if (ticked.empty() || m_entries[(size_t)ticked[0]].kind == GETFILE_KIND_UP ||
        !IsPlainName(m_entries[(size_t)ticked[0]].name) ||
        !JoinPath(m_dir, m_entries[(size_t)ticked[0]].name.c_str(), from, sizeof(from)) || !KindAt(from)) {
        return;
    }
    // A name that would carry the path past its bound is refused like a bad one.
    if (!JoinPath(m_dir, m_name_buffer, to, sizeof(to))) {
        Notice(nullptr, "Invalid name");
        return;
    }
    // Giving the entry its present name also ends here, since that name exists.
    if (KindAt(to)) {
        Notice(nullptr, "File already exists");
        return;
    }
    const char ok = KindAt(from) == 2 ? EngFileRenameDirectory(from, to) : EngFileMoveFile(from, to);
    if (!ok) {
        Notice(nullptr, "Rename failed");
        return;
    }
    // A rename is reported as a move, with 1 as the first argument, so the listener can follow the
    // file to its new path.
    if (m_move_cb) m_move_cb(1, from, to);
    UpdateFiles();
}

void GetFile::NewDirCB() {
    m_name_buffer[0] = 0;
    m_mwin->PopupGetText(nullptr, "Enter name:", m_name_buffer, GETFILE_NEW_NAME_MAX + 1,
                         PopupAnswerCB<&GetFile::AfterNewDirPopupCB>, this);
}

void GetFile::AfterNewDirPopupCB(char result) {
    if (result != 1 || !m_name_buffer[0] || m_name_buffer[0] == '.') return;
    char path[GETFILE_PATH_MAX + 1];
    if (!IsNameAllowed(m_name_buffer) || !JoinPath(m_dir, m_name_buffer, path, sizeof(path))) {
        Notice(nullptr, "Invalid folder name");
        return;
    }
    // A file or link of that name counts as well as a folder.
    if (KindAt(path)) {
        Notice(nullptr, "Folder already exists");
        return;
    }
    if (!EngFileCreateDirectory(path, 1)) {
        Notice(nullptr, "Creation failed");
        return;
    }
    UpdateFiles();
}

// The context is the GetFile itself, and a null one is reported instead of being followed.
void GetFile::GetFileEditCB(MWin*, MWinButtonCallbackInfo*, int, int, void* context) {
    if (!context) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    ((GetFile*)context)->EditCB();
}

// PlaceEditButtons registered the button's index as value and the GetFile as context.
void GetFile::GetFileEditButtonsCB(MWin*, MWinButtonCallbackInfo*, int value, int, void* context) {
    if (!context) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No button data");
        return;
    }
    ((GetFile*)context)->EditButtonsCB(value);
}
