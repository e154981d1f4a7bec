// Fuzz target: the saved game's record checks and the statistics file's reader (with the award counts over what it
// loads), fed a record patched with the input, a statistics document made of the input, or raw statistics bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CardsCore.h"
#include "DavaveAwards.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "FuzzGameHome.h"
#include "Game.h"
#include "Json/EngJson.h"
#include "SavedGame.h"
#include "Stats.h"
#include "UserClass.h"

namespace {

Game* Setup() {
    Game* game = FuzzGameHomeSetup();
    if (!game || !game->GetUser()->CreateNewUser("Fuzz", "GB", 0)) return nullptr;
    return game;
}

void CheckRecord(Game* game, const uint8_t* data, size_t size) {
    // A record that passes the format and seat checks, with the input laid over it from a chosen offset, so that
    // the server state, the groups and the state block are all reached.
    static std::vector<EngUInt8> record(SAVED_GAME_RECORD_BYTES);
    static CardsCore cards(game);
    GamePlayers players;
    PlayersSetDefaultSettings(&players);
    GameRules rules;
    RulesSetDefaultRules(&rules);
    memset(record.data(), 0, record.size());
    const EngInt32 format = SAVED_GAME_FORMAT;
    memcpy(record.data(), &format, 4);
    memcpy(record.data() + SAVED_GAME_PLAYERS_AT, &players, sizeof(players));
    if (size < 3) return;
    const size_t offset =
        SAVED_GAME_PLAYERS_AT + (((size_t)data[0] << 16 | (size_t)data[1] << 8 | data[2]) % (SAVED_GAME_RECORD_BYTES - 4));
    const size_t n = size - 3 < SAVED_GAME_RECORD_BYTES - offset ? size - 3 : SAVED_GAME_RECORD_BYTES - offset;
    memcpy(record.data() + offset, data + 3, n);
    if (!SavedGameCheckBytes(record.data(), &players, &rules, nullptr)) return;
    // What passed must restore into live groups.
    CardGroup group(&cards, nullptr);
    for (int i = 0; i < SAVED_GAME_NUM_GROUPS; i++) {
        if (!group.ReadBytes(SavedGameGetGroupBytes(record.data(), i))) abort();
        group.UpdatePointers(&cards);
    }
}

void ReadStats(Game* game) {
    Stats stats(game);
    if (stats.LoadGameType(STATS_ALL_TYPES, 0)) {
        DavaveAwardCounts counts;
        DavaveAwards::CountFromGames(stats.GetStatsGame(0, 0), stats.GetNumGames(), &counts);
        for (int i = 0; i < stats.GetNumGames(); i++) {
            const StatsGame* sg = stats.GetStatsGame(i, 1);
            for (int s = 0; s < STATS_MAX_SEATS; s++) Stats::DidPlayerWinOrLoseGame(sg, s);
        }
        stats.SaveGamesToFile();
    }
    // A file it cannot read is kept aside: one run's aside must not fill the names of the next.
    stats.CheckFileOk();
    char aside[USER_FILENAME_SIZE];
    if (UserGetUserFileName("Fuzz", aside, STATS_ASIDE_EXTENSION)) EngFileDeleteIfExists(aside, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* game = Setup();
    if (!game || size < 1) return 0;
    const uint8_t mode = data[0];
    data++;
    size--;
    char path[USER_FILENAME_SIZE];
    UserGetUserFileName("Fuzz", path, STATS_FILE_EXTENSION);
    switch (mode % 3) {
        case 0:
            CheckRecord(game, data, size);
            break;
        case 1: {
            // The input as the JSON text of a statistics file.
            json::Object doc;
            const std::string text((const char*)data, size);
            if (!EngJsonReadObjectFromString(&doc, text.c_str())) return 0;
            if (!EngJsonWriteCompressedAndEncryptedObjectToFile(doc, path)) return 0;
            ReadStats(game);
            break;
        }
        default:
            EngFileOpenWriteAndClose(path, 0, data, (EngUInt32)size);
            ReadStats(game);
            break;
    }
    return 0;
}
