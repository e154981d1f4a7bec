// The update check from the display-settings dialog's button against the real web service, with the new
// version's file served over HTTPS under a test certificate: the out-of-date window, the download onto the
// Desktop, cancelling, the short answers, and the reply and link-name rules; and another game's installer from
// the other-games catalogue, unpacked from real zip archives only when its digest matches.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CurlInterface.h"
#include "EngGui.h"
#include "EngEncryption.h"
#include "EngInternet.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngSettings.h"
#include "GameAds.h"
#include "HttpTestServer.h"
#include "RecordingProgram.h"
#include "ResolutionFixture.h"
#include "SWin.h"
#include "Screens.h"
#include "Updater.h"
#include "WebServiceProcess.h"

namespace {

using resolution_fixture::ResolutionTest;

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(UpdaterReplyTest, TheLinkMarkIsHiddenAndOnlyAGoodLinkIsKept) {
    const std::string long_link = "https://example.org/" + std::string(250, 'a') + ".zip";
    struct Case {
        const char* name;
        std::string reply;
        int kind;
        std::string shown;
        std::string link;  // after the reply, starting from "https://old/x.zip"
    } cases[] = {
        {"error", " X Unknown program", UPDATER_REPLY_ERROR, " X Unknown program", "https://old/x.zip"},
        {"empty", "", UPDATER_REPLY_ERROR, "", "https://old/x.zip"},
        {"current", "You have the newest one.", UPDATER_REPLY_CURRENT, "You have the newest one.",
         "https://old/x.zip"},
        {"newer with link", "2.8 is out. Yours is out of date.#DL:<https://a.b/c.zip>", UPDATER_REPLY_OUT_OF_DATE,
         "2.8 is out. Yours is out of date.", "https://a.b/c.zip"},
        // Ten characters from the marker on are too few for a link: the old one stays, the marker hides.
        {"ten characters", "is out of date.#DL:<abcd>", UPDATER_REPLY_OUT_OF_DATE, "is out of date.",
         "https://old/x.zip"},
        {"plain http refused", "is out of date.#DL:<http://a.b/c.zip>", UPDATER_REPLY_OUT_OF_DATE,
         "is out of date.", "https://old/x.zip"},
        {"no brackets", "is out of date.#DL:https://a.b/c.zip", UPDATER_REPLY_OUT_OF_DATE, "is out of date.",
         "https://old/x.zip"},
        {"too long", "is out of date.#DL:<" + long_link + ">", UPDATER_REPLY_OUT_OF_DATE, "is out of date.",
         "https://old/x.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterSetLink("https://old/x.zip");
        std::vector<char> buffer(c.reply.begin(), c.reply.end());
        buffer.push_back(0);
        EXPECT_EQ(c.kind, UpdaterTakeReply(buffer.data()));
        EXPECT_EQ(c.shown, std::string(buffer.data()));
        EXPECT_EQ(c.link, std::string(UpdaterGetLink()));
    }
    UpdaterSetLink("");
}

TEST(UpdaterReplyTest, LinkNamesCannotLeaveTheDesktop) {
    struct Case {
        const char* link;
        const char* name;
        char own;
    } cases[] = {
        {"https://h/files/Davave%20Setup.zip", "Davave Setup.zip", 1},
        {"https://h/files/Game.zip?from=menu#top", "Game.zip", 1},
        {"https://h/a/..", "Plondervik Download", 0},
        {"https://h/a/.", "Plondervik Download", 0},
        {"https://h/a/%2e%2e", "Plondervik Download", 0},
        {"https://h/a/..%2fetc%2fpasswd", "Plondervik Download", 0},
        {"https://h/a/x%5cy.zip", "Plondervik Download", 0},
        {"https://h/a/bad%0aname.zip", "Plondervik Download", 0},
        {"https://h/a/", "Plondervik Download", 0},
        {"https://h", "Plondervik Download", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        char out[UPDATER_LINK_SIZE];
        EXPECT_EQ(c.own, UpdaterLinkFileName(c.link, out, sizeof(out)));
        EXPECT_STREQ(c.name, out);
    }
}

TEST(UpdaterReplyTest, TheQueryCarriesLinuxAndTheProgramTypeWord) {
    EXPECT_EQ(0, UpdaterSetupUrl(15, 2.7f, 0));
    ASSERT_EQ(1, UpdaterSetupUrl(UPDATER_PROGRAM_DAVAVE, 2.7f, 0));
    EXPECT_EQ("https://127.0.0.1:8418/cgi-bin/common/updater/CheckVersionV2.cgi?platform=Linux&program=Davave"
              "&program_type=Desktop&version=2.700",
              std::string(UpdaterGetUrl()));
    EXPECT_STREQ("Plondervik' Davave", UpdaterGetProgramName());
}

// What the person does in the update windows, driven from the windows' own loops.
struct Person {
    // In the out-of-date window: "Close" or "Download"; in the downloading window, Cancel when set.
    std::string choice = "Close";
    bool cancel = false;
    std::vector<std::string> seen;
    bool saved = false;
    bool stop = false;
};
Person* person = nullptr;
// Each test's watch is its own chain of calls: one left over from an earlier test ends at its next call.
long watch_chain = 0;

std::string TextOf(SWin* w, int index) {
    char text[4096] = {0};
    w->GetButtonText(index, text, sizeof(text));
    return text;
}

void Watch(void* chain) {
    if (!person || person->stop || (long)(intptr_t)chain != watch_chain) return;
    SWin* w = UpdaterGetWindow();
    if (w && w->GetNumButtons() == 3 && !w->IsQuitRequested()) {
        person->seen.push_back("out of date: " + TextOf(w, 0));
        if (!person->saved) person->saved = SaveXWindowPngWhenDrawn(EngGuiGetNativeWindow(w->GetWindow()), TestScreenPath(), EngGuiFlush);
        EngGuiActivateControl(w->GetButtonControl(person->choice == "Close" ? 1 : 2), 0);
    } else if (w && w->GetNumButtons() == 2 && person->cancel && !w->IsQuitRequested()) {
        person->seen.push_back("downloading: " + TextOf(w, 0));
        // The screen kept is the download under way.
        SaveXWindowPngWhenDrawn(EngGuiGetNativeWindow(w->GetWindow()), TestScreenPath(), EngGuiFlush);
        EngGuiActivateControl(w->GetButtonControl(1), 0);
    }
    EngGuiCallLater(20, Watch, chain);
}

class UpdateCheckTest : public ResolutionTest {
protected:
    void SetUp() override {
        ResolutionTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string home = getenv("HOME");
        ASSERT_TRUE(MakeSelfSignedCertificate(home, &cert_, &key_));
        EngInternetSetTestCaFile(cert_.c_str());
        files_.reset(new HttpTestServer(cert_, key_));
        payload_.assign(300000, 0);
        for (size_t i = 0; i < payload_.size(); i++) payload_[i] = (char)(i * 7 + i / 251);
        files_->Server().Get("/files/Davave Setup.zip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(payload_, "application/zip");
        });
        // Half the file, then silence until the test ends.
        files_->Server().Get("/slow/Davave Setup.zip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(payload_.size(), "application/zip",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) return sink.write(payload_.data(), payload_.size() / 2);
                                         files_->Hold(10);
                                         return false;
                                     });
        });
        files_->Server().Get(R"(/downloads/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            auto f = downloads_.find(req.matches[1]);
            if (f == downloads_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(f->second, "application/zip");
        });
        ASSERT_TRUE(files_->Start());
        ASSERT_EQ(0, mkdir((home + "/Desktop").c_str(), 0700));
        desktop_ = home + "/Desktop";
        person = &person_;
    }
    void TearDown() override {
        person_.stop = true;
        person = nullptr;
        if (files_) files_->Release();
        files_.reset();
        web_.Stop();
        EngInternetSetTestCaFile(nullptr);
        EngSettingsReset();
        ResolutionTest::TearDown();
    }
    void StartService(const std::string& link_path) {
        std::string why;
        bool skipped = false;
        ASSERT_TRUE(web_.Start("sqlite", {{"latest_version", "2.8"}, {"update_link", files_->Url(link_path)}}, &why,
                               &skipped))
            << why;
        const std::string settings = std::string(getenv("HOME")) + "/settings.json";
        std::ofstream(settings) << "{\"WebServiceBaseAddress\": \"" << web_.BaseAddress() << "\"}";
        ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));
    }
    // The person's watch over the windows, from now on.
    void StartWatching() { EngGuiCallLater(20, Watch, (void*)(intptr_t)++watch_chain); }
    // The display-settings dialog's update button, as a click sends it.
    void PressUpdateButton() {
        StartWatching();
        EngGuiEvent e = {ENG_GUI_EVENT_COMMAND, ENG_FOURCC('N', 'E', 'W', 'V')};
        ResolutionMainEH(nullptr, &e, nullptr);
    }
    // The catalogue's first entry (Brisk), its installer fetched from this test's site.
    void ChooseBriskOnTheTestSite() {
        const std::string settings = std::string(getenv("HOME")) + "/site.json";
        std::ofstream(settings) << "{\"WebSite\": \"" << files_->Url("") << "\"}";
        ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));
        GameAdsSetupAdsToBeIncluded();
        GameAdsSetCurGameAd(0);
    }
    std::string ReadDesktop(const std::string& name) {
        std::ifstream in(desktop_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string cert_, key_, desktop_, payload_;
    std::unique_ptr<HttpTestServer> files_;
    std::map<std::string, std::string> downloads_;
    WebServiceProcess web_;
    Person person_;
};

TEST_F(UpdateCheckTest, AnOutOfDateReplyShowsItsTextWithoutTheMarkAndCloseDownloadsNothing) {
    StartService("/files/Davave%20Setup.zip");
    PressUpdateButton();
    ASSERT_EQ(1u, person_.seen.size());
    const std::string& seen = person_.seen[0];
    EXPECT_NE(std::string::npos, seen.find("is out of date.")) << seen;
    EXPECT_EQ(std::string::npos, seen.find("#DL:")) << seen;
    EXPECT_EQ(std::string::npos, seen.find("https://")) << seen;
    EXPECT_TRUE(person_.saved);
    EXPECT_EQ(files_->Url("/files/Davave%20Setup.zip"), UpdaterGetLink());
    EXPECT_EQ(nullptr, UpdaterGetWindow());
    EXPECT_TRUE(AlertCapture::Alerts().empty());
    EXPECT_FALSE(Exists(desktop_ + "/Davave Setup.zip"));
}

TEST_F(UpdateCheckTest, DownloadPlacesTheFileOnTheDesktopAndASecondOneAsLatest) {
    StartService("/files/Davave%20Setup.zip");
    person_.choice = "Download";
    for (const char* name : {"Davave Setup.zip", "Latest_Davave Setup.zip"}) {
        SCOPED_TRACE(name);
        // An older "Latest_" file is replaced.
        std::ofstream(desktop_ + "/Latest_Davave Setup.zip") << "older";
        AlertCapture::Alerts().clear();
        PressUpdateButton();
        ASSERT_EQ(1u, AlertCapture::Alerts().size());
        EXPECT_EQ("Download Complete", AlertCapture::Alerts()[0].title);
        EXPECT_NE(std::string::npos, AlertCapture::Alerts()[0].text.find(std::string("\"") + name + "\""));
        EXPECT_TRUE(payload_ == ReadDesktop(name));
        EXPECT_FALSE(Exists(UpdaterGetPartialPath()));
    }
    // The game's own update is only placed: nothing is opened.
    EXPECT_TRUE(AlertCapture::Launched().empty());
}

TEST_F(UpdateCheckTest, CancelInTheMiddleLeavesNoPartialFile) {
    StartService("/slow/Davave%20Setup.zip");
    person_.choice = "Download";
    person_.cancel = true;
    PressUpdateButton();
    ASSERT_EQ(2u, person_.seen.size());
    EXPECT_EQ(0u, person_.seen[1].find("downloading: Download")) << person_.seen[1];
    ASSERT_EQ(1u, AlertCapture::Alerts().size());
    EXPECT_EQ("The download was not completed.", AlertCapture::Alerts()[0].text);
    EXPECT_FALSE(Exists(UpdaterGetPartialPath()));
    EXPECT_FALSE(Exists(desktop_ + "/Davave Setup.zip"));
}

// The catalogue's download: the game is shut down first, then the installer is fetched from the web site's
// downloads; only a file whose SHA-256 is the catalogue's is unpacked (this one is no archive, so the unpacking
// refuses it), and neither leaves anything on the Desktop.
TEST_F(UpdateCheckTest, AnotherGamesInstallerIsUnpackedOnlyWhenItsDigestMatches) {
    ASSERT_NO_FATAL_FAILURE(ChooseBriskOnTheTestSite());
    ASSERT_STREQ((files_->Url("/downloads/Brisk.zip")).c_str(), GameAdsGetDownloadLinkForCurrentAd());
    const struct {
        const char* name;
        const char* body;
        const char* logged;
    } cases[] = {{"the published file", "Plondervik Brisk installer\n", "Could not unpack"},
                 {"a tampered file", "Plondervik Brisk installer!\n", "is not the one offered: removed."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        downloads_["Brisk.zip"] = c.body;
        AlertCapture::Alerts().clear();
        AlertCapture::Launched().clear();
        ResetLogForTest();
        EngProgram* before = eng_main_program;
        RecordingProgram program;
        eng_main_program = &program;
        GameAdsDownloadCB();
        // The program is gone before anything is fetched.
        EXPECT_EQ(nullptr, eng_main_program);
        EXPECT_EQ(1, program.IsExiting());
        eng_main_program = before;
        ASSERT_EQ(1u, AlertCapture::Alerts().size());
        EXPECT_EQ("The download was not completed.", AlertCapture::Alerts()[0].text);
        EXPECT_TRUE(LogContains(c.logged));
        EXPECT_TRUE(AlertCapture::Launched().empty());
        EXPECT_FALSE(Exists(desktop_ + "/Brisk.zip"));
        EXPECT_FALSE(Exists(desktop_ + "/Brisk"));
        EXPECT_FALSE(Exists(UpdaterGetPartialPath()));
    }
    // An entry without an installer downloads nothing and leaves the program running.
    GameAdsSetCurGameAd(14);
    RecordingProgram program;
    EngProgram* before = eng_main_program;
    eng_main_program = &program;
    GameAdsDownloadCB();
    EXPECT_EQ(&program, eng_main_program);
    eng_main_program = before;
}

// Another game's installer the web site does not have: the download fails, and the log says why in libcurl's own
// words beside its step and code.
TEST_F(UpdateCheckTest, AFailedInstallerDownloadLogsItsCause) {
    ASSERT_NO_FATAL_FAILURE(ChooseBriskOnTheTestSite());
    ResetLogForTest();
    EngProgram* before = eng_main_program;
    RecordingProgram program;
    eng_main_program = &program;
    GameAdsDownloadCB();
    eng_main_program = before;
    ASSERT_EQ(1u, AlertCapture::Alerts().size());
    EXPECT_EQ("The download was not completed.", AlertCapture::Alerts()[0].text);
    const std::vector<std::string> lines = LogFileLines("Problem (from: 8  error: 22)");
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("HTTP response code said error")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("404")) << lines[0];
    EXPECT_FALSE(Exists(UpdaterGetPartialPath()));
}

// One entry of a zip archive made by a test: a file with its bytes, or a link to its target.
struct ZipEntry {
    std::string path;
    std::string body;
    std::string link;
};

std::string MakeZip(const std::vector<ZipEntry>& entries) {
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    EXPECT_EQ(ARCHIVE_OK, archive_write_open_memory(a, buffer.data(), buffer.size(), &used));
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        archive_entry_set_mtime(entry, 1700000000, 0);
        if (!e.link.empty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.link.c_str());
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0755);
            archive_entry_set_size(entry, (la_int64_t)e.body.size());
        }
        EXPECT_EQ(ARCHIVE_OK, archive_write_header(a, entry)) << e.path;
        if (!e.body.empty()) {
            EXPECT_EQ((la_ssize_t)e.body.size(), archive_write_data(a, e.body.data(), e.body.size()));
        }
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[ENG_SHA256_SIZE];
    EXPECT_EQ(1, EngEncryptionGetSha256(bytes.data(), (EngUInt32)bytes.size(), digest));
    std::string hex;
    char two[3];
    for (unsigned char b : digest) {
        snprintf(two, sizeof(two), "%02x", b);
        hex += two;
    }
    return hex;
}

// Real zip archives through the whole download: a good one lands unpacked in a folder of its own and the archive
// goes; one whose entries would leave that folder, or that is cut short, is refused whole and leaves nothing.
TEST_F(UpdateCheckTest, AnInstallerArchiveIsUnpackedIntoItsOwnFolderAndRemoved) {
    const std::string home = getenv("HOME");
    const std::vector<ZipEntry> good = {{"Brisk/run.sh", "#!/bin/sh\necho brisk\n", ""},
                                        {"Brisk/data/deck.txt", std::string(70000, 'q'), ""},
                                        {"Brisk/deck", "", "data/deck.txt"},
                                        {"README.txt", "Plondervik Brisk\n", ""}};
    std::string truncated = MakeZip(good);
    truncated.resize(truncated.size() / 2);
    const struct {
        const char* name;
        std::string zip;
        const char* folder;  // where it lands, or null when refused
        const char* logged;
    } cases[] = {
        {"parent steps", MakeZip({{"README.txt", "x", ""}, {"../escaped.txt", "out", ""}}), nullptr, "leaves its folder"},
        {"nested parent steps", MakeZip({{"Brisk/../../escaped.txt", "out", ""}}), nullptr, "leaves its folder"},
        {"an absolute path", MakeZip({{home + "/escaped.txt", "out", ""}}), nullptr, "leaves its folder"},
        {"a link out", MakeZip({{"Brisk/out", "", "../../escaped.txt"}}), nullptr, "points out of its folder"},
        {"an absolute link", MakeZip({{"Brisk/out", "", home + "/escaped.txt"}}), nullptr, "points out of its folder"},
        {"cut short", truncated, nullptr, "Could not unpack"},
        {"good", MakeZip(good), "Brisk", nullptr},
        {"good again", MakeZip(good), "Latest_Brisk", nullptr},
    };
    ASSERT_EQ(1, UpdaterSetupUrl(3, 0, 0));
    const std::string program = UpdaterGetProgramName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLogForTest();
        AlertCapture::Alerts().clear();
        downloads_["Brisk.zip"] = c.zip;
        EXPECT_EQ(1, UpdaterStartCustomDownload(files_->Url("/downloads/Brisk.zip").c_str(), Sha256Hex(c.zip).c_str()));
        ASSERT_EQ(1u, AlertCapture::Alerts().size());
        EXPECT_FALSE(Exists(desktop_ + "/Brisk.zip"));
        EXPECT_FALSE(Exists(UpdaterGetPartialPath()));
        EXPECT_FALSE(Exists(home + "/escaped.txt"));
        EXPECT_TRUE(AlertCapture::Launched().empty());
        if (!c.folder) {
            EXPECT_EQ("The download was not completed.", AlertCapture::Alerts()[0].text);
            EXPECT_TRUE(LogContains(c.logged));
            EXPECT_FALSE(Exists(desktop_ + "/Brisk"));
            continue;
        }
        EXPECT_EQ("Download Complete", AlertCapture::Alerts()[0].title);
        EXPECT_EQ("The program \"" + program + "\" is now on your Desktop.", AlertCapture::Alerts()[0].text);
        const std::string folder = desktop_ + "/" + c.folder;
        EXPECT_EQ(folder, UpdaterGetUnpackedFolder());
        for (const ZipEntry& e : good) {
            if (!e.link.empty()) continue;
            std::ifstream in(folder + "/" + e.path, std::ios::binary);
            EXPECT_TRUE(e.body == std::string(std::istreambuf_iterator<char>(in), {})) << e.path;
        }
        struct stat st;
        ASSERT_EQ(0, lstat((folder + "/Brisk/deck").c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(0, stat((folder + "/Brisk/run.sh").c_str(), &st));
        EXPECT_TRUE(st.st_mode & S_IXUSR);
    }
    // The first unpacked folder was kept when the second came.
    EXPECT_TRUE(Exists(desktop_ + "/Brisk/README.txt"));
}

// What a short answer's text looks like on the screen: the size of the box around its dark pixels, drawn by the
// toolkit in a window of the test's own.
struct Ink {
    int width = 0, height = 0;
};

// The box around the dark pixels of a rectangle of an RGBA picture.
Ink InkIn(const std::vector<unsigned char>& rgba, int picture_width, int x0, int y0, int width, int height) {
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const size_t at = ((size_t)(y0 + y) * picture_width + x0 + x) * 4;
            if (at + 2 >= rgba.size() || rgba[at] + rgba[at + 1] + rgba[at + 2] >= 3 * 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    Ink ink;
    if (right >= 0) {
        ink.width = right - left + 1;
        ink.height = bottom - top + 1;
    }
    return ink;
}

// The ink of the text control's rectangle in what the window shows now, read from the display alone: nothing of
// the window's toolkit runs meanwhile. rgba keeps the picture.
Ink ShownInk(SWin* w, int text_button, std::vector<unsigned char>* rgba, int* width, int* height) {
    int x = 0, y = 0, bw = 0, bh = 0;
    if (!w->GetButtonPos(text_button, &x, &y, &bw, &bh)) return Ink();
    if (!GrabXWindow(EngGuiGetNativeWindow(w->GetWindow()), rgba, width, height)) return Ink();
    // Static texts sit a few pixels below their rectangle.
    bh = std::min(bh + 8, *height - y);
    bw = std::min(bw, *width - x);
    return InkIn(*rgba, *width, x, y, bw, bh);
}

Ink ReferenceInk(const char* text) {
    SWin win;
    SWinCreateInfo info = {0, 0, 500, 90, {0.94f, 0.94f, 0.94f, 1}};
    if (!win.CreateMainWindow(&info)) return Ink();
    const int index = win.AddTextButtonToWindow(10, 22, 480, 20, text, SWIN_ALIGN_LEFT);
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    Ink ink;
    for (int tries = 0; tries < 200 && ink.width == 0; tries++) {
        EngGuiFlush();
        ink = ShownInk(&win, index, &rgba, &width, &height);
    }
    win.DestroyMainWindow();
    return ink;
}

// A short answer watched at every sleep of the window's loop, from the display alone, on a clock that each sleep
// moves on by its length.
struct AnswerWatch {
    std::string text;
    Ink ink;
    double now = 0;
    // When the toolkit first held the answer at a sleep, and whether it was on the screen then.
    double held = -1;
    bool shown_when_held = false;
    // The first and the last sleep at which the answer was on the screen.
    double first_shown = -1, last_shown = -1;
    // The answer was not on the screen at a sleep after it had been.
    bool gone_meanwhile = false;
    // The person closes the window with its close box as soon as the answer is on the screen.
    bool close_at_once = false;
    // The window stood too long without input and the watch closed it with its close box.
    bool closed_by_watch = false;
    unsigned long native = 0;
    // When the display was last read: it is read a tenth of a second apart, which the answer's time is far above.
    double looked = -1;
    std::vector<unsigned char> frame;
    int frame_width = 0, frame_height = 0;
};
AnswerWatch* answer_watch = nullptr;
// Far beyond the answer's time: a window still open then would never close by itself.
const double kStayedSeconds = 6;

void WatchAnswer() {
    AnswerWatch* a = answer_watch;
    SWin* w = UpdaterGetWindow();
    const int index = UpdaterGetTextButton();
    if (!w || w->IsQuitRequested() || index < 0 || TextOf(w, index) != a->text) return;
    if (a->looked >= 0 && a->now - a->looked < 0.1 - 1e-9) return;
    a->looked = a->now;
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    const Ink ink = ShownInk(w, index, &rgba, &width, &height);
    // The answer's own text, as big as it is drawn alone (another text in the control has another size).
    const bool shown = std::abs(ink.width - a->ink.width) <= 2 && std::abs(ink.height - a->ink.height) <= 2;
    if (a->held < 0) {
        a->held = a->now;
        a->shown_when_held = shown;
        a->native = EngGuiGetNativeWindow(w->GetWindow());
    }
    if (shown) {
        if (a->first_shown < 0 && a->close_at_once) EngGuiRequestClose(w->GetWindow());
        if (a->first_shown < 0) a->first_shown = a->now;
        a->last_shown = a->now;
        a->frame.swap(rgba);
        a->frame_width = width;
        a->frame_height = height;
    } else if (a->first_shown >= 0) {
        a->gone_meanwhile = true;
    }
    if (a->now - a->held > kStayedSeconds) {
        a->closed_by_watch = true;
        EngGuiRequestClose(w->GetWindow());
    }
}

// A short answer is drawn before its time starts, stands on the screen for the two seconds, and its window then
// goes by itself, without any input; the window's close box ends it sooner.
TEST_F(UpdateCheckTest, ShortAnswersStandOnTheScreenForTheirTimeAndClose) {
    StartService("/files/Davave%20Setup.zip");
    struct Case {
        const char* name;
        float version;
        int program;
        const char* text;
        bool close_at_once;
    } cases[] = {
        {"newest", 2.8f, UPDATER_PROGRAM_DAVAVE, "No new version exists at this time.", false},
        {"another program", 1.0f, 3, "No new version exists at this time.", false},
        {"program outside the table", 1.0f, 15, "Check Failed.", false},
        {"closed by its close box", 2.8f, UPDATER_PROGRAM_DAVAVE, "No new version exists at this time.", true},
    };
    std::map<std::string, Ink> inks;
    for (const Case& c : cases) {
        if (!inks.count(c.text)) inks[c.text] = ReferenceInk(c.text);
        ASSERT_GT(inks[c.text].width, 0) << "the test's own window did not show " << c.text;
    }
    // The check before the answer sleeps on the real clock; the answer's time runs on the watch's.
    AnswerWatch watch;
    answer_watch = &watch;
    struct Unhook {
        ~Unhook() {
            EngMainSetClockHook(nullptr);
            EngMainSetSleepHook(nullptr);
            answer_watch = nullptr;
        }
    } unhook;
    EngMainSetClockHook([] { return answer_watch->now; });
    EngMainSetSleepHook([](double s) {
        WatchAnswer();
        if (answer_watch->held < 0) usleep((useconds_t)(s * 1000000));
        answer_watch->now += s;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        watch = AnswerWatch();
        watch.text = c.text;
        watch.ink = inks[c.text];
        watch.close_at_once = c.close_at_once;
        EXPECT_EQ(0, Updater(c.program, c.version, 0));
        const double returned = watch.now;
        ASSERT_LE(0, watch.held) << "the answer was never in the window";
        ASSERT_LE(0, watch.first_shown) << "the answer was never on the screen";
        EXPECT_TRUE(watch.shown_when_held) << "the answer's time began before it was on the screen";
        EXPECT_FALSE(watch.gone_meanwhile) << "the answer left the screen before its time";
        EXPECT_FALSE(watch.closed_by_watch) << "the answer's window stayed without input";
        if (c.close_at_once) {
            EXPECT_LT(returned - watch.first_shown, 0.5) << "the close box did not end the answer";
        } else {
            EXPECT_GE(watch.last_shown - watch.first_shown, 1.8);
            EXPECT_LE(returned - watch.first_shown, UPDATER_SHOW_SECONDS + 0.5);
        }
        EXPECT_EQ(nullptr, UpdaterGetWindow());
        // Gone from the display as well.
        EngGuiFlush();
        std::vector<unsigned char> rgba;
        int width = 0, height = 0;
        EXPECT_FALSE(GrabXWindow(watch.native, &rgba, &width, &height));
        // The picture kept is the first answer as it stood.
        if (&c == &cases[0] && !watch.frame.empty()) {
            EXPECT_TRUE(SavePng(watch.frame, watch.frame_width, watch.frame_height, TestScreenPath()));
        }
    }
}

}  // namespace
