// EngMiscPaths.cpp: path cutting and the application-data sub folders.
#include "EngMiscPaths.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngFolders.h"

const ENG_CHAR* EngMiscGetFilenameInPathWithFilenameString(const ENG_CHAR* path, int* separator_index, int* length,
                                                           char report) {
    if (separator_index) {
        *separator_index = -1;
    }
    if (length) {
        *length = 0;
    }
    // The outputs were reset above, so on failure separator_index holds -1. The length stays 0
    // only for a missing path; later failures leave the real length in it.
    if (!path || !path[0]) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No path");
        }
        return nullptr;
    }
    int len = (int)strlen(path);
    if (length) {
        *length = len;
    }
    if (len == 1) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Path too small");
        }
        return nullptr;
    }
    // Starting at len - 2 skips a separator in last place: "a/b/" finds the one at index 1 and
    // returns "b/", with the trailing separator still on it. The result points into path and is
    // not to be freed.
    for (int i = len - 2; i >= 0; i--) {
        if (path[i] == '/' || path[i] == '\\') {
            if (separator_index) {
                *separator_index = i;
            }
            return path + i + 1;
        }
    }
    if (report) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No path/filename found");
    }
    return nullptr;
}

const char* EngMiscGetExtensionFromFilename(const char* name) {
    if (!name || !name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename.");
        return nullptr;
    }
    const char* dot = strrchr(name, '.');
    // A leading dot, as in ".profile", and a trailing one, as in "name.", both count as no
    // extension. The result points into name.
    if (!dot || dot == name || !dot[1]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No extension in [%s].", name);
        return nullptr;
    }
    return dot + 1;
}

char* EngMiscGetRootFolderFromPath(const char* path, int* length, char* allocated) {
    if (!allocated || !path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    *allocated = 0;
    const char* separator = strchr(path, '\\');
    if (!separator) {
        separator = strchr(path, '/');
    }
    size_t len = strlen(path);
    // With no separator, or only one at the very end, the whole path is the root. The caller's
    // pointer comes back with *allocated 0, so it must not be freed, nor written to if the
    // original is constant.
    if (!separator || separator == path + len - 1) {
        if (length) {
            *length = (int)len;
        }
        return (char*)path;
    }
    // A separator in first place would make the root folder name empty, so such a path is refused.
    if (separator == path) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return nullptr;
    }
    size_t root_len = (size_t)(separator - path);
    // The zero fill supplies the terminator, since the memcpy below copies only the name: for
    // "data/maps/a" it takes 4 characters into 5 bytes.
    char* root = (char*)EngMalloc(root_len + 1, nullptr, 1);
    if (!root) {
        return nullptr;
    }
    memcpy(root, path, root_len);
    *allocated = 1;
    if (length) {
        *length = (int)root_len;
    }
    return root;
}

namespace {

// The base folder with room left for tail_len more characters, then the tail appended.
char BaseWithTail(const char* first, const char* second, ENG_CHAR* buf, int size) {
    if (!first || !first[0] || !buf || size <= 0) {
        return 0;
    }
    // Counts each name with the slash before it: "saves" and "slot1" make 6 + 6 = 12.
    int tail = (int)strlen(first) + 1;
    if (second) {
        if (!second[0]) {
            return 0;
        }
        tail += (int)strlen(second) + 1;
    }
    // The base folder is offered only what the tail leaves over. With size 64 and a tail of 12 it
    // gets 52 bytes, terminator included, so at most 51 + 12 characters and the final terminator
    // fill the buffer exactly.
    if (size - tail <= 0 || !EngMiscGetUserApplicationDataDirectory(buf, size - tail)) {
        return 0;
    }
    size_t used = strlen(buf);
    if (second) {
        snprintf(buf + used, (size_t)size - used, "/%s/%s", first, second);
    } else {
        snprintf(buf + used, (size_t)size - used, "/%s", first);
    }
    return 1;
}

// A level that already exists counts as success, so the create functions can be called repeatedly.
// The signature makes the report name the public function that asked.
char CreateLevel(const char* signature, const char* path) {
    if (EngFileDirectoryExists(path)) {
        return 1;
    }
    if (!EngFileCreatePrivateDirectory(path, 1)) {
        DebugErrorAlt(signature, "Could not create dir <%s>", path);
        return 0;
    }
    return 1;
}

}  // namespace

char EngMiscGetUserApplicationDataSubDirectory(const ENG_CHAR* sub, ENG_CHAR* buf, int size) {
    return BaseWithTail(sub, nullptr, buf, size);
}

char EngMiscGetUserApplicationDataSubSubDirectory(const ENG_CHAR* sub, const ENG_CHAR* sub_sub, ENG_CHAR* buf,
                                                  int size) {
    // In BaseWithTail a null second name means a path of one level, so it has to be refused here
    // or the sub folder itself would be returned.
    if (!sub_sub) {
        return 0;
    }
    return BaseWithTail(sub, sub_sub, buf, size);
}

char EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(const ENG_CHAR* sub, ENG_CHAR* buf, int size) {
    if (!BaseWithTail(sub, nullptr, buf, size)) {
        return 0;
    }
    // buf keeps the finished path even when the folder could not be created, so go by the return
    // value.
    return CreateLevel(__PRETTY_FUNCTION__, buf);
}

char EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(const ENG_CHAR* sub, const ENG_CHAR* sub_sub,
                                                             ENG_CHAR* buf, int size) {
    // The null test must come first, because strlen is taken of sub_sub below to find the slash
    // between the two names.
    if (!sub_sub || !BaseWithTail(sub, sub_sub, buf, size)) {
        return 0;
    }
    // The sub folder first: cut the path before the sub-sub name for a moment.
    char* last = buf + strlen(buf) - strlen(sub_sub) - 1;
    *last = 0;
    // buf reads "base/sub" during this call. The slash is put back before the result is looked at,
    // so the caller gets the full path on failure too.
    char ok = CreateLevel(__PRETTY_FUNCTION__, buf);
    *last = '/';
    // The deeper folder is tried only when its parent is there.
    return ok && CreateLevel(__PRETTY_FUNCTION__, buf);
}

void EngMiscOutputCurrentDirectory() {
    char cwd[1024];
    EngMiscGetCurrentDirectory(cwd, sizeof(cwd));
    DebugInfo("CWD: <%s>", cwd);
}
