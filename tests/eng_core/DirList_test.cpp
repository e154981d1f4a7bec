// Tests of directory listing: matching, the parent entry, the state machine and full paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DirList.h"
#include "EngDebug.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Lists a temporary folder holding three files and one subfolder through DirList and checks the
// names, counts, paths and logged refusals that come back. ListAll runs the order the lister
// demands: prepare, take names until the empty string, clean up. Where a test passes AcceptTxt,
// the lister calls it for the entries it meets, and the callback records the accepted ones in a
// Seen handed over as user_data. The log is shared between tests, so the fixture resets it before
// messages are looked for.
struct Seen {
    std::vector<int> indexes;
    std::vector<std::string> names;
    std::string dir;
};

char AcceptTxt(int index, const ENG_CHAR* name, const ENG_CHAR* dir_path, void* user_data) {
    Seen* seen = (Seen*)user_data;
    size_t len = strlen(name);
    // The length test keeps name + len - 4 from pointing before the start of a short name. It also
    // turns down a bare ".txt", which has exactly four characters.
    bool txt = len > 4 && !strcmp(name + len - 4, ".txt");
    if (txt) {
        seen->indexes.push_back(index);
        seen->names.push_back(name);
        seen->dir = dir_path;
    }
    return txt ? 1 : 0;
}

class DirListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        dir = MakeTempDir("dirlist");
        for (const char* n : {"a.txt", "b.png", "c.txt"}) {
            WriteWholeFile(dir + "/" + n, n);
        }
        mkdir((dir + "/folder").c_str(), 0755);
    }
    void TearDown() override { RemoveTree(dir); }

    // Uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value. The
    // names are sorted since the file system promises no order of its own.
    std::vector<std::string> ListAll(DirList& list) {
        std::vector<std::string> names;
        EXPECT_TRUE(list.PrepareToGetFilenamesInDir());
        for (;;) {
            const char* name = list.GetNextFilenameInDir();
            if (!name[0]) break;
            names.push_back(name);
        }
        list.CleanupAfterGettingFilenamesInDir();
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};

TEST_F(DirListTest, CallbackFiltersAndSeesAcceptedIndexes) {
    DirList list;
    Seen seen;
    ASSERT_TRUE(list.OpenDir(dir.c_str(), AcceptTxt, &seen));
    std::vector<std::string> names = ListAll(list);
    EXPECT_EQ((std::vector<std::string>{"a.txt", "c.txt"}), names);
    // The index counts accepted entries, not entries met: b.png and folder are turned down without
    // using up a number. Whichever text file is read first gets 0 and the other gets 1, so this
    // holds in any reading order.
    EXPECT_EQ((std::vector<int>{0, 1}), seen.indexes);
    EXPECT_EQ(dir, seen.dir);

    // Counting runs the callback again from index 0. Without this reset the vector would hold 0,
    // 1, 0, 1.
    seen = Seen();
    EXPECT_EQ(2, list.CountMatchedFilesInDir());
    EXPECT_EQ((std::vector<int>{0, 1}), seen.indexes);
    list.CloseDir();
}

TEST_F(DirListTest, DotIsNeverListedAndDotDotOnlyOnRequest) {
    DirList list;
    ASSERT_TRUE(list.OpenDir(dir.c_str(), nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.png", "c.txt", "folder"}), ListAll(list));
    EXPECT_EQ(4, list.CountMatchedFilesInDir());
    // Takes effect on a lister that is already open, from its next listing on.
    list.IncludeParentDirectory(1);
    EXPECT_EQ((std::vector<std::string>{"..", "a.txt", "b.png", "c.txt", "folder"}), ListAll(list));
}

TEST_F(DirListTest, TheEndKeepsGivingTheEmptyString) {
    DirList list;
    ASSERT_TRUE(list.OpenDir(dir.c_str(), nullptr, nullptr));
    ASSERT_TRUE(list.PrepareToGetFilenamesInDir());
    for (int i = 0; i < 4; i++) EXPECT_NE('\0', list.GetNextFilenameInDir()[0]);
    EXPECT_STREQ("", list.GetNextFilenameInDir());
    EXPECT_STREQ("", list.GetNextFilenameInDir());
    list.CleanupAfterGettingFilenamesInDir();
    // Listing again starts from the beginning.
    EXPECT_EQ(4u, ListAll(list).size());
}

TEST_F(DirListTest, StateMachineRefusals) {
    DirList list;
    // Nothing has been opened yet, so each call here must answer with an empty or zero result and
    // a logged reason instead of failing hard.
    EXPECT_STREQ("", list.GetNextFilenameInDir());
    EXPECT_TRUE(LogContains("Call DirList::PrepareToGetFilenamesInDir() first."));
    EXPECT_FALSE(list.PrepareToGetFilenamesInDir());
    EXPECT_TRUE(LogContains("Directory not opened - call DirList::OpenDir() first."));
    EXPECT_EQ(0, list.CountMatchedFilesInDir());
    list.CleanupAfterGettingFilenamesInDir();
    EXPECT_TRUE(LogContains("Not getting files in dir"));
    EXPECT_STREQ("", list.GetFilenameWithPath("x"));
    EXPECT_TRUE(LogContains(DebugGetStringFromErrorNumber(DEBUG_ERR_NOSU)));

    ResetLogForTest();
    EXPECT_FALSE(list.OpenDir(nullptr, nullptr, nullptr));
    EXPECT_TRUE(LogContains("Invalid Path Passed In"));
    EXPECT_FALSE(list.OpenDir((dir + "/none").c_str(), nullptr, nullptr));
    EXPECT_TRUE(LogContains("Directory does not exist [" + dir + "/none]"));

    ASSERT_TRUE(list.OpenDir(dir.c_str(), nullptr, nullptr));
    ASSERT_TRUE(list.PrepareToGetFilenamesInDir());
    EXPECT_FALSE(list.PrepareToGetFilenamesInDir());
    EXPECT_TRUE(LogContains("Error - get filenames in progress"));
    // The folder has four entries, but counting is refused with 0 while a listing is under way.
    // The cleanup below ends that state.
    EXPECT_EQ(0, list.CountMatchedFilesInDir());
    list.CleanupAfterGettingFilenamesInDir();
    // Opening again replaces the folder.
    ASSERT_TRUE(list.OpenDir((dir + "/folder").c_str(), nullptr, nullptr));
    // The subfolder is empty, so 0 shows the new folder is in use; the old one would give 4.
    EXPECT_EQ(0, list.CountMatchedFilesInDir());
}

TEST_F(DirListTest, FilenameWithPath) {
    DirList list;
    ASSERT_TRUE(list.OpenDir(dir.c_str(), nullptr, nullptr));
    EXPECT_EQ(dir + "/x", list.GetFilenameWithPath("x"));
    EXPECT_STREQ("", list.GetFilenameWithPath(""));
    EXPECT_TRUE(LogContains("No filename"));
    // The root already ends in a slash, so the join must not add a second: "/x", not "//x".
    ASSERT_TRUE(list.OpenDir("/", nullptr, nullptr));
    EXPECT_STREQ("/x", list.GetFilenameWithPath("x"));
    // A long name is cut to the lister's size rather than overrunning it.
    std::string longname(2000, 'n');
    // The root and 2000 letters would make 2001 characters. The limit of 512 covers the folder and
    // the name together.
    EXPECT_EQ(512u, strlen(list.GetFilenameWithPath(longname.c_str())));
}

}  // namespace
