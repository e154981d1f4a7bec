// The port opening before each login against the fake gateway on loopback: both game ports mapped before the
// login goes ahead; Cancel lets it go ahead at once and later logins skip the step; a gateway that never answers
// gives way at the 6-second deadline of frame time; without a gateway the login goes on as soon as that is known.
#include <unistd.h>

#include "FakeGateway.h"
#include "LobbyControlFixture.h"

namespace {

class NetworkControlPortsTest : public LobbyControlFixture {
protected:
    bool LoginStarted() { return Nc() && Nc()->GetThread() != nullptr; }
};

TEST_F(NetworkControlPortsTest, BothGamePortsAreMappedBeforeTheLogin) {
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
    NetworkControl* nc = Nc();
    nc->Login();
    Frame();
    EXPECT_EQ(1, Count("NC > Opening ports..."));
    EXPECT_FALSE(LoginStarted()) << "no thread until the ports are open";
    EXPECT_TRUE(nc->IsLoginRequested());
    ASSERT_TRUE(FramesUntil([&] { return LoginStarted(); }));
    EXPECT_TRUE(LogContains("NC > Opened ports okay."));
    for (int i = 0; i < 2; i++) {
        FakeMapping m;
        EXPECT_TRUE(gateway_.Find(game_port_ + i, "UDP", &m)) << i;
        EXPECT_EQ(game_port_ + i, nc->GetExternalPort(i));
    }
    ASSERT_TRUE(FramesUntil([&] { return nc->IsUserLoggedIn(); }));
}

TEST_F(NetworkControlPortsTest, CancelLetsTheLoginGoAheadAndLaterLoginsSkipTheStepUntilThePortChanges) {
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
    NetworkControl* nc = Nc();
    nc->Login();
    Frame();
    ASSERT_FALSE(LoginStarted());
    NetworkControl::CancelOpeningPortsCB_Static(nullptr, 0, nc);
    Frame();
    EXPECT_TRUE(LoginStarted());
    EXPECT_EQ(0, nc->GetExternalPort(0));
    ASSERT_TRUE(FramesUntil([&] { return nc->IsUserLoggedIn(); }));
    nc->Login();
    Frame();
    EXPECT_EQ(1, Count("NC > Opening ports...")) << "a later login does not try again";
    // A new port (even the same number) starts a new attempt at the next login.
    nc->PortChangedFromOptions(game_port_);
    nc->Login();
    Frame();
    EXPECT_EQ(2, Count("NC > Opening ports..."));
    EXPECT_TRUE(LogContains("Using port"));
}

TEST_F(NetworkControlPortsTest, AGatewayThatNeverAnswersGivesWayAtTheDeadline) {
    // A device daemon that takes the question and never answers.
    const std::string path = home_.Path() + "/silent.sock";
    const int listener = ListenAsSilentGateway(path);
    ASSERT_GE(listener, 0);
    UPnPSetDiscoveryPlaces(path.c_str(), "127.0.0.1");
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
    NetworkControl* nc = Nc();
    nc->Login();
    for (int i = 0; i < 5; i++) Frame();
    EXPECT_FALSE(LoginStarted());
    FakeClock::Advance(NC_PORT_OPENING_SECONDS - 0.2);
    Frame();
    EXPECT_FALSE(LoginStarted()) << "still before the deadline";
    FakeClock::Advance(0.2);
    Frame();
    EXPECT_TRUE(LoginStarted());
    EXPECT_EQ(game_port_, nc->GetExternalPort(0));
    EXPECT_EQ(game_port_ + 1, nc->GetExternalPort(1));
    // The daemon goes away, so that the port-mapping thread's question ends before the thread is stopped.
    close(listener);
    game_->MpRemove();
}

TEST_F(NetworkControlPortsTest, WithoutAGatewayTheLoginGoesOnWithoutWaitingForTheDeadline) {
    gateway_.SetPresent(false);
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
    NetworkControl* nc = Nc();
    nc->Login();
    // Frames without frame time passing: only the gateway's answer can let the login go on.
    ASSERT_TRUE(WaitFor([&] {
        Frame(0);
        usleep(5000);
        return LoginStarted();
    }));
    EXPECT_TRUE(LogContains("NC > Ports could not be opened (No devices)."));
    EXPECT_EQ(game_port_, nc->GetExternalPort(0));
    EXPECT_EQ(game_port_ + 1, nc->GetExternalPort(1));
}

}  // namespace
