// ArenaReport.cpp: figures of the arena's raw results. Each deal seed is played in every seating rotation, so the
// seed is the independent unit: every ratio gets its interval from the spread of the per-seed sums.
#include "ArenaReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Sums of one ratio (sum y / sum n) kept per seed.
struct Ratio {
    // For each seed, first is its sum of y and second its sum of n. The seed is the key because
    // all rotations of one deal share their luck and must be summed before any spread is taken.
    std::map<int, std::pair<double, double>> by_seed;
    // The first Add for a seed creates its entry with both sums at zero, so even an Add of y = 0
    // makes the seed present.
    void Add(int seed, double y, double n) {
        by_seed[seed].first += y;
        by_seed[seed].second += n;
    }
    // Pools all seeds before dividing, so a seed with more observations weighs more. Seeds holding
    // (6, 2) and (4, 3) give 10 / 5 = 2, not the mean of 3 and 1.33.
    double Value() const {
        double y = 0, n = 0;
        for (const auto& s : by_seed) {
            y += s.second.first;
            n += s.second.second;
        }
        return n > 0 ? y / n : 0;
    }
    double Total(bool numerator) const {
        double t = 0;
        for (const auto& s : by_seed) t += numerator ? s.second.first : s.second.second;
        return t;
    }
    // The linearised deviation of a seed's sums from the ratio.
    double Deviation(int seed) const {
        // Uses (y - R * n) / N, with R the pooled ratio and N the total of n. For seeds (6, 2) and
        // (4, 3), R is 2 and N is 5, so the deviations are 0.4 and -0.4. They sum to zero over the
        // ratio's seeds, which HalfWidth relies on; a seed without an entry adds nothing.
        const auto it = by_seed.find(seed);
        if (it == by_seed.end()) return 0;
        const double n = Total(false);
        return n > 0 ? (it->second.first - Value() * it->second.second) / n : 0;
    }
};

// Half width of the 95% interval of a sum of per-seed deviations.
double HalfWidth(const std::vector<double>& deviations) {
    // No mean is subtracted here, so callers must pass deviations that already sum to zero and are
    // already scaled by the total. For 0.4 and -0.4 the squares sum to 0.32, the n / (n - 1)
    // correction doubles that to 0.64, and the result is 1.96 * 0.8 = 1.568. With fewer than two
    // seeds there is no spread to measure, and the 0 does not mean an exact figure.
    const size_t n = deviations.size();
    if (n < 2) return 0;
    double ss = 0;
    for (double d : deviations) ss += d * d;
    return 1.96 * std::sqrt(ss * n / (n - 1));
}

// Takes the values by copy because it sorts them. It picks the nearest rank without interpolating:
// for ten values p = 0.5 gives floor(4.5 + 0.5) = 5, the upper of the two middle values, and p =
// 0.95 gives index 9.
double Percentile(std::vector<float> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = (size_t)std::min<double>(v.size() - 1, std::floor(p * (v.size() - 1) + 0.5));
    return v[i];
}

// Everything gathered for one key of LoadPairings. Games from several files add up in the same
// entry.
struct Pairing {
    std::string a, b;
    int players = 0;
    // A failed game is only counted here; its hands and totals still enter the ratios.
    int games = 0, failed = 0, fallbacks = 0, script_errors = 0;
    long hands = 0;
    // The points, payoff and moon ratios take one observation per seat and hand; wins_a takes one
    // per A seat and game.
    Ratio points_a, points_b, payoff_a, wins_a, moons_a, moons_b;
    std::vector<float> cpu_a, wall_a, cpu_b, wall_b;
    // Games played per seed. Its keys are the list of seeds that the intervals run over and that
    // PrintChange matches on.
    std::map<int, int> seeds;
    // By the kind of hand (A shot, B shot, no moon): its share of the hands, A's and B's points per hand of the
    // kind, and what the kind adds to "A better by" per hand of all.
    Ratio kind_share[3], kind_a[3], kind_b[3], kind_gain[3];
};

// The order must match the kind numbers AddGame assigns: 0 when A shot, 1 when B shot, 2 for no
// moon.
const char* const kKindNames[3] = {"A shot", "B shot", "no moon"};

// Expects a line that passed GameLineValid: the fields are read without checks, and the per-side
// means divide by the number of A seats and of B seats, so both sides must be present.
void AddGame(Pairing& p, const nlohmann::json& g) {
    const int seed = g["seed"].get<int>();
    const std::string seats = g["seats"].get<std::string>();
    const int np = (int)seats.size();
    p.games++;
    p.seeds[seed]++;
    p.failed += !g["ok"].get<bool>();
    p.fallbacks += g.value("fallbacks", 0);
    p.script_errors += g.value("script_errors", 0);
    const auto& hands = g["hands"];
    const auto& shooters = g["shooters"];
    const int seats_a = (int)std::count(seats.begin(), seats.end(), 'A');
    for (size_t h = 0; h < hands.size(); h++) {
        p.hands++;
        double sum = 0, sum_a = 0;
        for (int s = 0; s < np; s++) {
            sum += hands[h][s].get<double>();
            if (seats[s] == 'A') sum_a += hands[h][s].get<double>();
        }
        const int shooter = shooters[h].get<int>();
        // A shooter outside 0 .. np - 1 stands for a hand without a moon.
        const int kind = shooter < 0 || shooter >= np ? 2 : seats[shooter] == 'A' ? 0 : 1;
        // Means per seat, so sides of unequal size compare fairly. With seats AABB and points 0,
        // 6, 12, 8, mean_a is 3, mean_b is 10 and the hand's gain for A is 7.
        const double mean_a = sum_a / seats_a, mean_b = (sum - sum_a) / (np - seats_a);
        // Every hand adds an observation to all three kinds, with zero for the two it is not. That
        // keeps the denominator at all hands, so the three gains add up to "A better by" as long
        // as the games have the same number of A seats.
        for (int k = 0; k < 3; k++) {
            p.kind_share[k].Add(seed, k == kind, 1);
            p.kind_gain[k].Add(seed, k == kind ? mean_b - mean_a : 0, 1);
        }
        // Only the hand's own kind gets an observation here, so these are means over the hands of
        // that kind alone.
        p.kind_a[kind].Add(seed, mean_a, 1);
        p.kind_b[kind].Add(seed, mean_b, 1);
        for (int s = 0; s < np; s++) {
            const double own = hands[h][s].get<double>();
            const bool moon = shooters[h].get<int>() == s;
            if (seats[s] == 'A') {
                p.points_a.Add(seed, own, 1);
                // The mean of the other seats less the seat's own points, so positive is good.
                // With 26 points in the hand and 5 of its own among four players, a seat gets 21 /
                // 3 - 5 = 2.
                p.payoff_a.Add(seed, (sum - own) / (np - 1) - own, 1);
                p.moons_a.Add(seed, moon, 1);
            } else {
                p.points_b.Add(seed, own, 1);
                p.moons_b.Add(seed, moon, 1);
            }
        }
    }
    const auto& totals = g["totals"];
    // The lowest total wins the game. Seats tied for it split the win, so two tied seats get 0.5
    // each and every game hands out exactly one win across A and B.
    int lowest = totals[0].get<int>(), tied = 0;
    for (int s = 0; s < np; s++) lowest = std::min(lowest, totals[s].get<int>());
    for (int s = 0; s < np; s++) tied += totals[s].get<int>() == lowest;
    for (int s = 0; s < np; s++) {
        if (seats[s] == 'A') p.wins_a.Add(seed, totals[s].get<int>() == lowest ? 1.0 / tied : 0.0, 1);
    }
    for (const char* key : {"cpu_ms_A", "wall_ms_A", "cpu_ms_B", "wall_ms_B"}) {
        if (!g.contains(key)) continue;
        // The side letter sits at index 7 in the cpu keys and at index 8 in the wall keys, which
        // are one character longer. A new key must keep this layout.
        std::vector<float>& to = key[0] == 'c' ? (key[7] == 'A' ? p.cpu_a : p.cpu_b) : (key[8] == 'A' ? p.wall_a : p.wall_b);
        for (const auto& t : g[key]) to.push_back(t.get<float>());
    }
}

void Print(const Pairing& p, FILE* out) {
    // The seeds come from the pairing, not from the ratio, so a seed that added nothing to this
    // ratio still counts in the number of seeds, with a deviation of 0.
    auto interval = [&](const Ratio& r) {
        std::vector<double> d;
        for (const auto& s : p.seeds) d.push_back(r.Deviation(s.first));
        return HalfWidth(d);
    };
    // A's and B's points in one seed come from the same hands and move together. Subtracting the
    // deviations seed by seed keeps that link, which combining the two separate half widths would
    // lose.
    std::vector<double> diff;
    for (const auto& s : p.seeds) diff.push_back(p.points_b.Deviation(s.first) - p.points_a.Deviation(s.first));
    const double better = p.points_b.Value() - p.points_a.Value();
    fprintf(out, "== %s (A) against %s (B), %d players: %zu seeds, %d games, %ld hands (%.0f deals), %d failed\n", p.a.c_str(),
            p.b.c_str(), p.players, p.seeds.size(), p.games, p.hands, (double)p.hands / p.players, p.failed);
    fprintf(out, "points per hand      A %6.3f +- %.3f   B %6.3f +- %.3f   A better by %.3f +- %.3f\n", p.points_a.Value(),
            interval(p.points_a), p.points_b.Value(), interval(p.points_b), better, HalfWidth(diff));
    const double pay = p.payoff_a.Value(), pay_hw = interval(p.payoff_a);
    fprintf(out, "payoff per seat/deal A %+6.3f +- %.3f   (95%% interval %+.3f .. %+.3f)\n", pay, pay_hw, pay - pay_hw, pay + pay_hw);
    fprintf(out, "game wins            A %5.1f%% +- %.1f%%   (fair share %.1f%%)\n", 100 * p.wins_a.Value(),
            100 * interval(p.wins_a), 100.0 / p.players);
    fprintf(out, "moons per 100 hands  A %5.2f +- %.2f   B %5.2f +- %.2f\n", 100 * p.moons_a.Value(), 100 * interval(p.moons_a),
            100 * p.moons_b.Value(), 100 * interval(p.moons_b));
    // The points columns average over hands of the kind and the last figure over all hands, so the
    // gain is the share times B's points less A's. A share of 10% with A at 0 and B at 26 adds
    // 2.6.
    for (int k = 0; k < 3; k++) {
        fprintf(out, "hands where %-7s   %5.1f%% of hands   points per such hand A %6.2f  B %6.2f   adds %+6.3f +- %.3f to A better by\n",
                kKindNames[k], 100 * p.kind_share[k].Value(), p.kind_a[k].Value(), p.kind_b[k].Value(), p.kind_gain[k].Value(),
                interval(p.kind_gain[k]));
    }
    fprintf(out, "decision ms (cpu)    A median %.1f  p95 %.1f  (%zu)   B median %.1f  p95 %.1f\n", Percentile(p.cpu_a, 0.5),
            Percentile(p.cpu_a, 0.95), p.cpu_a.size(), Percentile(p.cpu_b, 0.5), Percentile(p.cpu_b, 0.95));
    fprintf(out, "decision ms (wall)   A median %.1f  p95 %.1f           B median %.1f  p95 %.1f\n", Percentile(p.wall_a, 0.5),
            Percentile(p.wall_a, 0.95), Percentile(p.wall_b, 0.5), Percentile(p.wall_b, 0.95));
    fprintf(out, "outside fallbacks %d, script errors logged %d\n", p.fallbacks, p.script_errors);
}

// Whether a result line has every field a game needs, of the right kind and size (a line cut short by a stopped
// run, or written by hand, is left out).
bool GameLineValid(const nlohmann::json& g) {
    // A size of 0 accepts an array of any length, as the decision times need.
    auto numbers = [](const nlohmann::json& v, size_t size) {
        if (!v.is_array() || (size && v.size() != size)) return false;
        for (const auto& x : v) {
            if (!x.is_number()) return false;
        }
        return true;
    };
    // Stands in for an absent field: a null fails each of the type checks below, so missing and
    // wrongly typed fields are refused alike. It is static because field returns a reference to
    // it.
    static const nlohmann::json kNone;
    auto field = [&](const char* key) -> const nlohmann::json& {
        const auto it = g.find(key);
        return it == g.end() ? kNone : *it;
    };
    // The kinds are checked before any get call, since get throws when the value has another type.
    if (!field("seed").is_number_integer() || !field("a").is_string() || !field("b").is_string() || !field("seats").is_string() ||
        !field("players").is_number_integer() || !field("ok").is_boolean()) {
        return false;
    }
    const std::string seats = field("seats").get<std::string>();
    const size_t np = seats.size();
    // Both letters are required because AddGame divides by the number of seats on each side.
    if (np < 3 || np > 5 || field("players").get<int>() != (int)np || seats.find('A') == std::string::npos ||
        seats.find_first_not_of("AB") != std::string::npos || seats.find('B') == std::string::npos) {
        return false;
    }
    const auto& hands = field("hands");
    if (!hands.is_array() || !numbers(field("shooters"), hands.size()) || !numbers(field("totals"), np)) return false;
    for (const auto& h : hands) {
        if (!numbers(h, np)) return false;
    }
    // Counts and decision times may be missing, but not of another kind.
    for (const char* key : {"fallbacks", "script_errors"}) {
        if (!field(key).is_null() && !field(key).is_number_integer()) return false;
    }
    for (const char* key : {"cpu_ms_A", "wall_ms_A", "cpu_ms_B", "wall_ms_B"}) {
        if (!field(key).is_null() && !numbers(field(key), 0)) return false;
    }
    return true;
}

// Reads the result files into pairings, keyed as the caller's function names each game. False when a file cannot
// be read.
template <typename KeyOf>
bool LoadPairings(int num_files, char** files, KeyOf key_of, std::map<std::string, Pairing>* pairings) {
    for (int f = 0; f < num_files; f++) {
        std::ifstream in(files[f]);
        if (!in) {
            fprintf(stderr, "arena: cannot read %s\n", files[f]);
            return false;
        }
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            number++;
            // With exceptions turned off, a broken line parses to a discarded value. That is not
            // an object, so the next check skips it without a message; an object that has "seats"
            // but fails validation is reported.
            const nlohmann::json g = nlohmann::json::parse(line, nullptr, false);
            if (!g.is_object() || !g.contains("seats")) continue;
            if (!GameLineValid(g)) {
                fprintf(stderr, "arena: %s line %d left out: not a whole game\n", files[f], number);
                continue;
            }
            // The names are overwritten by each game. Under OpponentKey, games with different A
            // names can share an entry, and the last one read is the name printed.
            Pairing& p = (*pairings)[key_of(g)];
            p.a = g["a"].get<std::string>();
            p.b = g["b"].get<std::string>();
            p.players = g["players"].get<int>();
            AddGame(p, g);
        }
    }
    return true;
}

// A ratio's value within one seed.
double SeedValue(const Ratio& r, int seed) {
    const auto it = r.by_seed.find(seed);
    return it == r.by_seed.end() || it->second.second <= 0 ? 0 : it->second.first / it->second.second;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / (double)v.size();
}

// Half width of the 95% interval of a mean: each value's share of its deviation from the mean.
double MeanHalfWidth(const std::vector<double>& v) {
    // Dividing by the count turns HalfWidth's sum into a mean, giving 1.96 times the standard
    // error. For 1 and 3 the deviations are -0.5 and 0.5, and the result is 1.96.
    const double mean = Mean(v);
    std::vector<double> deviations;
    for (double x : v) deviations.push_back((x - mean) / (double)v.size());
    return HalfWidth(deviations);
}

// The change from base to next of one pairing, seed by seed over the seeds both played: a deal seed plays the
// same deals in both, so the per-seed differences cancel most of the luck of the cards.
void PrintChange(const Pairing& base, const Pairing& next, FILE* out) {
    std::vector<int> seeds;
    for (const auto& s : next.seeds) {
        if (base.seeds.count(s.first)) seeds.push_back(s.first);
    }
    fprintf(out, "== %s against %s (B), %d players, changed to %s: %zu seeds both have (base %zu, changed %zu)\n", base.a.c_str(),
            base.b.c_str(), base.players, next.a.c_str(), seeds.size(), base.seeds.size(), next.seeds.size());
    if (seeds.empty()) return;
    // B's points less A's, since low points are good. A positive change therefore means that the
    // changed player does better.
    auto better = [](const Pairing& p, int seed) { return SeedValue(p.points_b, seed) - SeedValue(p.points_a, seed); };
    // Returns the base mean, the changed mean, the mean difference and its half width. Each seed
    // is reduced to one value first, so these figures can differ from the pooled ones Print shows
    // for the same results.
    auto change = [&](auto value) {
        std::vector<double> d, b, n;
        for (int s : seeds) {
            b.push_back(value(base, s));
            n.push_back(value(next, s));
            d.push_back(n.back() - b.back());
        }
        return std::array<double, 4>{Mean(b), Mean(n), Mean(d), MeanHalfWidth(d)};
    };
    const auto all = change(better);
    fprintf(out, "A better by          base %+6.3f   changed %+6.3f   change %+.3f +- %.3f\n", all[0], all[1], all[2], all[3]);
    for (int k = 0; k < 3; k++) {
        // A seed without a hand of this kind has a real gain of 0, because AddGame records zeros
        // for the other kinds.
        const auto kind = change([k](const Pairing& p, int s) { return SeedValue(p.kind_gain[k], s); });
        fprintf(out, "hands where %-7s   adds base %+6.3f   changed %+6.3f   change %+.3f +- %.3f\n", kKindNames[k], kind[0], kind[1],
                kind[2], kind[3]);
    }
    const auto moons_a = change([](const Pairing& p, int s) { return 100 * SeedValue(p.moons_a, s); });
    const auto moons_b = change([](const Pairing& p, int s) { return 100 * SeedValue(p.moons_b, s); });
    fprintf(out, "moons per 100 hands  A base %5.2f  changed %5.2f   B base %5.2f  changed %5.2f\n", moons_a[0], moons_a[1], moons_b[0],
            moons_b[1]);
}

std::string FullKey(const nlohmann::json& g) {
    return g["a"].get<std::string>() + " | " + g["b"].get<std::string>() + " | " + std::to_string(g["players"].get<int>());
}

// Base and changed results pair up by the opponent and the number of players, whatever A was called.
std::string OpponentKey(const nlohmann::json& g) {
    return g["b"].get<std::string>() + " | " + std::to_string(g["players"].get<int>());
}

}  // namespace

int ArenaReport(int num_files, char** files, FILE* out) {
    std::map<std::string, Pairing> pairings;
    // All files are loaded before anything is printed, so an unreadable one yields no partial
    // report.
    if (!LoadPairings(num_files, files, FullKey, &pairings)) return 1;
    for (const auto& p : pairings) Print(p.second, out);
    return 0;
}

int ArenaCompare(int num_files, char** files, FILE* out) {
    int split = 0;
    while (split < num_files && strcmp(files[split], "--") != 0) split++;
    // Covers no base files (split is 0), no "--" (split equals num_files) and nothing after it
    // (split is num_files - 1).
    if (split == 0 || split >= num_files - 1) {
        fprintf(stderr, "arena: compare needs base files, then --, then the changed files\n");
        return 2;
    }
    std::map<std::string, Pairing> base, next;
    if (!LoadPairings(split, files, OpponentKey, &base) ||
        !LoadPairings(num_files - split - 1, files + split + 1, OpponentKey, &next)) {
        return 1;
    }
    int matched = 0;
    for (const auto& n : next) {
        const auto b = base.find(n.first);
        if (b == base.end()) continue;
        PrintChange(b->second, n.second, out);
        matched++;
    }
    if (!matched) fprintf(stderr, "arena: no opponent and table size is in both sets\n");
    return matched ? 0 : 1;
}
