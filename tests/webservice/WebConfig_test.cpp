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
        {"{\"tls_certificate\": \"cert.pem\"}", "bad port, limit or TLS files"},
        {"{\"max_body\": 10}", "bad port, limit or TLS files"},
        {"{\"scrypt_r\": 0}", "bad account setting"},
    };
    ExpectConfigRefusals<WebConfig>(m_dir, WebConfigRead, cases);
}

}  // namespace
