// The lobby server's configuration file: the example shipped for operators is the defaults with every key named,
// every key reads into its own setting, and a bad file is refused with its reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ConfigFileChecks.h"
#include "LobbyServer.h"

namespace {

// Runs the lobby's configuration reader on small JSON texts and compares the resulting settings,
// or the reason given for a refusal, with what is expected. Each test gets a temporary directory
// of its own, made before it and removed after it, and Read() passes a text through the shared
// helper there. LobbyConfigText() does the opposite of the reader, turning settings back into
// JSON, which lets the tests compare whole configurations instead of naming every key.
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
    // The path is fixed when the test is built, so the source tree must still be in place when it
    // runs.
    const std::string example = std::string(DAVAVE_SOURCE_DIR) + "/Servers/lobby/davave-lobby.example.json";
    ExpectExampleIsTheDefaults<LobbyConfig>(example, LobbyConfigRead, LobbyConfigText);
}

// Each key set to a value other than its default comes back in its own place and no other.
TEST_F(LobbyConfigTest, EveryKeyReadsIntoItsOwnSetting) {
    // Starting from the defaults written out as JSON means a key added to LobbyConfigText() is
    // covered here without a change to the test.
    nlohmann::json changed = nlohmann::json::parse(LobbyConfigText(LobbyConfig()));
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        nlohmann::json& v = it.value();
        // Integers are tested before numbers in general because is_number() is true for them too,
        // and adding 0.5 would make them fractions. So 10 becomes 17, and 1.5 becomes 2.0. A new
        // setting whose changed value falls outside its permitted range needs a valid value of its
        // own after the loop.
        if (v.is_boolean()) v = !v.get<bool>();
        else if (v.is_number_integer()) v = v.get<int>() + 7;
        else if (v.is_number()) v = v.get<double>() + 0.5;
        else if (v.is_string()) v = v.get<std::string>() + "x";
        else if (v.is_array()) v.push_back("Other");
    }
    // This and the address are checked for more than their type, so a text with "x" added may be
    // refused. The test makes no such file itself: it counts on Read() having put its text there.
    changed["web_service_ca_file"] = m_dir + "/config.json";  // a file that can be read
    changed["web_service_address"] = "https://web.example.org:8419";
    LobbyConfig read;
    std::string why;
    ASSERT_TRUE(Read(changed.dump(), &read, &why)) << why;
    // Comparing the whole objects catches a value that was lost as well as one that landed under
    // another key.
    EXPECT_EQ(changed, nlohmann::json::parse(LobbyConfigText(read)));
}

TEST_F(LobbyConfigTest, ABadFileIsRefusedWithItsReason) {
    // Types are not converted: "2998" is no port and 1 is no boolean. The ranges differ in their
    // lower ends: login_seconds refuses 0, while session_cache_seconds has 0 as its lowest value.
    // An address needs its scheme and a host, and may not end in a slash.
    const ConfigRefusal cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"port\": 2998,", "not a JSON object"},
        {"{\"prot\": 2998}", "bad or unknown key prot"},
        {"{\"port\": \"2998\"}", "bad or unknown key port"},
        {"{\"check_account_sessions\": 1}", "bad or unknown key check_account_sessions"},
        {"{\"game_ids\": [\"A\", 2]}", "game_ids holds texts"},
        {"{\"port\": 70000}", "port must be 1 to 65535 (it is 70000)"},
        {"{\"port\": 0}", "port must be 1 to 65535 (it is 0)"},
        {"{\"max_sessions\": 5000}", "max_sessions must be 1 to 4095 (it is 5000)"},
        {"{\"keep_alive_seconds\": -1}", "keep_alive_seconds must be more than 0 seconds (it is -1)"},
        {"{\"login_seconds\": 0}", "login_seconds must be more than 0 seconds (it is 0)"},
        {"{\"session_cache_seconds\": -0.5}", "session_cache_seconds must be at least 0 seconds (it is -0.5)"},
        {"{\"max_checks_per_address\": 0}", "max_checks_per_address must be at least 1 (it is 0)"},
        {"{\"web_service_address\": \"ftp://x\"}",
         "web_service_address must be http://HOST or https://HOST, with :PORT if any (it is \"ftp://x\")"},
        {"{\"web_service_address\": \"127.0.0.1:8418\"}",
         "web_service_address must be http://HOST or https://HOST, with :PORT if any (it is \"127.0.0.1:8418\")"},
        {"{\"web_service_address\": \"http://127.0.0.1:8418/\"}",
         "web_service_address must be http://HOST or https://HOST, with :PORT if any (it is \"http://127.0.0.1:8418/\")"},
        {"{\"web_service_address\": \"https://web.example.org:70000\"}",
         "web_service_address must be http://HOST or https://HOST, with :PORT if any (it is "
         "\"https://web.example.org:70000\")"},
        {"{\"web_service_address\": \"http://\"}",
         "web_service_address must be http://HOST or https://HOST, with :PORT if any (it is \"http://\")"},
        {"{\"web_service_ca_file\": \"/nonexistent/ca.pem\"}", "cannot read web_service_ca_file /nonexistent/ca.pem"},
    };
    ExpectConfigRefusals<LobbyConfig>(m_dir, LobbyConfigRead, cases);
}

// The web service's address in each form its client reaches.
TEST_F(LobbyConfigTest, EveryFormOfTheWebServiceAddressIsTaken) {
    for (const char* address : {"http://127.0.0.1", "https://web.example.org", "http://127.0.0.1:8418",
                                "https://[::1]:8418", "https://web-2.example.org:443"}) {
        // New settings for each address, so that one left from the previous round can't satisfy
        // the comparison.
        LobbyConfig read;
        std::string why;
        EXPECT_TRUE(Read(nlohmann::json({{"web_service_address", address}}).dump(), &read, &why)) << address << why;
        // The address must be kept exactly as written, with no port added and the IPv6 brackets
        // still in place.
        EXPECT_EQ(read.web_service_address, address);
    }
}

}  // namespace
