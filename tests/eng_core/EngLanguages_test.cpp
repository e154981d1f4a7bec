// Language texts: folders of language files, headers, '#' sub texts and line breaks, lookups and their
// failures, conversion of other languages to ISO 8859-1, and the game's own English file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "EngLanguages.h"
#include "EngMemory.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Each line is one parsing case for the tests below. The CR LF after GB must not end up in the
// flag code, the last key has 64 characters and is refused, and the second Hello must not replace
// the first. AddedTokensGoToEveryFileOnALineOfTheirOwn compares the file on disk with this text
// byte by byte, so the final line end matters there too.
const char kEnglish[] =
    "; comment line\n"
    "[Section]\n"
    "Language=English\n"
    "FlagCountryCode=GB\r\n"
    "Hello=Hello there\n"
    "List=zero#one#two\n"
    "Hash=a##b#c\n"
    "Lines=first\\nsecond\n"
    "Empty=\n"
    "=no key\n"
    "Spaced =with blank\n"
    "Accent=caf\xC3\xA9\n"
    "Args=%1 has %2 and %1\n"
    "Lead=#first#second\n"
    "1234567890123456789012345678901234567890123456789012345678901234=too long a key\n"
    "Hello=second one\n";

// The literal is split after \xA7 because a hex escape swallows every hex digit that follows, and
// the "a" of "ais" is one. The two blanks after the name must be gone from the native name, and
// the Euro line holds U+20AC, which has no place in ISO 8859-1.
const char kFrench[] =
    "Language=Fran\xC3\xA7" "ais  \n"
    "FlagCountryCode=FR\n"
    "Hello=Bonjour\n"
    "Accent=caf\xC3\xA9\n"
    "Euro=5\xE2\x82\xAC et caf\xC3\xA9\n";

class EngLanguagesTest : public ::testing::Test {
protected:
    // Every test gets its own folder with two language files. notes.md holds a valid entry but has
    // the wrong ending, so a count of 2 languages also shows that it was passed over.
    void SetUp() override {
        ResetLogForTest();
        m_dir = MakeTempDir("lang");
        WriteWholeFile(m_dir + "/English.txt", kEnglish);
        WriteWholeFile(m_dir + "/French.txt", kFrench);
        WriteWholeFile(m_dir + "/notes.md", "Hello=ignored\n");
    }
    // The language module keeps its state between calls, so it is shut down here before its folder
    // goes. FolderProblems arrives with nothing set up, so EngLanguagesExit has to cope with that
    // as well.
    void TearDown() override {
        EngLanguagesExit();
        RemoveTree(m_dir);
    }

    std::string m_dir;
};

TEST_F(EngLanguagesTest, EnglishIsChosenAndItsHeadersAreRead) {
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), nullptr, 0));
    EXPECT_EQ(2, EngLanguagesGetNumberOfLanguages());
    EXPECT_STREQ("English", EngLanguagesGetCurrentLanguageNameInEnglish());
    EXPECT_STREQ("English", EngLanguagesGetCurrentLanguageNameNative());
    EXPECT_STREQ("GB", EngLanguagesGetCurrentLanguageFlagCode());
    // The order in which the folder is read is not assumed: with two languages, numbers 0 and 1,
    // the French one is whichever is not current.
    int french = EngLanguagesGetCurrentLanguageNumber() == 0 ? 1 : 0;
    EXPECT_STREQ("French", EngLanguagesGetLanguageNameInEnglish(french));
    // The native name is converted while the headers are read, even though French is not the
    // current language: the bytes C3 A7 become the single byte E7.
    EXPECT_STREQ("Fran\xE7" "ais", EngLanguagesGetLanguageNameNative(french));
    EXPECT_STREQ("FR", EngLanguagesGetLanguageCountryFlagCode(french));
    // With two languages, 7 is out of range, and the answer is an empty text rather than a null
    // pointer.
    EXPECT_STREQ("", EngLanguagesGetLanguageNameNative(7));
}

// One lookup: the key, the number of the sub text counted from 0, and the text expected.
struct LookupCase {
    const char* token;
    int sub;
    const char* text;
};

TEST_F(EngLanguagesTest, EntriesSplitIntoSubTextsWithBreaksAndEscapes) {
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), nullptr, 0));
    const LookupCase cases[] = {
        {"Hello", 0, "Hello there"},  {"List", 0, "zero"}, {"List", 1, "one"}, {"List", 2, "two"},
        {"Hash", 0, "a#b"},           {"Hash", 1, "c"},    {"Lines", 0, "first\nsecond"},
        {"Empty", 0, ""},             {"Spaced ", 0, "with blank"},
        {"Accent", 0, "caf\xC3\xA9"},  // English keeps its UTF-8 bytes
        {"Lead", 0, ""},              {"Lead", 1, "first"}, {"Lead", 2, "second"},
    };
    for (const LookupCase& c : cases) {
        EXPECT_STREQ(c.text, EngLanguagesGetString(c.token, c.sub)) << c.token << ":" << c.sub;
    }
    // The blank before '=' belongs to the key, so "Spaced " is found above and "Spaced" is not.
    EXPECT_EQ(0, EngLangTokenExists("Spaced"));
    EXPECT_EQ(0, EngLangTokenExists("1234567890123456789012345678901234567890123456789012345678901234"));
    int subs = 0;
    EXPECT_GE(EngLanguagesGetTokenNumAndNumSubTextsForToken("List", &subs), 0);
    EXPECT_EQ(3, subs);
    // The token number also works as a key: together with sub text 2 it leads to the same text,
    // and it can be turned back into its name.
    int num = EngLanguagesGetTokenNumForToken("List", 2);
    EXPECT_STREQ("two", EngLanguagesGetString(num, 2));
    EXPECT_STREQ("List", EngLanguagesGetTokenAtPos(num));
}

TEST_F(EngLanguagesTest, ALineLongerThanTheReaderTakesIsNamedInTheLog) {
    // "Long=" and 4100 characters make 4105 bytes, over the limit of 4095. The rest of the long
    // line has to be skipped up to its line end, or it would be taken for a line of its own before
    // After.
    WriteWholeFile(m_dir + "/English.txt", "Language=English\nFlagCountryCode=GB\nLong=" + std::string(4100, 'x') +
                                               "\nAfter=still read\n");
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), nullptr, 0));
    EXPECT_EQ(0, EngLangTokenExists("Long"));
    EXPECT_STREQ("still read", EngLanguagesGetString("After", 0));
    EXPECT_TRUE(LogContains("Line 3 of <" + m_dir + "/English.txt> is longer than 4095 bytes and is left out."));
}

TEST_F(EngLanguagesTest, MissingTokensLogAndGiveEmptyTexts) {
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), nullptr, 0));
    // The log is emptied after loading, so that the messages below can only come from the lookups.
    ResetLogForTest();
    EXPECT_STREQ("", EngLanguagesGetString("Nowhere", 0));
    EXPECT_TRUE(LogContains("Token <Nowhere:0> not found"));
    // List has the sub texts 0 to 2, so 3 is the first bad number. It logs two messages, one for
    // the bad number and one for the failed lookup.
    EXPECT_STREQ("", EngLanguagesGetString("List", 3));
    EXPECT_TRUE(LogContains("Invalid sub text num 3 for token <List>"));
    EXPECT_TRUE(LogContains("Token <List:3> not found"));
    EXPECT_STREQ("", EngLanguagesGetString(9999, 0));
    EXPECT_TRUE(LogContains("Token <9999> does not exist"));
    ResetLogForTest();
    const char* fallback = "fallback";
    // EXPECT_EQ on two char pointers compares addresses: the caller gets its own pointer back, and
    // an absent token is no error here, so nothing is logged.
    EXPECT_EQ(fallback, EngLanguagesGetStringIfExists("Nowhere", fallback));
    EXPECT_TRUE(LoggedMessages().empty());
}

TEST_F(EngLanguagesTest, ArgumentsReplaceOnlyTheFirstMark) {
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), nullptr, 0));
    char out[64];
    // The text is "%1 has %2 and %1". Only the first %1 is filled in, so the second one is still
    // there in the result.
    ASSERT_EQ(1, EngLanguagesSetStringFromTokenWith2Args("Args", "Ann", "3 cards", out, sizeof(out)));
    EXPECT_STREQ("Ann has 3 cards and %1", out);
    ASSERT_EQ(1, EngLanguagesSetStringFromTokenWithArg("Args", "Bo", out, sizeof(out)));
    EXPECT_STREQ("Bo has %2 and %1", out);
    char tiny[12];
    // "Bo has %2 and %1" takes 16 characters and the closing zero, which 12 bytes cannot hold. The
    // call reports 0, as it does for an unknown token.
    EXPECT_EQ(0, EngLanguagesSetStringFromTokenWithArg("Args", "Bo", tiny, sizeof(tiny)));
    EXPECT_EQ(0, EngLanguagesSetStringFromTokenWithArg("Nowhere", "Bo", out, sizeof(out)));
}

TEST_F(EngLanguagesTest, OtherLanguagesConvertToLatin1) {
    // The lower-case "french" still selects French.txt, so the wanted name is matched without
    // regard to case.
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), "french", 0));
    EXPECT_STREQ("French", EngLanguagesGetCurrentLanguageNameInEnglish());
    EXPECT_STREQ("Bonjour", EngLanguagesGetString("Hello"));
    EXPECT_STREQ("caf\xE9", EngLanguagesGetString("Accent"));
    // A character outside ISO 8859-1 is dropped; the rest of the line still converts.
    EXPECT_STREQ("5 et caf\xE9", EngLanguagesGetString("Euro"));

    // Switching back shows that conversion depends on the current language: the same word has the
    // one byte E9 in French and keeps C3 A9 in English.
    ASSERT_EQ(1, EngLanguagesSetCurrentLanguage("English"));
    EXPECT_STREQ("caf\xC3\xA9", EngLanguagesGetString("Accent"));
    EXPECT_EQ(0, EngLanguagesSetCurrentLanguage("Klingon"));
    EXPECT_TRUE(LogContains("Language does not exist: <Klingon>"));
    EXPECT_EQ(0, EngLanguagesSetCurrentLanguage(5));
    EXPECT_TRUE(LogContains("Bad lang num 5."));
}

TEST_F(EngLanguagesTest, FolderProblems) {
    std::remove((m_dir + "/English.txt").c_str());
    // With English.txt gone, this is the only file and becomes language 0. Its Language header
    // comes after an entry and its flag code is missing. That is logged, but loading still
    // succeeds.
    WriteWholeFile(m_dir + "/French.txt", "Hello=Bonjour\nLanguage=Fr\n");
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), nullptr, 0));
    EXPECT_TRUE(LogContains("Could not find default language - using language 0 <French>"));
    EXPECT_TRUE(LogContains("No FlagCountryCode entry."));
    EXPECT_STREQ("Bonjour", EngLanguagesGetString("Hello"));
    // The module is shut down first, so that IsSetup being 0 further down tells of the failed
    // starts and not of the earlier good one.
    EngLanguagesExit();

    EXPECT_EQ(0, EngLanguagesInit((m_dir + "/none").c_str(), nullptr, 0));
    EXPECT_TRUE(LogContains("Languages directory does not exists"));
    // A name of 600 characters does not exist as a folder either, yet the log speaks of its
    // length, so the two failures can be told apart.
    std::string long_name(600, 'x');
    EXPECT_EQ(0, EngLanguagesInit(long_name.c_str(), nullptr, 0));
    EXPECT_TRUE(LogContains("Languages directory too long"));
    EXPECT_EQ(0, EngLanguagesIsSetup());
    EXPECT_STREQ("", EngLanguagesGetString("Hello"));
}

TEST_F(EngLanguagesTest, HeaderValuesAreCutToTheirFields) {
    std::string long_name(100, 'n');
    WriteWholeFile(m_dir + "/French.txt", "Language=" + long_name + "\nFlagCountryCode=FRA \nHello=Bonjour\n");
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), "French", 0));
    // The 100 letters are cut to 63. Comparing with a std::string compares the characters, not the
    // pointers.
    EXPECT_EQ(std::string(63, 'n'), EngLanguagesGetCurrentLanguageNameNative());
    EXPECT_STREQ("FR", EngLanguagesGetCurrentLanguageFlagCode());
}

TEST_F(EngLanguagesTest, AddedTokensGoToEveryFileOnALineOfTheirOwn) {
    // French's last line has no line end: the new entry must not join it.
    WriteWholeFile(m_dir + "/French.txt", "Language=Francais\nFlagCountryCode=FR\nHello=Bonjour");
    ASSERT_EQ(1, EngLanguagesInit(m_dir.c_str(), nullptr, 0));
    int hello = EngLanguagesGetTokenNumForToken("Hello", 0);
    // A key that exists already gives back its number, and the text passed with it is ignored. The
    // file comparison that follows shows that nothing was written.
    EXPECT_EQ(hello, EngLanguagesAddTokenAndTextToAllLanguages("Hello", "ignored"));
    EXPECT_EQ(std::string(kEnglish), ReadWholeFile(m_dir + "/English.txt"));

    int added = EngLanguagesAddTokenAndTextToAllLanguages("Fresh", "Brand new");
    ASSERT_GE(added, 0);
    EXPECT_STREQ("Brand new", EngLanguagesGetString(added, 0));
    // English ends with a line end, so the entry is simply appended, closed with CR LF.
    EXPECT_EQ(std::string(kEnglish) + "Fresh=Brand new\r\n", ReadWholeFile(m_dir + "/English.txt"));
    // French first gets the missing CR LF after Bonjour. Files other than the English one receive
    // the text with "E " in front.
    EXPECT_EQ(std::string("Language=Francais\nFlagCountryCode=FR\nHello=Bonjour\r\nFresh=E Brand new\r\n"),
              ReadWholeFile(m_dir + "/French.txt"));
    // Without a text every file gets the bare key.
    EXPECT_GE(EngLanguagesAddTokenAndTextToAllLanguages("Blank", nullptr), 0);
    // The CR LF in front belongs to the Fresh line, and no "E " is added when there is no text.
    EXPECT_NE(std::string::npos, ReadWholeFile(m_dir + "/French.txt").find("\r\nBlank=\r\n"));
    EXPECT_STREQ("", EngLanguagesGetString("Blank"));

    ASSERT_EQ(1, EngLanguagesSetCurrentLanguage("French"));
    EXPECT_STREQ("Bonjour", EngLanguagesGetString("Hello"));
    EXPECT_STREQ("E Brand new", EngLanguagesGetString("Fresh"));
    EXPECT_EQ(-1, EngLanguagesAddTokenAndTextToAllLanguages("", "x"));
}

TEST(EngLanguagesConversionTest, TableAndConversion) {
    int count = 0;
    // The result counts from 128: C3 A9 is U+00E9, so 0xE9 - 128 = 105. The count tells how many
    // bytes were used, 2 here and 1 for a plain letter, even when the result is -1.
    EXPECT_EQ(0xE9 - 128, GetExtendedAsciiCharNum("\xC3\xA9x", &count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(-1, GetExtendedAsciiCharNum("a", &count));
    EXPECT_EQ(1, count);
    EXPECT_EQ(-1, GetExtendedAsciiCharNum("\xC2\xAD", &count));
    // Starting from 9 shows that the flag is written in both outcomes, 0 as well as 1.
    char converted = 9;
    const char* plain = "plain";
    // Text without special characters comes back as the same pointer, with the flag 0. Only a
    // result with the flag 1 is a new block that the caller frees with EngFree.
    EXPECT_EQ(plain, ConvertUtf8ToExtendedAscii(plain, &converted));
    EXPECT_EQ(0, converted);
    char* out = ConvertUtf8ToExtendedAscii("\xC2\xA1Ol\xC3\xA9!", &converted);
    EXPECT_EQ(1, converted);
    EXPECT_STREQ("\xA1Ol\xE9!", out);
    EngFree(out, 0, "test");
    EXPECT_EQ(nullptr, ConvertUtf8ToExtendedAscii(nullptr, &converted));
    EXPECT_EQ(1, EngLanguagesDirListUnicodeMatchCB(0, "a.txt", "", nullptr));
    // At least one character has to stand before ".txt", and the ending is matched with regard to
    // case.
    EXPECT_EQ(0, EngLanguagesDirListUnicodeMatchCB(0, ".txt", "", nullptr));
    EXPECT_EQ(0, EngLanguagesDirListUnicodeMatchCB(0, "a.TXT", "", nullptr));
}

// The game's own English file: every line an entry or a comment, with both headers.
TEST(EngLanguagesBundleTest, TheGamesEnglishFileLoads) {
    ResetLogForTest();
    // The path is relative, so this test has to be run from the directory that contains Resources.
    ASSERT_EQ(1, EngLanguagesInit("Resources/Languages", nullptr, 1));
    EXPECT_STREQ("English", EngLanguagesGetCurrentLanguageNameNative());
    EXPECT_GT(EngLanguagesGetNumTokensForCurrentLanguage(), 0);
    EXPECT_FALSE(LogContains("<ERROR>"));
    // The loop looks for the word in any form and prints the message in question, which the check
    // above cannot do.
    for (const std::string& m : LoggedMessages()) {
        EXPECT_EQ(std::string::npos, m.find("ERROR")) << m;
    }
    // This test has no fixture and so no TearDown; without this call the loaded languages would
    // stay for the tests that follow.
    EngLanguagesExit();
}

}  // namespace
