// PrefFolder.cpp: the preference-folder module (shared path buffers) and the PrefFolder object (heap paths).
#include "PrefFolder.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngMiscPaths.h"
#include "EngFolders.h"

namespace {

// Parent of both the data folder and the common folder; with another value, folders already on
// disk would no longer be found.
const char kMakerFolder[] = "Plondervik";
const char kCommonFolder[] = "Common";
const char kDefaultLogFile[] = "LogFile.txt";
// FileInto puts this in place of a file name that is too long; ObjectFileInto returns the folder
// instead.
const char kLongNameFile[] = "Temp.dat";

// Static storage starts zeroed, so the name is "" until PrefFolderSetup stores one.
char pf_folder_name[PREF_FOLDER_NAME_SIZE];
// The three buffers follow the depth of a path: pf_buffer takes the base folder, pf_buffer2 a sub
// folder or a file in the base folder, pf_buffer3 what lies below that. A getter for a deeper path
// calls the shallower one first and so overwrites its buffer too.
char pf_buffer[PREF_FOLDER_BUFFER_SIZE];
char pf_buffer2[PREF_FOLDER_BUFFER_SIZE];
char pf_buffer3[PREF_FOLDER_BUFFER_SIZE];

// A lookup writes the folder's path into buffer and returns 0 when it has none.
typedef char (*PlatformFolderFunc)(char* buffer, int size);

// a + "/" + b into out; false, with out untouched, when it does not fit.
char JoinPath(char* out, int size, const char* a, const char* b) {
    // Joining in a local array keeps out untouched on failure. The array is larger than the sizes
    // passed in here, and snprintf returns the full length even when it has to cut the text.
    char joined[PREF_FOLDER_BUFFER_SIZE * 2];
    int n = snprintf(joined, sizeof(joined), "%s/%s", a, b);
    // n leaves out the terminating zero, so n equal to size is refused as well. With size 640 and
    // a folder of 600 characters, a 38-character name gives 639 and fits, while 39 gives 640 and
    // does not.
    if (n < 0 || n >= size) {
        return 0;
    }
    memcpy(out, joined, (size_t)n + 1);
    return 1;
}

// The last resort when no folder can be had: a relative path to the current directory, so callers
// still get a usable string.
void SetDot(char* out, int size) {
    EngSafeStrcpy(out, ".", (size_t)size);
}

// The result is out in each case, holding either the folder or ".". The signature is the public
// caller's, so the log names that function and not this helper.
char* MainFolderInto(const char* signature, const char* name, char* out, int size) {
    // An empty name is what a refused set-up leaves behind; it has to stop here, before it is used
    // as a folder name under the maker's folder.
    if (!name || !name[0]) {
        DebugErrorAlt(signature, "Folder name is empty");
        SetDot(out, size);
        return out;
    }
    if (!EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(kMakerFolder, name, out, size)) {
        DebugErrorAlt(signature, "Could not create/get directory");
        SetDot(out, size);
    }
    return out;
}

char* CommonFolderInto(const char* signature, char* out, int size) {
    if (!EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(kMakerFolder, kCommonFolder, out, size)) {
        DebugErrorAlt(signature, "Could not create/get directory");
        SetDot(out, size);
    }
    return out;
}

char* PlatformFolderInto(const char* signature, PlatformFolderFunc lookup, char* out, int size) {
    if (!lookup(out, size)) {
        DebugErrorAlt(signature, "Could not get directory");
        SetDot(out, size);
    }
    return out;
}

// parent + "/" + sub into out, created on request; the parent itself when the name is bad or the folder cannot
// be made. Folders in the data and common folders are private (0700); the user's own folders are not.
char* SubFolderInto(const char* signature, const char* parent, const char* sub, char create, char is_private,
                    char* out, int size) {
    // The name is checked before anything is joined or created, so a name such as "../x" never
    // reaches the file system.
    if (!PrefFolderIsSafeName(sub)) {
        DebugErrorAlt(signature, "Invalid sub folder name");
        if (out != parent) {
            EngSafeStrcpy(out, parent, (size_t)size);
        }
        return out;
    }
    if (!JoinPath(out, size, parent, sub)) {
        DebugErrorAlt(signature, "Path too long <%s/%s>", parent, sub);
        EngSafeStrcpy(out, parent, (size_t)size);
        return out;
    }
    // Without create the joined path is returned whether or not the folder exists, so a result is
    // no proof that it is there. A folder that exists already keeps the permissions it has.
    if (!create || EngFileDirectoryExists(out)) {
        return out;
    }
    char made = is_private ? EngFileCreatePrivateDirectory(out, 1) : EngFileCreateDirectory(out, 1);
    if (!made) {
        DebugErrorAlt(signature, "Could not create directory <%s>", out);
        // By now out holds the joined path, so parent has to be a separate buffer for this copy to
        // bring it back.
        EngSafeStrcpy(out, parent, (size_t)size);
    }
    return out;
}

// folder + "/" + file into out, or the folder itself (returned as given) when the file name is missing or bad.
char* FileInto(const char* signature, char* folder, const char* file, char* out, int size) {
    if (!file || !file[0]) {
        DebugErrorAlt(signature, "No file specified");
        return folder;
    }
    // The length test has to come first, because PrefFolderIsSafeName refuses long names too and
    // the folder would be returned. A name of 127 characters is used as it is; one of 128 becomes
    // "Temp.dat".
    if (strlen(file) >= PREF_FOLDER_NAME_SIZE) {
        DebugErrorAlt(signature, "Filename too long");
        file = kLongNameFile;
    } else if (!PrefFolderIsSafeName(file)) {
        DebugErrorAlt(signature, "Invalid file name <%s>", file);
        return folder;
    }
    if (!JoinPath(out, size, folder, file)) {
        DebugErrorAlt(signature, "Path too long <%s/%s>", folder, file);
        return folder;
    }
    return out;
}

// The store must have room for PREF_FOLDER_NAME_SIZE bytes; an accepted name has at most 127
// characters plus the zero. A refused name empties the store, so an earlier name does not survive
// and the main folder becomes ".".
char StoreFolderName(const char* signature, const char* name, char* store) {
    if (!PrefFolderIsSafeName(name)) {
        DebugErrorAlt(signature, "Invalid folder name");
        store[0] = 0;
        return 0;
    }
    EngSafeStrcpy(store, name, PREF_FOLDER_NAME_SIZE);
    return 1;
}

// The log file's name: log_filename, or "LogFile.txt" when it is null or not a safe name (logged).
const char* LogFileName(const char* signature, const char* log_filename) {
    // A null name picks the default silently, while an empty one fails the check below and is
    // logged first.
    const char* name = log_filename ? log_filename : kDefaultLogFile;
    if (!PrefFolderIsSafeName(name)) {
        DebugErrorAlt(signature, "Invalid file name <%s>", name);
        name = kDefaultLogFile;
    }
    return name;
}

char* NewPathBuffer() {
    return (char*)EngMalloc(PREF_FOLDER_OBJECT_BUFFER_SIZE, nullptr, 1);
}

// The move of an older data folder, in three buffers of size bytes.
char MoveOldFolder(const char* signature, const char* name, char* old_path, char* new_path, int size) {
    // The folder lookups follow this selection, so each one is made after the switch it needs. The
    // early returns below rely on it being 1 already.
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
    if (!name || !name[0]) {
        return 0;
    }
    if (!PrefFolderIsSafeName(name)) {
        DebugErrorAlt(signature, "Invalid folder name");
        return 0;
    }
    // A folder at the new place wins: the old one is then neither looked for nor touched.
    if (EngMiscGetUserApplicationDataSubSubDirectory(kMakerFolder, name, new_path, size) &&
        EngFileDirectoryExists(new_path)) {
        return 0;
    }
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(0);
    if (EngMiscGetUserApplicationDataSubSubDirectory(kMakerFolder, name, old_path, size) &&
        EngFileDirectoryExists(old_path)) {
        EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
        char maker[PREF_FOLDER_BUFFER_SIZE];
        // A rename needs the parent of its target to exist, so the maker's folder is made first,
        // with Application Support selected again. The path written to maker is not used further.
        EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(kMakerFolder, maker, sizeof(maker));
        if (EngMiscGetUserApplicationDataSubSubDirectory(kMakerFolder, name, new_path, size)) {
            DebugInfo("Moving preferences folder from <%s> to <%s>", old_path, new_path);
            // When the rename fails the permissions are left alone, and the function still returns
            // 1: the result says that a check was made, not that a folder moved.
            if (EngFileRenameDirectory(old_path, new_path)) {
                // The moved folder joins the private tree.
                chmod(new_path, 0700);
            }
        }
    }
    // Without an old folder the code arrives here with the selection still at 0.
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
    return 1;
}

}  // namespace

char PrefFolderIsSafeName(const char* name) {
    if (!name) {
        return 0;
    }
    // strnlen stops at 128, so a longer or unterminated name is not read past that point and comes
    // out as length 128, which is refused.
    return PrefFolderIsSafeNameBytes(name, (int)strnlen(name, PREF_FOLDER_NAME_SIZE));
}

char PrefFolderIsSafeNameBytes(const char* bytes, int len) {
    // The length is tested before bytes[0] is read, so an empty range is not touched.
    if (!bytes || len <= 0 || len >= PREF_FOLDER_NAME_SIZE || bytes[0] == '.') {
        return 0;
    }
    for (int i = 0; i < len; i++) {
        // A zero inside would cut the name short once it is used as a C string: the five bytes a,
        // b, 0, c, d would pass as "ab".
        if (bytes[i] == 0 || bytes[i] == '/' || bytes[i] == '\\') {
            return 0;
        }
    }
    return 1;
}

// The order matters: the selection and the name decide the main folder, and the log file is placed
// inside it. A zero use_app_support leaves the selection as it was. A refused name does not stop
// the set-up; the log and the result then use ".".
char* PrefFolderSetup(const char* folder_name, char set_log, const char* log_filename, char use_app_support) {
    if (use_app_support) {
        EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
    }
    StoreFolderName(__PRETTY_FUNCTION__, folder_name, pf_folder_name);
    if (set_log) {
        PrefFolderSetDebugLogFile(log_filename);
    }
    return PrefFolderGetMainFolder();
}

const char* PrefFolderGetFolderName() {
    return pf_folder_name;
}

char PrefFolderSetDebugLogFile(const char* log_filename) {
    const char* name = LogFileName(__PRETTY_FUNCTION__, log_filename);
    // Called for its effect on pf_buffer, which the join below reads.
    PrefFolderGetMainFolder();
    if (!JoinPath(pf_buffer2, sizeof(pf_buffer2), pf_buffer, name)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long <%s/%s>", pf_buffer, name);
        return 0;
    }
    return DebugSetLogFilename(pf_buffer2, 1);
}

// Does not store the name, so PrefFolderSetup still has to be called with it; both shared path
// buffers are overwritten.
char PrefFolderMoveOldFolderIfExistsToApplicationSupportFolder(const char* folder_name) {
    return MoveOldFolder(__PRETTY_FUNCTION__, folder_name, pf_buffer, pf_buffer2, PREF_FOLDER_BUFFER_SIZE);
}

// Nothing is cached: each call looks the folder up again, and so follows a changed name or
// selection.
char* PrefFolderGetMainFolder() {
    return MainFolderInto(__PRETTY_FUNCTION__, pf_folder_name, pf_buffer, sizeof(pf_buffer));
}

// The result is in pf_buffer2, or is pf_buffer itself when the file name is refused: for the
// folder "/a/b", "x.txt" gives "/a/b/x.txt" and "../x" gives "/a/b".
char* PrefFolderGetMainFolderWithFileAppended(const char* file) {
    PrefFolderGetMainFolder();
    return FileInto(__PRETTY_FUNCTION__, pf_buffer, file, pf_buffer2, sizeof(pf_buffer2));
}

char* PrefFolderGetSubFolder(const char* sub, char create) {
    PrefFolderGetMainFolder();
    return SubFolderInto(__PRETTY_FUNCTION__, pf_buffer, sub, create, 1, pf_buffer2, sizeof(pf_buffer2));
}

char* PrefFolderGetSubFolderWithFileAppended(const char* sub, const char* file, char create) {
    PrefFolderGetSubFolder(sub, create);
    return FileInto(__PRETTY_FUNCTION__, pf_buffer2, file, pf_buffer3, sizeof(pf_buffer3));
}

char* PrefFolderGetSubSubFolder(const char* sub, const char* sub_sub, char create) {
    // Both names are checked before anything is created, so a bad sub_sub does not leave a new sub
    // folder behind; the result is then the main folder.
    if (!PrefFolderIsSafeName(sub) || !PrefFolderIsSafeName(sub_sub)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid sub or sub sub folder name");
        PrefFolderGetMainFolder();
        EngSafeStrcpy(pf_buffer2, pf_buffer, sizeof(pf_buffer2));
        return pf_buffer2;
    }
    PrefFolderGetSubFolder(sub, create);
    // The sub folder becomes the parent in pf_buffer, which frees pf_buffer2 for the result. If
    // the sub folder could not be made, this is the main folder, and sub_sub goes directly into
    // it.
    EngSafeStrcpy(pf_buffer, pf_buffer2, sizeof(pf_buffer));
    return SubFolderInto(__PRETTY_FUNCTION__, pf_buffer, sub_sub, create, 1, pf_buffer2, sizeof(pf_buffer2));
}

char* PrefFolderGetSubSubFolderWithFileAppended(const char* sub, const char* sub_sub, const char* file, char create) {
    PrefFolderGetSubSubFolder(sub, sub_sub, create);
    return FileInto(__PRETTY_FUNCTION__, pf_buffer2, file, pf_buffer3, sizeof(pf_buffer3));
}

// Does not use pf_folder_name, so the folder is the same whichever name was set up.
char* PrefFolderGetPlondervikCommonFolder() {
    return CommonFolderInto(__PRETTY_FUNCTION__, pf_buffer, sizeof(pf_buffer));
}

char* PrefFolderGetPlondervikCommonSubFolder(const char* sub, char create) {
    PrefFolderGetPlondervikCommonFolder();
    return SubFolderInto(__PRETTY_FUNCTION__, pf_buffer, sub, create, 1, pf_buffer2, sizeof(pf_buffer2));
}

char* PrefFolderGetMyDocsFolder() {
    return PlatformFolderInto(__PRETTY_FUNCTION__, EngMiscGetDocumentsDirectory, pf_buffer, sizeof(pf_buffer));
}

char* PrefFolderGetMyDocsSubFolder(const char* sub, char create) {
    PrefFolderGetMyDocsFolder();
    return SubFolderInto(__PRETTY_FUNCTION__, pf_buffer, sub, create, 0, pf_buffer2, sizeof(pf_buffer2));
}

char* PrefFolderGetMyDocsSubFolderWithFileAppended(const char* sub, const char* file) {
    // The sub folder is created before the file name is looked at, so it is made even when that
    // name is refused.
    PrefFolderGetMyDocsSubFolder(sub, 1);
    return FileInto(__PRETTY_FUNCTION__, pf_buffer2, file, pf_buffer3, sizeof(pf_buffer3));
}

char* PrefFolderGetMyDocsSubSubFolder(const char* sub, const char* sub_sub, char create) {
    // Here pf_buffer keeps Documents and pf_buffer2 the sub folder while the result goes to
    // pf_buffer3; the comparison at the end needs all three.
    PrefFolderGetMyDocsSubFolder(sub, create);
    if (!PrefFolderIsSafeName(sub_sub)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid sub sub folder name");
        EngSafeStrcpy(pf_buffer3, pf_buffer2, sizeof(pf_buffer3));
        return pf_buffer3;
    }
    SubFolderInto(__PRETTY_FUNCTION__, pf_buffer2, sub_sub, create, 0, pf_buffer3, sizeof(pf_buffer3));
    // A sub-sub folder that could not be made falls back to Documents itself, not to the sub folder.
    if (create && !strcmp(pf_buffer3, pf_buffer2) && strcmp(pf_buffer2, pf_buffer)) {
        EngSafeStrcpy(pf_buffer3, pf_buffer, sizeof(pf_buffer3));
    }
    return pf_buffer3;
}

char* PrefFolderGetDesktopFolder() {
    return PlatformFolderInto(__PRETTY_FUNCTION__, EngMiscGetDesktopDirectory, pf_buffer, sizeof(pf_buffer));
}

char* PrefFolderGetDesktopSubFolder(const char* sub, char create) {
    PrefFolderGetDesktopFolder();
    return SubFolderInto(__PRETTY_FUNCTION__, pf_buffer, sub, create, 0, pf_buffer2, sizeof(pf_buffer2));
}

char* PrefFolderGetDownloadsFolder() {
    return PlatformFolderInto(__PRETTY_FUNCTION__, EngMiscGetDownloadsDirectory, pf_buffer, sizeof(pf_buffer));
}

char* PrefFolderGetDownloadsSubFolder(const char* sub, char create) {
    PrefFolderGetDownloadsFolder();
    return SubFolderInto(__PRETTY_FUNCTION__, pf_buffer, sub, create, 0, pf_buffer2, sizeof(pf_buffer2));
}

// m_name stays null when the allocation fails; the object can still be used, and its main folder
// is then ".".
PrefFolder::PrefFolder() : m_name((char*)EngMalloc(PREF_FOLDER_NAME_SIZE, nullptr, 1)) {}

PrefFolder::~PrefFolder() {
    if (m_name) {
        EngFree(m_name, 1, nullptr);
    }
}

// Only the name belongs to the object; the Application Support selection is shared with the module
// functions and other objects. The returned string is the caller's to release, even if only the
// set-up was wanted.
char* PrefFolder::Setup(const char* folder_name, char set_log, const char* log_filename, char use_app_support) {
    if (use_app_support) {
        EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
    }
    if (m_name) {
        StoreFolderName(__PRETTY_FUNCTION__, folder_name, m_name);
    }
    if (set_log) {
        SetDebugLogFile(log_filename);
    }
    return GetMainFolder();
}

char PrefFolder::SetDebugLogFile(const char* log_filename) {
    const char* name = LogFileName(__PRETTY_FUNCTION__, log_filename);
    char* folder = GetMainFolder();
    char* path = NewPathBuffer();
    char ok = 0;
    // Either allocation can fail alone, so both are tested here and released separately below; the
    // result then stays 0.
    if (folder && path && JoinPath(path, PREF_FOLDER_OBJECT_BUFFER_SIZE, folder, name)) {
        ok = DebugSetLogFilename(path, 1);
    }
    if (folder) {
        EngFree(folder, 1, nullptr);
    }
    if (path) {
        EngFree(path, 1, nullptr);
    }
    return ok;
}

char PrefFolder::MoveOldFolderIfExistsToApplicationSupportFolder(const char* folder_name) {
    char* old_path = NewPathBuffer();
    char* new_path = NewPathBuffer();
    char result = 0;
    if (old_path && new_path) {
        result = MoveOldFolder(__PRETTY_FUNCTION__, folder_name, old_path, new_path, PREF_FOLDER_OBJECT_BUFFER_SIZE);
    } else {
        // Even without memory for the paths, Application Support is left selected, as after a
        // normal run.
        EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
    }
    if (old_path) {
        EngFree(old_path, 1, nullptr);
    }
    if (new_path) {
        EngFree(new_path, 1, nullptr);
    }
    return result;
}

char* PrefFolder::GetMainFolder() {
    char* out = NewPathBuffer();
    if (!out) {
        return nullptr;
    }
    return MainFolderInto(__PRETTY_FUNCTION__, m_name ? m_name : "", out, PREF_FOLDER_OBJECT_BUFFER_SIZE);
}

namespace {

// The object's form of FileInto: a new string, or the folder string itself when the name is missing or bad.
char* ObjectFileInto(const char* signature, char* folder, const char* file) {
    if (!folder) {
        return nullptr;
    }
    if (!file || !file[0]) {
        DebugErrorAlt(signature, "No file specified");
        return folder;
    }
    if (strlen(file) >= PREF_FOLDER_NAME_SIZE) {
        DebugErrorAlt(signature, "Filename too long");
        return folder;
    }
    if (!PrefFolderIsSafeName(file)) {
        DebugErrorAlt(signature, "Invalid file name <%s>", file);
        return folder;
    }
    char* out = NewPathBuffer();
    if (!out) {
        // A null result leaves the caller nothing to release, so the folder has to go here.
        EngFree(folder, 1, nullptr);
        return nullptr;
    }
    if (!JoinPath(out, PREF_FOLDER_OBJECT_BUFFER_SIZE, folder, file)) {
        DebugErrorAlt(signature, "Path too long <%s/%s>", folder, file);
        EngFree(out, 1, nullptr);
        return folder;
    }
    // Released only now, because JoinPath and its error message still read it.
    EngFree(folder, 1, nullptr);
    return out;
}

// The object's form of SubFolderInto over a parent string that it releases.
char* ObjectSubFolderInto(const char* signature, char* parent, const char* sub, char create, char is_private) {
    if (!parent) {
        return nullptr;
    }
    char* out = NewPathBuffer();
    if (out) {
        SubFolderInto(signature, parent, sub, create, is_private, out, PREF_FOLDER_OBJECT_BUFFER_SIZE);
    }
    // SubFolderInto copies the parent into out when it falls back, so the parent can go in either
    // case, also when out is null.
    EngFree(parent, 1, nullptr);
    return out;
}

}  // namespace

char* PrefFolder::GetMainFolderWithFileAppended(const char* file) {
    return ObjectFileInto(__PRETTY_FUNCTION__, GetMainFolder(), file);
}

char* PrefFolder::GetSubFolder(const char* sub, char create) {
    return ObjectSubFolderInto(__PRETTY_FUNCTION__, GetMainFolder(), sub, create, 1);
}

char* PrefFolder::GetSubFolderWithFileAppended(const char* sub, const char* file, char create) {
    // A failed allocation in GetSubFolder arrives as null and is passed on as null.
    return ObjectFileInto(__PRETTY_FUNCTION__, GetSubFolder(sub, create), file);
}

char* PrefFolder::GetPlondervikCommonFolder() {
    char* out = NewPathBuffer();
    if (!out) {
        return nullptr;
    }
    return CommonFolderInto(__PRETTY_FUNCTION__, out, PREF_FOLDER_OBJECT_BUFFER_SIZE);
}

char* PrefFolder::GetPlondervikCommonSubFolder(const char* sub, char create) {
    return ObjectSubFolderInto(__PRETTY_FUNCTION__, GetPlondervikCommonFolder(), sub, create, 1);
}

char* PrefFolder::GetDownloadsFolder() {
    char* out = NewPathBuffer();
    if (!out) {
        return nullptr;
    }
    return PlatformFolderInto(__PRETTY_FUNCTION__, EngMiscGetDownloadsDirectory, out, PREF_FOLDER_OBJECT_BUFFER_SIZE);
}

char* PrefFolder::GetDownloadsSubFolder(const char* sub, char create) {
    // The 0 keeps the new folder from being made private, since Downloads belongs to the user and
    // not to the data tree.
    return ObjectSubFolderInto(__PRETTY_FUNCTION__, GetDownloadsFolder(), sub, create, 0);
}
