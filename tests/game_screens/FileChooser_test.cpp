// The file chooser window in the game's skin, in a temporary home: browsing with the mouse, the extension filter,
// the drives panel with its volumes, the picture preview, folders-only choices and the bounds of a path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngMain.h"
#include "EngTypes.h"
#include "EngVolumes.h"
#include "EngWindow.h"
#include "FileChooserDriver.h"
#include "GameGuiFixture.h"
#include "GetFile.h"
#include "GetFileWin.h"
#include "LogCapture.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "NoticeClock.h"
#include "TempHome.h"

namespace {

void WriteTga(const std::string& path, unsigned char r, unsigned char g, unsigned char b, int w = 8, int h = 4) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = (char)w;
    bytes[14] = (char)h;
    bytes[16] = 24;
    for (int i = 0; i < w * h; i++) {
        bytes += (char)b;
        bytes += (char)g;
        bytes += (char)r;
    }
    WriteWholeFile(path, bytes);
}

struct Outcome {
    int calls = 0;
    int result = -1;
    std::string path, folder;
};

void RecordOutcome(GetFile* gf, char result, void* data) {
    Outcome* o = (Outcome*)data;
    o->calls++;
    o->result = result;
    o->path = gf && gf->GetFilename() ? gf->GetFilename() : "";
    o->folder = gf && gf->GetLastDir() ? gf->GetLastDir() : "";
}

class FileChooserTest : public GameGuiFixture {
protected:
    void SetUp() override {
        desktop_ = home_.Path() + "/Desktop";
        mkdir(desktop_.c_str(), 0700);
        mkdir((home_.Path() + "/Documents").c_str(), 0700);
        mkdir((home_.Path() + "/Pictures").c_str(), 0700);
        mkdir((desktop_ + "/Holiday").c_str(), 0700);
        mkdir((desktop_ + "/Album.app").c_str(), 0700);
        mkdir((desktop_ + "/.secret").c_str(), 0700);
        WriteTga(desktop_ + "/Holiday/Sea.tga", 230, 20, 20);
        WriteWholeFile(desktop_ + "/Holiday/notes.txt", "text");
        WriteWholeFile(desktop_ + "/beach.PNG", "not really");
        WriteWholeFile(desktop_ + "/jpg", "no dot");
        WriteWholeFile(desktop_ + "/.hidden.png", "hidden");
        WriteWholeFile(home_.Path() + "/Documents/letter.txt", "text");
        // Volumes: a fake mount table over a fake media folder.
        media_ = MakeTempDir("media");
        mkdir((media_ + "/USB STICK").c_str(), 0700);
        const std::string long_name(64, 'v');
        mkdir((media_ + "/" + long_name).c_str(), 0700);
        symlink(desktop_.c_str(), (media_ + "/Linked").c_str());
        const std::string table = home_.Path() + "/mounts";
        WriteWholeFile(table, "proc /proc proc rw 0 0\n/dev/sdb1 " + media_ + "/USB\\040STICK vfat rw 0 0\n/dev/sdc1 " +
                                  media_ + "/" + long_name + " ext4 rw 0 0\n/dev/sdd1 " + media_ +
                                  "/Linked ext4 rw 0 0\n/dev/sda1 /boot ext4 rw 0 0\n");
        EngMiscSetVolumeSources(table.c_str(), media_.c_str(), nullptr);
        GameGuiFixture::SetUp();
        if (HasFatalFailure()) return;
        NoticeClockInstall(mwin_);
    }
    void TearDown() override {
        GameGuiFixture::TearDown();
        EngMiscSetVolumeSources(nullptr, nullptr, nullptr);
        RemoveTree(media_);
        NoticeClockInstall(nullptr);
    }
    void BeforeCloseDown() override {
        delete win_;
        win_ = nullptr;
        GameGuiFixture::BeforeCloseDown();
    }

    void OpenPictures(const char* start) {
        win_ = new GetFileWin();
        ASSERT_EQ(1, win_->StartGetFile(mwin_, "Choose a picture", start, 1, 0, RecordOutcome, &outcome_, "bmp", "jpg",
                                        "tga", "png", "gif"));
        Draw();
    }
    void ClickRow(const char* text, const char* panel = "Files") {
        float x = 0, y = 0;
        ASSERT_TRUE(ChooserRowCentre(ChooserControl(mwin_, panel), text, &x, &y)) << text;
        Click(x, y);
        Tick();
        Draw();
    }
    void ClickControl(const char* id) {
        MWinButton* b = ChooserControl(mwin_, id);
        ASSERT_NE(nullptr, b) << id;
        const _Dimension* a = b->GetActualArea();
        Click(a->x + a->width / 2, a->y + a->height / 2);
        Tick();
        Draw();
    }
    // One frame of the owner: the chooser's tick, then the picture.
    void Frame() {
        win_->Tick();
        Tick();
        Draw();
    }
    std::string PathLine() {
        MWinButton* b = ChooserControl(mwin_, "Dir");
        return b && b->GetTextP() ? b->GetTextP() : "";
    }
    // A path as the path line shows it: its end when it is long.
    static std::string Shown(const std::string& path) {
        return path.size() > 48 ? "..." + path.substr(path.size() - 45) : path;
    }

    TempHome home_;
    std::string desktop_, media_;
    GetFileWin* win_ = nullptr;
    Outcome outcome_;
};

TEST_F(FileChooserTest, ListsFoldersThenPicturesByNameAndOffersQuickFoldersAndVolumes) {
    OpenPictures(nullptr);
    // Started on the desktop: the up entry, folders (an application bundle is a file and fails the filter), then
    // pictures; hidden names, other files and a bare "jpg" are left out.
    EXPECT_EQ((std::vector<std::string>{"( Up )", "Holiday", "beach.PNG"}), ChooserRows(mwin_));
    EXPECT_EQ((std::vector<std::string>{"Desktop", "Documents", "Photos", "/", "Home", "USB STICK"}),
              ChooserRows(mwin_, "Drives"));
    EXPECT_EQ(0, ChooserControl(mwin_, "Drives")->PanelGetPos());
    // At a quick folder itself the path line says where it is.
    EXPECT_EQ(Shown(desktop_), PathLine());
    EXPECT_EQ("Choose a picture", std::string(ChooserControl(mwin_, "Title")->GetTextP()));
    EXPECT_FALSE(ChooserControl(mwin_, "Ok")->IsEnabled());
    // The panels keep to their places: quick folders left, files beside them, nothing over the preview.
    const _Dimension* drives = ChooserControl(mwin_, "Drives")->GetActualArea();
    const _Dimension* files = ChooserControl(mwin_, "Files")->GetActualArea();
    EXPECT_EQ(90, drives->width);
    EXPECT_EQ(150, files->x);
    EXPECT_EQ(300, files->width);
    // The volume opens at its mount point.
    ClickRow("USB STICK", "Drives");
    EXPECT_EQ(media_ + "/USB STICK", std::string(win_->GetLastDir()));
    EXPECT_EQ(5, ChooserControl(mwin_, "Drives")->PanelGetPos());
    // The root has no way up.
    ClickRow("/", "Drives");
    EXPECT_EQ("/", std::string(win_->GetLastDir()));
    ASSERT_FALSE(ChooserRows(mwin_).empty());
    EXPECT_NE("( Up )", ChooserRows(mwin_)[0]);
    ClickRow("Desktop", "Drives");
    EXPECT_EQ(desktop_, std::string(win_->GetLastDir()));
}

// A fresh account has neither a Desktop nor a Documents folder: the chooser opens at the home folder, not at "/",
// and the Photos folder's path line names it.
TEST_F(FileChooserTest, WithoutADesktopItOpensAtTheHomeFolder) {
    RemoveTree(desktop_);
    RemoveTree(home_.Path() + "/Documents");
    ResetLogForTest();
    OpenPictures(nullptr);
    EXPECT_EQ(home_.Path(), std::string(win_->GetLastDir()));
    EXPECT_FALSE(LogContains("directory does not exist"));
    EXPECT_FALSE(LogContains("Cannot access start dir"));
    ClickRow("Photos", "Drives");
    EXPECT_EQ(home_.Path() + "/Pictures", std::string(win_->GetLastDir()));
    EXPECT_EQ(Shown(home_.Path() + "/Pictures"), PathLine());
}

TEST_F(FileChooserTest, ClickingWalksIntoFoldersAndAPictureShowsInThePreview) {
    OpenPictures(desktop_.c_str());
    ClickRow("Holiday");
    EXPECT_EQ(desktop_ + "/Holiday", std::string(win_->GetLastDir()));
    EXPECT_EQ("Holiday", PathLine());
    EXPECT_EQ((std::vector<std::string>{"( Up )", "Sea.tga"}), ChooserRows(mwin_));
    ClickRow("Sea.tga");
    EXPECT_TRUE(ChooserControl(mwin_, "Ok")->IsEnabled());
    EXPECT_EQ(0, outcome_.calls);
    // The preview says it is loading for one frame, then shows the picture inside its border.
    Frame();
    EXPECT_EQ("Loading", std::string(ChooserControl(mwin_, "Preview")->GetTextP()));
    EXPECT_FALSE(ChooserControl(mwin_, "Files")->IsEnabled());
    Frame();
    Frame();
    EXPECT_TRUE(ChooserControl(mwin_, "Files")->IsEnabled());
    const _Dimension* p = ChooserControl(mwin_, "Preview")->GetActualArea();
    EXPECT_TRUE(PixelNear(ReadPixel((int)(p->x + p->width / 2), (int)(p->y + p->height / 2)), 230, 20, 20, 30));
    // The picture keeps its shape: the black box shows above and below the wide picture.
    EXPECT_TRUE(PixelNear(ReadPixel((int)(p->x + p->width / 2), (int)(p->y + 6)), 0, 0, 0, 40));
}

TEST_F(FileChooserTest, OkReportsThePathAndCloseGivesTheScreenAndKeysBack) {
    const char keyboard_before = mwin_->IsKeyboardInputAllowed();
    const char darken_before = mwin_->GetDesktop()->GetDarken();
    OpenPictures((desktop_ + "/Holiday").c_str());
    EXPECT_EQ(0, mwin_->IsKeyboardInputAllowed());
    // The screen underneath is dimmed while the chooser is open.
    EXPECT_EQ(1, mwin_->GetDesktop()->GetDarken());
    // Keys do nothing while the chooser is open.
    Key(ENG_KEY_DOWN);
    Key(ENG_KEY_BACKSPACE);
    EXPECT_EQ(desktop_ + "/Holiday", std::string(win_->GetLastDir()));
    ClickRow("Sea.tga");
    ClickControl("Ok");
    EXPECT_EQ(1, outcome_.calls);
    EXPECT_EQ(1, outcome_.result);
    EXPECT_EQ(desktop_ + "/Holiday/Sea.tga", outcome_.path);
    EXPECT_EQ(desktop_ + "/Holiday", outcome_.folder);
    EXPECT_FALSE(win_->IsOn());
    EXPECT_EQ(nullptr, mwin_->GetCollectionFromID("GetFileWin", 0));
    EXPECT_EQ(keyboard_before, mwin_->IsKeyboardInputAllowed());
    EXPECT_EQ(darken_before, mwin_->GetDesktop()->GetDarken());
}

TEST_F(FileChooserTest, CancelReportsOnceAndASecondStartClosesTheFirstSilently) {
    OpenPictures(desktop_.c_str());
    Outcome first = outcome_;
    ASSERT_EQ(1, win_->StartGetFile(mwin_, "Again", desktop_.c_str(), 1, 0, RecordOutcome, &outcome_, "tga"));
    EXPECT_EQ(0, outcome_.calls);
    EXPECT_EQ(0, first.calls);
    ClickControl("Cancel");
    EXPECT_EQ(1, outcome_.calls);
    EXPECT_EQ(0, outcome_.result);
    EXPECT_EQ("", outcome_.path);
    win_->Stop();
    EXPECT_EQ(1, outcome_.calls);
}

TEST_F(FileChooserTest, FoldersOnlyListsNoFilesAndOkGivesTheFolderShown) {
    win_ = new GetFileWin();
    ASSERT_EQ(1, win_->StartGetFile(mwin_, "Choose a folder", desktop_.c_str(), 1, 1, RecordOutcome, &outcome_));
    Draw();
    EXPECT_EQ((std::vector<std::string>{"( Up )", "Holiday"}), ChooserRows(mwin_));
    EXPECT_TRUE(ChooserControl(mwin_, "Ok")->IsEnabled());
    ClickControl("Ok");
    EXPECT_EQ(1, outcome_.result);
    EXPECT_EQ(desktop_, outcome_.path);
}

// The game's window reports no double clicks: a folders-only chooser still walks into a folder on a click, and
// asking for double clicks is refused.
TEST_F(FileChooserTest, WithoutDoubleClicksAClickOpensAFolderAndDoubleClicksAreRefused) {
    ASSERT_EQ(0, eng_main_window->SendsDoubleClicks());
    win_ = new GetFileWin();
    ASSERT_EQ(1, win_->StartGetFile(mwin_, "Choose a folder", desktop_.c_str(), 1, 1, RecordOutcome, &outcome_));
    Draw();
    ClickRow("Holiday");
    EXPECT_EQ(desktop_ + "/Holiday", std::string(win_->GetLastDir()));
    ResetLogForTest();
    EXPECT_EQ(0, win_->GetGetFile()->UseDoubleClick(1));
    EXPECT_TRUE(LogContains("Double clicks are not enabled"));
    EXPECT_EQ(1, win_->GetGetFile()->UseDoubleClick(0));
    ClickControl("Ok");
    EXPECT_EQ(desktop_ + "/Holiday", outcome_.path);
}

TEST_F(FileChooserTest, WithoutFolderAccessTheDrivesAreHiddenAndTheUserStays) {
    win_ = new GetFileWin();
    ASSERT_EQ(1, win_->StartGetFile(mwin_, "Pictures here", desktop_.c_str(), 0, 0, RecordOutcome, &outcome_, "png"));
    Draw();
    EXPECT_EQ((std::vector<std::string>{"beach.PNG"}), ChooserRows(mwin_));
    EXPECT_FALSE(ChooserControl(mwin_, "Drives")->IsShown());
}

TEST_F(FileChooserTest, GoingUpReselectsTheFolderEnteredForTwentyLevels) {
    std::string path = desktop_ + "/Deep";
    for (int level = 0; level < 25; level++) {
        mkdir(path.c_str(), 0700);
        WriteWholeFile(path + "/a.png", "x");
        path += "/Sub";
    }
    OpenPictures(desktop_.c_str());
    ClickRow("Deep");
    for (int level = 1; level < 25; level++) ClickRow("Sub");
    MWinButton* files = ChooserControl(mwin_, "Files");
    for (int level = 25; level > 1; level--) {
        ClickRow("( Up )");
        // The up entry, the folder entered, then the picture: the folder is highlighted only where it was stored.
        EXPECT_EQ(level <= 20 ? 1 : -1, files->PanelGetPos()) << level;
    }
}

TEST_F(FileChooserTest, AFolderBeyondThePathBoundIsNotEntered) {
    // Folders of 200 characters down to near the bound; the next one would pass 1024 characters.
    std::string path = desktop_;
    const std::string part(200, 'd');
    while (path.size() + 1 + part.size() <= 1024) {
        path += "/" + part;
        ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    }
    const std::string too_far(1024 - path.size(), 'x');
    ASSERT_EQ(0, mkdir((path + "/" + too_far).c_str(), 0700));
    OpenPictures(path.c_str());
    ASSERT_EQ(path, std::string(win_->GetLastDir()));
    // The path line shows the end of the folder's path.
    EXPECT_EQ("..." + path.substr(path.size() - 45), PathLine());
    ClickRow(too_far.c_str());
    EXPECT_EQ(path, std::string(win_->GetLastDir()));
    EXPECT_EQ((std::vector<std::string>{"( Up )", too_far}), ChooserRows(mwin_));
}

TEST_F(FileChooserTest, AFolderGoneBeforeItIsEnteredKeepsTheListing) {
    OpenPictures(desktop_.c_str());
    ASSERT_EQ(0, rmdir((desktop_ + "/Album.app").c_str()));
    RemoveTree(desktop_ + "/Holiday");
    ClickRow("Holiday");
    EXPECT_EQ(desktop_, std::string(win_->GetLastDir()));
    EXPECT_EQ((std::vector<std::string>{"( Up )", "Holiday", "beach.PNG"}), ChooserRows(mwin_));
}

TEST_F(FileChooserTest, TheFilterTakesExtensionsUpToTheFirstMissingOne) {
    win_ = new GetFileWin();
    ASSERT_EQ(1, win_->StartGetFile(mwin_, "Apps", desktop_.c_str(), 1, 0, RecordOutcome, &outcome_, "app", nullptr,
                                    "png"));
    Draw();
    EXPECT_EQ((std::vector<std::string>{"( Up )", "Holiday", "Album.app"}), ChooserRows(mwin_));
    ClickRow("Album.app");
    ClickControl("Ok");
    EXPECT_EQ(desktop_ + "/Album.app", outcome_.path);
}

}  // namespace
