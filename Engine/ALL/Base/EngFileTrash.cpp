// EngFileTrash.cpp: moving a file into the user's trash with its .trashinfo record (freedesktop trash layout).
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMiscString.h"
#include "EngFolders.h"

namespace {

enum { TRASH_PATH_SIZE = 512, TRASH_MAX_NAME_TRIES = 1000 };

// The original location as the trash record keeps it: absolute, each byte outside the unreserved set
// (and '/') written as %xx.
std::string EncodeTrashPath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out += (char)c;
        } else {
            out += '%';
            out += EngMiscConvertNumberToHexCharacter((char)(c >> 4));
            out += EngMiscConvertNumberToHexCharacter((char)c);
        }
    }
    return out;
}

// The absolute path of the file itself (its folder resolved, its own name kept even when it is a link).
std::string AbsolutePath(const char* path) {
    const char* slash = strrchr(path, '/');
    std::string folder = slash ? (slash == path ? std::string("/") : std::string(path, (size_t)(slash - path))) : ".";
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) {
        return std::string();
    }
    std::string abs = real;
    if (abs != "/") {
        abs += "/";
    }
    return abs + (slash ? slash + 1 : path);
}

// The k-th candidate name: the name itself, then "stem.2.ext", "stem.3.ext" and so on.
std::string CandidateName(const std::string& name, int k) {
    if (k == 1) {
        return name;
    }
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return name + "." + std::to_string(k);
    }
    return name.substr(0, dot) + "." + std::to_string(k) + name.substr(dot);
}

}  // namespace

char EngFileMoveToTrash(const ENG_CHAR* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename");
        return 0;
    }
    if (!EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exist");
        return 0;
    }
    char trash[TRASH_PATH_SIZE];
    if (!EngMiscGetTrashDirectory(trash, sizeof(trash))) {
        return 0;
    }
    std::string files = trash;
    while (files.size() > 1 && files.back() == '/') {
        files.pop_back();
    }
    size_t cut = files.rfind('/');
    std::string root = (cut == std::string::npos || cut == 0) ? files : files.substr(0, cut);
    std::string info = root + "/info";
    if (!EngFileCreatePrivateDirectoryTree(files.c_str()) || !EngFileCreatePrivateDirectoryTree(info.c_str())) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create the trash folders <%s>", root.c_str());
        return 0;
    }
    const char* name = path;
    for (const char* p = path; *p; p++) {
        if (*p == '/' || *p == '\\') {
            name = p + 1;
        }
    }
    std::string original = AbsolutePath(path);
    if (!name[0] || original.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exist");
        return 0;
    }
    // A name already in the trash is kept: the record is claimed under the first free name.
    std::string target;
    std::string record;
    int fd = -1;
    for (int k = 1; k <= TRASH_MAX_NAME_TRIES && fd < 0; k++) {
        std::string candidate = CandidateName(name, k);
        struct stat st;
        if (lstat((files + "/" + candidate).c_str(), &st) == 0) {
            continue;
        }
        record = info + "/" + candidate + ".trashinfo";
        fd = open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
        target = files + "/" + candidate;
    }
    if (fd < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create the trash record for <%s>", path);
        return 0;
    }
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // The encoded path can be three times as long as the path itself; only the date has a fixed size.
    char date[64];
    snprintf(date, sizeof(date), "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string text = "[Trash Info]\nPath=" + EncodeTrashPath(original) + "\nDeletionDate=" + date + "\n";
    char written = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    close(fd);
    if (!written) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write the trash record <%s>", record.c_str());
        unlink(record.c_str());
        return 0;
    }
    DebugInfo("Moving file to the trash: <%s> to <%s>", path, target.c_str());
    char moved = EngFileMoveFile(path, target.c_str());
    if (!moved) {
        unlink(record.c_str());
    }
    return moved;
}
