// The battery indicator: its details read from power-supply folders the test writes, its texture name checks,
// and the indicator drawn from the bundle's Battery.tga with the real device at several charges, lying and
// standing, and throbbing at the warning level on a clock the test moves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "Battery.h"
#include "EngBattery.h"
#include "EngDevice.h"
#include "EngMiscAnim.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Power-supply folders as the kernel shows them: each supply a folder of one-line attribute files.
class SupplyFolder {
public:
    SupplyFolder() : m_dir(MakeTempDir("power")) { EngBatterySetPowerSupplyFolder_LINUX(m_dir.c_str()); }
    ~SupplyFolder() {
        EngBatterySetPowerSupplyFolder_LINUX(nullptr);
        RemoveTree(m_dir);
    }
    void Add(const std::string& supply, const std::vector<std::pair<std::string, std::string>>& attributes) {
        mkdir((m_dir + "/" + supply).c_str(), 0755);
        for (const auto& a : attributes) WriteWholeFile(m_dir + "/" + supply + "/" + a.first, a.second + "\n");
    }

private:
    std::string m_dir;
};

TEST(BatteryDetailsTest, TheFirstBatteryGivesTheChargeChargingAndMainsState) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> supplies;
        bool found, charging, on_battery;
        int percentage, max, current;
    } cases[] = {
        {"discharging on battery",
         {{"AC", {{"type", "Mains"}, {"online", "0"}}},
          {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_full", "50000"}, {"energy_now", "25000"}}}},
         true, false, true, 50, 50000, 25000},
        {"charging on mains, charge in mAh",
         {{"ADP1", {{"type", "Mains"}, {"online", "1"}}},
          {"BAT1", {{"type", "Battery"}, {"status", "Charging"}, {"charge_full", "3000"}, {"charge_now", "2000"}}}},
         true, true, false, 67, 3000, 2000},
        {"a percentage only", {{"BAT0", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "80"}}}},
         true, false, false, 80, 100, 80},
        {"no full charge", {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_full", "0"},
                                      {"energy_now", "10"}}}},
         true, false, true, -1, 0, 10},
        {"more than full", {{"BAT0", {{"type", "Battery"}, {"status", "Full"}, {"energy_full", "100"},
                                      {"energy_now", "130"}}}},
         true, false, false, 100, 100, 130},
        {"no status says charging, unreadable full charge is 100",
         {{"BAT0", {{"type", "Battery"}, {"energy_full", "lots"}, {"energy_now", "40"}}}}, true, true, false, 40, 100,
         40},
        {"the first battery by name; other supplies skipped",
         {{"usb", {{"type", "USB"}, {"capacity", "5"}}},
          {"BAT1", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "20"}}},
          {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "90"}}}},
         true, false, true, 90, 100, 90},
        {"a battery without a charge is no battery",
         {{"BAT0", {{"type", "Battery"}, {"energy_now", "x"}}}}, false, false, false, 100, 0, 0},
        {"mains only", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, false, false, false, 100, 0, 0},
        {"nothing", {}, false, false, false, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplyFolder folder;
        for (const auto& s : c.supplies) folder.Add(s.first, s.second);
        EXPECT_EQ(c.found ? 1 : 0, BatteryUpdateDetails(0));
        EXPECT_EQ(c.found, battery_details.found);
        EXPECT_EQ(c.charging, battery_details.charging);
        EXPECT_EQ(c.on_battery, battery_details.on_battery);
        EXPECT_EQ(c.percentage, battery_details.percentage);
        EXPECT_EQ(c.max, battery_details.max_capacity);
        EXPECT_EQ(c.current, battery_details.current_capacity);
    }
}

TEST(BatteryTextureTest, TheTextureNameIsChecked) {
    ResetLogForTest();
    // No name as at the program's start, whatever an earlier test set; refused names leave it so.
    battery_tex_filename[0] = '\0';
    EXPECT_EQ(0, BatterySetTextureFilename(nullptr));
    EXPECT_EQ(0, BatterySetTextureFilename(""));
    EXPECT_EQ(0, BatteryCreateGraphics()) << "no name yet";
    EXPECT_EQ(0, BatterySetTextureFilename(std::string(511, 'a').c_str()));
    EXPECT_TRUE(LogContains("Filename too long"));
    EXPECT_EQ(0, BatterySetTextureFilename("NoBattery.tga"));
    EXPECT_TRUE(LogContains("File <NoBattery.tga> does not exist"));
    EXPECT_EQ(1, BatterySetTextureFilename("Resources/Battery.tga"));
    EXPECT_STREQ("Resources/Battery.tga", battery_tex_filename);
}

// What a pixel shows: G the charge, E the empty part, W the frame and tip, B nothing drawn.
char Kind(const GLPixel& p) {
    if (p.g > p.r + 40 && p.g > p.b + 40) return 'G';
    if (p.r > 170 && p.g > 170 && p.b > 170) return 'W';
    if (p.r < 30 && p.g < 30 && p.b < 30) return 'B';
    if (p.r > 50 && p.r < 190 && std::abs(p.r - p.g) < 30 && std::abs(p.r - p.b) < 30) return 'E';
    return '?';
}

class BatteryRenderTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        Device()->SetClearColour(0, 0, 0);
        ASSERT_EQ(1, BatterySetTextureFilename("Battery.tga"));
        ASSERT_EQ(1, BatteryCreateGraphics());
        battery_render_settings = {true, 0, 0, 640, 480, 1, 1, 1, 1};
        battery_details = BatteryDetails{true, false, true, 50, 100, 50};
    }
    void TearDown() override {
        BatteryDestroyGraphics();
        GLTestFixture::TearDown();
    }
    // The kinds along the middle line of the lying battery, or down the middle of the standing one.
    std::string Line(bool horizontal, std::vector<int> at) {
        std::string kinds;
        for (int v : at) {
            kinds += horizontal ? Kind(ReadPixel(v, window_height_ / 2)) : Kind(ReadPixel(window_width_ / 2, v));
        }
        return kinds;
    }
    void Draw(int percentage) {
        battery_details.percentage = percentage;
        Device()->ClearScreen();
        BatteryRender(1);
    }
};

TEST_F(BatteryRenderTest, TheChargeFillsTheBodyFromTheBottomOrLeft) {
    // Lying: inside the left edge, a quarter, three quarters, inside the right end of the body, the tip (window
    // 320 wide).
    const std::vector<int> across = {30, 80, 220, 265, 310};
    struct Case {
        int percentage;
        const char* lying;
    } cases[] = {{100, "GGGGW"}, {50, "GGEEW"}, {0, "EEEEW"}, {-1, "EEEEW"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        Draw(c.percentage);
        EXPECT_EQ(c.lying, Line(true, across));
    }
    // Standing: the tip at the top, the empty part below, the charge at the bottom (window 240 high).
    battery_render_settings.horizontal = false;
    const std::vector<int> down = {4, 40, 120, 180, 205};
    struct Standing {
        int percentage;
        const char* kinds;
    } standing[] = {{100, "WGGGG"}, {50, "WEEGG"}, {0, "WEEEE"}};
    for (const Standing& c : standing) {
        SCOPED_TRACE(c.percentage);
        Draw(c.percentage);
        EXPECT_EQ(c.kinds, Line(false, down));
    }
    // The colour of the settings tints every piece; the device is back in its own mode afterwards.
    battery_render_settings = {true, 0, 0, 640, 480, 1, 0, 0, 1};
    Draw(100);
    GLPixel p = ReadPixel(80, window_height_ / 2);
    EXPECT_EQ(0, p.g);
    EXPECT_EQ(0, p.b);
}

TEST_F(BatteryRenderTest, AtTheWarningLevelTheIndicatorThrobs) {
    // A battery at 10 %, with the game's warning level at 15 %: each frame of 1/60 s moves the pulse on.
    SupplyFolder folder;
    folder.Add("BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "10"}});
    ASSERT_EQ(1, BatteryUpdateDetails(0));
    const int warning = 15;
    ASSERT_LE(battery_details.percentage, warning);
    battery_render_settings = {true, 0, 0, 640, 480, 1, 1, 1, 1};
    float phase = 0;
    int darkest = 255, brightest = 0, cycles = 0;
    for (int frame = 0; frame < 120; frame++) {
        char cycled = 0;
        battery_render_settings.alpha = EngMiscThrobEffect(&phase, 3.14159f * 2 / 60 * 1.5f, &cycled);
        cycles += cycled;
        Device()->ClearScreen();
        BatteryRender(1);
        int v = ReadPixel(310, window_height_ / 2).r;  // the tip, white at full alpha
        darkest = std::min(darkest, v);
        brightest = std::max(brightest, v);
        if (frame == 20) {
            EXPECT_TRUE(SaveScreen());
        }
    }
    EXPECT_GE(cycles, 2);
    EXPECT_LT(darkest, 40);
    EXPECT_GT(brightest, 200);
}

TEST_F(BatteryRenderTest, SeveralIndicatorsOnOneScreen) {
    Device()->ClearScreen();
    Device()->SetClearColour(0.1f, 0.35f, 0.2f);
    Device()->ClearScreen();
    struct Shown {
        bool horizontal;
        float x, y, w, h;
        int percentage;
    } shown[] = {{true, 40, 40, 200, 60, 100}, {true, 40, 140, 200, 60, 55},  {true, 40, 240, 200, 60, 12},
                 {true, 40, 340, 200, 60, 0},  {false, 320, 40, 60, 180, 80}, {false, 420, 40, 60, 180, 30},
                 {false, 520, 40, 60, 180, -1}};
    for (const Shown& s : shown) {
        battery_render_settings = {s.horizontal, s.x, s.y, s.w, s.h, 1, 1, 1, 1};
        battery_details.percentage = s.percentage;
        BatteryRender(1);
    }
    EXPECT_TRUE(SaveScreen());
    // Beside the lying battery's tip the texture is clear: the table shows through.
    EXPECT_TRUE(PixelNear(ReadPixel(119, 22), 26, 89, 51, 3));
    // The 55 % battery: charge at its left, empty at its right.
    EXPECT_EQ('G', Kind(ReadPixel(40 / 2 + 10, 170 / 2)));
    EXPECT_EQ('E', Kind(ReadPixel((40 + 170) / 2, 170 / 2)));
}

}  // namespace
