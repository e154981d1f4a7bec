// The update check from the display-settings dialog's button against the real web service, with the new
// version's file served over HTTPS under a test certificate: the out-of-date window, the download onto the
// Desktop, cancelling, the short answers, and the reply and link-name rules; and another game's installer from
// the other-games catalogue, unpacked from real zip archives only when its digest matches.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // A short answer: its text, when it was first seen on the sleeps' clock, and whether Close ended it.
    std::string answer;
    double answer_shown = -1;
    bool answer_closed = false;
};
Person* person = nullptr;
// The sleeps' clock: each sleep of a window's loop moves it on by its length.
double fake_now = 0;
// A person reads a short answer this long (on the sleeps' clock) before closing it.
const double kReadingSeconds = 10;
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
    } else if (w && w->GetNumButtons() == 2 && TextOf(w, 0).rfind("Download", 0) != 0 && !w->IsQuitRequested()) {
        // A short answer and its Close (the downloading window's text starts with "Download").
        if (person->answer_shown < 0) {
            person->answer = TextOf(w, 0);
            person->answer_shown = fake_now;
            SaveXWindowPngWhenDrawn(EngGuiGetNativeWindow(w->GetWindow()), TestScreenPath(), EngGuiFlush);
        } else if (fake_now - person->answer_shown >= kReadingSeconds) {
            person->answer_closed = true;
            EngGuiActivateControl(w->GetButtonControl(1), 0);
        }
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
    const std::string settings = std::string(getenv("HOME")) + "/site.json";
    std::ofstream(settings) << "{\"WebSite\": \"" << files_->Url("") << "\"}";
    ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));
    GameAdsSetupAdsToBeIncluded();
    GameAdsSetCurGameAd(0);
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

// A short answer stands until the person has read it and closes it, however long that takes.
TEST_F(UpdateCheckTest, ShortAnswersStayUntilThePersonClosesThem) {
    StartService("/files/Davave%20Setup.zip");
    fake_now = 0;
    EngMainSetClockHook([] { return fake_now; });
    // The service is asked on the real clock; the windows' loops sleep on the test's.
    EngMainSetSleepHook([](double s) {
        SWin* w = UpdaterGetWindow();
        const std::string text = w ? TextOf(w, UpdaterGetTextButton()) : "";
        usleep(text == "Checking for updates ..." ? 1000 : 100);
        if (text != "Checking for updates ...") fake_now += s;
    });
    struct Case {
        const char* name;
        float version;
        int program;
        const char* text;
    } cases[] = {
        {"newest", 2.8f, UPDATER_PROGRAM_DAVAVE, "No new version exists at this time."},
        {"another program", 1.0f, 3, "No new version exists at this time."},
        {"program outside the table", 1.0f, 15, "Check Failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        person_ = Person();
        StartWatching();
        EXPECT_EQ(0, Updater(c.program, c.version, 0));
        EXPECT_EQ(c.text, person_.answer);
        EXPECT_TRUE(person_.answer_closed) << "the answer went before the person closed it";
        EXPECT_GE(fake_now - person_.answer_shown, kReadingSeconds);
        EXPECT_EQ(nullptr, UpdaterGetWindow());
    }
    EngMainSetClockHook(nullptr);
    EngMainSetSleepHook(nullptr);
}

}  // namespace
