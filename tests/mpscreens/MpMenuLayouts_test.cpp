// Where the game-type, network options and manual connection screens put their controls in each of the five
// layouts, and what each layout hides or leaves out, checked on the tables and on the screens built in the real
// window.
#include <cstring>
#include <string>

#include "DirectClientControl.h"
#include "DirectServerControl.h"
#include "LogCapture.h"
#include "MWin.h"
#include "MWinDesktop.h"
#include "MpDirectLayouts.h"
#include "MpLayoutCheck.h"
#include "MpMenuLayouts.h"
#include "MpOptionsControl.h"
#include "MpScreenFixture.h"
#include "MpScreens.h"
#include "MpSelectControl.h"

namespace {

// No control has a negative place or size, and every control exists in every layout.
void CheckAllPlaced(const UserScreensControl* table, int n) {
    for (int i = 0; i < n; i++) {
        for (int l = 0; l < USER_SCREENS_NUM_LAYOUTS; l++) {
            const float* a = table[i].area[l];
            EXPECT_TRUE(a[0] >= 0 && a[1] >= 0 && a[2] > 0 && a[3] > 0) << table[i].id << " layout " << l;
        }
    }
}

TEST(MpMenuLayoutsTest, GameTypeControlsInEveryLayout) {
    MpSelectButtons slots;
    UserScreensControl table[MP_SELECT_NUM_CONTROLS];
    MpSelectLayoutControls(&slots, table);
    // The order of adding is the order of Tab: Private comes before Casual.
    const char* order[MP_SELECT_NUM_CONTROLS] = {"Title",           "Competitive", "Private",    "Casual",
                                                 "CompetitiveInfo", "PrivateInfo", "CasualInfo", "Back"};
    MWinButton** slot = &slots.title;
    for (int i = 0; i < MP_SELECT_NUM_CONTROLS; i++) {
        EXPECT_STREQ(table[i].id, order[i]);
        EXPECT_EQ(table[i].slot, slot + i) << order[i];
    }
    CheckAllPlaced(table, MP_SELECT_NUM_CONTROLS);
    const MpLayoutRect cases[] = {
        {"Title", 0, 0, 0, 640, 30},
        {"Competitive", 0, 240, 173.75f, 160, 35},
        {"Casual", 0, 240, 221.25f, 160, 35},
        {"Private", 0, 240, 271.25f, 160, 35},
        {"CompetitiveInfo", 0, 415, 173.75f, 25, 35},
        {"CasualInfo", 0, 415, 221.25f, 25, 35},
        {"PrivateInfo", 0, 415, 271.25f, 25, 35},
        {"Back", 0, 290, 430, 60, 30},
        {"Title", 1, 70, 320, 155, 40},
        {"Competitive", 1, 165, 125, 310, 50},
        {"Casual", 1, 165, 190, 310, 50},
        {"Private", 1, 165, 255, 310, 50},
        {"PrivateInfo", 1, 500, 255, 80, 50},
        {"Back", 1, 410, 445, 55, 25},
        {"Competitive", 2, 187.5f, 112.5f, 265, 50},
        {"Casual", 2, 187.5f, 187.5f, 265, 50},
        {"Private", 2, 187.5f, 262.5f, 265, 50},
        {"CasualInfo", 2, 475, 187.5f, 50, 50},
        {"Back", 2, 410, 445, 55, 25},
        {"Title", 3, 0, 0, 640, 30},
        {"Competitive", 3, 195, 155, 250, 35},
        {"Private", 3, 195, 255, 250, 35},
        {"CompetitiveInfo", 3, 465, 155, 50, 35},
        {"Title", 4, 0, 0, 640, 35},
        {"Casual", 4, 210, 202.5f, 220, 35},
        {"Private", 4, 210, 252.5f, 220, 35},
        {"PrivateInfo", 4, 450, 252.5f, 30, 35},
        {"Back", 4, 410, 445, 55, 25},
    };
    MpLayoutCheck(table, MP_SELECT_NUM_CONTROLS, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(MpMenuLayoutsTest, NetworkOptionsControlsInEveryLayout) {
    MpOptionsButtons slots;
    UserScreensControl table[MP_OPTIONS_NUM_CONTROLS];
    MpOptionsLayoutControls(&slots, table);
    const char* order[MP_OPTIONS_NUM_CONTROLS] = {
        "Title",         "Bg",           "AutoLoginText",  "AutoLogin",     "PortText",          "Port",
        "PortsCloseText", "PortsClose",  "PortsCloseInfo", "PortsText1",    "PortsText2",        "ShowOnlineText",
        "ShowOnline",    "ShowOfflineText", "ShowOffline", "ShowNumOnlineText", "ShowNumOnline", "SoundsText",
        "Sounds",        "ChatSoundsText", "ChatSounds",   "PortInfo",      "AutoLoginInfo",     "Div1",
        "Div2",          "Div3",         "ShowInfo",       "Done"};
    MWinButton** slot = &slots.title;
    for (int i = 0; i < MP_OPTIONS_NUM_CONTROLS; i++) {
        EXPECT_STREQ(table[i].id, order[i]);
        EXPECT_EQ(table[i].slot, slot + i) << order[i];
    }
    CheckAllPlaced(table, MP_OPTIONS_NUM_CONTROLS);
    const MpLayoutRect normal[] = {
        {"Title", 0, 0, 0, 640, 35},           {"Bg", 0, 60, 45, 520, 305},
        {"AutoLoginText", 0, 35, 430, 40, 25}, {"AutoLogin", 0, 180, 430, 30, 25},
        {"PortText", 0, 120, 55, 245, 25},     {"Port", 0, 370, 55, 120, 25},
        {"PortsCloseText", 0, 115, 85, 250, 25}, {"PortsClose", 0, 370, 85, 120, 25},
        {"PortsCloseInfo", 0, 495, 85, 25, 25}, {"PortsText1", 0, 130, 120, 260, 20},
        {"PortsText2", 0, 395, 120, 100, 20},  {"ShowOnlineText", 0, 120, 165, 245, 25},
        {"ShowOnline", 0, 370, 165, 120, 25},  {"ShowOfflineText", 0, 120, 195, 245, 25},
        {"ShowOffline", 0, 370, 195, 120, 25}, {"ShowNumOnlineText", 0, 120, 225, 245, 25},
        {"ShowNumOnline", 0, 370, 225, 120, 25}, {"SoundsText", 0, 120, 280, 185, 25},
        {"Sounds", 0, 310, 280, 210, 25},      {"ChatSoundsText", 0, 120, 310, 185, 25},
        {"ChatSounds", 0, 310, 310, 120, 25},  {"PortInfo", 0, 495, 55, 25, 25},
        {"AutoLoginInfo", 0, 135, 430, 40, 25}, {"Div1", 0, 20, 465, 415, 10},
        {"Div2", 0, 60, 150, 520, 2},          {"Div3", 0, 60, 265, 520, 2},
        {"ShowInfo", 0, 495, 195, 25, 25},     {"Done", 0, 270, 355, 100, 30},
    };
    MpLayoutCheck(table, MP_OPTIONS_NUM_CONTROLS, normal, sizeof(normal) / sizeof(normal[0]));
    // The phone and tablet layouts: labels above (phone portrait) or beside their controls.
    const MpLayoutRect others[] = {
        {"PortText", 1, 15, 10, 530, 25},      {"Port", 1, 170, 40, 300, 45},
        {"PortInfo", 1, 490, 40, 60, 45},      {"ShowInfo", 1, 490, 370, 60, 45},
        {"ChatSounds", 1, 170, 640, 300, 45},  {"Port", 2, 370, 10, 180, 55},
        {"Sounds", 2, 370, 375, 180, 55},      {"PortsText2", 2, 370, 130, 180, 30},
        {"PortText", 3, 15, 15, 250, 30},      {"Port", 3, 270, 15, 150, 30},
        {"ShowOnline", 3, 350, 130, 150, 30},  {"ChatSounds", 3, 270, 280, 150, 30},
        {"Port", 4, 310, 15, 150, 35},         {"ShowNumOnline", 4, 370, 225, 150, 35},
        {"ChatSounds", 4, 310, 315, 150, 35},  {"Div3", 4, 15, 267, 610, 2},
    };
    MpLayoutCheck(table, MP_OPTIONS_NUM_CONTROLS, others, sizeof(others) / sizeof(others[0]));
    // Labels are right-aligned beside their controls, the port numbers left-aligned after the sentence.
    EXPECT_EQ(MWIN_ALIGN_RIGHT, MpLayoutFind(table, MP_OPTIONS_NUM_CONTROLS, "PortsText1")->align);
    EXPECT_EQ(MWIN_ALIGN_LEFT, MpLayoutFind(table, MP_OPTIONS_NUM_CONTROLS, "PortsText2")->align);
    EXPECT_EQ(MWIN_BUTTON_TEXT_EDIT, MpLayoutFind(table, MP_OPTIONS_NUM_CONTROLS, "Port")->type);
    EXPECT_EQ(MWIN_BUTTON_CHOICE, MpLayoutFind(table, MP_OPTIONS_NUM_CONTROLS, "Sounds")->type);
}

// Which controls each layout of a manual connection screen makes (1) or leaves out (0).
void CheckMade(const UserScreensControl* table, int n, const char* id, const int made[USER_SCREENS_NUM_LAYOUTS]) {
    const UserScreensControl* c = MpLayoutFind(table, n, id);
    ASSERT_NE(c, nullptr) << id;
    for (int l = 0; l < USER_SCREENS_NUM_LAYOUTS; l++) EXPECT_EQ(made[l], c->area[l][2] > 0 ? 1 : 0) << id << l;
}

TEST(MpMenuLayoutsTest, ManualClientControlsInEveryLayout) {
    DirectClientButtons slots;
    UserScreensControl table[DIRECT_CLIENT_NUM_CONTROLS];
    DirectClientLayoutControls(&slots, table);
    const char* order[DIRECT_CLIENT_NUM_CONTROLS] = {"Title", "SelectText", "Search", "IpList", "Quit", "Status",
                                                     "EnterText", "Ip", "IpAdd", "IpDel", "Paste", "Port",
                                                     "PortText", "IpListCurrent", "IpListPrev", "IpListNext"};
    MWinButton** slot = &slots.title;
    for (int i = 0; i < DIRECT_CLIENT_NUM_CONTROLS; i++) {
        EXPECT_STREQ(table[i].id, order[i]);
        EXPECT_EQ(table[i].slot, slot + i) << order[i];
    }
    const int normal_only[] = {1, 0, 0, 0, 0}, mobile_only[] = {0, 1, 1, 1, 1}, not_phone[] = {1, 0, 0, 1, 1};
    for (const char* id : {"IpList", "Paste"}) CheckMade(table, DIRECT_CLIENT_NUM_CONTROLS, id, normal_only);
    for (const char* id : {"IpListCurrent", "IpListPrev", "IpListNext"}) {
        CheckMade(table, DIRECT_CLIENT_NUM_CONTROLS, id, mobile_only);
    }
    CheckMade(table, DIRECT_CLIENT_NUM_CONTROLS, "Title", not_phone);
    const MpLayoutRect cases[] = {
        {"Title", 0, 0, 0, 640, 30},         {"SelectText", 0, 160, 85, 320, 30},
        {"Search", 0, 230, 345, 180, 40},    {"IpList", 0, 160, 115, 320, 30},
        {"Quit", 0, 285, 437.71f, 70, 35},   {"Status", 0, 25, 400, 591.61f, 27.13f},
        {"EnterText", 0, 160, 180, 320, 30}, {"Ip", 0, 160, 210, 320, 30},
        {"IpAdd", 0, 495, 210, 80, 30},      {"IpDel", 0, 495, 115, 80, 30},
        {"Paste", 0, 65, 210, 80, 30},       {"Port", 0, 285, 290, 70, 35},
        {"PortText", 0, 250, 260, 140, 25},  {"Search", 1, 220, 375, 200, 50},
        {"Quit", 1, 10, 435, 120, 40},       {"IpListCurrent", 1, 115, 55, 410, 40},
        {"Search", 2, 245, 375, 150, 55},    {"IpListCurrent", 2, 150, 55, 340, 50},
        {"IpListPrev", 2, 70, 55, 75, 50},   {"Search", 3, 220, 395, 200, 30},
        {"Quit", 3, 10, 445, 120, 30},       {"Title", 3, 0, 0, 640, 30},
        {"Search", 4, 240, 390, 160, 35},    {"Quit", 4, 10, 440, 100, 35},
        {"IpListCurrent", 4, 170, 95, 300, 35},
    };
    MpLayoutCheck(table, DIRECT_CLIENT_NUM_CONTROLS, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(MpMenuLayoutsTest, ManualHostControlsInEveryLayout) {
    DirectServerButtons slots;
    UserScreensControl table[DIRECT_SERVER_NUM_CONTROLS];
    DirectServerLayoutControls(&slots, "Look It Up", table);
    const char* order[DIRECT_SERVER_NUM_CONTROLS] = {
        "Title", "PlayersText", "CopyLIP1", "LIP1", "Quit",     "Status", "LIP1Text",    "CopyIIP",  "IIP",
        "IIPText", "Port",      "PortText", "Host", "CopyLIP2", "LIP2",   "LIP2Text", "IIPTextNote", "IIPLookup"};
    MWinButton** slot = &slots.title;
    for (int i = 0; i < DIRECT_SERVER_NUM_CONTROLS; i++) {
        EXPECT_STREQ(table[i].id, order[i]);
        EXPECT_EQ(table[i].slot, slot + i) << order[i];
    }
    EXPECT_STREQ("Look It Up", MpLayoutFind(table, DIRECT_SERVER_NUM_CONTROLS, "IIPLookup")->text);
    const int normal_only[] = {1, 0, 0, 0, 0}, not_phone[] = {1, 0, 0, 1, 1};
    for (const char* id : {"CopyLIP1", "CopyLIP2", "CopyIIP"}) {
        CheckMade(table, DIRECT_SERVER_NUM_CONTROLS, id, normal_only);
    }
    CheckMade(table, DIRECT_SERVER_NUM_CONTROLS, "Title", not_phone);
    const MpLayoutRect cases[] = {
        {"Title", 0, 0, 0, 640, 30},          {"PlayersText", 0, 125, 50, 390, 20},
        {"CopyLIP1", 0, 460, 85, 55, 25},     {"LIP1", 0, 265, 85, 190, 25},
        {"Quit", 0, 285, 437.71f, 70, 35},    {"Status", 0, 25, 390, 591.61f, 37.13f},
        {"LIP1Text", 0, 125, 85, 130, 25},    {"CopyIIP", 0, 460, 145, 55, 25},
        {"IIP", 0, 265, 145, 190, 25},        {"IIPText", 0, 125, 145, 130, 25},
        {"Port", 0, 285, 290, 70, 35},        {"PortText", 0, 250, 260, 140, 25},
        {"Host", 0, 250, 345, 140, 40},       {"CopyLIP2", 0, 460, 115, 55, 25},
        {"LIP2", 0, 265, 115, 190, 25},       {"LIP2Text", 0, 125, 115, 130, 25},
        {"IIPTextNote", 0, 130, 180, 250, 25}, {"IIPLookup", 0, 385, 180, 130, 25},
        {"LIP1", 1, 325, 50, 300, 30},        {"LIP2Text", 1, 10, 85, 310, 30},
        {"IIP", 1, 325, 120, 300, 30},        {"Host", 1, 180, 360, 280, 50},
        {"Quit", 1, 10, 435, 120, 40},        {"Port", 1, 240, 290, 160, 40},
        {"LIP1", 2, 325, 70, 300, 40},        {"IIP", 2, 325, 160, 300, 40},
        {"PortText", 2, 157.5f, 300, 210, 40}, {"Port", 2, 367.5f, 300, 115, 40},
        {"Host", 2, 217.5f, 370, 205, 50},    {"LIP1", 3, 325, 105, 300, 30},
        {"IIP", 3, 325, 175, 300, 30},        {"Host", 3, 230, 395, 180, 30},
        {"LIP2", 4, 325, 130, 300, 30},       {"Host", 4, 240, 380, 160, 35},
    };
    MpLayoutCheck(table, DIRECT_SERVER_NUM_CONTROLS, cases, sizeof(cases) / sizeof(cases[0]));
    EXPECT_EQ(MWIN_ALIGN_RIGHT, MpLayoutFind(table, DIRECT_SERVER_NUM_CONTROLS, "LIP1Text")->align);
}

class MpMenuLayoutsScreenTest : public MpScreenFixture {
protected:
    void TearDown() override {
        mwin_->SetScreenLayout(ENG_LAYOUT_NORMAL);
        MpScreenFixture::TearDown();
    }
    void Enter(EngUInt32 id) {
        screens_->StartScreen(MAIN_SCREEN_ID, 0);
        Frame();
        mwin_->GotoScreen(id, nullptr);
        Frame();
    }
};

// Each layout makes every control; what the layout leaves out of sight is hidden at once.
TEST_F(MpMenuLayoutsScreenTest, EveryLayoutMakesEveryControlAndHidesItsOwn) {
    for (int layout = 0; layout < USER_SCREENS_NUM_LAYOUTS; layout++) {
        mwin_->SetScreenLayout((EngLayout)layout);
        Enter(MP_OPTIONS_SCREEN_ID);
        const MpOptionsButtons* b = screens_->GetMpGameScreens()->GetMpOptionsCC()->GetButtons();
        MWinButton* const* all = &b->title;
        for (int i = 0; i < MP_OPTIONS_NUM_CONTROLS; i++) ASSERT_NE(nullptr, all[i]) << "layout " << layout << " #" << i;
        const bool normal = layout == 0;
        const float port_x[USER_SCREENS_NUM_LAYOUTS] = {370, 170, 370, 270, 310};
        EXPECT_FLOAT_EQ(port_x[layout], b->port->GetOrigArea()->x) << layout;
        for (MWinButton* hidden : {b->auto_login_text, b->auto_login, b->auto_login_info, b->div1}) {
            EXPECT_FALSE(hidden->IsShown()) << hidden->GetID() << " layout " << layout;
        }
        for (MWinButton* c : {b->title, b->bg, b->done}) EXPECT_EQ(normal, c->IsShown() != 0) << c->GetID() << layout;
        screens_->End(0);
        Frame();

        Enter(MP_SELECT_SCREEN_ID);
        const MpSelectButtons* s = screens_->GetMpGameScreens()->GetMpSelectCC()->GetButtons();
        MWinButton* const* choices = &s->title;
        for (int i = 0; i < MP_SELECT_NUM_CONTROLS; i++) ASSERT_NE(nullptr, choices[i]) << layout << " #" << i;
        EXPECT_EQ(normal, s->title->IsShown() != 0) << layout;
        EXPECT_TRUE(s->back->IsShown()) << layout;
        screens_->End(0);
        Frame();

        // The manual client screen: the pointers of the controls a layout leaves out stay null.
        Enter(MP_DIRECT_CLIENT_SCREEN_ID);
        const DirectClientButtons* c = screens_->GetMpGameScreens()->GetDirectClientCC()->GetButtons();
        EXPECT_EQ(normal, c->ip_list != nullptr) << layout;
        EXPECT_EQ(normal, c->paste != nullptr) << layout;
        EXPECT_EQ(!normal, c->ip_list_current != nullptr) << layout;
        EXPECT_EQ(layout != 1 && layout != 2, c->title != nullptr) << layout;
        EXPECT_NE(nullptr, c->search);
        screens_->End(0);
        Frame();
    }
}

TEST_F(MpMenuLayoutsScreenTest, CollectionLeftOnTheDesktopRefusesTheScreen) {
    const struct {
        const char* collection;
        MWinCollectionController* cc;
    } cases[] = {
        {"MpOptions", screens_->GetMpGameScreens()->GetMpOptionsCC()},
        {"MpSelect", screens_->GetMpGameScreens()->GetMpSelectCC()},
        {"DirectClient", screens_->GetMpGameScreens()->GetDirectClientCC()},
        {"DirectServer", screens_->GetMpGameScreens()->GetDirectServerCC()},
    };
    for (const auto& c : cases) {
        ASSERT_NE(nullptr, mwin_->GetDesktop()->AddCollection(c.collection));
        ResetLogForTest();
        MWinCollectionController* cc = c.cc;
        EXPECT_EQ(0, cc->CreateCollection(mwin_));
        EXPECT_TRUE(LogContains(std::string("Could not create collection <") + c.collection + ">"));
        EXPECT_EQ(0, cc->CreateCollection(nullptr));
        EXPECT_TRUE(LogContains("No mwinp"));
    }
}

}  // namespace
