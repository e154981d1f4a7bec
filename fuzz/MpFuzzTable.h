// MpFuzzTable.h: a network game of three seats in one fuzz process, on real enet connections on loopback, under a
// temporary HOME that the run removes at exit; the clock and sleeps are the run's own so nothing waits.
#pragma once

#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "EngMainClock.h"
#include "FreePorts.h"
#include "MpBase.h"
#include "MpTestGame.h"
#include "MpTestSeat.h"
#include "PrefFolder.h"

namespace mp_fuzz {

inline double& Now() {
    static double now = 1000.0;
    return now;
}

inline std::string& Home() {
    static std::string home;
    return home;
}

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

inline void RemoveHome() {
    if (!Home().empty()) nftw(Home().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

class Table {
public:
    explicit Table(int game_type) : m_type(game_type) {
        static const bool once = [] {
            char dir[] = "/tmp/davave_mpfuzz_XXXXXX";
            if (!mkdtemp(dir)) abort();
            Home() = dir;
            setenv("HOME", dir, 1);
            setenv("XDG_DATA_HOME", (Home() + "/data").c_str(), 1);
            atexit(RemoveHome);
            PrefFolderSetup("DavaveFuzz", 0, nullptr, 1);
            MpBaseInit(0);
            EngMainSetClockHook([]() -> double { return Now(); });
            EngMainSetSleepHook([](double s) { Now() += s; });
            return true;
        }();
        (void)once;
        Build();
    }

    // Three seats brought to the Start agreement; false when the loopback connections failed.
    bool Build() {
        seats.clear();
        MpSystemConnectedGame records[3];
        if (!MpTestLoopbackGame(TestFreePorts(), 3, records, 5.0)) return false;
        for (int s = 0; s < 3; s++) {
            seats.emplace_back(new MpTestSeat(("F" + std::to_string(s)).c_str()));
            seats.back()->has_account = true;
            if (!seats.back()->Setup(&records[s], m_type)) return false;
        }
        Frames(400);
        return true;
    }

    void Frames(int n) {
        for (int f = 0; f < n; f++) {
            Now() += 0.05;
            EngMainUpdateCurrentTime();
            for (auto& s : seats) s->Tick();
        }
    }

    std::vector<std::unique_ptr<MpTestSeat>> seats;

private:
    int m_type;
};

}  // namespace mp_fuzz
