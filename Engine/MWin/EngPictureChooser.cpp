// EngPictureChooser.cpp: the picture chooser's folder list in a popup panel.
#include "EngPictureChooser.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngFolders.h"
#include "MWin.h"

namespace {

const char* const kExtensions[] = {"bmp", "jpg", "tga", "png", "gif"};
const int kRowsPerPage = 10;
const float kListWidth = 420;
const float kListHeight = 250;

char AcceptVisible(int, const char* name, const char*, void*) {
    return name[0] != '.';
}

// The folder above, keeping the root.
std::string Parent(const std::string& folder) {
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return folder.substr(0, slash);
}

}  // namespace

EngPictureChooser::EngPictureChooser(MWin* mwin, const char* title, const char* start_folder, EngPictureChooserCB cb,
                                     void* context)
    : m_mwin(mwin), m_cb(cb), m_context(context), m_title(title ? title : ""), m_sel(0), m_sel_p(&m_sel),
      m_browsing(0) {
    if (start_folder && start_folder[0]) {
        m_folder = start_folder;
    } else {
        char desktop[1024] = {0};
        if (EngMiscGetDesktopDirectory(desktop, sizeof(desktop))) m_folder = desktop;
    }
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
    if (m_folder.empty() || !EngFileDirectoryExists(m_folder.c_str())) {
        const char* home = getenv("HOME");
        m_folder = home && home[0] ? home : "/";
    }
    ReadFolder();
    m_browsing = ShowList();
}

EngPictureChooser::~EngPictureChooser() {
    if (m_browsing && m_mwin && m_mwin->PopupIsOn()) m_mwin->PopupTurnOff();
}

char EngPictureChooser::IsPictureName(const char* name) {
    const char* dot = name ? strrchr(name, '.') : nullptr;
    if (!dot || dot == name) return 0;
    for (const char* ext : kExtensions) {
        if (!strcasecmp(dot + 1, ext)) return 1;
    }
    return 0;
}

void EngPictureChooser::ReadFolder() {
    m_entries.clear();
    std::vector<std::string> folders, files;
    DirList list;
    if (list.OpenDir(m_folder.c_str(), AcceptVisible, nullptr) && list.PrepareToGetFilenamesInDir()) {
        for (const char* name = list.GetNextFilenameInDir(); name && name[0]; name = list.GetNextFilenameInDir()) {
            const std::string path = (m_folder == "/" ? "" : m_folder) + "/" + name;
            if (EngFileDirectoryExists(path.c_str())) {
                folders.push_back(std::string(name) + "/");
            } else if (IsPictureName(name)) {
                files.push_back(name);
            }
        }
        list.CleanupAfterGettingFilenamesInDir();
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not read the folder.");
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    if (m_folder != "/") m_entries.push_back("..");
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    m_sel = 0;
}

char EngPictureChooser::ShowList() {
    if (!m_mwin) return 0;
    return m_mwin->PopupPanel(m_title.c_str(), m_folder.c_str(), (int)m_entries.size(), kRowsPerPage, kListWidth,
                              kListHeight, EntryText_Static, 1, &m_sel_p, nullptr, ListDone_Static, this);
}

void EngPictureChooser::ListDone(char result) {
    m_browsing = 0;
    if (result != 1 || m_sel < 0 || m_sel >= (int)m_entries.size()) {
        Finish(0);
        return;
    }
    const std::string entry = m_entries[(size_t)m_sel];
    if (entry == ".." || entry.back() == '/') {
        m_folder = entry == ".." ? Parent(m_folder)
                                 : (m_folder == "/" ? "" : m_folder) + "/" + entry.substr(0, entry.size() - 1);
        ReadFolder();
        m_browsing = ShowList();
        if (!m_browsing) Finish(0);
        return;
    }
    m_dir = m_folder;
    m_file = (m_folder == "/" ? "" : m_folder) + "/" + entry;
    Finish(1);
}

void EngPictureChooser::Finish(char chosen) {
    if (!chosen) m_file.clear(), m_dir.clear();
    if (m_cb) m_cb(this, chosen, m_context);
}

void EngPictureChooser::ListDone_Static(MWin*, char result, void* context) {
    if (context) ((EngPictureChooser*)context)->ListDone(result);
}

const char* EngPictureChooser::EntryText_Static(int item, MWinButton*, void* context) {
    const EngPictureChooser* chooser = (const EngPictureChooser*)context;
    if (!chooser || item < 0 || item >= (int)chooser->m_entries.size()) return "";
    return chooser->m_entries[(size_t)item].c_str();
}
