// Tests of the modules' picture-file hook: the item names of the layered pictures mapped to the game's files, other
// names handed to the game's further callback, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LogCapture.h"
#include "ModulesPictureFiles.h"

namespace {

// The game's answers: a file for the items it has, none for the others.
const char* GameItem(int item) {
    switch (item) {
        case MODULES_ITEM_RING_PICTURE:
            return "PlonderRing.png";
        case MODULES_ITEM_MAKER_PICTURE:
            return "QvText.png";
        case MODULES_ITEM_EFFECTS_TEXTURE:
            return "TexEffects1.png";
        case MODULES_ITEM_MENU_BACKGROUND:
            return "MenuBgOurs.png";
        default:
            return nullptr;
    }
}

char Further(const char*, const char* file, char* result, int size) {
    if (strcmp(file, "SplashRays.png") != 0) return 0;
    snprintf(result, (size_t)size, "Found/%s", file);
    return 1;
}

}  // namespace

TEST(ModulesPictureFilesTest, ItemNamesOtherNamesAndRefusals) {
    ResetLogForTest();
    ModulesSetItemFilenameCB(nullptr);
    ModulesSetEngPictureTextureFileOverwriteCB(Further);
    char out[64];
    EXPECT_EQ(0, ModulesEngPictureTextureFileOverwriteCB("", "MenuBg.jpg", out, sizeof(out)));
    EXPECT_TRUE(LogContains("CBs not setup"));

    ModulesSetItemFilenameCB(GameItem);
    // A null further callback keeps the one stored before.
    ModulesSetEngPictureTextureFileOverwriteCB(nullptr);
    const struct {
        const char* asked;
        char ok;
        const char* answer;
    } cases[] = {
        {"MenuBg.jpg", 1, "MenuBgOurs.png"},
        {"PlonderRing.png", 1, "PlonderRing.png"},
        {"TexEffects1.png", 1, "TexEffects1.png"},
        {"Misc.png", 1, ""},
        {"SplashRays.png", 1, "Found/SplashRays.png"},
        {"menubg.jpg", 0, nullptr},
        {"Other.png", 0, nullptr},
    };
    for (const auto& c : cases) {
        ResetLogForTest();
        strcpy(out, "unchanged");
        EXPECT_EQ(c.ok, ModulesEngPictureTextureFileOverwriteCB("", c.asked, out, sizeof(out))) << c.asked;
        if (c.ok) {
            EXPECT_STREQ(c.answer, out) << c.asked;
        } else {
            EXPECT_TRUE(LogContains(std::string("Unexpected file <") + c.asked + ">")) << c.asked;
        }
    }
    // The answer is cut to the caller's buffer.
    char small[5];
    EXPECT_EQ(1, ModulesEngPictureTextureFileOverwriteCB("", "MenuBg.jpg", small, sizeof(small)));
    EXPECT_STREQ("Menu", small);
}
