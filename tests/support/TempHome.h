// TempHome.h: a temporary HOME with its own XDG folders for one test, removed afterwards.
#pragma once

#include <string>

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
    std::string m_saved[3];
    bool m_had[3];
};

// A fresh empty folder under the system's temporary folder, removed by the caller with RemoveTree.
std::string MakeTempDir(const char* tag);
void RemoveTree(const std::string& path);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
