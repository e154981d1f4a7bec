// lobby_bench_web.cpp: bench_lobby's figures of the web service whose session checks the lobby waits on: an honest
// sign-in while 40 addresses send wrong passwords, at the production password cost, the lobby's session check
// while 200 idle connections stay open, and both while 200 connections from 50 addresses send their request's head
// a byte a second. Each against the real davave-web on SQLite, from loopback addresses.
#include "LobbyBenchWeb.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttp.h"
#include "SlowCallers.h"
#include "WebServiceProcess.h"

namespace {

typedef std::chrono::steady_clock Clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[(size_t)(q * (double)(v.size() - 1))];
}

std::string Address(int i) { return "127.0.0." + std::to_string(10 + i); }

std::string SignIn(int port, const std::string& name, const std::string& password, const std::string& from) {
    const std::string query = "/cgi-bin/network/AccountsLogin.cgi?ac=2&un=" + WebCodedForTest(name) +
                              "&ph=" + WebPasswordHashForTest(password, "abYZ");
    // The game waits 15 s for its answer.
    return LoopbackRequest(port, LoopbackHead("GET " + query), from.c_str(), 15000);
}

// Honest sign-ins from one address, each timed; until count are done or while keep_on says so.
void HonestSignIns(int port, int count, const std::atomic<bool>* keep_on, std::vector<double>* ms, int* refused) {
    for (int i = 0; i < count && (!keep_on || *keep_on); i++) {
        const Clock::time_point start = Clock::now();
        const std::string answer = SignIn(port, "Honest", "pass!word", "127.0.0.2");
        ms->push_back(MsSince(start));
        if (answer.compare(0, 2, "Y ") != 0) (*refused)++;
        if (keep_on) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

bool SignInFlood() {
    const int kAddresses = 40, kGuesses = 10, kVictims = 10, kHonest = 12;
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    // The production password cost and limits; the tests' own lift of the per-address limits stays.
    if (!web.Start("sqlite", nlohmann::json::object(), &why, &skipped)) {
        fprintf(stderr, "bench_lobby: %s\n", why.c_str());
        return false;
    }
    // Ten accounts guessed at, each by four addresses: 40 wrong passwords each, within every limit.
    for (int v = 0; v < kVictims; v++) {
        const std::string name = "Victim " + std::to_string(v);
        if (web.Register(name, "victim" + std::to_string(v) + "@example.org", "pass!word", nullptr) != "Y") return false;
    }
    if (web.Register("Honest", "honest@example.org", "pass!word", nullptr) != "Y") return false;
    std::vector<double> alone, flooded;
    int refused_alone = 0, refused = 0;
    std::atomic<int> wrong{0}, other{0}, done{0};
    std::atomic<bool> flooding{true};
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> guessers;
    for (int a = 0; a < kAddresses; a++) {
        guessers.emplace_back([&, a] {
            for (int k = 0; k < kGuesses; k++) {
                const std::string answer = SignIn(web.Port(), "Victim " + std::to_string(a % kVictims),
                                                  "guess" + std::to_string(k), Address(a));
                (answer == "X PWBD" ? wrong : other)++;
            }
            if (++done == kAddresses) flooding = false;
        });
    }
    HonestSignIns(web.Port(), kHonest, &flooding, &flooded, &refused);
    for (std::thread& t : guessers) t.join();
    const double flood_seconds = MsSince(start) / 1000;
    // The same sign-ins with the service to themselves, afterwards (their address's own turns do not count
    // against it under the flood).
    HonestSignIns(web.Port(), kHonest, nullptr, &alone, &refused_alone);
    printf("Honest sign-ins at the production password cost (2 keys at once), from one address:\n");
    printf("  alone: median %.0f ms, max %.0f ms, %d of %zu refused\n", Percentile(alone, 0.5),
           Percentile(alone, 1.0), refused_alone, alone.size());
    printf("  while 40 addresses send 10 wrong passwords each (%.1f s): median %.0f ms, max %.0f ms, %d of %zu "
           "refused (goal: median under 1 s)\n",
           flood_seconds, Percentile(flooded, 0.5), Percentile(flooded, 1.0), refused, flooded.size());
    printf("  the wrong passwords: %d checked and refused X PWBD, %d answered otherwise\n", wrong.load(),
           other.load());
    return !flooded.empty();
}

// Connections that send nothing, from 40 addresses, opened again as the service closes them.
class IdleCrowd {
public:
    IdleCrowd(int port, int count) : m_port(port), m_socks((size_t)count, -1) {
        for (size_t i = 0; i < m_socks.size(); i++) m_socks[i] = LoopbackConnect(port, Address((int)i % 40).c_str());
        m_thread = std::thread([this] { Keep(); });
    }
    ~IdleCrowd() {
        m_stop = true;
        m_thread.join();
        for (int s : m_socks) {
            if (s >= 0) close(s);
        }
    }
    long Reopened() const { return m_reopened; }

private:
    void Keep() {
        while (!m_stop) {
            for (size_t i = 0; i < m_socks.size(); i++) {
                pollfd p = {m_socks[i], POLLIN, 0};
                char byte;
                if (m_socks[i] >= 0 && !(poll(&p, 1, 0) > 0 && recv(m_socks[i], &byte, 1, MSG_DONTWAIT) <= 0)) continue;
                if (m_socks[i] >= 0) close(m_socks[i]);
                m_socks[i] = LoopbackConnect(m_port, Address((int)i % 40).c_str());
                m_reopened++;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    int m_port;
    std::vector<int> m_socks;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_reopened{0};
    std::thread m_thread;
};

// The lobby's session check of a player, each on a new connection from the lobby's address, timed.
std::vector<double> SessionChecks(int port, int count, int* failed) {
    std::vector<double> ms;
    const std::string check = LoopbackHead("GET /cgi-bin/network/CheckSession.cgi?s=" + std::string(32, 'a') +
                                           "&un=" + WebCodedForTest("Honest"));
    for (int i = 0; i < count; i++) {
        const Clock::time_point start = Clock::now();
        if (LoopbackRequest(port, check, "127.0.0.2") != "N") (*failed)++;
        ms.push_back(MsSince(start));
    }
    return ms;
}

bool IdleConnections() {
    const int kIdle = 200, kChecks = 200;
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    if (!web.Start("sqlite", {{"scrypt_log_n", 4}}, &why, &skipped) ||
        web.Register("Honest", "honest@example.org", "pass!word", nullptr) != "Y") {
        fprintf(stderr, "bench_lobby: %s\n", why.c_str());
        return false;
    }
    int failed_alone = 0, failed = 0;
    const std::vector<double> alone = SessionChecks(web.Port(), kChecks, &failed_alone);
    std::vector<double> beside;
    long reopened = 0;
    {
        IdleCrowd idle(web.Port(), kIdle);
        // Past the first bytes' deadline, so that the crowd is being closed and opened again meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        beside = SessionChecks(web.Port(), kChecks, &failed);
        reopened = idle.Reopened();
    }
    printf("The lobby's session check on a new connection, %d times:\n", kChecks);
    printf("  alone: median %.2f ms, p99 %.2f ms, %d failed\n", Percentile(alone, 0.5), Percentile(alone, 0.99),
           failed_alone);
    printf("  with %d idle connections open from 40 addresses (%ld opened again as they were closed): median %.2f "
           "ms, p99 %.2f ms, %d failed (goal: under 50 ms)\n",
           kIdle, reopened, Percentile(beside, 0.5), Percentile(beside, 0.99), failed);
    return failed == 0;
}

// The machine's load averages (1, 5 and 15 minutes), as the figures beside them were taken.
std::string MachineLoad() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    snprintf(text, sizeof(text), "%.1f %.1f %.1f", one, five, fifteen);
    return text;
}

bool SlowCallersBeside() {
    const int kSlow = 200, kAddresses = 50, kChecks = 200, kSignIns = 12;
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    // The production settings: 64 serving threads, 10 s for a head, the production password cost.
    if (!web.Start("sqlite", nlohmann::json::object(), &why, &skipped) ||
        web.Register("Honest", "honest@example.org", "pass!word", nullptr) != "Y") {
        fprintf(stderr, "bench_lobby: %s\n", why.c_str());
        return false;
    }
    int failed_alone = 0, failed = 0, refused_alone = 0, refused = 0;
    const std::vector<double> checks_alone = SessionChecks(web.Port(), kChecks, &failed_alone);
    std::vector<double> signins_alone, checks, signins;
    HonestSignIns(web.Port(), kSignIns, nullptr, &signins_alone, &refused_alone);
    const std::string load_alone = MachineLoad();
    int open = 0, cut = 0;
    std::string load;
    {
        // Four connections an address, within its bound; each head is cut at its time and opened again.
        SlowCallers::Options o;
        o.port = web.Port();
        o.count = kSlow;
        o.addresses = kAddresses;
        o.first = "GET /cgi-bin/common/GetIPAddress.cgi HTTP/1.1\r\n";
        o.trickled = "X-Slow: " + std::string(4000, 's') + "\r\n";
        o.gap_seconds = 1.0;
        o.reopen = true;
        SlowCallers slow(o);
        // Past the first heads' time, so that the crowd is being cut and opened again meanwhile.
        std::this_thread::sleep_for(std::chrono::seconds(12));
        checks = SessionChecks(web.Port(), kChecks, &failed);
        HonestSignIns(web.Port(), kSignIns, nullptr, &signins, &refused);
        open = slow.Open();
        cut = slow.Closed();
        load = MachineLoad();
    }
    printf("The lobby's session check and an honest sign-in (production cost) while %d connections from %d "
           "addresses send their head a byte a second:\n",
           kSlow, kAddresses);
    printf("  alone (load %s): check median %.2f ms, p99 %.2f ms, %d failed; sign-in median %.0f ms, max %.0f ms, "
           "%d refused\n",
           load_alone.c_str(), Percentile(checks_alone, 0.5), Percentile(checks_alone, 0.99), failed_alone,
           Percentile(signins_alone, 0.5), Percentile(signins_alone, 1.0), refused_alone);
    printf("  beside them (load %s; %d open at the end, %d cut at their head's time and opened again): check median "
           "%.2f ms, p99 %.2f ms, max %.2f ms, %d failed (goal: median under 50 ms); sign-in median %.0f ms, max "
           "%.0f ms, %d refused (goal: median under 1 s)\n",
           load.c_str(), open, cut, Percentile(checks, 0.5), Percentile(checks, 0.99), Percentile(checks, 1.0),
           failed, Percentile(signins, 0.5), Percentile(signins, 1.0), refused);
    return failed == 0 && refused == 0;
}

}  // namespace

bool LobbyBenchWebService() {
    const bool idle = IdleConnections();
    const bool slow = SlowCallersBeside();
    const bool flood = SignInFlood();
    WebServiceProcessEndCluster();
    return idle && slow && flood;
}
