// Tests of the colour, sorting and byte-order utilities and of the waits and program entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngSystem.h"
#include "EngUtils.h"
#include "EngWindowParms.h"
#include "FakeWindowLink.h"
#include "LogCapture.h"
#include "RecordingProgram.h"

namespace {

// Covers stateless helpers for colours, sorting and byte order, and calls that depend on a clock,
// a window or a running program. The helpers are mostly driven by tables of inputs and
// hand-computed results. The waits and program calls run against `FakeClock` and a fake window
// link, so time passes without real delay and pumps, swaps and renders can be counted. The log is
// shared between tests, so those that count messages, or rely on one being their own, empty it
// first.
TEST(ColourTest, Desaturate) {
    ResetLogForTest();
    // Each channel moves towards the smallest one by `amount`. For 0.2, 0.6, 0.4 and an amount of
    // 0.25, green loses a quarter of its distance 0.4 and becomes 0.5, and blue becomes 0.35. With
    // an amount of 1 all channels equal the smallest, so a colour with a zero channel turns black.
    const struct {
        ColourRGB in;
        float amount;
        ColourRGB out;
    } cases[] = {
        {{1, 0.5f, 0}, 1, {0, 0, 0}},
        {{1, 0.5f, 0}, 0.5f, {0.5f, 0.25f, 0}},
        {{1, 0.5f, 0}, 0, {1, 0.5f, 0}},
        {{0.2f, 0.6f, 0.4f}, 1, {0.2f, 0.2f, 0.2f}},
        {{0.2f, 0.6f, 0.4f}, 0.25f, {0.2f, 0.5f, 0.35f}},
        // A bad amount changes nothing.
        {{1, 0.5f, 0}, 1.5f, {1, 0.5f, 0}},
        {{1, 0.5f, 0}, -0.1f, {1, 0.5f, 0}},
    };
    for (const auto& c : cases) {
        ColourRGB colour = c.in;
        EngMiscDesaturateColour(&colour, c.amount);
        EXPECT_FLOAT_EQ(c.out.r, colour.r) << c.amount;
        EXPECT_FLOAT_EQ(c.out.g, colour.g) << c.amount;
        EXPECT_FLOAT_EQ(c.out.b, colour.b) << c.amount;
    }
    EngMiscDesaturateColour(nullptr, 0.5f);
    EXPECT_TRUE(LogContains("Bad parameters."));
}

TEST(ColourTest, HexToRGB) {
    // The layout is 0xRRGGBB with each byte divided by 255. Bits above the lowest 24 are ignored,
    // so 0xAB123456 gives the same colour as 0x123456.
    const struct {
        unsigned int hex;
        float r, g, b;
    } cases[] = {
        {0xFF8000, 1.0f, 128.0f / 255.0f, 0.0f},
        {0x000000, 0, 0, 0},
        {0xFFFFFF, 1, 1, 1},
        {0x123456, 0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f},
        {0xAB123456, 0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f},
    };
    for (const auto& c : cases) {
        // The three floats are read before the next call and are not freed here.
        float* rgb = EngMiscHexColourToRGB(c.hex);
        EXPECT_FLOAT_EQ(c.r, rgb[0]) << std::hex << c.hex;
        EXPECT_FLOAT_EQ(c.g, rgb[1]) << std::hex << c.hex;
        EXPECT_FLOAT_EQ(c.b, rgb[2]) << std::hex << c.hex;
    }
    EXPECT_NEAR(0.502f, EngMiscHexColourToRGB(0xFF8000)[1], 0.001f);
}

TEST(ColourTest, RGBToHSV) {
    // All three results lie in 0 to 1, the hue being a fraction of the full circle. Greys have no
    // hue and report 0.5 with saturation 0. For 1, 0, 0.5 the raw hue is (0 - 0.5) / 6 = -1/12,
    // which wraps to 11/12.
    const struct {
        float r, g, b;
        float h, s, v;
    } cases[] = {
        {1, 0, 0, 0, 1, 1},
        {0, 1, 0, 1.0f / 3.0f, 1, 1},
        {0, 0, 1, 2.0f / 3.0f, 1, 1},
        {0.5f, 0.5f, 0.5f, 0.5f, 0, 0.5f},
        {0, 0, 0, 0.5f, 0, 0},
        {1, 0, 0.5f, 11.0f / 12.0f, 1, 1},  // red largest, green below blue: the hue wraps
        {1, 1, 0, 1.0f / 6.0f, 1, 1},
        {0.2f, 0.4f, 0.8f, (0.2f - 0.4f) / 0.6f / 6.0f + 4.0f / 6.0f, 0.75f, 0.8f},
    };
    for (const auto& c : cases) {
        // Starts outside the valid range, so an output that was never written shows up as -1.
        float h = -1, s = -1, v = -1;
        EngMiscRGB2HSV(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_NEAR(c.h, h, 1e-6f) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(c.s, s, 1e-6f) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(c.v, v, 1e-6f) << c.r << "," << c.g << "," << c.b;
    }
    float v = 0;
    // Outputs the caller does not want may be null; the value is simply the largest channel.
    EngMiscRGB2HSV(0.3f, 0.2f, 0.1f, nullptr, nullptr, &v);
    EXPECT_FLOAT_EQ(0.3f, v);
}

// The tag identifies a record regardless of its key, so the order of records with equal keys stays
// visible after sorting.
struct Record {
    int key;
    char tag;
};

// Subtraction is enough for the small keys used here; keys far apart would overflow an int.
int ByKey(const void* a, const void* b) {
    return ((const Record*)a)->key - ((const Record*)b)->key;
}

std::string Tags(const std::vector<Record>& records) {
    std::string s;
    for (const Record& r : records) s += r.tag;
    return s;
}

TEST(SortTest, InsertionSortIsStable) {
    // In the first case 1b and 1d have equal keys and b came first, so a stable sort gives b, d,
    // c, a.
    const struct {
        std::vector<Record> in;
        std::string tags;
    } cases[] = {
        {{{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, "bdca"},
        {{{1, 'a'}, {1, 'b'}, {1, 'c'}}, "abc"},
        {{{5, 'a'}, {4, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}}, "edcba"},
        {{{1, 'a'}, {2, 'b'}, {3, 'c'}}, "abc"},
        {{{2, 'a'}, {1, 'b'}}, "ba"},
        {{{7, 'a'}}, "a"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::vector<Record> records = c.in;
        EngMiscInsertionSort(records.data(), records.size(), sizeof(Record), ByKey);
        EXPECT_EQ(c.tags, Tags(records));
    }
    // Nothing is touched with a size of 0 or no base.
    std::vector<Record> records = {{2, 'a'}, {1, 'b'}};
    // The two records are out of order on purpose: "ab" afterwards proves that the sort returned
    // without moving anything.
    EngMiscInsertionSort(records.data(), records.size(), 0, ByKey);
    EngMiscInsertionSort(nullptr, 2, sizeof(Record), ByKey);
    EXPECT_EQ("ab", Tags(records));
}

TEST(SortTest, LongerArrayMatchesAStableSort) {
    std::vector<Record> records;
    // Only 11 different keys for 200 records, so ties are plentiful. Tags repeat after 90 records,
    // but the key has then shifted by 90 * 37 mod 11 = 8, so records sharing a tag never share a
    // key and any wrong order among ties shows.
    for (int i = 0; i < 200; i++) records.push_back({(i * 37) % 11, (char)('!' + i % 90)});
    std::vector<Record> expect = records;
    std::stable_sort(expect.begin(), expect.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
    EngMiscInsertionSort(records.data(), records.size(), sizeof(Record), ByKey);
    EXPECT_EQ(Tags(expect), Tags(records));
}

TEST(ByteOrderTest, SwapsReverseTheBytes) {
    EngUInt32 u = 0x01020304;
    EngMiscSwapWords(&u);
    EXPECT_EQ(0x04030201u, u);
    // The top bit is set to catch a signed shift, which would smear the sign into the other bytes.
    int i = (int)0x80000001;
    EngMiscSwapWords(&i);
    EXPECT_EQ(0x01000080, i);
    float f = 1.0f;  // 0x3F800000
    EngMiscSwapWords(&f);
    EngUInt32 bits;
    // The swapped pattern is compared as an integer, since as a float it is a denormal and tells
    // little.
    memcpy(&bits, &f, 4);
    EXPECT_EQ(0x0000803Fu, bits);
    unsigned short us = 0xABCD;
    EngMiscSwapBytes(&us);
    EXPECT_EQ(0xCDAB, us);
    short s = (short)0xFF01;
    EngMiscSwapBytes(&s);
    EXPECT_EQ((short)0x01FF, s);
}

TEST(ByteOrderTest, SwapMemory) {
    ResetLogForTest();
    char a[6] = "hello";
    char b[6] = "world";
    // Five bytes swap the letters and leave both terminating zeros in place.
    EXPECT_EQ(1, EngMiscSwapMemory(a, b, 5));
    EXPECT_STREQ("world", a);
    EXPECT_STREQ("hello", b);
    // A null pointer and a size of 0 are both refused with 0.
    EXPECT_EQ(0, EngMiscSwapMemory(a, nullptr, 5));
    EXPECT_EQ(0, EngMiscSwapMemory(a, b, 0));
    EXPECT_TRUE(LogContains("Bad parameters."));
}

TEST(ByteOrderTest, NetworkOrderIsBigEndian) {
    EngInt32 value = 0x01020304;
    EngInt32 net = NetworkConvertInt32HToN(value);
    unsigned char bytes[4];
    memcpy(bytes, &net, 4);
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(2, bytes[1]);
    EXPECT_EQ(3, bytes[2]);
    EXPECT_EQ(4, bytes[3]);
    EXPECT_EQ(value, NetworkConvertInt32NToH(net));
    // These constants assume a little-endian machine, where the conversion really swaps; on a
    // big-endian one it would change nothing.
    EXPECT_EQ(0x0201, (EngUInt16)NetworkConvertInt16HToN(0x0102));
    EXPECT_EQ((EngInt16)-2, NetworkConvertInt16NToH(NetworkConvertInt16HToN(-2)));
    EXPECT_EQ(0xDDCCBBAAu, NetworkConvertUInt32HToN(0xAABBCCDDu));
    EXPECT_EQ(0xAABBCCDDu, NetworkConvertUInt32NToH(NetworkConvertUInt32HToN(0xAABBCCDDu)));

    EngInt32 in_place = value;
    // The pointer overloads convert in place and must agree with the ones that return a value.
    NetworkConvertInt32HToN(&in_place);
    EXPECT_EQ(net, in_place);
    NetworkConvertInt32NToH(&in_place);
    EXPECT_EQ(value, in_place);
}

TEST(ByteOrderTest, FloatsKeepEveryBitPattern) {
    // Besides 1.0 these are two NaNs, the smallest denormal, negative zero and infinity. They are
    // compared by their bits because a NaN never equals itself and negative zero equals positive
    // zero. The signalling NaN also exposes a conversion that lets the hardware quiet it by
    // setting another bit.
    const EngUInt32 patterns[] = {0x3F800000u, 0x7FA00001u /* signalling NaN */, 0xFFC00000u, 0x00000001u,
                                  0x80000000u, 0x7F800000u};
    for (EngUInt32 pattern : patterns) {
        float f;
        memcpy(&f, &pattern, 4);
        float net = NetworkConvertFloatHToN(f);
        EngUInt32 net_bits;
        memcpy(&net_bits, &net, 4);
        EXPECT_EQ(NetworkConvertUInt32HToN(pattern), net_bits) << std::hex << pattern;
        float back = NetworkConvertFloatNToH(net);
        EngUInt32 back_bits;
        memcpy(&back_bits, &back, 4);
        EXPECT_EQ(pattern, back_bits) << std::hex << pattern;
        float in_place = f;
        NetworkConvertFloatHToN(&in_place);
        NetworkConvertFloatNToH(&in_place);
        memcpy(&back_bits, &in_place, 4);
        EXPECT_EQ(pattern, back_bits) << std::hex << pattern;
    }
    Vector3d v = {1.0f, -2.5f, 1e-30f};
    Vector3d w = v;
    NetworkConvertVector3dHToN(&w);
    EXPECT_NE(0, memcmp(&v, &w, sizeof(v)));
    NetworkConvertVector3dNToH(&w);
    EXPECT_EQ(0, memcmp(&v, &w, sizeof(v)));
}

TEST(ByteOrderTest, NullPointersAreRefused) {
    ResetLogForTest();
    // The casts pick the pointer overloads, as a bare `nullptr` does not name the width.
    NetworkConvertInt16HToN((EngInt16*)nullptr);
    NetworkConvertUInt32NToH((EngUInt32*)nullptr);
    NetworkConvertFloatHToN((float*)nullptr);
    NetworkConvertVector3dNToH(nullptr);
    // Exactly one message per refused call.
    EXPECT_EQ(4, DebugGetNumMessages());
    EXPECT_TRUE(LogContains("Bad parameter."));
}

TEST(WaitTest, SleepWaitsEngineTimeInTenMillisecondSteps) {
    FakeClock clock;
    // Moves the start away from zero, so a wait measured from the clock's origin instead of from
    // now would end at once.
    FakeClock::Advance(5.0);
    EXPECT_EQ(1, EngMiscSleep(0.05));
    EXPECT_GE(FakeClock::Now(), 5.05 - 1e-9);
    EXPECT_GE(FakeClock::Sleeps().size(), 5u);
    // Five steps of 0.01 make 0.05, but their floating-point sum may fall just short, which costs
    // a sixth.
    EXPECT_LE(FakeClock::Sleeps().size(), 6u);
    for (double s : FakeClock::Sleeps()) EXPECT_EQ(0.01, s);
    size_t before = FakeClock::Sleeps().size();
    EXPECT_EQ(1, EngMiscSleep(0));
    EXPECT_EQ(1, EngMiscSleep(-1));
    EngMiscSleepWithHang(0.02);
    // Waits of zero and below succeed without sleeping, so the two new sleeps both belong to the
    // 0.02 wait.
    EXPECT_EQ(before + 2, FakeClock::Sleeps().size());
}

TEST(WaitTest, SleepPumpsTheWindowAndStopsWhenTheProgramExits) {
    FakeClock clock;
    FakeWindowLinkScope link;
    RecordingProgram program;
    EngCreateWindowParms parms = {-1, -1, 640, 480, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
    ASSERT_EQ(1, program.CreateMainWindowAndDevice("Wait", &parms));
    FakeWindow* window = FakeWindow::Current();
    // The third pump asks the program to quit, which must end a ten-second wait early with a
    // result of 0.
    window->on_pump = [&](int pump) {
        if (pump == 3) program.QuitMainLoop();
    };
    EXPECT_EQ(0, EngMiscSleep(10.0));
    EXPECT_EQ(3, window->pumps);
    // Without pumping, the exit request does not cut the wait short.
    EngMiscSleepWithHang(0.05);
    EXPECT_EQ(3, window->pumps);
    // Done while the fake link and clock are still alive, since they are declared before the
    // program and outlive it.
    program.DestroyMainWindowAndDevice();
}

TEST(ProgramCallsTest, CloseRenderAndMove) {
    EngMiscCloseProgram();  // no program: nothing happens
    // Without a program there is no window to move, and the call reports 0.
    EXPECT_EQ(0, EngMiscMoveMainWindow(10, 10));
    FakeClock clock;
    FakeWindowLinkScope link;
    RecordingProgram program;
    EngCreateWindowParms parms = {-1, -1, 640, 480, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
    ASSERT_EQ(1, program.CreateMainWindowAndDevice("Calls", &parms));
    FakeWindow* window = FakeWindow::Current();
    EngMiscRenderAndSwapBuffers(1, 1);
    // With 0 as the first argument neither a render nor a swap is added, so both counters stay at
    // 1.
    EngMiscRenderAndSwapBuffers(0, 1);
    EXPECT_EQ(1, program.renders);
    EXPECT_EQ(1, window->swaps);
    EXPECT_EQ(0, program.IsExiting());
    // This raises the exit flag only; the window goes away with the separate destroy call.
    EngMiscCloseProgram();
    EXPECT_EQ(1, program.IsExiting());
    program.DestroyMainWindowAndDevice();
}

TEST(ResidentMemoryTest, ReportedInMegabytes) {
    float mb = 0;
    ASSERT_EQ(1, EngMiscGetProgramsMemoryUsageMB(&mb));
    // Wide limits that still catch a wrong unit: 10 MB reported in kilobytes would read 10240 and
    // fail the upper one.
    EXPECT_GT(mb, 0.5f);
    EXPECT_LT(mb, 4096.0f);
    // The query succeeds even when the caller passes nowhere to put the answer.
    EXPECT_EQ(1, EngMiscGetProgramsMemoryUsageMB(nullptr));
}

}  // namespace
