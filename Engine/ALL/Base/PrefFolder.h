// PrefFolder.h: the per-user folders the program writes to: the game's data folder, the maker's common folder and
// sub folders of Documents, Desktop and Downloads, with the log file's place and the move of an older data folder.
#pragma once

enum {
    PREF_FOLDER_NAME_SIZE = 128,
    PREF_FOLDER_BUFFER_SIZE = 768,
    PREF_FOLDER_OBJECT_BUFFER_SIZE = 640
};

// A name that may be appended to a folder path: non-empty, shorter than 128 characters, without '/', '\\' or
// a leading '.' (so never "." or ".."). Names that come from players, peers or servers go through this.
char PrefFolderIsSafeName(const char* name);
// The same for a name held in len bytes that are not necessarily terminated: a zero byte inside is refused.
char PrefFolderIsSafeNameBytes(const char* bytes, int len);

// Set-up: stores the data folder's name, optionally places the log file there, and returns the data folder.
char* PrefFolderSetup(const char* folder_name, char set_log, const char* log_filename, char use_app_support);
// The data folder's name as set up ("" before set-up or after a refused name).
const char* PrefFolderGetFolderName();
// The log goes to the data folder's log_filename ("LogFile.txt" when null), started afresh.
char PrefFolderSetDebugLogFile(const char* log_filename);
// Once before PrefFolderSetup: moves <Preferences>/Plondervik/<name> to <Application Support>/Plondervik/<name>
// when only the old one exists (Preferences is the config home, Application Support the data home). 0 when there
// was nothing to check, 1 otherwise; Application Support stays selected.
char PrefFolderMoveOldFolderIfExistsToApplicationSupportFolder(const char* folder_name);

// Paths, in shared buffers that the next call may overwrite; never null. A bad name gives the parent folder,
// a folder that cannot be made gives its parent, and a data folder that cannot be made gives ".".
char* PrefFolderGetMainFolder();
char* PrefFolderGetMainFolderWithFileAppended(const char* file);
char* PrefFolderGetSubFolder(const char* sub, char create);
char* PrefFolderGetSubFolderWithFileAppended(const char* sub, const char* file, char create);
char* PrefFolderGetSubSubFolder(const char* sub, const char* sub_sub, char create);
char* PrefFolderGetSubSubFolderWithFileAppended(const char* sub, const char* sub_sub, const char* file, char create);
char* PrefFolderGetPlondervikCommonFolder();
char* PrefFolderGetPlondervikCommonSubFolder(const char* sub, char create);
char* PrefFolderGetMyDocsFolder();
char* PrefFolderGetMyDocsSubFolder(const char* sub, char create);
char* PrefFolderGetMyDocsSubFolderWithFileAppended(const char* sub, const char* file);
char* PrefFolderGetMyDocsSubSubFolder(const char* sub, const char* sub_sub, char create);
char* PrefFolderGetDesktopFolder();
char* PrefFolderGetDesktopSubFolder(const char* sub, char create);
char* PrefFolderGetDownloadsFolder();
char* PrefFolderGetDownloadsSubFolder(const char* sub, char create);

// The same scheme with a name per object; each result is a new 640-byte heap string released with EngFree
// (null when it cannot be allocated).
class PrefFolder {
public:
    PrefFolder();
    ~PrefFolder();
    PrefFolder(const PrefFolder&) = delete;
    PrefFolder& operator=(const PrefFolder&) = delete;

    char* Setup(const char* folder_name, char set_log, const char* log_filename, char use_app_support);
    char SetDebugLogFile(const char* log_filename);
    char MoveOldFolderIfExistsToApplicationSupportFolder(const char* folder_name);
    char* GetMainFolder();
    char* GetMainFolderWithFileAppended(const char* file);
    char* GetSubFolder(const char* sub, char create);
    char* GetSubFolderWithFileAppended(const char* sub, const char* file, char create);
    char* GetPlondervikCommonFolder();
    char* GetPlondervikCommonSubFolder(const char* sub, char create);
    char* GetDownloadsFolder();
    char* GetDownloadsSubFolder(const char* sub, char create);

private:
    char* m_name;
};
