// BrowserDataFolder.cpp: the browser's folder for a test program.
#include "BrowserDataFolder.h"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempHome.h"

namespace {

// Points the variable at a folder while GLib reads it, then puts it back.
void ReadWith(const char* var, const std::string& path, const gchar* (*read)()) {
    ScopedEnv folder(var, path.c_str());
    read();
}

const char kTag[] = "browser-";
const std::string kPrefix = std::string(kTempDirPrefix) + kTag;

// Removes the folders left by test programs that have ended: their names carry the program's process number.
void RemoveEnded(const std::filesystem::path& temp) {
    std::vector<std::string> ended;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        const long pid = strtol(name.c_str() + kPrefix.size(), nullptr, 10);
        if (pid > 0 && kill((pid_t)pid, 0) != 0 && errno == ESRCH) ended.push_back(entry.path().string());
    }
    for (const std::string& path : ended) RemoveTree(path);
}

}  // namespace

void BrowserDataFolder::SetUp() {
    RemoveEnded(std::filesystem::temp_directory_path());
    m_path = MakeTempDir((kTag + std::to_string(getpid())).c_str());
    ASSERT_FALSE(m_path.empty());
    ReadWith("XDG_CACHE_HOME", m_path + "/cache", g_get_user_cache_dir);
    ReadWith("XDG_DATA_HOME", m_path + "/data", g_get_user_data_dir);
}

void BrowserDataFolder::TearDown() {
    if (!m_path.empty()) RemoveTree(m_path);
}
