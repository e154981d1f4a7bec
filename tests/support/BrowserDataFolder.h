// BrowserDataFolder.h: one folder for the embedded browser's cache and storage in a test program.
#pragma once

#include <gtest/gtest.h>

#include <string>

// WebKit takes its cache and storage folders from GLib, which reads them once per process: in a program whose tests
// each make a home of their own, the first test's home would hold them, and the browser's helper process would
// fill it again after that test removed it. This environment gives the browser a folder of its own for the whole
// program, read before any test runs. The helper process outlives the program and may write to the folder as it
// ends, so each program also removes the folders of programs that have ended.
class BrowserDataFolder : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::string m_path;
};

// In one source file of each test program that opens the browser.
#define DAVAVE_BROWSER_DATA_FOLDER                                                                                    \
    static ::testing::Environment* const g_browser_data_folder =                                                      \
        ::testing::AddGlobalTestEnvironment(new BrowserDataFolder)
