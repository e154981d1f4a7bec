// EngPictureChooser.h: choosing a picture file (bmp, jpg, tga, png, gif) through the GUI's file chooser window;
// browsing starts on construction and the outcome is reported once.
#pragma once

class EngPictureChooser;
class GetFile;
class GetFileWin;
class MWin;

typedef void (*EngPictureChooserCB)(EngPictureChooser* chooser, char chosen, void* context);

class EngPictureChooser {
public:
    // Starts browsing at the folder (the desktop folder when null or empty).
    EngPictureChooser(MWin* mwin, const char* title, const char* start_folder, EngPictureChooserCB cb, void* context);
    // Closes the chooser window when it is still open.
    ~EngPictureChooser();
    EngPictureChooser(const EngPictureChooser&) = delete;
    EngPictureChooser& operator=(const EngPictureChooser&) = delete;

    // The chosen file and the folder the chooser showed last; null before a file was chosen and after a cancel.
    const char* GetFilename() const { return m_file; }
    const char* GetDirectory() const { return m_dir; }
    // The chooser window (its picture preview advances while the owner ticks it).
    GetFileWin* GetWindow() const { return m_win; }
    char Tick();

    void GetPicFilenameDone(GetFile* gf, char result);

private:
    static void GetPicFilenameDone_Static(GetFile* gf, char result, void* chooser);
    void Release();

    EngPictureChooserCB m_cb;
    void* m_context;
    GetFileWin* m_win;
    char* m_file;
    char* m_dir;
};
