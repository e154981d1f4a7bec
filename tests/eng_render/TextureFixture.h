// TextureFixture.h: the texture tests' fixture: the real device in 2D mode over a black frame, a temporary
// folder for picture files, texels read back from the card and the quadrant picture the tests draw.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EngDevice.h"
#include "EngTexture.h"
#include "GLTestFixture.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace texture_fixture {

using fixtures::Rgba;

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kWhite = {255, 255, 255, 255};

// An 8 x 8 picture of four 4 x 4 quadrants: red top left, green top right, blue bottom left, white bottom right.
inline std::vector<Rgba> Quadrants() {
    std::vector<Rgba> px(64);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            px[(size_t)y * 8 + x] = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
        }
    }
    return px;
}

inline bool SameColour(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class EngTextureTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        m_dir = MakeTempDir("texture");
        Device()->SetClearColour(0, 0, 0);
        Device()->PrepareFor2D(1);
        Device()->ClearScreen();
    }
    void TearDown() override {
        if (Device()) {
            Device()->RestoreAfter2D();
        }
        RemoveTree(m_dir);
        GLTestFixture::TearDown();
    }
    std::string PathOf(const char* name) const { return m_dir + "/" + name; }

    // The texel at (x, y) of a loaded texture, read back from the card.
    Rgba Texel(EngTexture* t, int x, int y) {
        EngTextureGetPixelDataInfo info = {};
        Rgba p = {0, 0, 0, 0};
        EXPECT_EQ(1, t->PrepareToGetPixelData(&info, 0, 0));
        EXPECT_EQ(1, t->GetPixelData(&info, x, y, &p.r, &p.g, &p.b, &p.a));
        t->RestoreAfterGettingPixelData(&info);
        return p;
    }

    // Every texel of a texture set from a function of its position.
    template <typename Fill>
    void SetTexels(EngTexture* t, Fill fill) {
        EngTextureGetPixelDataInfo info = {};
        ASSERT_EQ(1, t->PrepareToGetPixelData(&info, 0, 0));
        for (int y = 0; y < t->GetHeight(); y++) {
            for (int x = 0; x < t->GetWidth(); x++) {
                Rgba p = fill(x, y);
                t->SetPixelData(&info, x, y, p.r, p.g, p.b, p.a);
            }
        }
        ASSERT_EQ(1, t->UpdateTextureFromModifiedPixelDataBuffer(&info, 0));
        t->RestoreAfterGettingPixelData(&info);
    }

    // The four quadrant colours drawn over the window rectangle (x, y, w, h) in window pixels.
    void ExpectQuadrantsAt(int x, int y, int w, int h, int tolerance) {
        EXPECT_TRUE(PixelNear(ReadPixel(x + w / 4, y + h / 4), 255, 0, 0, tolerance));
        EXPECT_TRUE(PixelNear(ReadPixel(x + 3 * w / 4, y + h / 4), 0, 255, 0, tolerance));
        EXPECT_TRUE(PixelNear(ReadPixel(x + w / 4, y + 3 * h / 4), 0, 0, 255, tolerance));
        EXPECT_TRUE(PixelNear(ReadPixel(x + 3 * w / 4, y + 3 * h / 4), 255, 255, 255, tolerance));
    }

    std::string m_dir;
};

}  // namespace texture_fixture
