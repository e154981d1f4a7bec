// The formatted-text view: its paragraph mark-up and styles, wrapping into lines, the side bar only when the text
// does not fit, scrolling by the wheel, and a text that ends with a tag.
#include <string>

#include "GuiFixture.h"
#include "MWinScriptButton.h"
#include "MWinScrollbar.h"

namespace {

class ScriptTest : public GuiFixture {
protected:
    MWinScriptButton* View(float w, float h) {
        MWinWindow* win = AddWindow("SCRN", "W", 40, 50, 560, 410, "Help");
        MWinScriptButton* v = win->AddScriptButton("V", mwt_default_id, 10, 10, w, h);
        v->SetFont("Main");
        v->SetTextScale(0.7f, 0.7f);
        return v;
    }
};

TEST_F(ScriptTest, TagsStartParagraphsWithTheirAlignmentAndStyle) {
    MWinScriptButton* v = View(500, 300);
    const struct {
        const char* text;
        int paragraphs;
        int style0, align0, style1, align1;
        char ends_line0;
    } cases[] = {
        {"<1>Title\n<0<Body", 2, 1, 1, 0, 0, 1},
        {"abc<2>def", 2, -1, -1, 2, 1, 0},
        {"<6>plain", 1, -1, -1, 0, 0, 1},
        {">3<own\n>4>right", 2, 3, -1, 4, 2, 1},
        // An empty label and value (a blank line of the rules text): two empty paragraphs, no tag shown as text.
        {"<1<>2>\n", 2, 1, 0, 2, 2, 0},
    };
    for (const auto& c : cases) {
        v->SetTextPointer(c.text);
        ASSERT_EQ(c.paragraphs, v->GetNumParagraphs()) << c.text;
        EXPECT_EQ(c.style0, v->GetParagraph(0)->style) << c.text;
        EXPECT_EQ(c.align0, v->GetParagraph(0)->align) << c.text;
        EXPECT_EQ(c.ends_line0, v->GetParagraph(0)->ends_line) << c.text;
        if (c.paragraphs > 1) {
            EXPECT_EQ(c.style1, v->GetParagraph(1)->style) << c.text;
            EXPECT_EQ(c.align1, v->GetParagraph(1)->align) << c.text;
        }
    }
    // A paragraph that ends because a tag follows shares its line with the next one.
    v->SetTextPointer("abc<2>def");
    EXPECT_EQ(v->GetParagraph(0)->first_line, v->GetParagraph(1)->first_line);
    // The screen kept shows the three alignments and a style of its own.
    v->SetStyle(1, 0.2f, 0.3f, 0.7f, 1, 1.4f);
    v->SetTextPointer("<1>Rules\n<0<Left: the player left of the dealer leads.\n>0>Right: points are counted last."
                      "\n<0>Centred: the game ends at 100.");
    EXPECT_EQ(4, v->GetNumParagraphs());
}

TEST_F(ScriptTest, LongTextWrapsAndScrolls) {
    MWinScriptButton* v = View(500, 300);
    static std::string text;
    text = "<1>Hearts\n";
    for (int i = 0; i < 12; i++) {
        text += "<0<Paragraph " + std::to_string(i) +
                ": every heart taken counts one point against you and the queen of spades thirteen.\n";
    }
    v->SetStyle(1, 0.2f, 0.3f, 0.7f, 1, 1.4f);
    v->SetTextPointer(text.c_str());
    ASSERT_GT(v->GetTotalLines(), v->GetLinesPerPage());
    EXPECT_EQ(1, v->IsSideBarShown());
    EXPECT_FLOAT_EQ(500 - mwin_->GetLayoutSettings()->sidebar_width, v->GetTextAreaWidth());
    Draw();
    MoveTo(200, 200);
    MoveTo(200, 200);
    Wheel(-3);
    EXPECT_FLOAT_EQ(3, v->GetFirstLineDisplayed());
    // Scrolling up from a fraction of a line goes to line 0.
    v->GetSideBar()->SetPosDouble(0.5, 0, 0, 0);
    EXPECT_FLOAT_EQ(0.5f, v->GetFirstLineDisplayed());
    Wheel(1);
    EXPECT_FLOAT_EQ(0, v->GetFirstLineDisplayed());
    ResetLogForTest();
    EXPECT_EQ(0, v->SetStyle(0, 1, 1, 1, 1, 1));
    EXPECT_TRUE(LogContains("Style 0 is the button style and cannot be changed"));
}

TEST_F(ScriptTest, ShortTextHasNoBarAndATrailingTagStillShows) {
    MWinScriptButton* v = View(500, 300);
    v->SetTextPointer("A short text.<1<");
    EXPECT_EQ(0, v->IsSideBarShown());
    EXPECT_FLOAT_EQ(500, v->GetTextAreaWidth());
    ASSERT_EQ(2, v->GetNumParagraphs());
    EXPECT_EQ(v->GetParagraph(1)->start, v->GetParagraph(1)->text_length);
    Draw();
    // The text is drawn: dark ink in the view's first line.
    int ink = 0;
    for (int x = 60; x < 400; x++) {
        GLPixel p = ReadPixel(x, 50 + 10 + 14);
        if (p.r < 90 && p.g < 90) ink++;
    }
    EXPECT_GT(ink, 5);
}

}  // namespace
