// The statistics file: games recorded from real finished games, read back, the stored encodings, and spoiled files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "../modules/ProfileFixture.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "GameHarness.h"
#include "Json/EngJson.h"
#include "Stats.h"

namespace {

// Tests start with the player Ann and one Stats on the inherited game_. Several tests open a
// second Stats to look at the result, so that what they check comes from the file and not from
// what the recording object still holds in memory.
class StatsTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        MakePlayer("Ann");
        stats_ = new Stats(game_);
    }
    void TearDown() override {
        // stats_ was built on game_, so it goes before the base class takes its own state down.
        delete stats_;
        ProfileFixture::TearDown();
    }
    std::string StatsFile() const { return UserFile("Ann", ".sta"); }

    // The final state of a real short game of n seats.
    static GameServerVars PlayGame(int n, EngUInt32 seed) {
        QuietLog quiet;
        HarnessOptions options;
        options.num_players = n;
        options.seed = seed;
        options.rules.game_length = 0;
        GameHarness harness(options);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they do not
        // compile in a function that returns one. ReadDoc below follows the same rule.
        EXPECT_TRUE(harness.Run());
        // Returned by value because the harness, and the server with it, ends with this function;
        // a pointer to the variables would dangle.
        return *harness.Server()->GetVars();
    }
    static StatsGame MakeGame(int y, int m, int d, int type, int seats, const int* scores) {
        StatsGame sg;
        // The whole record is zeroed, unused seats and padding bytes included, because tests
        // compare records with memcmp, which would also see garbage between the fields.
        memset(&sg, 0, sizeof(sg));
        sg.year = y;
        sg.month = (EngInt8)m;
        sg.day = (EngInt8)d;
        sg.game_type = (EngInt8)type;
        sg.num_players = (EngInt8)seats;
        RulesSetDefaultRules(&sg.rules);
        sg.hands_played = 3;
        // Seat s is named "P" and its number and gets comp_index s - 1, so three seats hold -1, 0
        // and 1. The scores array needs at least as many entries as there are seats.
        for (int s = 0; s < seats; s++) {
            snprintf(sg.seats[s].name, sizeof(sg.seats[s].name), "P%d", s);
            sg.seats[s].score = (EngInt16)scores[s];
            sg.seats[s].comp_index = (EngInt8)(s - 1);
        }
        return sg;
    }
    // Writes a document as the statistics file holds it.
    void WriteDoc(const char* text) {
        json::Object doc;
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs
        // on.
        ASSERT_EQ(1, EngJsonReadObjectFromString(&doc, text));
        ASSERT_EQ(1, EngJsonWriteCompressedAndEncryptedObjectToFile(doc, StatsFile().c_str()));
    }
    // Decrypts, inflates and parses the file, then dumps it as text again, so a test can compare
    // keys, order and values in one string without depending on the stored bytes.
    std::string ReadDoc() {
        json::Object doc;
        EXPECT_EQ(1, EngJsonReadCompressedAndEncryptedObjectFromFile(&doc, StatsFile().c_str()));
        return doc.dump();
    }

    Stats* stats_ = nullptr;
};

// Seat 1 is lowest with 12 and seat 2 highest with 77. Games of three use the first three scores
// only.
const int kScores4[] = {40, 12, 77, 25};

TEST(StatsEncoding, DatesAndRulesText) {
    // The number agrees with (2014 * 13 + 3) * 32 + 3: 26185 * 32 is 837920, and the day adds 3.
    // The bad month in SpoiledFiles, 837827, is 96 less, which is three months of 32 and so month
    // 0.
    EXPECT_EQ(837923, Stats::EncodeDate(2014, 3, 3));
    GameRules rules;
    RulesSetDefaultRules(&rules);
    // One character more than the text for the terminating zero, which EXPECT_STREQ below relies
    // on.
    char text[STATS_RULES_TEXT_SIZE + 1];
    Stats::EncodeRules(&rules, text);
    EXPECT_STREQ("CABBAAAAXXXXXXXXX", text);
    // The first leader is not recorded: it reads back as 0 whatever the game used.
    rules.first_leader = 1;
    // The letters count from A as 0. Passing 2 turns the seventh letter into C and shoot_scoring 1
    // turns the eighth into B, while the leading C is the default game length 2. The first_leader
    // set just before changes no letter.
    rules.passing = 2;
    rules.shoot_scoring = 1;
    Stats::EncodeRules(&rules, text);
    EXPECT_STREQ("CABBAACBXXXXXXXXX", text);
    GameRules back;
    Stats::DecodeRules(text, &back);
    EXPECT_EQ(0, back.first_leader);
    EXPECT_EQ(2, back.passing);
    EXPECT_EQ(1, back.shoot_scoring);
    EXPECT_EQ(2, back.game_length);
}

TEST(StatsEncoding, WinOrLoseOfASeat) {
    struct Case {
        const char* what;
        int seats;
        int scores[5];
        int seat;
        // 1 is a win, -1 a loss and 0 neither, which is also the answer for a seat outside the
        // game. When all scores are equal each seat is both lowest and highest, and the win takes
        // precedence.
        int expected;
    } cases[] = {
        {"lowest wins", 4, {40, 12, 77, 25}, 1, 1},
        {"highest loses", 4, {40, 12, 77, 25}, 2, -1},
        {"middle neither", 4, {40, 12, 77, 25}, 0, 0},
        {"three tied lowest all win", 4, {10, 10, 10, 30}, 2, 1},
        {"all equal wins", 3, {5, 5, 5}, 1, 1},
        {"a seat past the players", 3, {5, 6, 7}, 3, 0},
        {"a negative seat", 3, {5, 6, 7}, -1, 0},
    };
    for (const Case& c : cases) {
        StatsGame sg;
        // Seats beyond num_players stay at score 0. A search that ran past the players would take
        // that 0 for the lowest score, and the case of three fives would no longer be a win.
        memset(&sg, 0, sizeof(sg));
        sg.num_players = (EngInt8)c.seats;
        for (int s = 0; s < c.seats; s++) sg.seats[s].score = (EngInt16)c.scores[s];
        EXPECT_EQ(c.expected, Stats::DidPlayerWinOrLoseGame(&sg, c.seat)) << c.what;
    }
    EXPECT_EQ(0, Stats::DidPlayerWinOrLoseGame(nullptr, 0));
}

TEST(StatsEncoding, NetworkKinds) {
    const int kinds[][2] = {{2, STATS_TYPE_COMPETITIVE}, {3, STATS_TYPE_CASUAL}, {10, STATS_TYPE_PRIVATE},
                            {0, -1}, {1, -1}, {4, -1}, {11, -1}};
    // Only 2, 3 and 10 have a statistics type. The neighbours 1, 4 and 11 are tried as well, so a
    // mapping by range instead of by exact value would fail.
    for (const auto& k : kinds) EXPECT_EQ(k[1], Stats::GameTypeForNetworkKind(k[0])) << k[0];
    EXPECT_STREQ("Casual Network Games", Stats::GetGameTypeAsString(3));
    // Types outside the table on either side give a printable text and not a null pointer.
    EXPECT_STREQ("?", Stats::GetGameTypeAsString(5));
    EXPECT_STREQ("?", Stats::GetGameTypeAsString(-1));
}

TEST_F(StatsTest, RealGamesRecordedAndReadBack) {
    const GameServerVars vars = PlayGame(4, 3);
    ASSERT_TRUE(vars.game_over);
    GameRules rules;
    RulesSetDefaultRules(&rules);
    // The date is handed in, so the stored record does not depend on the day the test runs.
    const EngMiscDate date = {2014, 3, 3};
    StatsGame first;
    Stats::MakeStatsGame(&vars, 0, STATS_TYPE_COMPUTER, &rules, &date, &first);
    // RecordGame both reads and sets this flag: 0 lets the game in and becomes 1, and a call that
    // finds it at 1 returns 0 without adding a game.
    EngUInt8 recorded = 0;
    ASSERT_EQ(1, stats_->RecordGame(&first, &recorded));
    EXPECT_EQ(1, recorded);
    // The table's flag stops a second entry of the same game.
    EXPECT_EQ(0, stats_->RecordGame(&first, &recorded));
    EXPECT_TRUE(LogContains("Game already added to stats."));

    const GameServerVars vars3 = PlayGame(3, 8);
    const EngMiscDate later = {2015, 12, 31};
    StatsGame second;
    Stats::MakeStatsGame(&vars3, 2, STATS_TYPE_CASUAL, &rules, &later, &second);
    // Cleared by hand for the next game; left at 1, it would have the second game refused as
    // already added.
    recorded = 0;
    ASSERT_EQ(1, stats_->RecordGame(&second, &recorded));

    // A new Stats has nothing loaded, so the two games it finds must have come through the file.
    Stats reader(game_);
    ASSERT_EQ(1, reader.LoadGameType(STATS_ALL_TYPES, 0));
    ASSERT_EQ(2, reader.GetNumGames());
    const StatsGame* a = reader.GetStatsGame(0, 1);
    EXPECT_EQ(2014, a->year);
    EXPECT_EQ(3, a->month);
    EXPECT_EQ(3, a->day);
    EXPECT_EQ(4, a->num_players);
    EXPECT_EQ(vars.hands_played, a->hands_played);
    int moons = 0;
    // A hand nobody shot has a negative shooter. The history holds one shooter for each hand while
    // the record holds a count for each seat, so only the sums can be compared directly.
    for (int h = 0; h < vars.history_num; h++) moons += vars.shooters[h] >= 0;
    int moons_read = 0;
    for (int s = 0; s < 4; s++) {
        EXPECT_EQ(vars.players[s].total, a->seats[s].score) << s;
        EXPECT_STREQ(vars.players[s].name, a->seats[s].name) << s;
        EXPECT_EQ(vars.players[s].user_id, a->seats[s].user_id) << s;
        moons_read += a->seats[s].moons;
    }
    EXPECT_EQ(moons, moons_read);
    // first was declared without a value, so equal bytes also require MakeStatsGame and the loader
    // to fill unused seats and padding alike. A new field that is not stored in the file would
    // show up here.
    EXPECT_EQ(0, memcmp(&first, a, sizeof(first))) << "the whole record comes back as it was recorded";
    EXPECT_EQ(0, memcmp(&second, reader.GetStatsGame(1, 1), sizeof(second)));

    // One type alone.
    ASSERT_EQ(1, reader.LoadGameType(STATS_TYPE_CASUAL, 0));
    // Loading replaces what the reader held: two games become one, and its three players show that
    // it is the second game.
    ASSERT_EQ(1, reader.GetNumGames());
    EXPECT_EQ(3, reader.GetStatsGame(0, 1)->num_players);
    // A type with no games is a successful load of zero games, not a failure, and asking for game
    // 0 then gives null.
    ASSERT_EQ(1, reader.LoadGameType(STATS_TYPE_PRIVATE, 0));
    EXPECT_EQ(0, reader.GetNumGames());
    EXPECT_EQ(nullptr, reader.GetStatsGame(0, 0));
}

TEST_F(StatsTest, StoredDocumentKeysAndEncodings) {
    StatsGame sg = MakeGame(2014, 3, 3, STATS_TYPE_COMPUTER, 3, kScores4);
    // Values other than zero in two different seats show that moons end up under "SM" and the user
    // id under "UID", each with its own player.
    sg.seats[1].moons = 2;
    sg.seats[0].user_id = 517;
    EngUInt8 recorded = 0;
    ASSERT_EQ(1, stats_->RecordGame(&sg, &recorded));
    EXPECT_EQ("{\"Version\":2.2,\"SGames\":[{\"Date\":837923,\"GT\":0,\"NP\":3,\"LP\":0,\"NHP\":3,"
              "\"GR\":\"CABBAAAAXXXXXXXXX\",\"Players\":["
              "{\"CPI\":-1,\"AIL\":0,\"UN\":\"P0\",\"UID\":517,\"SC\":40,\"SM\":0},"
              "{\"CPI\":0,\"AIL\":0,\"UN\":\"P1\",\"UID\":0,\"SC\":12,\"SM\":2},"
              "{\"CPI\":1,\"AIL\":0,\"UN\":\"P2\",\"UID\":0,\"SC\":77,\"SM\":0}]}]}",
              ReadDoc());
}

TEST_F(StatsTest, SpoiledFiles) {
    // Seat 0 scores 10 here, while the games recorded later start with 40. That is how the loop
    // below tells the old games from the new one.
    const std::string good_game =
        "{\"Date\":837923,\"GT\":0,\"NP\":3,\"LP\":0,\"NHP\":2,\"GR\":\"CABBAAAAXXXXXXXXX\",\"Players\":["
        "{\"CPI\":-1,\"AIL\":0,\"UN\":\"A\",\"UID\":1,\"SC\":10,\"SM\":0},"
        "{\"CPI\":0,\"AIL\":1,\"UN\":\"B\",\"UID\":0,\"SC\":20,\"SM\":0},"
        "{\"CPI\":1,\"AIL\":1,\"UN\":\"C\",\"UID\":0,\"SC\":30,\"SM\":0}]}";
    // A game of three whose seats' list holds six entries.
    const std::string six_players =
        "{\"Date\":837923,\"GT\":0,\"NP\":3,\"LP\":0,\"NHP\":2,\"GR\":\"CABBAAAAXXXXXXXXX\",\"Players\":"
        "[{},{},{},{},{},{}]}";
    const std::string not_an_array = "{\"Version\":2.2,\"SGames\":7}";
    // Ten games, and the ways a file of them can no longer be read as a whole: a full disk, a copy cut short, a
    // foreign or broken file.
    std::string ten_games;
    for (int i = 0; i < 10; i++) ten_games += std::string(i ? "," : "") + good_game;
    WriteDoc(("{\"Version\":2.2,\"SGames\":[" + ten_games + "]}").c_str());
    // The encrypted bytes of a file that reads well; the cut, flipped and lengthened cases are
    // made from these, so the damage is the one difference.
    const std::string ten = ReadWholeFile(StatsFile());
    std::string flipped = ten;
    // Changes a single bit in the middle and leaves the length as it was, so a check of the size
    // alone would not notice.
    flipped[ten.size() / 2] = (char)(flipped[ten.size() / 2] ^ 0x20);
    // A text that inflates past the reader's cap: a document padded with blanks, deflated piece by piece.
    std::vector<unsigned char> packed(1 << 20);
    z_stream z;
    // zlib reads zalloc, zfree and opaque in deflateInit, and zero there selects its default
    // allocator.
    memset(&z, 0, sizeof(z));
    ASSERT_EQ(Z_OK, deflateInit(&z, Z_BEST_SPEED));
    // The head leaves the outer brace open. JSON allows blanks before the closing brace, so the
    // padded text is still a well-formed document and its size is what sets it apart.
    const std::string head = "{\"Version\":2.2,\"SGames\":[]", blanks(1 << 16, ' ');
    z.next_out = packed.data();
    z.avail_out = (uInt)packed.size();
    // The first pass feeds the head, each later one 65536 blanks. With a cap that is a multiple of
    // 65536 the blanks alone add up to the cap, and the head takes the text past it.
    for (EngUInt32 fed = 0; fed <= STATS_MAX_TEXT_SIZE; fed += (EngUInt32)blanks.size()) {
        const std::string& piece = fed ? blanks : head;
        z.next_in = (Bytef*)piece.data();
        z.avail_in = (uInt)piece.size();
        ASSERT_EQ(Z_OK, deflate(&z, Z_NO_FLUSH));
        // Input left over would mean that the output buffer of 1 MiB is full and the text
        // incomplete.
        ASSERT_EQ(0u, z.avail_in);
    }
    const char tail[] = "}";
    z.next_in = (Bytef*)tail;
    // sizeof counts two bytes, the brace and the terminating zero, and both become part of the
    // text.
    z.avail_in = sizeof(tail);
    ASSERT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    packed.resize(z.total_out);
    deflateEnd(&z);
    // Encrypted by the engine's own function, so the file gets past the cipher and the reader has
    // to stop at the inflating.
    ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(StatsFile().c_str(), packed.data(), (EngUInt32)packed.size()));
    const std::string bomb = ReadWholeFile(StatsFile());
    // Throughout the table after_next is games + 1: games that can be read stay in front of the
    // new one, and a refused file makes way for a new file with one game.
    struct Case {
        const char* what;
        std::string doc;     // a document to write; empty: raw bytes below
        // When doc and raw are both empty, the raw branch writes a file of no bytes, which is the
        // empty file case.
        std::string raw;     // raw file bytes when doc is empty
        // 1 even if single games were skipped, as only the good ones are then counted; 0 means
        // that the file was refused as a whole, and games is then 0 as well.
        int load_result;     // LoadGameType(-1, 0)
        int games;           // games then loaded
        // Not the same as load_result: a right version whose "SGames" is no array fails to load,
        // yet the check leaves the file where it is.
        bool kept_by_check;  // CheckFileOk keeps the file
        int after_next;      // games in the file once the next game is recorded
        // In this table it is true exactly where load_result is 0. Skipping a bad game leaves no
        // aside, so such a game is gone after the next recording.
        bool kept_aside;     // the file was kept aside whole before the next game was recorded
    } cases[] = {
        {"one good game", "{\"Version\":2.2,\"SGames\":[" + good_game + "]}", "", 1, 1, true, 2, false},
        {"an older version", "{\"Version\":2.1,\"SGames\":[" + good_game + "]}", "", 0, 0, false, 1, true},
        {"a game of six seats is skipped",
         "{\"Version\":2.2,\"SGames\":[" + six_players + "," + good_game + "," + good_game + "]}", "", 1, 2, true, 3,
         false},
        {"a bad month is skipped", "{\"Version\":2.2,\"SGames\":[" + good_game + ",{\"Date\":837827,\"GT\":0,\"LP\":0,"
         "\"NHP\":1,\"GR\":\"CABBAAAAXXXXXXXXX\",\"Players\":[{},{},{}]}]}", "", 1, 1, true, 2, false},
        {"a local seat past the seats is skipped", "{\"Version\":2.2,\"SGames\":[" + good_game + ",{\"Date\":837923,"
         "\"GT\":0,\"LP\":9,\"NHP\":1,\"GR\":\"CABBAAAAXXXXXXXXX\",\"Players\":[{},{},{}]}]}", "", 1, 1, true, 2,
         false},
        {"a game length past the tables is skipped", "{\"Version\":2.2,\"SGames\":[{\"Date\":837923,\"GT\":0,"
         "\"LP\":0,\"NHP\":1,\"GR\":\"ZABBAAAAXXXXXXXXX\",\"Players\":[{},{},{}]}]}", "", 1, 0, true, 1, false},
        {"games that are not an array", not_an_array, "", 0, 0, true, 1, true},
        {"not our cipher", "", std::string(300, 'x'), 0, 0, false, 1, true},
        {"an empty file", "", "", 0, 0, false, 1, true},
        {"cut by one byte", "", ten.substr(0, ten.size() - 1), 0, 0, false, 1, true},
        {"cut to half", "", ten.substr(0, ten.size() / 2), 0, 0, false, 1, true},
        {"cut to 16 bytes", "", ten.substr(0, 16), 0, 0, false, 1, true},
        {"zeros", "", std::string(ten.size(), '\0'), 0, 0, false, 1, true},
        {"a flipped byte", "", flipped, 0, 0, false, 1, true},
        {"64 bytes appended", "", ten + std::string(64, 'a'), 0, 0, false, 1, true},
        {"another version", "{\"Version\":2.3,\"SGames\":[" + ten_games + "]}", "", 0, 0, false, 1, true},
        {"no version", "{\"SGames\":[" + ten_games + "]}", "", 0, 0, false, 1, true},
        {"inflating past the size cap", "", bomb, 0, 0, false, 1, true},
    };
    const std::string aside = UserFile("Ann", STATS_ASIDE_EXTENSION);
    const std::string second_aside = UserFile("Ann", std::string(STATS_ASIDE_EXTENSION) + "2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is searched further down for messages of this case, so those of the case before
        // must be gone.
        ResetLogForTest();
        if (!c.doc.empty()) {
            WriteDoc(c.doc.c_str());
        } else {
            WriteWholeFile(StatsFile(), c.raw);
        }
        // Taken before a Stats touches the file, as the reference for every later comparison of
        // kept bytes.
        const std::string bytes = ReadWholeFile(StatsFile());
        Stats reader(game_);
        EXPECT_EQ(c.load_result, reader.LoadGameType(STATS_ALL_TYPES, 0));
        EXPECT_EQ(c.games, reader.GetNumGames());
        EXPECT_EQ(c.kept_by_check ? 1 : 0, reader.CheckFileOk());
        EXPECT_EQ(c.kept_by_check, Exists(StatsFile()));
        if (!c.kept_by_check) {
            // Never deleted: kept aside whole.
            EXPECT_EQ(bytes, ReadWholeFile(aside));
            // Frees the name again. Otherwise the recording below would find it taken, and the
            // later check for an aside could be met by this one.
            EngFileDeleteIfExists(aside.c_str(), 0);
        }
        // The next finished game: the games the file held are kept, or the file itself is kept aside whole.
        WriteWholeFile(StatsFile(), bytes);
        StatsGame next = MakeGame(2021, 7, 4, STATS_TYPE_COMPUTER, 4, kScores4);
        EngUInt8 recorded = 0;
        // A temporary Stats with nothing loaded: RecordGame itself has to read the old file before
        // it adds to it.
        EXPECT_EQ(1, Stats(game_).RecordGame(&next, &recorded));
        Stats after(game_);
        EXPECT_EQ(1, after.LoadGameType(STATS_ALL_TYPES, 0));
        EXPECT_EQ(c.after_next, after.GetNumGames());
        // The indexes below are valid only if the count is right. After a wrong count the pointers
        // could be null, and the test would crash instead of reporting.
        if (after.GetNumGames() == c.after_next) {
            EXPECT_EQ(0, memcmp(&next, after.GetStatsGame(c.after_next - 1, 1), sizeof(next))) << "the new game last";
            for (int i = 0; i + 1 < c.after_next; i++) {
                EXPECT_EQ(10, after.GetStatsGame(i, 1)->seats[0].score) << "a good game before it, " << i;
            }
        }
        EXPECT_EQ(c.kept_aside, Exists(aside));
        if (c.kept_aside) {
            EXPECT_EQ(bytes, ReadWholeFile(aside)) << "the damaged bytes kept unchanged";
            EXPECT_TRUE(LogContains("Kept the unreadable stats file aside as <" + aside + ">."));
            // Spoiled again: kept aside under a name of its own, the first aside as it was, and the game recorded.
            if (!c.doc.empty()) {
                WriteDoc(c.doc.c_str());
            } else {
                WriteWholeFile(StatsFile(), c.raw);
            }
            // Read anew, so the check does not rely on two writings of the same document giving
            // the same bytes.
            const std::string again = ReadWholeFile(StatsFile());
            StatsGame later = MakeGame(2021, 7, 5, STATS_TYPE_CASUAL, 3, kScores4);
            recorded = 0;
            EXPECT_EQ(1, Stats(game_).RecordGame(&later, &recorded));
            EXPECT_EQ(bytes, ReadWholeFile(aside));
            EXPECT_EQ(again, ReadWholeFile(second_aside));
            EXPECT_EQ(1, after.LoadGameType(STATS_ALL_TYPES, 0));
            // One game and not two: the file holding next was overwritten by the spoiled one, so
            // the new file starts with later alone.
            EXPECT_EQ(1, after.GetNumGames());
            if (after.GetNumGames() == 1) EXPECT_EQ(0, memcmp(&later, after.GetStatsGame(0, 1), sizeof(later)));
        }
        EXPECT_FALSE(LogContains("Deleting invalid stats file."));
        // The player's own file is never touched by the statistics.
        EXPECT_TRUE(Exists(UserFile("Ann", ".usr")));
        // All three names must be free for the next case, or its aside would get another name than
        // the one expected.
        EngFileDeleteIfExists(StatsFile().c_str(), 0);
        EngFileDeleteIfExists(aside.c_str(), 0);
        EngFileDeleteIfExists(second_aside.c_str(), 0);
    }
}

TEST_F(StatsTest, AnOlderVersionIsReplacedByTheNextGame) {
    WriteDoc("{\"Version\":2.1,\"SGames\":[{\"Date\":837923,\"GT\":0,\"NP\":3,\"LP\":0,\"NHP\":2,"
             "\"GR\":\"CABBAAAAXXXXXXXXX\",\"Players\":[{},{},{}]}]}");
    StatsGame sg = MakeGame(2020, 6, 1, STATS_TYPE_COMPUTER, 4, kScores4);
    EngUInt8 recorded = 0;
    ASSERT_EQ(1, stats_->RecordGame(&sg, &recorded));
    Stats reader(game_);
    ASSERT_EQ(1, reader.LoadGameType(STATS_ALL_TYPES, 0));
    ASSERT_EQ(1, reader.GetNumGames());
    // The year tells which game is left: 2020 is the new one, 2014 the one of the older version.
    EXPECT_EQ(2020, reader.GetStatsGame(0, 1)->year);
}

// Years of like games deflate far better than 100 to 1: the history is read whole and a new game is added to it,
// never refused as damaged and replaced.
TEST_F(StatsTest, ALongHistoryOfLikeGamesIsKept) {
    const int kGames = 6000;
    std::string text = "{\"Version\":2.2,\"SGames\":[";
    for (int i = 0; i < kGames; i++) {
        text += std::string(i ? "," : "") +
                "{\"Date\":837923,\"GT\":0,\"NP\":3,\"LP\":0,\"NHP\":3,\"GR\":\"CABBAAAAXXXXXXXXX\",\"Players\":["
                "{\"CPI\":-1,\"AIL\":0,\"UN\":\"P0\",\"UID\":0,\"SC\":40,\"SM\":0},"
                "{\"CPI\":0,\"AIL\":0,\"UN\":\"P1\",\"UID\":0,\"SC\":12,\"SM\":0},"
                "{\"CPI\":1,\"AIL\":0,\"UN\":\"P2\",\"UID\":0,\"SC\":77,\"SM\":0}]}";
    }
    text += "]}";
    WriteDoc(text.c_str());
    // Guards the test's own premise: with less repetitive games the file could stay under the
    // ratio and the checks below would prove nothing.
    ASSERT_LT(EngFileGetFileSize(StatsFile().c_str(), 0) * 100, text.size()) << "the file must deflate past 100 to 1";
    StatsGame sg = MakeGame(2015, 1, 2, STATS_TYPE_COMPUTER, 3, kScores4);
    EngUInt8 recorded = 0;
    ASSERT_EQ(1, stats_->RecordGame(&sg, &recorded));
    ASSERT_EQ(1, stats_->LoadGameType(STATS_ALL_TYPES, 0));
    ASSERT_EQ(kGames + 1, stats_->GetNumGames());
    // New games go to the end, so index kGames is the one just recorded.
    EXPECT_EQ(2015, stats_->GetStatsGame(kGames, 1)->year);
}

TEST_F(StatsTest, NoPlayerNoFile) {
    User()->Unload();
    StatsGame sg = MakeGame(2020, 6, 1, STATS_TYPE_COMPUTER, 4, kScores4);
    EngUInt8 recorded = 0;
    EXPECT_EQ(0, stats_->RecordGame(&sg, &recorded));
    EXPECT_EQ(nullptr, stats_->GetFilename());
    // StatsFile names Ann directly, so her file can be looked for even though no player is loaded.
    EXPECT_FALSE(Exists(StatsFile()));
}

}  // namespace
