// ArenaPlayers.cpp: timing and pass records around every seat's decisions, and the built-in strategies.
#include "ArenaPlayers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "ArenaSim.h"
#include "Scripts.h"
#include "ScriptsHarness.h"

namespace {

class DecisionTimer {
public:
    DecisionTimer(const ArenaPlayer* player, std::vector<float>* wall, std::vector<float>* cpu, bool keep)
        : m_player(player), m_wall(wall), m_cpu(cpu), m_keep(keep), m_start(std::chrono::steady_clock::now()),
          m_cpu_start(player->CpuSeconds()) {}
    ~DecisionTimer() {
        if (!m_keep) return;
        m_wall->push_back((float)(std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() * 1000));
        m_cpu->push_back((float)((m_player->CpuSeconds() - m_cpu_start) * 1000));
    }

private:
    const ArenaPlayer* m_player;
    std::vector<float>* m_wall;
    std::vector<float>* m_cpu;
    bool m_keep;
    std::chrono::steady_clock::time_point m_start;
    double m_cpu_start;
};

class RandomPlayer : public ArenaPlayer {
public:
    RandomPlayer(const std::string& label, ArenaGameRecord* record, unsigned seed) : ArenaPlayer(label, record), m_rng(seed) {}
    void Reseed(unsigned seed) override { m_rng.seed(seed); }

protected:
    bool Pass(GameHarness&, const ArenaView& view, std::vector<CardBasic>* out) override {
        std::vector<CardBasic> pool = view.hand;
        std::shuffle(pool.begin(), pool.end(), m_rng);
        pool.resize(view.cards_to_pass);
        *out = pool;
        return true;
    }
    bool Play(GameHarness&, const ArenaView& view, CardBasic* out) override {
        *out = view.legal[m_rng() % view.legal.size()];
        return true;
    }
    int Shoot(GameHarness&, const ArenaView&) override { return (int)(m_rng() & 1); }

private:
    std::mt19937 m_rng;
};

class DuckerPlayer : public ArenaPlayer {
public:
    using ArenaPlayer::ArenaPlayer;

protected:
    bool Pass(GameHarness&, const ArenaView& view, std::vector<CardBasic>* out) override {
        ArenaDuckerPass(view, out);
        return true;
    }
    bool Play(GameHarness&, const ArenaView& view, CardBasic* out) override {
        const ArenaRules rules(view.rules);
        const ArenaDeal deal = ArenaDealFromView(view);
        ArenaCards legal = 0;
        for (const CardBasic& c : view.legal) legal |= ArenaBit(ArenaCardIndex(c));
        *out = ArenaCardFromIndex(ArenaDuckerPlay(rules, deal, legal));
        return true;
    }
};

// Sampled worlds consistent with the voids and the passed cards, each legal card played out to the end. The
// reference player plays out with the ducker at every seat and takes the card with the lowest mean points of its
// own. The moon seeker plays each card out twice, once ducking and once going for the moon itself, and counts it
// by the better of the two in points against the others' mean, so it goes for the moon wherever the worlds say it
// may come off and ducks otherwise; with a hand that has the high cards for it, it passes its lowest cards.
class SearchPlayer : public ArenaPlayer {
public:
    SearchPlayer(const std::string& label, ArenaGameRecord* record, unsigned seed, bool seeks_moon)
        : ArenaPlayer(label, record), m_rng(seed), m_seeks_moon(seeks_moon), m_worlds(seeks_moon ? 30 : 40) {}
    void Reseed(unsigned seed) override { m_rng.seed(seed); }

protected:
    bool Pass(GameHarness&, const ArenaView& view, std::vector<CardBasic>* out) override {
        ArenaCards hand = 0;
        for (const CardBasic& c : view.hand) hand |= ArenaBit(ArenaCardIndex(c));
        if (!m_seeks_moon || !ArenaMoonPlausible(hand)) {
            ArenaDuckerPass(view, out);
            return true;
        }
        std::vector<CardBasic> cards = view.hand;
        std::stable_sort(cards.begin(), cards.end(), [](const CardBasic& a, const CardBasic& b) { return a.rank < b.rank; });
        cards.resize(std::min<size_t>(cards.size(), (size_t)view.cards_to_pass));
        *out = cards;
        return true;
    }
    bool Play(GameHarness&, const ArenaView& view, CardBasic* out) override {
        if (view.legal.size() == 1) {
            *out = view.legal[0];
            return true;
        }
        const ArenaRules rules(view.rules);
        const ArenaDeal known = ArenaDealFromView(view);
        bool moon_open = m_seeks_moon;
        for (int s = 0; s < view.num_players; s++) moon_open = moon_open && (s == view.seat || known.positive[s] == 0);
        std::vector<double> duck(view.legal.size(), 0.0), moon(view.legal.size(), 0.0);
        for (int w = 0; w < m_worlds; w++) {
            ArenaDeal world;
            ArenaSampleWorld(view, known, m_rng, &world);
            for (size_t i = 0; i < view.legal.size(); i++) {
                for (int plan = 0; plan < (moon_open ? 2 : 1); plan++) {
                    ArenaDeal deal = world;
                    rules.Play(deal, ArenaCardIndex(view.legal[i]));
                    ArenaPlayOut(rules, deal, plan == 1 ? view.seat : -1);
                    (plan == 1 ? moon : duck)[i] += Value(rules, deal, view.seat);
                }
            }
        }
        size_t best = 0;
        double best_value = 0;
        for (size_t i = 0; i < view.legal.size(); i++) {
            const double value = moon_open ? std::min(duck[i], moon[i]) : duck[i];
            if (i == 0 || value < best_value) {
                best = i;
                best_value = value;
            }
        }
        *out = view.legal[best];
        return true;
    }

private:
    // Lower is better: the seat's own points, or for the moon seeker its points less the mean of the others'
    // (a moon scored the old way).
    double Value(const ArenaRules& rules, const ArenaDeal& deal, int seat) const {
        int points[GS_MAX_PLAYERS];
        rules.Score(deal, points);
        if (!m_seeks_moon) return points[seat];
        double others = 0;
        for (int s = 0; s < deal.np; s++) others += s == seat ? 0 : points[s];
        return points[seat] - others / (deal.np - 1);
    }
    std::mt19937 m_rng;
    bool m_seeks_moon;
    int m_worlds;
};

// The scripts through the real Scripts object, as the table's computer seats.
class ScriptPlayer : public ArenaPlayer {
public:
    ScriptPlayer(const std::string& label, ArenaGameRecord* record, Scripts* scripts, HarnessScriptsTable* table)
        : ArenaPlayer(label, record), m_seat_player(table, scripts) {}

protected:
    bool Pass(GameHarness& game, const ArenaView& view, std::vector<CardBasic>* out) override {
        return m_seat_player.ChoosePass(game, view.seat, out);
    }
    bool Play(GameHarness& game, const ArenaView& view, CardBasic* out) override {
        return m_seat_player.ChoosePlay(game, view.seat, view.legal, out);
    }
    int Shoot(GameHarness& game, const ArenaView& view) override { return m_seat_player.ChooseShoot(game, view.seat); }

private:
    ScriptsSeatPlayer m_seat_player;
};

}  // namespace

double ArenaPlayer::CpuSeconds() const {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

bool ArenaPlayer::ChoosePass(GameHarness& game, int seat, std::vector<CardBasic>* out) {
    const ArenaView view = ArenaMakeView(game, seat, m_record->passes, nullptr);
    bool ok;
    {
        DecisionTimer timer(this, &wall_ms, &cpu_ms, true);
        ok = Pass(game, view, out);
    }
    if (ok) {
        m_record->passes.known[seat] = true;
        m_record->passes.cards[seat] = *out;
    }
    return ok;
}

bool ArenaPlayer::ChoosePlay(GameHarness& game, int seat, const std::vector<CardBasic>& legal, CardBasic* out) {
    const ArenaView view = ArenaMakeView(game, seat, m_record->passes, &legal);
    DecisionTimer timer(this, &wall_ms, &cpu_ms, legal.size() > 1);
    return Play(game, view, out);
}

int ArenaPlayer::ChooseShoot(GameHarness& game, int seat) {
    const ArenaView view = ArenaMakeView(game, seat, m_record->passes, nullptr);
    DecisionTimer timer(this, &wall_ms, &cpu_ms, true);
    return Shoot(game, view);
}

bool ArenaScriptStyles(const std::string& strategy, EngUInt8 styles[5]) {
    if (strategy.compare(0, 6, "script") != 0) return false;
    // The strongest styles: the widest search, the boldest moon play and the other three at their tuned best.
    const EngUInt8 strongest[5] = {6, 4, 10, 8, 9};
    for (int i = 0; i < 5; i++) styles[i] = strongest[i];
    if (strategy.size() > 7 && strategy[6] == ':') {
        const char* p = strategy.c_str() + 7;
        for (int i = 0; i < 5 && *p; i++) {
            styles[i] = (EngUInt8)strtol(p, (char**)&p, 10);
            if (*p == ',') p++;
        }
    }
    return true;
}

std::unique_ptr<ArenaPlayer> ArenaMakePlayer(const std::string& strategy, ArenaGameRecord* record, Scripts* scripts,
                                             HarnessScriptsTable* table, unsigned seed, std::string* error) {
    if (strategy == "random") return std::unique_ptr<ArenaPlayer>(new RandomPlayer(strategy, record, seed));
    if (strategy == "ducker") return std::unique_ptr<ArenaPlayer>(new DuckerPlayer(strategy, record));
    if (strategy == "reference") return std::unique_ptr<ArenaPlayer>(new SearchPlayer(strategy, record, seed, false));
    if (strategy == "mooner") return std::unique_ptr<ArenaPlayer>(new SearchPlayer(strategy, record, seed, true));
    EngUInt8 styles[5];
    if (ArenaScriptStyles(strategy, styles)) return std::unique_ptr<ArenaPlayer>(new ScriptPlayer(strategy, record, scripts, table));
    if (strategy.compare(0, 8, "outside:") == 0) {
        std::unique_ptr<ArenaOutsidePlayer> player(new ArenaOutsidePlayer(strategy, record, strategy.substr(8), 10.0));
        if (!player->Started()) {
            *error = "could not start " + strategy.substr(8);
            return nullptr;
        }
        return player;
    }
    *error = "unknown strategy " + strategy;
    return nullptr;
}
