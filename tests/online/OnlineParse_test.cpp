// Tests of the providers' readers: the escaped names, the token in the redirect address, the profile page with
// its friends, and the code exchange's token and profile replies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LogCapture.h"
#include "OnlineParse.h"

namespace {

// The token reader gets this as the address to match. Its port and path count as well as the host,
// so the rows with /login.php or another host below give -1 and never reach the token search.
const char kSuccess[] = "https://127.0.0.1:9/connect/login_success.html";

// The size argument is the bound handed to the copier, not the size of the local buffer, so it
// must not exceed 256. A null result becomes the text "<null>", because building a std::string
// from a null pointer is undefined.
std::string Unescape(const char* source, size_t size = 64) {
    char out[256];
    // With no zero bytes left in the buffer by chance, a copy that forgot its terminator would
    // drag Z characters into the compared text.
    memset(out, 'Z', sizeof(out));
    const char* got = OnlineCopyUnicodeString(out, source, size);
    return got ? std::string(got) : std::string("<null>");
}

}  // namespace

TEST(OnlineUnescapeTest, EscapesBecomeBytesAndBadOnesKeepTheirText) {
    struct Case {
        const char* source;
        // Counts bytes written, terminator included, not source characters: with size 3 the 18
        // characters of three escapes shrink to "A", "B" and the terminator, and the third escape
        // is dropped.
        size_t size;
        const char* expected;
    } cases[] = {
        {"Plain Name", 64, "Plain Name"},
        {"Ren\\u00e9e", 64, "Ren\xe9" "e"},
        // An escape in the last six characters is decoded whole.
        {"Andr\\u00e9", 64, "Andr\xe9"},
        {"\\u0041\\u0042", 64, "AB"},
        // Outside 8 bits: one question mark.
        {"Li \\u674e", 64, "Li ?"},
        // A control code or non-hex digits: the backslash goes, the rest stays.
        {"a\\u0009b", 64, "au0009b"},
        {"a\\uZZ41b", 64, "auZZ41b"},
        // Digits that would run past the end stop the copy there.
        {"End\\u00e", 64, "End"},
        // The destination bounds the copy and is always terminated.
        {"Abcdef", 4, "Abc"},
        {"\\u0041\\u0042\\u0043", 3, "AB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Unescape(c.source, c.size), c.expected) << c.source;
    }
    // An empty source gives null just like a missing pointer or a zero size, so a caller must
    // check the result before using it as a string.
    char out[8];
    EXPECT_EQ(OnlineCopyUnicodeString(out, "", sizeof(out)), nullptr);
    EXPECT_EQ(OnlineCopyUnicodeString(out, nullptr, sizeof(out)), nullptr);
    EXPECT_EQ(OnlineCopyUnicodeString(out, "x", 0), nullptr);
    EXPECT_EQ(OnlineCopyUnicodeString(nullptr, "x", 4), nullptr);
}

TEST(OnlineTokenTest, TheTokenIsTakenFromTheSuccessAddress) {
    struct Case {
        const char* address;
        // 1 means a complete token, 0 the success page without one yet, and -1 another address.
        int result;
        const char* token;
    } cases[] = {
        {"https://127.0.0.1:9/connect/login_success.html#access_token=EAAB12xy&expires_in=5183",
         1, "EAAB12xy"},
        {"https://127.0.0.1:9/connect/login_success.html?x=1#access_token=T0k&expires_in=1", 1, "T0k"},
        // Without an "&" the token is not complete yet.
        {"https://127.0.0.1:9/connect/login_success.html#access_token=EAAB12xy", 0, ""},
        {"https://127.0.0.1:9/connect/login_success.html", 0, ""},
        // Other pages carry no token for us.
        {"https://127.0.0.1:9/login.php#access_token=EVIL&expires_in=1", -1, ""},
        {"https://evil.example/connect/login_success.html#access_token=T&x", -1, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        // Not initialised, so the comparison with "" in the 0 and -1 rows holds only if the reader
        // terminates the buffer on those paths too.
        char token[600];
        EXPECT_EQ(FacebookTokenFromAddress(c.address, kSuccess, token, sizeof(token)), c.result) << c.address;
        EXPECT_STREQ(token, c.token) << c.address;
    }
    // A token is cut at 512 characters before the end is looked for.
    std::string long_address = std::string(kSuccess) + "#access_token=" + std::string(600, 'k') + "&expires_in=1";
    // The buffer has room for more than 512 characters, so the cut decides and not the buffer: the
    // piece searched is all "k", the "&" after the 600th lies beyond it, and the result is the
    // same 0 as for an unfinished token.
    char token[600];
    EXPECT_EQ(FacebookTokenFromAddress(long_address.c_str(), kSuccess, token, sizeof(token)), 0);
}

TEST(OnlineProfilePageTest, ProfileAndFriendsAreReadFromThePageText) {
    const char page[] =
        "{\"id\":\"100234\",\"name\":\"Ren\\u00e9e Vos\",\"first_name\":\"Ren\\u00e9e\",\"last_name\":\"Vos\","
        "\"email\":\"renee@example.org\",\"friends\":{\"data\":[{\"name\":\"Ann Bell\",\"id\":\"2001\"},"
        "{\"name\":\"No Id\"},{\"name\":\"Kees \\u674e\",\"id\":\"2002\"},"
        "{\"name\":\"Linked\",\"id\":\"<a href=\\\"x\\\">2003</a>\"}]}}";
    OnlineProfile profile;
    FbFriend* friends = nullptr;
    int count = 0;
    ASSERT_EQ(FacebookReadProfilePage(page, &profile, &friends, &count), 1);
    EXPECT_STREQ(profile.id, "100234");
    // The literal is split because a hex escape takes every hex digit after it, and the following
    // "e" would be read as part of \xe9.
    EXPECT_STREQ(profile.name, "Ren\xe9" "e Vos");
    EXPECT_STREQ(profile.first_name, "Ren\xe9" "e");
    EXPECT_STREQ(profile.last_name, "Vos");
    EXPECT_STREQ(profile.email, "renee@example.org");
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(friends[0].name, "Ann Bell");
    EXPECT_STREQ(friends[0].id, "2001");
    // The entry without an id takes no record, so Kees moves up to index 1 and Linked to 2, with
    // the link's markup stripped from its id.
    EXPECT_STREQ(friends[1].name, "Kees ?");
    EXPECT_STREQ(friends[2].id, "2003");
    // The reader allocates the list and the caller releases it, with the count it was given.
    FacebookFreeFriends(friends, count);
}

TEST(OnlineProfilePageTest, PagesWithoutAnIdAndOverlongFriendsAreHandled) {
    OnlineProfile profile;
    // Null for the list and the count asks for the profile alone.
    EXPECT_EQ(FacebookReadProfilePage("<html><body>Loading</body></html>", &profile, nullptr, nullptr), 0);
    EXPECT_EQ(FacebookReadProfilePage("{\"error\":{\"type\":\"OAuthException\"}}", &profile, nullptr, nullptr), 0);
    // An id key without a quoted value gives an empty id.
    ASSERT_EQ(FacebookReadProfilePage("{\"id\":12}", &profile, nullptr, nullptr), 1);
    EXPECT_STREQ(profile.id, "");

    // More than 300 friends keep 300; an id over 20 characters is skipped and leaves its record empty.
    std::string page = "{\"id\":\"1\",\"name\":\"A\",\"friends\":{\"data\":[";
    // This id has 21 characters, one over the limit.
    page += "{\"name\":\"Long\",\"id\":\"123456789012345678901\"},";
    // Every entry ends in a comma, the last one too, so the list is not strict JSON and the reader
    // must accept that.
    for (int i = 0; i < 320; i++) {
        page += "{\"name\":\"F" + std::to_string(i) + "\",\"id\":\"" + std::to_string(i) + "\"},";
    }
    page += "]}}";
    FbFriend* friends = nullptr;
    int count = 0;
    ASSERT_EQ(FacebookReadProfilePage(page.c_str(), &profile, &friends, &count), 1);
    ASSERT_EQ(count, 300);
    // The skipped entry uses up no place when enough others follow: F0 to F299 fill all 300
    // records.
    EXPECT_STREQ(friends[0].name, "F0");
    EXPECT_STREQ(friends[299].name, "F299");
    FacebookFreeFriends(friends, count);

    // The skipped entry was counted: its record stays empty at the end.
    const char few[] = "{\"id\":\"1\",\"friends\":{\"data\":[{\"name\":\"Long\",\"id\":\"123456789012345678901\"},"
                       "{\"name\":\"Ann\",\"id\":\"7\"}]}}";
    ASSERT_EQ(FacebookReadProfilePage(few, &profile, &friends, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(friends[0].id, "7");
    // A loop over the count must therefore expect a null id.
    EXPECT_EQ(friends[1].id, nullptr);
    FacebookFreeFriends(friends, count);
}

// A value that was found is still written when the other is missing or empty, so only the result
// tells whether the pair can be used. The first row also has spaces around a colon.
TEST(OnlineGoogleRepliesTest, TokensNeedBothValues) {
    struct Case {
        const char* reply;
        char ok;
        const char* access;
        const char* refresh;
    } cases[] = {
        {"{\"access_token\" : \"ya29.AAA\", \"token_type\":\"Bearer\", \"refresh_token\":\"1/RRR\"}", 1, "ya29.AAA",
         "1/RRR"},
        {"{\"access_token\":\"ya29.AAA\",\"expires_in\":3600}", 0, "ya29.AAA", ""},
        {"{\"access_token\":\"\",\"refresh_token\":\"1/R\"}", 0, "", "1/R"},
        {"{\"error\":\"invalid_grant\"}", 0, "", ""},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        char access[64];
        char refresh[64];
        EXPECT_EQ(GPlusReadTokens(c.reply, access, sizeof(access), refresh, sizeof(refresh)), c.ok) << c.reply;
        EXPECT_STREQ(access, c.access) << c.reply;
        EXPECT_STREQ(refresh, c.refresh) << c.reply;
    }
}

TEST(OnlineGoogleRepliesTest, ProfileTakesTheFirstValidEmailAndThePictureWithoutItsQuery) {
    struct Case {
        const char* reply;
        // Needs an id and a valid address. The row without an id still fills in the email, so a
        // filled email does not mean success.
        char ok;
        const char* email;
        const char* image;
    } cases[] = {
        {"{\"id\":\"1170\",\"displayName\":\"Ann Bell\",\"emails\":[{\"value\":\"not an address\"},"
         "{\"value\":\"ann@example.org\"},{\"value\":\"b@example.org\"}],\"name\":{\"familyName\":\"Bell\","
         "\"givenName\":\"Ann\"},\"image\":{\"url\":\"https://pics.example/a/photo.jpg?sz=50\"}}",
         1, "ann@example.org", "https://pics.example/a/photo.jpg"},
        {"{\"id\":\"1170\",\"displayName\":\"Ann Bell\",\"emails\":[{\"value\":\"bad\"}]}", 0, "", ""},
        {"{\"id\":\"1170\",\"displayName\":\"Ann Bell\",\"emails\":\"ann@example.org\"}", 0, "", ""},
        {"{\"displayName\":\"Ann Bell\",\"emails\":[{\"value\":\"ann@example.org\"}]}", 0, "ann@example.org", ""},
        {"not json", 0, "", ""},
    };
    for (const Case& c : cases) {
        OnlineProfile profile;
        char image[GP_IMAGE_URL_SIZE];
        EXPECT_EQ(GPlusReadProfile(c.reply, &profile, image, sizeof(image)), c.ok) << c.reply;
        EXPECT_STREQ(profile.email, c.email) << c.reply;
        EXPECT_STREQ(image, c.image) << c.reply;
    }
    OnlineProfile profile;
    char image[GP_IMAGE_URL_SIZE];
    // The first row is read again for the names: givenName becomes first_name and familyName
    // last_name, though the reply lists them the other way round.
    ASSERT_EQ(GPlusReadProfile(cases[0].reply, &profile, image, sizeof(image)), 1);
    EXPECT_STREQ(profile.id, "1170");
    EXPECT_STREQ(profile.name, "Ann Bell");
    EXPECT_STREQ(profile.first_name, "Ann");
    EXPECT_STREQ(profile.last_name, "Bell");
}
