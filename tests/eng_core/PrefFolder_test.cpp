// Tests of the preference folders under a temporary home: layout, creation, fallbacks, safe names, the log file
// and the one-time move of an older data folder.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngPlatform.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "TempHome.h"

namespace {

// The tests drive the preference folder functions inside a temporary home and compare the returned
// path, the folders on disk and the log text. The module functions build their paths on the name
// given to the last PrefFolderSetup call, so tests that need a game folder call SetUpGame first,
// while a PrefFolder object keeps a name of its own. The fixture's data string is the path
// expected for this game name. The log is shared by all tests, so it is reset wherever an earlier
// message could satisfy a later check.
const char kGame[] = "Plondervik Dezodi Vive";

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keeps only the permission bits. A path that cannot be read gives 0, so a missing folder fails a
// comparison with 0700 instead of passing by accident.
unsigned ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Copies the string and then frees it, so it may only be given heap strings the caller owns, never
// the module's shared buffers. Null becomes "<null>" because a std::string cannot be built from a
// null pointer.
std::string Take(char* s) {
    std::string out = s ? s : "<null>";
    if (s) EngFree(s, 1, nullptr);
    return out;
}

class PrefFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        data = home.DataHome() + "/Plondervik/" + kGame;
    }
    void TearDown() override {
        // The log must not stay in a folder that is about to go.
        ResetLogForTest();
        // An empty name is refused and leaves the module without a game folder.
        // ObjectFormGivesHeapPaths relies on this when it expects "." from the module.
        PrefFolderSetup("", 0, nullptr, 1);
    }
    void SetUpGame() { PrefFolderSetup(kGame, 0, nullptr, 1); }

    // As a member it exists before SetUp runs and is destroyed after TearDown, so the log has let
    // go of its file by then.
    TempHome home;
    std::string data;
};

TEST_F(PrefFolderTest, SafeNames) {
    const struct {
        const char* name;
        char ok;
    } cases[] = {
        {"Bob", 1},       {"Card Decks", 1},  {"Bob_IPs.txt", 1}, {"a.b", 1},    {"", 0},
        {nullptr, 0},     {".", 0},           {"..", 0},          {".hidden", 0}, {"a/b", 0},
        {"../etc", 0},    {"a\\b", 0},        {"/abs", 0},        {"x/", 0},
    };
    // The results are compared with exactly 1 or 0, so another non-zero value would fail. Null
    // gets its own text because a null char pointer must not be streamed.
    for (const auto& c : cases) {
        EXPECT_EQ(c.ok, PrefFolderIsSafeName(c.name)) << (c.name ? c.name : "null");
    }
    // 127 characters is the longest name accepted, which with its final zero takes 128 bytes.
    EXPECT_TRUE(PrefFolderIsSafeName(std::string(127, 'n').c_str()));
    EXPECT_FALSE(PrefFolderIsSafeName(std::string(128, 'n').c_str()));
    // The form with a length sees past a zero byte: all 3 bytes are refused, while a length of 1
    // covers only the "a" and passes. A length of 0 counts as an empty name, whatever the pointer
    // holds.
    const char with_zero[] = {'a', 0, 'b'};
    EXPECT_FALSE(PrefFolderIsSafeNameBytes(with_zero, 3));
    EXPECT_TRUE(PrefFolderIsSafeNameBytes(with_zero, 1));
    EXPECT_FALSE(PrefFolderIsSafeNameBytes("ab", 0));
}

TEST_F(PrefFolderTest, DataFolderIsCreatedPrivateAndTheNameIsChecked) {
    PrefFolderSetup("", 0, nullptr, 1);
    EXPECT_TRUE(LogContains("Invalid folder name"));
    // Without a valid name the main folder is the working folder, and asking for it logs a message
    // of its own.
    EXPECT_STREQ(".", PrefFolderGetMainFolder());
    EXPECT_TRUE(LogContains("Folder name is empty"));

    std::string name127(127, 'n');
    EXPECT_EQ(home.DataHome() + "/Plondervik/" + name127, PrefFolderSetup(name127.c_str(), 0, nullptr, 1));
    // The empty name above already logged "Invalid folder name", so without this reset the check
    // after the 128-character name would prove nothing.
    ResetLogForTest();
    std::string name128(128, 'n');
    EXPECT_STREQ(".", PrefFolderSetup(name128.c_str(), 0, nullptr, 1));
    EXPECT_TRUE(LogContains("Invalid folder name"));
    EXPECT_STREQ(".", PrefFolderSetup("../escape", 0, nullptr, 1));

    // Starts the message count from zero, so that the last check shows that a valid setup logs
    // nothing at all.
    ResetLogForTest();
    EXPECT_EQ(data, PrefFolderSetup(kGame, 0, nullptr, 1));
    EXPECT_TRUE(IsFolder(data));
    EXPECT_EQ(0700u, ModeOf(data));
    // The parent folder is private too, not just the game's own folder.
    EXPECT_EQ(0700u, ModeOf(home.DataHome() + "/Plondervik"));
    EXPECT_EQ(1, EngMiscIsApplicationsSupportDirectoryBeingUsed());
    EXPECT_EQ(0, DebugGetNumMessages());
}

TEST_F(PrefFolderTest, SubFoldersAndFiles) {
    SetUpGame();
    EXPECT_EQ(data + "/Users", PrefFolderGetSubFolder("Users", 0));
    EXPECT_FALSE(IsFolder(data + "/Users")) << "named, not created";
    EXPECT_EQ(data + "/Users", PrefFolderGetSubFolder("Users", 1));
    EXPECT_TRUE(IsFolder(data + "/Users"));
    EXPECT_EQ(0700u, ModeOf(data + "/Users"));

    EXPECT_EQ(data + "/SavedGames/Bob.dat", PrefFolderGetSubFolderWithFileAppended("SavedGames", "Bob.dat", 1));
    EXPECT_TRUE(IsFolder(data + "/SavedGames"));
    EXPECT_EQ(data + "/Bob_IPs.txt", PrefFolderGetMainFolderWithFileAppended("Bob_IPs.txt"));
    EXPECT_EQ(data + "/Avatars/Online", PrefFolderGetSubSubFolder("Avatars", "Online", 1));
    EXPECT_TRUE(IsFolder(data + "/Avatars/Online"));
    // The create flag can be 0 here without changing the path, as it only decides whether folders
    // are made.
    EXPECT_EQ(data + "/Avatars/Online/p.jpg", PrefFolderGetSubSubFolderWithFileAppended("Avatars", "Online", "p.jpg", 0));

    ResetLogForTest();
    // An empty file name gives the folder alone, without a slash at the end.
    EXPECT_EQ(data + "/Users", PrefFolderGetSubFolderWithFileAppended("Users", "", 1));
    EXPECT_TRUE(LogContains("No file specified"));
    std::string long_name(200, 'f');
    // An overlong file name is replaced by Temp.dat, not cut short. The object's
    // GetMainFolderWithFileAppended differs: it gives the folder alone.
    EXPECT_EQ(data + "/Users/Temp.dat", PrefFolderGetSubFolderWithFileAppended("Users", long_name.c_str(), 1));
    EXPECT_TRUE(LogContains("Filename too long"));
}

// A bad file name drops only the file, so the result stays in Users. A bad sub folder name drops
// only that folder, so "..", "x.usr" gives x.usr directly in the data folder.
TEST_F(PrefFolderTest, NamesCannotLeaveTheirFolder) {
    SetUpGame();
    WriteWholeFile(home.Path() + "/outside.txt", "keep");
    const struct {
        const char* sub;
        const char* file;
        std::string expect;
        const char* message;
    } cases[] = {
        {"Users", "../../../../outside.txt", data + "/Users", "Invalid file name"},
        {"Users", "..", data + "/Users", "Invalid file name"},
        {"Users", "a/b", data + "/Users", "Invalid file name"},
        {"Users", ".profile", data + "/Users", "Invalid file name"},
        {"..", "x.usr", data + "/x.usr", "Invalid sub folder name"},
        {"../..", "x.usr", data + "/x.usr", "Invalid sub folder name"},
    };
    for (const auto& c : cases) {
        // Several cases expect the same message, so each must start with an empty log.
        ResetLogForTest();
        EXPECT_EQ(c.expect, PrefFolderGetSubFolderWithFileAppended(c.sub, c.file, 1)) << c.sub << " " << c.file;
        EXPECT_TRUE(LogContains(c.message)) << c.sub << " " << c.file;
    }
    EXPECT_EQ(data, PrefFolderGetMainFolderWithFileAppended("../x"));
    // One bad part drops both levels: the result is the data folder, not its Avatars folder,
    // although "Avatars" is a valid name.
    EXPECT_EQ(data, PrefFolderGetSubSubFolder("Avatars", "..", 1));
    EXPECT_TRUE(LogContains("Invalid sub or sub sub folder name"));
    EXPECT_EQ(data, PrefFolderGetSubFolder("", 1));
    EXPECT_EQ("keep", ReadWholeFile(home.Path() + "/outside.txt"));
}

TEST_F(PrefFolderTest, AFolderThatCannotBeMadeGivesItsParent) {
    SetUpGame();
    // A plain file with the wanted name makes creating the folder fail. SetUpGame has to run
    // first, since it creates the folder this file is written to.
    WriteWholeFile(data + "/Boards", "a file in the way");
    ResetLogForTest();
    EXPECT_EQ(data, PrefFolderGetSubFolder("Boards", 1));
    EXPECT_TRUE(LogContains("Could not create directory <" + data + "/Boards>"));
}

TEST_F(PrefFolderTest, SharedBuffersAreOverwritten) {
    SetUpGame();
    char* users = PrefFolderGetSubFolder("Users", 0);
    // The copy is taken before the next call, as the returned pointer does not keep its text. Both
    // checks below compare text, not addresses.
    std::string copy = users;
    PrefFolderGetMainFolderWithFileAppended("LogFile.txt");
    EXPECT_NE(copy, users) << "the next call writes the same buffer";
    EXPECT_EQ(data + "/LogFile.txt", users);
}

TEST_F(PrefFolderTest, CommonAndUserFolders) {
    SetUpGame();
    EXPECT_EQ(home.DataHome() + "/Plondervik/Common", PrefFolderGetPlondervikCommonFolder());
    EXPECT_EQ(home.DataHome() + "/Plondervik/Common/Card Decks",
              PrefFolderGetPlondervikCommonSubFolder("Card Decks", 1));
    EXPECT_TRUE(IsFolder(home.DataHome() + "/Plondervik/Common/Card Decks"));

    std::string docs = home.Path() + "/Documents";
    // Documents is made by hand, and the assertion also shows that the temporary home starts
    // without it.
    ASSERT_EQ(0, mkdir(docs.c_str(), 0755));
    EXPECT_EQ(docs, PrefFolderGetMyDocsFolder());
    EXPECT_EQ(docs + "/Plondervik/Card Decks", PrefFolderGetMyDocsSubSubFolder("Plondervik", "Card Decks", 1));
    EXPECT_TRUE(IsFolder(docs + "/Plondervik/Card Decks"));
    // This function takes no create flag; the sub folder is made in any case.
    EXPECT_EQ(docs + "/Plondervik Davave/a.brd",
              PrefFolderGetMyDocsSubFolderWithFileAppended("Plondervik Davave", "a.brd"));
    EXPECT_TRUE(IsFolder(docs + "/Plondervik Davave")) << "always created";
    // A refused second name keeps the first level. The blocked folder below is different: when
    // creation fails, both levels are dropped.
    EXPECT_EQ(docs + "/Plondervik", PrefFolderGetMyDocsSubSubFolder("Plondervik", "..", 1));
    EXPECT_TRUE(LogContains("Invalid sub sub folder name"));
    WriteWholeFile(docs + "/Plondervik/Blocked", "x");
    EXPECT_EQ(docs, PrefFolderGetMyDocsSubSubFolder("Plondervik", "Blocked", 1)) << "falls back to Documents itself";

    std::string desk = home.Path() + "/Desktop";
    ASSERT_EQ(0, mkdir(desk.c_str(), 0755));
    EXPECT_EQ(desk + "/Shots", PrefFolderGetDesktopSubFolder("Shots", 1));
    EXPECT_TRUE(IsFolder(desk + "/Shots"));
    EXPECT_EQ(desk, PrefFolderGetDesktopFolder());
}

TEST_F(PrefFolderTest, MissingDownloadsFallsBackToTheWorkingFolder) {
    SetUpGame();
    // With "." as the fallback, the sub folder is really created in the working folder. Moving to
    // a temporary one keeps it out of the place the tests were started from.
    std::string work = MakeTempDir("cwd");
    char old_cwd[1024];
    ASSERT_NE(nullptr, getcwd(old_cwd, sizeof(old_cwd)));
    ASSERT_EQ(0, chdir(work.c_str()));
    EXPECT_STREQ(".", PrefFolderGetDownloadsFolder());
    EXPECT_TRUE(LogContains("Could not get directory"));
    EXPECT_STREQ("./Plondervik Davave Printing", PrefFolderGetDownloadsSubFolder("Plondervik Davave Printing", 1));
    EXPECT_TRUE(IsFolder(work + "/Plondervik Davave Printing"));
    // The old working folder is restored before the temporary one is removed. The checks in
    // between are EXPECTs, which do not return early and so cannot skip this step.
    ASSERT_EQ(0, chdir(old_cwd));
    RemoveTree(work);

    std::string downloads = home.Path() + "/Downloads";
    ASSERT_EQ(0, mkdir(downloads.c_str(), 0755));
    EXPECT_EQ(downloads + "/Plondervik Davave Printing",
              PrefFolderGetDownloadsSubFolder("Plondervik Davave Printing", 1));
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the expected mode is 0777 & ~022 = 0755.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0777u & ~(unsigned)mask, ModeOf(downloads + "/Plondervik Davave Printing"))
        << "the user's own folders are not made private";
}

TEST_F(PrefFolderTest, LogFileGoesIntoTheDataFolder) {
    SetUpGame();
    WriteWholeFile(data + "/LogFile.txt", "stale text of an earlier run\n");
    // A fresh start of the log, as at program start.
    ResetLogForTest();
    // The flag and file name send the log into the data folder during setup, and the file must
    // then hold the new text without the stale line.
    PrefFolderSetup(kGame, 1, "LogFile.txt", 1);
    EXPECT_EQ(data + "/LogFile.txt", DebugGetLogFilename());
    DebugInfo("written to the data folder");
    std::string text = ReadWholeFile(data + "/LogFile.txt");
    EXPECT_NE(std::string::npos, text.find("written to the data folder"));
    EXPECT_EQ(std::string::npos, text.find("stale text")) << "the log starts afresh";
    // An unsafe name is refused and the log stays in its current file; a valid one switches it.
    PrefFolderSetDebugLogFile("../LogFile.txt");
    EXPECT_EQ(data + "/LogFile.txt", DebugGetLogFilename());
    PrefFolderSetDebugLogFile("Other.txt");
    EXPECT_EQ(data + "/Other.txt", DebugGetLogFilename());
}

TEST_F(PrefFolderTest, OldFolderIsMovedOnce) {
    std::string old_folder = home.ConfigHome() + "/Plondervik/" + kGame;
    // mkdir makes one level at a time, so the parents must come first.
    ASSERT_EQ(0, mkdir((home.ConfigHome() + "/Plondervik").c_str(), 0755));
    ASSERT_EQ(0, mkdir(old_folder.c_str(), 0755));
    ASSERT_EQ(0, mkdir((old_folder + "/Users").c_str(), 0755));
    WriteWholeFile(old_folder + "/Users/Bob.usr", "profile");

    // Switched off on purpose, so the check after the move shows that the move function turns it
    // on itself.
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(0);
    EXPECT_EQ(1, PrefFolderMoveOldFolderIfExistsToApplicationSupportFolder(kGame));
    EXPECT_EQ(1, EngMiscIsApplicationsSupportDirectoryBeingUsed());
    EXPECT_TRUE(LogContains("Moving preferences folder from <" + old_folder + "> to <" + data + ">"));
    EXPECT_FALSE(IsFolder(old_folder));
    EXPECT_EQ("profile", ReadWholeFile(data + "/Users/Bob.usr"));
    // The old folder was made with 0755, so the private mode must come from the move.
    EXPECT_EQ(0700u, ModeOf(data));

    // The second run finds the new folder and stops at once.
    ResetLogForTest();
    // This also confirms that the first move took the old folder away, as mkdir fails on an
    // existing path. With both folders present the function returns 0 and leaves both as they are.
    ASSERT_EQ(0, mkdir(old_folder.c_str(), 0755));
    EXPECT_EQ(0, PrefFolderMoveOldFolderIfExistsToApplicationSupportFolder(kGame));
    EXPECT_FALSE(LogContains("Moving preferences folder"));
    EXPECT_TRUE(IsFolder(old_folder));
    EXPECT_EQ("profile", ReadWholeFile(data + "/Users/Bob.usr"));

    EXPECT_EQ(0, PrefFolderMoveOldFolderIfExistsToApplicationSupportFolder(""));
    EXPECT_EQ(0, PrefFolderMoveOldFolderIfExistsToApplicationSupportFolder("../x"));
}

// A result of 1 does not mean that something was moved. With neither folder present it is still 1,
// but no move is logged and the data folder is not created; 0 is given when the new folder exists
// or the name is refused.
TEST_F(PrefFolderTest, NothingToMoveStillChecks) {
    EXPECT_EQ(1, PrefFolderMoveOldFolderIfExistsToApplicationSupportFolder(kGame));
    EXPECT_FALSE(LogContains("Moving preferences folder"));
    EXPECT_FALSE(IsFolder(data));
}

// Each path returned by the object is a heap string the caller must free, so every one goes
// through Take, even the "." fallback.
TEST_F(PrefFolderTest, ObjectFormGivesHeapPaths) {
    PrefFolder pf;
    EXPECT_EQ(data, Take(pf.Setup(kGame, 0, nullptr, 1)));
    EXPECT_EQ(data + "/Users", Take(pf.GetSubFolder("Users", 1)));
    EXPECT_TRUE(IsFolder(data + "/Users"));
    EXPECT_EQ(data + "/Users/Bob.usr", Take(pf.GetSubFolderWithFileAppended("Users", "Bob.usr", 0)));
    EXPECT_EQ(data + "/Resolution.dat", Take(pf.GetMainFolderWithFileAppended("Resolution.dat")));
    ResetLogForTest();
    std::string long_name(200, 'x');
    EXPECT_EQ(data, Take(pf.GetMainFolderWithFileAppended(long_name.c_str())));
    EXPECT_TRUE(LogContains("Filename too long"));
    // A null file name is treated like an empty one: the folder alone, with a log message.
    EXPECT_EQ(data + "/Users", Take(pf.GetSubFolderWithFileAppended("Users", nullptr, 0)));
    EXPECT_TRUE(LogContains("No file specified"));
    EXPECT_EQ(home.DataHome() + "/Plondervik/Common/Card Decks", Take(pf.GetPlondervikCommonSubFolder("Card Decks", 1)));
    EXPECT_EQ(home.DataHome() + "/Plondervik/Common", Take(pf.GetPlondervikCommonSubFolder("..", 1)));
    EXPECT_EQ(".", Take(pf.GetDownloadsFolder()));
    // The module's own name is separate.
    EXPECT_STREQ(".", PrefFolderGetMainFolder());

    // The log follows the object's folder even though the module itself has no name set.
    EXPECT_TRUE(pf.SetDebugLogFile("Object.txt"));
    EXPECT_EQ(data + "/Object.txt", DebugGetLogFilename());
}

}  // namespace
