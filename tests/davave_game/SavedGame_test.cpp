// The saved game's record and file: a real game's state round-tripped byte for byte, spoiled files refused and
// removed, unsafe names, and a save killed at random points that always leaves the previous save loadable.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../modules/ProfileFixture.h"
#include "CardsCore.h"
#include "EngEncryption.h"
#include "EngMemory.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "GameHarness.h"
#include "SavedGame.h"

namespace {

// Builds one full set of saved-game parts from a played hand and sends it through the record, the
// file and back. SetUp captures the server state first, because the card groups are filled from
// its piles. Parts() collects pointers into the fixture and Record() turns them into the expected
// bytes, so a test spoils a save by changing vars_ beforehand or by patching the bytes afterwards.
// SavedGameReadFile gives back an allocated record, or null after removing a file it refuses, so
// each case writes its file anew. The kill test forks a child that saves until SIGKILL, and the
// parent loads what it left.
class SavedGameTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        MakePlayer("Cid");
        cards_.reset(new CardsCore(game_));
        cards_->AcesAreHigh();
        cards_->SetCardModelDimensionsForGame(2, 3, 0.1f, 0, 0, 0);
        PlayersSetDefaultSettings(&players_);
        players_.num_players = 4;
        RulesSetDefaultRules(&rules_);
        // Must come before the groups are filled below: their cards are read out of vars_.piles.
        CaptureMidGame();
        for (int i = 0; i < SAVED_GAME_NUM_GROUPS; i++) {
            groups_[i].reset(new CardGroup(cards_.get(), i == 0 ? "Deck" : "Seat"));
            ASSERT_EQ(1, groups_[i]->Setup(cards_.get(), "G", 52, 0, 1, 1, (float)i, 0, 0, 1,
                                           CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 0, i, 0));
        }
        // Each seat's hand and win pile as the state holds them.
        for (int s = 0; s < 4; s++) {
            // Group 0 is the deck and each seat has six groups after it, with the hand at 1 + s *
            // 6 and the win pile at 5 + s * 6. Seat 2 therefore has its hand in group 13 and its
            // win pile in group 17.
            const GsPileVars* pile = &vars_.piles[s];
            for (int k = 0; k < pile->hand_num; k++) {
                groups_[1 + s * 6]->AddCard(1, (CardsSuit)pile->hand[k].suit, (CardsRank)pile->hand[k].rank, 0, 1);
            }
            for (int k = 0; k < pile->win_num; k++) {
                groups_[5 + s * 6]->AddCard(0, (CardsSuit)pile->win[k].suit, (CardsRank)pile->win[k].rank, 0, 1);
            }
        }
        // A pattern rather than zeros: 7 is odd, so the bytes 1, 8, 15 and so on run through 256
        // different values before they repeat, and a shifted or shortened block shows in the
        // comparison.
        for (int i = 0; i < SAVED_GAME_STATE_BYTES; i++) state_[i] = (EngUInt8)(i * 7 + 1);
        ASSERT_NE(nullptr, SavedGameGetFilename("Cid", path_, sizeof(path_), 1));
    }
    void TearDown() override {
        // The groups were built on the card core, so they go before it, and the core goes before
        // the fixture's game.
        for (auto& g : groups_) g.reset();
        cards_.reset();
        ProfileFixture::TearDown();
    }

    // The server's state after the first hand of a real game, when the second hand has been dealt.
    void CaptureMidGame() {
        QuietLog quiet;
        HarnessOptions options;
        // A fixed seed, so that each run plays the same hand; the checks on the first hand in the
        // spoiled-file test count on this.
        options.seed = 11;
        GameHarness harness(options);
        bool captured = false;
        harness.SetHandDoneCallback([&](const GameServerVars* vars) {
            // The callback can come again for later hands of the same run; the flag keeps the
            // first state.
            if (!captured) vars_ = *vars;
            captured = true;
        });
        ASSERT_TRUE(harness.Run());
        ASSERT_TRUE(captured);
    }
    SavedGameParts Parts() {
        // Holds pointers and no copies: a later change to vars_ or a group goes into the next
        // record made from these parts, and they must not outlive the fixture.
        SavedGameParts parts;
        parts.players = &players_;
        parts.state_block = state_;
        parts.vars = &vars_;
        for (int i = 0; i < SAVED_GAME_NUM_GROUPS; i++) parts.groups[i] = groups_[i].get();
        return parts;
    }
    std::vector<EngUInt8> Record() {
        std::vector<EngUInt8> record(SAVED_GAME_RECORD_BYTES);
        SavedGameParts parts = Parts();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(1, SavedGameToBytes(&parts, record.data()));
        return record;
    }

    std::unique_ptr<CardsCore> cards_;
    std::unique_ptr<CardGroup> groups_[SAVED_GAME_NUM_GROUPS];
    GamePlayers players_;
    GameRules rules_;  // the player's, under which a saved game goes on
    GameServerVars vars_;
    EngUInt8 state_[SAVED_GAME_STATE_BYTES];
    char path_[SAVED_GAME_PATH_SIZE];
};

TEST_F(SavedGameTest, RealGameRoundTripsByteForByte) {
    const std::string folder = home_.DataHome() + "/Plondervik/Davave Test/SavedGames";
    EXPECT_EQ(folder + "/Cid.dat", std::string(path_));
    SavedGameParts parts = Parts();
    ASSERT_EQ(1, SavedGameWriteFile(path_, &parts));
    EXPECT_EQ(1132468, SizeOf(path_));

    // The record belongs to the caller, who frees it with EngFree.
    EngUInt8* record = SavedGameReadFile(path_, &players_, &rules_, nullptr);
    ASSERT_NE(nullptr, record);
    const std::vector<EngUInt8> expected = Record();
    EXPECT_EQ(0, memcmp(expected.data(), record, SAVED_GAME_RECORD_BYTES));
    // The format stamp is the record's first four bytes; memcpy reads it without asking for any
    // alignment of the buffer.
    EngInt32 format;
    memcpy(&format, record, 4);
    EXPECT_EQ(2700, format);
    EXPECT_EQ(0, memcmp(state_, SavedGameGetStateBlock(record), SAVED_GAME_STATE_BYTES));
    GameServerVars back;
    SavedGameGetVars(record, &back);
    EXPECT_EQ(0, memcmp(&vars_, &back, sizeof(back)));
    // The groups restore into live groups with their cards.
    for (int s = 0; s < 4; s++) {
        CardGroup hand(cards_.get(), nullptr);
        // The bytes are read first and the live card core is given to the group afterwards. The
        // index is the one SetUp used for the hands: 1, 7, 13 and 19.
        ASSERT_EQ(1, hand.ReadBytes(SavedGameGetGroupBytes(record, 1 + s * 6)));
        hand.UpdatePointers(cards_.get());
        EXPECT_EQ(1, hand.IsSameAsCardBasicGroup(vars_.piles[s].hand, vars_.piles[s].hand_num, 1)) << s;
    }
    EngFree(record, 0, "Test");
    EXPECT_TRUE(Exists(path_)) << "a good save stays until the game is quit or over";
}

TEST_F(SavedGameTest, SpoiledFilesAreRefusedAndRemoved) {
    struct Case {
        const char* what;
        int offset;        // into the record; -1 for a change of the file itself
        EngInt32 value;
        int width;
        int file_change;   // -1 one byte short, 1 one byte long, 2 random bytes of the right size
        const char* log;
        std::function<void(GameServerVars*)> server_state;  // a change of the saved server state, or none
    };
    // Group 5 is seat 0's win pile. The offsets added to it in the cases are byte positions inside
    // that one group's part of the record.
    const int group5 = SAVED_GAME_GROUPS_AT + 5 * CARD_GROUP_BYTES;
    const int vars = SAVED_GAME_VARS_AT;
    // The end of a real 50-point game: over before the player's 100.
    GameServerVars ended50;
    {
        QuietLog quiet;
        HarnessOptions options;
        options.seed = 11;
        options.rules.game_length = 0;
        GameHarness harness(options);
        ASSERT_TRUE(harness.Run());
        // Copied out by value, since the server goes away with the harness at the end of this
        // block.
        ended50 = *harness.Server()->GetVars();
    }
    ASSERT_EQ(1, ended50.game_over);
    // The rescoring case below replaces the scores of this hand by plain sums of card values, so
    // it needs a hand that nobody shot.
    ASSERT_EQ(-1, vars_.shooters[vars_.history_num - 1]) << "the first hand without a moon";
    // Three kinds of damage: a width above 0 patches the record before encryption, a file_change
    // alters the encrypted file, and a server_state function changes the state from which the
    // record is built. The 60 cards of the overfull group stand against the 52 given to Setup.
    const Case cases[] = {
        {"a file one byte short", -1, 0, 0, -1, "Bad size", nullptr},
        {"a file one byte long", -1, 0, 0, 1, "Bad size", nullptr},
        {"another cipher or random bytes", -1, 0, 0, 2, "Bad saved game format", nullptr},
        {"a bad stamp", 0, 2600, 4, 0, "Bad saved game format 2600", nullptr},
        {"another number of players", SAVED_GAME_PLAYERS_AT, 3, 1, 0, "other players", nullptr},
        {"another computer person", SAVED_GAME_PLAYERS_AT + 2, 9, 1, 0, "other players", nullptr},
        {"a server state of nine seats", vars + 12, 9, 1, 0, "saved game: bad record", nullptr},
        {"a group with more cards than room", group5 + 96, 60, 4, 0, "Bad card group 5", nullptr},
        {"a group past 156 cards", group5 + 92, 157, 4, 0, "Bad card group 5", nullptr},
        {"a group of an unknown alignment", group5 + 116, 12, 4, 0, "Bad card group 5", nullptr},
        // Checked against the rules the game goes on under, the player's: 100 points, no pips.
        {"a game over below the player's length", 0, 0, 0, 0, "saved game: bad record: game over before its length",
         [&ended50](GameServerVars* v) { *v = ended50; }},
        {"the first hand rescored with the pips", 0, 0, 0, 0, "saved game: bad record: hand scores no hand gives",
         [](GameServerVars* v) {
             GameRules pips;
             RulesSetDefaultRules(&pips);
             pips.pip_values = 1;
             const int h = v->history_num - 1;
             for (int s = 0; s < v->num_players; s++) {
                 int value = 0;
                 for (int i = 0; i < v->piles[s].win_num; i++) value += RulesCardScoreValue(&pips, &v->piles[s].win[i]);
                 // The total moves by the same difference as the hand score, so the two still
                 // agree and the score itself is what gets refused. A hand score of 5 that became
                 // 30 would add 25 to the total.
                 v->players[s].total += value - v->players[s].hand_scores[h];
                 v->players[s].hand_scores[h] = (EngInt16)value;
             }
         }},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        // Record() reads vars_ itself, so the change is made in place and undone straight after;
        // otherwise the damage would carry over into the next case.
        const GameServerVars kept = vars_;
        if (c.server_state) c.server_state(&vars_);
        std::vector<EngUInt8> record = Record();
        vars_ = kept;
        // Copies the first width bytes of value. On a little-endian machine a width of 1 takes the
        // low byte, so 9 is written as the single byte 9.
        if (c.width > 0) memcpy(&record[(size_t)c.offset], &c.value, (size_t)c.width);
        // Encrypted after the patch, so that the file has the right size and decrypts, and the
        // reader gets as far as the damaged field.
        ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(path_, record.data(), SAVED_GAME_RECORD_BYTES)) << c.what;
        if (c.file_change) {
            std::string bytes = ReadWholeFile(path_);
            if (c.file_change == -1) bytes.pop_back();
            if (c.file_change == 1) bytes.push_back('x');
            if (c.file_change == 2) {
                // Seeded with a constant, so the same bytes are written on each run.
                std::mt19937 rng(5);
                for (char& b : bytes) b = (char)rng();
            }
            WriteWholeFile(path_, bytes);
        }
        EXPECT_EQ(nullptr, SavedGameReadFile(path_, &players_, &rules_, nullptr)) << c.what;
        EXPECT_FALSE(Exists(path_)) << c.what << ": a file that does not fit is removed";
        EXPECT_TRUE(Exists(UserFile("Cid", ".usr"))) << c.what << ": the player's other files stay";
        EXPECT_TRUE(LogContains(c.log)) << c.what;
    }
    // The table's own check of its state block has the last word.
    SavedGameParts parts = Parts();
    ASSERT_EQ(1, SavedGameWriteFile(path_, &parts));
    // The file is good this time and the callback alone refuses it. The calls that pass nullptr go
    // without this check.
    EXPECT_EQ(nullptr, SavedGameReadFile(path_, &players_, &rules_, [](const EngUInt8*) -> char { return 0; }));
    EXPECT_TRUE(LogContains("Bad table state in saved game."));
    EXPECT_FALSE(Exists(path_));
    // No file: nothing to resume and nothing logged as damaged.
    ResetLogForTest();
    // The refusal above has already removed the file, so this read finds none.
    EXPECT_EQ(nullptr, SavedGameReadFile(path_, &players_, &rules_, nullptr));
    EXPECT_FALSE(LogContains("Removing unusable saved game."));
}

TEST_F(SavedGameTest, PlayerNamesThatCannotBeAFileName) {
    // The empty name, two with a slash, of which the first would lead out of the SavedGames
    // folder, one with a leading dot, and the 21 letters A to U, one more than the longest name
    // accepted below.
    const char* bad[] = {"", "../Users/Cid", "a/b", ".hidden", "ABCDEFGHIJKLMNOPQRSTU"};
    for (const char* name : bad) {
        char buffer[SAVED_GAME_PATH_SIZE];
        EXPECT_EQ(nullptr, SavedGameGetFilename(name, buffer, sizeof(buffer), 0)) << name;
    }
    EXPECT_EQ(nullptr, SavedGameGetFilename(nullptr, path_, sizeof(path_), 0));
    char buffer[SAVED_GAME_PATH_SIZE];
    EXPECT_NE(nullptr, SavedGameGetFilename("ABCDEFGHIJKLMNOPQRST", buffer, sizeof(buffer), 0)) << "twenty characters are a name";
    EXPECT_EQ(nullptr, SavedGameGetFilename("Cid", buffer, 12, 0)) << "a path that does not fit the buffer";
}

// Saves forever, each save a little different; never returns.
[[noreturn]] void SaveForever(const char* path, SavedGameParts parts, GameServerVars vars) {
    // parts still points at the fixture's state; it is turned to the local copy so that the
    // changes below reach the saved record.
    parts.vars = &vars;
    // Every save a state the check takes: only the computer persons' thinking time changes.
    for (EngUInt8 n = 0;; n++) {
        vars.players[0].think_factor = n;
        SavedGameWriteFile(path, &parts);
    }
}

TEST_F(SavedGameTest, KilledMidSaveThePreviousSaveAlwaysLoads) {
    SavedGameParts parts = Parts();
    const auto start = std::chrono::steady_clock::now();
    // These saves give the average time of one save and also leave a good file for the first round
    // to fall back on.
    for (int i = 0; i < 3; i++) ASSERT_EQ(1, SavedGameWriteFile(path_, &parts));
    const long save_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 3;
    // The kill falls within about the first three saves. At 2000 microseconds a save the delay is
    // 0 to 6200; at 30000 the sum of 90200 is cut to 60000. The added 200 keeps a range even when
    // the measured time rounds down to 0.
    std::uniform_int_distribution<long> delay(0, std::min(3 * save_us + 200, 60000L));
    std::mt19937 rng(20261214);
    // Buffered output would be copied into each child by fork and could then be written twice.
    fflush(nullptr);
    for (int round = 0; round < 16; round++) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child stays in this call, so it cannot run on into the parent's checks.
        if (pid == 0) SaveForever(path_, parts, vars_);
        usleep((useconds_t)delay(rng));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; without this the parent could read while a save
        // was still running.
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        // A good read leaves the file in place, so each round starts from whatever save the last
        // child completed.
        EngUInt8* record = SavedGameReadFile(path_, &players_, &rules_, nullptr);
        ASSERT_NE(nullptr, record) << "round " << round;
        EngFree(record, 0, "Test");
    }
}

}  // namespace
