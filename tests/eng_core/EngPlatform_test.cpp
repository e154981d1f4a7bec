// Tests of the platform queries: user folders under a temporary home, desktop size, names and pointer speed.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngPlatform.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

namespace fs = std::filesystem;

// Checks the platform queries against the machine the tests run on. The folder tests work in a
// temporary home: they create, remove or block folders there, then call the queries through one
// shared signature and compare the paths that come back. The others compare results with the X
// display, the user database, the running kernel and this very process. Several settings outlive a
// single test, such as the application data flag, the pointer speed and the frame clock, so the
// tests that change them put them back.
typedef char (*FolderQuery)(char*, int);

// The buffer starts as "x", so a query that reports success without writing gives "x" and not
// stray memory. A failure becomes "<failed>", which no path can equal.
std::string Query(FolderQuery query) {
    char buffer[PATH_MAX];
    buffer[0] = 'x';
    buffer[1] = 0;
    if (!query(buffer, sizeof(buffer))) return "<failed>";
    return buffer;
}

// Googletest builds a new fixture for each test, so each gets its own temporary home. The
// application data flag belongs to the process instead, so it is saved before the test and
// restored after it.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        saved_flag = EngMiscIsApplicationsSupportDirectoryBeingUsed();
    }
    void TearDown() override { EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(saved_flag); }

    // Call it before the query under test, which looks for this file in the configuration folder.
    void WriteUserDirs(const std::string& text) {
        fs::create_directories(home.ConfigHome());
        WriteWholeFile(home.ConfigHome() + "/user-dirs.dirs", text);
    }

    TempHome home;
    char saved_flag = 0;
};

TEST_F(FolderTest, UserFoldersFallBackToTheHomeFolder) {
    const std::string h = home.Path();
    // No user-dirs file exists here, so the defaults apply. Trash and fonts follow the data folder
    // rather than the home folder, and the applications folder is a fixed system path.
    const struct {
        FolderQuery query;
        std::string expect;
    } cases[] = {
        {EngMiscGetDesktopDirectory, h + "/Desktop"},
        {EngMiscGetDocumentsDirectory, h + "/Documents"},
        {EngMiscGetUserPhotosFolder, h + "/Pictures"},
        {EngMiscGetTrashDirectory, home.DataHome() + "/Trash/files"},
        {EngMiscGetUserFontsDirectory, home.DataHome() + "/fonts"},
        {EngMiscGetApplicationsDirectory, "/usr/share/applications"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expect, Query(c.query));
    }
    // These lookups name the folders without creating them.
    EXPECT_FALSE(fs::exists(h + "/Desktop"));
    EXPECT_FALSE(fs::exists(home.DataHome() + "/Trash"));
}

TEST_F(FolderTest, UserDirsFileChoosesTheFolders) {
    // The entries cover the parsing rules: $HOME is expanded, a slash at the end is dropped,
    // spaces before the name are allowed, and \" inside the quotes becomes a plain quote.
    WriteUserDirs(
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_DOCUMENTS_DIR=\"/srv/shared docs/\"\n"
        "  XDG_PICTURES_DIR=\"$HOME/My \\\"Photos\\\"\"\n"
        "XDG_DOWNLOAD_DIR=relative/not/quoted\n"
        "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(home.Path() + "/Schreibtisch", Query(EngMiscGetDesktopDirectory));
    EXPECT_EQ("/srv/shared docs", Query(EngMiscGetDocumentsDirectory));
    EXPECT_EQ(home.Path() + "/My \"Photos\"", Query(EngMiscGetUserPhotosFolder));
    // An entry that is not a quoted absolute or $HOME path is ignored.
    fs::create_directories(home.Path() + "/Downloads");
    // The folder had to be created first because this query, unlike the three above, fails when
    // its folder is missing.
    EXPECT_EQ(home.Path() + "/Downloads", Query(EngMiscGetDownloadsDirectory));
}

TEST_F(FolderTest, RelativeXdgVariablesAreIgnored) {
    // The XDG rules accept absolute paths only, so the lookup falls back to .local/share under the
    // home folder.
    setenv("XDG_DATA_HOME", "relative/share", 1);
    EXPECT_EQ(home.Path() + "/.local/share/fonts", Query(EngMiscGetUserFontsDirectory));
}

TEST_F(FolderTest, ApplicationDataFolderIsConfigOrDataHomeAndIsCreated) {
    // Both folders are removed first, so that finding them later proves the queries made them.
    fs::remove_all(home.DataHome());
    fs::remove_all(home.ConfigHome());
    // 0 selects the configuration folder and 1 the data folder.
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(0);
    EXPECT_EQ(0, EngMiscIsApplicationsSupportDirectoryBeingUsed());
    EXPECT_EQ(home.ConfigHome(), Query(EngMiscGetUserApplicationDataDirectory));
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
    EXPECT_EQ(1, EngMiscIsApplicationsSupportDirectoryBeingUsed());
    EXPECT_EQ(home.DataHome(), Query(EngMiscGetUserApplicationDataDirectory));
    // The base folders are made, private to the user, as the XDG rules ask.
    for (const std::string& dir : {home.ConfigHome(), home.DataHome()}) {
        struct stat st;
        ASSERT_EQ(0, stat(dir.c_str(), &st)) << dir;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask strips the file type bits from st_mode, leaving the permissions to compare.
        EXPECT_EQ(0700u, st.st_mode & 0777u) << dir;
    }
}

TEST_F(FolderTest, ApplicationDataFolderThatCannotBeMadeFails) {
    // A file where the folder should be.
    fs::remove_all(home.DataHome());
    WriteWholeFile(home.DataHome(), "not a folder");
    // The flag has to be 1 here, or the query would use the configuration folder and miss the file
    // in its way.
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(1);
    EXPECT_EQ("<failed>", Query(EngMiscGetUserApplicationDataDirectory));
    EXPECT_TRUE(LogContains("Could not create folder"));
}

TEST_F(FolderTest, DownloadsFolderMustExist) {
    // The old text shows that a failed call empties the buffer instead of leaving a stale path.
    char buffer[PATH_MAX] = "old";
    EXPECT_EQ(0, EngMiscGetDownloadsDirectory(buffer, sizeof(buffer)));
    EXPECT_STREQ("", buffer);
    EXPECT_TRUE(LogContains("Folder does not exist [" + home.Path() + "/Downloads]."));
    // Without a buffer the call only answers whether the folder exists: 0 here, 1 once it has been
    // created below.
    EXPECT_EQ(0, EngMiscGetDownloadsDirectory(nullptr, 0));

    fs::create_directories(home.Path() + "/Downloads");
    EXPECT_EQ(1, EngMiscGetDownloadsDirectory(nullptr, 0));
    EXPECT_EQ(1, EngMiscGetDownloadsDirectory(buffer, sizeof(buffer)));
    EXPECT_EQ(home.Path() + "/Downloads", buffer);
    // Cut to the buffer.
    char small[8];
    // Eight bytes hold seven characters and the terminator. This query counts a cut path as
    // success, whereas the documents query fails when the path does not fit.
    EXPECT_EQ(1, EngMiscGetDownloadsDirectory(small, sizeof(small)));
    EXPECT_EQ(std::string(buffer).substr(0, 7), small);
}

// Asked to be made, the Downloads folder the user-dirs file names is made with its missing parents, the user's own
// (not private); a file in its place fails.
TEST_F(FolderTest, DownloadsFolderIsMadeWhenAskedFor) {
    WriteUserDirs("XDG_DOWNLOAD_DIR=\"$HOME/Files/Downloads\"\n");
    const std::string made = home.Path() + "/Files/Downloads";
    char buffer[PATH_MAX] = "old";
    EXPECT_EQ(1, EngMiscMakeDownloadsDirectory(buffer, sizeof(buffer)));
    EXPECT_EQ(made, buffer);
    struct stat st;
    ASSERT_EQ(0, stat(made.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // umask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // folder must have 0777 & ~022 = 0755.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0777u & ~(unsigned)mask, st.st_mode & 0777u);
    // Made once, it is found again.
    EXPECT_EQ(1, EngMiscMakeDownloadsDirectory(nullptr, 0));

    // The folder made above has to go before a file can take its name. The buffer still holds the
    // path from the first call, so the empty string expected below proves it was cleared.
    fs::remove_all(made);
    WriteWholeFile(made, "not a folder");
    EXPECT_EQ(0, EngMiscMakeDownloadsDirectory(buffer, sizeof(buffer)));
    EXPECT_STREQ("", buffer);
    EXPECT_TRUE(LogContains("Could not create folder [" + made + "]"));
}

TEST_F(FolderTest, PathThatDoesNotFitFails) {
    // "/Documents" alone is longer than 8 bytes, so the path can never fit, whatever the temporary
    // home is called.
    char small[8] = "old";
    EXPECT_EQ(0, EngMiscGetDocumentsDirectory(small, sizeof(small)));
    EXPECT_STREQ("", small);
    EXPECT_EQ(0, EngMiscGetDesktopDirectory(nullptr, 100));
    EXPECT_TRUE(LogContains("Bad parameters."));
}

TEST_F(FolderTest, CurrentDirectoryIsCutToTheBuffer) {
    char buffer[PATH_MAX];
    EXPECT_EQ(1, EngMiscGetCurrentDirectory(buffer, sizeof(buffer)));
    EXPECT_EQ(fs::current_path().string(), buffer);
    char small[5];
    // A cut path counts as success here too: five bytes keep the first four characters.
    EXPECT_EQ(1, EngMiscGetCurrentDirectory(small, sizeof(small)));
    EXPECT_EQ(fs::current_path().string().substr(0, 4), small);
}

TEST(DesktopTest, DesktopSizeComesFromTheDisplay) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The position starts at -1 because the expected answer is 0, which an untouched variable
    // would otherwise match.
    int x = -1, y = -1, w = 0, h = 0;
    ASSERT_EQ(1, EngMiscGetDesktopDimensions(&x, &y, &w, &h, 0));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    // The test display is 1280 x 1024.
    EXPECT_EQ(1280, w);
    EXPECT_EQ(1024, h);
    int h2 = 0;
    // Null outputs are skipped, and a last argument of 1 takes 50 off the height: 1024 becomes
    // 974.
    ASSERT_EQ(1, EngMiscGetDesktopDimensions(nullptr, nullptr, nullptr, &h2, 1));
    EXPECT_EQ(h - 50, h2);
}

TEST(UserTest, LoginNameRule) {
    // The first letter is raised only if the name has no capital yet, so "mcDonald" keeps its own
    // spelling. A name that starts with a digit or an underscore stays as it is, and so do letters
    // after a hyphen.
    const struct {
        const char* name;
        const char* expect;
    } cases[] = {
        {"anna", "Anna"}, {"mcDonald", "mcDonald"}, {"Bob", "Bob"}, {"9lives", "9lives"},
        {"x", "X"},       {"", ""},                 {"_svc", "_svc"}, {"jean-luc", "Jean-luc"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        snprintf(buffer, sizeof(buffer), "%s", c.name);
        EngMiscCapitaliseUsersName(buffer);
        EXPECT_STREQ(c.expect, buffer) << c.name;
    }
}

TEST(UserTest, LoginNameOfThisUser) {
    ResetLogForTest();
    // The expected name comes from the user database and goes through the same capitalising, so
    // the test holds for whichever account runs it.
    struct passwd* pw = getpwuid(getuid());
    ASSERT_NE(nullptr, pw);
    char expect[64];
    snprintf(expect, sizeof(expect), "%s", pw->pw_name);
    EngMiscCapitaliseUsersName(expect);
    char buffer[64];
    ASSERT_EQ(1, EngMiscGetDefaultUsersName(buffer, sizeof(buffer)));
    EXPECT_STREQ(expect, buffer);
    EXPECT_EQ(0, EngMiscGetDefaultUsersName(nullptr, 10));
    EXPECT_EQ(0, EngMiscGetDefaultUsersName(buffer, 0));
    EXPECT_TRUE(LogContains("Bad parameters."));
}

TEST(SystemVersionTest, CodeFromKernelRelease) {
    // Major, minor and patch take one byte each: 5.15.133 gives 05, 0f, 85. Missing parts count as
    // 0 and a fourth number is ignored. 300 is held at ff, since 0x12c would spill into the minor
    // byte and read as 6.2.
    const struct {
        const char* release;
        long code;
    } cases[] = {
        {"6.1.0-18-amd64", 0x060100}, {"5.15.133.1-microsoft-standard-WSL2", 0x050f85},
        {"10.6.8", 0x0a0608},         {"4.19", 0x041300},
        {"3", 0x030000},              {"6.1.300", 0x0601ff},
        {"abc", 0},                   {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, EngMiscVersionCodeFromRelease(c.release)) << (c.release ? c.release : "null");
    }
    struct utsname info;
    ASSERT_EQ(0, uname(&info));
    EXPECT_EQ(EngMiscVersionCodeFromRelease(info.release), EngMiscGetOsxVersion());
    // The running kernel must be newer than 2.0.0, which also rules out the 0 given for an
    // unreadable release.
    EXPECT_GT(EngMiscGetOsxVersion(), 0x020000);
    EXPECT_EQ(EngMiscGetOsxVersion(), EngUtilsGetOsxVersion());
}

TEST(CursorSpeedTest, StepsAlongTheStandardTable) {
    ResetLogForTest();
    // One step moves one place along the table, so a mouse at 1.0 goes through 1.5 to 2.0 in two.
    // Steps past an end stop at 0 or 3. A speed between places drops to the slower one before
    // stepping: 1.2 counts as 1.0, and one step up gives 1.5.
    const struct {
        double trackpad, mouse;
        int steps;
        double expect_trackpad, expect_mouse;
    } cases[] = {
        {0.5, 1.0, 2, 0.875, 2.0},  {0.5, 1.0, 10, 3.0, 3.0}, {0.5, 1.0, -20, 0.0, 0.0},
        {3.0, 0.0, 0, 3.0, 0.0},    {0.125, 2.5, -1, 0.0, 2.0},
        // Speeds between places count as the slower place.
        {0.4, 1.2, 1, 0.5, 1.5},    {-1.0, 9.0, 0, 0.0, 3.0},
    };
    for (const auto& c : cases) {
        EngMiscCursorSpeed speed = {c.trackpad, c.mouse};
        ASSERT_EQ(1, EngMisChangeCursorSpeed(&speed, c.steps));
        // Exact comparison works because the results are table values such as 0.875, which binary
        // floating point holds without rounding.
        EXPECT_EQ(c.expect_trackpad, speed.trackpad) << c.trackpad << " " << c.steps;
        EXPECT_EQ(c.expect_mouse, speed.mouse) << c.mouse << " " << c.steps;
    }
    // The log numbers the speeds the other way round from the struct: speed[1] is the trackpad and
    // speed[0] the mouse.
    EXPECT_TRUE(LogContains("speed[1] = 0.400000 is not standard"));
    EXPECT_TRUE(LogContains("speed[0] = 1.200000 is not standard"));
    EXPECT_EQ(0, EngMisChangeCursorSpeed(nullptr, 1));
    EXPECT_EQ(0, EngMiscGetCursorSpeed(nullptr));
    EXPECT_TRUE(LogContains("Parameters Error."));
}

TEST(CursorSpeedTest, WrittenSpeedsAreReadBack) {
    EngMiscCursorSpeed saved;
    // This test changes a real setting. Stopping here is harmless as nothing has been written yet;
    // the later checks use EXPECT so that a failure still reaches the restore at the end.
    ASSERT_EQ(1, EngMiscGetCursorSpeed(&saved));
    EngMiscCursorSpeed speed = {0.6875, 2.5};
    EXPECT_EQ(1, EngMiscSetCursorSpeed(speed));
    EngMiscCursorSpeed read = {0, 0};
    EXPECT_EQ(1, EngMiscGetCursorSpeed(&read));
    EXPECT_EQ(0.6875, read.trackpad);
    EXPECT_EQ(2.5, read.mouse);
    EngMiscSetCursorSpeed(saved);
}

TEST(FrameRateReportTest, ReportsThisProcessEveryTwoSeconds) {
    ResetLogForTest();
    // The report's next time stays from an earlier run in this process: each run starts later than it.
    static double start = 1000.0;
    start += 100.0;
    // The frame clock is set by hand, so the two seconds between reports pass without waiting.
    eng_main_current_time = start;
    eng_main_frame_rate = 60.0f;
    // A null name reports nothing and must not start the two-second wait either, as the next call
    // at the same time has to report.
    EngMiscShowFrameRatePeriodically(nullptr);
    EXPECT_EQ(0, DebugGetNumMessages());
    EngMiscShowFrameRatePeriodically(program_invocation_short_name);
    ASSERT_EQ(1, DebugGetNumMessages());
    std::string line = DebugGetMessage(0);
    EXPECT_NE(std::string::npos, line.find("CPU: ")) << line;
    EXPECT_NE(std::string::npos, line.find("   FR: 60.00")) << line;
    // A question mark stands for a process that was not found; this one is running, so it must get
    // a figure.
    EXPECT_EQ(std::string::npos, line.find("CPU: ?")) << line;
    eng_main_current_time = start + 1.5;
    EngMiscShowFrameRatePeriodically(program_invocation_short_name);
    EXPECT_EQ(1, DebugGetNumMessages());
    // Exactly two seconds after the first report is late enough, while 1.5 was not. An unknown
    // name still uses its turn and reports the frame rate.
    eng_main_current_time = start + 2.0;
    EngMiscShowFrameRatePeriodically("no-such-process-name");
    EXPECT_EQ(2, DebugGetNumMessages());
    EXPECT_TRUE(LogContains("CPU: ?   FR: 60.00"));
    // A share is never negative, so -1 reveals an output that was not written.
    float share = -1;
    EXPECT_EQ(1, EngMiscGetProcessCpuShare_LINUX(program_invocation_short_name, &share));
    EXPECT_GE(share, 0.0f);
    eng_main_current_time = 0;
}

}  // namespace
