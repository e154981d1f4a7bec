// The lobby server's configuration file: the example shipped for operators is the defaults with every key named,
// every key reads into its own setting, and a bad file is refused with its reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ConfigFileChecks.h"
#include "LobbyServer.h"

namespace {

class LobbyConfigTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = MakeTempDir("lobby-config-"); }
    void TearDown() override { RemoveTree(m_dir); }
    bool Read(const std::string& text, LobbyConfig* out, std::string* why) {
        return ReadConfigText(m_dir, LobbyConfigRead, text, out, why);
    }
    std::string m_dir;
};

TEST_F(LobbyConfigTest, TheExampleFileIsTheDefaultsWithEveryKey) {
    const std::string example = std::string(DAVAVE_SOURCE_DIR) + "/Servers/lobby/davave-lobby.example.json";
    ExpectExampleIsTheDefaults<LobbyConfig>(example, LobbyConfigRead, LobbyConfigText);
}

// Each key set to a value other than its default comes back in its own place and no other.
TEST_F(LobbyConfigTest, EveryKeyReadsIntoItsOwnSetting) {
    nlohmann::json changed = nlohmann::json::parse(LobbyConfigText(LobbyConfig()));
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        nlohmann::json& v = it.value();
        if (v.is_boolean()) v = !v.get<bool>();
        else if (v.is_number_integer()) v = v.get<int>() + 7;
        else if (v.is_number()) v = v.get<double>() + 0.5;
        else if (v.is_string()) v = v.get<std::string>() + "x";
        else if (v.is_array()) v.push_back("Other");
    }
    changed["web_service_ca_file"] = m_dir + "/config.json";  // a file that can be read
    LobbyConfig read;
    std::string why;
    ASSERT_TRUE(Read(changed.dump(), &read, &why)) << why;
    EXPECT_EQ(changed, nlohmann::json::parse(LobbyConfigText(read)));
}

TEST_F(LobbyConfigTest, ABadFileIsRefusedWithItsReason) {
    const ConfigRefusal cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"port\": 2998,", "not a JSON object"},
        {"{\"prot\": 2998}", "bad or unknown key prot"},
        {"{\"port\": \"2998\"}", "bad or unknown key port"},
        {"{\"check_account_sessions\": 1}", "bad or unknown key check_account_sessions"},
        {"{\"game_ids\": [\"A\", 2]}", "game_ids holds texts"},
        {"{\"port\": 70000}", "bad port, session limit or keep-alive"},
        {"{\"max_sessions\": 5000}", "bad port, session limit or keep-alive"},
        {"{\"login_seconds\": 0}", "bad login limits"},
        {"{\"web_service_ca_file\": \"/nonexistent/ca.pem\"}", "cannot read web_service_ca_file /nonexistent/ca.pem"},
    };
    ExpectConfigRefusals<LobbyConfig>(m_dir, LobbyConfigRead, cases);
}

}  // namespace
