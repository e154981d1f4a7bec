// The chat box on the injected clock: names and colours, the line limits, typing, wrapping, keys and fading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngMainClock.h"
#include "Game.h"
#include "MpChat.h"

namespace {

// Collects the texts the chat sends. CB is static so that it fits a plain function pointer, and it
// finds its object through the context pointer handed to SetSendTextCB. Each text is copied into a
// std::string, so the record stays valid when the chat later empties its entry line.
struct Sent {
    std::vector<std::string> lines;
    static void CB(const char*, const char* text, void* context) { ((Sent*)context)->lines.push_back(text); }
};

class MpChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is a global that the fading test moves, so it is put back before each test;
        // otherwise line ages would depend on the order of the tests.
        eng_main_current_time = 1000.0;
        chat.Setup("Me", 0, 1);
        // The last argument 0 turns the echo off: a sent line reaches only the callback and does
        // not show up in the box.
        chat.SetSendTextCB(Sent::CB, &sent, 0);
    }
    void Type(const std::string& text) {
        // Without the cast, a character above 127 would arrive as a negative value where char is
        // signed.
        for (char c : text) chat.ProcessInput(ENG_INPUT_CHAR, (unsigned char)c, 0);
    }
    void Key(int key) { chat.ProcessInput(ENG_INPUT_KEY_DOWN, key, 0); }

    // The game stands before the chat because members are built in declaration order and the
    // chat's constructor takes its address.
    Game game{"Test"};
    MpChat chat{&game, nullptr, nullptr, 0};
    Sent sent;
};

// A name has room for 11 characters: the 16-letter one keeps its last 8 behind three dots, while
// "ElevenChars" just fits. A text is cut at its end after 39 characters.
TEST_F(MpChatTest, NamesAreCutFromTheFrontAndTextsToTheirLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* shown_name;
        const char* shown_text;
    } cases[] = {
        {"ABCDEFGHIJKLMNOP", "hi", "...IJKLMNOP", "hi"},
        {"ElevenChars", "hi", "ElevenChars", "hi"},
        {"", "a system line", "", "a system line"},
        {"Bo", "0123456789012345678901234567890123456789EXTRA", "Bo", "012345678901234567890123456789012345678"},
    };
    for (const Case& c : cases) {
        // A repeated Setup empties the box, so the count of 1 below holds for each case.
        chat.Setup("Me", 0, 1);
        chat.IncomingChatText(c.name, c.text, 0);
        ASSERT_EQ(chat.GetNumLines(), 1) << c.name;
        EXPECT_STREQ(chat.GetChatEntryName(0), c.shown_name) << c.name;
        EXPECT_STREQ(chat.GetChatEntryText(0), c.shown_text) << c.name;
    }
    // A null name or text adds nothing, so the count stays at the 1 left by the last case. An
    // empty name is different: it was accepted above as a system line.
    chat.IncomingChatText(nullptr, "x", 0);
    chat.IncomingChatText("x", nullptr, 0);
    EXPECT_EQ(chat.GetNumLines(), 1);
    // With one line kept, index 1 is just past the end and -1 lies before the start; both give
    // null instead of reading outside the list.
    EXPECT_EQ(chat.GetChatEntryName(1), nullptr);
    EXPECT_EQ(chat.GetChatEntryText(-1), nullptr);
}

// The colour index flips between 0 and 1 when the name differs from the line before: Ann 0, Bob 1,
// Cy 0, Me 1. A line repeating the sender keeps the index and sets same_sender.
TEST_F(MpChatTest, ASenderRunSharesItsNameAndColourAndANewSenderFlipsIt) {
    struct Line {
        const char* name;
        char own;
        char same_sender;
        char colour;
        bool local_colour;
    } lines[] = {
        {"Ann", 0, 0, 0, false}, {"Ann", 0, 1, 0, false}, {"Bob", 0, 0, 1, false},
        {"Cy", 0, 0, 0, false},  {"Me", 1, 0, 1, true},   {"Me", 1, 1, 1, true},
    };
    for (const Line& l : lines) chat.IncomingChatText(l.name, "text", l.own);
    ASSERT_EQ(chat.GetNumLines(), 6);
    for (int i = 0; i < 6; i++) {
        const MpChatLine* line = chat.GetLine(i);
        EXPECT_EQ(line->same_sender, lines[i].same_sender) << i;
        EXPECT_EQ(line->colour, lines[i].colour) << i;
        const ColourRGBA* colour = MpChat::LineColour(line);
        // Bob and Me both have index 1, yet only the own lines come out with strong blue, so
        // LineColour must look at more than the index.
        EXPECT_EQ(colour->b > 0.9f, lines[i].local_colour) << i;
        EXPECT_FLOAT_EQ(line->y, i * chat.GetLineHeight() + chat.GetLine(0)->y) << i;
    }
    // The entry line takes the row straight after the last line, here row 6.
    EXPECT_FLOAT_EQ(chat.GetEntryLine()->y, 6 * chat.GetLineHeight() + chat.GetLine(0)->y);
}

TEST_F(MpChatTest, TheBoxKeepsWhatFitsAboveTheEntryLineAndNeverMoreThan29) {
    // A size of 0 stands for leaving the default, since SetSize refuses 0. At 0.01 the scale is
    // 0.407 and a row about 7.3 units, so 30 rows need only some 220 units and the count limit
    // decides.
    struct Case {
        float size;
        int received;
        int kept;
    } cases[] = {
        {0.0f, 19, 19},   // the default size: 19 lines of 18 units sit between the title bar and the entry row
        {0.0f, 40, 19},   // the 20th would push the entry line past 430
        {1.0f, 40, 17},   // the largest size (1.1) keeps fewer
        {0.01f, 29, 29},  // at the smallest size the count limit holds first
        {0.01f, 30, 29},
        {0.01f, 100, 29},
    };
    for (const Case& c : cases) {
        // A new box for each case, so that a size set by one does not carry over to the next.
        MpChat chat(&game, nullptr, nullptr, 0);
        chat.Setup("Me", 0, 1);
        if (c.size > 0) {
            ASSERT_TRUE(chat.SetSize(c.size));
        }
        for (int i = 0; i < c.received; i++) chat.IncomingChatText("P", std::to_string(i).c_str(), 0);
        EXPECT_EQ(chat.GetNumLines(), c.kept) << c.size << " " << c.received;
        // The oldest went first: the last line is the newest and the first the oldest kept.
        EXPECT_EQ(std::string(chat.GetChatEntryText(c.kept - 1)), std::to_string(c.received - 1));
        // The texts are running numbers, which shows what was dropped: of 40 received with 19
        // kept, the last reads "39" and the first "21".
        EXPECT_EQ(std::string(chat.GetChatEntryText(0)), std::to_string(c.received - c.kept));
        EXPECT_LT((c.kept + 1) * chat.GetLineHeight() + chat.GetLine(0)->y, 430.0f);
    }
}

// Over a network screen the box stays above the screen's panels: the newest lines that fit, then the open entry
// line; without a limit every kept line is drawn where it lies.
TEST_F(MpChatTest, OverAScreenOnlyTheNewestLinesAboveItsPanelsAreDrawn) {
    struct Case {
        float bottom;
        int received;
        bool entry_open;
        int first_shown;
    } cases[] = {
        {0, 5, false, 0},     // over the table: everything
        {0, 5, true, 0},
        {80, 1, false, 0},    // 46 units under the title bar hold two lines of 18
        {80, 2, false, 0},
        {80, 5, false, 3},
        {80, 5, true, 4},     // the open entry line takes the second row
        {80, 0, true, 0},
        {30, 5, false, 0},    // a limit above the box's top is no limit
    };
    for (const Case& c : cases) {
        MpChat chat(&game, nullptr, nullptr, 0);
        chat.Setup("Me", 0, 1);
        for (int i = 0; i < c.received; i++) chat.IncomingChatText("P", std::to_string(i).c_str(), 0);
        if (c.entry_open) chat.ProcessInput(ENG_INPUT_KEY_DOWN, ' ', 0);
        chat.SetLinesBottom(c.bottom);
        const std::string what = std::to_string(c.bottom) + " " + std::to_string(c.received) + " " +
                                 std::to_string(c.entry_open);
        EXPECT_EQ(chat.FirstShownLine(), c.first_shown) << what;
        // The limit counts only when it lies below the first line's top, so both 0 and 30 leave
        // the positions unchanged.
        const bool limited = c.bottom > chat.GetLine(0)->y;
        for (int i = c.first_shown; i < c.received; i++) {
            if (limited) {
                EXPECT_LE(chat.ShownLineY(i) + chat.GetLineHeight(), c.bottom) << what << " line " << i;
            } else {
                EXPECT_EQ(chat.ShownLineY(i), chat.GetLine(i)->y) << what << " line " << i;
            }
        }
        if (limited && c.entry_open) {
            EXPECT_LE(chat.ShownEntryY() + chat.GetLineHeight(), c.bottom) << what;
            if (c.received > 0) {
                EXPECT_GT(chat.ShownEntryY(), chat.ShownLineY(c.received - 1)) << what;
            }
        } else if (!limited) {
            EXPECT_EQ(chat.ShownEntryY(), chat.GetEntryY()) << what;
        }
    }
}

TEST_F(MpChatTest, TypingWrapsAtTheLastSpaceOrRefusesAWordTooLong) {
    // In the first case "eight" ends at character 39 and the X no longer fits. The part before the
    // last space is sent, "eight" stays in the entry line, and X and ! are added to it. With no
    // space to break at, as in the second case, further characters are refused and nothing is
    // sent.
    struct Case {
        const char* typed;
        std::vector<std::string> sent;
        const char* entry;
    } cases[] = {
        // 39 characters of short words, then the 40th: the line goes up to its last space.
        {"one two three four five six seven eightX!", {"one two three four five six seven"}, "eightX!"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmXYZ", {}, "abcdefghijklmnopqrstuvwxyzabcdefghijklm"},
        {" leading space is refused", {}, "leading space is refused"},
        {"short", {}, "short"},
    };
    for (const Case& c : cases) {
        sent.lines.clear();
        chat.Setup("Me", 0, 1);
        Key(' ');
        ASSERT_TRUE(chat.IsOn()) << c.typed;
        Type(c.typed);
        EXPECT_EQ(sent.lines, c.sent) << c.typed;
        EXPECT_STREQ(chat.GetEntryLine()->text, c.entry) << c.typed;
        // Escape drops the text and leaves entry mode, so the next case's space key opens an empty
        // line.
        Key(ENG_KEY_ESCAPE);
    }
}

TEST_F(MpChatTest, KeysWorkOnlyInEntryModeAndEntryModeNeedsAName) {
    // Without entry mode the game gets every key and character.
    EXPECT_EQ(chat.ProcessInput(ENG_INPUT_KEY_DOWN, ENG_KEY_RETURN, 0), 0);
    EXPECT_EQ(chat.ProcessInput(ENG_INPUT_CHAR, 'a', 0), 0);
    EXPECT_EQ(chat.ProcessInput(ENG_INPUT_MOUSE_MOVE, 1, 1), 0);
    // The space key is the exception: it is taken, and opens the entry line.
    EXPECT_EQ(chat.ProcessInput(ENG_INPUT_KEY_DOWN, ' ', 0), 1);
    ASSERT_TRUE(chat.IsOn());

    // The rows form one sequence, each starting from the state the previous one left, so their
    // order matters. The sent column is a running total.
    struct Step {
        int type;
        int value;
        const char* entry;
        bool on;
        int sent;
    } steps[] = {
        {ENG_INPUT_CHAR, 'h', "h", true, 0},
        {ENG_INPUT_CHAR, 'i', "hi", true, 0},
        {ENG_INPUT_CHAR, 7, "hi", true, 0},  // a control character is ignored
        {ENG_INPUT_KEY_DOWN, ENG_KEY_BACKSPACE, "h", true, 0},
        {ENG_INPUT_CHAR, 'o', "ho", true, 0},
        {ENG_INPUT_KEY_DOWN, ENG_KEY_RETURN, "", false, 1},
        {ENG_INPUT_KEY_DOWN, ' ', "", true, 1},
        {ENG_INPUT_CHAR, 'x', "x", true, 1},
        {ENG_INPUT_KEY_DOWN, ENG_KEY_ESCAPE, "", false, 1},  // discarded, not sent
        {ENG_INPUT_KEY_DOWN, ' ', "", true, 1},
        {ENG_INPUT_KEY_DOWN, ENG_KEY_RETURN, "", false, 1},  // an empty line is not sent
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++) {
        const Step& s = steps[i];
        // In entry mode the chat claims even what it ignores, such as the control character, so
        // none of it reaches the game.
        EXPECT_EQ(chat.ProcessInput(s.type, s.value, 0), 1) << i;
        EXPECT_STREQ(chat.GetEntryLine()->text, s.entry) << i;
        EXPECT_EQ(chat.IsOn() != 0, s.on) << i;
        EXPECT_EQ((int)sent.lines.size(), s.sent) << i;
    }
    EXPECT_EQ(sent.lines[0], "ho");
    // Own lines come back through the network, not at once.
    EXPECT_EQ(chat.GetNumLines(), 0);

    // The down arrow drops the oldest line.
    chat.IncomingChatText("A", "1", 0);
    chat.IncomingChatText("B", "2", 0);
    Key(' ');
    Key(ENG_KEY_DOWN);
    ASSERT_EQ(chat.GetNumLines(), 1);
    EXPECT_STREQ(chat.GetChatEntryText(0), "2");

    // Without a name the chat takes no input at all.
    Key(ENG_KEY_ESCAPE);
    chat.ClearPlayerName();
    // Both ways into entry mode, the space key and TurnOn, are refused while there is no name.
    EXPECT_EQ(chat.ProcessInput(ENG_INPUT_KEY_DOWN, ' ', 0), 0);
    EXPECT_FALSE(chat.IsOn());
    EXPECT_EQ(chat.TurnOn(), 0);
    EXPECT_FALSE(chat.IsOn());
}

TEST_F(MpChatTest, EchoAddsOwnLinesAtOnce) {
    // Echo on: Return puts the line into the box as an own line and still passes it to the
    // callback.
    chat.SetSendTextCB(Sent::CB, &sent, 1);
    Key(' ');
    Type("hello");
    Key(ENG_KEY_RETURN);
    ASSERT_EQ(chat.GetNumLines(), 1);
    EXPECT_STREQ(chat.GetChatEntryName(0), "Me");
    EXPECT_EQ(chat.GetLine(0)->own, 1);
    EXPECT_EQ(sent.lines, std::vector<std::string>{"hello"});
}

TEST_F(MpChatTest, LinesFadeOverOneSecondAfter25sOverTheTableOr300sInAPanel) {
    // Alpha falls in a straight line during the last second: at age 25.5 over the table half of it
    // is gone, giving 0.5, and at 26 the line is removed.
    struct Case {
        bool overlay;
        double age;
        int lines;
        float alpha;
    } cases[] = {
        {true, 24.9, 1, 1.0f},  {true, 25.5, 1, 0.5f},  {true, 26.0, 0, 0.0f},
        {false, 25.5, 1, 1.0f}, {false, 300.5, 1, 0.5f}, {false, 301.0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        MpChat box(&game, nullptr, nullptr, 0);
        box.Setup("Me", 0, 1);
        // The call to SetButtons, even with null buttons, is what makes this box an overlay with
        // the short lifetime.
        if (c.overlay) box.SetButtons(nullptr, nullptr, nullptr);
        // The previous case left the clock advanced, so it goes back before the line arrives and
        // gets its age counted from 1000.
        eng_main_current_time = 1000.0;
        box.IncomingChatText("A", "old", 0);
        eng_main_current_time = 1000.0 + c.age;
        box.Tick();
        ASSERT_EQ(box.GetNumLines(), c.lines) << c.overlay << " " << c.age;
        if (c.lines) {
            EXPECT_NEAR(box.GetLine(0)->alpha, c.alpha, 1e-4) << c.overlay << " " << c.age;
        }
        EXPECT_EQ(box.IsOverlay() != 0, c.overlay);
    }
}

TEST_F(MpChatTest, SizeAndTransparencyTakeOnlyTheirRange) {
    // A value above 0 and up to 1 is spread over the allowed range: size is 0.4 + 0.7 * value and
    // alpha 0.4 + 0.6 * value, so 0.5 gives 0.75 and 0.7. The refused values come last and must
    // leave those two results standing, which is why the cases share one chat and keep their
    // order.
    struct Case {
        float value;
        bool ok;
        float size;
        float alpha;
    } cases[] = {
        {1.0f, true, 1.1f, 1.0f},   {0.01f, true, 0.407f, 0.406f}, {0.5f, true, 0.75f, 0.7f},
        {0.0f, false, 0.75f, 0.7f}, {1.5f, false, 0.75f, 0.7f},    {-1.0f, false, 0.75f, 0.7f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chat.SetSize(c.value) != 0, c.ok) << c.value;
        EXPECT_EQ(chat.SetAlpha(c.value) != 0, c.ok) << c.value;
        EXPECT_NEAR(chat.GetSize(), c.size, 1e-4) << c.value;
        EXPECT_NEAR(chat.GetAlpha(), c.alpha, 1e-4) << c.value;
        EXPECT_NEAR(chat.GetLineHeight(), 18.0f * c.size, 1e-3) << c.value;
    }
}

}  // namespace
