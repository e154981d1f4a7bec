// Tests of data queries: a loopback endpoint decodes the coded query and answers a coded table or an error.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "DataQuery.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "HttpTestServer.h"
#include "LogCapture.h"

namespace {

// Checks how coded replies become tables and how unusable ones are turned down with a log message.
// CodedReply() plays the endpoint's part by coding JSON with the password the decoder is given.
// The first tests hand such replies straight to DataDecodeQueryReply(); those with
// DataQueryServerTest fetch them over loopback HTTP, where the /query route also decodes the query
// it was sent. A table that comes back belongs to the test, which releases it with
// DataFreeQueryResult().
const char* PASSWORD = "endpoint password";

// "Y " and the table's JSON text, with its terminating zero, in the request coding.
std::string CodedReply(const std::string& json, const char* password = PASSWORD) {
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(password, json.c_str(), (EngUInt32)json.size() + 1, 0);
    // If the coding fails the reply is an empty string, without even the "Y ". The coded text is
    // copied here, so it can be freed on the next line.
    std::string reply = coded ? std::string("Y ") + coded : std::string();
    EngFree(coded, 0, nullptr);
    return reply;
}

std::string Cell(const DataQueryResult* r, euint row, euint col) {
    const char* cell = r->rows[row][col];
    // A std::string must not be built from a null pointer, so an absent cell gets a visible mark,
    // which also keeps it apart from an empty one.
    return cell ? cell : "(null)";
}

TEST(DataQueryReply, TablesFromCodedReplies) {
    struct Case {
        const char* json;
        bool ok;
        euint rc, rows, cols;
        const char* cells;  // row by row, "|" between cells
        // Null when no message is looked for. A table that decodes can still log something, as the
        // one with a missing cell does.
        const char* logged;
    };
    const Case cases[] = {
        {R"({"rc":0})", true, 0, 0, 0, "", nullptr},
        {R"({"rc":1,"num_cols":2,"rows":[{"_0":"a","_1":"b"},{"_0":"c"}]})", true, 1, 2, 2, "a|b|c|(null)",
         "No data for [1,1]"},
        {R"({"rc":3,"num_cols":0,"rows":[{"_0":"a"}]})", true, 3, 0, 0, "", nullptr},
        {R"({"rc":3,"num_cols":1,"rows":{"_0":"a"}})", true, 3, 0, 0, "", nullptr},
        {R"({"rc":2,"num_cols":1,"rows":[{"_0":"Jos\u00e9"}]})", true, 2, 1, 1, "Jos\xE9", nullptr},
        {R"({"num_cols":1,"rows":[]})", false, 0, 0, 0, "", "Bad data (rc)."},
        {R"({"rc":"1"})", false, 0, 0, 0, "", "Bad data (rc)."},
        {R"({"rc":1,"num_cols":1,"rows":[{"_0":5}]})", false, 0, 0, 0, "", "for element <_0>"},
        {R"({"rc":1,"num_cols":1,"rows":[7]})", false, 0, 0, 0, "", "must be object"},
        {R"({"rc":1,"num_cols":100000,"rows":[{}]})", false, 0, 0, 0, "", "Bad data (table of"},
        {R"([1,2,3,4,5,6])", false, 0, 0, 0, "", "json::Exception"},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        DataQueryResult* r = DataDecodeQueryReply(CodedReply(c.json).c_str(), PASSWORD);
        EXPECT_EQ(c.ok, r != nullptr) << c.json;
        if (c.logged) {
            EXPECT_TRUE(LogContains(c.logged)) << c.json;
        }
        if (!r) {
            continue;
        }
        EXPECT_EQ(c.rc, r->rc) << c.json;
        EXPECT_EQ(c.rows, r->num_rows) << c.json;
        EXPECT_EQ(c.cols, r->num_cols) << c.json;
        std::string cells;
        for (euint i = 0; i < r->num_rows; i++) {
            for (euint j = 0; j < r->num_cols; j++) {
                // Joins row by row: the two-by-two table without its last cell reads
                // "a|b|c|(null)".
                cells += (cells.empty() ? "" : "|") + Cell(r, i, j);
            }
        }
        EXPECT_EQ(c.cells, cells) << c.json;
        DataFreeQueryResult(r);
    }
}

TEST(DataQueryReply, RefusalsAndBadCodings) {
    struct Case {
        std::string reply;
        const char* logged;
    };
    // An "X" reply has its text logged, while an unexpected page is logged by its size alone, here
    // 6 + 11 + 7 = 24 bytes. The "Y" replies fail at different stages: text that cannot be
    // decoded, data that cannot be inflated, a different password and a reply cut to 20
    // characters.
    const Case cases[] = {
        {"X Unknown user\n", "Unknown user"},
        {"<html>secret page</html>", "Unexpected result: [a reply of 24 bytes]"},
        {"", "No data."},
        {"Y not-a-coded-table", "Could not decode the table."},
        {"Y bm90IHpsaWI_", "Could not inflate data."},
        {CodedReply(R"({"rc":0})", "another password"), ""},
        {CodedReply(R"({"rc":0})").substr(0, 20), ""},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(nullptr, DataDecodeQueryReply(c.reply.c_str(), PASSWORD)) << c.reply;
        EXPECT_FALSE(LoggedMessages().empty()) << c.reply;
        // Cases without a fixed text need just some message, which the line above has checked.
        if (c.logged[0]) {
            EXPECT_TRUE(LogContains(c.logged)) << c.reply;
        }
        EXPECT_FALSE(LogContains("secret page"));
    }
}

TEST(DataQueryReply, OutputWritesTheTableToTheLog) {
    ResetLogForTest();
    DataQueryResult* r =
        DataDecodeQueryReply(CodedReply(R"({"rc":1,"num_cols":2,"rows":[{"_0":"a","_1":"b"},{"_0":"c"}]})").c_str(),
                             PASSWORD);
    ASSERT_NE(nullptr, r);
    // Decoding has already logged the missing cell, so the log is cleared again to leave only what
    // the output function writes.
    ResetLogForTest();
    EXPECT_EQ(0, DataOutputQueryResult(r));
    // The summary line holds rc, 1, and then 2 for both the rows and the columns.
    EXPECT_TRUE(LogContains("1 2 2"));
    EXPECT_TRUE(LogContains("   0000:   [ \"a\", \"b\" ]"));
    EXPECT_TRUE(LogContains("No value for [1,1]"));
    DataFreeQueryResult(r);
    // Freeing null must be harmless.
    DataFreeQueryResult(nullptr);
}

class DataQueryServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        server.Server().Post("/query", [](const httplib::Request& req, httplib::Response& res) {
            // The endpoint's side: decode the query, answer the table it names.
            EngUInt32 size = 0;
            char* text = EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt(PASSWORD, req.body.c_str(), &size, 1 << 20);
            // A body that cannot be decoded becomes an empty text, which fails as JSON and is
            // answered with "X Bad query".
            std::string query = text ? text : "";
            EngFree(text, 0, nullptr);
            json::Object obj;
            if (!EngJsonReadObjectFromString(&obj, query.c_str())) {
                res.set_content("X Bad query", "text/plain");
                return;
            }
            const char* name = EngJsonGetStringFromObjectElement(&obj, "q", 0);
            std::string q = name ? name : "";
            if (q == "games") {
                // The newline before the "Y" is deliberate: the query code has to skip it before
                // it judges the reply.
                res.set_content("\n" + CodedReply(R"({"rc":0,"num_cols":2,"rows":[{"_0":"g1","_1":"Ann"},)"
                                                  R"({"_0":"g2","_1":"Bob"}]})"),
                                "text/plain");
            } else {
                res.set_content("X No such query: " + q, "text/plain");
            }
        });
        server.Server().Get("/plain", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(CodedReply(R"({"rc":9,"num_cols":1,"rows":[{"_0":")" + req.get_param_value("id") + "\"}]}"),
                            "text/plain");
        });
        server.Server().Get("/large", [](const httplib::Request&, httplib::Response& res) {
            // Cells that neither compress nor shrink: a coded reply of more than 65,535 bytes.
            std::string json = R"({"rc":0,"num_cols":1,"rows":[)";
            // A fixed seed gives the same letters on every run, and unsigned overflow simply
            // wraps. The letters come from bits 16 and up, because the low bits of such a
            // generator repeat after short periods.
            unsigned int x = 99;
            // 500 rows of about 110 characters make some 55,000 characters of JSON. Base64 writes
            // four characters for three bytes, so without any gain from compression the reply
            // passes 73,000: above the default limit, yet below the 200,000 allowed in the second
            // query.
            for (int row = 0; row < 500; row++) {
                json += row ? ",{\"_0\":\"" : "{\"_0\":\"";
                for (int i = 0; i < 100; i++) {
                    x = x * 1103515245u + 12345u;
                    json.push_back((char)('a' + (x >> 16) % 26));
                }
                json += "\"}";
            }
            json += "]}";
            res.set_content(CodedReply(json), "text/plain");
        });
        ASSERT_TRUE(server.Start());
    }

    HttpTestServer server;
};

TEST_F(DataQueryServerTest, MaxBytesZeroMeansRepliesUpTo65535Bytes) {
    EXPECT_EQ(nullptr, DataDoQueryURL(server.Url("/large").c_str(), nullptr, PASSWORD, 0, 0))
        << "a reply cut at 65,535 bytes fails in decoding";
    // The same reply with a higher limit succeeds, which shows that the limit caused the failure
    // above and not the table.
    DataQueryResult* r = DataDoQueryURL(server.Url("/large").c_str(), nullptr, PASSWORD, 0, 200000);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(500u, r->num_rows);
    // The last row is complete, so nothing was lost at the end.
    EXPECT_EQ(100u, strlen(r->rows[499][0]));
    DataFreeQueryResult(r);
}

TEST_F(DataQueryServerTest, QueryTravelsCodedAndTheRowsComeBack) {
    json::Object query;
    ASSERT_EQ(1, EngJsonAddStringToObject(&query, "q", "games"));
    // The endpoint reads only "q"; this second member shows that a query with several members of
    // different types still arrives readable.
    ASSERT_EQ(1, EngJsonAddInt32ToObject(&query, "user", 42));
    DataQueryResult* r = DataQueryURL(server.Url("/query").c_str(), &query, PASSWORD, 0);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(0u, r->rc);
    ASSERT_EQ(2u, r->num_rows);
    ASSERT_EQ(2u, r->num_cols);
    EXPECT_EQ("g1", Cell(r, 0, 0));
    EXPECT_EQ("Bob", Cell(r, 1, 1));
    DataFreeQueryResult(r);
}

TEST_F(DataQueryServerTest, AnXAnswerGivesTheErrorText) {
    json::Object query;
    ASSERT_EQ(1, EngJsonAddStringToObject(&query, "q", "ratings"));
    EXPECT_EQ(nullptr, DataQueryURL(server.Url("/query").c_str(), &query, PASSWORD, 0));
    EXPECT_TRUE(LogContains("No such query: ratings"));
}

TEST_F(DataQueryServerTest, PlainGetsAndCutReplies) {
    DataQueryResult* r = DataDoQueryURL(server.Url("/plain").c_str(), "id=77", PASSWORD, 0, 0);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(9u, r->rc);
    // The id went out as a plain argument and returns as a cell, so the arguments did reach the
    // server.
    EXPECT_EQ("77", Cell(r, 0, 0));
    DataFreeQueryResult(r);

    // A reply cut by the limit fails in decoding.
    EXPECT_EQ(nullptr, DataDoQueryURL(server.Url("/plain").c_str(), "id=77", PASSWORD, 0, 20));
    EXPECT_EQ(nullptr, DataQueryURL(server.Url("/plain").c_str(), nullptr, PASSWORD, 20));
    // Cleared so that the message found below belongs to the last call and not to the cut replies.
    ResetLogForTest();
    EXPECT_EQ(nullptr, DataDoQueryURL(server.Url("/plain").c_str(), nullptr, "", 0, 0));
    EXPECT_TRUE(LogContains("Bad parameters."));
}

}  // namespace
