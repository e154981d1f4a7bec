// EngFileSystem.cpp: deleting, directories, moving, copying, atomic replacement and the trash.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"

namespace {

EngFileRenameHook efs_rename_hook = nullptr;

int RenameNoReplace(const char* from, const char* to) {
    // Refuses to replace an entry that appeared since the caller's existence test.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    return rename(from, to);
}

// The folder part of a path ("." when it has none), for temporary files beside it.
std::string FolderOf(const char* path) {
    const char* slash = strrchr(path, '/');
    if (!slash) {
        return ".";
    }
    if (slash == path) {
        return "/";
    }
    return std::string(path, (size_t)(slash - path));
}

const char* NameOf(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Skips the digits at *p and the character end after them; 0 when there are none or end does not follow.
char SkipDigitsThen(const char** p, char end) {
    const char* s = *p;
    if (*s < '0' || *s > '9') {
        return 0;
    }
    while (*s >= '0' && *s <= '9') {
        s++;
    }
    if (*s != end) {
        return 0;
    }
    *p = end ? s + 1 : s;
    return 1;
}

// A temporary file of CreateTempFileBeside: "." name ".tmp" pid "_" count "_" attempt.
char IsTempFileName(const char* name) {
    if (name[0] != '.') {
        return 0;
    }
    const char* tmp = nullptr;
    for (const char* at = strstr(name + 1, ".tmp"); at; at = strstr(at + 1, ".tmp")) {
        tmp = at;
    }
    if (!tmp || tmp == name + 1) {
        return 0;
    }
    const char* p = tmp + 4;
    return SkipDigitsThen(&p, '_') && SkipDigitsThen(&p, '_') && SkipDigitsThen(&p, 0);
}

// Removes the temporary files that a writer killed mid-save left in folder: only regular files of our own naming
// untouched for longer than any save takes.
void RemoveStaleTempFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return;
    }
    const time_t now = time(nullptr);
    while (struct dirent* entry = readdir(dir)) {
        struct stat st;
        if (!IsTempFileName(entry->d_name) ||
            fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            now - st.st_mtime < ENG_FILE_STALE_TEMP_SECONDS) {
            continue;
        }
        if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) {
            DebugInfo("Removed the stale temporary file <%s/%s>", folder.c_str(), entry->d_name);
        }
    }
    closedir(dir);
}

// Creates a new, unique hidden file beside path; returns its descriptor and its name in tmp_path. Stale ones of
// earlier runs in the same folder go first.
int CreateTempFileBeside(const char* path, mode_t mode, std::string* tmp_path) {
    static unsigned counter = 0;
    RemoveStaleTempFiles(FolderOf(path));
    std::string base = FolderOf(path) + "/." + NameOf(path);
    for (int attempt = 0; attempt < 100; attempt++) {
        char suffix[48];
        snprintf(suffix, sizeof(suffix), ".tmp%d_%u_%d", (int)getpid(), __atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED),
                 attempt);
        *tmp_path = base + suffix;
        int fd = open(tmp_path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

char WriteAll(int fd, const void* data, size_t n) {
    const char* p = (const char*)data;
    while (n > 0) {
        ssize_t put = write(fd, p, n);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return 0;
        }
        p += put;
        n -= (size_t)put;
    }
    return 1;
}

// Copies the bytes of src_fd into dst_fd from its start.
char CopyDescriptor(int src_fd, int dst_fd) {
    char buf[65536];
    for (;;) {
        ssize_t got = read(src_fd, buf, sizeof(buf));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return 0;
        }
        if (got == 0) {
            return 1;
        }
        if (!WriteAll(dst_fd, buf, (size_t)got)) {
            return 0;
        }
    }
}

// Copies a regular file into a new temporary file beside to and renames it into place. keep_meta copies the
// source's mode and times (a move); otherwise the new file gets the usual mode less the umask (a copy).
char CopyFileContents(const char* from, const char* to, char keep_meta, char replace) {
    int src = open(from, O_RDONLY | O_CLOEXEC);
    if (src < 0) {
        return 0;
    }
    struct stat st;
    if (fstat(src, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(src);
        return 0;
    }
    std::string tmp;
    int dst = CreateTempFileBeside(to, keep_meta ? (st.st_mode & 07777) : 0666, &tmp);
    if (dst < 0) {
        close(src);
        return 0;
    }
    char ok = CopyDescriptor(src, dst);
    if (ok && keep_meta) {
        fchmod(dst, st.st_mode & 07777);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(dst, times);
    }
    if (ok && fsync(dst) != 0) {
        ok = 0;
    }
    close(src);
    if (close(dst) != 0) {
        ok = 0;
    }
    if (ok) {
        ok = (replace ? rename(tmp.c_str(), to) : RenameNoReplace(tmp.c_str(), to)) == 0;
    }
    if (!ok) {
        unlink(tmp.c_str());
    }
    return ok;
}

// Calls visit(name) for each entry of a folder but "." and ".."; stop_on_failure ends at the first that fails.
// False when the folder cannot be read or any visit failed.
template <typename Visit>
char ForEachEntry(const std::string& path, char stop_on_failure, Visit visit) {
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        return 0;
    }
    char ok = 1;
    while (struct dirent* e = readdir(dir)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) {
            continue;
        }
        if (!visit(std::string(e->d_name))) {
            ok = 0;
            if (stop_on_failure) {
                break;
            }
        }
    }
    closedir(dir);
    return ok;
}

char RemoveTree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return 0;
    }
    if (!S_ISDIR(st.st_mode)) {
        return unlink(path.c_str()) == 0;
    }
    char ok = ForEachEntry(path, 0, [&](const std::string& name) { return RemoveTree(path + "/" + name); });
    return (rmdir(path.c_str()) == 0) && ok;
}

char CopyTree(const std::string& from, const std::string& to);

// Copies the entries of the folder from into the folder to, which the caller has made, then gives it from's
// mode and times.
char CopyTreeInto(const std::string& from, const struct stat& from_st, const std::string& to) {
    char ok = ForEachEntry(from, 1,
                           [&](const std::string& name) { return CopyTree(from + "/" + name, to + "/" + name); });
    chmod(to.c_str(), from_st.st_mode & 07777);
    struct timespec times[2] = {from_st.st_atim, from_st.st_mtim};
    utimensat(AT_FDCWD, to.c_str(), times, 0);
    return ok;
}

// Copies a folder with everything in it (files, folders and symbolic links), keeping modes and times.
char CopyTree(const std::string& from, const std::string& to) {
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) {
        return 0;
    }
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        ssize_t n = readlink(from.c_str(), target, sizeof(target) - 1);
        if (n < 0) {
            return 0;
        }
        target[n] = 0;
        return symlink(target, to.c_str()) == 0;
    }
    if (S_ISREG(st.st_mode)) {
        return CopyFileContents(from.c_str(), to.c_str(), 1, 0);
    }
    if (!S_ISDIR(st.st_mode)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Skipping special file <%s>", from.c_str());
        return 1;
    }
    if (mkdir(to.c_str(), 0700) != 0) {
        return 0;
    }
    return CopyTreeInto(from, st, to);
}

// Moves a file or a folder; across file systems it copies and then removes the source.
char MoveEntry(const char* from, const char* to, char is_dir) {
    if ((efs_rename_hook ? efs_rename_hook(from, to) : RenameNoReplace(from, to)) == 0) {
        return 1;
    }
    if (errno != EXDEV) {
        return 0;
    }
    if (!is_dir) {
        // The copy is renamed into place without replacing anything, so the source stays whole on failure.
        return CopyFileContents(from, to, 1, 0) && unlink(from) == 0;
    }
    struct stat st;
    if (lstat(from, &st) != 0 || !S_ISDIR(st.st_mode)) {
        return 0;
    }
    // The target folder is made here: a folder that took that name since the caller's test fails the move
    // and is never touched, while a half-made copy of our own is removed and the source stays whole.
    if (mkdir(to, 0700) != 0) {
        return 0;
    }
    if (!CopyTreeInto(from, st, to)) {
        RemoveTree(to);
        return 0;
    }
    return RemoveTree(from);
}

typedef char (*ExistsFunc)(const char*);

char MoveChecked(const char* signature, const char* from, const char* to, char is_dir) {
    if (!from || !from[0] || !to || !to[0]) {
        DebugErrorAlt(signature, "Invalid parameters");
        return 0;
    }
    ExistsFunc exists = is_dir ? EngFileDirectoryExists : EngFileExists;
    if (exists(to)) {
        DebugErrorAlt(signature, "File <%s> exists", to);
        return 0;
    }
    if (!exists(from)) {
        DebugErrorAlt(signature, "File <%s> does not exist", from);
        return 0;
    }
    MoveEntry(from, to, is_dir);
    if (!exists(to)) {
        if (is_dir) {
            DebugErrorAlt(signature, "Dir was not renamed: <%s> to <%s>", from, to);
        } else {
            DebugErrorAlt(signature, "File was not moved: <%s> to <%s>", from, to);
        }
        return 0;
    }
    if (exists(from)) {
        if (is_dir) {
            DebugErrorAlt(signature, "Existing directory still exists: <%s> to <%s>", from, to);
        } else {
            DebugErrorAlt(signature, "Existing file still exists: <%s> to <%s>", from, to);
        }
        return 0;
    }
    return 1;
}

char CreateDirectoryWithMode(const char* signature, const char* path, mode_t mode, char report) {
    if (!path || !path[0]) {
        DebugErrorAlt(signature, "No filename specified");
        return 0;
    }
    if (mkdir(path, mode) != 0) {
        if (report) {
            DebugErrorAlt(signature, "Failed to create directory <%s>", path);
        }
        return 0;
    }
    if (!EngFileDirectoryExists(path)) {
        if (report) {
            DebugErrorAlt(signature, "Directory was not created <%s>", path);
        }
        return 0;
    }
    return 1;
}

}  // namespace

void EngFileSetRenameHook(EngFileRenameHook hook) {
    efs_rename_hook = hook;
}

char EngFileDelete(const char* path, char report) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename specified");
        return 0;
    }
    if (unlink(path) != 0) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Deletion failed.");
        }
        return 0;
    }
    return 1;
}

char EngFileDeleteIfExists(const char* path, char report) {
    if (EngFileExists(path)) {
        return EngFileDelete(path, report);
    }
    return 1;
}

char EngFileWriteAtomically(const char* path, const void* data, EngUInt32 n) {
    if (!path || !path[0] || (!data && n > 0)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    struct stat old;
    mode_t mode = (stat(path, &old) == 0 && S_ISREG(old.st_mode)) ? (old.st_mode & 07777) : 0600;
    std::string tmp;
    int fd = CreateTempFileBeside(path, 0600, &tmp);
    if (fd < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create file <%s>", tmp.c_str());
        return 0;
    }
    char ok = WriteAll(fd, data, n);
    if (ok && mode != 0600) {
        fchmod(fd, mode);
    }
    if (ok && fsync(fd) != 0) {
        ok = 0;
    }
    if (close(fd) != 0) {
        ok = 0;
    }
    if (!ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write to file <%s>", tmp.c_str());
        unlink(tmp.c_str());
        return 0;
    }
    if (rename(tmp.c_str(), path) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not replace file <%s>", path);
        unlink(tmp.c_str());
        return 0;
    }
    // The rename itself is made durable by syncing the folder.
    int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
}

char EngFileDirectoryExists(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename specified");
        return 0;
    }
    DIR* dir = opendir(path);
    if (!dir) {
        return 0;
    }
    closedir(dir);
    return 1;
}

char EngFileCreateDirectory(const char* path, char report) {
    return CreateDirectoryWithMode(__PRETTY_FUNCTION__, path, 0777, report);
}

char EngFileCreatePrivateDirectory(const char* path, char report) {
    return CreateDirectoryWithMode(__PRETTY_FUNCTION__, path, 0700, report);
}

char EngFileCreatePrivateDirectoryTree(const char* path) {
    if (!path || !path[0]) {
        return 0;
    }
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        return 1;
    }
    std::string tree = path;
    for (size_t slash = tree.find('/', 1); slash != std::string::npos; slash = tree.find('/', slash + 1)) {
        if (mkdir(tree.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) {
            return 0;
        }
    }
    if (mkdir(path, 0700) != 0 && errno != EEXIST) {
        return 0;
    }
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

char EngFileDeleteDirectory(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No name specified");
        return 0;
    }
    if (rmdir(path) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Deletion failed.");
        return 0;
    }
    return 1;
}

char EngFileRenameDirectory(const char* from, const char* to) {
    return MoveChecked(__PRETTY_FUNCTION__, from, to, 1);
}

char EngFileMoveFile(const char* from, const char* to) {
    return MoveChecked(__PRETTY_FUNCTION__, from, to, 0);
}

char EngFileCopyFile(const char* from, const char* to, char fail_if_exists) {
    if (!from || !from[0] || !to || !to[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    struct stat src_st;
    struct stat dst_st;
    // Two spellings of one file ("a" and "./a") are the same file too: replacing the target would lose it.
    if (!strcmp(from, to) || (stat(from, &src_st) == 0 && stat(to, &dst_st) == 0 &&
                              src_st.st_dev == dst_st.st_dev && src_st.st_ino == dst_st.st_ino)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Files are the same <%s>", from);
        return 0;
    }
    char target_exists = EngFileExists(to);
    if (fail_if_exists && target_exists) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File <%s> exists", to);
        return 0;
    }
    if (!EngFileExists(from)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File <%s> does not exist", from);
        return 0;
    }
    // The copy is made beside the target and renamed over it, so a failed copy leaves the old target whole.
    char copied = CopyFileContents(from, to, 0, !fail_if_exists);
    if (!copied || !EngFileExists(to)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File was not copied: <%s> to <%s>", from, to);
        return 0;
    }
    return 1;
}
