// MWinQuadBatch_test.cpp: a screen of mixed controls draws the same pixels through the frame's quad batch as
// drawn quad by quad, in far fewer draw calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EngQuadBatchGL.h"
#include "GuiFixture.h"

namespace {

const char* RowText(int row, MWinButton*, void*) {
    static const char* const kRows[] = {"Alice, 52 points", "Bob, 17 points", "Carol, 0 points", "Dave, 99 points"};
    return kRows[row % 4];
}

class MWinQuadBatchTest : public GuiFixture {
protected:
    void TearDown() override {
        Device()->SetQuadBatching(1);
        GuiFixture::TearDown();
    }

    // Titled windows, one overlapping the other, holding pushes, check boxes, labels, an edit line, a list panel,
    // a slider, a button partly outside its window and texts too long for their controls.
    void BuildScreen() {
        MWinWindow* w = AddWindow("MIX", "W", 10, 10, 620, 300, "Mixed controls");
        ASSERT_NE(nullptr, w);
        for (int i = 0; i < 12; i++) {
            const float x = 10 + (float)(i % 6) * 100, y = 40 + (float)(i / 6) * 50;
            MWinButtonType type = i % 3 == 2 ? MWIN_BUTTON_CHECKBOX : MWIN_BUTTON_PUSH;
            ASSERT_NE(nullptr, Style(w->AddButton(("B" + std::to_string(i)).c_str(), type, mwt_default_id,
                                                  i % 5 == 4 ? "A label far too long for it" : "Push", x, y, 90, 40)));
        }
        Style(w->AddButton("L", MWIN_BUTTON_STATIC, mwt_none_id, "A plain label", 10, 150, 200, 30));
        Style(w->AddButton("E", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "Edit me", 220, 150, 180, 30));
        MWinButton* panel = Style(w->AddButton("P", MWIN_BUTTON_PANEL, mwt_default_id, nullptr, 10, 190, 300, 100));
        ASSERT_NE(nullptr, panel);
        panel->PanelSetStringsCallback(40, 5, RowText, nullptr);
        Style(w->AddButton("R", MWIN_BUTTON_RANGE, mwt_default_id, "Volume", 330, 200, 250, 30));
        Style(w->AddButton("OUT", MWIN_BUTTON_PUSH, mwt_default_id, "Half out", 560, 250, 120, 40));
        MWinWindow* top = AddWindow("MIX", "TOP", 380, 230, 240, 200, "Over it");
        ASSERT_NE(nullptr, top);
        Style(top->AddButton("OK", MWIN_BUTTON_PUSH, mwt_default_id, "OK", 20, 40, 90, 40));
        Style(top->AddButton("C", MWIN_BUTTON_CHECKBOX, mwt_default_id, "Sure", 20, 100, 200, 40));
    }

    std::vector<std::uint8_t> FrameWithBatching(char on, int* calls) {
        Device()->SetQuadBatching(on);
        EngQuadBatchResetDrawCalls();
        Draw();
        *calls = EngQuadBatchDrawCalls();
        return ReadFrame();
    }
};

TEST_F(MWinQuadBatchTest, MixedScreenDrawsTheSamePixelsBatched) {
    BuildScreen();
    if (HasFatalFailure()) return;
    // A centred check box places its box after its text's first drawing: the compared frames are the second on.
    Draw();
    int unbatched_calls = -1, batched_calls = -1;
    const std::vector<std::uint8_t> one_by_one = FrameWithBatching(0, &unbatched_calls);
    const std::vector<std::uint8_t> batched = FrameWithBatching(1, &batched_calls);
    ASSERT_EQ(one_by_one.size(), batched.size());
    ASSERT_EQ((size_t)640 * 480 * 4, batched.size());

    size_t differing = 0, first = 0;
    for (size_t i = 0; i < batched.size(); i++) {
        if (batched[i] != one_by_one[i] && differing++ == 0) first = i;
    }
    EXPECT_EQ(0u, differing) << "first difference at pixel " << (first / 4) % 640 << ", " << (first / 4) / 640;
    EXPECT_EQ(0, unbatched_calls);
    EXPECT_GT(batched_calls, 0);
    EXPECT_LT(batched_calls, 12) << "the screen's quads and letters are gathered into a few calls";

    // Something was drawn at all: the frame is not the clear colour everywhere.
    size_t not_clear = 0;
    for (size_t i = 0; i + 3 < batched.size(); i += 4) {
        if (batched[i] != batched[0] || batched[i + 1] != batched[1] || batched[i + 2] != batched[2]) not_clear++;
    }
    EXPECT_GT(not_clear, (size_t)640 * 480 / 2);
}

}  // namespace
