// EngFolders_LINUX.cpp: the user's standard folders from the XDG base and user directories.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngFolders.h"

namespace {

// Finds the user's folders and copies their paths into the caller's buffers. Most lookups go from
// an environment variable or an entry in user-dirs.dirs to a default under the home folder, and an
// empty string means that no home folder was found. The path is then checked against the buffer
// size, in CopyPath or in the function itself. The downloads and application data functions also
// touch the disk, to test for folders or create them. The flag below is shared state that picks
// the base folder for application data.
char emm_use_app_support_folder = 0;

// HOME counts only as an absolute path; otherwise the password database is asked. Returning a
// std::string copies the path out of storage that the C library may reuse.
std::string HomeFolder() {
    const char* home = getenv("HOME");
    if (home && home[0] == '/') {
        return home;
    }
    struct passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        return pw->pw_dir;
    }
    return std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else the default under the home folder.
std::string XdgBase(const char* variable, const char* home_default) {
    const char* value = getenv(variable);
    if (value && value[0] == '/') {
        return value;
    }
    std::string home = HomeFolder();
    // Stops here because joining an empty home would give a path from the root, such as
    // "/.config".
    if (home.empty()) {
        return std::string();
    }
    return home + "/" + home_default;
}

// Reads one entry of user-dirs.dirs: KEY="$HOME/Folder" or KEY="/absolute/folder".
std::string UserDirFromFile(const char* key) {
    std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
    if (config.empty()) {
        return std::string();
    }
    // A missing file is not logged: the empty result makes UserDir use its fallback.
    FILE* f = fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!f) {
        return std::string();
    }
    // Overwritten by each valid entry for the key, so the last one in the file wins.
    std::string result;
    char line[1024];
    size_t key_len = strlen(key);
    while (fgets(line, sizeof(line), f)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t') p++;
        // Requiring '=' right after the key keeps a longer key with the same beginning from
        // matching, and skips comment lines too.
        if (strncmp(p, key, key_len) != 0 || p[key_len] != '=') {
            continue;
        }
        p += key_len + 1;
        if (*p != '"') {
            continue;
        }
        p++;
        std::string value;
        for (; *p && *p != '"'; p++) {
            // A backslash is dropped and the character after it taken as it is, so an escaped
            // quote does not end the value.
            if (*p == '\\' && p[1]) {
                p++;
            }
            value += *p;
        }
        // No closing quote: the entry is malformed or was cut at the line buffer's end, so it is
        // skipped.
        if (*p != '"') {
            continue;
        }
        // Only a whole "$HOME" is expanded, not "$HOMES". With the home /home/u, "$HOME/Bureau"
        // keeps "/Bureau" from position 5 and gives /home/u/Bureau. Other relative values are
        // ignored.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            std::string home = HomeFolder();
            if (home.empty()) {
                continue;
            }
            result = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            result = value;
        }
    }
    fclose(f);
    // Trailing slashes go, so that callers can append "/name"; the size test keeps a lone "/"
    // whole.
    while (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

std::string UserDir(const char* key, const char* fallback) {
    std::string dir = UserDirFromFile(key);
    if (!dir.empty()) {
        return dir;
    }
    std::string home = HomeFolder();
    if (home.empty()) {
        return std::string();
    }
    return home + "/" + fallback;
}

// Returns 1 only when the whole path fits. On failure a usable buffer is left as an empty string,
// so no stale or cut path is read from it.
char CopyPath(const char* signature, const std::string& path, char* buffer, int size) {
    if (!buffer || size <= 0) {
        DebugStandardError(signature, DEBUG_ERR_BAPA);
        return 0;
    }
    if (path.empty()) {
        buffer[0] = 0;
        DebugErrorAlt(signature, "Could not find the home folder.");
        return 0;
    }
    // Equal sizes fail too, as the terminator needs a byte: a path of 10 characters needs a size
    // of 11.
    if (path.size() >= (size_t)size) {
        buffer[0] = 0;
        DebugErrorAlt(signature, "Path does not fit [%s].", path.c_str());
        return 0;
    }
    EngSafeStrcpy(buffer, path.c_str(), (size_t)size);
    return 1;
}

// stat follows links, so a link to a folder counts as one.
char IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

}  // namespace

char EngMiscGetDesktopDirectory_LINUX(char* buffer, int size) {
    return CopyPath(__PRETTY_FUNCTION__, UserDir("XDG_DESKTOP_DIR", "Desktop"), buffer, size);
}

char EngMiscGetDocumentsDirectory_LINUX(char* buffer, int size) {
    return CopyPath(__PRETTY_FUNCTION__, UserDir("XDG_DOCUMENTS_DIR", "Documents"), buffer, size);
}

char EngMiscGetApplicationsDirectory_LINUX(char* buffer, int size) {
    return CopyPath(__PRETTY_FUNCTION__, "/usr/share/applications", buffer, size);
}

char EngMiscGetTrashDirectory_LINUX(char* buffer, int size) {
    std::string data = XdgBase("XDG_DATA_HOME", ".local/share");
    // An empty base stays empty so that CopyPath reports the missing home; appending to it would
    // give "/Trash/files".
    return CopyPath(__PRETTY_FUNCTION__, data.empty() ? data : data + "/Trash/files", buffer, size);
}

char EngMiscGetUserPhotosFolder_LINUX(char* buffer, int size) {
    return CopyPath(__PRETTY_FUNCTION__, UserDir("XDG_PICTURES_DIR", "Pictures"), buffer, size);
}

char EngMiscGetUserFontsDirectory_LINUX(char* buffer, int size) {
    std::string data = XdgBase("XDG_DATA_HOME", ".local/share");
    return CopyPath(__PRETTY_FUNCTION__, data.empty() ? data : data + "/fonts", buffer, size);
}

// Unlike the desktop and documents lookups, this one fails unless the folder exists. The buffer is
// optional: with a null one the call is a plain test for the folder.
char EngMiscGetDownloadsDirectory_LINUX(char* buffer, int size) {
    std::string path = UserDir("XDG_DOWNLOAD_DIR", "Downloads");
    if (path.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not expand path.");
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    if (!IsFolder(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Folder does not exist [%s].", path.c_str());
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    if (buffer && size > 0) {
        EngSafeStrcpy(buffer, path.c_str(), (size_t)size);
    }
    return 1;
}

char EngMiscMakeDownloadsDirectory_LINUX(char* buffer, int size) {
    const std::string path = UserDir("XDG_DOWNLOAD_DIR", "Downloads");
    if (path.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not expand path.");
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    // The user's own folder, with any missing parents: the default mode less the user's mask, as the desktop makes
    // it.
    for (size_t slash = path.find('/', 1); !IsFolder(path) && slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        // Starts after the leading slash and makes one level at a time: for /home/u/Downloads it
        // tries /home, then /home/u. EEXIST is the normal answer for a level already there. The
        // last level is left to the mkdir below, whose errno goes into the log.
        if (mkdir(path.substr(0, slash).c_str(), 0777) != 0 && errno != EEXIST) break;
    }
    if (!IsFolder(path) && mkdir(path.c_str(), 0777) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create folder [%s] (%s).", path.c_str(), strerror(errno));
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    // The lookup runs again so that the existence test and the copying stay in one place.
    return EngMiscGetDownloadsDirectory_LINUX(buffer, size);
}

void EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory_LINUX(char use) {
    emm_use_app_support_folder = use;
}

char EngMiscIsApplicationsSupportDirectoryBeingUsed_LINUX() {
    return emm_use_app_support_folder;
}

// The folder is created before the buffer is checked, so it may exist afterwards even when this
// returns 0 for a buffer that is null or too small.
char EngMiscGetUserApplicationDataDirectory_LINUX(char* buffer, int size) {
    std::string base = emm_use_app_support_folder ? XdgBase("XDG_DATA_HOME", ".local/share")
                                                  : XdgBase("XDG_CONFIG_HOME", ".config");
    if (base.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get preferences folder");
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    // Mode 0700 for the base folder and its missing parents, as the XDG rules ask.
    if (!EngFileCreatePrivateDirectoryTree(base.c_str())) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create folder <%s> [%s]", base.c_str(), strerror(errno));
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    if (!buffer || size <= 0 || base.size() >= (size_t)size) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get path");
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    EngSafeStrcpy(buffer, base.c_str(), (size_t)size);
    return 1;
}

// Returns 1 in each case; a current folder that cannot be read shows only as an empty string.
char EngMiscGetCurrentDirectory_LINUX(char* buffer, int size) {
    if (!buffer || size <= 0) {
        return 1;
    }
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd))) {
        cwd[0] = 0;
    }
    EngSafeStrcpy(buffer, cwd, (size_t)size);
    return 1;
}
