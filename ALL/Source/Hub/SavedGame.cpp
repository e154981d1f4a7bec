// SavedGame.cpp: the saved game's record, its checks and its enciphered file.
#include "SavedGame.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "PrefFolder.h"

namespace {

// Turns a running game into one fixed-size record and back, and keeps it in an enciphered file per
// player. Saving goes from SavedGameToBytes to the encrypted writer; loading decrypts, then runs
// SavedGameCheckBytes before the caller gets the record. The getters read straight from a record
// and check nothing in it, so they belong after that check. Every part sits at a fixed offset from
// the header, which both directions share.
EngInt32 GetInt32(const EngUInt8* at) {
    EngInt32 v;
    memcpy(&v, at, sizeof(v));
    return v;
}

}  // namespace

char* SavedGameGetFilename(const char* player, char* buffer, int size, char create) {
    if (!buffer || size <= 0) return nullptr;
    buffer[0] = 0;
    // The null and empty tests come first because strlen needs a real string. The name becomes
    // part of a path, hence the test for safe characters.
    if (!player || !player[0] || strlen(player) > SAVED_GAME_MAX_NAME || !PrefFolderIsSafeName(player)) {
        DebugError(__PRETTY_FUNCTION__, "Unsafe or missing player name.");
        return nullptr;
    }
    const int n = snprintf(buffer, (size_t)size, "%s%s%s.dat", PrefFolderGetSubFolder(SAVED_GAME_FOLDER, create), "/",
                           player);
    // snprintf returns the length the whole path needs, so n equal to size already means the last
    // character was cut off for the closing zero. The buffer is emptied so that a shortened path
    // can't be used by mistake.
    if (n < 0 || n >= size) {
        DebugError(__PRETTY_FUNCTION__, "Saved game path too long.");
        buffer[0] = 0;
        return nullptr;
    }
    return buffer;
}

char SavedGameToBytes(const SavedGameParts* parts, EngUInt8* out) {
    if (!parts || !out || !parts->players || !parts->state_block || !parts->vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // All groups are tested before the first byte is written, so a refusal leaves out untouched.
    for (int i = 0; i < SAVED_GAME_NUM_GROUPS; i++) {
        if (!parts->groups[i]) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
            return 0;
        }
    }
    // The player settings end at byte 42 and the state block starts at 44; this keeps the two
    // bytes between them zero instead of leftover memory.
    memset(out, 0, SAVED_GAME_RECORD_BYTES);
    const EngInt32 format = SAVED_GAME_FORMAT;
    memcpy(out, &format, sizeof(format));
    memcpy(out + SAVED_GAME_PLAYERS_AT, parts->players, sizeof(GamePlayers));
    memcpy(out + SAVED_GAME_STATE_AT, parts->state_block, SAVED_GAME_STATE_BYTES);
    GameServerVarsToBytes(parts->vars, out + SAVED_GAME_VARS_AT);
    for (int i = 0; i < SAVED_GAME_NUM_GROUPS; i++) {
        // A group takes 36,420 bytes, so group 1 starts at 3,432 + 36,420 = 39,852, and group 30
        // at 1,096,032, ending exactly at the record's 1,132,452 bytes.
        parts->groups[i]->WriteBytes(out + SAVED_GAME_GROUPS_AT + i * CARD_GROUP_BYTES);
    }
    return 1;
}

char SavedGameCheckBytes(const EngUInt8* record, const GamePlayers* players, const GameRules* rules,
                         SavedGameStateCheck check_state) {
    if (!record || !players || !rules) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const EngInt32 format = GetInt32(record);
    if (format != SAVED_GAME_FORMAT) {
        DebugError(__PRETTY_FUNCTION__, "Bad saved game format %d (not %d).", (int)format, SAVED_GAME_FORMAT);
        return 0;
    }
    // A byte-for-byte comparison: one changed seat setting is enough to refuse the save.
    if (memcmp(record + SAVED_GAME_PLAYERS_AT, players, sizeof(GamePlayers)) != 0) {
        DebugError(__PRETTY_FUNCTION__, "Saved game was played with other players.");
        return 0;
    }
    GameServerVars* vars = (GameServerVars*)EngMalloc(sizeof(GameServerVars), "SavedGame", 0);
    if (!vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    GameServerVarsFromBytes(vars, record + SAVED_GAME_VARS_AT);
    // The contents are checked only when setup is 1; otherwise the next line logs the reason.
    char ok = vars->setup == 1 && GameServerVarsCheck(vars, rules, "saved game");
    if (vars->setup != 1) DebugError(__PRETTY_FUNCTION__, "Saved game's server state is not set up.");
    if (ok && vars->num_players != players->num_players) {
        DebugError(__PRETTY_FUNCTION__, "Saved game has %d players, the settings %d.", (int)vars->num_players,
                   (int)players->num_players);
        ok = 0;
    }
    EngFree(vars, 0, "SavedGame");
    // Leaves before the scratch group is created, so nothing is left to free.
    if (!ok) return 0;
    // Every group is read into a scratch group, which checks its counts, alignment and cards.
    CardGroup* scratch = new CardGroup();
    // Stops at the first bad group, so one damaged save logs one group and not up to 31.
    for (int i = 0; ok && i < SAVED_GAME_NUM_GROUPS; i++) {
        if (!scratch->ReadBytes(record + SAVED_GAME_GROUPS_AT + i * CARD_GROUP_BYTES)) {
            DebugError(__PRETTY_FUNCTION__, "Bad card group %d in saved game.", i);
            ok = 0;
        }
    }
    delete scratch;
    // Comes last, so the caller's check sees only a block whose record has passed everything else.
    // With a null check_state the block is accepted unchecked.
    if (ok && check_state && !check_state(record + SAVED_GAME_STATE_AT)) {
        DebugError(__PRETTY_FUNCTION__, "Bad table state in saved game.");
        ok = 0;
    }
    return ok;
}

void SavedGameGetVars(const EngUInt8* record, GameServerVars* vars) {
    GameServerVarsFromBytes(vars, record + SAVED_GAME_VARS_AT);
}

const EngUInt8* SavedGameGetStateBlock(const EngUInt8* record) { return record + SAVED_GAME_STATE_AT; }

const EngUInt8* SavedGameGetGroupBytes(const EngUInt8* record, int index) {
    // Valid indexes are 0 to 30; others give null instead of a pointer outside the groups.
    if (index < 0 || index >= SAVED_GAME_NUM_GROUPS) return nullptr;
    return record + SAVED_GAME_GROUPS_AT + index * CARD_GROUP_BYTES;
}

char SavedGameWriteFile(const char* path, const SavedGameParts* parts) {
    if (!path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    EngUInt8* record = (EngUInt8*)EngMalloc(SAVED_GAME_RECORD_BYTES, "SavedGame", 0);
    if (!record) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    // Missing parts are refused in there, and then the file isn't touched.
    char ok = SavedGameToBytes(parts, record);
    // The encrypted writer replaces the file in one step.
    if (ok) ok = EngEncryptionEncryptAndWriteToFile(path, record, SAVED_GAME_RECORD_BYTES);
    EngFree(record, 0, "SavedGame");
    return ok;
}

EngUInt8* SavedGameReadFile(const char* path, const GamePlayers* players, const GameRules* rules,
                            SavedGameStateCheck check_state) {
    // Having no save is normal, so this returns null without logging.
    if (!path || !path[0] || !EngFileExists(path)) return nullptr;
    EngUInt8* record = (EngUInt8*)EngMalloc(SAVED_GAME_RECORD_BYTES + 1, "SavedGame", 0);
    if (!record) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        // Without memory for the record the file hasn't been read, so it stays on disk.
        return nullptr;
    }
    memset(record, 0, SAVED_GAME_RECORD_BYTES + 1);
    // The order matters: the check runs only on a record that was fully read and deciphered.
    if (EngEncryptionReadFromFileAndDecrypt(path, record, SAVED_GAME_RECORD_BYTES) &&
        SavedGameCheckBytes(record, players, rules, check_state)) {
        return record;
    }
    DebugError(__PRETTY_FUNCTION__, "Removing unusable saved game.");
    EngFree(record, 0, "SavedGame");
    EngFileDelete(path, 1);
    return nullptr;
}
