// TempHome.h: a temporary HOME with its own XDG folders for one test, removed afterwards.
#pragma once

#include <string>

// Sets one environment variable, or unsets it when value is null, and puts the old value back at the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_saved;
    bool m_had;
};

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Path() const { return m_path; }
    // Removes everything written into the home, leaving its empty XDG folders: for a home shared by a program's
    // tests, so that no test sees what another left.
    void Empty() const;
    std::string DataHome() const { return m_path + "/.local/share"; }
    std::string ConfigHome() const { return m_path + "/.config"; }

private:
    std::string m_path;
    ScopedEnv m_home;
    ScopedEnv m_data;
    ScopedEnv m_config;
};

// A fresh empty folder under the system's temporary folder, named kTempDirPrefix, the tag and six random
// characters; removed by the caller with RemoveTree.
constexpr char kTempDirPrefix[] = "davave-";
std::string MakeTempDir(const char* tag);
void RemoveTree(const std::string& path);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
