// ScriptsHarness.h: the table side of the computer players' bridge for headless games: a ScriptsTableLink
// filled from a GameHarness, and a seat player that decides through the real Scripts object and script files.
#pragma once

#include <cstring>
#include <vector>

#include "GameHarness.h"
#include "Scripts.h"
#include "ScriptsTableLink.h"

class HarnessScriptsTable {
public:
    explicit HarnessScriptsTable(GameHarness* harness) : m_harness(harness) {
        memset(&m_link, 0, sizeof(m_link));
        m_link.context = this;
        m_link.get_vars = [](void* ctx) { return ((HarnessScriptsTable*)ctx)->m_harness->TableVars(); };
        m_link.get_group_num_cards = [](void* ctx, int type, int seat) {
            return ((HarnessScriptsTable*)ctx)->Group(type, seat, nullptr);
        };
        m_link.get_group_card = [](void* ctx, int type, int seat, int index, CardBasic* out) -> char {
            std::vector<CardBasic> cards;
            ((HarnessScriptsTable*)ctx)->Group(type, seat, &cards);
            if (index < 0 || index >= (int)cards.size()) return 0;
            *out = cards[index];
            return 1;
        };
        m_link.get_pass_choice = [](void* ctx, int seat) -> CardBasic* {
            return seat >= 0 && seat < GS_MAX_PLAYERS ? ((HarnessScriptsTable*)ctx)->m_pass[seat] : nullptr;
        };
        m_link.get_play_choice = [](void* ctx, int seat) -> CardBasic* {
            return seat >= 0 && seat < GS_MAX_PLAYERS ? &((HarnessScriptsTable*)ctx)->m_play[seat] : nullptr;
        };
        m_link.get_moon_choice = [](void* ctx, int seat) -> EngInt8* {
            return seat >= 0 && seat < GS_MAX_PLAYERS ? &((HarnessScriptsTable*)ctx)->m_moon[seat] : nullptr;
        };
        memset(m_pass, -1, sizeof(m_pass));
        memset(m_play, -1, sizeof(m_play));
        memset(m_moon, -1, sizeof(m_moon));
    }
    HarnessScriptsTable(const HarnessScriptsTable&) = delete;
    HarnessScriptsTable& operator=(const HarnessScriptsTable&) = delete;

    const ScriptsTableLink* Link() const { return &m_link; }
    // The table follows another game (the arena plays many with one bridge).
    void SetHarness(GameHarness* harness) { m_harness = harness; }
    CardBasic* PassChoice(int seat) { return m_pass[seat]; }
    CardBasic PlayChoice(int seat) const { return m_play[seat]; }
    EngInt8 MoonChoice(int seat) const { return m_moon[seat]; }

    // A card group as the table would hold it: the hand the table shows, the rest from the table's state.
    int Group(int type, int seat, std::vector<CardBasic>* out) const {
        const GameServerVars* v = m_harness->TableVars();
        std::vector<CardBasic> cards;
        if (!v || type < 0 || type >= SCRIPTS_NUM_GROUP_TYPES) return -1;
        if (type != SCRIPTS_GROUP_DECK && (seat < 0 || seat >= v->num_players)) return -1;
        const GsPileVars* pile = type == SCRIPTS_GROUP_DECK ? nullptr : &v->piles[seat];
        switch (type) {
            case SCRIPTS_GROUP_DECK: cards.assign(v->deck, v->deck + v->deck_num); break;
            case SCRIPTS_GROUP_HAND: cards = m_harness->TableHand(seat); break;
            case SCRIPTS_GROUP_PASS: cards.assign(pile->pass, pile->pass + pile->pass_num); break;
            case SCRIPTS_GROUP_PLAY:
                if (v->play.players[seat].played) cards.push_back(v->play.players[seat].card);
                break;
            case SCRIPTS_GROUP_WIN: cards.assign(pile->win, pile->win + pile->win_num); break;
            case SCRIPTS_GROUP_SCORE:
                // Point cards go to the score piles once the hand is over.
                if (v->main_state >= GS_STATE_HAND_OVER) {
                    for (int i = 0; i < pile->win_num; i++) {
                        if (RulesCardScoreValue(m_harness->Rules(), &pile->win[i]) != 0) cards.push_back(pile->win[i]);
                    }
                }
                break;
        }
        if (out) *out = cards;
        return (int)cards.size();
    }

private:
    GameHarness* m_harness;
    ScriptsTableLink m_link;
    CardBasic m_pass[GS_MAX_PLAYERS][GS_MAX_PASS];
    CardBasic m_play[GS_MAX_PLAYERS];
    EngInt8 m_moon[GS_MAX_PLAYERS];
};

// Decides every seat it is given through one Scripts object, as the table's computer seats do.
class ScriptsSeatPlayer : public HarnessPlayer {
public:
    ScriptsSeatPlayer(HarnessScriptsTable* table, Scripts* scripts) : m_table(table), m_scripts(scripts) {}

    bool ChoosePass(GameHarness& game, int seat, std::vector<CardBasic>* out) override {
        if (!m_scripts->CalcCardsToPass(seat, 1)) return false;
        const int num = game.TableVars()->cards_to_pass;
        out->assign(m_table->PassChoice(seat), m_table->PassChoice(seat) + num);
        return true;
    }
    bool ChoosePlay(GameHarness&, int seat, const std::vector<CardBasic>&, CardBasic* out) override {
        if (!m_scripts->GetCardToPlay(seat, 1)) return false;
        *out = m_table->PlayChoice(seat);
        return true;
    }
    int ChooseShoot(GameHarness&, int seat) override { return m_scripts->GetComputerShootType(seat); }

private:
    HarnessScriptsTable* m_table;
    Scripts* m_scripts;
};
