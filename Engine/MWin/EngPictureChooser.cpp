// EngPictureChooser.cpp: a picture choice through the file chooser window, reported once through the callback.
#include "EngPictureChooser.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "GetFileWin.h"

namespace {

// Runs one picture choice: the constructor starts a file chooser window with five picture
// extensions, the owner's Tick drives it, and the window's result comes back through the static
// function, which casts the context pointer to the chooser. A result of 1 stores copies of the
// file name and folder, another result leaves both null; either way the window is stopped before
// the owner's callback runs. The copies come from malloc and belong to the chooser, so Release
// frees them.
char* CopyText(const char* text) {
    if (!text) return nullptr;
    const size_t n = strlen(text) + 1;
    char* copy = (char*)malloc(n);
    if (copy) memcpy(copy, text, n);
    return copy;
}

}  // namespace

EngPictureChooser::EngPictureChooser(MWin* mwin, const char* title, const char* start_folder, EngPictureChooserCB cb,
                                     void* context)
    : m_cb(cb), m_context(context), m_win(nullptr), m_file(nullptr), m_dir(nullptr) {
    // Without a folder the chooser takes its own default: the Desktop, or the home folder.
    m_win = new (std::nothrow) GetFileWin();
    if (m_win) {
        m_win->StartGetFile(mwin, title, start_folder && start_folder[0] ? start_folder : nullptr, 1, 0,
                            GetPicFilenameDone_Static, this, "bmp", "jpg", "tga", "png", "gif");
    }
}

EngPictureChooser::~EngPictureChooser() {
    delete m_win;
    Release();
}

void EngPictureChooser::Release() {
    free(m_file);
    free(m_dir);
    m_file = m_dir = nullptr;
}

char EngPictureChooser::Tick() {
    return m_win ? m_win->Tick() : 0;
}

void EngPictureChooser::GetPicFilenameDone(GetFile*, char result) {
    Release();
    if (!m_win) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    if (result == 1) {
        // Both strings are copied before Stop, so the callback can still read them through the
        // getters.
        const char* file = m_win->GetFilename();
        const char* dir = m_win->GetLastDir();
        if (file && file[0]) m_file = CopyText(file);
        if (dir && dir[0]) m_dir = CopyText(dir);
        m_win->Stop();
        if (m_cb) m_cb(this, 1, m_context);
        return;
    }
    m_win->Stop();
    if (m_cb) m_cb(this, 0, m_context);
}

void EngPictureChooser::GetPicFilenameDone_Static(GetFile* gf, char result, void* chooser) {
    if (chooser) ((EngPictureChooser*)chooser)->GetPicFilenameDone(gf, result);
}
