// Tests of the player holder with its files under a temporary home: creating, saving, loading in both storage
// modes, refusing damaged files, test loads, deleting, resetting and renaming, and the network-account bridge.
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Account.h"
#include "EngEncryption.h"
#include "EngMemory.h"
#include "ProfileFixture.h"
#include "UserInfo.h"

namespace {

// Runs the player holder against real files in a temporary home and checks both what it holds in
// memory and what lies on disk. Tests make a player, change or replace files behind the holder's
// back, then load, save, delete or rename. Unloading before a load makes sure that the data really
// comes from the file. Log messages tell which check refused something, so the log is cleared just
// before the call in question. The encryption key and the switch for remaking players are global,
// and a test that changes one sets it back.
class UserClassTest : public ProfileFixture {
protected:
    // Every per-player file of the name, with a little content.
    void MakeFiles(const std::string& name, const std::vector<std::string>& extensions) {
        // Each file holds its own extension as text, so a test can tell after a rename which file
        // ended up where. If ".usr" is in the list, the player's real record is overwritten.
        for (const std::string& extension : extensions) WriteWholeFile(UserFile(name, extension), extension);
    }
    // Gives the unencrypted bytes of a valid record. It leaves the holder unloaded and an
    // encrypted file of that name on disk, which the caller overwrites. The length is passed to
    // the string because the record contains zero bytes.
    std::string PlainRecord(const char* name) {
        MakePlayer(name);
        std::vector<EngUInt8> bytes(USER_INFO_SIZE);
        UserInfoWriteBytes(User()->GetInfo(), bytes.data());
        User()->Unload();
        return std::string((const char*)bytes.data(), bytes.size());
    }
};

// The last entry has no leading dot because extensions are joined straight to the name: "Bob"
// gives "BobAvatar.tga".
const std::vector<std::string> kAllFiles = {".usr", ".png", ".acc", ".acr", ".awd", ".sta", "Avatar.tga"};

}  // namespace

TEST_F(UserClassTest, CreatedPlayerRoundTripsThroughItsEncryptedFile) {
    MakePlayer("Zad", "NL");
    UserOptions* o = User()->GetOptions();
    o->rules.passing = 2;
    o->card_sounds_volume = 0.25f;
    strcpy(o->last_photo_folder, "/home/zad/Pictures");
    o->mp_options.game_vars.num_comp_players[1] = 3;
    ASSERT_EQ(1, User()->Save(1));
    EXPECT_STREQ("Zad", game_->GetLastPlayerName());
    // A copy, not the pointer: GetInfo leads into the holder, whose record is about to be
    // unloaded.
    const UserInfo saved = *User()->GetInfo();
    EXPECT_EQ(USER_FILE_ENCRYPTED_SIZE, SizeOf(UserFile("Zad", ".usr")));

    User()->Unload();
    EXPECT_EQ(0, User()->IsLoaded());
    // Called with 1, GetAccount gives null as long as no player is loaded.
    EXPECT_EQ(nullptr, User()->GetAccount(1));
    ASSERT_EQ(1, User()->LoadUser("Zad", 0, nullptr, nullptr));
    EXPECT_EQ(0, memcmp(&saved, User()->GetInfo(), sizeof(UserInfo)));
    EXPECT_NE(nullptr, User()->GetAccount(1));
    // A full load clears the last player; it is named again by the next save.
    EXPECT_STREQ("", game_->GetLastPlayerName());
    ASSERT_EQ(1, User()->Save(0));
    EXPECT_STREQ("Zad", game_->GetLastPlayerName());
}

TEST_F(UserClassTest, FileSizesByStorageMode) {
    const std::string plain = PlainRecord("Zad");
    // A plain record is accepted only at its exact size, one byte less or more being refused. The
    // message shows the path taken: plain mode complains about the size, while the encrypted modes
    // treat whatever they cannot use as a file that could not be loaded.
    const struct {
        char mode;
        std::string bytes;
        char loads;
        const char* message;
    } cases[] = {
        {USER_STORAGE_PLAIN, plain, 1, nullptr},
        {USER_STORAGE_PLAIN, plain.substr(0, USER_INFO_SIZE - 1), 0, "Invalid user size (Zad)"},
        {USER_STORAGE_PLAIN, plain + "x", 0, "Invalid user size (Zad)"},
        {USER_STORAGE_ENCRYPTED_READ_PLAIN, plain, 1, nullptr},
        {USER_STORAGE_ENCRYPTED_READ_PLAIN, plain.substr(0, USER_INFO_SIZE - 1), 0, "Could not load user file (Zad)"},
        {USER_STORAGE_ENCRYPTED_READ_PLAIN, plain + "x", 0, "Could not load user file (Zad)"},
        {USER_STORAGE_ENCRYPTED, plain, 0, "Could not load user file (Zad)"},
    };
    for (const auto& c : cases) {
        // The storage mode is fixed when a holder is constructed, so each case needs its own.
        UserClass holder(game_, "Davave", 0, c.mode);
        // The file is written anew in each round because a successful load saves the player, which
        // can change the file for the next case.
        WriteWholeFile(UserFile("Zad", ".usr"), c.bytes);
        ResetLogForTest();
        EXPECT_EQ(c.loads, holder.LoadUser("Zad", 0, nullptr, nullptr)) << (int)c.mode << " " << c.bytes.size();
        EXPECT_EQ(c.loads, holder.IsLoaded());
        if (c.message) {
            EXPECT_TRUE(LogContains(c.message)) << c.message;
        }
    }
    // A plain file read in the game's mode goes back encrypted at the load's own save.
    WriteWholeFile(UserFile("Zad", ".usr"), plain);
    ASSERT_EQ(1, User()->LoadUser("Zad", 0, nullptr, nullptr));
    EXPECT_EQ(USER_FILE_ENCRYPTED_SIZE, SizeOf(UserFile("Zad", ".usr")));
}

TEST_F(UserClassTest, DamagedOrForeignFilesAreRefusedWhole) {
    MakePlayer("Zad");
    UserInfo info = *User()->GetInfo();
    const std::string good = ReadWholeFile(UserFile("Zad", ".usr"));
    User()->Unload();
    // Seals an altered record with the key in force, so the file deciphers properly and only the
    // checks on the record's content can refuse it.
    auto encrypted = [](const UserInfo& record) {
        std::vector<EngUInt8> bytes(USER_INFO_SIZE);
        UserInfoWriteBytes(&record, bytes.data());
        void* block = EngEncryptionEncrypt(bytes.data(), USER_INFO_SIZE);
        std::string out((const char*)block, USER_FILE_ENCRYPTED_SIZE);
        EngFree(block, 0, nullptr);
        return out;
    };
    UserInfo unsafe = info;
    strcpy(unsafe.name, "../../evil");
    UserInfo nameless = info;
    memset(nameless.name, 0, sizeof(nameless.name));
    UserInfo unended = info;
    // Both texts fill their fields to the last byte with no ending zero, which a reader must not
    // run past.
    memset(unended.name, 'z', sizeof(unended.name));
    memset(unended.country_code, 'Q', sizeof(unended.country_code));
    std::string flipped = good;
    flipped[ENG_ENCRYPTION_IV_SIZE + 1] ^= 0x5A;  // a byte of the version: a damaged file holds no version 2.0
    // The key is global. It is changed just for this one block and put back before the loop; with
    // the wrong key in force the other cases would fail for the wrong reason.
    EngEncryptionInit("ANOTHER_KEY");
    const std::string other_key = encrypted(info);
    EngEncryptionInit("PLAYER_BOX_TIN");
    // A wrong key or a changed byte is not noticed by the deciphering itself: the result is simply
    // other bytes, and the version check is what turns them away. The version is therefore checked
    // before the name.
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"cut short", good.substr(0, 12000), "Could not load user file (Zad)"},
        {"empty", "", "Could not load user file (Zad)"},
        {"another key", other_key, "Invalid version in user file"},
        {"a changed byte", flipped, "Invalid version in user file"},
        {"a name leading out of the folder", encrypted(unsafe), "Bad name in user file (Zad)"},
        {"no name", encrypted(nameless), "Bad name in user file (Zad)"},
    };
    for (const auto& c : cases) {
        WriteWholeFile(UserFile("Zad", ".usr"), c.bytes);
        ResetLogForTest();
        EXPECT_EQ(0, User()->LoadUser("Zad", 0, nullptr, nullptr)) << c.what;
        EXPECT_TRUE(LogContains(c.message)) << c.what;
        EXPECT_EQ(0, User()->IsLoaded()) << c.what;
        EXPECT_EQ(nullptr, User()->GetAccount(1)) << c.what;
        // After a refusal the holder's whole record must be zero, so no field of the refused file
        // can be taken for a player's data.
        const std::vector<char> zero(sizeof(UserInfo), 0);
        EXPECT_EQ(0, memcmp(zero.data(), User()->GetInfo(), sizeof(UserInfo))) << c.what << ": half loaded";
        // The refused file is left as it was, for the player to recover.
        EXPECT_EQ(c.bytes, ReadWholeFile(UserFile("Zad", ".usr"))) << c.what;
    }
    // Texts that do not end inside their fields are ended there.
    WriteWholeFile(UserFile("Zad", ".usr"), encrypted(unended));
    // The buffer is filled with ones, so the zero that ends "QQ" has to come from the load.
    char country[3] = {1, 1, 1};
    ASSERT_EQ(1, User()->LoadUser("Zad", 1, nullptr, country));
    EXPECT_EQ(std::string("QQ"), std::string(country));
}

TEST_F(UserClassTest, TestLoadLeavesTheHolderAlone) {
    MakePlayer("Anna", "SE");
    User()->AlwaysLoadThisUser(1);
    // The mark set above belongs to the player's file, so it needs a save before a test load can
    // read it back.
    ASSERT_EQ(1, User()->Save(0));
    MakePlayer("Zad", "NL");
    const UserInfo before = *User()->GetInfo();
    // The pointer is kept so that a later comparison shows the account was not built anew.
    const Account* account = User()->GetAccount(0);
    char always = 0;
    char country[3] = {0};
    UserClass probe(game_, nullptr, 0, USER_STORAGE_ENCRYPTED_READ_PLAIN);
    // The 1 asks for a test load: the file is read and checked, its mark and country come back
    // through the pointers, and the loaded player stays Zad.
    ASSERT_EQ(1, User()->LoadUser("Anna", 1, &always, country));
    EXPECT_EQ(1, always);
    EXPECT_STREQ("SE", country);
    EXPECT_EQ(0, memcmp(&before, User()->GetInfo(), sizeof(UserInfo)));
    EXPECT_EQ(account, User()->GetAccount(0));
    ASSERT_EQ(1, probe.LoadUser("Zad", 1, &always, country));
    EXPECT_EQ(0, always);
    EXPECT_STREQ("NL", country);
    EXPECT_EQ(0, probe.IsLoaded());
    ResetLogForTest();
    // A missing file is an ordinary answer for a test load and goes unlogged; the full load
    // further down logs it.
    EXPECT_EQ(0, probe.LoadUser("Nobody", 1, nullptr, nullptr));
    EXPECT_FALSE(LogContains("User file does not exist"));
    EXPECT_EQ(0, probe.LoadUser("Nobody", 0, nullptr, nullptr));
    EXPECT_TRUE(LogContains("User file does not exist"));
}

TEST_F(UserClassTest, CreatingRefusesBadNamesAndCodesWithoutEndingTheProgram) {
    // Names may have up to 20 characters and codes up to 3, so the 21-character name and "GBRX"
    // are refused. Names with a slash or a leading dot are refused because the name becomes part
    // of a path.
    const struct {
        const char* name;
        const char* code;
        char ok;
    } cases[] = {
        {"Zad", "GB", 1},
        {"A name of twenty char", "GB", 0},
        {"Twenty characters!!!", "GB", 1},
        {"Zad", "GBR", 1},
        {"Zad", "GBRX", 0},
        {"", "GB", 0},
        {nullptr, "GB", 0},
        {"Zad", nullptr, 0},
        {"../evil", "GB", 0},
        {"a/b", "GB", 0},
        {".hidden", "GB", 0},
        {"..", "GB", 0},
    };
    for (const auto& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(c.ok, User()->CreateNewUser(c.name, c.code, 0)) << (c.name ? c.name : "(null)");
        // The message must appear for the refused cases and stay away for the accepted ones.
        EXPECT_EQ(!c.ok, LogContains("Invalid name or country")) << (c.name ? c.name : "(null)");
        User()->Unload();
    }
    // A 20-character name is stored with its first 19.
    ASSERT_EQ(1, User()->CreateNewUser("Twenty characters!!!", "GB", 0));
    EXPECT_STREQ("Twenty characters!!", User()->GetInfo()->name);
}

TEST_F(UserClassTest, FileNames) {
    char buffer[USER_FILENAME_SIZE];
    // A null extension stands for ".usr". The limit on the name is 20 characters, and the
    // extension is checked as well as the name, since either could lead out of the folder.
    const struct {
        const char* name;
        const char* extension;
        const char* file;  // null: refused
    } cases[] = {
        {"Zad", nullptr, "Zad.usr"},
        {"Zad", ".acc", "Zad.acc"},
        {"Twenty characters!!!", ".usr", "Twenty characters!!!.usr"},
        {"Twenty-one characters", ".usr", nullptr},
        {"../Zad", ".usr", nullptr},
        {"Zad", "/../../x", nullptr},
    };
    for (const auto& c : cases) {
        // The old text shows that a refusal empties the buffer instead of leaving an earlier path
        // in it.
        strcpy(buffer, "old");
        const char* result = UserGetUserFileName(c.name, buffer, c.extension);
        if (c.file) {
            EXPECT_EQ(buffer, result);
            EXPECT_EQ(UserFile(c.file, ""), std::string(buffer));
        } else {
            EXPECT_EQ(nullptr, result) << c.name;
            EXPECT_STREQ("", buffer);
        }
    }
    // An empty name is not refused like the others: the buffer comes back, not null, but holds no
    // path. A caller has to look at the text and not just at the pointer.
    EXPECT_EQ(buffer, UserGetUserFileName("", buffer, nullptr));
    EXPECT_STREQ("", buffer);
}

TEST_F(UserClassTest, DeletingAndResettingTouchOnlyThePlayersFiles) {
    MakePlayer("Bob");
    MakeFiles("Bob", kAllFiles);
    // This name begins with the other player's name and a dot, so deleting by a pattern such as
    // "Bob.*" would take these files too.
    MakePlayer("Bob.Smith");
    MakeFiles("Bob.Smith", kAllFiles);
    WriteWholeFile(UserFile("Bob", ".usr.old"), "kept");
    // With 1 only the ".usr" file goes, and the other files stay for the same name.
    ASSERT_EQ(1, User()->Delete("Bob", 1));
    EXPECT_FALSE(Exists(UserFile("Bob", ".usr")));
    EXPECT_TRUE(Exists(UserFile("Bob", ".png")));
    EXPECT_TRUE(Exists(UserFile("Bob", ".sta")));

    // Delete refuses a name without a ".usr" file, so the player has to be made again before the
    // full delete.
    MakePlayer("Bob");
    ASSERT_EQ(1, User()->Delete("Bob", 0));
    for (const std::string& extension : kAllFiles) {
        EXPECT_FALSE(Exists(UserFile("Bob", extension))) << extension;
        EXPECT_TRUE(Exists(UserFile("Bob.Smith", extension))) << extension;
    }
    EXPECT_TRUE(Exists(UserFile("Bob", ".usr.old")));
    ResetLogForTest();
    // The ".usr" file is gone after the first full delete, so a second one finds no player.
    EXPECT_EQ(0, User()->Delete("Bob", 0));
    EXPECT_TRUE(LogContains("User <Bob> does not exist."));
}

TEST_F(UserClassTest, RenamingMovesEveryFileUnlessTheNewNameIsTaken) {
    MakePlayer("Zad");
    // There is no ".acr" or avatar file here, so the rename also has to succeed when some of the
    // files do not exist.
    MakeFiles("Zad", {".png", ".acc", ".awd", ".sta"});
    User()->Unload();
    ASSERT_EQ(1, UserRenameUser("Zad", "Anna"));
    for (const char* extension : {".usr", ".png", ".acc", ".awd", ".sta"}) {
        EXPECT_FALSE(Exists(UserFile("Zad", extension))) << extension;
        EXPECT_TRUE(Exists(UserFile("Anna", extension))) << extension;
    }
    // The content shows that the old file itself was moved and not a new one made in its place.
    EXPECT_EQ(".sta", ReadWholeFile(UserFile("Anna", ".sta")));

    // Makes the old name exist again, so that the taken new name is the only reason left to
    // refuse. The refusal must leave Zad's file where it is.
    MakePlayer("Zad");
    ResetLogForTest();
    EXPECT_EQ(0, UserRenameUser("Zad", "Anna"));
    EXPECT_TRUE(LogContains("New user <Anna> exists."));
    EXPECT_TRUE(Exists(UserFile("Zad", ".usr")));
    EXPECT_EQ(0, UserRenameUser("Nobody", "Somebody"));
    EXPECT_TRUE(LogContains("Old user <Nobody> does not exist."));
    EXPECT_EQ(0, UserRenameUser("Zad", "Zad"));
    EXPECT_TRUE(LogContains("Names are the same."));
}

TEST_F(UserClassTest, SaveTakesTheSignedInAccountsSafeName) {
    MakePlayer("Zad", "NL");
    MakeFiles("Zad", {".sta"});
    Account* account = User()->GetAccount(0);
    ASSERT_EQ(1, account->SetupFromNetworkAccount(ACCOUNT_TYPE_OWN, "ZadOnline", nullptr, nullptr, "z@example.org",
                                                  "BE", 1));
    // With an account signed in, Save takes over its name and country: the player's files move
    // from Zad to ZadOnline, the statistics with them, and the account's own file is written.
    ASSERT_EQ(1, User()->Save(0));
    EXPECT_STREQ("ZadOnline", User()->GetInfo()->name);
    EXPECT_STREQ("BE", User()->GetInfo()->country_code);
    EXPECT_FALSE(Exists(UserFile("Zad", ".usr")));
    EXPECT_TRUE(Exists(UserFile("ZadOnline", ".usr")));
    EXPECT_TRUE(Exists(UserFile("ZadOnline", ".sta")));
    EXPECT_TRUE(Exists(UserFile("ZadOnline", ".acc")));

    // A name from the web service that would lead out of the folder renames nothing.
    strcpy(account->GetRecord()->user_name, "../../Evil");
    ResetLogForTest();
    // The save still succeeds: the unsafe name is logged and passed over, and the player is saved
    // under the name it had.
    ASSERT_EQ(1, User()->Save(0));
    EXPECT_TRUE(LogContains("Unsafe account name"));
    EXPECT_STREQ("ZadOnline", User()->GetInfo()->name);
    EXPECT_TRUE(Exists(UserFile("ZadOnline", ".usr")));
}

TEST_F(UserClassTest, NetworkBridgeKeepsTheStatisticsOfAPlayerItLoaded) {
    MakePlayer("Zad", "NL");
    MakeFiles("Zad", {".sta"});
    // Unloaded first, so the bridge has to find Zad on disk and load him itself.
    User()->Unload();
    ASSERT_EQ(1, UserCreateOrUpdateUserFromNetworkAccount(game_, "Zad", nullptr, ACCOUNT_TYPE_OWN, nullptr, nullptr,
                                                          "z@example.org", "NL", nullptr, 1));
    EXPECT_EQ(1, User()->IsLoaded());
    EXPECT_EQ(1, User()->GetAccount(0)->IsConnected());
    EXPECT_TRUE(Exists(UserFile("Zad", ".sta")));

    // A player made by the bridge starts without statistics, even ones left under its name.
    MakeFiles("Newcomer", {".sta"});
    ASSERT_EQ(1, UserCreateOrUpdateUserFromNetworkAccount(game_, "Newcomer", nullptr, ACCOUNT_TYPE_OWN, nullptr,
                                                          nullptr, "n@example.org", "FR", nullptr, 0));
    EXPECT_STREQ("Newcomer", User()->GetInfo()->name);
    EXPECT_TRUE(Exists(UserFile("Newcomer", ".usr")));
    EXPECT_FALSE(Exists(UserFile("Newcomer", ".sta")));

    // Another player's name is refused.
    ResetLogForTest();
    // Newcomer is the loaded player and Zad has files of his own, so taking that name would write
    // over another player.
    EXPECT_EQ(0, UserCreateOrUpdateUserFromNetworkAccount(game_, "Zad", "Newcomer", ACCOUNT_TYPE_OWN, nullptr,
                                                          nullptr, "z@example.org", "NL", nullptr, 1));
    EXPECT_TRUE(LogContains("This player already exists."));
}

TEST_F(UserClassTest, CreateNewSwitchRemakesAFileThatFailsItsChecks) {
    MakePlayer("Zad", "SE");
    // Differs from the fresh value 0, so the check at the end can tell remade options from loaded
    // ones.
    User()->GetOptions()->rules.passing = 2;
    ASSERT_EQ(1, User()->Save(0));
    std::vector<EngUInt8> bytes(USER_INFO_SIZE);
    UserInfoWriteBytes(User()->GetInfo(), bytes.data());
    User()->Unload();
    // Version 1.5: refused, or with the switch on made again with the file's country and fresh options.
    const float old_version = 1.5f;
    // The version is the first four bytes of the record, stored as a float.
    memcpy(bytes.data(), &old_version, 4);
    WriteWholeFile(UserFile("Zad", ".usr"), std::string((const char*)bytes.data(), bytes.size()));
    // The refused file stays on disk unchanged, so the second load meets the same bytes with the
    // switch on.
    EXPECT_EQ(0, User()->LoadUser("Zad", 0, nullptr, nullptr));
    UserCreateNewIfCannotLoad(1);
    ResetLogForTest();
    const char loaded = User()->LoadUser("Zad", 0, nullptr, nullptr);
    // The switch is global, so it is turned off before the result is asserted. A failing ASSERT
    // returns at once and would leave it on for the tests that follow.
    UserCreateNewIfCannotLoad(0);
    ASSERT_EQ(1, loaded);
    EXPECT_TRUE(LogContains("Created new options for user Zad."));
    EXPECT_EQ(USER_INFO_VERSION, User()->GetInfo()->version);
    EXPECT_STREQ("SE", User()->GetInfo()->country_code);
    EXPECT_EQ(0, User()->GetOptions()->rules.passing);
    EXPECT_EQ(4, User()->GetOptions()->players.num_players);
}

TEST_F(UserClassTest, CountryAndPhotoReachTheAccount) {
    MakePlayer("Zad", "NL");
    Account* account = User()->GetAccount(0);
    ASSERT_EQ(1, account->SetupFromNetworkAccount(ACCOUNT_TYPE_OWN, "Zad", nullptr, nullptr, "z@example.org", "NL", 1));
    // Three letters are accepted but two are stored, so "FRX" becomes FR. The change also reaches
    // the signed-in account, both its record and the country name shown for it.
    ASSERT_EQ(1, User()->UpdateCountryCode("FRX"));
    EXPECT_STREQ("FR", User()->GetInfo()->country_code);
    EXPECT_STREQ("FR", account->GetRecord()->country_code);
    EXPECT_STREQ("France", account->GetExtraUserInfo());
    EXPECT_EQ(0, User()->UpdateCountryCode(""));

    // A large picture becomes the player's photo at no more than 256 pixels a side.
    const std::string picture = home_.Path() + "/photo.png";
    std::vector<unsigned char> rgba(600 * 300 * 4);
    // Each fourth byte is the alpha and set opaque. The colours take the pixel's number modulo
    // 251, so pixel 250 is 250 and pixel 251 starts again at 0.
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = (unsigned char)(i % 4 == 3 ? 255 : i / 4 % 251);
    ASSERT_EQ(0u, lodepng_encode32_file(picture.c_str(), rgba.data(), 600, 300));
    ASSERT_EQ(1, User()->UpdatePhotoFromFile(picture.c_str()));
    unsigned char* photo = nullptr;
    unsigned width = 0, height = 0;
    ASSERT_EQ(0u, lodepng_decode32_file(&photo, &width, &height, UserFile("Zad", ".png").c_str()));
    free(photo);
    // 600 by 300 comes out at a quarter, as if halved until both sides are within 256: 300 by 150
    // is still too wide, 150 by 75 fits. Scaling to the limit would have given 256 by 128.
    EXPECT_EQ(150u, width);
    EXPECT_EQ(75u, height);
    EXPECT_STREQ("png", account->GetRecord()->picture_ext);

    // A picture that cannot be read leaves the photo and takes the picture off the account.
    WriteWholeFile(home_.Path() + "/broken.png", "not a picture");
    ResetLogForTest();
    // The call reports success even though the picture is unreadable, so a caller cannot tell from
    // the result; the log and the emptied extension show it.
    ASSERT_EQ(1, User()->UpdatePhotoFromFile((home_.Path() + "/broken.png").c_str()));
    EXPECT_TRUE(LogContains("Could not get png data."));
    EXPECT_STREQ("", account->GetRecord()->picture_ext);
    // Null means no photo, and this is the call that removes the file left by the broken picture.
    ASSERT_EQ(1, User()->UpdatePhotoFromFile(nullptr));
    EXPECT_FALSE(Exists(UserFile("Zad", ".png")));
}
