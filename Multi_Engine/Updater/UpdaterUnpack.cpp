// UpdaterUnpack.cpp: a downloaded installer archive unpacked by libarchive into a new folder, every entry checked
// first so that none is written outside it.
#include "UpdaterUnpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "EngDebug.h"

namespace {

const size_t kBlockSize = 65536;

// Depth below the top after walking the path's parts from depth; -1 as soon as a step leaves the top. Names made
// on Windows may use '\\' between their parts.
int Walk(const char* path, int depth) {
    std::string part;
    for (const char* p = path;; p++) {
        if (*p && *p != '/' && *p != '\\') {
            part += *p;
            continue;
        }
        if (part == "..") {
            if (--depth < 0) return -1;
        } else if (!part.empty() && part != ".") {
            depth++;
        }
        part.clear();
        if (!*p) return depth;
    }
}

bool IsAbsolute(const char* path) {
    // "/x", "\x" and a drive letter ("C:") all name a place outside the folder.
    return path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':');
}

archive* OpenZip(const char* path) {
    archive* a = archive_read_new();
    if (!a) return nullptr;
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, path, kBlockSize) != ARCHIVE_OK) {
        DebugInfo("Could not read the archive <%s>: %s", path, archive_error_string(a));
        archive_read_free(a);
        return nullptr;
    }
    return a;
}

// Every entry of the archive read and checked, none written; 1 when all may be unpacked.
char CheckEntries(const char* path) {
    archive* a = OpenZip(path);
    if (!a) return 0;
    archive_entry* entry = nullptr;
    int count = 0;
    int r;
    char ok = 1;
    while (ok && (r = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        const char* name = archive_entry_pathname(entry);
        const char* hard = archive_entry_hardlink(entry);
        const mode_t type = archive_entry_filetype(entry);
        if (!name || !UpdaterIsEntryPathInside(name) || (hard && !UpdaterIsEntryPathInside(hard))) {
            DebugInfo("The archive's entry <%s> leaves its folder: archive refused.", name ? name : "");
            ok = 0;
        } else if (type == AE_IFLNK && !UpdaterIsLinkTargetInside(name, archive_entry_symlink(entry))) {
            DebugInfo("The archive's link <%s> points out of its folder: archive refused.", name);
            ok = 0;
        } else if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) {
            DebugInfo("The archive's entry <%s> is no file, folder or link: archive refused.", name);
            ok = 0;
        }
        count++;
    }
    if (ok && r != ARCHIVE_EOF) {
        DebugInfo("The archive <%s> is damaged: %s", path, archive_error_string(a));
        ok = 0;
    }
    if (ok && count == 0) {
        DebugInfo("The archive <%s> is empty.", path);
        ok = 0;
    }
    archive_read_free(a);
    return ok;
}

char CopyData(archive* in, archive* out, const char* name) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        int r = archive_read_data_block(in, &block, &size, &offset);
        if (r == ARCHIVE_EOF) return 1;
        if (r < ARCHIVE_WARN) {
            DebugInfo("The archive's entry <%s> is damaged: %s", name, archive_error_string(in));
            return 0;
        }
        if (archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN) {
            DebugInfo("Could not write <%s>: %s", name, archive_error_string(out));
            return 0;
        }
    }
}

// Writes every entry below folder (a real path, no link in it). Writing through a link, over an existing file or
// above the folder is refused by libarchive as well.
char Extract(const char* path, const std::string& folder) {
    archive* in = OpenZip(path);
    if (!in) return 0;
    archive* out = archive_write_disk_new();
    char ok = out ? 1 : 0;
    if (out) {
        archive_write_disk_set_options(out, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_NO_OVERWRITE);
    }
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while (ok && (r = archive_read_next_header(in, &entry)) == ARCHIVE_OK) {
        const std::string name = archive_entry_pathname(entry);
        archive_entry_set_pathname(entry, (folder + "/" + name).c_str());
        if (const char* hard = archive_entry_hardlink(entry)) {
            archive_entry_set_hardlink(entry, (folder + "/" + hard).c_str());
        }
        if (archive_write_header(out, entry) < ARCHIVE_WARN) {
            DebugInfo("Could not write <%s>: %s", name.c_str(), archive_error_string(out));
            ok = 0;
        } else if (archive_entry_size(entry) > 0 && !CopyData(in, out, name.c_str())) {
            ok = 0;
        } else if (archive_write_finish_entry(out) < ARCHIVE_WARN) {
            DebugInfo("Could not finish <%s>: %s", name.c_str(), archive_error_string(out));
            ok = 0;
        }
    }
    if (ok && r != ARCHIVE_EOF) {
        DebugInfo("The archive <%s> is damaged: %s", path, archive_error_string(in));
        ok = 0;
    }
    if (out && archive_write_close(out) != ARCHIVE_OK) ok = 0;
    if (out) archive_write_free(out);
    archive_read_free(in);
    return ok;
}

// The folder and what was written into it; links inside are removed, never followed.
void RemoveTree(const std::string& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error) DebugInfo("Could not remove <%s>: %s", folder.c_str(), error.message().c_str());
}

}  // namespace

char UpdaterIsEntryPathInside(const char* path) {
    return path && path[0] && !IsAbsolute(path) && Walk(path, 0) >= 0;
}

char UpdaterIsLinkTargetInside(const char* path, const char* target) {
    if (!UpdaterIsEntryPathInside(path) || !target || !target[0] || IsAbsolute(target)) return 0;
    // The target is read from the link's own folder: the entry's depth less its last part.
    const int depth = Walk(path, 0);
    return Walk(target, depth > 0 ? depth - 1 : 0) >= 0;
}

char UpdaterUnpackZip(const char* archive_path, const char* folder) {
    if (!archive_path || !folder || !folder[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!CheckEntries(archive_path)) return 0;
    if (mkdir(folder, 0755) != 0) {
        DebugInfo("Could not make the folder <%s> (%d)", folder, errno);
        return 0;
    }
    char real[PATH_MAX];
    if (!realpath(folder, real)) {
        DebugInfo("Could not resolve the folder <%s> (%d)", folder, errno);
        RemoveTree(folder);
        return 0;
    }
    if (!Extract(archive_path, real)) {
        RemoveTree(real);
        return 0;
    }
    return 1;
}
