// Tests of the settings: built-in defaults, values from a settings file, and the bundle's file itself.
#include <gtest/gtest.h>

#include <string>

#include "EngSettings.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "nlohmann/json.hpp"

namespace {

// Exercises loading settings from JSON files written into a temporary directory and reading them
// back through the typed getters. The settings are shared by the whole process, so `TearDown` puts
// the built-in values back before it removes the directory; otherwise one test's file would colour
// the next. Most tests write a file, load it, then compare both the value a getter returns and the
// message left in the log. The last test compares the bundle's own settings file with the built-in
// values.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        dir = MakeTempDir("settings");
    }
    void TearDown() override {
        EngSettingsReset();
        RemoveTree(dir);
    }
    // The file name is fixed, so each call replaces the text of the one before. A test can
    // therefore run through a table of cases with a single path.
    std::string Write(const std::string& text) {
        std::string path = dir + "/Settings.json";
        WriteWholeFile(path, text);
        return path;
    }

    std::string dir;
};

TEST_F(SettingsTest, DefaultsStandWithoutAFile) {
    // A file that does not exist counts as success, unlike one that exists but cannot be parsed,
    // which returns 0.
    EXPECT_EQ(1, EngSettingsLoad((dir + "/missing.json").c_str()));
    EXPECT_STREQ("PLAYER_BOX_TIN", EngSettingsGetString(ENG_SETTING_FILE_KEY));
}

TEST_F(SettingsTest, FileValuesReplaceDefaultsAndBadMembersAreIgnored) {
    struct Case {
        const char* text;
        char result;
        const char* file_key;
        const char* logged;
    };
    // The order matters, because no reset stands between the cases: `{}` follows a file that set
    // the key and must bring back the default. The unparsable text likewise follows `k2`, so even
    // a failed load has to drop earlier values. A bad member leaves the result at 1; only text
    // that is no JSON object gives 0.
    const Case cases[] = {
        {R"({"FileKey":"another key"})", 1, "another key", ""},
        {R"({})", 1, "PLAYER_BOX_TIN", ""},
        {R"({"FileKey":12})", 1, "PLAYER_BOX_TIN", "wrong type"},
        {R"({"Unknown":"x","FileKey":"k2"})", 1, "k2", "Unknown setting <Unknown> ignored"},
        {R"(not json)", 0, "PLAYER_BOX_TIN", "Could not read settings file"},
        {R"(["FileKey"])", 0, "PLAYER_BOX_TIN", "Could not read settings file"},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(c.result, EngSettingsLoad(Write(c.text).c_str())) << c.text;
        EXPECT_STREQ(c.file_key, EngSettingsGetString(ENG_SETTING_FILE_KEY)) << c.text;
        // An empty expectation means that no particular message is required, not that the log must
        // be empty.
        if (c.logged[0]) {
            EXPECT_TRUE(LogContains(c.logged)) << c.text;
        }
        EXPECT_FALSE(LogContains("another key") || LogContains("k2\"")) << "values are never logged";
    }
}

TEST_F(SettingsTest, ValuesOutsideWhatTheyCanMeanFallBackToTheDefault) {
    // Sixteen megabytes, to show that strings have an upper length as well as ports an upper
    // value.
    const std::string huge(16 * 1024 * 1024, 'k');
    struct Case {
        std::string member;
        const char* name;
        bool taken;
    };
    // Each limit has a case on both sides where it can. Whether an empty string is acceptable
    // depends on the setting: the file key refuses it, the caption takes it.
    const Case cases[] = {
        {R"("LobbyServerPort":-5)", ENG_SETTING_LOBBY_PORT, false},
        {R"("LobbyServerPort":0)", ENG_SETTING_LOBBY_PORT, false},
        {R"("LobbyServerPort":70000)", ENG_SETTING_LOBBY_PORT, false},
        {R"("LobbyServerPort":65535)", ENG_SETTING_LOBBY_PORT, true},
        {R"("LobbyServerPort":99999999999)", ENG_SETTING_LOBBY_PORT, false},
        {R"("GamePort":1)", ENG_SETTING_GAME_PORT, true},
        // The game uses the port and the next one.
        {R"("GamePort":65535)", ENG_SETTING_GAME_PORT, false},
        {R"("FileKey":"")", ENG_SETTING_FILE_KEY, false},
        {R"("FileKey":"k")", ENG_SETTING_FILE_KEY, true},
        {"\"FileKey\":\"" + huge + "\"", ENG_SETTING_FILE_KEY, false},
        {"\"WebServiceBaseAddress\":\"" + huge + "\"", ENG_SETTING_WEB_SERVICE_BASE, false},
        {R"("IpLookupCaption":"")", ENG_SETTING_IP_LOOKUP_CAPTION, true},
    };
    for (const Case& c : cases) {
        EngSettingsReset();
        // The names are C strings, so one side is turned into a `std::string` to compare text
        // instead of addresses. The choice matters because a getter of the wrong type returns a
        // placeholder and logs a complaint.
        const bool is_int = c.name == std::string(ENG_SETTING_LOBBY_PORT) || c.name == std::string(ENG_SETTING_GAME_PORT);
        // Taken right after the reset, so this is the built-in value that a refused member must
        // leave standing.
        const std::string before = is_int ? std::to_string(EngSettingsGetInt(c.name)) : EngSettingsGetString(c.name);
        ResetLogForTest();
        // An out-of-range member does not fail the load; it is logged and skipped.
        EXPECT_EQ(1, EngSettingsLoad(Write("{" + c.member + "}").c_str())) << c.name;
        const std::string after = is_int ? std::to_string(EngSettingsGetInt(c.name)) : EngSettingsGetString(c.name);
        // Keeps the 16 MB strings out of the failure output.
        const std::string label = c.member.substr(0, 40);
        if (c.taken) {
            EXPECT_FALSE(LogContains("out of range")) << label;
        } else {
            EXPECT_EQ(before, after) << label << ": the default stands";
            EXPECT_TRUE(LogContains(std::string("Setting <") + c.name + "> is out of range: the built-in value applies"))
                << label;
        }
    }
    // The loop checks accepted values only by the absence of a message, so this load confirms that
    // they really arrive.
    EXPECT_EQ(1, EngSettingsLoad(Write(R"({"LobbyServerPort":65535,"FileKey":"k"})").c_str()));
    EXPECT_EQ(65535, EngSettingsGetInt(ENG_SETTING_LOBBY_PORT));
    EXPECT_STREQ("k", EngSettingsGetString(ENG_SETTING_FILE_KEY));
}

TEST_F(SettingsTest, UnknownNamesAndWrongTypesAreLogged) {
    // An unknown name yields an empty string, not null, so callers can use the result without a
    // check. Asking for a string setting as an int gives 0 in the same spirit.
    EXPECT_STREQ("", EngSettingsGetString("NoSuchSetting"));
    EXPECT_TRUE(LogContains("Unknown setting <NoSuchSetting>"));
    EXPECT_EQ(0, EngSettingsGetInt(ENG_SETTING_FILE_KEY));
    EXPECT_TRUE(LogContains("is not of this type"));
}

TEST_F(SettingsTest, TheBundlesFileHoldsEverySettingWithItsDefault) {
    char path[1100];
    ASSERT_EQ(1, EngSettingsGetDefaultPath_LINUX(path, sizeof(path)));
    nlohmann::json file = nlohmann::json::parse(ReadWholeFile(path));
    ASSERT_TRUE(file.is_object());
    EngSettingsReset();
    // Equal counts together with the `contains` check in the loop mean that the file and the
    // built-in table hold exactly the same names. A new setting therefore has to be added to both.
    ASSERT_EQ((size_t)EngSettingsGetCount(), file.size());
    for (int i = 0; i < EngSettingsGetCount(); i++) {
        const char* name = EngSettingsGetName(i);
        ASSERT_TRUE(file.contains(name)) << name;
        if (EngSettingsGetType(i) == ENG_SETTING_STRING) {
            // After the reset above the getters return built-in values, so this compares the
            // file's text with the defaults and not with itself.
            EXPECT_EQ(std::string(EngSettingsGetString(name)), file[name].get<std::string>()) << name;
        } else {
            EXPECT_EQ(EngSettingsGetInt(name), file[name].get<int>()) << name;
        }
    }
    EXPECT_EQ(1, EngSettingsLoad(nullptr));
    EXPECT_FALSE(LogContains("Unknown setting"));
}

}  // namespace
