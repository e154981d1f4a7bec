// The Facebook logo for buttons on a real window in the game's skin: the picture painted at build time, loaded,
// and drawn as two buttons' backgrounds, the large form dimmed at rest and full under the pointer, the small form
// the same in every state and a little see-through.
#include <cstring>

#include "EngTexture.h"
#include "FacebookLogo.h"
#include "GameGuiFixture.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

namespace {

// Where the two forms lie in the picture (pixels of its 256 x 256, from the top-left) and their colours there.
const int kBlueX = 28, kBlueY = 94;          // large: the square's blue, left of the "f"
const int kStemX = 69, kStemY = 94;          // large: the "f"'s stem
const int kHookX = 94, kHookY = 30;          // large: the "f"'s hook, top right (blue when drawn upside down)
const int kSmallBlueX = 150, kSmallBlueY = 64;  // small: the disc's blue
const int kSmallStemX = 196, kSmallStemY = 90;  // small: the "f"'s stem
const int kLargeBlue[3] = {55, 87, 155};
const int kSmallBlue[3] = {61, 94, 163};
const int kClear[3] = {13, 20, 31};

class FacebookLogoTest : public GameGuiFixture {
protected:
    void BeforeCloseDown() override {
        FacebookDestroyGraphics();
        GameGuiFixture::BeforeCloseDown();
    }

    // A window without a background holding two empty push buttons of the picture's quarter size.
    void AddButtons() {
        MWinCollection* c = mwin_->GetDesktop()->AddCollection("Logo");
        ASSERT_NE(nullptr, c);
        MWinWindowCreateInfo info;
        memset(&info, 0, sizeof(info));
        info.w = 640;
        info.h = 480;
        MWinCopyID(info.back_texbut_id, mwt_none_id);
        MWinCopyID(info.title_texbut_id, mwt_none_id);
        MWinWindow* w = c->AddWindow("MainWin", &info);
        ASSERT_NE(nullptr, w);
        large_ = w->AddButton("Large", MWIN_BUTTON_PUSH, mwt_none_id, "", kLargeX, kTop, 128, 128);
        small_ = w->AddButton("Small", MWIN_BUTTON_PUSH, mwt_none_id, "", kSmallX, kTop, 128, 128);
        ASSERT_NE(nullptr, large_);
        ASSERT_NE(nullptr, small_);
    }
    GLPixel Large(int x, int y) { return ReadPixel(kLargeX + x, kTop + y); }
    GLPixel Small(int x, int y) { return ReadPixel(kSmallX + x - 128, kTop + y); }
    // The drawn colour of a picture colour at a tint and an alpha over the clear colour.
    static ::testing::AssertionResult Shows(const GLPixel& p, const int colour[3], float tint, float alpha) {
        int want[3];
        for (int i = 0; i < 3; i++) want[i] = (int)(colour[i] * tint * alpha + kClear[i] * (1 - alpha) + 0.5f);
        return PixelNear(p, want[0], want[1], want[2], 12);
    }
    void Frame(float x, float y) {
        MoveTo(x, y);
        Tick();
        Draw();
    }

    static const int kLargeX = 100, kSmallX = 300, kTop = 100;
    MWinButton* large_ = nullptr;
    MWinButton* small_ = nullptr;
};

TEST_F(FacebookLogoTest, RefusesWhatItCannotUse) {
    struct Case {
        const char* what;
        const char* path;
        const char* logged;
    } cases[] = {
        {"no name", "", "No texture filename specified"},
        {"a missing file", "NoFacebookLogo.png", "File <NoFacebookLogo.png> does not exist"},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(0, FacebookCreateGraphics(c.path)) << c.what;
        EXPECT_TRUE(LogContains(c.logged)) << c.what;
        EXPECT_FALSE(fb_tex.IsOk()) << c.what;
    }
    EXPECT_EQ(0, FacebookCreateGraphics(nullptr));
    EXPECT_EQ(0, FacebookAttachLogoToButton(nullptr, 1));
    EXPECT_TRUE(LogContains("No button"));
}

TEST_F(FacebookLogoTest, LargeFormRestsDimmedAndLightsUpSmallFormStaysTheSame) {
    ASSERT_EQ(1, FacebookCreateGraphics("FacebookLogo.png"));
    ASSERT_TRUE(fb_tex.IsOk());
    AddButtons();
    if (HasFatalFailure()) return;
    // The small form first on the large button too: the large form then replaces it in every state.
    ASSERT_EQ(1, FacebookAttachLogoToButton(large_, 1));
    ASSERT_EQ(1, FacebookAttachLogoToButton(large_, 0));
    ASSERT_EQ(1, FacebookAttachLogoToButton(small_, 1));
    const int white[3] = {255, 255, 255};

    Frame(20, 460);
    EXPECT_TRUE(Shows(Large(kBlueX, kBlueY), kLargeBlue, 0.7f, 1));
    EXPECT_TRUE(Shows(Large(kStemX, kStemY), white, 0.7f, 1));
    EXPECT_TRUE(Shows(Large(kHookX, kHookY), white, 0.7f, 1));
    EXPECT_TRUE(Shows(Large(2, 2), kClear, 1, 1)) << "the square's rounded corner is clear";
    EXPECT_TRUE(Shows(Small(kSmallBlueX, kSmallBlueY), kSmallBlue, 1, 0.8f));
    EXPECT_TRUE(Shows(Small(kSmallStemX, kSmallStemY), white, 1, 0.8f));

    // Under the pointer: the large form in full; the small one as before.
    Frame(kSmallX + 40, kTop + 40);
    EXPECT_TRUE(Shows(Small(kSmallBlueX, kSmallBlueY), kSmallBlue, 1, 0.8f));
    EXPECT_TRUE(Shows(Small(kSmallStemX, kSmallStemY), white, 1, 0.8f));
    Frame(kLargeX + 10, kTop + 64);
    EXPECT_TRUE(Shows(Large(kBlueX, kBlueY), kLargeBlue, 1, 1));
    EXPECT_TRUE(Shows(Large(kStemX, kStemY), white, 1, 1));
    EXPECT_TRUE(Shows(Large(kHookX, kHookY), white, 1, 1));
    EXPECT_TRUE(Shows(Large(kHookX, 128 - kHookY), kLargeBlue, 1, 1)) << "drawn upside down";
}

}  // namespace
