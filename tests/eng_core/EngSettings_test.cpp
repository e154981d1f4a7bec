// Tests of the settings: built-in defaults, values from a settings file, and the bundle's file itself.
#include <gtest/gtest.h>

#include <string>

#include "EngSettings.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "nlohmann/json.hpp"

namespace {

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
    std::string Write(const std::string& text) {
        std::string path = dir + "/Settings.json";
        WriteWholeFile(path, text);
        return path;
    }

    std::string dir;
};

TEST_F(SettingsTest, DefaultsStandWithoutAFile) {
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
        if (c.logged[0]) {
            EXPECT_TRUE(LogContains(c.logged)) << c.text;
        }
        EXPECT_FALSE(LogContains("another key") || LogContains("k2\"")) << "values are never logged";
    }
}

TEST_F(SettingsTest, UnknownNamesAndWrongTypesAreLogged) {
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
    ASSERT_EQ((size_t)EngSettingsGetCount(), file.size());
    for (int i = 0; i < EngSettingsGetCount(); i++) {
        const char* name = EngSettingsGetName(i);
        ASSERT_TRUE(file.contains(name)) << name;
        if (EngSettingsGetType(i) == ENG_SETTING_STRING) {
            EXPECT_EQ(std::string(EngSettingsGetString(name)), file[name].get<std::string>()) << name;
        } else {
            EXPECT_EQ(EngSettingsGetInt(name), file[name].get<int>()) << name;
        }
    }
    EXPECT_EQ(1, EngSettingsLoad(nullptr));
    EXPECT_FALSE(LogContains("Unknown setting"));
}

}  // namespace
