// The native window kit on the real toolkit under Xvfb: placement on the desktop, controls by index and their
// refusals, the commands of pop-up lists and buttons, and both the polling and the platform loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngGui.h"
#include "EngPlatform.h"
#include "LogCapture.h"
#include "SWin.h"
#include "Screens.h"

namespace {

class SWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !display[0]) GTEST_SKIP() << "no display";
        ResetLogForTest();
        ASSERT_EQ(1, EngMiscGetDesktopDimensions(nullptr, nullptr, &m_desktop_w, &m_desktop_h, 1));
        calls.clear();
    }
    char Create(int x, int y, int w, int h) {
        SWinCreateInfo info = {x, y, w, h, {0, 0, 0, 1}};
        return m_win.CreateMainWindow(&info);
    }
    SWin m_win;
    int m_desktop_w = 0, m_desktop_h = 0;

public:
    static std::vector<std::string> calls;
};
std::vector<std::string> SWinTest::calls;

const char kEntries[3][SWIN_ENTRY_SIZE] = {"Low", "Medium", "High"};

TEST_F(SWinTest, TheWindowIsKeptOnTheDesktopAndCentredWhenAsked) {
    // The desktop less 50 pixels of height; the asked height less 30.
    struct Case {
        int x, y, w, h;
        int want_x, want_y, want_w, want_h;
    } cases[] = {
        {-1, -1, 400, 330, (m_desktop_w - 400) / 2, (m_desktop_h - 300) / 2, 400, 300},
        {10, 20, 400, 330, 10, 20, 400, 300},
        {-1, -1, 400, m_desktop_h + 250, (m_desktop_w - 400) / 2, 0, 400, m_desktop_h},
        {m_desktop_w - 100, 0, 400, 330, m_desktop_w - 400, 0, 400, 300},
        {-1, 5, m_desktop_w + 500, 330, 0, 5, m_desktop_w, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        SWin win;
        SWinCreateInfo info = {c.x, c.y, c.w, c.h, {0, 0, 0, 1}};
        ASSERT_EQ(1, win.CreateMainWindow(&info));
        int w = 0, h = 0;
        ASSERT_EQ(1, win.GetSize(&w, &h));
        EXPECT_EQ(c.want_w, w);
        EXPECT_EQ(c.want_h, h);
        int x = -2, y = -2, bw = 0, bh = 0;
        // A control as large as the window sits where the window's own frame starts: at 0, 0.
        int b = win.AddButtonToWindow(SWIN_PUSH_BUTTON, -1, -1, 100000, 100000, "Full");
        ASSERT_EQ(0, b);
        win.GetButtonPos(b, &x, &y, &bw, &bh);
        EXPECT_EQ(0, x);
        EXPECT_EQ(c.want_w, bw);
    }
    SWin win;
    EXPECT_EQ(0, win.CreateMainWindow(nullptr));
    EXPECT_TRUE(LogContains("No info specified"));
    ASSERT_EQ(1, Create(-1, -1, 300, 200));
    EXPECT_EQ(0, Create(-1, -1, 300, 200));
    EXPECT_TRUE(LogContains("Window already created"));
}

TEST_F(SWinTest, ControlsArePlacedInsideTheWindowAndLimitedToTwentyFour) {
    EXPECT_EQ(-1, m_win.AddPushButtonToWindow(0, 0, 10, 10, "x", nullptr));
    EXPECT_TRUE(LogContains("No window"));
    ASSERT_EQ(1, Create(-1, -1, 400, 330));

    // A group frame adds nothing: the next control is still number 0.
    EXPECT_EQ(0, m_win.AddGroupFrameToWindow(0, 0, 100, 100, "Group"));
    ASSERT_EQ(0, m_win.AddPushButtonToWindow(-1, 10, 140, 30, "Centred", nullptr));
    int x, y, w, h;
    m_win.GetButtonPos(0, &x, &y, &w, &h);
    EXPECT_EQ(130, x);
    EXPECT_EQ(10, y);
    // Past the right and bottom edges: moved back inside.
    ASSERT_EQ(1, m_win.AddTextButtonToWindow(380, 290, 100, 20, "Edge", SWIN_ALIGN_RIGHT));
    m_win.GetButtonPos(1, &x, &y, &w, &h);
    EXPECT_EQ(300, x);
    EXPECT_EQ(280, y);
    m_win.MoveButton(1, 5, -1, -1, 40);
    m_win.GetButtonPos(1, &x, &y, &w, &h);
    EXPECT_EQ(5, x);
    EXPECT_EQ(280, y);
    EXPECT_EQ(100, w);
    EXPECT_EQ(40, h);

    EXPECT_EQ(-1, m_win.AddButtonToWindow(SWIN_GROUP_FRAME, 0, 0, 10, 10, "x"));
    EXPECT_EQ(-1, m_win.AddButtonToWindow((SWinButtonType)5, 0, 0, 10, 10, "x"));
    EXPECT_TRUE(LogContains("Unknown button type 5"));
    while (m_win.GetNumButtons() < SWIN_MAX_BUTTONS) {
        ASSERT_GE(m_win.AddTextButtonToWindow(0, 0, 10, 10, "t", SWIN_ALIGN_LEFT), 0);
    }
    EXPECT_EQ(-1, m_win.AddTextButtonToWindow(0, 0, 10, 10, "t", SWIN_ALIGN_LEFT));
    EXPECT_TRUE(LogContains("Too many buttons"));
}

TEST_F(SWinTest, EachOperationRefusesTheWrongKindOfControl) {
    ASSERT_EQ(1, Create(-1, -1, 400, 330));
    int text = m_win.AddTextButtonToWindow(10, 10, 200, 20, "Text", SWIN_ALIGN_LEFT);
    int push = m_win.AddPushButtonToWindow(10, 40, 100, 30, "Push", nullptr);
    int list = m_win.AddListButtonToWindow(10, 80, 150, 30, 3, kEntries, nullptr);
    int edit = m_win.AddButtonToWindow(SWIN_EDIT_TEXT, 10, 120, 150, 30, "Edit \xE9");
    ASSERT_EQ(3, edit);

    EXPECT_EQ(0, m_win.SetButtonText(list, "x"));
    EXPECT_TRUE(LogContains("Only supported for push button,static and edit text buttons"));
    char buf[32];
    EXPECT_EQ(0, m_win.GetButtonText(push, buf, sizeof(buf)));
    EXPECT_TRUE(LogContains("Only supported for Edit buttons"));
    EXPECT_EQ(1, m_win.GetButtonText(edit, buf, sizeof(buf)));
    EXPECT_STREQ("Edit \xE9", buf);
    EXPECT_EQ(1, m_win.SetButtonText(text, "Changed"));
    EXPECT_EQ(1, m_win.GetButtonText(text, buf, sizeof(buf)));
    EXPECT_STREQ("Changed", buf);

    m_win.PushButtonSetCallback(list, nullptr);
    EXPECT_TRUE(LogContains("Not a push button"));
    EXPECT_EQ(-1, m_win.ListGetSel(push));
    EXPECT_TRUE(LogContains("Not a list button"));
    EXPECT_EQ(0, m_win.ListSetStrs(list, 0, kEntries));
    EXPECT_TRUE(LogContains("No entries"));
    EXPECT_EQ(0, m_win.ListSetStrs(list, 3, nullptr));
    EXPECT_TRUE(LogContains("No strings"));
    EXPECT_EQ(0, m_win.ListSetStrsCallback(list, 3, nullptr, nullptr));
    EXPECT_TRUE(LogContains("No strings callback"));
    EXPECT_EQ(0, m_win.PictureSetFromFile(push, "Resources/DialogTitle.png"));
    EXPECT_TRUE(LogContains("Not a picture button"));
    EXPECT_EQ(-1, m_win.AddPictureButtonToWindow(10, 160, 100, 50, "NoSuchPicture.png"));
    EXPECT_TRUE(LogContains("File <NoSuchPicture.png> does not exist"));
    EXPECT_EQ(0, m_win.SetButtonTextAlign(text, 3));
    EXPECT_EQ(1, m_win.SetButtonTextAlign(text, SWIN_ALIGN_CENTRE));
    EXPECT_EQ(0, m_win.SetButtonText(99, "x"));
    EXPECT_EQ(1, m_win.ChoiceCleanup(list));
}

TEST_F(SWinTest, ListSelectionsReachTheVariablesAndThenTheIntAndCharCallbacks) {
    ASSERT_EQ(1, Create(-1, -1, 400, 330));
    int list = m_win.AddListButtonToWindow(10, 10, 150, 30, 3, kEntries, [](SWin*, int sel) {
        calls.push_back("int " + std::to_string(sel));
    });
    ASSERT_EQ(0, list);
    m_win.ListSetCharCallback(list, [](SWin*, char sel) { calls.push_back("char " + std::to_string((int)sel)); });
    EXPECT_EQ(0, m_win.ListGetSel(list));

    m_win.ListSetSel(list, 2);
    EXPECT_EQ((std::vector<std::string>{"int 2", "char 2"}), calls);
    EXPECT_EQ(2, EngGuiGetPopupControlCurrentSelection(m_win.GetButtonControl(list)));

    // A registered variable shows its value at once, and takes every choice the person makes.
    int chosen = 1;
    char chosen_char = 0;
    calls.clear();
    m_win.ListRegisterIntVariable(list, &chosen);
    m_win.ListRegisterCharVariable(list, &chosen_char);
    EXPECT_EQ(0, m_win.ListGetSel(list));
    calls.clear();
    EngGuiActivateControl(m_win.GetButtonControl(list), 2);
    EXPECT_EQ(2, chosen);
    EXPECT_EQ(2, chosen_char);
    EXPECT_EQ(2, m_win.ListGetSel(list));
    EXPECT_EQ((std::vector<std::string>{"int 2", "char 2"}), calls);

    // Entries from a callback replace the list and select the first without calling back.
    calls.clear();
    ASSERT_EQ(1, m_win.ListSetStrsCallback(
                     list, 2, [](int n, void*) -> const char* { return n ? "Two" : "One"; }, nullptr));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(0, m_win.ListGetSel(list));
    EngGuiMenu* menu = nullptr;
    ASSERT_EQ(1, EngGuiGetPopupButtonMenu(m_win.GetButtonControl(list), &menu));
    EXPECT_EQ(2, EngGuiGetMenuCount(menu));
}

TEST_F(SWinTest, PollingEndsOnTheQuitKeyAndOnAButtonThatQuits) {
    ASSERT_EQ(1, Create(-1, -1, 300, 200));
    int quit = m_win.AddPushButtonToWindow(-1, 60, 100, 30, "Close", [](SWin* w) {
        calls.push_back("close");
        w->QuitWindowLoop();
    });
    ASSERT_EQ(0, quit);
    // Poll until a poll finds nothing (1), press the button, and the very poll that handles it gives 0, as do all
    // later ones. The new window's own events can still come in after a poll that found none, so the idle value is
    // the one that ended the polling, not a poll after it.
    char polled = 2;
    for (int polls = 0; polled == 2 && polls < 10000; polls++) polled = m_win.ProcessAnyWindowsMessages();
    EXPECT_EQ(1, polled);
    EngGuiActivateControl(m_win.GetButtonControl(quit), 0);
    EXPECT_EQ((std::vector<std::string>{"close"}), calls);
    EXPECT_EQ(0, m_win.ProcessAnyWindowsMessages());
    EXPECT_EQ(0, m_win.ProcessAnyWindowsMessages());
    m_win.DestroyMainWindow();
    EXPECT_EQ(0, m_win.ProcessAnyWindowsMessages());

    // The quit key's command, and the close request, do the same; the window can be made again.
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(1, Create(-1, -1, 300, 200));
        EXPECT_EQ(0, m_win.GetNumButtons());
        if (round == 0) {
            EngGuiEvent quit_key = {ENG_GUI_EVENT_COMMAND, ENG_GUI_COMMAND_QUIT};
            EXPECT_EQ(1, SWin::CommandHandler(m_win.GetWindow(), &quit_key, &m_win));
        } else {
            EngGuiRequestClose(m_win.GetWindow());
            while (m_win.ProcessAnyWindowsMessages() == 2) {
            }
        }
        EXPECT_EQ(1, m_win.IsQuitRequested());
        EXPECT_EQ(0, m_win.ProcessAnyWindowsMessages());
        m_win.DestroyMainWindow();
    }
    // Commands of other windows or beyond the controls are not this window's.
    ASSERT_EQ(1, Create(-1, -1, 300, 200));
    EngGuiEvent other = {ENG_GUI_EVENT_COMMAND, SWIN_COMMAND_BASE};
    EXPECT_EQ(0, SWin::CommandHandler(m_win.GetWindow(), &other, &m_win));
}

TEST_F(SWinTest, ThePlatformLoopRunsAWindowOfEveryKindUntilAButtonQuits) {
    ASSERT_EQ(1, Create(-1, -1, 460, 330));
    const char choices[2][SWIN_ENTRY_SIZE] = {"Off", "On"};
    ASSERT_EQ(0, m_win.AddPictureButtonToWindow(0, 0, 460, 96, "Resources/DialogTitle.png"));
    ASSERT_EQ(1, m_win.AddTextButtonToWindow(-1, 105, 420, 40, "A new version of the game is ready.",
                                             SWIN_ALIGN_CENTRE));
    ASSERT_EQ(2, m_win.AddButtonToWindow(SWIN_EDIT_TEXT, 20, 150, 200, 28, "Name"));
    ASSERT_EQ(3, m_win.AddListButtonToWindow(240, 150, 200, 28, 3, kEntries, nullptr));
    ASSERT_EQ(4, m_win.AddChoiceButtonToWindow(240, 190, 200, 28, 2, choices, nullptr));
    ASSERT_EQ(5, m_win.AddPushButtonToWindow(230, 250, 100, 32, "Close", [](SWin* w) {
        calls.push_back("close");
        w->QuitWindowLoop();
    }));
    ASSERT_EQ(6, m_win.AddPushButtonToWindow(340, 250, 100, 32, "Download", nullptr));
    m_win.SetDefaultPushButton(6);
    m_win.DisableButton(2);
    m_win.ListSetSel(3, 1);

    struct Script {
        SWin* win;
        bool saved;
    } script = {&m_win, false};
    EngGuiCallLater(
        50,
        [](void* c) {
            Script* s = (Script*)c;
            s->saved = SaveXWindowPngWhenDrawn(EngGuiGetNativeWindow(s->win->GetWindow()), TestScreenPath(), EngGuiFlush);
            EngGuiActivateControl(s->win->GetButtonControl(5), 0);
        },
        &script);
    ASSERT_EQ(1, m_win.RunWindowLoop());
    EXPECT_TRUE(script.saved);
    EXPECT_EQ((std::vector<std::string>{"close"}), calls);
    EXPECT_EQ(1, m_win.IsCreated());
    m_win.DestroyMainWindow();
    EXPECT_EQ(0, m_win.IsCreated());
}

// The width of the dark columns of what the window shows now, read from the display alone; -1 when it cannot be
// read.
int InkWidth(SWin* win) {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    if (!GrabXWindow(EngGuiGetNativeWindow(win->GetWindow()), &rgba, &width, &height)) return -1;
    int left = width, right = -1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const unsigned char* p = &rgba[((size_t)y * width + x) * 4];
            if (p[0] + p[1] + p[2] >= 3 * 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return right < 0 ? 0 : right - left + 1;
}

TEST_F(SWinTest, AWindowWaitedForHasItsTextAndEachChangeOnTheDisplay) {
    SWinCreateInfo info = {-1, -1, 400, 120, {0.94f, 0.94f, 0.94f, 1}};
    ASSERT_EQ(1, m_win.CreateMainWindow(&info));
    const int text = m_win.AddTextButtonToWindow(0, 22, 400, 20, "Short", SWIN_ALIGN_CENTRE);
    // A new window is mapped and exposed first, and drawn at a paint that can come after no event waits.
    ASSERT_EQ(1, EngGuiWaitUntilDrawn(m_win.GetWindow(), 10));
    const int short_width = InkWidth(&m_win);
    EXPECT_GT(short_width, 0) << "the new window's text was not on the display";
    ASSERT_EQ(1, m_win.SetButtonText(text, "A good deal longer than the first text"));
    ASSERT_EQ(1, EngGuiWaitUntilDrawn(m_win.GetWindow(), 10));
    EXPECT_GT(InkWidth(&m_win), short_width) << "the changed text was not on the display";
    SaveXWindowPng(EngGuiGetNativeWindow(m_win.GetWindow()), TestScreenPath());

    // A window never shown is never drawn: the wait gives up at its time.
    EngGuiDialog* hidden = EngGuiCreateWindow("Hidden", 0, 0, 100, 100,
                                              [](EngGuiDialog*, const EngGuiEvent*, void*) -> char { return 0; },
                                              nullptr);
    ASSERT_NE(nullptr, hidden);
    EXPECT_EQ(0, EngGuiWaitUntilDrawn(hidden, 0.2));
    EngGuiDestroyDialog(&hidden);
    EXPECT_EQ(0, EngGuiWaitUntilDrawn(nullptr, 0.2));
}

}  // namespace
