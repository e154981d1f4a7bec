// EngPictureChooser.h: choosing a picture file over the GUI: a popup list of a folder's sub-folders and picture
// files (bmp, jpg, tga, png, gif); a folder opens in its place, a file or a cancel ends the choice, reported once.
#pragma once

#include <string>
#include <vector>

class EngPictureChooser;
class MWin;
class MWinButton;

typedef void (*EngPictureChooserCB)(EngPictureChooser* chooser, char chosen, void* context);

class EngPictureChooser {
public:
    // Starts browsing at the folder (the desktop folder when null or empty).
    EngPictureChooser(MWin* mwin, const char* title, const char* start_folder, EngPictureChooserCB cb, void* context);
    // Closes the list when it is still showing.
    ~EngPictureChooser();
    EngPictureChooser(const EngPictureChooser&) = delete;
    EngPictureChooser& operator=(const EngPictureChooser&) = delete;

    // The chosen file and the folder it was in; null before a file was chosen and after a cancel.
    const char* GetFilename() const { return m_file.empty() ? nullptr : m_file.c_str(); }
    const char* GetDirectory() const { return m_dir.empty() ? nullptr : m_dir.c_str(); }
    // The folder being shown and its entries: "..", then folders (ending in '/'), then pictures, each by name.
    const std::string& GetFolder() const { return m_folder; }
    const std::vector<std::string>& GetEntries() const { return m_entries; }
    char IsBrowsing() const { return m_browsing; }

    // Whether a file name ends in one of the picture extensions.
    static char IsPictureName(const char* name);

private:
    void ReadFolder();
    char ShowList();
    void ListDone(char result);
    void Finish(char chosen);
    static void ListDone_Static(MWin* mwin, char result, void* context);
    static const char* EntryText_Static(int item, MWinButton* button, void* context);

    MWin* m_mwin;
    EngPictureChooserCB m_cb;
    void* m_context;
    std::string m_title;
    std::string m_folder;
    std::vector<std::string> m_entries;
    int m_sel;
    int* m_sel_p;
    std::string m_file;
    std::string m_dir;
    char m_browsing;
};
