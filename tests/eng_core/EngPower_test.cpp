// Tests of the sleep and wake listener against a private message bus that plays the system bus.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

#include "EngDebug.h"
#include "EngPower.h"
#include "EngWindowParms.h"
#include "FakeWindowLink.h"
#include "LogCapture.h"
#include "RecordingProgram.h"
#include "TempHome.h"

extern char** environ;

namespace {

const char* kDaemon = "/usr/bin/dbus-daemon";

// A dbus-daemon with the permissive session rules on a socket in a temporary folder, named as the system
// bus for the length of one test.
class PrivateSystemBus {
public:
    PrivateSystemBus() : m_dir(MakeTempDir("bus")) {
        m_address = "unix:path=" + m_dir + "/system_bus_socket";
        std::string address_arg = "--address=" + m_address;
        // The daemon prints its address once it listens: the socket file alone shows up before it accepts.
        int ready[2];
        if (pipe(ready) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        char* argv[] = {(char*)kDaemon, (char*)"--session", (char*)"--nofork", (char*)"--nosyslog",
                        (char*)address_arg.c_str(), (char*)"--print-address=3", nullptr};
        if (posix_spawn(&m_pid, kDaemon, &actions, nullptr, argv, environ) != 0) m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (m_pid > 0 && !ReadLine(ready[0], 20000)) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
        close(ready[0]);
        if (m_pid > 0) m_named.emplace("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str());
    }
    ~PrivateSystemBus() {
        m_named.reset();
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        RemoveTree(m_dir);
    }
    bool Running() const { return m_pid > 0; }

    // A second client of the bus that sends PrepareForSleep, under logind's name when as_logind is set.
    static bool Send(bool as_logind, bool going_to_sleep) {
        sd_bus* bus = nullptr;
        if (sd_bus_open_system(&bus) < 0) return false;
        bool ok = true;
        if (as_logind) ok = sd_bus_request_name(bus, "org.freedesktop.login1", 0) >= 0;
        ok = ok && sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                      "PrepareForSleep", "b", going_to_sleep ? 1 : 0) >= 0;
        // A call answered by the bus itself: once it returns, the signal before it has been routed.
        sd_bus_message* reply = nullptr;
        ok = ok && sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "GetId", nullptr, &reply, "") >= 0;
        sd_bus_message_unref(reply);
        sd_bus_flush_close_unref(bus);
        return ok;
    }

private:
    // Whether a whole line arrives on fd within the milliseconds given.
    static bool ReadLine(int fd, int milliseconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        char c = 0;
        while (c != '\n') {
            int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                           .count();
            struct pollfd p = {fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) != 1 || read(fd, &c, 1) != 1) return false;
        }
        return true;
    }

    std::string m_dir;
    std::string m_address;
    std::optional<ScopedEnv> m_named;
    pid_t m_pid = 0;
};

// Delivers what has arrived until cond holds; bounded only against hangs.
template <typename Cond>
bool ProcessUntil(Cond cond) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        EngPowerProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class PowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        if (access(kDaemon, X_OK) != 0) GTEST_SKIP() << "no dbus-daemon";
    }
    void TearDown() override {
        if (EngPowerIsRegistered()) EngPowerEventsDeregisterNotifications();
    }
};

TEST_F(PowerTest, LogindSignalsPutTheProgramToSleepAndWakeIt) {
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.Running());
    FakeClock clock;
    FakeWindowLinkScope link;
    RecordingProgram program;
    EngCreateWindowParms parms = {-1, -1, 640, 480, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
    ASSERT_EQ(1, program.CreateMainWindowAndDevice("Power", &parms));
    ASSERT_EQ(1, EngPowerIsListening());
    FakeWindow* window = FakeWindow::Current();

    ASSERT_TRUE(PrivateSystemBus::Send(true, true));
    ASSERT_TRUE(ProcessUntil([] { return EngPowerIsSystemSleeping() == 1; }));
    EXPECT_EQ(1, program.IsComputerSleeping());
    EXPECT_EQ(1, window->objects_destroyed);
    EXPECT_EQ(1, program.Count("ComputerSleepingCB 1"));

    ASSERT_TRUE(PrivateSystemBus::Send(true, false));
    ASSERT_TRUE(ProcessUntil([] { return EngPowerIsSystemSleeping() == 0; }));
    EXPECT_EQ(0, program.IsComputerSleeping());
    EXPECT_EQ(2, window->objects_created);
    EXPECT_EQ(1, program.Count("ComputerSleepingCB 0"));
    program.DestroyMainWindowAndDevice();
    EXPECT_EQ(0, EngPowerIsListening());
}

TEST_F(PowerTest, SignalsFromAnyoneButLogindAreIgnored) {
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.Running());
    FakeClock clock;
    RecordingProgram program;
    ASSERT_EQ(1, EngPowerEventsRegisterForNotifications());
    ASSERT_EQ(1, EngPowerIsListening());
    // A forged sleep first, then logind's own wake: only the wake arrives, and finds nothing asleep.
    ASSERT_TRUE(PrivateSystemBus::Send(false, true));
    ASSERT_TRUE(PrivateSystemBus::Send(true, false));
    ASSERT_TRUE(ProcessUntil([] { return LogContains("System is not sleeping."); }));
    EXPECT_EQ(0, program.Count("ComputerSleepingCB 1"));
    EXPECT_EQ(0, EngPowerIsSystemSleeping());
}

TEST_F(PowerTest, WithoutASystemBusTheProgramRunsOn) {
    TempHome home;
    std::string dir = MakeTempDir("nobus");
    ScopedEnv no_bus("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + dir + "/none").c_str());
    RecordingProgram program;
    EXPECT_EQ(1, EngPowerEventsRegisterForNotifications());
    EXPECT_EQ(1, EngPowerIsRegistered());
    EXPECT_EQ(0, EngPowerIsListening());
    EngPowerProcessEvents();
    EngPowerEventsDeregisterNotifications();
    // Reported once per run, not at every registration.
    int before = DebugGetNumMessages();
    EXPECT_EQ(1, EngPowerEventsRegisterForNotifications());
    EXPECT_EQ(before, DebugGetNumMessages());
    RemoveTree(dir);
}

}  // namespace
