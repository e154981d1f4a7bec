// ArenaPlayers.h: the strategies a seat can take in the arena: a random legal player, the ducker, the
// reference search player, the moon seeker, the scripts through the real bridge, and an outside program over a
// line protocol.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ArenaView.h"
#include "GameHarness.h"

class Scripts;
class HarnessScriptsTable;

// What the arena keeps while a game is played: the passes of the hand, and for each strategy the decision times.
struct ArenaGameRecord {
    ArenaPasses passes;
    int fallbacks = 0;  // answers an outside program missed or got wrong
};

class ArenaPlayer : public HarnessPlayer {
public:
    ArenaPlayer(const std::string& label, ArenaGameRecord* record) : m_label(label), m_record(record) {}
    bool ChoosePass(GameHarness& game, int seat, std::vector<CardBasic>* out) override;
    bool ChoosePlay(GameHarness& game, int seat, const std::vector<CardBasic>& legal, CardBasic* out) override;
    int ChooseShoot(GameHarness& game, int seat) override;

    const std::string& Label() const { return m_label; }
    // Wall and processor milliseconds of each decision (passes, plays with a choice, moon choices).
    std::vector<float> wall_ms;
    std::vector<float> cpu_ms;
    // The processor seconds the decisions are timed by: the arena thread's own, or for another program its
    // process's.
    virtual double CpuSeconds() const;
    void SetRecord(ArenaGameRecord* record) { m_record = record; }
    // Starts the player's own random numbers afresh for the next game, so that a game plays the same whichever
    // games came before it in the run.
    virtual void Reseed(unsigned) {}

protected:
    virtual bool Pass(GameHarness& game, const ArenaView& view, std::vector<CardBasic>* out) = 0;
    virtual bool Play(GameHarness& game, const ArenaView& view, CardBasic* out) = 0;
    virtual int Shoot(GameHarness& game, const ArenaView& view) { return ArenaMoonChoice(view); }
    ArenaGameRecord* Record() { return m_record; }

private:
    std::string m_label;
    ArenaGameRecord* m_record;
};

// A strategy by its name: "random", "ducker", "reference", "mooner" (a search player that goes for the moon
// when it may come off), "script" (the strongest styles), "script:a,b,c,d,e"
// (those five styles), "outside:program args...". Null with a message for an unknown name.
std::unique_ptr<ArenaPlayer> ArenaMakePlayer(const std::string& strategy, ArenaGameRecord* record, Scripts* scripts,
                                             HarnessScriptsTable* table, unsigned seed, std::string* error);
// The styles a "script" strategy asks for; false when the strategy is not a script strategy.
bool ArenaScriptStyles(const std::string& strategy, EngUInt8 styles[5]);

// An outside program seat: one JSON line per decision on its standard input, one JSON line back.
class ArenaOutsidePlayer : public ArenaPlayer {
public:
    ArenaOutsidePlayer(const std::string& label, ArenaGameRecord* record, const std::string& command, double timeout);
    ~ArenaOutsidePlayer() override;
    bool Started() const { return m_pid > 0; }
    double CpuSeconds() const override;
    static std::string ViewJson(const ArenaView& view, const char* decision);

protected:
    bool Pass(GameHarness& game, const ArenaView& view, std::vector<CardBasic>* out) override;
    bool Play(GameHarness& game, const ArenaView& view, CardBasic* out) override;
    int Shoot(GameHarness& game, const ArenaView& view) override;

private:
    bool Ask(const std::string& line, std::string* answer);
    void Stop();
    int m_pid = -1;
    int m_to = -1;
    int m_from = -1;
    double m_timeout;
    std::string m_buffer;
};
