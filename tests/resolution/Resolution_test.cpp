// The display-settings record: its bytes at their offsets, the file "Resolution.dat" written and read back in a
// temporary home, the files that are refused, applying the record to the window, and the weekly check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <fstream>

#include "EngMain.h"
#include "EngSettings.h"
#include "EngMiscDate.h"
#include "EngPlatform.h"
#include "EngWindowGlobals.h"
#include "ResolutionFixture.h"

namespace {

using resolution_fixture::Parms;
using resolution_fixture::ResolutionTest;

// Puts four bytes together lowest first, whatever the byte order of the machine: 00 04 00 00 gives
// 4 << 8 = 1024. The step through unsigned char matters, because a plain char of 0x80 or more may
// be negative and would then fill the higher bits with ones. There is no check of the length, so b
// must reach at least to at + 3.
EngUInt32 U32At(const std::string& b, size_t at) {
    EngUInt32 v = 0;
    for (int i = 0; i < 4; i++) v |= (EngUInt32)(unsigned char)b[at + i] << (8 * i);
    return v;
}

// Copies the bits with memcpy, since reading an integer through a float pointer would break the
// aliasing rules of the language.
float F32At(const std::string& b, size_t at) {
    EngUInt32 u = U32At(b, at);
    float f;
    memcpy(&f, &u, 4);
    return f;
}

// The length is given to the string explicitly, because the record holds zero bytes and a string
// built from the pointer alone would end at the first of them.
std::string Bytes(const ResolutionRecord& r) {
    EngUInt8 out[RESOLUTION_RECORD_SIZE];
    ResolutionRecordToBytes(&r, out);
    return std::string((const char*)out, sizeof(out));
}

// These offsets are the layout of the saved file. Moving a field makes files written with the old
// layout read back wrongly, even if writing and reading still agree with each other.
TEST(ResolutionRecordTest, EveryFieldStandsAtItsOffsetLittleEndian) {
    ResolutionRecord r;
    // Fields not set below stay zero. The buffer in Bytes is not cleared, so the zeros expected at
    // offsets 9 and 18, between the fields, have to be written by ResolutionRecordToBytes itself.
    memset(&r, 0, sizeof(r));
    r.settings_version = 2.7f;
    r.program_version = 2.6f;
    r.show_dialog = 1;
    r.check_year = 2024;
    r.check_month = 12;
    r.check_day = 31;
    r.windowed = 1;
    // A negative position is stored in two's complement, so -1 is expected as 0xFFFFFFFF at offset
    // 24.
    r.window_x = -1;
    r.window_y = 200;
    r.window_width = 1024;
    r.window_height = 768;
    r.window_depth = 32;
    r.full_width = 1920;
    r.full_height = 1080;
    r.full_depth = 24;
    r.full_refresh = 75;
    r.window_aa = 4;
    r.full_aa = 8;
    r.table_texture_quality = 2;
    r.card_texture_quality = 3;
    strcpy(r.language, "Deutsch");
    r.language_chosen = 1;
    r.terms_due_other = 5;
    r.terms_due = 6;
    r.sound_on = 7;
    // The index is the file offset less the offset where the array starts: 225 - 144 = 81 must
    // come out at byte 225. Below, 411 - 347 = 64 is the last byte of the record.
    r.unused144[225 - 144] = 9;
    r.music_on = 1;
    strcpy(r.last_player, "Anna");
    // Four different bytes, so that a swapped byte order would show.
    r.unused340 = 0x01020304;
    r.show_about_once = 2;
    r.unused345 = 1;
    r.unused346 = 3;
    r.unused347[411 - 347] = 0xEE;
    std::string b = Bytes(r);
    ASSERT_EQ(412u, b.size());

    EXPECT_FLOAT_EQ(2.7f, F32At(b, 0));
    EXPECT_FLOAT_EQ(2.6f, F32At(b, 4));
    struct Word {
        size_t at;
        EngUInt32 value;
    } words[] = {{12, 2024}, {24, 0xFFFFFFFFu}, {28, 200}, {32, 1024}, {36, 768}, {40, 32}, {44, 1920}, {48, 1080},
                 {52, 24},   {56, 75},          {60, 4},   {64, 8},     {340, 0x01020304}};
    for (const Word& w : words) EXPECT_EQ(w.value, U32At(b, w.at)) << "offset " << w.at;
    struct Byte {
        size_t at;
        int value;
    } bytes[] = {{8, 1},   {16, 12},  {17, 31}, {20, 1},  {68, 2},  {69, 3},  {134, 1},    {141, 5},  {142, 6},
                 {143, 7}, {225, 9},  {305, 1}, {344, 2}, {345, 1}, {346, 3}, {411, 0xEE}, {9, 0},    {18, 0}};
    for (const Byte& x : bytes) EXPECT_EQ(x.value, (unsigned char)b[x.at]) << "offset " << x.at;
    // Reading stops at the first zero byte, so this also needs the text to be ended in the file.
    EXPECT_EQ("Deutsch", std::string(b.c_str() + 70));
    EXPECT_EQ("Anna", std::string(b.c_str() + 306));

    // And back, byte for byte.
    ResolutionRecord back;
    // The way back is compared as bytes and not as structures, whose padding may differ between
    // equal records.
    ResolutionRecordFromBytes((const EngUInt8*)b.data(), &back);
    EXPECT_EQ(b, Bytes(back));
}

TEST(ResolutionRecordTest, TextsOfADamagedRecordEndInsideTheirFields) {
    // No byte is zero here, so the strlen calls below stay inside the fields only because
    // ResolutionRecordFromBytes ends each text itself. The language has the 64 bytes from 70 to
    // 133: 63 letters are kept and the last place takes the zero.
    std::string b(412, 'A');
    ResolutionRecord r;
    ResolutionRecordFromBytes((const EngUInt8*)b.data(), &r);
    EXPECT_EQ(63u, strlen(r.language));
    EXPECT_EQ(31u, strlen(r.last_player));
}

TEST_F(ResolutionTest, DefaultsAreFullScreenAtTheDesktopSize) {
    int desktop_w = 0, desktop_h = 0;
    // The desktop is asked for its size at run time, so the test holds on any screen. It must
    // succeed, or the sizes below would be compared with 0.
    ASSERT_EQ(1, EngMiscGetDesktopDimensions(nullptr, nullptr, &desktop_w, &desktop_h, 0));
    ResolutionSetDefaultResolution();
    const ResolutionRecord& r = resolution;
    EXPECT_FLOAT_EQ(2.7f, r.settings_version);
    EXPECT_EQ(1, r.show_dialog);
    EXPECT_EQ(0, r.windowed);
    EXPECT_EQ(-1, r.window_x);
    EXPECT_EQ(-1, r.window_y);
    EXPECT_EQ(1024, r.window_width);
    EXPECT_EQ(768, r.window_height);
    EXPECT_EQ(desktop_w, r.full_width);
    EXPECT_EQ(desktop_h, r.full_height);
    EXPECT_EQ(32, r.full_depth);
    EXPECT_EQ(60, r.full_refresh);
    EXPECT_EQ(1, r.table_texture_quality);
    EXPECT_EQ(1, r.card_texture_quality);
    EXPECT_STREQ("English", r.language);
    EXPECT_EQ(1, r.terms_due);
    EXPECT_EQ(1, r.terms_due_other);
    EXPECT_EQ(1, r.sound_on);
    EXPECT_EQ(1, r.music_on);
    EXPECT_EQ(1, r.unused345);
    EXPECT_EQ(0, r.show_about_once);
}

// Takes one record through saving, loading and applying. Loading applies the record by itself:
// nothing else is called before the window globals and the creation record are checked.
TEST_F(ResolutionTest, ASavedRecordLoadsBackAndIsApplied) {
    ResolutionSetDefaultResolution();
    resolution.windowed = 1;
    resolution.window_x = 100;
    resolution.window_y = 200;
    resolution.window_width = 800;
    resolution.window_height = 600;
    resolution.window_aa = 2;
    resolution.sound_on = 0;
    strcpy(resolution.last_player, "Bob");
    resolution.program_version = 1.0f;  // every save stamps the program's
    ResolutionSaveSettings();
    ASSERT_EQ(412u, ReadWholeFile(FilePath()).size());
    struct stat st;
    ASSERT_EQ(0, stat(FilePath().c_str(), &st));
    // The mask leaves the permission bits alone: only the owner may read or write the file.
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // Clears the saved values from memory, so what is found afterwards comes from the load. A fall
    // back to the defaults would show too: sound_on would be 1 and window_x -1.
    memset(&resolution, 0, sizeof(resolution));
    ASSERT_EQ(1, ResolutionLoadSettings());
    EXPECT_FLOAT_EQ(2.7f, resolution.program_version);
    EXPECT_EQ(100, resolution.window_x);
    EXPECT_EQ(200, resolution.window_y);
    EXPECT_EQ(0, resolution.sound_on);
    EXPECT_STREQ("Bob", resolution.last_player);
    EXPECT_TRUE(AlertCapture::Alerts().empty());

    // Applied: the window globals and the game's creation record, the refresh rate 0 in a window.
    EXPECT_EQ(1, eng_main_window_windowed);
    EXPECT_EQ(800, eng_main_window_width);
    EXPECT_EQ(600, eng_main_window_height);
    EXPECT_EQ(0, eng_main_window_frequency);
    EXPECT_EQ(2, eng_main_window_aa);
    EXPECT_EQ(1, Parms().windowed);
    EXPECT_EQ(100, Parms().x);
    EXPECT_EQ(200, Parms().y);
    EXPECT_EQ(800, Parms().width);
    EXPECT_EQ(0, Parms().refresh_rate);

    // Full screen: the full-screen values, and the position left as it was.
    resolution.windowed = 0;
    resolution.full_width = 1280;
    resolution.full_height = 1024;
    resolution.full_refresh = 75;
    // The record still holds window_x 100. If applying a full-screen record copied the position,
    // this -1 would become 100.
    Parms().x = -1;
    ASSERT_EQ(1, ResolutionSetSettings());
    EXPECT_EQ(0, eng_main_window_windowed);
    EXPECT_EQ(75, eng_main_window_frequency);
    EXPECT_EQ(1280, Parms().width);
    EXPECT_EQ(-1, Parms().x);
}

TEST_F(ResolutionTest, MissingShortLongForeignAndBadFilesGiveTheDefaults) {
    ResolutionSetDefaultResolution();
    // The default is 0, so a refused file that was taken after all would show in this flag.
    resolution.windowed = 1;
    ResolutionSaveSettings();
    std::string good = ReadWholeFile(FilePath());
    ASSERT_EQ(412u, good.size());

    // The settings version stands in the first four bytes. 2.6 differs from the 2.7 given to
    // ResolutionSetupModule, which is enough to refuse a file of the right length.
    std::string foreign = good;
    float old_version = 2.6f;
    memcpy(&foreign[0], &old_version, 4);
    // Offset 32 is the window width and 52 the full-screen depth. A zero in either refuses the
    // whole file, unlike a value that is merely out of range, which loses only its own place.
    std::string zero_width = good;
    memset(&zero_width[32], 0, 4);
    std::string zero_depth = good;
    memset(&zero_depth[52], 0, 4);
    struct Case {
        const char* name;
        std::string bytes;
        bool write;
        // Null where the file is refused without an error in the log.
        const char* logged;
    } cases[] = {
        {"missing", "", false, nullptr},
        {"411 bytes", good.substr(0, 411), true, nullptr},
        {"413 bytes", good + "x", true, nullptr},
        {"empty", "", true, nullptr},
        {"version 2.6", foreign, true, nullptr},
        {"window width 0", zero_width, true, "Bad resolution values"},
        {"full-screen depth 0", zero_depth, true, "Bad resolution values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the save or the case before left, so that "missing" really finds no file.
        unlink(FilePath().c_str());
        if (c.write) WriteWholeFile(FilePath(), c.bytes);
        ResetLogForTest();
        // Fills the record with values that are neither saved nor default. The result 0 alone does
        // not say that the defaults were put in, but the fields checked below do.
        memset(&resolution, 0x55, sizeof(resolution));
        EXPECT_EQ(0, ResolutionLoadSettings());
        EXPECT_EQ(0, resolution.windowed) << "not the defaults";
        EXPECT_EQ(32, resolution.full_depth);
        EXPECT_EQ(60, resolution.full_refresh);
        if (c.logged) {
            EXPECT_TRUE(LogContains(c.logged));
        } else {
            EXPECT_FALSE(LogContains("<ERROR>")) << "a refused file is not reported";
        }
    }
}

TEST_F(ResolutionTest, EachValueOutsideItsMeaningTakesItsDefault) {
    ResolutionSetDefaultResolution();
    // Copied before the changes below, as the values to expect wherever one is refused.
    const ResolutionRecord defaults = resolution;
    resolution.windowed = 1;
    // Saved values that differ from the defaults let the checks tell a fallback from a value left
    // alone: a refused width must become 1024, not stay 800.
    resolution.window_width = 800;
    resolution.window_height = 600;
    resolution.full_refresh = 75;
    resolution.card_texture_quality = 2;
    ResolutionSaveSettings();
    const std::string good = ReadWholeFile(FilePath());
    ASSERT_EQ(412u, good.size());
    struct Case {
        const char* name;
        int offset;
        int size;  // 4: a signed 32-bit value, 1: a byte
        EngInt32 value;
        bool taken;
        // The start of the message. It runs past the number to " in <", so a number printed with
        // further digits would not match.
        const char* logged;
    };
    // Several rows stand on both sides of a limit: 32767 is a good position and 32768 is not, and
    // a full-screen depth of 16 is taken while 8 is refused. A position of -1 is allowed, being
    // the default.
    const Case cases[] = {
        // A position far off every screen once overflowed the window's placement.
        {"window x", 24, 4, 2147483647, false, "The window x 2147483647 in <"},
        {"window y", 28, 4, 2147483647, false, "The window y 2147483647 in <"},
        {"window x", 24, 4, 32768, false, "The window x 32768 in <"},
        {"window x", 24, 4, 100, true, nullptr},
        {"window y", 28, 4, 32767, true, nullptr},
        {"window y", 28, 4, -1, true, nullptr},
        {"window width", 32, 4, 1000000, false, "The window width 1000000 in <"},
        {"window height", 36, 4, 1000000, false, "The window height 1000000 in <"},
        {"window depth", 40, 4, 999, false, "The window depth 999 in <"},
        {"window depth", 40, 4, 1, false, "The window depth 1 in <"},
        {"window depth", 40, 4, 24, true, nullptr},
        {"full-screen depth", 52, 4, 1, false, "The full-screen depth 1 in <"},
        {"full-screen depth", 52, 4, 8, false, "The full-screen depth 8 in <"},
        {"full-screen depth", 52, 4, 16, true, nullptr},
        {"full-screen width", 44, 4, 1000000, false, "The full-screen width 1000000 in <"},
        {"full-screen height", 48, 4, 1000000, false, "The full-screen height 1000000 in <"},
        {"full-screen refresh rate", 56, 4, -5, false, "The full-screen refresh rate -5 in <"},
        {"full-screen refresh rate", 56, 4, 0, true, nullptr},
        {"window anti-aliasing", 60, 4, 999, false, "The window anti-aliasing 999 in <"},
        {"window anti-aliasing", 60, 4, 3, false, "The window anti-aliasing 3 in <"},
        {"window anti-aliasing", 60, 4, 8, true, nullptr},
        {"full-screen anti-aliasing", 64, 4, -2, false, "The full-screen anti-aliasing -2 in <"},
        {"table texture quality", 68, 1, 99, false, "The table texture quality 99 in <"},
        {"card texture quality", 69, 1, 200, false, "The card texture quality 200 in <"},
        {"card texture quality", 69, 1, 3, true, nullptr},
        {"windowed flag", 20, 1, 7, false, "The windowed flag 7 in <"},
        {"windowed flag", 20, 1, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        // Each case starts from the good file, so only one value in it is changed.
        std::string bytes = good;
        if (c.size == 4) {
            memcpy(&bytes[c.offset], &c.value, 4);
        } else {
            // One byte keeps the bit pattern: 200 may be negative as a char, yet the message must
            // still name it as 200.
            bytes[c.offset] = (char)(EngUInt8)c.value;
        }
        WriteWholeFile(FilePath(), bytes);
        ResetLogForTest();
        ASSERT_EQ(1, ResolutionLoadSettings()) << "the rest of the record stands";
        EngUInt8 loaded[412];
        ResolutionRecordToBytes(&resolution, loaded);
        EngUInt8 fallback[412];
        ResolutionRecordToBytes(&defaults, fallback);
        // A value that is taken must equal the bytes just written; a refused one must equal the
        // default at the same offset. For window x 32768 that is the four bytes FF at offset 24,
        // the default -1.
        const EngUInt8* want = c.taken ? (const EngUInt8*)&bytes[c.offset] : fallback + c.offset;
        EXPECT_EQ(0, memcmp(want, loaded + c.offset, (size_t)c.size));
        // The rows at offset 20 change this flag themselves, and those at 36 the height, so each
        // is left out of its own check for untouched values.
        if (c.offset != 20) {
            EXPECT_EQ(1, resolution.windowed);
        }
        if (c.offset != 36) {
            EXPECT_EQ(600, resolution.window_height) << "the other values as saved";
        }
        if (c.logged) {
            EXPECT_TRUE(LogContains(c.logged));
            EXPECT_TRUE(LogContains("is out of range: the default"));
        } else {
            EXPECT_FALSE(LogContains("out of range"));
        }
    }
    // A screen mode or a window whose sides are each allowed may still hold more pixels than any display, and one
    // smaller than the game's plan cannot show it (a window of 1 x 1 once opened black and was saved again at every
    // exit): both sides take their defaults.
    const struct {
        // The area decides as well as the sides. 8192 x 8192 is 67,108,864 pixels and still taken;
        // one more column makes 67,117,056 and is refused. A side of 16384 passes with a height of
        // 2160. At the low end, either side one below 640 x 480 is enough to refuse the size.
        EngInt32 width, height;
        bool taken;
    } modes[] = {{16384, 16384, false}, {8193, 8192, false}, {8192, 8192, true}, {16384, 2160, true},
                 {1, 1, false},         {639, 480, false},   {640, 479, false},  {640, 480, true}};
    const struct {
        const char* name;
        int offset;  // of the width; the height follows
        // Pointers to members let the same loop check both sizes: resolution.*s.width is
        // full_width in one round and window_width in the other.
        EngInt32 ResolutionRecord::*width;
        EngInt32 ResolutionRecord::*height;
    } sizes[] = {{"full-screen", 44, &ResolutionRecord::full_width, &ResolutionRecord::full_height},
                 {"window", 32, &ResolutionRecord::window_width, &ResolutionRecord::window_height}};
    for (const auto& s : sizes) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(m.width) + " x " + std::to_string(m.height));
            std::string bytes = good;
            memcpy(&bytes[s.offset], &m.width, 4);
            memcpy(&bytes[s.offset + 4], &m.height, 4);
            WriteWholeFile(FilePath(), bytes);
            ResetLogForTest();
            ASSERT_EQ(1, ResolutionLoadSettings());
            // The sides fall back together. A window of 640 x 479 becomes 1024 x 768, not 640 x
            // 768, though its width alone would pass.
            EXPECT_EQ(m.taken ? m.width : defaults.*s.width, resolution.*s.width);
            EXPECT_EQ(m.taken ? m.height : defaults.*s.height, resolution.*s.height);
            // Checks both directions: the message is there when the size is refused and absent
            // when it is taken.
            EXPECT_EQ(!m.taken, LogContains(std::string("The ") + s.name + " size " + std::to_string(m.width) +
                                            " x " + std::to_string(m.height) + " in <"));
        }
    }
}

TEST_F(ResolutionTest, AFailedWriteIsShownAndKeepsTheSettingsInMemory) {
    ResolutionSetDefaultResolution();
    ResolutionSaveSettings();
    std::string before = ReadWholeFile(FilePath());
    // A folder where the file should be: nothing can replace it.
    unlink(FilePath().c_str());
    // mkdir makes only the last step of the path, so the folders above it must exist by now.
    ASSERT_EQ(0, mkdir(FilePath().c_str(), 0700));
    resolution.windowed = 1;
    resolution.window_width = 900;
    ResolutionSaveSettings();
    ASSERT_EQ(1u, AlertCapture::Alerts().size());
    EXPECT_EQ(ENG_POPUP_ERROR, AlertCapture::Alerts()[0].type);
    EXPECT_EQ("Problem Creating to Resolution File", AlertCapture::Alerts()[0].title);
    EXPECT_NE(std::string::npos, AlertCapture::Alerts()[0].text.find("Could not create file  " + FilePath() + "  ."));
    // A failed save does not go back to the values saved before; the game goes on with the ones
    // just chosen.
    EXPECT_EQ(1, resolution.windowed);
    EXPECT_EQ(900, resolution.window_width);
}

TEST_F(ResolutionTest, AWindowIsSavedNoLargerThanTheDesktop) {
    int desktop_w = 0, desktop_h = 0;
    ASSERT_EQ(1, EngMiscGetDesktopDimensions(nullptr, nullptr, &desktop_w, &desktop_h, 1));
    ResolutionSetDefaultResolution();
    resolution.windowed = 1;
    // Larger than whatever desktop the test runs on: with one 1280 wide, 2000 goes in and the file
    // must hold 1280.
    resolution.window_width = desktop_w + 720;
    resolution.window_height = desktop_h + 500;
    // The window globals get the same oversize as the record, because saving has to bring both
    // down to the desktop.
    eng_main_window_windowed = 1;
    eng_main_window_width = desktop_w + 720;
    eng_main_window_height = desktop_h + 500;
    ResolutionSaveSettings();
    std::string b = ReadWholeFile(FilePath());
    ASSERT_EQ(412u, b.size());
    EXPECT_EQ((EngUInt32)desktop_w, U32At(b, 32));
    EXPECT_EQ((EngUInt32)desktop_h, U32At(b, 36));
    EXPECT_EQ(desktop_w, eng_main_window_width);
    EXPECT_EQ(desktop_h, eng_main_window_height);

    // Back from the current window: the window's values, full-screen values untouched.
    eng_main_window_width = 640;
    eng_main_window_height = 480;
    eng_main_window_bitdepth = 32;
    eng_main_window_aa = 8;
    // This default depends on the desktop, so it is remembered instead of being written as a
    // number.
    int full_width = resolution.full_width;
    // eng_main_window_windowed is still 1 from above, which is why the current size goes into the
    // window fields.
    ResolutionUpdateSettingsFromCurrent();
    EXPECT_EQ(1, resolution.windowed);
    EXPECT_EQ(640, resolution.window_width);
    EXPECT_EQ(8, resolution.window_aa);
    EXPECT_EQ(full_width, resolution.full_width);
}

TEST_F(ResolutionTest, WithoutSetUpNothingIsReadOrShown) {
    // Undoes the set-up made by the fixture. Each entry point must then return 0.
    ResolutionResetModule();
    EXPECT_EQ(0, ResolutionLoadSettings());
    EXPECT_TRUE(LogContains("Module not setup"));
    EXPECT_EQ(0, ResolutionDoDialog());
    EXPECT_EQ(0, ResolutionDoWeeklyVersionCheck());
}

// Stands outside the test so that the clock and sleep hooks, lambdas without captures, can reach
// it.
double fake_now = 0;

TEST_F(ResolutionTest, TheWeeklyCheckRunsAtMostOnceInSevenDaysAndStoresItsDate) {
    // The update window's pause runs on a clock the test moves.
    fake_now = 0;
    // Nothing answers there: every check that runs fails.
    const std::string settings = std::string(getenv("HOME")) + "/settings.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before EngSettingsLoad reads it.
    std::ofstream(settings) << "{\"WebServiceBaseAddress\": \"http://127.0.0.1:9\"}";
    ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));
    EngMainSetClockHook([] { return fake_now; });
    // Each sleep moves the clock by its own length, so a pause measured on this clock ends without
    // real waiting. If it did not move, the pause would have no end.
    EngMainSetSleepHook([](double s) { fake_now += s; });
    EngMiscDate today;
    EngMiscGetTodaysDate(&today);
    EngMiscDate six_days_ago = today, eight_days_ago = today;
    // Going back a day at a time leaves month and year ends to EngMiscGetPreviousDay.
    for (int i = 0; i < 6; i++) EngMiscGetPreviousDay(&six_days_ago);
    for (int i = 0; i < 8; i++) EngMiscGetPreviousDay(&eight_days_ago);

    struct Case {
        const char* name;
        EngMiscDate last;
        bool checks;
    } cases[] = {{"checked 6 days ago", six_days_ago, false},
                 {"checked 8 days ago", eight_days_ago, true},
                 {"never checked", {0, 0, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolutionSetDefaultResolution();
        resolution.check_year = c.last.year;
        resolution.check_month = (EngUInt8)c.last.month;
        resolution.check_day = (EngUInt8)c.last.day;
        ResolutionSaveSettings();
        ResetLogForTest();
        double before = fake_now;
        // The result is 0 whether the check was not due or ran and failed, so the log, the stored
        // date and the clock have to tell the two apart.
        EXPECT_EQ(0, ResolutionDoWeeklyVersionCheck());
        std::string b = ReadWholeFile(FilePath());
        ASSERT_EQ(412u, b.size());
        // Read from the file and not from the record, which shows that the check saved its date:
        // the year in four bytes from 12, then a byte each for month and day.
        EngMiscDate stored = {(int)U32At(b, 12), (char)b[16], (char)b[17]};
        // A check that failed still stores today, so an unreachable service is not asked again at
        // every start. When none was due, the old date stays.
        EngMiscDate expected = c.checks ? today : c.last;
        EXPECT_EQ(1, EngMiscDateAreDatesTheSame(expected, stored));
        EXPECT_EQ(c.checks, LogContains("Could not read the version check"));
        // The failed check stays on the screen for 2 s.
        EXPECT_EQ(c.checks, fake_now - before >= 2.0);
    }
    ResolutionSetupModule(17, 0, 2.7f, 2.7f, nullptr, 0, 0, 1, 1, 1, "Resolution.ui", "License", "License.txt",
                          "Resolution", "DialogTitle.png");
    // The last case above logged the very message that must be absent below.
    ResetLogForTest();
    EXPECT_EQ(0, ResolutionDoWeeklyVersionCheck());
    EXPECT_FALSE(LogContains("Could not read the version check"));
    // The hooks and the loaded settings outlive the test and the fixture does not reset them, so
    // later tests would otherwise run on the fake clock and the dead address.
    EngMainSetClockHook(nullptr);
    EngMainSetSleepHook(nullptr);
    EngSettingsReset();
}

}  // namespace
