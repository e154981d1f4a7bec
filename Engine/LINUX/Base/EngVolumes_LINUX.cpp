// EngVolumes_LINUX.cpp: the home folder and the mounted file systems under /media and /mnt as volumes.
#include "EngVolumes.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EngDebug.h"

namespace {

// Lists volumes by collecting paths first and reporting them afterwards through a callback. The
// home folder comes first, then the mount points lying below one of the two roots, in the order of
// the mount table. The table's path and the roots are shared state that EngMiscSetVolumeSources
// replaces, so it has to be called before the listing it should affect.
std::string ev_mount_table = "/proc/self/mounts";
std::string ev_roots[2] = {"/media", "/mnt"};

// The mount table writes space, tab, newline and backslash in a path as a backslash and three octal digits.
std::string Unescape(const char* s) {
    std::string out;
    for (; *s; s++) {
        if (s[0] == '\\' && s[1] >= '0' && s[1] <= '3' && s[2] >= '0' && s[2] <= '7' && s[3] >= '0' && s[3] <= '7') {
            // For example \040 gives 0 * 64 + 4 * 8 + 0 = 32, a space. A first digit of at most 3
            // keeps the value within a byte.
            out += (char)((s[1] - '0') * 64 + (s[2] - '0') * 8 + (s[3] - '0'));
            s += 3;
        } else {
            out += *s;
        }
    }
    return out;
}

// A real folder (not a link to one).
bool IsPlainFolder(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path must lie below the root: /media/usb passes, while /media, /media/ and /mediax do not.
// An empty root matches nothing.
bool UnderARoot(const std::string& path) {
    for (const std::string& root : ev_roots) {
        if (!root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
            path[root.size()] == '/') {
            return true;
        }
    }
    return false;
}

}  // namespace

int EngMiscListVolumes(EngVolumeCB cb, void* context, int max) {
    std::vector<std::string> found;
    const char* home = getenv("HOME");
    if (home && home[0] == '/' && IsPlainFolder(home)) found.push_back(home);
    FILE* f = fopen(ev_mount_table.c_str(), "r");
    if (f) {
        char line[4096];
        while ((int)found.size() < max && fgets(line, sizeof(line), f)) {
            char device[1024], point[2048];
            if (sscanf(line, "%1023s %2047s", device, point) != 2) continue;
            const std::string path = Unescape(point);
            if (path.size() > 1024 || !UnderARoot(path) || !IsPlainFolder(path)) continue;
            bool seen = false;
            // A folder can be mounted over more than once, or be the home folder itself; it is
            // listed once.
            for (const std::string& p : found) seen = seen || p == path;
            if (!seen) found.push_back(path);
        }
        fclose(f);
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not read the mount table <%s>", ev_mount_table.c_str());
    }
    int n = 0;
    for (const std::string& p : found) {
        // Still needed after the loop above, since the home folder is added without looking at
        // max.
        if (n >= max) break;
        // Without a callback the volumes are only counted. The text passed on belongs to the local
        // list and is gone once this function returns.
        if (cb) cb(p.c_str(), context);
        n++;
    }
    return n;
}

void EngMiscSetVolumeSources(const char* mount_table, const char* root1, const char* root2) {
    ev_mount_table = mount_table ? mount_table : "/proc/self/mounts";
    // A null root means the standard folder only when the mount table is null too; with a table
    // given, it switches that root off.
    ev_roots[0] = root1 ? root1 : (mount_table ? "" : "/media");
    ev_roots[1] = root2 ? root2 : (mount_table ? "" : "/mnt");
    if (!mount_table && !root1 && !root2) ev_roots[0] = "/media", ev_roots[1] = "/mnt";
}
