// A hostile peer speaking the wire format to the host and to a player: forged seats, the avatar overflow, parts
// beyond the announced size, a compression bomb, bad names. Every refusal leaves the receiver's state as it was,
// and nothing is written outside "Avatars/Online".
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "EngZlib.h"
#include "EngMemory.h"
#include "LogCapture.h"
#include "MpTable.h"
#include "MpWireBytes.h"

namespace {

typedef std::vector<EngUInt8> Bytes;

// Encodes a details message for any seat, whoever will send it. That lets a test claim a seat
// other than the sender's. A name too long for the field is cut by snprintf.
Bytes DetailsMsg(int seat, const char* name) {
    MpPgPlayerDetails d;
    memset(&d, 0, sizeof(d));
    d.pid = 5555;
    d.user_id = 77;
    snprintf(d.name, sizeof(d.name), "%s", name);
    Bytes out(MPPG_DETAILS_MSG_SIZE);
    MpPgDetailsMsgEncode((int8_t)seat, &d, out.data());
    return out;
}

// Size and part count are taken as given and not checked against each other, so that contradictory
// announcements can be built.
Bytes AvatarDetails(int owner, int requester, EngUInt32 size, int parts, const char* ext) {
    MpPgAvatarDetails d;
    memset(&d, 0, sizeof(d));
    d.owner = (int8_t)owner;
    d.requester = (int8_t)requester;
    d.size = size;
    d.parts = (EngUInt8)parts;
    // Copies no terminator. A shorter extension is ended by the zeroed struct, and one that fills
    // the field has no closing zero.
    memcpy(d.extension, ext, strnlen(ext, sizeof(d.extension)));
    d.form = 1;
    Bytes out(MPPG_AVATAR_DETAILS_V2_SIZE);
    // The buffer starts at the size of the V2 form and is cut to the length the encoder reports,
    // so no stray bytes follow the message.
    out.resize(MpPgAvatarDetailsEncode(&d, out.data()));
    return out;
}

// length is the number of data bytes really sent and claimed is what the header says. They differ
// when a test wants a header that promises more than it carries, such as 10 sent and 10000
// claimed.
Bytes AvatarPart(int owner, int requester, int part, EngUInt32 length, EngUInt32 claimed) {
    Bytes out(MPPG_AVATAR_PART_HEAD + length, 0xAB);
    out[0] = (EngUInt8)owner;
    out[1] = (EngUInt8)requester;
    out[2] = (EngUInt8)part;
    out[3] = 0;
    MpWireStoreU32(&out[4], claimed);
    return out;
}

// The sender is written into the body and need not be the seat that sends it. The size is asked
// for first, so the buffer fits the text exactly.
Bytes Chat(int sender, const char* text) {
    Bytes out(MpPgChatEncodedSize(text));
    MpPgChatEncode((int8_t)sender, -1, -1, text, out.data(), (EngUInt32)out.size());
    return out;
}

TEST(MpHostileTest, HostRefusesForgedSeatsBadChatAndCompressedMessages) {
    MpTable table(3);
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); }));
    MpPreGameControl& host = table.seat[0]->control;
    // Taken once the table is ready and no longer changing, so any later difference comes from a
    // forged message.
    const nlohmann::json seats_before = table.seat[0]->Seats();
    const size_t chat_before = table.seat[1]->chat.size();
    // One MiB of zeros packs into a very small message, so the size on the wire says little about
    // what unpacking it would need.
    Bytes bomb_source(1 << 20, 0);
    EngUInt32 packed_len = 0;
    char* packed = EngZlibCompressData(bomb_source.data(), (EngUInt32)bomb_source.size(), &packed_len, 0);
    ASSERT_NE(packed, nullptr);
    // Copied into a vector so that the engine's buffer can be given back at once with EngFree.
    const Bytes bomb(packed, packed + packed_len);
    EngFree(packed, 0, nullptr);

    // Each case is sent by seat 2 to the host. logged is a part of the line the host must write,
    // which ties the refusal to the intended check and not to some other one.
    struct Case {
        const char* what;
        EngUInt8 id;
        Bytes payload;
        EngUInt8 compressed;
        const char* logged;
    } cases[] = {
        {"details about another seat", MPPG_PLAYER_DETAILS_S, DetailsMsg(1, "Forged"), 0, "Details for player 1 from player 2"},
        {"start for another seat", MPPG_START_BUTTON_S, {1}, 0, "Start from player 1 sent by player 2"},
        {"settings for another seat", MPPG_PLAYER_SETTINGS_S, {1, 0, 0, 0, 0, 0, 0, 1, 9}, 0, "Settings for player 1"},
        {"in-menus for another seat", MPPG_PLAYER_IN_MENUS_S, {1}, 0, "Player num problem (pim) (1 != 2)."},
        {"settings wanted for seat -1", MPPG_WANT_PLAYER_SETTINGS_S, {0xFF, 0}, 0, "Bad player -1 (wps)."},
        {"details wanted for seat -1", MPPG_WANT_PLAYER_DETAILS_S, {0xFF}, 0, "Bad player -1 (wpd)."},
        {"system chat from a player", MPPG_CHAT_S, Chat(-99, "I am the system"), 0, "System chat from player 2 refused."},
        {"chat without its end", MPPG_CHAT_S, {2, 255, 255, 0, 0, 2, 'h', 'i', 'x'}, 0, "Bad chat message."},
        {"avatar details about another seat", MPPG_AVATAR_DETAILS_S, AvatarDetails(1, 0, 10, 1, "png"), 0,
         "Bad seats 1 -> 0 in avatar forward from player 2."},
        {"avatar part to seat -1", MPPG_AVATAR_PART_S, AvatarPart(2, -1, 0, 1, 1), 0, "Bad seats 2 -> -1"},
        {"a compression bomb", MPPG_AVATAR_PART_S, bomb, 1, "Could not uncompress data."},
        {"a compressed chat", MPPG_CHAT_S, Chat(2, "zipped"), 1, "Compressed CHAT_S refused."},
        {"leave for seat -1", MPPG_PLAYER_LEFT_S, {0xFF, 6}, 0, "Bad pnum -1."},
        {"leave for a reason there is not", MPPG_PLAYER_LEFT_S, {2, 29}, 0, "Bad reason 29 (pl)."},
    };
    // The cases share one table and are all compared with the same first snapshot, so a change
    // made by one case would also show in those after it.
    for (const Case& c : cases) {
        ResetLogForTest();
        table.SendRaw(2, 0, c.id, c.payload, c.compressed);
        // The condition never holds, so the whole limit is used up. This gives the message time to
        // arrive and any relay time to reach the other seats.
        table.RunUntil([] { return false; }, 10);
        EXPECT_TRUE(LogContains(c.logged)) << c.what;
        EXPECT_EQ(table.seat[0]->Seats(), seats_before) << c.what;
        EXPECT_EQ(MpPgTestAccess::StartPressed(&host, 1), 0) << c.what;
        // Seat 1's chat is counted because a chat the host wrongly accepted would be passed on to
        // the other players.
        EXPECT_EQ(table.seat[1]->chat.size(), chat_before) << c.what;
        EXPECT_FALSE(host.HasAPlayerLeft()) << c.what;
    }
}

TEST(MpHostileTest, VotesLeavesAndNoticesInAnotherSeatsNameChangeNothing) {
    MpTable table(3);
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); }));
    // Before the start: a saved game for resuming in another seat's name.
    ResetLogForTest();
    // The first byte names seat 1 while seat 2 sends it, and this mismatch is what gets refused.
    table.SendRaw(2, 0, MPPG_RESUME_GAME_DATA_S, {1, 0, 0, 0, 0, 0, 0, 4, 1, 2});
    table.RunUntil([] { return false; }, 10);
    EXPECT_TRUE(LogContains("Saved game for player 1 from player 2 refused."));
    // Looks at every seat and not just the host, since accepted data could have been handed on.
    for (auto& s : table.seat) EXPECT_EQ(s->control.GetResumeData(nullptr), nullptr);
    // The cases below need a running game, so every seat presses start and all must have started
    // before the first one is sent.
    for (auto& s : table.seat) s->PressStart();
    ASSERT_TRUE(table.RunUntil([&] { return table.AllStarted(); }));
    struct Case {
        const char* what;
        EngUInt8 id;
        Bytes payload;
        const char* logged;
    } cases[] = {
        {"an end vote opened for seat 1", MPPG_GAME_END_REQUEST_S, {1, 0xFF, 1}, "End vote for player 1 from player 2 refused."},
        {"a leave vote opened for seat 1", MPPG_PLAYER_LEAVE_REQUEST_S, {1, 0xFF, 1}, "Leave vote for player 1 from player 2"},
        {"seat 1's answer", MPPG_GAME_END_REQUEST_S, {0, 1, 1}, "End vote for player 1 from player 2 refused."},
        {"an answer that opens a vote", MPPG_GAME_END_REQUEST_S, {0, 2, 1}, "Answer to a vote by player 0 that is not running."},
        {"an asking seat past the tables", MPPG_GAME_END_REQUEST_S, {11, 0xFF, 1}, "Bad vote [11,-1,1] from player 2."},
        {"an answering seat of -2", MPPG_PLAYER_LEAVE_REQUEST_S, {2, 0xFE, 1}, "Bad vote [2,-2,1] from player 2."},
        {"a vote of 7", MPPG_GAME_END_REQUEST_S, {2, 0xFF, 7}, "Bad vote [2,-1,7] from player 2."},
        {"a short vote", MPPG_GAME_END_REQUEST_S, {2, 0xFF}, "Bad length (ger)."},
        {"the game ended by seat 1", MPPG_GAME_ENDED_S, {1}, "Game end for player 1 from player 2 refused."},
        {"seat 0 asleep", MPPG_GAME_SUSPENDED_S, {0, 1}, "Suspend notice for player 0 from player 2 refused."},
        {"seat 1 leaving", MPPG_PLAYER_LEFT_S, {1, 1}, "Leave for player 1 from player 2 refused."},
        {"the host leaving", MPPG_PLAYER_LEFT_S, {0, 6}, "Leave for player 0 from player 2 refused."},
    };
    // Two kinds of refusal are mixed here: a well-formed notice in another seat's name, and seats,
    // votes or lengths outside their range. An answer in seat 2's own name also fails when no vote
    // is running.
    for (const Case& c : cases) {
        ResetLogForTest();
        table.SendRaw(2, 0, c.id, c.payload);
        table.RunUntil([] { return false; }, 10);
        EXPECT_TRUE(LogContains(c.logged)) << c.what;
        // Every seat is checked after each case, because a forged notice the host relayed would
        // show at the other players even if the host's own state looked right.
        for (auto& s : table.seat) {
            EXPECT_FALSE(s->control.IsEndVoteActive()) << c.what;
            EXPECT_FALSE(s->control.IsLeaveVoteActive()) << c.what;
            EXPECT_EQ(s->control.GetGameEndedPlayer(), -1) << c.what;
            EXPECT_FALSE(s->control.IsGameSuspended()) << c.what;
            EXPECT_FALSE(s->control.HasAPlayerLeft()) << c.what;
            // The host must still be seat 0, above all after the forged notice that the host is
            // leaving.
            EXPECT_EQ(s->control.GetHostPlayer(), 0) << c.what;
        }
    }
    // The host's relays of the vote keep their seats inside the tables on the players' side too.
    const Bytes bad_relays[] = {{11, 0xFF, 1}, {0x80, 0xFF, 1}, {0, 0x80, 1}, {0, 11, 1}};
    for (const Bytes& b : bad_relays) {
        ResetLogForTest();
        // Sent from the host to seat 1, so this tests the player's own range check, which cannot
        // lean on the host having filtered the message.
        table.SendRaw(0, 1, MPPG_GAME_END_REQUEST_C, b);
        table.RunUntil([] { return false; }, 10);
        // The cast prints the seat as the receiver reads it: 0x80 shows as -128 and 0xFF as -1.
        EXPECT_TRUE(LogContains("Bad vote")) << (int)(int8_t)b[0] << "," << (int)(int8_t)b[1];
        EXPECT_FALSE(table.seat[1]->control.IsEndVoteActive());
    }
    // A seat's own notices pass: its own end request opens the vote everywhere.
    table.SendRaw(2, 0, MPPG_GAME_END_REQUEST_S, {2, 0xFF, 1});
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.IsEndVoteActive(); }, 20));
    // The asker's own entry reads 2 although the vote byte sent was 1, so the table does not hold
    // a plain copy of that byte.
    EXPECT_EQ(table.seat[1]->control.GetEndVote(2), 2);
}

// Strangers connect with raw enet hosts while the real seat 2 stays connected. Its seat must not
// pass to any of them.
TEST(MpHostileTest, AReconnectTakesASeatOnlyWithItsCodeFromItsOwnAddress) {
    MpTable table(3);
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); }));
    const struct {
        const char* what;
        const char* from;
        // The number given to enet with the connect request. The codes here are 3000 plus the
        // seat, so 3002 is seat 2. With seats 0 to 2, 3003 names a seat that does not exist.
        EngUInt32 data;
        const char* logged;
    } cases[] = {
        {"seat 2's code from another address", "127.0.0.2", 3002, "Re-connect for player 2 from another address refused."},
        {"no code from another address", "127.0.0.3", 0, "Unexpected connect from (IP 127.0.0.3"},
        {"the host's own seat", "127.0.0.1", 3000, "Unexpected connect from (IP 127.0.0.1"},
        {"a seat past the table", "127.0.0.1", 3003, "Unexpected connect from (IP 127.0.0.1"},
    };
    for (const auto& c : cases) {
        ResetLogForTest();
        ENetAddress local;
        // Binding to another loopback address makes the stranger appear to come from a different
        // machine. Port 0 lets the system choose a free one.
        ASSERT_EQ(enet_address_set_host_ip(&local, c.from), 0);
        local.port = 0;
        ENetHost* stranger = enet_host_create(&local, 1, 2, 0, 0);
        ASSERT_NE(stranger, nullptr) << c.what;
        ENetAddress to;
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = (enet_uint16)table.port;
        ASSERT_NE(enet_host_connect(stranger, &to, 2, c.data), nullptr);
        bool connected = false;
        // The loop ends early only when the stranger has seen its connection and the refusal is
        // logged. enet completes the handshake before the game judges the request, so being
        // connected does not mean having a seat.
        for (int f = 0; f < 200 && !(connected && LogContains(c.logged)); f++) {
            // The table must be stepped in the same loop, or its host would never answer the
            // stranger's handshake.
            table.Frame();
            ENetEvent e;
            while (enet_host_service(stranger, &e, 0) > 0) connected |= e.type == ENET_EVENT_TYPE_CONNECT;
        }
        EXPECT_TRUE(LogContains(c.logged)) << c.what;
        EXPECT_FALSE(LogContains("Player 2 is connected again.")) << c.what;
        enet_host_destroy(stranger);
    }
    // Seat 2 still speaks through its own connection.
    const size_t before = table.seat[1]->chat.size();
    // The chat count is taken before sending, so the wait ends on a new line and not on an older
    // one.
    table.seat[2]->control.SendChatTextToAllPlayers(0, -1, -1, "still here");
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->chat.size() > before; }, 40));
    // The prefix 2 shows that the host still ties this connection to seat 2.
    EXPECT_EQ(table.seat[1]->chat.back(), "2:still here");
}

TEST(MpHostileTest, PlayerRefusesBadSeatCountsAndAvatarOverflows) {
    MpTable table(3);
    ASSERT_TRUE(table.ready);
    MpPreGameControl& player = table.seat[1]->control;
    // Before the host answers: seat counts outside 1..11 (or not above the player's own seat) are refused.
    for (const Bytes& count : {Bytes{0}, Bytes{12}, Bytes{0x80}, Bytes{1}, Bytes{3, 3}}) {
        table.SendRaw(0, 1, MPPG_INITIAL_MSG_C, count);
        // Only seat 1 is ticked. Running whole frames would let the host send its genuine first
        // message, and the player would stop waiting for a reason that has nothing to do with the
        // forged one.
        for (int f = 0; f < 5; f++) table.seat[1]->Tick();
        EXPECT_TRUE(player.IsWaitingForInitialMessage()) << (int)count[0];
        // The count stays -1 until a valid message arrives. {1} fails because seat 1 needs a count
        // of at least 2, and {3, 3} fails on its length although 3 is the right count.
        EXPECT_EQ(player.GetNumPlayers(), -1) << (int)count[0];
    }
    // The genuine exchange must still complete, which shows that the refused counts did not spoil
    // the waiting state.
    ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); }));

    // Pictures travel in parts of 10,000 bytes with the part count in one byte. 2,550,001 bytes
    // would need 256 parts, one more than fits, and 10,001 bytes need two parts and not one.
    struct Case {
        const char* what;
        EngUInt8 id;
        Bytes payload;
        const char* logged;
    } details[] = {
        {"a picture over 255 parts", MPPG_AVATAR_DETAILS_C, AvatarDetails(2, 1, 2550001, 255, "png"), "too big"},
        {"parts that do not fit the size", MPPG_AVATAR_DETAILS_C, AvatarDetails(2, 1, 10001, 1, "png"), "Bad avatar details"},
        {"an extension that is no picture", MPPG_AVATAR_DETAILS_C, AvatarDetails(2, 1, 10, 1, "sh"), "Bad avatar details"},
        {"details about ourselves", MPPG_AVATAR_DETAILS_C, AvatarDetails(1, 1, 10, 1, "png"), "Bad player num 1"},
        {"a seat leaving for a reason there is not", MPPG_PLAYER_LEFT_C, {2, 0x80}, "Bad reason -128 (pl)."},
    };
    for (const Case& c : details) {
        ResetLogForTest();
        table.SendRaw(0, 1, c.id, c.payload);
        table.RunUntil([] { return false; }, 10);
        EXPECT_TRUE(LogContains(c.logged)) << c.what;
        // A refused announcement must not allocate the picture buffer, as later parts are written
        // into it.
        EXPECT_EQ(MpPgTestAccess::Avatar(&player, 2).data, nullptr) << c.what;
        EXPECT_FALSE(player.HasPlayerLeft(2)) << c.what;
    }
    // Announced: 10,001 bytes in two parts. Parts that would write past the buffer are refused.
    table.SendRaw(0, 1, MPPG_AVATAR_DETAILS_C, AvatarDetails(2, 1, 10001, 2, "png"));
    table.RunUntil([] { return false; }, 10);
    // The accepted announcement creates the buffer. Without it the parts below would be refused
    // for lack of a picture and their own checks would go untested.
    ASSERT_NE(MpPgTestAccess::Avatar(&player, 2).data, nullptr);
    // With 10,001 bytes announced, part 1 starts at offset 10,000 and may hold one byte. Sent as a
    // whole part it would end at 20,000. Valid part numbers are 0 and 1, so 2 is out of range.
    Case parts[] = {
        {"the second part as a whole part", MPPG_AVATAR_PART_C, AvatarPart(2, 1, 1, 10000, 10000), "Bad avatar part"},
        {"a part number beyond the count", MPPG_AVATAR_PART_C, AvatarPart(2, 1, 2, 1, 1), "Bad avatar part"},
        {"a length field beyond the payload", MPPG_AVATAR_PART_C, AvatarPart(2, 1, 0, 10, 10000), "Bad size in message."},
        {"a part for another seat", MPPG_AVATAR_PART_C, AvatarPart(2, 2, 0, 10, 10), "part is not for us"},
    };
    for (const Case& c : parts) {
        ResetLogForTest();
        table.SendRaw(0, 1, c.id, c.payload);
        table.RunUntil([] { return false; }, 10);
        EXPECT_TRUE(LogContains(c.logged)) << c.what;
        // received stays 0, so a refused part is not counted towards completing the picture.
        EXPECT_EQ(MpPgTestAccess::Avatar(&player, 2).received, 0) << c.what;
    }
}

TEST(MpHostileTest, NamesFromOtherMachinesStayInsideTheAvatarFolder) {
    const std::string pictures = MakeTempDir("hostile-avatars");
    WriteWholeFile(pictures + "/a.png", std::string(100, 'x'));
    // Declared before the table because the seats keep a pointer into this string, which must stay
    // valid as long as they use it.
    const std::string picture = pictures + "/a.png";
    // One plain name, one that climbs out of the folder, one that starts with a dot, and one of 63
    // characters.
    const std::vector<std::string> names = {"Host", "../../escape", ".hidden", std::string(63, 'n')};
    // In this kind of game the picture file is named after the player, as the last check shows, so
    // a name from another machine ends up in a path.
    MpTable table(4, MPPG_GAME_COMPETITIVE,
                  [&](int, MpTestSeat* seat) {
                      seat->has_account = true;
                      seat->avatar_path = picture.c_str();
                  },
                  true, names);
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] {
        for (auto& s : table.seat) {
            if (!s->control.HaveAllAvatars()) return false;
        }
        return true;
    }, 8000));
    std::vector<std::string> files;
    // Lists the whole home folder and not just the avatar folder, so a picture written elsewhere
    // under it is found too.
    MpTestListFiles(table.home->Path(), &files);
    int avatars = 0;
    for (const std::string& f : files) {
        if (f.find(".png") == std::string::npos) continue;
        avatars++;
        EXPECT_NE(f.find("/Avatars/Online/"), std::string::npos) << f;
        // "/Avatars/Online/" is 16 characters long, so the rest is the file name. A slash in it
        // would mean that a name had made a subfolder.
        EXPECT_EQ(f.substr(f.rfind("/Avatars/Online/") + 16).find('/'), std::string::npos) << f;
    }
    // Without this, a run that stored no pictures would pass the loop above with nothing checked.
    EXPECT_GT(avatars, 0);
    const char* escaped = table.seat[0]->control.GetPlayerAvatarFile(1);
    ASSERT_NE(escaped, nullptr);
    // The leading dot and both slashes of "../../escape" become underscores, giving
    // "_._.._escape". The two dots left in the middle do no harm, because without a separator they
    // are not a path step.
    EXPECT_NE(std::string(escaped).find("/Avatars/Online/_._.._escape.png"), std::string::npos) << escaped;
    RemoveTree(pictures);
}

}  // namespace
