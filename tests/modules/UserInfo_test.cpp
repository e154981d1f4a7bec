// Tests of the player record: a new player's file byte for byte, the exact layout version, the conversion of the
// older layout's name and country, the version text, and the repairs after a load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngEncryption.h"
#include "EngSettings.h"
#include "ProfileFixture.h"
#include "UserInfo.h"

namespace {

// The deciphered record of a player's file.
std::string RecordBytes(const std::string& path) {
    std::string file = ReadWholeFile(path);
    // EXPECT rather than ASSERT, since a function that returns a value can't use the fatal form.
    // The resize below therefore gives a missing or short file its full length, so the deciphering
    // stays inside the buffer.
    EXPECT_EQ((size_t)USER_FILE_ENCRYPTED_SIZE, file.size());
    file.resize(USER_FILE_ENCRYPTED_SIZE);
    EXPECT_EQ(1, EngEncryptionDecrypt(&file[0], USER_INFO_SIZE));
    // The encrypted file is longer than the record or equal to it; whatever follows the first
    // USER_INFO_SIZE bytes is cut off.
    return file.substr(0, USER_INFO_SIZE);
}

// Copies the float's own bytes in the machine's order, the way it lies in a struct's memory.
void PutFloat(std::vector<unsigned char>* bytes, size_t offset, float v) {
    unsigned char b[4];
    memcpy(b, &v, 4);
    for (int i = 0; i < 4; i++) (*bytes)[offset + i] = b[i];
}

// Low byte first: 43410 is stored as 146, then 169, since 169 * 256 + 146 = 43410.
void PutShort(std::vector<unsigned char>* bytes, size_t offset, int v) {
    (*bytes)[offset] = (unsigned char)(v & 255);
    (*bytes)[offset + 1] = (unsigned char)((v >> 8) & 255);
}

// The text's ending zero is not copied; the zero-filled record supplies it. "NL" at 12696 takes
// two bytes, 12698 stays zero, and the name follows at 12699.
void PutText(std::vector<unsigned char>* bytes, size_t offset, const char* text) {
    memcpy(bytes->data() + offset, text, strlen(text));
}

// The built-in camera presets, as the cameras' table gives them, with 5, 6 and 7 standing farther back so that the
// seats lie whole on the screen.
const float kCameras[12][8] = {
    {0, -5.15981f, -100, 0, 0.0001f, 215.16994f, 30, 1.2796159f},
    {0, -1.7158899f, 12.14954f, 0, 16.82251f, 100.23923f, 30, 1.3103687f},
    {0, -1.1953299f, 6.36364f, 0, 27.10287f, 100.7944f, 30, 1.351792f},
    {0, 3.01026f, 11.78246f, 0, 35.06892f, 85.51874f, 30, 1.404416f},
    {0, 9.318689f, 14.95327f, 0, 42.05613f, 66.91589f, 30, 1.4403791f},
    {0, -5.96131f, -100, 0, 0.0001f, 213.0f, 30, 1.2989287f},
    {0, -10.29167f, -27.10281f, 0, 36.55f, 134.5f, 30, 1.3367535f},
    {0, 1.27531f, 5.34909f, 0, 42.0183f, 84.2726f, 30, 1.46224f},
    {0, 3.4749198f, 12.14954f, 0, 38.31782f, 88.97268f, 30, 1.3275703f},
    {0, -2.93645f, -4.6729f, 0, 58.87854f, 81.85175f, 30, 1.444092f},
    {0, -1.1485999f, 12.14954f, 0, 38.31782f, 85.30841f, 30, 1.2584f},
    {0, 0, -100, 0, 0.0001f, 204.16672f, 31.1f, 1.0226424f},
};

// A new player's record as the file format describes it, by record offset; every other byte is zero.
std::vector<unsigned char> NewRecord(const char* name, const char* country) {
    std::vector<unsigned char> r(USER_INFO_SIZE, 0);
    PutFloat(&r, 0, 2.0f);
    r[88] = 2;  // the rules: length index 2, hearts must be broken, the queen breaks hearts
    r[90] = 1;
    r[91] = 1;
    const unsigned char seats[6] = {4, 4, 1, 3, 8, 9};
    memcpy(&r[105], seats, 6);
    PutShort(&r, 144, 1);  // the desktop deck
    // Twelve presets of eight floats take 32 bytes each, so the table runs from 8380 up to 8764,
    // where the next value is put.
    for (int p = 0; p < 12; p++) {
        for (int f = 0; f < 8; f++) PutFloat(&r, 8380 + p * 32 + f * 4, kCameras[p][f]);
    }
    PutShort(&r, 8764, 1);
    PutFloat(&r, 8832, 0.2f);  // lights
    r[8836] = 1;
    r[8837] = 1;
    PutFloat(&r, 8840, 1.0f);
    PutFloat(&r, 8844, 0.8f);
    PutFloat(&r, 8848, 0.6f);
    r[8852] = 1;
    PutFloat(&r, 8856, 15.0f);
    PutShort(&r, 8860, 1);  // boards
    PutShort(&r, 8866, 1);
    PutShort(&r, 8868, 13);
    r[8896] = 3;
    r[8897] = 1;
    PutFloat(&r, 8900, 0.5f);
    r[8904] = 1;
    PutFloat(&r, 8908, 0.5f);
    PutFloat(&r, 8916, 4.0f);
    PutFloat(&r, 8920, 1.0f);
    PutFloat(&r, 8932, 0.5f);
    r[8938] = 15;
    r[8939] = 30;
    r[8940] = 1;
    r[9462] = '.';
    r[10010] = 50;
    r[10011] = 80;
    // The options begin at 88 in the record, so this port at 10594 is the one
    // NetworkOptionsDefaultsAtTheirOffsets finds at options offset 10506.
    PutShort(&r, 10594, 43410);  // the network options, and the next network game inside them at 10823
    r[10823] = 2;
    r[10825] = 1;
    r[10826] = 1;
    const unsigned char counts[5] = {3, 2, 1, 0, 0};
    memcpy(&r[10840], counts, 5);
    memcpy(&r[10973], seats, 6);
    // Record offset 11012 is options offset 10924. The fifth byte, at options offset 10928, is one
    // the network defaults leave alone, so it is zero here only because a new record starts
    // zeroed.
    const unsigned char options[9] = {1, 1, 1, 1, 0, 1, 0, 75, 100};
    memcpy(&r[11012], options, 9);
    PutText(&r, 12696, country);
    PutText(&r, 12699, name);
    PutText(&r, 12721, "2700");
    return r;
}

// Lets a test put a record of its own making on disk: SavedRecord creates a valid player and hands
// out a copy, the test changes fields, and WriteRecord encrypts the result without going through
// the player's own save. LoadUser then meets values that a normal save might not produce.
class UserInfoTest : public ProfileFixture {
protected:
    // Writes a record as the player's encrypted file.
    void WriteRecord(const UserInfo& info, const char* name) {
        std::vector<EngUInt8> bytes(USER_INFO_SIZE);
        // The struct is turned into the file's byte layout first; the encryption works on those
        // bytes, not on the struct's memory.
        UserInfoWriteBytes(&info, bytes.data());
        ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(UserFile(name, ".usr").c_str(), bytes.data(), USER_INFO_SIZE));
    }
    // A saved player's record, to be changed and written back.
    UserInfo SavedRecord(const char* name) {
        MakePlayer(name);
        // Copied by value before the unload, so the test keeps a record that no longer depends on
        // the player object.
        UserInfo info = *User()->GetInfo();
        User()->Unload();
        return info;
    }
};

}  // namespace

TEST_F(UserInfoTest, NewPlayersFileHoldsTheDefaultsAndZeroElsewhere) {
    MakePlayer("Zad", "NL");
    std::string bytes = RecordBytes(UserFile("Zad", ".usr"));
    // The id differs from player to player, so it is checked for its range of 1 to 30000 and then
    // zeroed to match the expected record, which has zero there.
    const int user_id = (unsigned char)bytes[4] | (unsigned char)bytes[5] << 8;
    EXPECT_GE(user_id, 1);
    EXPECT_LE(user_id, 30000);
    bytes[4] = bytes[5] = 0;
    const std::vector<unsigned char> expected = NewRecord("Zad", "NL");
    for (size_t i = 0; i < expected.size(); i++) {
        // ASSERT stops at the first differing byte; one shifted field would otherwise report
        // nearly every offset after it.
        ASSERT_EQ(expected[i], (unsigned char)bytes[i]) << "record offset " << i;
    }
}

TEST_F(UserInfoTest, OnlyTheExactLayoutVersionLoads) {
    UserInfo info = SavedRecord("Zad");
    // The near misses are separate floats from 2.0f, about eight steps below it and four above, so
    // a comparison with a small tolerance would fail here. A higher version such as 100 is refused
    // just like a lower one.
    const struct {
        float version;
        char loads;
    } cases[] = {{2.0f, 1}, {1.999999f, 0}, {2.000001f, 0}, {0.0f, 0}, {100.0f, 0}};
    for (const auto& c : cases) {
        info.version = c.version;
        WriteRecord(info, "Zad");
        // Cleared for each case, so that a message from the case before can't satisfy the log
        // check.
        ResetLogForTest();
        EXPECT_EQ(c.loads, User()->LoadUser("Zad", 0, nullptr, nullptr)) << c.version;
        EXPECT_EQ(c.loads, User()->IsLoaded());
        EXPECT_EQ(!c.loads, LogContains("Invalid version in user file")) << c.version;
        User()->Unload();
    }
}

TEST_F(UserInfoTest, OlderLayoutsNameAndCountryAreConverted) {
    UserInfo info = SavedRecord("Bob");
    const struct {
        const char* old_country;
        const char* code;
    } cases[] = {{"United Kingdom", "GB"}, {"France", "FR"}, {"Atlantis", "??"}, {"", "GB"}};
    for (const auto& c : cases) {
        // Each case starts from the same saved record and keeps its version, since another version
        // would be refused. The older layout is imitated by emptying the new name and filling the
        // two old fields.
        UserInfo old = info;
        memset(old.name, 0, sizeof(old.name));
        strcpy(old.old_name, "Bob");
        memset(old.old_country_name, 0, sizeof(old.old_country_name));
        strcpy(old.old_country_name, c.old_country);
        WriteRecord(old, "Bob");
        ResetLogForTest();
        ASSERT_EQ(1, User()->LoadUser("Bob", 0, nullptr, nullptr)) << c.old_country;
        const UserInfo* got = User()->GetInfo();
        EXPECT_STREQ("Bob", got->name);
        EXPECT_STREQ(c.code, got->country_code) << c.old_country;
        EXPECT_TRUE(LogContains("Old name in file [Bob] (Bob)."));
        // Only the first byte of each old field goes; the rest is written back as it was.
        std::string bytes = RecordBytes(UserFile("Bob", ".usr"));
        // The old name starts at record offset 6 and the old country at 20. The test itself never
        // saves after the load, so a zero here shows that LoadUser wrote the converted record back
        // to the file.
        EXPECT_EQ(0, bytes[6]);
        EXPECT_EQ("ob", bytes.substr(7, 2));
        EXPECT_EQ(0, bytes[20]);
        // An empty name has no remainder to compare, and strlen minus one would wrap round to a
        // huge length. For "France" the five bytes "rance" are expected from offset 21.
        if (c.old_country[0]) {
            EXPECT_EQ(std::string(c.old_country + 1), bytes.substr(21, strlen(c.old_country) - 1));
        }
        User()->Unload();
    }
}

// The text is a whole number of thousandths: "2700" gives 2.7. Text that is no number, zero or
// negative gives 0 and logs a failure, while an empty text gives 0 with a message of its own.
TEST_F(UserInfoTest, GameVersionFromTheVersionText) {
    UserInfo info;
    memset(&info, 0, sizeof(info));
    const struct {
        const char* text;
        float version;
        const char* note;
    } cases[] = {
        {"2700", 2.7f, nullptr}, {"2500", 2.5f, nullptr},           {"2600", 2.6f, nullptr},
        {"", 0.0f, "No game version set."}, {"0", 0.0f, "Operation failed."}, {"-5", 0.0f, "Operation failed."},
        {"x", 0.0f, "Operation failed."},
    };
    for (const auto& c : cases) {
        memset(info.version_text, 0, sizeof(info.version_text));
        strcpy(info.version_text, c.text);
        ResetLogForTest();
        EXPECT_FLOAT_EQ(c.version, User()->GetGameVersion(&info)) << c.text;
        if (c.note) {
            EXPECT_TRUE(LogContains(c.note)) << c.text;
        }
    }
    // A text filling its field without an end is read only inside the field.
    memset(info.version_text, '9', sizeof(info.version_text));
    EXPECT_GT(User()->GetGameVersion(&info), 0.0f);
}

// Three independent repairs are checked. A version below 2.6, or none, resets the cameras. A flash
// or alpha percentage out of range resets all four battery fields together: flash 0 with alpha 40
// becomes 15 and 75, although 40 was valid. The marker survives only as a single '.' followed by
// zero.
TEST_F(UserInfoTest, RepairsAfterALoad) {
    const struct {
        const char* what;
        const char* version;
        EngInt8 flash, alpha;
        char marker0, marker1;
        char cameras_reset;
        EngInt8 flash_after, alpha_after;
        char marker_kept;
    } cases[] = {
        {"current", "2700", 20, 40, '.', 0, 0, 20, 40, 1},
        {"2.6 keeps its cameras", "2600", 20, 40, '.', 0, 0, 20, 40, 1},
        {"2.5 resets its cameras", "2500", 20, 40, '.', 0, 1, 20, 40, 1},
        {"no version text", "", 20, 40, '.', 0, 1, 20, 40, 1},
        {"flash 0", "2700", 0, 40, '.', 0, 0, 15, 75, 1},
        {"flash 100", "2700", 100, 40, '.', 0, 0, 15, 75, 1},
        {"alpha 101", "2700", 20, 101, '.', 0, 0, 15, 75, 1},
        {"alpha -1", "2700", 20, -1, '.', 0, 0, 15, 75, 1},
        {"marker 1", "2700", 20, 40, 1, 0, 0, 20, 40, 0},
        {"marker '..'", "2700", 20, 40, '.', '.', 0, 20, 40, 0},
    };
    for (const auto& c : cases) {
        UserInfo info;
        memset(&info, 0, sizeof(info));
        strcpy(info.version_text, c.version);
        UserOptions* o = &info.options;
        o->battery_mode = 2;
        o->battery_position = 3;
        o->battery_flash_percent = c.flash;
        o->battery_alpha_percent = c.alpha;
        o->game_ads_seen[0] = c.marker0;
        o->game_ads_seen[1] = c.marker1;
        // These starting values differ from what a camera reset writes (1, 1 and 0), so both a
        // reset and its absence show.
        o->current_camera = 7;
        o->player_pictures = 0;
        o->own_picture_position = 2;
        o->cameras.presets[4].fov = 0;
        // The return value reports the camera reset alone; a battery or marker repair still
        // returns 0.
        EXPECT_EQ(c.cameras_reset, UserInfoRepairAfterLoad(&info)) << c.what;
        EXPECT_EQ(c.flash_after, o->battery_flash_percent) << c.what;
        EXPECT_EQ(c.alpha_after, o->battery_alpha_percent) << c.what;
        // Each row that expects a battery reset changes at least one percentage, so the comparison
        // tells whether mode and position must fall back to 0 as well.
        const bool battery_reset = c.flash_after != c.flash || c.alpha_after != c.alpha;
        EXPECT_EQ(battery_reset ? 0 : 2, o->battery_mode) << c.what;
        EXPECT_EQ(battery_reset ? 0 : 3, o->battery_position) << c.what;
        EXPECT_EQ(c.marker_kept ? '.' : 0, o->game_ads_seen[0]) << c.what;
        EXPECT_EQ(c.cameras_reset ? 1 : 7, o->current_camera) << c.what;
        EXPECT_EQ(c.cameras_reset ? 1 : 0, o->player_pictures) << c.what;
        EXPECT_EQ(c.cameras_reset ? 0 : 2, o->own_picture_position) << c.what;
        // 30 is the seventh value of preset 4's row in kCameras; the 0 set above must survive when
        // the cameras are kept.
        EXPECT_FLOAT_EQ(c.cameras_reset ? 30.0f : 0.0f, o->cameras.presets[4].fov) << c.what;
    }
}

TEST_F(UserInfoTest, TheGameRepairsAndCountsEveryLoad) {
    UserInfo info = SavedRecord("Zad");
    info.options.battery_flash_percent = 0;
    info.times_loaded = 4;
    WriteRecord(info, "Zad");
    ASSERT_EQ(1, User()->LoadUser("Zad", 0, nullptr, nullptr));
    // A load takes two steps, LoadUser and then this call; the raised count and the repaired
    // percentage are checked after both.
    ASSERT_EQ(1, User()->AfterUserCreatedOrLoaded(0, 0));
    EXPECT_EQ(5, User()->GetInfo()->times_loaded);
    EXPECT_EQ(15, User()->GetInfo()->options.battery_flash_percent);
}

TEST_F(UserInfoTest, NetworkOptionsDefaultsAtTheirOffsets) {
    // Every byte starts as 0xAA: the defaults write their fields and leave the rest (the server address's tail,
    // the gaps and the next network game) as it was.
    UserOptions o;
    memset(&o, 0xAA, sizeof(o));
    MpOptionsSetDefaultOptions(&o.mp_options);
    // Offsets here count from the start of the options, 88 less than in the record. The server
    // address takes 10490 to 10505: its first byte is set to zero and its tail stays 0xAA. The
    // port follows, low byte first.
    const unsigned char* b = (const unsigned char*)&o;
    const struct {
        size_t offset;
        int value;
    } bytes[] = {
        {10490, 0},   {10491, 0xAA}, {10506, 43410 & 255}, {10507, 43410 >> 8}, {10508, 0xAA}, {10734, 0xAA},
        {10735, 0xAA}, {10923, 0xAA}, {10924, 1},          {10925, 1},          {10926, 1},     {10927, 1},
        {10928, 0xAA}, {10929, 1},    {10930, 0},          {10931, 75},         {10932, 100},   {10933, 0xAA},
    };
    for (const auto& c : bytes) EXPECT_EQ(c.value, b[c.offset]) << "options offset " << c.offset;
    // A null pointer must be accepted without a crash.
    MpOptionsSetDefaultOptions(nullptr);

    // The game port of the settings, clamped as the options screen would take it.
    const struct {
        const char* json;
        int port;
    } settings[] = {{"{\"GamePort\": 50000}", 50000}, {"{\"GamePort\": 2999}", 3000}, {"{\"GamePort\": 80}", 1024}};
    for (const auto& c : settings) {
        const std::string path = home_.Path() + "/Settings.json";
        WriteWholeFile(path, c.json);
        ASSERT_EQ(1, EngSettingsLoad(path.c_str()));
        // The settings are read anew on each call, so the port follows the file just loaded: 2999
        // is raised to 3000 and 80 to 1024.
        MpOptionsSetDefaultOptions(&o.mp_options);
        EXPECT_EQ(c.port, o.mp_options.port) << c.json;
    }
    // Loaded settings outlive this test's objects; without the reset, later tests that expect port
    // 43410 would get the last one loaded here.
    EngSettingsReset();
}

// Ports below 1024 rise to 1024, and 2998 and 2999 move up to 3000, while 2997 stays as it is.
TEST_F(UserInfoTest, GamePortIsClampedOnLoad) {
    const struct {
        int stored, loaded;
    } cases[] = {{0, 1024},       {80, 1024},     {1023, 1024}, {1024, 1024}, {2997, 2997},
                 {2998, 3000},    {2999, 3000},   {3000, 3000}, {43410, 43410}, {65535, 65535}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.loaded, MpOptionsClampPort(c.stored)) << c.stored;
        UserInfo info;
        memset(&info, 0, sizeof(info));
        // A current version text keeps the camera reset out of this check.
        strcpy(info.version_text, "2700");
        info.options.mp_options.port = (EngUInt16)c.stored;
        UserInfoRepairAfterLoad(&info);
        EXPECT_EQ(c.loaded, info.options.mp_options.port) << c.stored;
    }
    // The clamp takes a wider integer than the stored 16 bits: 70000 must give 65535, where
    // cutting it to 16 bits first would give 4464.
    for (EngInt32 wide : {70000, -5}) EXPECT_EQ(wide < 0 ? 1024 : 65535, MpOptionsClampPort(wide));

    // Through the player's file: a saved port of 2999 and a server address that fills its field without an end.
    UserInfo info = SavedRecord("Zad");
    info.options.mp_options.port = 2999;
    memset(info.options.mp_options.server_ip, '7', sizeof(info.options.mp_options.server_ip));
    WriteRecord(info, "Zad");
    ASSERT_EQ(1, User()->LoadUser("Zad", 0, nullptr, nullptr));
    ASSERT_EQ(1, User()->AfterUserCreatedOrLoaded(0, 0));
    const MpOptions* mp = &User()->GetInfo()->options.mp_options;
    EXPECT_EQ(3000, mp->port);
    // The 16-byte field held sixteen '7's; after the load its last byte is the ending zero, which
    // leaves 15 characters.
    EXPECT_EQ(15u, strlen(mp->server_ip));
}
