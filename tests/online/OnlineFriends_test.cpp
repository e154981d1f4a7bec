// The Facebook friends against the real web service's online list: the person added with two values, friends who
// joined before and after, their places read back, and the judge of the list's replies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "EngSettings.h"
#include "Facebook.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "WebServiceProcess.h"

namespace {

// A Facebook object whose profile (and friends) came from a profile page.
void SignIn(Facebook* fb, const std::string& id, const std::string& friends) {
    const std::string page = "{\"id\":\"" + id + "\",\"name\":\"Player " + id + "\",\"email\":\"p" + id +
                             "@example.org\",\"friends\":{\"data\":[" + friends + "]}}";
    ASSERT_EQ(fb->ProcessUpdatingHtml(page.c_str()), FB_TICK_PROFILE);
}

}  // namespace

TEST(OnlineFriendsTest, TheOnlineListPlacesFriendsWhoJoinedBeforeAndAfter) {
    TempHome home;
    ResetLogForTest();
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}}, &why, &skipped)) << why;
    const std::string settings = home.Path() + "/settings.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded. It points the web service address at the process just started.
    std::ofstream(settings) << "{\"" ENG_SETTING_WEB_SERVICE_BASE "\": \"" << web.BaseAddress() << "\"}";
    ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));

    Facebook person("Accounts", nullptr, 0);
    EXPECT_EQ(person.AddUserToOnlineList(1, 2), 0);  // no profile yet
    SignIn(&person, "1000", "{\"name\":\"Ann\",\"id\":\"2001\"},{\"name\":\"Bob\",\"id\":\"2002\"},"
                            "{\"name\":\"Cy\",\"id\":\"2003\"}");
    // With a profile but no entry of one's own in the list, there is no place to compare friends
    // with, and the call gives -1.
    EXPECT_EQ(person.GetFriendsInOnlineList(0), -1);
    // Starting from 9 shows that the zeros below are written by the call: a person not yet listed
    // succeeds with 0 and 0.
    EngUInt16 a = 9, b = 9;
    EXPECT_EQ(person.GetUsersOnlineValues(&a, &b), 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    Facebook bob("Accounts", nullptr, 0), ann("Accounts", nullptr, 0);
    SignIn(&bob, "2002", "");
    SignIn(&ann, "2001", "");
    // The order of joining is what the test is about: Bob before the person, Ann after, and Cy not
    // at all.
    ASSERT_EQ(bob.AddUserToOnlineList(7, 8), 1);
    ASSERT_EQ(person.AddUserToOnlineList(3, 4), 1);
    ASSERT_EQ(person.AddUserToOnlineList(3, 5), 1);  // an update keeps the place
    // 65535 is the largest value 16 bits can hold, and it must come back unchanged.
    ASSERT_EQ(ann.AddUserToOnlineList(65535, 6), 1);
    ASSERT_EQ(person.GetUsersOnlineValues(&a, &b), 1);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);

    // This call fills in the friends' places and values, so it has to come before they are read.
    ASSERT_EQ(person.GetFriendsInOnlineList(0), 1);
    const FbFriend* f_ann = person.GetFriend(person.GetFriendNumFromID("2001"));
    const FbFriend* f_bob = person.GetFriend(person.GetFriendNumFromID("2002"));
    const FbFriend* f_cy = person.GetFriend(person.GetFriendNumFromID("2003"));
    ASSERT_TRUE(f_ann && f_bob && f_cy);
    // The status is 2 for a friend who joined after the person, 1 for one who joined before and 0
    // for one not in the list.
    EXPECT_EQ(f_ann->online_status, 2);
    EXPECT_EQ(f_ann->value1, 65535);
    EXPECT_EQ(f_bob->online_status, 1);
    EXPECT_EQ(f_bob->value2, 8);
    EXPECT_EQ(f_cy->online_status, 0);
    EXPECT_EQ(person.GetNumConnectedFriends(), 2);
    EXPECT_EQ(person.GetNumConnectedFriendsAfterUser(), 1);
    EXPECT_STREQ(person.GetConnectedFriendAfterUser(0)->id, "2001");
    EXPECT_STREQ(person.GetConnectedFriend(1)->id, "2002");
    // Two friends are connected, so the indexes 0 and 1 are valid and 2 gives null.
    EXPECT_EQ(person.GetConnectedFriend(2), nullptr);
    EXPECT_EQ(person.HaveAnyFriendsConnectedAfterUser(), 1);
    // Drops the address of this test's own service, so that later tests in the same process do not
    // turn to it.
    EngSettingsReset();
}

TEST(OnlineFriendsTest, ListRepliesAreJudged) {
    // Each case pairs a transfer result and a reply with the expected verdict and message. In the
    // " V a b" replies, b is compared with 100 first, so 101 99 is a mismatch. After that, a above
    // 100 means the game is out of date, while an equal or lower a gets a message of its own.
    struct Case {
        char result;
        const char* reply;
        char bad;
        const char* message;
    } cases[] = {
        {1, " Y V 3 4\n", 0, ""},
        {1, " Y X\n", 0, ""},
        {0, "", 1, "Could not connect to the internet."},
        // A good reply counts whatever the transfer said; a failure with another reply does not.
        {-1, " Y V 3 4\n", 0, ""},
        {-1, " X BDPA\n", 1, "Problem encountered communicating with Plondervik"},
        {1, " Y", 1, "Problem encountered communicating with Plondervik"},
        {1, " V 101 100\n", 1, "This game is out of date - you need to download the latest version."},
        {1, " V 101 99\n", 1, "Problem in communication [GV100 != CGV99]"},
        {1, " V 100 100\n", 1, "Problem in communication [V SAME 100]"},
        {1, " V 90 100\n", 1, "Problem in communication  [V100 > V90]"},
        {1, " X BDPA\n", 1, "An error occurred."},
        {1, "<html>", 1, "Unknown problem occurred."},
    };
    Facebook fb("Accounts", nullptr, 0);
    for (const Case& c : cases) {
        char message[128];
        EXPECT_EQ(fb.CheckForWebResultError(c.result, (unsigned)strlen(c.reply), c.reply, message), c.bad) << c.reply;
        // The message is compared only for a bad verdict; for a good reply its content is left
        // open.
        if (c.bad) {
            EXPECT_STREQ(message, c.message) << c.reply;
        }
    }
}
