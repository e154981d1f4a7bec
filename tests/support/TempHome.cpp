// TempHome.cpp: temporary folders and small file helpers for tests.
#include "TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* kVars[3] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

}  // namespace

std::string MakeTempDir(const char* tag) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/davave-" + tag + "-XXXXXX";
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TempHome::TempHome() : m_path(MakeTempDir("home")), m_had{false, false, false} {
    for (int i = 0; i < 3; i++) {
        const char* old = getenv(kVars[i]);
        m_had[i] = old != nullptr;
        m_saved[i] = old ? old : "";
    }
    std::filesystem::create_directories(DataHome());
    std::filesystem::create_directories(ConfigHome());
    setenv("HOME", m_path.c_str(), 1);
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
}

void TempHome::Empty() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    std::filesystem::create_directories(DataHome(), ec);
    std::filesystem::create_directories(ConfigHome(), ec);
}

TempHome::~TempHome() {
    for (int i = 0; i < 3; i++) {
        if (m_had[i]) {
            setenv(kVars[i], m_saved[i].c_str(), 1);
        } else {
            unsetenv(kVars[i]);
        }
    }
    RemoveTree(m_path);
}
