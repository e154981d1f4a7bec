// End-to-end input tests: real X key, button and wheel events injected with xdotool into the real window, checked
// as the engine's input messages and key slots. They need the keyboard focus, so they run alone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "EngMain.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "EngWindowLink.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "RecordingProgram.h"
#include "XInput.h"

namespace {

using Messages = std::vector<std::vector<int>>;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !display[0]) GTEST_SKIP() << "no display";
        ResetLogForTest();
        EngWindowInstallProgramLink();
        program_ = new RecordingProgram();
        EngCreateWindowParms parms = TestWindowParms(640, 480, 1);
        parms.double_click_messages = double_clicks_;
        ASSERT_EQ(1, program_->CreateMainWindowAndDevice("input test", &parms));
        // The window appears with its first frame; these tests draw none, so it is shown as that frame would.
        eng_main_window->AppearWithFrame();
        xid_ = std::to_string(xinput::XWindowOf(eng_main_window->GetPlatformWindow_LINUX()));
        ASSERT_NE("0", xid_);
        ASSERT_TRUE(xinput::Xdotool({"windowfocus", "--sync", xid_}));
        ASSERT_TRUE(PumpUntil([] {
            return (SDL_GetWindowFlags((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX()) &
                    SDL_WINDOW_INPUT_FOCUS) != 0;
        }));
        // The pointer inside the window, away from where the tests click.
        ASSERT_TRUE(xinput::Xdotool({"mousemove", "--window", xid_, "300", "300"}));
        Settle();
        program_->inputs.clear();
    }

    void TearDown() override {
        delete program_;
        program_ = nullptr;
    }

    template <typename Condition>
    bool PumpUntil(Condition condition) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (condition()) return true;
            if (!eng_main_window || !eng_main_window->GetWindowEvents()) SDL_Delay(2);
        }
        return condition();
    }

    // Pumps for a moment so that nothing still on its way is missed.
    void Settle() {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < until) {
            if (!eng_main_window || !eng_main_window->GetWindowEvents()) SDL_Delay(2);
        }
    }

    // Runs xdotool, then collects the messages until count of them arrived and the condition holds (what the
    // last X event of the injection does), then while all is quiet.
    template <typename Condition>
    Messages InjectUntil(const std::vector<std::string>& args, size_t count, Condition done) {
        program_->inputs.clear();
        EXPECT_TRUE(xinput::Xdotool(args));
        EXPECT_TRUE(PumpUntil([&] { return program_->inputs.size() >= count && done(); }));
        Settle();
        Messages out;
        for (const std::vector<int>& m : program_->inputs) {
            if (m[0] != ENG_INPUT_MOUSE_MOVE) out.push_back(m);
        }
        return out;
    }

    Messages Inject(const std::vector<std::string>& args, size_t count) {
        return InjectUntil(args, count, [] { return true; });
    }

    // A modifier key pressed or let go alone sends no message: its slot says when it has arrived.
    void InjectModifier(const char* action, const char* key, int slot, char held) {
        InjectUntil({action, key}, 0, [&] { return eng_key_down[slot] == held; });
    }

    static bool ModifiersUp() {
        return eng_key_down[ENG_KEY_SHIFT] == 0 && eng_key_down[ENG_KEY_CONTROL] == 0 &&
               eng_key_down[ENG_KEY_OPTION] == 0 && eng_key_down[ENG_KEY_COMMAND] == 0;
    }

    RecordingProgram* program_ = nullptr;
    std::string xid_;
    xinput::NoKeyRepeat no_key_repeat_;
    char double_clicks_ = 0;
};

class DoubleClickInputTest : public InputTest {
protected:
    DoubleClickInputTest() { double_clicks_ = 1; }
};

struct KeyCase {
    const char* keys;
    Messages expected;
};

}  // namespace

TEST_F(InputTest, KeysGiveTheirEngineCodesAndCharacters) {
    const KeyCase cases[] = {
        {"a", {{5, 65, 0}, {7, 97, 0}, {6, 65, 0}}},
        {"shift+a", {{5, 65, 0}, {7, 65, 0}, {6, 65, 0}}},
        {"ctrl+x", {{5, 88, 0}, {7, 88, 0}, {6, 88, 0}}},
        {"shift+1", {{5, 33, 0}, {7, 33, 0}, {6, 33, 0}}},
        {"space", {{5, 32, 0}, {7, 32, 0}, {6, 32, 0}}},
        {"Left", {{5, 244, 0}, {6, 244, 0}}},
        {"Down", {{5, 247, 0}, {6, 247, 0}}},
        {"F1", {{5, 232, 0}, {7, 232, 0}, {6, 232, 0}}},
        {"F12", {{5, 243, 0}, {7, 243, 0}, {6, 243, 0}}},
        {"BackSpace", {{5, 127, 0}, {7, 127, 0}, {6, 127, 0}}},
        {"Delete", {{5, 8, 0}, {6, 8, 0}}},
        {"Home", {{5, 250, 0}, {6, 250, 0}}},
        {"End", {{5, 251, 0}, {6, 251, 0}}},
        {"Prior", {{5, 248, 0}, {6, 248, 0}}},
        {"Next", {{5, 249, 0}, {6, 249, 0}}},
        {"Insert", {{5, 252, 0}, {6, 252, 0}}},
        {"Return", {{5, 13, 0}, {6, 13, 0}}},
        {"KP_Enter", {{5, 13, 0}, {6, 13, 0}}},
        {"Tab", {{5, 9, 0}, {6, 9, 0}}},
        {"Escape", {{5, 27, 0}, {6, 27, 0}}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // The chord's modifiers go up after its key: waiting for them keeps them out of the next case.
        Messages got = InjectUntil({"key", c.keys}, c.expected.size(), ModifiersUp);
        EXPECT_EQ(c.expected, got);
        EXPECT_EQ(0, eng_key_down[ENG_KEY_SHIFT]);
        EXPECT_EQ(0, eng_key_down[ENG_KEY_CONTROL]);
    }
}

// ISO 8859-1 letters on keys of a national layout are typed as themselves. A letter whose code falls among the
// engine's special keys (from 228 up) has no key code of its own; a key with no 8-bit character gives nothing.
TEST_F(InputTest, NationalKeysTypeTheirLatin1Letters) {
    struct Case {
        KeySym key, lower, upper;
        const char* keys;
        Messages expected;
    } cases[] = {
        {XK_apostrophe, XK_adiaeresis, XK_Adiaeresis, "adiaeresis", {{7, 228, 0}}},
        {XK_apostrophe, XK_adiaeresis, XK_Adiaeresis, "shift+adiaeresis", {{5, 196, 0}, {7, 196, 0}, {6, 196, 0}}},
        {XK_grave, XK_agrave, XK_Agrave, "shift+agrave", {{5, 192, 0}, {7, 192, 0}, {6, 192, 0}}},
        {XK_bracketleft, XK_udiaeresis, XK_Udiaeresis, "udiaeresis", {{7, 252, 0}}},
        {XK_backslash, XK_EuroSign, XK_EuroSign, "EuroSign", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        xinput::KeyRemap remap(c.key, c.lower, c.upper);
        ASSERT_TRUE(remap.Ok());
        // The window learns of the new layout before the key comes.
        Settle();
        Messages got = InjectUntil({"key", c.keys, "b"}, c.expected.size() + 3, ModifiersUp);
        Messages expected = c.expected;
        expected.insert(expected.end(), {{5, 66, 0}, {7, 98, 0}, {6, 66, 0}});
        EXPECT_EQ(expected, got);
        EXPECT_EQ(0, eng_key_down[ENG_KEY_SHIFT]);
        EXPECT_EQ(0, eng_key_down[ENG_KEY_HELP]);
        EXPECT_EQ(0, eng_key_down[ENG_KEY_UP]);
    }
}

TEST_F(InputTest, KeySlotsAreHeldWhileKeysAreDown) {
    InjectModifier("keydown", "shift", ENG_KEY_SHIFT, 2);
    EXPECT_EQ(2, eng_key_down[ENG_KEY_SHIFT]);
    Messages got = Inject({"keydown", "b"}, 2);
    EXPECT_EQ(Messages({{5, 66, 0}, {7, 66, 0}}), got);
    EXPECT_EQ(2, eng_key_down[(int)'B']);
    InjectModifier("keyup", "shift", ENG_KEY_SHIFT, 0);
    EXPECT_EQ(0, eng_key_down[ENG_KEY_SHIFT]);
    // The release goes to the slot the press set, whatever the modifiers are now.
    got = Inject({"keyup", "b"}, 1);
    EXPECT_EQ(Messages({{6, 66, 0}}), got);
    EXPECT_EQ(0, eng_key_down[(int)'B']);

    // Control stands in for Command: both slots are held.
    InjectModifier("keydown", "ctrl", ENG_KEY_CONTROL, 2);
    EXPECT_EQ(2, eng_key_down[ENG_KEY_CONTROL]);
    EXPECT_EQ(2, eng_key_down[ENG_KEY_COMMAND]);
    InjectModifier("keyup", "ctrl", ENG_KEY_CONTROL, 0);
    EXPECT_EQ(0, eng_key_down[ENG_KEY_COMMAND]);
    InjectModifier("keydown", "alt", ENG_KEY_OPTION, 2);
    EXPECT_EQ(2, eng_key_down[ENG_KEY_OPTION]);
    InjectModifier("keyup", "alt", ENG_KEY_OPTION, 0);
    EXPECT_EQ(0, eng_key_down[ENG_KEY_OPTION]);
}

TEST_F(InputTest, ButtonsWheelAndMovesBecomeMessages) {
    program_->inputs.clear();
    ASSERT_TRUE(xinput::Xdotool({"mousemove", "--window", xid_, "100", "50"}));
    ASSERT_TRUE(PumpUntil([&] {
        return !program_->inputs.empty() && program_->inputs.back() == std::vector<int>({1, 100, 50});
    }));
    int x = 0, y = 0;
    eng_main_window->GetCursorPos(&x, &y);
    EXPECT_EQ(100, x);
    EXPECT_EQ(50, y);

    EXPECT_EQ(Messages({{2, 0, 1}, {2, 0, 0}}), Inject({"click", "1"}, 2));
    EXPECT_EQ(Messages({{2, 1, 1}, {2, 1, 0}}), Inject({"click", "3"}, 2));
    EXPECT_EQ(Messages({{2, 2, 1}, {2, 2, 0}}), Inject({"click", "2"}, 2));
    EXPECT_EQ(Messages({{4, 1, 0}}), Inject({"click", "4"}, 1));
    EXPECT_EQ(Messages({{4, -1, 0}}), Inject({"click", "5"}, 1));

    EXPECT_EQ(Messages({{2, 0, 1}}), Inject({"mousedown", "1"}, 1));
    EXPECT_EQ(2, eng_key_down[ENG_KEY_MOUSE_LEFT]);
    EXPECT_EQ(Messages({{2, 0, 0}}), Inject({"mouseup", "1"}, 1));
    EXPECT_EQ(0, eng_key_down[ENG_KEY_MOUSE_LEFT]);
}

// A control-click is a right click, and its release is one too even when Control goes up first.
TEST_F(InputTest, ControlClickIsARightClick) {
    InjectModifier("keydown", "ctrl", ENG_KEY_CONTROL, 2);
    EXPECT_EQ(Messages({{2, 1, 1}}), Inject({"mousedown", "1"}, 1));
    EXPECT_EQ(2, eng_key_down[ENG_KEY_MOUSE_RIGHT]);
    EXPECT_EQ(0, eng_key_down[ENG_KEY_MOUSE_LEFT]);
    InjectModifier("keyup", "ctrl", ENG_KEY_CONTROL, 0);
    EXPECT_EQ(Messages({{2, 1, 0}}), Inject({"mouseup", "1"}, 1));
    EXPECT_EQ(0, eng_key_down[ENG_KEY_MOUSE_RIGHT]);
}

TEST_F(InputTest, SecondClickIsAPlainClickWithoutDoubleClickMessages) {
    Messages got = Inject({"click", "--repeat", "2", "--delay", "60", "1"}, 4);
    EXPECT_EQ(Messages({{2, 0, 1}, {2, 0, 0}, {2, 0, 1}, {2, 0, 0}}), got);
}

TEST_F(DoubleClickInputTest, SecondClickIsADoubleClick) {
    Messages got = Inject({"click", "--repeat", "2", "--delay", "60", "1"}, 3);
    EXPECT_EQ(Messages({{2, 0, 1}, {2, 0, 0}, {3, 0, 1}}), got);
    EXPECT_EQ(0, eng_key_down[ENG_KEY_MOUSE_LEFT]);
}

TEST_F(InputTest, ControlQAsksTheProgramToQuit) {
    EXPECT_EQ(0, program_->IsExiting());
    Inject({"key", "ctrl+q"}, 3);
    EXPECT_EQ(1, program_->IsExiting());
}

TEST_F(InputTest, ControlFAndF11SwitchFullScreen) {
    Inject({"key", "ctrl+f"}, 3);
    ASSERT_TRUE(PumpUntil([] { return eng_main_window_windowed == 0; }));
    EXPECT_EQ(1, program_->Count("WindowResizedCB"));
    // The new window appears with its first frame, as the one at the start does; it needs the focus again for the
    // next key.
    eng_main_window->AppearWithFrame();
    xid_ = std::to_string(xinput::XWindowOf(eng_main_window->GetPlatformWindow_LINUX()));
    ASSERT_TRUE(xinput::Xdotool({"windowfocus", "--sync", xid_}));
    Settle();
    Inject({"key", "F11"}, 3);
    ASSERT_TRUE(PumpUntil([] { return eng_main_window_windowed == 1; }));
    EXPECT_EQ(2, program_->Count("WindowResizedCB"));
    EXPECT_EQ(0, program_->IsExiting());
}
