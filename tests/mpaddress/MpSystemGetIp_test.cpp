// MpSystemGetIp_test.cpp: classifying addresses, choosing among interfaces, the external address from a web
// service on loopback, the stores and their filters, and this machine's own addresses.
#include <gtest/gtest.h>

#include <string>

#include "ChildProgram.h"
#include "EngSettings.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "MpSystemGetIp.h"
#include "TempHome.h"

namespace {

// Settings that name the web service, read from a file that is removed once read.
bool UseWebService(const std::string& base) {
    // Returns whether the settings loaded. The address goes into the JSON text unescaped, so base
    // must hold no quotes or backslashes.
    const std::string dir = MakeTempDir("ip_settings");
    const std::string path = dir + "/Settings.json";
    WriteWholeFile(path, "{ \"WebServiceBaseAddress\": \"" + base + "\" }\n");
    EngSettingsReset();
    const bool loaded = EngSettingsLoad(path.c_str()) != 0;
    RemoveTree(dir);
    return loaded;
}

// The address stores and the settings outlive a single test. SetUp empties the stores and TearDown
// resets the settings, so neither a found address nor a web service's port reaches the next test.
class MpSystemGetIpTest : public ::testing::Test {
protected:
    void SetUp() override {
        MpSystemGetIpClearStores();
        MpSystemGetIpSetDebugLevel(1);
        ResetLogForTest();
    }
    void TearDown() override { EngSettingsReset(); }

    // A web service whose external-address page answers reply.
    void Serve(const std::string& reply) {
        m_reply = reply;
        // The handler reads m_reply at each request rather than copying it, so a test can change
        // the answer between lookups while the server keeps running.
        m_server.Server().Get(MP_IP_EXTERNAL_PATH, [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_reply, "text/plain");
        });
        // The port is put into the settings only after Start has succeeded. A failed ASSERT here
        // leaves Serve alone: the calling test goes on, already marked as failed.
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(UseWebService("http://127.0.0.1:" + std::to_string(m_server.Port())));
    }

    HttpTestServer m_server;
    std::string m_reply;
};

TEST(MpSystemGetIpClassifyTest, AddressKinds) {
    struct Case {
        const char* address;
        int quiet;      // report_loopback 0
        int reported;   // report_loopback 1
        char unusable;  // never taken from an interface or the name
    } cases[] = {
        {"10.1.2.3", 1, 1, 0},          {"172.16.0.1", 1, 1, 0},      {"172.31.5.9", 1, 1, 0},
        {"172.32.0.1", 0, 0, 0},        {"172.15.0.1", 0, 0, 0},      {"192.168.1.1", 1, 1, 0},
        {"192.169.0.1", 0, 0, 0},       {"127.0.0.1", 0, 2, 1},       {"127.0.1.1", 0, 2, 1},
        // Only the two loopback texts count as loopback: another address of the range passes as public.
        {"127.0.0.2", 0, 0, 1},         {"169.254.3.4", 0, 0, 1},     {"192.0.2.2", 0, 0, 0},
        {"198.51.100.7", 0, 0, 0},      {"203.0.113.1", 0, 0, 0},     {"11.22.33.44", 0, 0, 0},
        {"0.0.0.0", 0, 0, 1},           {"", 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MpSystemIsIpOnLocalNetwork(c.address, 0), c.quiet) << c.address;
        EXPECT_EQ(MpSystemIsIpOnLocalNetwork(c.address, 1), c.reported) << c.address;
        EXPECT_EQ(MpSystemIsIpUnusable(c.address), c.unusable) << c.address;
    }
    EXPECT_EQ(MpSystemIsIpOnLocalNetwork(nullptr, 1), 0);
}

TEST(MpSystemGetIpChooseTest, InterfacesRankedByTheDefaultRoute) {
    // The two numbers after the address tell whether the interface is up and whether it is
    // loopback.
    const MpSystemGetIpInterface lo = {"lo", "127.0.0.1", 1, 1};
    const MpSystemGetIpInterface docker = {"docker0", "172.17.0.1", 1, 0};
    const MpSystemGetIpInterface wired = {"enp3s0", "192.168.1.20", 1, 0};
    const MpSystemGetIpInterface down = {"wlp2s0", "10.0.0.9", 0, 0};
    const MpSystemGetIpInterface link_local = {"eth1", "169.254.7.7", 1, 0};
    const MpSystemGetIpInterface modem = {"ppp0", "11.22.33.44", 1, 0};
    const MpSystemGetIpInterface test_net = {"eth0", "192.0.2.2", 1, 0};
    struct Case {
        const char* name;
        std::vector<MpSystemGetIpInterface> list;
        const char* default_interface;
        const char* expect_public;
        const char* expect_lan;
    } cases[] = {
        {"default route's interface wins though listed later", {lo, docker, wired}, "enp3s0", "", "192.168.1.20"},
        {"default route's interface stays when listed first", {wired, docker}, "enp3s0", "", "192.168.1.20"},
        {"without a default route the first interface", {lo, docker, wired}, nullptr, "", "172.17.0.1"},
        {"down, loopback and link-local are skipped", {lo, down, link_local, docker}, "wlp2s0", "", "172.17.0.1"},
        {"a modem's public address", {lo, modem}, "ppp0", "11.22.33.44", ""},
        {"public and LAN side by side", {docker, modem}, "ppp0", "11.22.33.44", "172.17.0.1"},
        {"a documentation address is public", {lo, test_net}, "eth0", "192.0.2.2", ""},
        {"only loopback", {lo}, "lo", "", ""},
    };
    for (const Case& c : cases) {
        // Both buffers start as "x", so a result that was never written cannot pass for an empty
        // one.
        char pub[MP_IP_ADDRESS_SIZE] = "x", lan[MP_IP_ADDRESS_SIZE] = "x";
        const char found = MpSystemGetIpChooseInterfaceAddresses(c.list.data(), (int)c.list.size(),
                                                                 c.default_interface, pub, lan, 0);
        EXPECT_STREQ(pub, c.expect_public) << c.name;
        EXPECT_STREQ(lan, c.expect_lan) << c.name;
        EXPECT_EQ(found, c.expect_public[0] || c.expect_lan[0]) << c.name;
    }
}

TEST_F(MpSystemGetIpTest, ExternalAddressReplies) {
    struct Case {
        const char* reply;
        const char* expect;
    } cases[] = {
        {"11.22.33.44", "11.22.33.44"},
        {"11.22.33.44\n", "11.22.33.44"},
        {"1.2.3.4", "1.2.3.4"},
        {"1.2.3", ""},
        {"123456", ""},
        {"111.222.333.4445", ""},
        {"1.2.3.4.5.6.7.8.9", ""},
        {"1.2.3.4; rm -rf", ""},
        {"<html>oops</html>", ""},
    };
    // This only starts the server; each pass of the loop puts its own reply in place.
    Serve("");
    for (const Case& c : cases) {
        m_reply = c.reply;
        char address[MP_IP_ADDRESS_SIZE] = "x";
        EXPECT_EQ(MpSystemGetExternalPublicIPAddress(address, nullptr), c.expect[0] != 0) << c.reply;
        EXPECT_STREQ(address, c.expect) << c.reply;
    }
    EXPECT_TRUE(LogContains("IP> (Web) Got invalid external public IP [1.2.3]."));
}

// A failed lookup must empty the caller's buffer instead of leaving the old text, and must accept
// null for both the address and the error.
TEST_F(MpSystemGetIpTest, NoWebServiceGivesNoExternalAddress) {
    ASSERT_TRUE(UseWebService(UnusedLoopbackUrl("")));
    char address[MP_IP_ADDRESS_SIZE] = "x";
    char error[MP_IP_ERROR_SIZE] = "";
    EXPECT_FALSE(MpSystemGetExternalPublicIPAddress(address, error));
    EXPECT_STREQ(address, "");
    EXPECT_TRUE(LogContains("IP> (Web) Could not get external public IP."));
    EXPECT_FALSE(MpSystemGetExternalPublicIPAddress(nullptr, nullptr));
}

// Each pass clears the stores, plants a local public address where the case has one, and looks up
// the external address. The filters must act on the stores as well as on the returned values, so a
// dropped external address is also stored as empty.
TEST_F(MpSystemGetIpTest, LookupFiltersAndStores) {
    struct Case {
        const char* name;
        const char* web_reply;
        const char* stored_local_public;
        const char* expect_external;
        const char* expect_local_public;
    } cases[] = {
        {"a private external address is dropped", "192.168.1.9", "", "", ""},
        {"a loopback external address is dropped", "127.0.0.1", "", "", ""},
        {"a public one is kept", "11.22.33.44", "", "11.22.33.44", ""},
        {"a local public address equal to it is dropped", "11.22.33.44", "11.22.33.44", "11.22.33.44", ""},
        {"another local public address is kept", "11.22.33.44", "11.22.33.55", "11.22.33.44", "11.22.33.55"},
    };
    Serve("");
    for (const Case& c : cases) {
        MpSystemGetIpClearStores();
        MpSystemGetIpSetStores(nullptr, c.stored_local_public, nullptr);
        m_reply = c.web_reply;
        char external[MP_IP_ADDRESS_SIZE] = "x", local_public[MP_IP_ADDRESS_SIZE] = "x";
        // The local public address is requested only when the case stored one; otherwise the
        // result could depend on the interfaces of the machine running the test.
        MpSystemGetIpAddresses(external, c.stored_local_public[0] ? local_public : nullptr, nullptr, nullptr,
                               nullptr);
        EXPECT_STREQ(external, c.expect_external) << c.name;
        if (c.stored_local_public[0]) {
            EXPECT_STREQ(local_public, c.expect_local_public) << c.name;
        }
        char stored[MP_IP_ADDRESS_SIZE];
        MpSystemGetIpGetStores(stored, nullptr, nullptr);
        EXPECT_STREQ(stored, c.expect_external) << c.name;
        EXPECT_FALSE(MpSystemGetIpIsGettingAddresses());
    }
    // A stored external address is used again without asking the web service.
    m_reply = "11.22.33.66";
    char external[MP_IP_ADDRESS_SIZE];
    EXPECT_TRUE(MpSystemGetIpAddresses(external, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ(external, "11.22.33.44");
    EXPECT_TRUE(LogContains("IP> Using previous external public IP [11.22.33.44]."));
    // With nothing requested there is nothing to find, so the call returns false even though an
    // address is stored.
    EXPECT_FALSE(MpSystemGetIpAddresses(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(MpSystemGetIpTest, RefreshOnTheWorkerLooksAgain) {
    Serve("11.22.33.44");
    MpSystemGetIpSetStores("11.22.33.99", nullptr, nullptr);
    MpSystemGetIpRefreshStoresOnWorker();
    char external[MP_IP_ADDRESS_SIZE];
    EXPECT_TRUE(MpSystemGetIpGetStores(external, nullptr, nullptr));
    EXPECT_STREQ(external, "11.22.33.44");
    EXPECT_FALSE(MpSystemGetIpIsGettingAddresses());
}

// The address of this machine's default-route interface, as ip(8) tells it.
std::string DefaultRouteAddress() {
    // This gives the test below an answer obtained independently of the code under test. Any
    // failure, or a machine without a default route, gives an empty string.
    std::string out;
    if (RunProgram({FindProgram("ip"), "-4", "-o", "route", "show", "default"}, 10.0, &out) != 0) {
        return "";
    }
    const size_t dev = out.find(" dev ");
    if (dev == std::string::npos) {
        return "";
    }
    const std::string name = out.substr(dev + 5, out.find(' ', dev + 5) - dev - 5);
    if (RunProgram({FindProgram("ip"), "-4", "-o", "addr", "show", "dev", name}, 10.0, &out) != 0) {
        return "";
    }
    const size_t inet = out.find(" inet ");
    return inet == std::string::npos ? "" : out.substr(inet + 6, out.find('/', inet) - inet - 6);
}

TEST_F(MpSystemGetIpTest, ThisMachinesAddressIsFound) {
    const std::string expected = DefaultRouteAddress();
    // A machine that is offline or has only an unusable address proves nothing here, so the test
    // is skipped rather than failed.
    if (expected.empty() || MpSystemIsIpUnusable(expected.c_str())) {
        GTEST_SKIP() << "this machine has no usable default-route address";
    }
    char pub[MP_IP_ADDRESS_SIZE], lan[MP_IP_ADDRESS_SIZE], name[MP_IP_NAME_SIZE];
    EXPECT_TRUE(MpSystemGetIpGetIpAddressUsingSockets(pub, lan, name));
    EXPECT_STRNE(name, "");
    // The kind of the expected address decides which result is compared. The other one is left
    // unchecked, since another interface may have filled it.
    if (MpSystemIsIpOnLocalNetwork(expected.c_str(), 0) == 1) {
        EXPECT_EQ(std::string(lan), expected);
    } else {
        EXPECT_EQ(std::string(pub), expected);
    }
}

}  // namespace
