// The web service's configuration file: the example shipped for operators is the defaults with every key named,
// every key reads into its own setting, and a bad file is refused with its reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ConfigFileChecks.h"
#include "WebService.h"

namespace {

class WebConfigTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = MakeTempDir("web-config-"); }
    void TearDown() override { RemoveTree(m_dir); }
    bool Read(const std::string& text, WebConfig* out, std::string* why) {
        return ReadConfigText(m_dir, WebConfigRead, text, out, why);
    }
    std::string m_dir;
};

TEST_F(WebConfigTest, TheExampleFileIsTheDefaultsWithEveryKey) {
    const std::string example = std::string(DAVAVE_SOURCE_DIR) + "/Servers/webservice/davave-web.example.json";
    ExpectExampleIsTheDefaults<WebConfig>(example, WebConfigRead, WebConfigText);
}

// The activation mails of the example as it stands link to where it serves: plain HTTP (no TLS files) on its port.
TEST_F(WebConfigTest, TheExamplesActivationLinksReachTheExampleService) {
    WebConfig example;
    std::string why;
    ASSERT_TRUE(WebConfigRead(std::string(DAVAVE_SOURCE_DIR) + "/Servers/webservice/davave-web.example.json", &example,
                              &why)) << why;
    const std::string scheme = example.tls_certificate.empty() ? "http" : "https";
    EXPECT_EQ(example.accounts.public_address, scheme + "://127.0.0.1:" + std::to_string(example.port));
}

// Each key set to a value other than its default comes back in its own place and no other.
TEST_F(WebConfigTest, EveryKeyReadsIntoItsOwnSetting) {
    nlohmann::json changed = nlohmann::json::parse(WebConfigText(WebConfig()));
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        nlohmann::json& v = it.value();
        if (v.is_number_integer()) v = v.get<int>() + 3;
        else if (v.is_string()) v = v.get<std::string>() + "x";
    }
    // Values the reader checks: one storage kind, both TLS files or none, a flag of 0 or 1.
    changed["storage"] = "postgresql";
    changed["tls_certificate"] = "";
    changed["tls_key"] = "";
    changed["reports_need_session"] = 0;
    changed["scrypt_log_n"] = 12;
    changed["scrypt_r"] = 4;
    changed["scrypt_p"] = 2;
    changed["port"] = 8419;
    changed["lobby_address"] = "203.0.113.5";
    WebConfig read;
    std::string why;
    ASSERT_TRUE(Read(changed.dump(), &read, &why)) << why;
    EXPECT_EQ(changed, nlohmann::json::parse(WebConfigText(read)));
}

TEST_F(WebConfigTest, ABadFileIsRefusedWithItsReason) {
    const ConfigRefusal cases[] = {
        {"\"sqlite\"", "not a JSON object"},
        {"{\"porrt\": 8418}", "bad or unknown key porrt"},
        {"{\"port\": \"8418\"}", "bad or unknown key port"},
        {"{\"storage\": \"mysql\"}", "storage must be sqlite or postgresql"},
        {"{\"tls_certificate\": \"cert.pem\"}", "tls_certificate and tls_key go together: set both, or neither"},
        {"{\"tls_key\": \"key.pem\"}", "tls_certificate and tls_key go together: set both, or neither"},
        {"{\"port\": 70000}", "port must be 0 to 65535 (it is 70000)"},
        {"{\"threads\": 0}", "threads must be 1 to 1024 (it is 0)"},
        {"{\"max_body\": -1}", "max_body must be at least 1024 (it is -1)"},
        {"{\"max_body\": 10}", "max_body must be at least 1024 (it is 10)"},
        {"{\"reports_need_session\": 2}", "reports_need_session must be 0 to 1 (it is 2)"},
        {"{\"scrypt_r\": 0}", "scrypt_r must be 1 to 32 (it is 0)"},
        {"{\"max_deck_picture_bytes\": 100000000}", "max_deck_picture_bytes must be 1024 to 67108864 (it is 100000000)"},
        {"{\"account_wide_attempts\": 0}", "account_wide_attempts must be at least 1 (it is 0)"},
        {"{\"lobby_address\": \"127.0.0.1:2998\"}",
         "lobby_address must be the lobby's IPv4 address alone, such as 203.0.113.5 (it is \"127.0.0.1:2998\")"},
        {"{\"lobby_address\": \"lobby.example.org\"}",
         "lobby_address must be the lobby's IPv4 address alone, such as 203.0.113.5 (it is \"lobby.example.org\")"},
    };
    ExpectConfigRefusals<WebConfig>(m_dir, WebConfigRead, cases);
}

}  // namespace
