// The checks on a saved game sent for resuming, and the chat report's text within its bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngIndexedList.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "LogCapture.h"
#include "MpChatReport.h"
#include "MpPreGameControl.h"

namespace {

typedef std::vector<EngUInt8> Bytes;

// A RESUME_GAME_DATA payload announcing `announced` bytes and carrying `saved` deflated.
Bytes ResumePayload(int owner, EngUInt32 announced, const Bytes& saved) {
    // The announced length goes into the head as given and is not compared with saved.size(), so a
    // case can announce 5001 bytes and carry 5000.
    EngUInt32 packed_len = 0;
    char* packed = EngZlibCompressData(saved.data(), (EngUInt32)saved.size(), &packed_len, 0);
    Bytes out(MPPG_RESUME_DATA_HEAD + packed_len);
    // The buffer is first sized for the head plus the packed bytes, then cut to the length the
    // encoder returns, so the payload has no unused tail.
    out.resize(MpPgResumeDataEncode((int8_t)owner, announced, packed, packed_len, out.data(), (EngUInt32)out.size()));
    EngFree(packed, 0, nullptr);
    return out;
}

TEST(MpSavedGameTest, TheAnnouncedLengthIsCheckedFirstAndCapsTheInflating) {
    const Bytes game(5000, 'g');
    // 4 MiB of zeros deflate to a small fraction of that, so the payload looks modest and only the
    // announced 5000 can stop the inflating.
    const Bytes bomb(4 << 20, 0);
    // The two cases with a bad announced length carry the same intact 5000-byte game as the
    // accepted one, so the length alone causes their refusal.
    const struct {
        const char* what;
        Bytes payload;
        const char* logged;  // null: accepted
    } cases[] = {
        {"the saved game", ResumePayload(1, 5000, game), nullptr},
        {"no packed bytes", Bytes{1, 0, 0, 0, 0, 0, 0, 9}, "Bad length."},
        {"a head cut short", Bytes{1, 0, 0}, "Bad length."},
        {"an announced length of 0", ResumePayload(1, 0, game), "Saved game of 0 bytes refused"},
        {"more than a saved game holds", ResumePayload(1, MPPG_RESUME_MAX_SIZE + 1, game), "refused (at most"},
        {"a bomb announced small", ResumePayload(1, 5000, bomb), "Could not uncompress data."},
        {"more announced than sent", ResumePayload(1, 5001, game), "Size problem 5000 != 5001."},
        {"broken packed bytes", Bytes{1, 0, 0, 0, 0, 0, 0, 4, 9, 9, 9}, "Could not uncompress data."},
    };
    for (const auto& c : cases) {
        // Two pairs of cases expect the same message, so the log is emptied and a new control made
        // for each; otherwise an earlier case's line or data could satisfy a later check.
        ResetLogForTest();
        MpPreGameControl control("Resume");
        const char ok = control.SetResumeGameDataFromIncomingMessage(c.payload.data(), (EngUInt32)c.payload.size());
        EngUInt32 size = 0;
        const EngUInt8* data = control.GetResumeData(&size);
        if (!c.logged) {
            ASSERT_TRUE(ok) << c.what;
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(size, game.size());
            EXPECT_EQ(data[0], 1);
            // The control keeps the head in front of the inflated game, while size counts the game
            // alone: the 5000 bytes start at MPPG_RESUME_DATA_HEAD, and data[0] is the owner seat.
            EXPECT_EQ(Bytes(data + MPPG_RESUME_DATA_HEAD, data + MPPG_RESUME_DATA_HEAD + size), game);
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(data, nullptr) << c.what;
            EXPECT_TRUE(LogContains(c.logged)) << c.what;
        }
    }
}

void AddChat(EngIndexedList* list, int sender, const std::string& text) {
    Bytes msg(MpPgChatEncodedSize(text.c_str()));
    MpPgChatEncode((int8_t)sender, -1, -1, text.c_str(), msg.data(), (EngUInt32)msg.size());
    list->AddEntry(msg.data(), (int)msg.size());
}

TEST(MpChatReportTest, ReportsPlayersTextsWithinItsBounds) {
    MpChatReportInfo info;
    memset(&info, 0, sizeof(info));
    info.program = "Davave";
    info.room = "Oak";
    info.game_type = 2;
    info.num_players = 2;
    info.names[0] = "Ann";
    info.names[1] = "Bo";
    info.min_texts = 1;
    // Names are numbered from 1 but the senders in the text parts from 0, so Ann is UN1 here and
    // P_0 below.
    const std::string head = "#VER:1.000#PR:Davave#RO:Oak#GT:2#UN1:Ann#UN2:Bo";
    // A minimum of 0 still sends nothing when there are no texts.
    const struct {
        const char* what;
        std::vector<std::pair<int, std::string>> texts;
        EngUInt32 min_texts;
        const char* report;  // null: nothing sent
    } cases[] = {
        {"two lines", {{0, "hello"}, {1, "hi"}}, 1, "_#P_0_#T_hello_#P_1_#T_hi##"},
        {"system lines, empty, long and start lines are left out",
         {{-99, "Ending the game."}, {0, ""}, {1, std::string(100, 'x')}, {0, "Ann started."}, {1, "ok"}}, 1,
         "_#P_1_#T_ok##"},
        {"only system lines", {{-99, "Connected to Bo."}}, 1, nullptr},
        {"fewer texts than the minimum", {{0, "a"}, {1, "b"}}, 3, nullptr},
        {"no texts", {}, 0, nullptr},
    };
    for (const auto& c : cases) {
        EngIndexedList list;
        for (const auto& t : c.texts) AddChat(&list, t.first, t.second);
        info.min_texts = c.min_texts;
        char out[MP_CHAT_REPORT_SIZE];
        const char sent = MpChatReportBuild(&list, &info, out);
        if (!c.report) {
            EXPECT_FALSE(sent) << c.what;
        } else {
            ASSERT_TRUE(sent) << c.what;
            EXPECT_EQ(std::string(out), head + c.report) << c.what;
        }
    }
    // More chat than fits: the report stays inside its buffer, holds whole parts only and still closes.
    EngIndexedList many;
    // Texts of 90 characters are kept, unlike the 100 in the cases above, and letters alone can't
    // imitate a part's "_#P_" marker.
    for (int i = 0; i < 40; i++) AddChat(&many, i % 2, std::string(90, 'a' + i % 26));
    const std::string long_name(200, 'n');
    info.names[1] = long_name.c_str();
    info.min_texts = 1;
    char out[MP_CHAT_REPORT_SIZE];
    ASSERT_TRUE(MpChatReportBuild(&many, &info, out));
    const std::string report(out);
    EXPECT_LT(report.size(), (size_t)MP_CHAT_REPORT_SIZE);
    EXPECT_EQ(report.substr(report.size() - 2), "##");
    // The name is cut so that its part, with the 5 characters of "#UN2:", takes
    // MP_CHAT_REPORT_PART_SIZE - 1, and the first text follows directly.
    EXPECT_NE(report.find("#UN2:" + std::string(MP_CHAT_REPORT_PART_SIZE - 1 - 5, 'n') + "_#P_0"), std::string::npos);
    // Without the closing "##" the last part measures the same as the others.
    const std::string body = report.substr(0, report.size() - 2);
    size_t at = body.find("_#P_");
    ASSERT_NE(at, std::string::npos);
    int parts = 0;
    while (at != std::string::npos) {
        // Searching from at + 1 steps past the marker just found; with none left, the part runs to
        // the end of the body.
        const size_t next = body.find("_#P_", at + 1);
        const std::string part = body.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // "_#P_", one seat digit, "_#T_" and the text make 4 + 1 + 4 + 90 = 99; a text cut to fit
        // would come out shorter.
        EXPECT_EQ(part.size(), 4u + 1u + 4u + 90u) << part;
        parts++;
        at = next;
    }
    EXPECT_GE(parts, 2);
}

}  // namespace
