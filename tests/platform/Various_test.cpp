// The clipboard between this program and another X client (xclip) under Xvfb, and going online: which
// addresses reach the launcher, how the questions and the exit come before it, and that the real launcher gets
// the address as its one argument without a shell.
#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "AlertCapture.h"
#include "EngMain.h"
#include "FreePorts.h"
#include "LogCapture.h"
#include "RecordingProgram.h"
#include "TempHome.h"
#include "Various.h"
#include "WaitFor.h"

namespace {

// Runs a program with stdin from text (or nothing) and its stdout captured, pumping SDL's events meanwhile so
// that this process can answer the other client's clipboard requests. Returns the exit status, -1 on failure.
int RunPumping(const std::vector<std::string>& args, const std::string* input, std::string* output) {
    // Two pipes, each with its read end at 0 and its write end at 1: "in" feeds the child's stdin,
    // "out" carries its stdout back.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return -1;
    // Made before the fork: no allocation in the child of a process with other threads.
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must outlive the exec. The cast is only
    // there because execvp takes non-const pointers; it does not write through them.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The child reads from the first pipe and writes to the second. It also drops the two ends
        // that belong to the parent: holding the write end of its own stdin, it would never see
        // the end of its input.
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execvp(argv[0], argv.data());
        // Reached only when the exec failed; 127 is what a shell gives for a command not found.
        // _exit, not exit, so that the child does not run the exit handlers or flush the buffers
        // copied from the test process.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // With a null or empty input nothing is written and the child finds its stdin at an end at
    // once.
    if (input && !input->empty()) {
        ssize_t n = write(in[1], input->data(), input->size());
        (void)n;
    }
    // Closing the last write end is what tells the child that its input is complete.
    close(in[1]);
    // A blocking read could hang both sides: xclip waits for this process to hand over the
    // clipboard, while this process would sit in read waiting for xclip's output. Non-blocking,
    // read returns -1 when nothing has come yet and the loop goes back to the events.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    int status = -1;
    // Each poll answers pending clipboard requests, takes whatever output has arrived, then asks
    // whether the child has ended.
    bool done = WaitFor([&] {
        SDL_PumpEvents();
        char buf[256];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof(buf))) > 0) {
            if (output) output->append(buf, (size_t)n);
        }
        // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended; only
        // then is status filled in and the wait over.
        return waitpid(pid, &status, WNOHANG) == pid;
    });
    close(out[0]);
    if (!done) {
        // The child did not end in time. It is killed and then waited for, so that no zombie
        // process is left behind.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    // A child ended by a signal has no exit status and counts as a failure, -1; a program that
    // could not be started gives 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another program owning the clipboard with a UTF-8 text, until the object goes.
class OtherOwner {
public:
    // Starts xclip and gives it the text on stdin. When the pipe fails m_pid stays -1, and Serving
    // is what then tells the test that nobody offers the text.
    explicit OtherOwner(const std::string& utf8) {
        int in[2];
        if (pipe(in) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            close(in[1]);
            // With -quiet xclip stays in the foreground. Without it xclip would go on in a
            // background process of its own, and m_pid would name a process that had already
            // ended, out of reach of the destructor.
            execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-i", (char*)nullptr);
            _exit(127);
        }
        close(in[0]);
        ssize_t n = write(in[1], utf8.data(), utf8.size());
        (void)n;
        // xclip reads its stdin to the end before it offers the text, so this close has to come
        // before any wait in Serving.
        close(in[1]);
    }
    ~OtherOwner() {
        // The check matters: kill with -1, the value of m_pid when nothing was started, would
        // signal every process this user may signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Waits until the other program serves the text.
    bool Serving(const std::string& utf8) {
        // xclip takes the clipboard some time after its start, so the question is repeated. A
        // failed xclip or the text of an earlier owner both count as "not yet".
        return WaitFor([&] {
            std::string got;
            return RunPumping({"xclip", "-selection", "clipboard", "-o"}, nullptr, &got) == 0 && got == utf8;
        }, 10);
    }

private:
    pid_t m_pid = -1;
};

// "command -v" is built into the shell, hence system; its exit status is 0 only when xclip is
// found in PATH.
bool HaveDisplayAndXclip() {
    const char* d = getenv("DISPLAY");
    return d && d[0] && system("command -v xclip > /dev/null") == 0;
}

// ISO 8859-1 text as the engine holds it, and the same in UTF-8 as other programs see it.
const char kLatin1[] = "Cr\xE8me br\xFBl\xE9" "e \xBD \xA9 \xFF!";
// Each byte from 80 to FF becomes two: E8 is written C3 A8, and FF is C3 BF. The literal is broken
// before "e" because a hex escape takes every hex digit that follows it, so "\xA9e" would be read
// as one number.
const char kUtf8[] = "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e \xC2\xBD \xC2\xA9 \xC3\xBF!";

TEST(ClipboardTest, ArgumentsAreChecked) {
    ResetLogForTest();
    EXPECT_EQ(0, VariousCopyClipboardFromString(nullptr));
    EXPECT_TRUE(LogContains("Invalid parameters"));
    // An empty text is refused as well as a null one.
    EXPECT_EQ(0, VariousCopyClipboardFromString(""));
    char buf[8];
    ResetLogForTest();
    EXPECT_EQ(0, VariousPasteClipboardToString(nullptr, 8));
    EXPECT_TRUE(LogContains("Invalid parameters"));
    ResetLogForTest();
    // A buffer of one byte has room for the terminator alone, so it is refused as a wrong
    // parameter before the clipboard matters.
    EXPECT_EQ(0, VariousPasteClipboardToString(buf, 1));
    EXPECT_TRUE(LogContains("Invalid parameters"));
}

TEST(ClipboardTest, Latin1TextGoesToOtherProgramsAsUtf8AndComesBack) {
    if (!HaveDisplayAndXclip()) GTEST_SKIP() << "needs a display and xclip";
    ASSERT_EQ(1, VariousCopyClipboardFromString(kLatin1));
    std::string seen;
    // xclip gets the text only while this process handles its events, which is why it runs under
    // RunPumping and not under system.
    ASSERT_EQ(0, RunPumping({"xclip", "-selection", "clipboard", "-o"}, nullptr, &seen));
    EXPECT_EQ(std::string(kUtf8), seen);

    char buf[64];
    // The way back: the same text, pasted by the program that owns it, must be ISO 8859-1 again.
    ASSERT_EQ(1, VariousPasteClipboardToString(buf, sizeof(buf)));
    EXPECT_STREQ(kLatin1, buf);
}

TEST(ClipboardTest, TextFromAnotherProgramIsPastedAsLatin1) {
    if (!HaveDisplayAndXclip()) GTEST_SKIP() << "needs a display and xclip";
    // The euro sign and the dash have no ISO 8859-1 form and are left out.
    std::string utf8 = std::string(kUtf8) + " \xE2\x82\xAC\xE2\x80\x93.";
    OtherOwner other(utf8);
    // Pasting before the other program owns the clipboard would give whatever an earlier test left
    // there.
    ASSERT_TRUE(other.Serving(utf8));
    char buf[64];
    ASSERT_EQ(1, VariousPasteClipboardToString(buf, sizeof(buf)));
    // Of the added part only the space and the full stop remain; the two characters between them
    // are dropped without failing the paste.
    EXPECT_STREQ((std::string(kLatin1) + " .").c_str(), buf);
}

TEST(ClipboardTest, ATextMustFitTheBufferWithItsTerminator) {
    if (!HaveDisplayAndXclip()) GTEST_SKIP() << "needs a display and xclip";
    ASSERT_EQ(1, VariousCopyClipboardFromString("12345"));
    char buf[8];
    memset(buf, '#', sizeof(buf));
    // "12345" needs 6 bytes with its terminator: 5 is refused and 6 is enough. The '#' shows that
    // a refused paste leaves the buffer as it was, with no cut-off text in it.
    EXPECT_EQ(0, VariousPasteClipboardToString(buf, 5));
    EXPECT_EQ('#', buf[0]);
    EXPECT_EQ(1, VariousPasteClipboardToString(buf, 6));
    EXPECT_STREQ("12345", buf);

    // An empty clipboard text gives 0.
    OtherOwner other("");
    ASSERT_TRUE(other.Serving(""));
    memset(buf, '#', sizeof(buf));
    EXPECT_EQ(0, VariousPasteClipboardToString(buf, sizeof(buf)));
    EXPECT_EQ('#', buf[0]);
}

TEST(GoOnlineTest, OnlyWebAddressesReachTheLauncher) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"http://example.com/", true},
        {"https://example.com/davave/index.html", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {" https://example.com", false},
        {"-https://example.com", false},
        {"example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // A new capture for each address, since the checks below count the launches of this round
        // alone.
        AlertCapture capture;
        ResetLogForTest();
        EXPECT_EQ(c.opened ? 1 : 0, VariousGoOnlineNow(c.address));
        if (c.opened) {
            ASSERT_EQ(1u, AlertCapture::Launched().size());
            EXPECT_EQ(std::string("xdg-open ") + c.address, AlertCapture::Launched()[0]);
        } else {
            EXPECT_TRUE(AlertCapture::Launched().empty());
            EXPECT_TRUE(LogContains(c.address[0] ? "Not a web address" : "No url"));
        }
    }
    AlertCapture capture;
    EXPECT_EQ(0, VariousGoOnlineNow(nullptr));
    EXPECT_TRUE(AlertCapture::Launched().empty());
}

TEST(GoOnlineTest, TheRealLauncherGetsTheAddressAsItsOnlyArgumentWithoutAShell) {
    std::string dir = MakeTempDir("launcher");
    std::string record = dir + "/args", mark = dir + "/mark";
    // A stand-in for xdg-open that writes each argument it was given, ended by a newline.
    std::string recorder = dir + "/xdg-open";
    // The script writes to a temporary name and renames it at the end. The test waits for the
    // final name to exist, so it can never read a half-written record.
    WriteWholeFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record + ".tmp\"\n"
                             "mv \"" + record + ".tmp\" \"" + record + "\"\n");
    ASSERT_EQ(0, chmod(recorder.c_str(), 0755));
    std::string address = "https://example.com/a b?q=1;touch " + mark + "&x=$(touch " + mark + ")`touch " + mark +
                          "`|tee " + mark + ">" + mark + "'\"";
    {
        const char* path = getenv("PATH");
        // The new directory comes first in PATH, so a search for xdg-open finds the recorder
        // before an installed one. No AlertCapture is made in this test, because the launch has to
        // be real.
        ScopedEnv recorder_first("PATH", (dir + ":" + (path ? path : "")).c_str());
        EXPECT_EQ(1, VariousGoOnlineNow(address.c_str()));
        EXPECT_TRUE(WaitFor([&] { return access(record.c_str(), F_OK) == 0; }, 20));
    }
    // One argument gives one line. Had the address been split at the space in "a b", the record
    // would hold two lines; had a shell read it, the quotes and the parts after the semicolon
    // would be gone.
    EXPECT_EQ(address + "\n", ReadWholeFile(record));
    EXPECT_NE(0, access(mark.c_str(), F_OK)) << "a shell ran a part of the address";
    RemoveTree(dir);
}

// A page opened while the program holds a connection (its game port, say) keeps none of it: once the program lets
// the port go it is free at once, though the opened program still runs.
TEST(GoOnlineTest, TheOpenedProgramHoldsNothingTheProgramHadOpen) {
    std::string dir = MakeTempDir("launcher");
    const std::string started = dir + "/started", hold = dir + "/hold";
    // The file must exist before the opener starts, or its loop would end at once and the test
    // would prove nothing.
    WriteWholeFile(hold, "");
    // A stand-in for xdg-open that says it started and runs until the test lets it go.
    const std::string opener = dir + "/xdg-open";
    WriteWholeFile(opener, "#!/bin/sh\ntouch \"" + started + "\"\nwhile [ -e \"" + hold +
                               "\" ]; do sleep 0.05; done\n");
    ASSERT_EQ(0, chmod(opener.c_str(), 0755));
    const int port = TestFreePorts();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons((uint16_t)port);
    ASSERT_EQ(0, bind(fd, (sockaddr*)&a, sizeof(a)));
    {
        const char* path = getenv("PATH");
        ScopedEnv opener_first("PATH", (dir + ":" + (path ? path : "")).c_str());
        EXPECT_EQ(1, VariousGoOnlineNow("https://example.com/"));
        // From here on the opener is known to be running, so a descriptor it had inherited would
        // be open now.
        EXPECT_TRUE(WaitFor([&] { return access(started.c_str(), F_OK) == 0; }, 20));
    }
    // A port stays bound until the last copy of its socket is closed. If the opened program had
    // one, this close would not free the port.
    close(fd);
    EXPECT_TRUE(TestPortFree(port)) << "the opened program holds the port";
    // Lets the script leave its loop. It has to come after the port check, which needs the script
    // alive.
    unlink(hold.c_str());
    RemoveTree(dir);
}

// A stand-in for the GUI manager's popup: records what it was asked and keeps the callback for the test.
struct FakePopup {
    // The popup is called through a plain function pointer, so it finds the record of the current
    // round by this pointer. It must be set before the popup can be called.
    static FakePopup* current;
    std::vector<std::string> messages;
    VariousPopupCB cb = nullptr;
    int result = 1;
    // Keeps the callback without calling it, so the test can look at the state between question
    // and answer and then give either answer.
    static int Popup(MWin*, const char* title, const char* message, VariousPopupCB cb, void*) {
        EXPECT_EQ(nullptr, title);
        current->messages.push_back(message ? message : "(null)");
        current->cb = cb;
        return current->result;
    }
};
FakePopup* FakePopup::current = nullptr;

MWin* FakeGui() {
    // Only an address that is not null; nothing in this test reads what it points to.
    static int gui;
    return reinterpret_cast<MWin*>(&gui);
}

TEST(GoOnlineTest, TheWindowStateChoosesWhetherToAskAndWhetherToExitFirst) {
    const char* kUrl = "https://example.com/page";
    enum Outcome { OPENS_NOW, ASKS_THEN_OPENS, ASKS_THEN_EXITS, EXITS_THEN_OPENS };
    struct Case {
        const char* name;
        char windowed, with_gui, ask_fs, ask_win, exit_fs, exit_win;
        // The question is what the caller passes in; "asked" further down is the text the popup
        // must show. With a null question the default text is expected, and it differs when the
        // program will also exit.
        const char* question;
        Outcome outcome;
        const char* asked;
    } cases[] = {
        {"no GUI: opens at once though asked", 1, 0, 1, 1, 0, 0, nullptr, OPENS_NOW, nullptr},
        {"window, nothing set", 1, 1, 0, 0, 0, 0, nullptr, OPENS_NOW, nullptr},
        {"window, ask only in full screen", 1, 1, 1, 0, 0, 0, nullptr, OPENS_NOW, nullptr},
        {"window, ask", 1, 1, 0, 1, 0, 0, nullptr, ASKS_THEN_OPENS, "Go Online ?"},
        {"window, ask with a question", 1, 1, 0, 1, 0, 0, "Read the rules ?", ASKS_THEN_OPENS, "Read the rules ?"},
        {"full screen, exit without asking", 0, 1, 0, 1, 1, 0, nullptr, EXITS_THEN_OPENS, nullptr},
        {"full screen, ask and exit", 0, 1, 1, 0, 1, 0, nullptr, ASKS_THEN_EXITS, "Exit Program and Go Online ?"},
        {"no GUI, full screen, exit", 0, 0, 1, 1, 1, 1, nullptr, EXITS_THEN_OPENS, nullptr},
    };
    char saved_windowed = eng_main_window_windowed;
    for (const Case& c : cases) {
        // Each case that asks is run twice, first answered with OK, then with Cancel.
        for (int answer = 1; answer >= 0; answer--) {
            SCOPED_TRACE(std::string(c.name) + (answer ? ", OK" : ", Cancel"));
            AlertCapture capture;
            FakePopup popup;
            FakePopup::current = &popup;
            VariousSetPopupOkCancel(FakePopup::Popup);
            eng_main_window_windowed = c.windowed;
            // A new program for every round, since an exit leaves eng_main_program null.
            RecordingProgram program;
            VariousGoOnline(c.with_gui ? FakeGui() : nullptr, c.question, kUrl, c.ask_fs, c.ask_win, c.exit_fs,
                            c.exit_win);
            bool asks = c.outcome == ASKS_THEN_OPENS || c.outcome == ASKS_THEN_EXITS;
            ASSERT_EQ(asks ? 1u : 0u, popup.messages.size());
            if (asks) {
                EXPECT_EQ(c.asked, popup.messages[0]);
                EXPECT_TRUE(AlertCapture::Launched().empty()) << "opened before the answer";
                popup.cb(FakeGui(), (char)answer, nullptr);
            }
            // Without a question the address opens anyway; with one, only OK opens it. Cancel also
            // cancels the exit: "full screen, ask and exit" gives one launch and one ExitCB after
            // OK, and neither after Cancel, with the program still in place.
            bool opens = !asks || answer;
            bool exits = opens && (c.outcome == ASKS_THEN_EXITS || c.outcome == EXITS_THEN_OPENS);
            ASSERT_EQ(opens ? 1u : 0u, AlertCapture::Launched().size());
            if (opens) {
                EXPECT_EQ(std::string("xdg-open ") + kUrl, AlertCapture::Launched()[0]);
            }
            EXPECT_EQ(exits ? 1 : 0, program.Count("ExitCB"));
            EXPECT_EQ(exits ? nullptr : (EngProgram*)&program, eng_main_program);
            if (!asks && answer == 1) {
                // Nothing to answer: the second round adds nothing.
                break;
            }
        }
    }
    eng_main_window_windowed = saved_windowed;
    // The last FakePopup is gone by now and FakePopup::current still points at it, so the function
    // must not stay installed for later tests.
    VariousSetPopupOkCancel(nullptr);
}

TEST(GoOnlineTest, WithoutAProgramTheExitOpensAtOnceAndWithoutAPopupNothingOpens) {
    AlertCapture capture;
    char saved_windowed = eng_main_window_windowed;
    eng_main_window_windowed = 0;
    // The first half depends on this: both exit flags are set, but with no program there is no
    // exit to wait for.
    ASSERT_EQ(nullptr, eng_main_program);
    VariousGoOnline(nullptr, nullptr, "https://example.com/", 0, 0, 1, 1);
    ASSERT_EQ(1u, AlertCapture::Launched().size());

    ResetLogForTest();
    AlertCapture::Launched().clear();
    VariousSetPopupOkCancel(nullptr);
    // A GUI and the ask flags are given but no popup function. A question that cannot be put
    // counts as a no: nothing opens.
    VariousGoOnline(FakeGui(), nullptr, "https://example.com/", 1, 1, 0, 0);
    EXPECT_TRUE(AlertCapture::Launched().empty());
    EXPECT_TRUE(LogContains("Could not ask"));
    eng_main_window_windowed = saved_windowed;
}

TEST(GoOnlineTest, AddressesOfUpTo506CharactersAreOpened) {
    AlertCapture capture;
    std::string base = "https://example.com/";
    // The base has 20 characters, so 486 letters bring it to exactly 506; long_one has 507.
    std::string ok = base + std::string(506 - base.size(), 'a');
    std::string long_one = ok + "a";
    ResetLogForTest();
    VariousGoOnline(nullptr, nullptr, ok.c_str(), 0, 0, 0, 0);
    ASSERT_EQ(1u, AlertCapture::Launched().size());
    EXPECT_EQ("xdg-open " + ok, AlertCapture::Launched()[0]);
    VariousGoOnline(nullptr, nullptr, long_one.c_str(), 0, 0, 0, 0);
    // Still the one launch from before: the longer address is refused whole, not shortened.
    EXPECT_EQ(1u, AlertCapture::Launched().size());
    EXPECT_TRUE(LogContains("Path too long"));
    // The stored address is the last one accepted.
    EXPECT_EQ(ok, std::string(various_online_str));
}

TEST(GoOnlineTest, PagesOfTheMakersSiteFollowTheWebSiteSetting) {
    AlertCapture capture;
    // The page is joined to the site's address with a slash; a null page gives the bare address
    // with no slash at its end.
    VariousGoOnlineToPlondervik(nullptr, nullptr, "davave/index.html", 0, 0, 0, 0);
    VariousGoOnlineToPlondervik(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(2u, AlertCapture::Launched().size());
    EXPECT_EQ("xdg-open https://www.plondervik.com/davave/index.html", AlertCapture::Launched()[0]);
    EXPECT_EQ("xdg-open https://www.plondervik.com", AlertCapture::Launched()[1]);
}

}  // namespace
