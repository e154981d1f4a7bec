// The decks screen and the publish screen in the game's skin on a real window, over a real card adapter in a
// temporary home: the Decks page with its fan of samples and its buttons by deck, creating and deleting a deck
// through the popups, the Card Backs page with its grid and selection, and the publish screen's refusals and its
// question in full screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Cards.h"
#include "CardsScreens.h"
#include "DeckGen.h"
#include "DeckPublish.h"
#include "Decks.h"
#include "DecksControl.h"
#include "EngFile.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "GameGuiFixture.h"
#include "Jpeg/EngJpeg.h"
#include "LoadCards.h"
#include "MWinButton.h"
#include "MWinScreens.h"
#include "MWinWindow.h"
#include "PrefFolder.h"
#include "PrintControl.h"
#include "PrintSheets.h"
#include "PublishControl.h"
#include "Screens.h"
#include "TempHome.h"
#include "UserInfo.h"

namespace {

Game* NoGame() {
    static char game;
    return reinterpret_cast<Game*>(&game);
}

char FourColours(void*) { return 1; }

class DecksScreenTest : public GameGuiFixture {
protected:
    void SetUp() override {
        home_ = std::make_unique<TempHome>();
        PrefFolderSetup("Davave Decks Test", 0, nullptr, 1);
        GameGuiFixture::SetUp();
        if (HasFatalFailure()) return;
        // The bundle's English texts, as the game reads them (the window made the resources the working folder).
        ASSERT_EQ(1, EngLanguagesInit("Languages", nullptr, 0));
        memset(&user_, 0, sizeof(user_));
        strcpy(user_.name, "Ann");
        strcpy(user_.country_code, "NL");
        DecksSetDefaultOptions(&user_.options.decks, 1);
        cards_ = std::make_unique<Cards>(NoGame());
        const LoadCardsGameLink cards_link = {&user_.options.decks, &card_loading_, &quality_, &vars_,
                                              nullptr,              nullptr,        nullptr};
        loader_ = std::make_unique<LoadCards>(NoGame(), cards_.get(), &cards_link);
        loader_->Setup(FourColours, nullptr, 0);
        ASSERT_EQ(DECK_GEN_CREATED, DeckGenCreateNewDeck(loader_.get(), "Mine"));
        DeckGenSearchForDecks(loader_.get());
        user_.options.decks.cur_deck = 0;
        link_ = {loader_.get(), &user_, &game_mode_, nullptr, nullptr, nullptr, nullptr};
        screens_ = std::make_unique<MWinScreens>(mwin_, 0);
        set_ = std::make_unique<CardsScreens>(screens_.get(), &link_);
        ASSERT_EQ(1, set_->AddScreens());
    }
    void BeforeCloseDown() override {
        if (screens_) {
            screens_->End(0);
            screens_->RemoveAllScreens();
        }
        set_.reset();
        screens_.reset();
        loader_.reset();
        cards_.reset();
        GameGuiFixture::BeforeCloseDown();
    }
    void TearDown() override {
        GameGuiFixture::TearDown();
        EngLanguagesExit();
        home_.reset();
    }
    DecksCC* Decks() { return set_->GetDecks(); }
    MWinButton* B(const char* id) { return Decks()->Button(id); }
    void Start(EngUInt32 screen) {
        screens_->StartScreen(screen, -1);
        Draw();
    }
    void ClickButton(MWinButton* b) {
        ASSERT_NE(nullptr, b);
        const _Dimension* a = b->GetOrigArea();
        Click(a->x + a->width / 2, a->y + a->height / 2);
        Tick();
        Draw();
    }
    std::string DeckFolder(const char* name) {
        const char* f = cards_->DecksGetUserDecksDirectory(name, 0, CARDS_DECK_KIND_COMMON);
        return f ? f : "";
    }

    std::unique_ptr<TempHome> home_;
    UserInfo user_;
    EngUInt8 card_loading_ = 1, quality_ = 0, game_mode_ = DECK_MODE_MENUS;
    DecksVars vars_;
    std::unique_ptr<Cards> cards_;
    std::unique_ptr<LoadCards> loader_;
    DeckScreensLink link_;
    std::unique_ptr<MWinScreens> screens_;
    std::unique_ptr<CardsScreens> set_;
};

TEST_F(DecksScreenTest, TheDecksPageShowsTheSampleFanAndEnablesActionsByDeck) {
    Start(DECK_SCREEN_DECKS);
    for (int i = 0; i < DECKS_NUM_SAMPLES; i++) EXPECT_EQ(1, Decks()->Sample(i)->IsOk()) << i;
    EXPECT_FLOAT_EQ(180, Decks()->SampleY());
    EXPECT_FLOAT_EQ(-0.2f, Decks()->FanTurn());
    // A standard deck: only New and Print.
    EXPECT_TRUE(B("New")->IsEnabled());
    EXPECT_TRUE(B("Print")->IsEnabled());
    EXPECT_FALSE(B("Edit")->IsEnabled());
    EXPECT_FALSE(B("Delete")->IsEnabled());
    EXPECT_FALSE(B("Upload")->IsEnabled());
    EXPECT_TRUE(B("Deck")->IsShown());
    EXPECT_FALSE(B("Card1")->IsShown());
    // The fan is drawn over the black panel: some of its pixels are no longer black.
    Draw();
    int lit = 0;
    for (int x = 300; x < 540; x += 4) {
        const GLPixel p = ReadPixel(x, 200);
        lit += p.r + p.g + p.b > 120;
    }
    EXPECT_GT(lit, 10);
    // Every pixel the fan changes lies on its panel and clear of the Print and Upload buttons, in the menus
    // (the fan turned further) as at the table.
    for (EngUInt8 mode : {(EngUInt8)DECK_MODE_MENUS, (EngUInt8)DECK_MODE_TABLE}) {
        game_mode_ = mode;
        Draw();
        const std::vector<std::uint8_t> with_fan = ReadFrame();
        user_.options.decks_view = 1;
        Draw();
        user_.options.decks_view = 0;
        const std::vector<std::uint8_t> without = ReadFrame();
        int outside = 0, on_buttons = 0;
        ASSERT_EQ(640, eng_main_window_width);
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                const size_t at = ((size_t)y * 640 + x) * 4;
                int d = 0;
                for (int c = 0; c < 3; c++) d += std::abs((int)with_fan[at + c] - (int)without[at + c]);
                if (d < 24) continue;
                outside += x < 285 || x >= 542 || y < 155 || y >= 291;
                on_buttons += x >= 292 && x < 356 && y >= 236 && y < 284;
            }
        }
        EXPECT_EQ(0, outside) << "mode " << (int)mode;
        EXPECT_EQ(0, on_buttons) << "mode " << (int)mode;
    }
    game_mode_ = DECK_MODE_MENUS;
    Draw();
    // The player's own deck chosen in the list: Edit, Delete and Upload too.
    user_.options.decks.cur_deck = (EngInt16)DeckGenGetDeckNumFromName(loader_.get(), "Mine");
    EXPECT_EQ(1, Decks()->ButtonsCallback(B("Deck"), nullptr));
    Draw();
    EXPECT_TRUE(Decks()->Button("Edit")->IsEnabled());
    EXPECT_TRUE(Decks()->Button("Delete")->IsEnabled());
    EXPECT_TRUE(Decks()->Button("Upload")->IsEnabled());
}

TEST_F(DecksScreenTest, NewRefusesUnsafeAndTakenNamesAndMakesADeckFromTheTemplate) {
    Start(DECK_SCREEN_DECKS);
    struct Case {
        const char* name;
        bool made;
    };
    const Case cases[] = {{" Lead", false}, {"../Out", false}, {"Mine", false}, {"Test", true}};
    for (const Case& c : cases) {
        ClickButton(B("New"));
        ASSERT_TRUE(mwin_->PopupIsOn()) << c.name;
        strcpy(Decks()->NewDeckName(), c.name);
        mwin_->PopupTurnOffAndCallOkCB();
        Tick();
        // A refused name leaves its message up.
        EXPECT_EQ(!c.made, (bool)mwin_->PopupIsOn()) << c.name;
        if (mwin_->PopupIsOn()) mwin_->PopupTurnOff();
    }
    const int n = DeckGenGetDeckNumFromName(loader_.get(), "Test");
    ASSERT_GE(n, 0);
    EXPECT_EQ(n, user_.options.decks.cur_deck);
    EXPECT_TRUE(EngFileExists((DeckFolder("Test") + "/Settings.dat").c_str()));
    EXPECT_FALSE(EngFileDirectoryExists((DeckFolder("") + "/../Out").c_str()));
}

TEST_F(DecksScreenTest, DeleteAsksAndRemovesTheOwnDeck) {
    user_.options.decks.cur_deck = (EngInt16)DeckGenGetDeckNumFromName(loader_.get(), "Mine");
    Start(DECK_SCREEN_DECKS);
    ClickButton(B("Delete"));
    ASSERT_TRUE(mwin_->PopupIsOn());
    mwin_->PopupTurnOffAndCallCancelOrNoCB();
    EXPECT_TRUE(EngFileDirectoryExists(DeckFolder("Mine").c_str()));
    ClickButton(B("Delete"));
    mwin_->PopupTurnOffAndCallOkCB();
    Tick();
    Draw();
    EXPECT_FALSE(EngFileDirectoryExists(DeckFolder("Mine").c_str()));
    EXPECT_EQ(-1, DeckGenGetDeckNumFromName(loader_.get(), "Mine"));
    EXPECT_EQ(cards_->DecksGetNumStandardDecks() - 1, user_.options.decks.cur_deck);
    EXPECT_FALSE(B("Delete")->IsEnabled());
}

TEST_F(DecksScreenTest, UploadOfADeckWithoutPicturesOfItsOwnStaysWithAMessage) {
    user_.options.decks.cur_deck = (EngInt16)DeckGenGetDeckNumFromName(loader_.get(), "Mine");
    Start(DECK_SCREEN_DECKS);
    ClickButton(B("Upload"));
    EXPECT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ(DECK_SCREEN_DECKS, screens_->GetCurrentScreen());
}

TEST_F(DecksScreenTest, TheCardBacksPageShowsTheGridAndMovesTheSelection) {
    user_.options.decks_view = 1;
    Start(DECK_SCREEN_DECKS);
    EXPECT_FALSE(B("Deck")->IsShown());
    for (int n = 0; n < DECKS_FIRST_CUSTOM_BACK; n++) {
        EXPECT_EQ(1, Decks()->Thumbnail(n)->IsOk()) << n;
    }
    char id[16];
    for (int n = DECKS_FIRST_CUSTOM_BACK; n < DECKS_NUM_BACKS; n++) {
        snprintf(id, sizeof(id), "Card%d", n + 1);
        EXPECT_FALSE(B(id)->IsShown()) << id;
        EXPECT_STREQ("+", Decks()->CornerText(n));
    }
    // The grid as laid out from the background: 8 columns of 48.625 x 55 within "BackBg".
    const _Dimension* bg = B("BackBg")->GetOrigArea();
    EXPECT_FLOAT_EQ(97, bg->x);
    EXPECT_FLOAT_EQ(129, bg->y);
    EXPECT_FLOAT_EQ(447, bg->width);
    EXPECT_FLOAT_EQ(258, bg->height);
    EXPECT_FLOAT_EQ(48.625f, B("Card1")->GetOrigArea()->width);
    EXPECT_FLOAT_EQ(55, B("Card1")->GetOrigArea()->height);
    ClickButton(B("Card3"));
    EXPECT_EQ(2, user_.options.decks.cur_back);
    const _Dimension* card = B("Card3")->GetOrigArea();
    const _Dimension* sel = B("CardSel")->GetOrigArea();
    EXPECT_FLOAT_EQ(card->x - 2, sel->x);
    EXPECT_FLOAT_EQ(card->y - 3, sel->y);
    EXPECT_FLOAT_EQ(card->width + 4, sel->width);
}

TEST_F(DecksScreenTest, ThePublishScreenSendsNothingUntilBothAnswersAreYes) {
    user_.options.decks.cur_deck = (EngInt16)DeckGenGetDeckNumFromName(loader_.get(), "Mine");
    Start(DECK_SCREEN_PUBLISH);
    PublishCC* publish = set_->GetPublish();
    // The player's name stands in for a missing publisher name.
    EXPECT_STREQ("Ann", user_.options.deck_gen.publisher);
    EXPECT_FALSE(publish->Button("Status")->IsShown());
    EXPECT_EQ(DECK_PUBLISH_FAILED, publish->SendCB());
    EXPECT_STREQ("Publish_MustAcceptCopyright", publish->LastPopup()->text);
    mwin_->PopupTurnOff();
    publish->Button("Copy")->ChoiceSetSel(1, 1);
    EXPECT_EQ(DECK_PUBLISH_FAILED, publish->SendCB());
    EXPECT_STREQ("Publish_MustAlllow", publish->LastPopup()->text);
    Draw();
}

// In full screen the send first asks whether the Internet connection was tested, and a no stops it before anything
// else; in a window nothing is asked.
// A group of its own, so that each group's cases stay within the time-out of a test.
class PublishQuestionTest : public DecksScreenTest {};
int g_tested_asked = 0;
char g_tested_answer = 1;
char TestedAnswer(void*) {
    g_tested_asked++;
    return g_tested_answer;
}

TEST_F(PublishQuestionTest, InFullScreenTheSendAsksWhetherTheConnectionWasTested) {
    link_.is_internet_tested = TestedAnswer;
    set_->SetLink(&link_);
    user_.options.decks.cur_deck = (EngInt16)DeckGenGetDeckNumFromName(loader_.get(), "Mine");
    Start(DECK_SCREEN_PUBLISH);
    PublishCC* publish = set_->GetPublish();
    const char windowed = eng_main_window_windowed;
    const struct {
        char windowed;
        char answer;
        int asked;
        int result;
    } cases[] = {{0, 0, 1, DECK_PUBLISH_QUIET}, {0, 1, 1, DECK_PUBLISH_FAILED}, {1, 0, 0, DECK_PUBLISH_FAILED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowed) + " " + std::to_string(c.answer));
        g_tested_asked = 0;
        g_tested_answer = c.answer;
        eng_main_window_windowed = c.windowed;
        EXPECT_EQ(c.result, publish->SendCB());
        eng_main_window_windowed = windowed;
        EXPECT_EQ(c.asked, g_tested_asked);
        // Past the question, the copyright answer is the first to stop the send.
        EXPECT_EQ(c.result == DECK_PUBLISH_FAILED, mwin_->PopupIsOn() != 0);
        mwin_->PopupTurnOff();
    }
}

}  // namespace

namespace {

// A chooser that answers at once with the picture a test put in place.
std::string g_chosen, g_folder;
int g_chooser_opened = 0;
char ChooseAtOnce(MWin*, const char*, const char*, const char* const*, DeckScreensPictureCB done, void* context) {
    g_chooser_opened++;
    done(context, g_chosen.c_str(), g_folder.c_str());
    return 1;
}

TEST_F(DecksScreenTest, ACustomBackIsTheChosenPictureAndBecomesTheCurrentBack) {
    const std::string dir = MakeTempDir("decks_backs");
    std::vector<unsigned char> rgb(64 * 64 * 3, 200);
    ASSERT_EQ(1, EngJpegWriteFileFromBuffer((dir + "/Holiday.jpg").c_str(), 90, 72, 64, 64, rgb.data()));
    g_chosen = dir + "/Holiday.jpg";
    g_folder = dir;
    g_chooser_opened = 0;
    link_.choose_file = ChooseAtOnce;
    set_->SetLink(&link_);
    user_.options.decks_view = 1;
    Start(DECK_SCREEN_DECKS);
    ClickButton(B("Card20Edit"));
    EXPECT_EQ(1, g_chooser_opened);
    // Stored without its ending, loaded, and made the current back.
    EXPECT_EQ(dir + "/Holiday", std::string(user_.options.decks.custom_backs[3]));
    EXPECT_EQ(19, user_.options.decks.cur_back);
    EXPECT_EQ(1, Decks()->Thumbnail(19)->IsOk());
    EXPECT_TRUE(B("Card20")->IsShown());
    EXPECT_STREQ(dir.c_str(), user_.options.last_photo_folder);
    // While another back is current its corner removes the picture.
    ClickButton(B("Card1"));
    EXPECT_EQ(0, user_.options.decks.cur_back);
    EXPECT_STREQ("-", Decks()->CornerText(19));
    ClickButton(B("Card20Edit"));
    EXPECT_EQ(1, g_chooser_opened);
    EXPECT_EQ('\0', user_.options.decks.custom_backs[3][0]);
    EXPECT_FALSE(B("Card20")->IsShown());
    RemoveTree(dir);
}

}  // namespace

namespace {

TEST_F(DecksScreenTest, ThePrintScreenWritesTheSevenSheetsWithThePlayersOptions) {
    Start(DECK_SCREEN_PRINT);
    PrintCC* print = set_->GetPrint();
    ASSERT_NE(nullptr, print->Button("CreateFiles"));
    // Cards only, two colours on the sheets whatever the table uses.
    print->Button("ImagesSize")->ChoiceSetSel(1, 1);
    EXPECT_EQ(1, user_.options.print_cards.choices[0]);
    const std::string out = home_->Path() + "/Printed";
    ASSERT_EQ(1, print->DoCreateFiles(out.c_str()));
    EXPECT_TRUE(mwin_->PopupIsOn());
    EXPECT_TRUE(EngFileExists((out + "/Card Backs.jpg").c_str()));
    for (int sheet = 1; sheet <= 6; sheet++) {
        EXPECT_TRUE(EngFileExists((out + "/Card Fronts " + std::to_string(sheet) + ".jpg").c_str())) << sheet;
    }
    EXPECT_EQ(1, cards_->DecksGetFourColourSetting());
    Draw();
}

// Create Files into the Downloads folder of a new home, which has none: the folder is made and the sheets are where
// the popup says. Where no Downloads folder can be made (a file stands in its place) the job writes nothing
// anywhere and the popup says it failed. The help buttons beside the three options show "?".
TEST_F(DecksScreenTest, ThePrintScreenMakesTheDownloadsFolderOrSaysThePrintFailed) {
    Start(DECK_SCREEN_PRINT);
    PrintCC* print = set_->GetPrint();
    for (const char* id : {"CardShapeInfo", "ImagesSizeInfo", "BlurInfo"}) {
        ASSERT_NE(nullptr, print->Button(id)) << id;
        EXPECT_STREQ("?", print->Button(id)->GetTextP()) << id;
    }
    const auto popup = [&](std::string* title) {
        MWinWindow* w = mwin_->GetWindowFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", 1);
        MWinButton* m = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 1);
        *title = w && w->GetTitle() ? w->GetTitle() : "";
        return m && m->GetTextP() ? std::string(m->GetTextP()) : std::string();
    };
    char cwd[1024];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
    const std::string astray = std::string(cwd) + "/" + PRINT_OUTPUT_FOLDER;
    const std::string downloads = home_->Path() + "/Downloads";
    ASSERT_FALSE(EngFileDirectoryExists(downloads.c_str()));
    print->Button("ImagesSize")->ChoiceSetSel(1, 1);
    ClickButton(print->Button("CreateFiles"));
    std::string title;
    ASSERT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ(EngLanguagesGetString("Print_CreatedOkMessageDownloads"), popup(&title));
    EXPECT_EQ("", title);
    const std::string out = downloads + "/" + PRINT_OUTPUT_FOLDER;
    EXPECT_TRUE(EngFileExists((out + "/Card Backs.jpg").c_str()));
    EXPECT_TRUE(EngFileExists((out + "/Card Fronts 6.jpg").c_str()));
    Draw();
    std::string written = TestScreenPath();
    written.insert(written.size() - 4, ".Written");
    EXPECT_TRUE(SaveFramePng(written));
    mwin_->PopupTurnOff();

    RemoveTree(downloads);
    WriteWholeFile(downloads, "not a folder");
    ClickButton(print->Button("CreateFiles"));
    ASSERT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ("Problem generating deck", popup(&title));
    EXPECT_EQ("ERROR", title);
    EXPECT_EQ(1, cards_->DecksGetFourColourSetting());
    EXPECT_FALSE(EngFileDirectoryExists(astray.c_str())) << "written into the working folder";
    RemoveTree(astray);
    Draw();
}

}  // namespace
