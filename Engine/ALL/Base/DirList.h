// DirList.h: enumerates the entries of one directory through an optional match callback.
#pragma once

#include "EngTypes.h"

// Non-zero accepts the name. index counts the names accepted before this one.
typedef char (*DirListMatchCB)(int index, const ENG_CHAR* name, const ENG_CHAR* dir_path, void* user_data);

class DirList {
public:
    DirList();
    ~DirList();
    DirList(const DirList&) = delete;
    DirList& operator=(const DirList&) = delete;

    char OpenDir(const ENG_CHAR* path, DirListMatchCB match_cb, void* user_data);
    void IncludeParentDirectory(char include) { m_include_parent = include; }
    char PrepareToGetFilenamesInDir();
    // The next accepted name, valid until the next call; the empty string at the end.
    const ENG_CHAR* GetNextFilenameInDir();
    void CleanupAfterGettingFilenamesInDir();
    int CountMatchedFilesInDir();
    // The directory path, '/' and name, in the lister's own buffer.
    ENG_CHAR* GetFilenameWithPath(const ENG_CHAR* name);
    void CloseDir();

private:
    enum { STATE_CLOSED = 0, STATE_OPENED = 1, STATE_ENUMERATING = 2 };

    void FreeBuffers();
    char CheckOpenedForEnumeration(const char* signature);
    // Reads entries from dir until one is accepted; null at the end.
    const char* NextAccepted(void* dir, int* count, char* name_out);

    char* m_path;
    char* m_name;
    char* m_full_path;
    DirListMatchCB m_match_cb;
    void* m_user_data;
    char m_state;
    int m_size;
    int m_count;
    void* m_dir;
    char m_include_parent;
};
