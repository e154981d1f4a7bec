// Tests of path cutting and of the application-data sub folders under a temporary home.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMiscPaths.h"
#include "EngPlatform.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Checks how paths are cut into file name, extension and root folder, and how the per-user data
// folders are named and created. The cutting functions work on plain text, and their results may
// point into the caller's own string, so tests compare addresses as well as contents. The folder
// functions depend on a global switch between data home and config home, which the fixture sets
// and later restores, and on a temporary home that must exist before the first call. Failures are
// expected as null or false.
class MiscPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        was_app_support = EngMiscIsApplicationsSupportDirectoryBeingUsed();
        EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
    }
    void TearDown() override { EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(was_app_support); }

    char was_app_support = 0;
};

TEST_F(MiscPathsTest, FilenameInPath) {
    // Both '/' and '\\' separate, and the last one counts unless it ends the path: "a/b/" is cut
    // at index 1 and gives "b/". The name is a pointer into the path, directly after the
    // separator, and length is that of the whole path.
    const struct {
        const char* path;
        const char* name;  // null: no name
        int separator;
        int length;
        const char* message;
    } cases[] = {
        {"/a/b/file.txt", "file.txt", 4, 13, nullptr},
        {"dir\\file", "file", 3, 8, nullptr},
        {"a/b\\c", "c", 3, 5, nullptr},
        {"/x", "x", 0, 2, nullptr},
        {"a/b/", "b/", 1, 4, nullptr},
        {"file", nullptr, -1, 4, "No path/filename found"},
        {"x", nullptr, -1, 1, "Path too small"},
        {"", nullptr, -1, 0, "No path"},
    };
    for (const auto& c : cases) {
        ResetLogForTest();
        // Values that no case expects, so the checks prove that both outputs are written on
        // failure too, with -1 for the separator.
        int separator = 99, length = 99;
        const char* name = EngMiscGetFilenameInPathWithFilenameString(c.path, &separator, &length, 1);
        if (c.name) {
            ASSERT_NE(nullptr, name) << c.path;
            EXPECT_STREQ(c.name, name);
            EXPECT_EQ(c.path + c.separator + 1, name);
        } else {
            EXPECT_EQ(nullptr, name) << c.path;
            EXPECT_TRUE(LogContains(c.message)) << c.path;
        }
        EXPECT_EQ(c.separator, separator) << c.path;
        EXPECT_EQ(c.length, length) << c.path;
    }
    ResetLogForTest();
    // With the last argument 0 the same failure is silent, and both outputs may be null.
    EXPECT_EQ(nullptr, EngMiscGetFilenameInPathWithFilenameString("file", nullptr, nullptr, 0));
    EXPECT_EQ(0, DebugGetNumMessages());
}

TEST_F(MiscPathsTest, Extensions) {
    // The text after the last dot counts, in its original letter case. A dot at the very start or
    // at the very end gives no extension.
    const struct {
        const char* name;
        const char* ext;
    } cases[] = {{"a.tar.gz", "gz"}, {"photo.JPG", "JPG"}, {".profile", nullptr}, {"name.", nullptr},
                 {"plain", nullptr}, {"a.b", "b"}};
    for (const auto& c : cases) {
        const char* ext = EngMiscGetExtensionFromFilename(c.name);
        if (c.ext) {
            EXPECT_STREQ(c.ext, ext) << c.name;
        } else {
            EXPECT_EQ(nullptr, ext) << c.name;
            EXPECT_TRUE(LogContains(std::string("No extension in [") + c.name + "].")) << c.name;
        }
    }
    EXPECT_EQ(nullptr, EngMiscGetExtensionFromFilename(""));
    EXPECT_TRUE(LogContains("No filename."));
}

TEST_F(MiscPathsTest, RootFolder) {
    // A path with nothing to cut is returned as it is, and "Boards/" counts as one because nothing
    // follows its separator. Where both separators occur, the backslash decides: "a/b\\c" gives
    // "a/b".
    const struct {
        const char* path;
        const char* root;
        int length;
        char allocated;
    } cases[] = {
        {"Boards/x.brd", "Boards", 6, 1},
        {"x.brd", "x.brd", 5, 0},
        {"Boards/", "Boards/", 7, 0},
        {"a\\b/c", "a", 1, 1},
        {"a/b\\c", "a/b", 3, 1},
    };
    for (const auto& c : cases) {
        int length = -1;
        char allocated = 9;
        char* root = EngMiscGetRootFolderFromPath(c.path, &length, &allocated);
        ASSERT_NE(nullptr, root) << c.path;
        EXPECT_STREQ(c.root, root);
        EXPECT_EQ(c.length, length);
        EXPECT_EQ(c.allocated, allocated);
        // The flag tells who owns the result: 1 means a new block that the caller must free, 0
        // means the caller's own path, which must not be freed here.
        if (allocated) {
            EngFree(root, 1, nullptr);
        } else {
            EXPECT_EQ(c.path, root);
        }
    }
    char allocated = 0;
    EXPECT_EQ(nullptr, EngMiscGetRootFolderFromPath("/abs", nullptr, &allocated));
    EXPECT_TRUE(LogContains(DebugGetStringFromErrorNumber(DEBUG_ERR_IERR)));
    // The ownership flag is required, since without it a caller could not know whether to free the
    // result. The length may be left out.
    EXPECT_EQ(nullptr, EngMiscGetRootFolderFromPath("a/b", nullptr, nullptr));
    EXPECT_TRUE(LogContains(DebugGetStringFromErrorNumber(DEBUG_ERR_BAPA)));
}

TEST_F(MiscPathsTest, ApplicationDataSubFolders) {
    TempHome home;
    char buf[512];
    ASSERT_TRUE(EngMiscGetUserApplicationDataSubDirectory("Maker", buf, sizeof(buf)));
    EXPECT_EQ(home.DataHome() + "/Maker", buf);
    struct stat st;
    EXPECT_NE(0, stat(buf, &st)) << "the plain form creates nothing";
    ASSERT_TRUE(EngMiscGetUserApplicationDataSubSubDirectory("Maker", "Game", buf, sizeof(buf)));
    EXPECT_EQ(home.DataHome() + "/Maker/Game", buf);

    ASSERT_TRUE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("Maker", "Game", buf, sizeof(buf)));
    EXPECT_EQ(home.DataHome() + "/Maker/Game", buf);
    ASSERT_EQ(0, stat(buf, &st));
    // Both levels must be open to the owner alone. The mask 0777 removes the file type bits that
    // st_mode also holds.
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_EQ(0, stat((home.DataHome() + "/Maker").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_TRUE(EngMiscCreateUserApplicationDataSubDirectoryIfNeeded("Other", buf, sizeof(buf)));
    EXPECT_EQ(0, stat(buf, &st));

    // The config home while Preferences is chosen.
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(0);
    ASSERT_TRUE(EngMiscGetUserApplicationDataSubDirectory("Maker", buf, sizeof(buf)));
    EXPECT_EQ(home.ConfigHome() + "/Maker", buf);
}

TEST_F(MiscPathsTest, ApplicationDataPathsFailRatherThanCut) {
    TempHome home;
    std::string full = home.DataHome() + "/Sub";
    char buf[512];
    // Exactly room for the path and its terminator, then one byte less.
    EXPECT_TRUE(EngMiscGetUserApplicationDataSubDirectory("Sub", buf, (int)full.size() + 1));
    EXPECT_EQ(full, buf);
    EXPECT_FALSE(EngMiscGetUserApplicationDataSubDirectory("Sub", buf, (int)full.size()));
    // "/Sub2" adds 5 characters and the terminator one more, so size + 4 is two bytes short.
    EXPECT_FALSE(EngMiscGetUserApplicationDataSubSubDirectory("Sub", "Sub2", buf, (int)full.size() + 4));
    EXPECT_FALSE(EngMiscGetUserApplicationDataSubDirectory("", buf, sizeof(buf)));
    EXPECT_FALSE(EngMiscGetUserApplicationDataSubDirectory("Sub", nullptr, 10));
    EXPECT_FALSE(EngMiscGetUserApplicationDataSubDirectory("Sub", buf, 0));

    // A file where a folder should be: the level cannot be made.
    WriteWholeFile(home.DataHome() + "/Blocked", "x");
    // The outer level is made first, so the message names Blocked and not the folder inside it.
    EXPECT_FALSE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("Blocked", "Inner", buf, sizeof(buf)));
    EXPECT_TRUE(LogContains("Could not create dir <" + home.DataHome() + "/Blocked>"));
}

TEST_F(MiscPathsTest, CurrentDirectoryIsLogged) {
    EngMiscOutputCurrentDirectory();
    char cwd[1024];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
    EXPECT_TRUE(LogContains(std::string("CWD: <") + cwd + ">"));
}

}  // namespace
