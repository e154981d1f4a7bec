// Tests of the published deck's package built from real picture files and read back after compression, the
// coded player name, and the popups the service's replies give.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Cards.h"
#include "CardsTestKit.h"
#include "DeckPackage.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Builds a deck package in memory, compresses and inflates it, and reads the bytes back at fixed
// offsets, so a moved field or changed size shows at once. The fixture gives a test its own folder
// of picture files and a Cards holding the default settings; a test alters those settings, adds
// pictures through OwnPicture and only then calls DeckPackageBuild. The DeckPublish tests need no
// fixture: they run tables of names and service replies through the publishing functions and
// compare the return value and the popup filled in.
EngUInt32 U32(const std::vector<EngUInt8>& b, size_t at) {
    return (EngUInt32)b[at] | ((EngUInt32)b[at + 1] << 8) | ((EngUInt32)b[at + 2] << 16) |
           ((EngUInt32)b[at + 3] << 24);
}

// The bits go through U32 and memcpy because the float may start at any byte of the buffer, and
// reading it through a cast pointer would break the alignment and aliasing rules.
float F32(const std::vector<EngUInt8>& b, size_t at) {
    const EngUInt32 bits = U32(b, at);
    float f;
    memcpy(&f, &bits, sizeof(f));
    return f;
}

// strnlen stops at the field's size, so a text that fills its field without a closing zero does
// not run on into the next field.
std::string Field(const std::vector<EngUInt8>& b, size_t at, size_t size) {
    return std::string((const char*)&b[at], strnlen((const char*)&b[at], size));
}

// One test also calls SetUp and TearDown itself between its cases, so the pair must stay
// repeatable within a single test.
class DeckPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        folder_ = MakeTempDir("deck_package");
        cards_ = std::make_unique<Cards>(FakeGame());
        *cards_->DecksGetCurrentDeckSettings() = m_default_deck_settings;
        cards_->GenerateSetSettings(&m_default_gen_settings);
    }
    void TearDown() override {
        // Cards goes before the folder, so no Cards is left naming pictures in a folder that has
        // been removed.
        cards_.reset();
        RemoveTree(folder_);
    }
    // The deck's own picture for a slot: a real file of the given size and extension.
    std::string OwnPicture(int slot, const char* name, const char* ext, size_t size) {
        std::string bytes(size, 0);
        for (size_t i = 0; i < size; i++) {
            // The value wraps at a byte, and as 7 is odd the pattern repeats every 256 bytes:
            // varied enough to show a shifted copy, yet regular enough to compress. The slot
            // number shifts the pattern, so pictures of different slots differ.
            bytes[i] = (char)(i * 7 + slot);
        }
        WriteWholeFile(folder_ + "/" + name + "." + ext, bytes);
        // The slot gets the path without its extension, while the file on disk has one; the
        // package is later expected to carry that extension.
        EXPECT_EQ(1, cards_->GenerateSetElementFilename(slot, (folder_ + "/" + name).c_str()));
        return bytes;
    }

    std::string folder_;
    std::unique_ptr<Cards> cards_;
};

TEST_F(DeckPackageTest, ADeckWithItsOwnBaseSurvivesCompressionFieldForField) {
    cards_->DecksGetCurrentDeckSettings()->base_type = 1;
    cards_->DecksGetCurrentDeckSettings()->suits_index = 3;
    const std::string base = OwnPicture(CARDS_ELEM_BASE, "Base", "jpg", 10000);
    // Eighty letters are more than the name's place can hold, which brings out the cut to 64.
    const std::string publisher(80, 'p');
    std::vector<EngUInt8> package;
    DeckPackageResult result;
    ASSERT_EQ(1, DeckPackageBuild(cards_.get(), publisher.c_str(), "Netherlands", "Test", &package, &result));
    EXPECT_EQ(nullptr, result.error);
    // 576 bytes come before the parts, 44 are eleven four-byte part sizes, and 10003 is the three
    // letters of the extension plus the 10000 bytes of the picture.
    ASSERT_EQ(576u + 44u + 10003u, package.size());

    std::vector<EngUInt8> packed;
    ASSERT_EQ(1, DeckPackageCompress(package, &packed));
    EXPECT_LT(packed.size(), package.size());
    EngUInt32 inflated_size = 0;
    EngUInt8* inflated = (EngUInt8*)EngZlibInflateData(packed.data(), (EngUInt32)packed.size(), &inflated_size,
                                                       (EngUInt32)package.size());
    ASSERT_NE(nullptr, inflated);
    // The copy lets the engine's buffer be freed before the next ASSERT, which could otherwise
    // leave the test without freeing it.
    const std::vector<EngUInt8> b(inflated, inflated + inflated_size);
    EngFree(inflated, 0, "test");
    // This has to be fatal, since the offsets read below are only within range when the size is
    // right.
    ASSERT_EQ(package, b);

    EXPECT_EQ(std::string(64, 'p'), Field(b, 0, 65));
    EXPECT_EQ(0, b[64]);
    // The bytes after the cut name, 65 to 143, must be zero, so the sixteen letters that did not
    // fit leave no trace.
    EXPECT_EQ(std::vector<EngUInt8>(79, 0), std::vector<EngUInt8>(b.begin() + 65, b.begin() + 144));
    EXPECT_EQ("Netherlands", Field(b, 144, 128));
    EXPECT_EQ("Test", Field(b, 272, 32));
    EXPECT_EQ((std::vector<EngUInt8>{1, 1, 1, 0}), std::vector<EngUInt8>(b.begin() + 304, b.begin() + 308));
    // The element block.
    EXPECT_EQ(1u, U32(b, 308));
    EXPECT_EQ(0u, U32(b, 312));
    // The 3 given to suits_index above is found 36 bytes into the block, at 344.
    EXPECT_EQ(3u, U32(b, 308 + 36));
    EXPECT_EQ((EngUInt32)m_default_deck_settings.jacks_index, U32(b, 308 + 56));
    EXPECT_EQ(m_default_deck_settings.aces_have_center_pip, b[308 + 60]);
    // The generation block.
    const CardsGenSettings& g = m_default_gen_settings;
    EXPECT_EQ(g.fade_level, F32(b, 372));
    EXPECT_EQ(g.base_col[2], F32(b, 372 + 16));
    EXPECT_EQ(g.court_pips, b[372 + 38]);
    EXPECT_EQ((EngUInt32)g.num_aces_pics, U32(b, 372 + 56));
    EXPECT_EQ(g.hearts_col[0], F32(b, 372 + 80));
    EXPECT_EQ(g.clubs_col[2], F32(b, 372 + 124));
    EXPECT_EQ(1, b[372 + 128]);
    EXPECT_EQ(1, b[372 + 129]);
    EXPECT_EQ((EngUInt32)g.ranks_on, U32(b, 372 + 132));
    EXPECT_EQ((EngUInt32)g.side_pips_on, U32(b, 372 + 184));
    // The last float of the block lies at 372 + 200 = 572 and ends at 576, exactly where the parts
    // begin.
    EXPECT_EQ(g.side_h, F32(b, 372 + 200));
    // The parts: only the base carries its extension and the file's bytes.
    size_t at = 576;
    // A part is a four-byte size followed by that many bytes, so an empty part moves the position
    // on by just four. The position must end at the package's size, which rules out stray bytes
    // after the last part.
    for (int slot = 0; slot < DECK_PACKAGE_NUM_PARTS; slot++) {
        const EngUInt32 size = U32(b, at);
        at += 4;
        if (slot == CARDS_ELEM_BASE) {
            ASSERT_EQ(10003u, size);
            // The length is passed because the picture's bytes include zeros, which would end a
            // plain C string early.
            EXPECT_EQ("jpg" + base, std::string((const char*)&b[at], size));
            at += size;
        } else {
            EXPECT_EQ(0u, size) << slot;
        }
    }
    EXPECT_EQ(b.size(), at);
}

TEST_F(DeckPackageTest, OnlyPicturesTheDeckClaimsAreSentAndAMissingOneStopsTheBuild) {
    struct Case {
        const char* what;
        int slot;          // the slot given a picture, or -1
        bool delete_file;  // the picture is gone by the time the package is built
        int aces_pics;
        size_t size;       // 0 when refused
    };
    // 620 is 576 plus eleven empty part sizes; a 500-byte picture adds 503 with its extension. The
    // two ace cases differ only in num_aces_pics: with 2 the picture is sent, with 0 the build is
    // refused.
    const Case cases[] = {
        {"no own pictures", -1, false, 1, 620},
        {"own queens", CARDS_ELEM_QUEENS, false, 1, 620 + 503},
        {"own aces", CARDS_ELEM_ACES, false, 2, 620 + 503},
        {"own suits whose file went", CARDS_ELEM_SUITS, true, 1, 0},
        {"own aces without ace pictures", CARDS_ELEM_ACES, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a new folder and a new Cards, so a picture or type set by one case
        // cannot reach the next. The framework's own TearDown clears up after the last case.
        TearDown();
        SetUp();
        CardsDeckSettings* d = cards_->DecksGetCurrentDeckSettings();
        // The change is made to a copy, because m_default_gen_settings is shared with the other
        // tests.
        CardsGenSettings g = m_default_gen_settings;
        g.num_aces_pics = c.aces_pics;
        cards_->GenerateSetSettings(&g);
        if (c.slot >= 0) {
            // Indexed by slot number, so the order must follow the CARDS_ELEM values. Slot 0 has
            // no type here and no case may use it.
            EngInt32* types[] = {nullptr,         &d->base_type,   &d->suits_type,  &d->ranks_type,
                                 &d->aces_type,   &d->kings_type,  &d->queens_type, &d->jacks_type};
            *types[c.slot] = 1;
            OwnPicture(c.slot, "Own", "PNG", 500);
            if (c.delete_file) {
                // The file goes only after the slot was given its path, so the deck still claims a
                // picture that is no longer there.
                EngFileDelete((folder_ + "/Own.PNG").c_str(), 0);
            }
        }
        std::vector<EngUInt8> package;
        DeckPackageResult result;
        const char ok = DeckPackageBuild(cards_.get(), "me", "", "Deck", &package, &result);
        EXPECT_EQ(c.size != 0, ok != 0) << c.what;
        // A refused build must also leave the package empty, as its expected size is 0.
        EXPECT_EQ(c.size, package.size()) << c.what;
        if (c.size == 0) {
            EXPECT_STREQ("Internal Error 01.", result.error) << c.what;
        } else if (c.slot >= 0) {
            // The slots before this one are empty and take four bytes each, and its own size takes
            // four more; for slot 6 the extension starts at 576 + 28 = 604.
            EXPECT_EQ("PNG", std::string((const char*)&package[576 + 4 * (c.slot + 1)], 3)) << c.what;
        }
    }
}

TEST(DeckPublish, ThePlayerNameIsCodedBytewiseAsSignedNumbers) {
    struct Case {
        const char* name;
        size_t size;
        const char* coded;  // null when it does not fit
    };
    // Each byte becomes a signed decimal padded with zeros to three characters: 'a' is 097, 0xE9
    // is 233 - 256 = -23, and 0xFF is -01. Three letters need nine characters and a closing zero,
    // so a size of 9 is refused and 10 is enough.
    const Case cases[] = {
        {"abc", 64, "097098099"}, {"", 64, ""},          {"A\xe9", 64, "065-23"},
        {"\xff", 64, "-01"},     {"abc", 9, nullptr},  {"abc", 10, "097098099"},
    };
    for (const Case& c : cases) {
        char out[64];
        const char ok = DeckPublishCodeName(c.name, out, c.size);
        EXPECT_EQ(c.coded != nullptr, ok != 0) << c.name;
        if (c.coded) {
            EXPECT_STREQ(c.coded, out) << c.name;
        }
    }
}

TEST(DeckPublish, TheVersionChecksRepliesGiveTheirPopups) {
    struct Case {
        std::string reply;
        char ok;
        const char* title;
        const char* text;
        char token, old_version;
    };
    // A V reply carries two numbers. The first must be 430, or the GV text results, with a missing
    // number read as 0; the second is then compared with it, and only a higher one means an old
    // version. An X number is added to 10000. A reply of 511 bytes is accepted and one of 512 is
    // refused.
    const Case cases[] = {
        {" Y", 1, "", "", 0, 0},
        {" N Closed for today", 0, "Publish_ErrorSendingDeck", "Closed for today", 0, 0},
        {" V 430 431", 0, "Publish_OldVersion", "Publish_OldVersionMessage", 1, 1},
        {" V 430 429", 0, "Common_Error", "Problem sending [V430 > V429]", 0, 0},
        {" V 430 430", 0, "Common_Error", "Problem sending [V SAME 430]", 0, 0},
        {" V 420 431", 0, "Common_Error", "Problem sending [GV430 != CGV420]", 0, 0},
        {" V", 0, "Common_Error", "Problem sending [GV430 != CGV0]", 0, 0},
        {" X 5", 0, "Common_Error", "Problem sending [10005]", 0, 0},
        {" X", 0, "Common_Error", "Problem sending [10000]", 0, 0},
        {"Y", 0, "Common_Error", "Problem sending [99]", 0, 0},
        {" Q what", 0, "Common_Error", "Problem sending [99]", 0, 0},
        {"", 0, "Common_Error", "Publish_CouldNotConnect", 1, 0},
        {" Y" + std::string(510, 'y'), 0, "Common_Error", "Publish_CouldNotGetInfo", 1, 0},
        {" Y" + std::string(509, 'y'), 1, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        DeckPublishPopup popup;
        EXPECT_EQ(c.ok, DeckPublishReadCheckReply(c.reply.data(), c.reply.size(), &popup)) << c.reply;
        EXPECT_STREQ(c.title, popup.title) << c.reply;
        EXPECT_STREQ(c.text, popup.text) << c.reply;
        EXPECT_EQ(c.token, popup.text_is_token) << c.reply;
        EXPECT_EQ(c.old_version, popup.old_version) << c.reply;
    }
}

TEST(DeckPublish, TheUploadCountsOnlyAFullConfirmation) {
    struct Case {
        const char* reply;
        EngUInt32 count;
        const char* text;  // the popup when 100 bytes were sent
    };
    // 4294967396 is 2^32 + 100 and would turn into 100 if cut to 32 bits, so it must count as 0,
    // as a negative number does.
    const Case cases[] = {
        {"Y 100", 100, nullptr},
        {"Y 100\n", 100, nullptr},
        {"Y 99", 99, "Publish_NotAllDataSent"},
        {"Y 0", 0, "Publish_NoDataSent"},
        {"Y -100", 0, "Publish_NoDataSent"},
        {"Y 4294967396", 0, "Publish_NoDataSent"},
        {"N 100", 0, "Publish_NoDataSent"},
        {"Y100", 0, "Publish_NoDataSent"},
        {"", 0, "Publish_NoDataSent"},
    };
    for (const Case& c : cases) {
        const EngUInt32 count = DeckPublishReadUploadReply(c.reply, strlen(c.reply));
        EXPECT_EQ(c.count, count) << c.reply;
        DeckPublishPopup popup;
        // Only a count equal to the 100 bytes sent is a success; 99 and 0 give different popups.
        EXPECT_EQ(c.text == nullptr, DeckPublishUploadConfirmed(count, 100, &popup) != 0) << c.reply;
        EXPECT_STREQ(c.text ? c.text : "", popup.text) << c.reply;
    }
}

TEST(DeckPublish, TheFinalisingRepliesGiveTheirPopups) {
    struct Case {
        std::string reply;
        char ok;
        const char* text;
    };
    // An empty reply and one of 512 bytes have messages of their own, apart from that of an
    // unknown letter.
    const Case cases[] = {
        {" Y 17", 1, ""},
        {" X Busy", 0, "Problem completing transfer [Busy]"},
        {" Z", 0, "Unknown problem completing transfer"},
        {"", 0, "Could not complete transfer."},
        {std::string(512, 'Y'), 0, "Error completing transfer."},
    };
    for (const Case& c : cases) {
        DeckPublishPopup popup;
        EXPECT_EQ(c.ok, DeckPublishReadFinaliseReply(c.reply.data(), c.reply.size(), &popup)) << c.reply;
        EXPECT_STREQ(c.text, popup.text) << c.reply;
    }
}

}  // namespace
