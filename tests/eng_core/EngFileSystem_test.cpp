// Tests of deleting, directories, moving (also across file systems), copying and the trash, on real folders.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder here. A path that can't be
// examined gives false.
bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat looks at the name itself and does not follow a link, so a link whose target is gone still
// counts as present. That makes a false result strong: the name has really left its folder.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Stands in for rename across two file systems.
int RenameAcrossDevices(const char*, const char*) {
    // EXDEV is what rename reports when the two names lie on different file systems, so errno has
    // to be set along with the -1.
    errno = EXDEV;
    return -1;
}

// Each test runs in a fresh folder with an emptied log. gtest builds a new fixture object for
// every test, so dir is not carried over from one to the next.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests expect a message count of 0, which holds only if messages from earlier
        // tests are cleared first.
        ResetLogForTest();
        dir = MakeTempDir("fs");
        // With an empty dir, P("a") would give "/a" in the root folder. A fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        EngFileSetRenameHook(nullptr);
        RemoveTree(dir);
    }
    std::string P(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

// The second argument of EngFileDelete decides whether a failed deletion is logged. The same
// missing file is deleted with 0 and then with 1 to show both outcomes.
TEST_F(FileSystemTest, DeleteFiles) {
    WriteWholeFile(P("a"), "x");
    EXPECT_TRUE(EngFileDelete(P("a").c_str(), 1));
    EXPECT_FALSE(Exists(P("a")));
    EXPECT_FALSE(EngFileDelete(P("a").c_str(), 0));
    // This count has to be taken before the next call, which does log.
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_FALSE(EngFileDelete(P("a").c_str(), 1));
    EXPECT_TRUE(LogContains("Deletion failed."));
    // An empty name is logged even though the flag is 0; the flag silences only the failed
    // deletion itself.
    EXPECT_FALSE(EngFileDelete("", 0));
    EXPECT_TRUE(LogContains("No filename specified"));

    EXPECT_TRUE(EngFileDeleteIfExists(P("a").c_str(), 1)) << "nothing to delete is success";
    WriteWholeFile(P("b"), "x");
    EXPECT_TRUE(EngFileDeleteIfExists(P("b").c_str(), 1));
    EXPECT_FALSE(Exists(P("b")));
}

// The steps build on each other: sub is created, refused a second time, filled, emptied and at
// last removed.
TEST_F(FileSystemTest, Directories) {
    std::string sub = P("sub");
    EXPECT_FALSE(EngFileDirectoryExists(sub.c_str()));
    EXPECT_TRUE(EngFileCreateDirectory(sub.c_str(), 1));
    EXPECT_TRUE(EngFileDirectoryExists(sub.c_str()));
    // A folder that already exists is a failure for this call, unlike for
    // EngFileCreatePrivateDirectoryTree, which takes it as success.
    EXPECT_FALSE(EngFileCreateDirectory(sub.c_str(), 0));
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_FALSE(EngFileCreateDirectory(sub.c_str(), 1));
    EXPECT_TRUE(LogContains("Failed to create directory <" + sub + ">"));
    EXPECT_FALSE(EngFileCreateDirectory(P("no/parents").c_str(), 1)) << "parents are not created";

    EXPECT_TRUE(EngFileCreatePrivateDirectory(P("private").c_str(), 1));
    struct stat st;
    ASSERT_EQ(0, stat(P("private").c_str(), &st));
    // The mask 0777 drops the file type bits from st_mode, leaving the permissions: everything for
    // the owner, nothing for group and others.
    EXPECT_EQ(0700u, st.st_mode & 0777);

    WriteWholeFile(sub + "/f", "x");
    EXPECT_FALSE(EngFileDeleteDirectory(sub.c_str())) << "only empty folders are removed";
    EXPECT_TRUE(LogContains("Deletion failed."));
    // Removing the one file with plain unlink changes nothing but the emptiness of the folder, so
    // the success below can be put down to that.
    unlink((sub + "/f").c_str());
    EXPECT_TRUE(EngFileDeleteDirectory(sub.c_str()));
    EXPECT_FALSE(IsFolder(sub));
    EXPECT_FALSE(EngFileDeleteDirectory(nullptr));
    EXPECT_TRUE(LogContains("No name specified"));
}

// Only dir exists at the start, so a, a/b and a/b/c all have to be made by the one call.
TEST_F(FileSystemTest, PrivateDirectoryTreeMakesEveryMissingLevel) {
    std::string deep = P("a/b/c");
    EXPECT_TRUE(EngFileCreatePrivateDirectoryTree(deep.c_str()));
    // Every level is checked, since a mode applied to the last folder alone would leave the
    // parents readable to others.
    for (const std::string& level : {P("a"), P("a/b"), deep}) {
        struct stat st;
        ASSERT_EQ(0, stat(level.c_str(), &st)) << level;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << level;
        EXPECT_EQ(0700u, st.st_mode & 0777) << level;
    }
    EXPECT_TRUE(EngFileCreatePrivateDirectoryTree(deep.c_str())) << "a folder already there is success";
    WriteWholeFile(P("file"), "x");
    // A plain file blocks the tree both as its last level and, in the next call, as a parent of
    // it.
    EXPECT_FALSE(EngFileCreatePrivateDirectoryTree(P("file").c_str()));
    EXPECT_FALSE(EngFileCreatePrivateDirectoryTree(P("file/below").c_str()));
    EXPECT_FALSE(EngFileCreatePrivateDirectoryTree(""));
    EXPECT_FALSE(EngFileCreatePrivateDirectoryTree(nullptr));
    EXPECT_EQ(0, DebugGetNumMessages()) << "the tree is made quietly";
}

// The first half goes through the refusals, which must leave "from" and "taken" as they were,
// because the second half goes on to move "from".
TEST_F(FileSystemTest, MoveFileRefusalsAndSuccess) {
    WriteWholeFile(P("from"), "data");
    WriteWholeFile(P("taken"), "other");
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } refusals[] = {
        {nullptr, "x", "Invalid parameters"},
        {"from", "", "Invalid parameters"},
        {"from", "taken", "exists"},
        {"missing", "new", "does not exist"},
    };
    for (const auto& r : refusals) {
        // The first two rows expect the same message, so without a reset the second could pass on
        // what the first had logged.
        ResetLogForTest();
        // A std::string can't be built from a null pointer, so the null row skips P here and the
        // real nullptr is passed in the call below.
        std::string from = r.from ? P(r.from) : "";
        // P("") would give dir plus a slash, which is not empty, so an empty target is handed on
        // as it is.
        std::string to = r.to[0] ? P(r.to) : "";
        EXPECT_FALSE(EngFileMoveFile(r.from ? from.c_str() : nullptr, to.c_str())) << r.message;
        EXPECT_TRUE(LogContains(r.message)) << r.message;
    }
    EXPECT_EQ("other", ReadWholeFile(P("taken"))) << "an existing target is never replaced";

    // Names that a command line would take apart move like any other.
    const char* names[] = {"with \"quote\"", "dollar $HOME", "semi;colon & amp", "-leading dash", "back\\slash"};
    // This file is still in place with its contents after the refusals above.
    std::string from = P("from");
    for (const char* name : names) {
        std::string to = P(name);
        ASSERT_TRUE(EngFileMoveFile(from.c_str(), to.c_str())) << name;
        EXPECT_FALSE(Exists(from));
        EXPECT_EQ("data", ReadWholeFile(to));
        // Each target becomes the next source, so a single file travels through all the names and
        // its contents are compared after each step.
        from = to;
    }
}

// The file sits two folders deep, so finding it under the new name shows that the subfolders came
// along.
TEST_F(FileSystemTest, RenameDirectoryMovesTheWholeTree) {
    ASSERT_EQ(0, mkdir(P("old").c_str(), 0755));
    ASSERT_EQ(0, mkdir(P("old/inner").c_str(), 0755));
    WriteWholeFile(P("old/inner/file.txt"), "deep");
    ASSERT_TRUE(EngFileRenameDirectory(P("old").c_str(), P("new").c_str()));
    EXPECT_FALSE(IsFolder(P("old")));
    EXPECT_EQ("deep", ReadWholeFile(P("new/inner/file.txt")));

    // Both folders exist now, which leaves the taken target as the reason for the refusal.
    ASSERT_EQ(0, mkdir(P("other").c_str(), 0755));
    EXPECT_FALSE(EngFileRenameDirectory(P("other").c_str(), P("new").c_str()));
    // The path in the message tells which of the two names was at fault: the target here, the
    // source in the next case.
    EXPECT_TRUE(LogContains("File <" + P("new") + "> exists"));
    EXPECT_FALSE(EngFileRenameDirectory(P("gone").c_str(), P("elsewhere").c_str()));
    EXPECT_TRUE(LogContains("File <" + P("gone") + "> does not exist"));
}

// The copy-and-delete path, forced on one file system so that it runs everywhere.
TEST_F(FileSystemTest, MoveAcrossDevicesCopiesAndRemovesTheSource) {
    // From here on the hook answers every rename with EXDEV, so a move that succeeds can't have
    // been done by a plain rename.
    EngFileSetRenameHook(RenameAcrossDevices);
    std::string payload(200000, 'p');
    // A zero byte inside the data would end a copy that treated it as text after 12345 bytes. The
    // std::string comparison below covers the full 200000.
    payload[12345] = 0;
    WriteWholeFile(P("big.bin"), payload);
    // chmod ignores the umask, so the file has exactly 0640. Few umasks would give a newly created
    // file that mode by chance, so finding it on the target points to a copied mode.
    ASSERT_EQ(0, chmod(P("big.bin").c_str(), 0640));
    ASSERT_TRUE(EngFileMoveFile(P("big.bin").c_str(), P("moved.bin").c_str()));
    EXPECT_FALSE(Exists(P("big.bin")));
    EXPECT_EQ(payload, ReadWholeFile(P("moved.bin")));
    struct stat st;
    ASSERT_EQ(0, stat(P("moved.bin").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777) << "a move keeps the mode";

    ASSERT_EQ(0, mkdir(P("tree").c_str(), 0750));
    ASSERT_EQ(0, mkdir(P("tree/a").c_str(), 0700));
    WriteWholeFile(P("tree/a/one"), "1");
    WriteWholeFile(P("tree/two"), "22");
    // The link text is relative and is resolved from the folder that holds the link, so after the
    // move it leads to tree2/two.
    ASSERT_EQ(0, symlink("two", P("tree/link").c_str()));
    ASSERT_TRUE(EngFileRenameDirectory(P("tree").c_str(), P("tree2").c_str()));
    EXPECT_FALSE(Exists(P("tree")));
    EXPECT_EQ("1", ReadWholeFile(P("tree2/a/one")));
    EXPECT_EQ("22", ReadWholeFile(P("tree2/link")));
    // readlink adds no terminating zero. The zeroed array and the one byte held back supply it for
    // the comparison below.
    char target[16] = {};
    // Reading through tree2/link gives "22" even if the link had become a copy of the file.
    // readlink fails on anything but a link, so this shows that it is still one.
    ASSERT_GT(readlink(P("tree2/link").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_STREQ("two", target);
    ASSERT_EQ(0, stat(P("tree2").c_str(), &st));
    EXPECT_EQ(0750u, st.st_mode & 0777);
}

// Stands in for rename across file systems after another program has taken the target name since the
// mover's existence test: it makes the target folder with a file of its own in it.
std::string race_target;
// The hook receives no context beyond the two names, so the folder to create comes from
// race_target, which must be set before the move starts.
int RenameAcrossDevicesAfterARace(const char*, const char*) {
    mkdir(race_target.c_str(), 0755);
    WriteWholeFile(race_target + "/theirs.txt", "not ours");
    errno = EXDEV;
    return -1;
}

TEST_F(FileSystemTest, MoveAcrossDevicesNeverTouchesAFolderThatAppearedAtTheTarget) {
    ASSERT_EQ(0, mkdir(P("mine").c_str(), 0755));
    WriteWholeFile(P("mine/ours.txt"), "ours");
    // The folder must not exist yet: a target present at the start would be refused by the earlier
    // existence test and the hook would never run.
    race_target = P("taken");
    EngFileSetRenameHook(RenameAcrossDevicesAfterARace);
    EXPECT_FALSE(EngFileRenameDirectory(P("mine").c_str(), P("taken").c_str()));
    EXPECT_EQ("not ours", ReadWholeFile(P("taken/theirs.txt")));
    // Three things must hold after the failure: the other program's file is unchanged, nothing of
    // ours was merged into its folder, and our source is still complete.
    EXPECT_FALSE(Exists(P("taken/ours.txt")));
    EXPECT_EQ("ours", ReadWholeFile(P("mine/ours.txt")));
    EXPECT_TRUE(LogContains("Existing directory still exists"));
}

// A real second file system when the machine has one (the shared-memory tmpfs).
TEST_F(FileSystemTest, MoveToAnotherFileSystem) {
    std::string other = "/dev/shm";
    struct stat a, b;
    // The device numbers may be compared only after both stat calls have succeeded, so the order
    // of these conditions matters. Equal numbers mean one file system, where nothing would be
    // crossed.
    if (stat(dir.c_str(), &a) != 0 || stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
        access(other.c_str(), W_OK) != 0) {
        GTEST_SKIP() << "no second writable file system";
    }
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array,
    // and it is copied into far only after the call.
    char pattern[] = "/dev/shm/davave-fs-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    std::string far = pattern;
    WriteWholeFile(P("f.txt"), "across");
    EXPECT_TRUE(EngFileMoveFile(P("f.txt").c_str(), (far + "/f.txt").c_str()));
    EXPECT_FALSE(Exists(P("f.txt")));
    EXPECT_EQ("across", ReadWholeFile(far + "/f.txt"));
    ASSERT_EQ(0, mkdir(P("d").c_str(), 0755));
    WriteWholeFile(P("d/x"), "x");
    EXPECT_TRUE(EngFileRenameDirectory(P("d").c_str(), (far + "/d").c_str()));
    EXPECT_EQ("x", ReadWholeFile(far + "/d/x"));
    EXPECT_FALSE(Exists(P("d")));
    // The copy runs in the opposite direction, from the second file system back into the test
    // folder.
    EXPECT_TRUE(EngFileCopyFile((far + "/f.txt").c_str(), P("back.txt").c_str(), 1));
    EXPECT_EQ("across", ReadWholeFile(P("back.txt")));
    // This folder lies outside dir, which is all that TearDown removes.
    RemoveTree(far);
}

// The third argument decides about an existing target: 1 refuses and leaves "old" in place, 0
// replaces it. With a new target, 1 succeeds as well.
TEST_F(FileSystemTest, CopyFile) {
    WriteWholeFile(P("src"), "source bytes");
    WriteWholeFile(P("dst"), "old");
    EXPECT_FALSE(EngFileCopyFile(P("src").c_str(), P("dst").c_str(), 1));
    EXPECT_TRUE(LogContains("File <" + P("dst") + "> exists"));
    EXPECT_EQ("old", ReadWholeFile(P("dst")));
    EXPECT_TRUE(EngFileCopyFile(P("src").c_str(), P("dst").c_str(), 0));
    EXPECT_EQ("source bytes", ReadWholeFile(P("dst")));
    EXPECT_EQ("source bytes", ReadWholeFile(P("src")));
    EXPECT_TRUE(EngFileCopyFile(P("src").c_str(), P("new").c_str(), 1));
    EXPECT_EQ("source bytes", ReadWholeFile(P("new")));

    // Replacing is allowed here, so the refusal comes from source and target being one file.
    // Opening the target for writing first would empty the source.
    EXPECT_FALSE(EngFileCopyFile(P("src").c_str(), P("src").c_str(), 0));
    EXPECT_TRUE(LogContains("Files are the same <" + P("src") + ">"));
    EXPECT_FALSE(EngFileCopyFile(P("none").c_str(), P("x").c_str(), 0));
    EXPECT_TRUE(LogContains("File <" + P("none") + "> does not exist"));
    EXPECT_FALSE(EngFileCopyFile(nullptr, P("x").c_str(), 0));
    EXPECT_TRUE(LogContains("Invalid parameters"));
}

// The two paths differ as text but lead to one file, so comparing the names would not catch it.
// The contents are read back because a copy begun by mistake would have emptied them.
TEST_F(FileSystemTest, CopyOntoItselfByAnotherSpellingKeepsTheFile) {
    WriteWholeFile(P("same"), "precious");
    std::string other_spelling = dir + "/./same";
    EXPECT_FALSE(EngFileCopyFile(P("same").c_str(), other_spelling.c_str(), 0));
    EXPECT_TRUE(LogContains("Files are the same"));
    EXPECT_EQ("precious", ReadWholeFile(P("same")));
}

// home is a member, so it is set up before SetUp runs and lasts until after TearDown. Messages
// logged while it is built are cleared by the reset in SetUp.
class TrashTest : public FileSystemTest {
protected:
    // The trash keeps each file here under a name, and its record in the info folder under that
    // name plus ".trashinfo".
    std::string Files() const { return home.DataHome() + "/Trash/files"; }
    std::string Info() const { return home.DataHome() + "/Trash/info"; }

    TempHome home;
};

TEST_F(TrashTest, MovesIntoTheTrashWithItsRecord) {
    // The blank and the percent sign both need escaping in the record: "my file 100%.txt" becomes
    // "my%20file%20100%25.txt". In the files folder the name stays as it is.
    std::string name = "my file 100%.txt";
    WriteWholeFile(P(name), "one");
    ASSERT_TRUE(EngFileMoveToTrash(P(name).c_str()));
    EXPECT_FALSE(Exists(P(name)));
    EXPECT_EQ("one", ReadWholeFile(Files() + "/" + name));
    std::string info = ReadWholeFile(Info() + "/" + name + ".trashinfo");
    char real[4096];
    // The record holds the resolved path, so the expected text is built from realpath in case the
    // temporary folder is reached through a link.
    ASSERT_NE(nullptr, realpath(dir.c_str(), real));
    std::string expect_path = std::string("Path=") + real + "/my%20file%20100%25.txt\n";
    // Position 0 means that the header opens the record; finding it further down would not be
    // enough.
    EXPECT_EQ(0u, info.find("[Trash Info]\n")) << info;
    EXPECT_NE(std::string::npos, info.find(expect_path)) << info;
    size_t at = info.find("DeletionDate=");
    ASSERT_NE(std::string::npos, at) << info;
    // "DeletionDate=" has 13 characters, and a date such as 2001-02-03T04:05:06 has 19.
    std::string date = info.substr(at + 13, 19);
    int y, mo, d, h, mi, s;
    // Six converted numbers confirm the form of the date. Its value is not compared with the
    // clock.
    EXPECT_EQ(6, sscanf(date.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s)) << date;
    EXPECT_TRUE(LogContains("Moving file to the trash"));

    // A second file of the same name keeps the first one in the trash.
    WriteWholeFile(P(name), "two");
    ASSERT_TRUE(EngFileMoveToTrash(P(name).c_str()));
    EXPECT_EQ("one", ReadWholeFile(Files() + "/" + name));
    // The number goes in before the extension, and the record takes the same changed name, so file
    // and record still belong together.
    EXPECT_EQ("two", ReadWholeFile(Files() + "/my file 100%.2.txt"));
    EXPECT_TRUE(Exists(Info() + "/my file 100%.2.txt.trashinfo"));
}

// Blanks are written as %20 in the record, so a deep path of blank-filled folder names makes a record far longer
// than the path; it is written whole.
TEST_F(TrashTest, ALongPathGetsItsWholeRecord) {
    // Four names of 200 blanks stay within the usual limit of 255 for one name, yet their 800
    // blanks become 2400 characters in the record.
    std::string folder = dir;
    for (int level = 0; level < 4; level++) {
        folder += "/" + std::string(200, ' ');
        ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    }
    WriteWholeFile(folder + "/deep.txt", "deep");
    ASSERT_TRUE(EngFileMoveToTrash((folder + "/deep.txt").c_str()));
    EXPECT_EQ("deep", ReadWholeFile(Files() + "/deep.txt"));
    std::string info = ReadWholeFile(Info() + "/deep.txt.trashinfo");
    std::string blanks;
    for (int i = 0; i < 200; i++) blanks += "%20";
    // The newline after deep.txt shows that the path was not cut, and the date found below shows
    // that the rest of the record followed it.
    EXPECT_NE(std::string::npos, info.find("/" + blanks + "/" + blanks + "/" + blanks + "/" + blanks + "/deep.txt\n"))
        << info.size();
    EXPECT_NE(std::string::npos, info.find("\nDeletionDate=")) << info.size();
}

TEST_F(TrashTest, Refusals) {
    EXPECT_FALSE(EngFileMoveToTrash(nullptr));
    EXPECT_TRUE(LogContains("No filename"));
    EXPECT_FALSE(EngFileMoveToTrash(P("missing").c_str()));
    EXPECT_TRUE(LogContains("File does not exist"));
    // Neither refusal has created the info folder, so a failed call leaves no half-made trash
    // behind.
    EXPECT_FALSE(Exists(Info()));
}

}  // namespace
