// Tests of the account: the ".acc" record and the ".acr" ratings file byte for byte, damaged files refused and
// removed, the rating entries as a list, signing in and out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Account.h"
#include "EngEncryption.h"
#include "EngMemory.h"
#include "ProfileFixture.h"

namespace {

// Exercises an account's record file, its ratings file and its state in memory, on a real player
// made in a temporary home. Small helpers encipher and decipher single blocks, so a test can read
// a saved file at fixed offsets or build a damaged one that still deciphers. The fixture makes the
// player first, then takes the account pointer and the two paths that the tests share. From there
// a test fills the account by signing in or adding ratings, saves it, and checks the bytes or
// loads them into a second account.
const int kBlock = ENG_ENCRYPTION_IV_SIZE;

// The deciphered bytes of one block of the encrypted file format at offset of a file's bytes.
std::string Decipher(const std::string& file, size_t offset, size_t len) {
    // A block takes len + kBlock bytes on disk, so callers step by that sum to reach the next one.
    // substr returns less when the file ends early, which is why the size is compared.
    std::string block = file.substr(offset, len + kBlock);
    EXPECT_EQ(len + kBlock, block.size());
    // Deciphering works in place on the copy and leaves the plain bytes at the front; the kBlock
    // bytes behind them are cut off on return.
    EXPECT_EQ(1, EngEncryptionDecrypt(&block[0], (EngUInt32)len));
    return block.substr(0, len);
}

// The enciphered block is len + kBlock bytes long and is the caller's to release, so it is copied
// into a string before EngFree.
std::string Encipher(const void* data, size_t len) {
    void* block = EngEncryptionEncrypt(data, (EngUInt32)len);
    std::string out((const char*)block, len + kBlock);
    EngFree(block, 0, nullptr);
    return out;
}

// The ratings file opens with two such blocks, the version and then the count, each 4 + kBlock
// bytes long.
std::string IntBlock(EngInt32 v) {
    return Encipher(&v, 4);
}

// Copies the bytes instead of casting the pointer, because an offset into a string need not be
// aligned for an integer.
EngInt32 IntAt(const std::string& bytes, size_t offset) {
    EngInt32 v;
    memcpy(&v, bytes.data() + offset, 4);
    return v;
}

class AccountTest : public ProfileFixture {
protected:
    // The base SetUp has to run first: it creates the game that MakePlayer and User() work on. The
    // account belongs to that player, so no test deletes it.
    void SetUp() override {
        ProfileFixture::SetUp();
        MakePlayer("Zad");
        account_ = User()->GetAccount(0);
        acc_ = UserFile("Zad", ".acc");
        acr_ = UserFile("Zad", ".acr");
    }
    // An ASSERT in a helper leaves only the helper, and the test body would carry on. The hash is
    // 48 characters long, which the offset test relies on.
    void SignIn(Account* account) {
        ASSERT_EQ(1, account->SetupFromNetworkAccount(ACCOUNT_TYPE_OWN, "ZadOnline", "abcdef0123456789abcdef0123456789abcdef0123456789",
                                                      nullptr, "zad@example.org", "NL", 1));
    }
    // An entry with values in every numbered field, so that a byte out of place shows.
    void AddRatings(Account* account, int count) {
        for (int i = 0; i < count; i++) {
            const std::string room = "Room " + std::to_string(i);
            // Finds or makes the entry and makes it the current one, so GetCurrentRating below
            // returns the entry just named. The game type alternates: 2 for entry 0, 3 for entry
            // 1, 2 for entry 2.
            ASSERT_EQ(1, account->SetCurrentRoomAndGameType(room.c_str(), (EngInt8)(2 + i % 2)));
            AccountRating* r = account->GetCurrentRating(1);
            r->games_played = 1000 + i;
            r->games_won = 300 + i;
            r->games_lost = 200 + i;
            r->level = (EngUInt16)(1500 + i);
            // A new entry starts out needing an update, so the flag is cleared to give a settled
            // entry.
            r->needs_update = 0;
            r->num_games = 2;
            r->games[1].num_players = 4;
            // The last of four players in the second of two games lies deep in the entry, so a
            // wrong stride for games or players would miss it. The score is negative to test the
            // sign: entry 1 gets -25.
            r->games[1].players[3].score = (EngInt16)(-26 + i);
            strcpy(r->games[1].players[3].name, "Anna");
            strcpy(r->games[1].date, "2024-05-06");
        }
    }

    Account* account_ = nullptr;
    std::string acc_, acr_;
};

}  // namespace

TEST_F(AccountTest, RecordFileHoldsTheFieldsAtTheirOffsets) {
    SignIn(account_);
    account_->UpdateAvatarExtension("png");
    account_->GetRecord()->avatar_blend_type = 5;
    account_->GetRecord()->program_added = 1;
    ASSERT_EQ(1, account_->SaveToFile(acc_.c_str()));
    const std::string file = ReadWholeFile(acc_);
    // The size is a plain number, so a change to the record's layout or to the block's overhead
    // shows even when the constants change with it.
    ASSERT_EQ(352u, file.size());
    const std::string bytes = Decipher(file, 0, ACCOUNT_RECORD_SIZE);
    // The offsets are literals and so pin the field sizes. The hash fills bytes 24 to 71 and ends
    // at 72; the address runs from 97 up to the country at 197, which is 100 bytes; the country
    // has 3 bytes, two letters and their end.
    EXPECT_EQ(100, IntAt(bytes, 0));
    EXPECT_STREQ("ZadOnline", bytes.c_str() + 4);
    EXPECT_EQ(48u, strlen(bytes.c_str() + 24));
    EXPECT_EQ(0, bytes[73]);
    EXPECT_EQ(1, bytes[95]);
    EXPECT_EQ(1, bytes[96]);
    EXPECT_STREQ("zad@example.org", bytes.c_str() + 97);
    EXPECT_STREQ("NL", bytes.c_str() + 197);
    EXPECT_STREQ("png", bytes.c_str() + 200);
    EXPECT_EQ(5, bytes[205]);
    EXPECT_EQ(ACCOUNT_TYPE_OWN, bytes[270]);
    EXPECT_EQ(1, bytes[271]);

    Account copy(game_, "Davave");
    ASSERT_EQ(1, copy.LoadFromFile(acc_.c_str()));
    // Comparing the whole record also covers the fields that the offset checks above pass over.
    EXPECT_EQ(0, memcmp(account_->GetRecord(), copy.GetRecord(), sizeof(AccountRecord)));
}

TEST_F(AccountTest, RatingsFileRoundTripsByteForByte) {
    AddRatings(account_, 3);
    ASSERT_EQ(1, account_->SaveRatingsToFile(acr_.c_str()));
    const std::string file = ReadWholeFile(acr_);
    // The layout is a version block, a count block and then one block for each entry, here three.
    ASSERT_EQ((size_t)(2 * (4 + kBlock) + 3 * (ACCOUNT_RATING_SIZE + kBlock)), file.size());
    EXPECT_EQ(1000, IntAt(Decipher(file, 0, 4), 0));
    EXPECT_EQ(3, IntAt(Decipher(file, 4 + kBlock, 4), 0));
    // The second entry starts behind the two integer blocks and one whole rating block.
    const std::string second = Decipher(file, 2 * (4 + kBlock) + ACCOUNT_RATING_SIZE + kBlock, ACCOUNT_RATING_SIZE);
    EXPECT_STREQ("Room 1", second.c_str());
    EXPECT_EQ(3, second[64]);
    EXPECT_EQ(1001, IntAt(second, 68));
    EXPECT_EQ(301, IntAt(second, 72));
    EXPECT_EQ(201, IntAt(second, 76));
    // The low byte comes first. 1501 is 5 * 256 + 221, and 221 read as a signed char would be
    // negative and spoil the sum, hence the casts.
    EXPECT_EQ(1501, (unsigned char)second[80] | (unsigned char)second[81] << 8);
    EXPECT_EQ(2, IntAt(second, 84));
    // Games start at 88 and take 130 bytes each; players start 2 bytes into a game and take 26
    // each. Player 3 of game 1 is therefore at 88 + 130 + 2 + 78 = 298. Four players end at 2 +
    // 104 = 106, where the date begins.
    const size_t player = 88 + 130 + 2 + 3 * 26;
    EXPECT_STREQ("Anna", second.c_str() + player);
    // The two bytes make 65511, which becomes -25 only once it is cast to 16 signed bits.
    EXPECT_EQ(-25, (EngInt16)((unsigned char)second[player + 20] | (unsigned char)second[player + 21] << 8));
    EXPECT_STREQ("2024-05-06", second.c_str() + 88 + 130 + 106);

    Account copy(game_, "Davave");
    ASSERT_EQ(1, copy.LoadRatingsFromFile(acr_.c_str()));
    ASSERT_EQ(3, copy.GetNumRatings());
    for (int i = 0; i < 3; i++) {
        const std::string room = "Room " + std::to_string(i);
        int a = -1, b = -1;
        const AccountRating* mine = account_->GetRatingForRoomNameAndGameType(room.c_str(), (EngInt8)(2 + i % 2), &a, 1);
        const AccountRating* theirs = copy.GetRatingForRoomNameAndGameType(room.c_str(), (EngInt8)(2 + i % 2), &b, 1);
        ASSERT_TRUE(mine && theirs);
        // Equal indexes show that the load keeps the order of the entries as well as their
        // content.
        EXPECT_EQ(a, b);
        EXPECT_EQ(0, memcmp(mine, theirs, sizeof(AccountRating))) << room;
    }
    // The current entry is not carried by the file: the saving account had one, the loaded one
    // must first be given a room and type.
    EXPECT_EQ(-1, copy.GetCurrentRatingIndex());
}

TEST_F(AccountTest, DamagedRecordFilesAreRemoved) {
    AccountRecord record;
    memset(&record, 0, sizeof(record));
    // The block deciphers properly, so it is the version, 99 instead of 100, that gets this record
    // refused.
    record.version = 99;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another version", Encipher(&record, sizeof(record))},
        {"cut short", Encipher(&record, sizeof(record)).substr(0, 300)},
        {"too long", Encipher(&record, sizeof(record)) + "x"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // A refused load leaves the account signed out, so each round signs in again; otherwise
        // the IsConnected check below would prove nothing after the first case.
        SignIn(account_);
        WriteWholeFile(acc_, c.bytes);
        ResetLogForTest();
        EXPECT_EQ(0, account_->LoadFromFile(acc_.c_str())) << c.what;
        EXPECT_TRUE(LogContains("Deleting invalid account file.")) << c.what;
        EXPECT_FALSE(Exists(acc_)) << c.what;
        EXPECT_EQ(0, account_->IsConnected()) << c.what;
        // The refused record is not kept: the version is back at 100, not the 99 from the file.
        EXPECT_EQ(100, account_->GetRecord()->version) << c.what;
    }
}

TEST_F(AccountTest, DamagedRatingsFilesAreRemovedAndLeaveNoEntries) {
    AccountRating good;
    memset(&good, 0, sizeof(good));
    strcpy(good.room_name, "Standard");
    good.game_type = 2;
    // The bad entries differ from the good one only in the fields set here, so a refusal can be
    // traced to them.
    AccountRating bad_update = good;
    bad_update.needs_update = 2;
    AccountRating bad_games = good;
    bad_games.num_games = 51;
    AccountRating bad_players = good;
    bad_players.num_games = 1;
    bad_players.games[0].num_players = 5;
    AccountRating bad_type = good;
    bad_type.game_type = -1;
    auto entries = [](int n, const AccountRating& r) {
        std::string out;
        for (int i = 0; i < n; i++) out += Encipher(&r, sizeof(r));
        return out;
    };
    // Entries are numbered from 0 in the messages, which shows how far a load got: a count of 3
    // with two entries fails at rating 2, and a good entry before a bad one fails at rating 1.
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"count 3, two entries", IntBlock(1000) + IntBlock(3) + entries(2, good), "Rating 2 read problem."},
        {"negative count", IntBlock(1000) + IntBlock(-1), "Num ratings read problem."},
        {"count over the cap", IntBlock(1000) + IntBlock(ACCOUNT_MAX_RATINGS + 1) + entries(2, good),
         "Num ratings read problem."},
        {"another version", IntBlock(999) + IntBlock(1) + entries(1, good), "Version mismatch [999 != 1000]."},
        {"no version", "", "Version read problem."},
        {"needs update 2", IntBlock(1000) + IntBlock(2) + entries(1, good) + entries(1, bad_update),
         "Rating 1 read problem."},
        {"51 games", IntBlock(1000) + IntBlock(1) + entries(1, bad_games), "Rating 0 read problem."},
        {"five players", IntBlock(1000) + IntBlock(1) + entries(1, bad_players), "Rating 0 read problem."},
        {"negative type", IntBlock(1000) + IntBlock(1) + entries(1, bad_type), "Rating 0 read problem."},
    };
    for (const auto& c : cases) {
        // Two entries are in place before each load, so the count afterwards tells whether the
        // failed load dropped them.
        AddRatings(account_, 2);
        WriteWholeFile(acr_, c.bytes);
        ResetLogForTest();
        EXPECT_EQ(0, account_->LoadRatingsFromFile(acr_.c_str())) << c.what;
        EXPECT_TRUE(LogContains(c.message)) << c.what;
        EXPECT_FALSE(Exists(acr_)) << c.what;
        // Messages starting with R come from reading entries. By then the old entries are gone,
        // and those already read are dropped too, leaving 0. A failure at the version or the count
        // comes earlier and leaves the old two.
        EXPECT_EQ(c.message[0] == 'R' ? 0 : 2, account_->GetNumRatings()) << c.what;
    }
}

TEST_F(AccountTest, PlayerFilesLoadOnlyWithTheRecord) {
    AddRatings(account_, 2);
    ASSERT_EQ(1, account_->SaveRatingsToFile(acr_.c_str()));
    Account fresh(game_, "Davave");
    // Only the ratings file exists here, so the load reports 0 and does not take the ratings on
    // their own.
    EXPECT_EQ(0, fresh.LoadFromUserFileIfExists("Zad"));
    EXPECT_EQ(0, fresh.GetNumRatings());
    EXPECT_EQ(0, fresh.IsConnected());

    SignIn(account_);
    // Signing in drops the ratings, so they have to be added again after it and before the save.
    AddRatings(account_, 2);
    ASSERT_EQ(1, account_->SaveToUserFile("Zad"));
    Account loaded(game_, "Davave");
    EXPECT_EQ(1, loaded.LoadFromUserFileIfExists("Zad"));
    EXPECT_EQ(2, loaded.GetNumRatings());
    EXPECT_STREQ("Netherlands", loaded.GetExtraUserInfo());

    ResetLogForTest();
    EXPECT_EQ(0, loaded.SaveToUserFile(""));
    EXPECT_TRUE(LogContains("No user name."));
    // This name has 21 characters, one more than a file name accepts. It passes the check for an
    // empty name and fails later, with the other message.
    EXPECT_EQ(0, loaded.SaveToUserFile("A name of twenty-one!"));
    EXPECT_TRUE(LogContains("No filename."));
}

TEST_F(AccountTest, OneEntryPerRoomAndGameType) {
    EXPECT_EQ(1, account_->SetCurrentRoomAndGameType("Standard", 2));
    // The second call finds the entry made by the first, so the count stays at 1.
    EXPECT_EQ(1, account_->SetCurrentRoomAndGameType("Standard", 2));
    EXPECT_EQ(1, account_->GetNumRatings());
    EXPECT_EQ(1, account_->DoesRatingNeedToBeUpdated("Standard", 2));
    EXPECT_EQ(0, account_->IsCurrentRatingOk());
    account_->GetCurrentRating(1)->needs_update = 0;
    EXPECT_EQ(1, account_->IsCurrentRatingOk());
    EXPECT_EQ(1, account_->SetCurrentRoomAndGameType("Standard", 3));
    EXPECT_EQ(2, account_->GetNumRatings());
    EXPECT_EQ(1, account_->GetCurrentRatingIndex());
    // Finishing a game makes that room's entry current again, index 1 going back to 0, and marks
    // it for an update, although the flag was cleared above.
    EXPECT_EQ(1, account_->NetworkGameHasBeenFinished("Standard", 2));
    EXPECT_EQ(0, account_->GetCurrentRatingIndex());
    EXPECT_EQ(1, account_->DoesCurrentRatingNeedToBeUpdated());
    // Room names are compared with their case, and a plain lookup adds no entry for a miss.
    EXPECT_EQ(nullptr, account_->GetRatingForRoomNameAndGameType("standard", 2, nullptr, 0));

    ResetLogForTest();
    EXPECT_EQ(0, account_->SetCurrentRoomAndGameType(nullptr, 2));
    EXPECT_EQ(0, account_->NetworkGameHasBeenFinished("Standard", -1));
    EXPECT_TRUE(LogContains("Bad parameters."));
    // The refused calls also leave no current entry, where index 0 was current before them.
    EXPECT_EQ(-1, account_->GetCurrentRatingIndex());
    EXPECT_EQ(nullptr, account_->GetCurrentRating(0));

    // Starting at the present count fills the list exactly to its cap, so the next new name is the
    // first one too many.
    for (int i = account_->GetNumRatings(); i < ACCOUNT_MAX_RATINGS; i++) {
        ASSERT_EQ(1, account_->SetCurrentRoomAndGameType(("Room " + std::to_string(i)).c_str(), 2));
    }
    EXPECT_EQ(0, account_->SetCurrentRoomAndGameType("One too many", 2));
    EXPECT_EQ(ACCOUNT_MAX_RATINGS, account_->GetNumRatings());
}

TEST_F(AccountTest, SigningInKeepsThePictureAndDropsTheRatings) {
    account_->UpdateAvatarExtension("png");
    account_->GetRecord()->avatar_blend_type = 3;
    AddRatings(account_, 2);
    // The outside services' ids are stored behind a letter that tells them apart, while an own
    // account stores no id even when one is passed.
    const struct {
        char type;
        const char* id;
        const char* stored;
    } cases[] = {
        {ACCOUNT_TYPE_FACEBOOK, "1234567890", "F_1234567890"},
        {ACCOUNT_TYPE_GOOGLE_PLUS, "98765", "G_98765"},
        {ACCOUNT_TYPE_OWN, "555", ""},
    };
    // The accounts are signed in one over the other without signing out, so the picture fields
    // have to survive three sign-ins. The ratings are dropped by the first.
    for (const auto& c : cases) {
        ASSERT_EQ(1, account_->SetupFromNetworkAccount(c.type, "Zad", nullptr, c.id, "zad@example.org", "FR", 0));
        EXPECT_STREQ(c.stored, account_->GetRecord()->network_id);
        EXPECT_STREQ("", account_->GetRecord()->password_hash);
        EXPECT_STREQ("png", account_->GetRecord()->picture_ext);
        EXPECT_EQ(3, account_->GetRecord()->avatar_blend_type);
        EXPECT_EQ(0, account_->GetNumRatings());
        EXPECT_EQ(1, account_->IsConnected());
        EXPECT_STREQ("France", account_->GetExtraUserInfo());
    }
    // An own account needs an e-mail address: SignIn passes a null id as well and succeeds, so the
    // empty address is what gets this refused.
    EXPECT_EQ(0, account_->SetupFromNetworkAccount(ACCOUNT_TYPE_OWN, "Zad", nullptr, nullptr, "", "FR", 0));
}

TEST_F(AccountTest, SigningOutRemovesThePictureAndRecordButNotTheRatings) {
    SignIn(account_);
    account_->UpdateAvatarExtension("png");
    AddRatings(account_, 1);
    ASSERT_EQ(1, User()->Save(0));
    // The save renamed the player after the account.
    const std::string picture = UserFile("ZadOnline", ".png");
    WriteWholeFile(picture, "picture");
    // acc_ and acr_ still hold the paths under the old name, so the paths are built anew from the
    // account's name.
    ASSERT_TRUE(Exists(UserFile("ZadOnline", ".acc")));
    account_->Disconnect();
    EXPECT_FALSE(Exists(picture));
    EXPECT_FALSE(Exists(UserFile("ZadOnline", ".acc")));
    // Signing out keeps the ratings both on disk and in memory, unlike signing in, which clears
    // the list.
    EXPECT_TRUE(Exists(UserFile("ZadOnline", ".acr")));
    EXPECT_EQ(0, account_->IsConnected());
    EXPECT_EQ(1, account_->GetNumRatings());
}
