// UserFiles.cpp: the per-player files in the "Users" folder: their paths, which files belong to a player, and
// deleting, resetting and renaming a player's files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "PrefFolder.h"
#include "UserClass.h"
#include "UserModule.h"

namespace {

// Turns player names into paths in the "Users" folder and works on all files of one player
// together. UserIsFileOfUser decides which files belong to a name, and ListPlayerFiles applies it
// through this callback, with the name passed as user_data. Deleting and renaming first check that
// the player's ".usr" file exists, as that file stands for the player, then collect the names and
// only afterwards change the folder.
char MatchPlayerFile(int, const char* file, const char*, void* user_data) {
    return UserIsFileOfUser(file, (const char*)user_data);
}

// The names of the player's files in the "Users" folder, in the order the folder lists them; 0 when the folder
// cannot be listed.
char ListPlayerFiles(const char* name, std::vector<std::string>* files) {
    // The list is completed before the caller deletes or moves anything, so the folder does not
    // change while it is being read.
    DirList list;
    if (!list.OpenDir(PrefFolderGetSubFolder(USER_FOLDER, 1), MatchPlayerFile, (void*)name) ||
        !list.PrepareToGetFilenamesInDir()) {
        return 0;
    }
    // An empty name, not a null pointer, marks the end of the listing.
    for (const char* file = list.GetNextFilenameInDir(); file[0]; file = list.GetNextFilenameInDir()) {
        files->push_back(file);
    }
    list.CloseDir();
    return 1;
}

std::string UsersPath(const std::string& file) {
    return PrefFolderGetSubFolderWithFileAppended(USER_FOLDER, file.c_str(), 1);
}

}  // namespace

char* UserGetUserFileName(const char* name, char* buffer, const char* extension) {
    if (!buffer) return nullptr;
    // Emptied first, so that every refusal below leaves an empty path. A missing name still
    // returns the buffer, not null, so a caller that has not checked the name must test path[0]
    // too.
    buffer[0] = 0;
    if (!name || !name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No name");
        return buffer;
    }
    if (strlen(name) > USER_MAX_FILE_NAME_LENGTH) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invlalid name parameter");
        return nullptr;
    }
    char file[USER_FILENAME_SIZE];
    // The whole file name is built and checked as well as the name, because the extension can come
    // from the caller.
    snprintf(file, sizeof(file), "%s%s", name, extension ? extension : USER_FILE_EXTENSION);
    // Names come from players, files and the web service: none may lead out of the folder.
    if (!PrefFolderIsSafeName(name) || !PrefFolderIsSafeName(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unsafe name parameter");
        return nullptr;
    }
    snprintf(buffer, USER_FILENAME_SIZE, "%s/%s", PrefFolderGetSubFolder(USER_FOLDER, 1), file);
    return buffer;
}

char UserIsFileOfUser(const char* file, const char* name) {
    if (!file || !name || !name[0]) return 0;
    const size_t n = strlen(name);
    // For the name "Ann", "Ann.usr" matches: three equal characters, a dot at index 3 and none
    // after it. "Anna.usr" fails because index 3 holds 'a', and "Ann.old.usr" because of its
    // second dot.
    return strncmp(file, name, n) == 0 && file[n] == '.' && !strchr(file + n + 1, '.');
}

char UserDeleteUser(const char* name, char reset) {
    if (!name || !name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    char path[USER_FILENAME_SIZE];
    if (!UserGetUserFileName(name, path, USER_FILE_EXTENSION) || !EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "User <%s> does not exist.", name);
        return 0;
    }
    if (reset) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Reseting user %s", name);
        // A reset removes only the ".usr" file; the player's other files in the folder stay.
        EngFileDelete(path, 1);
    } else {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Deleting user %s", name);
        std::vector<std::string> files;
        if (!ListPlayerFiles(name, &files)) return 0;
        for (const std::string& file : files) EngFileDelete(UsersPath(file).c_str(), 1);
    }
    const UserModule* settings = ModulesGetUserModule();
    // Runs after a reset as well as a deletion and gets the flag to tell them apart. If the folder
    // could not be listed, it is not reached.
    if (settings->delete_extra_files_cb) {
        settings->delete_extra_files_cb(name, reset, settings->delete_extra_files_context);
    }
    return 1;
}

char UserRenameUser(const char* old_name, const char* new_name) {
    if (!old_name || !old_name[0] || !new_name || !new_name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (strcmp(old_name, new_name) == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Names are the same.");
        return 0;
    }
    char old_path[USER_FILENAME_SIZE];
    char new_path[USER_FILENAME_SIZE];
    if (!UserGetUserFileName(old_name, old_path, USER_FILE_EXTENSION) || !EngFileExists(old_path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Old user <%s> does not exist.", old_name);
        return 0;
    }
    if (!UserGetUserFileName(new_name, new_path, USER_FILE_EXTENSION)) return 0;
    // Only the new name's ".usr" file blocks a rename; other files under that name do not count as
    // a player.
    if (EngFileExists(new_path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "New user <%s> exists.", new_name);
        return 0;
    }
    DebugInfoAlt(__PRETTY_FUNCTION__, "Renaming user %s to %s", old_name, new_name);
    std::vector<std::string> files;
    if (!ListPlayerFiles(old_name, &files)) return 0;
    for (const std::string& file : files) {
        // Swaps the leading name and keeps the rest: from "Ann" to "Bob", "Ann.usr" gives
        // substr(3) = ".usr" and so "Bob.usr". The match guarantees that each file starts with the
        // old name.
        const std::string target = std::string(new_name) + file.substr(strlen(old_name));
        const std::string target_path = UsersPath(target);
        // Clears a leftover file of the new name, which the check above lets through, to make room
        // for the move.
        EngFileDeleteIfExists(target_path.c_str(), 0);
        EngFileMoveFile(UsersPath(file).c_str(), target_path.c_str());
    }
    return 1;
}
