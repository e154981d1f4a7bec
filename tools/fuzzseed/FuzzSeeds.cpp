// FuzzSeeds.cpp: writes a small corpus of valid inputs for each fuzz target, so that a short run starts past the
// headers: fuzzseed <folder> fills <folder>/<target>/ with one file per seed.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gif_lib.h>
#include <lodepng.h>

#include "AccountService.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "Jpeg/EngJpeg.h"
#include "ManyScansJpeg.h"
#include "MpLobbyGamesWire.h"
#include "MpLobbyWire.h"
#include "MpPgWire.h"
#include "SeedFiles.h"
#include "UserInfo.h"

namespace {

const char kJson[] = "{\"games\":12,\"name\":\"Jos\\u00e9\",\"scores\":[10,-3,0.5],\"nested\":{\"deep\":[{\"x\":1}]}}";
// The fuzz targets' own keys.
const char kFileKey[] = "PLAYER_BOX_TIN";
const char kCodingKey[] = "8charkey";
const char kQueryPassword[] = "endpoint password";
const int kSide = 8;

// A picture of four coloured quarters, RGBA.
Bytes Quarters() {
    Bytes px;
    for (int y = 0; y < kSide; y++) {
        for (int x = 0; x < kSide; x++) {
            const bool right = x >= kSide / 2, low = y >= kSide / 2;
            px.insert(px.end(), {(unsigned char)(right ? 230 : 20), (unsigned char)(low ? 200 : 40),
                                 (unsigned char)(right != low ? 180 : 10), (unsigned char)(x == 0 ? 128 : 255)});
        }
    }
    return px;
}

void Put16(Bytes* b, unsigned v) {
    b->push_back((unsigned char)(v & 0xFF));
    b->push_back((unsigned char)(v >> 8));
}

void Put32(Bytes* b, unsigned v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

Bytes Png(const Bytes& rgba) {
    unsigned char* out = nullptr;
    size_t size = 0;
    if (lodepng_encode32(&out, &size, rgba.data(), kSide, kSide) != 0) {
        SeedFailed();
        return Bytes();
    }
    Bytes png(out, out + size);
    free(out);
    return png;
}

Bytes Bmp(const Bytes& rgba) {
    Bytes b = {'B', 'M'};
    const unsigned row = kSide * 3, data = row * kSide;
    Put32(&b, 54 + data);
    Put32(&b, 0);
    Put32(&b, 54);
    Put32(&b, 40);
    Put32(&b, kSide);
    Put32(&b, kSide);
    Put16(&b, 1);
    Put16(&b, 24);
    for (int i = 0; i < 6; i++) {
        Put32(&b, 0);
    }
    for (int y = kSide - 1; y >= 0; y--) {
        for (int x = 0; x < kSide; x++) {
            const unsigned char* p = &rgba[(size_t)(y * kSide + x) * 4];
            b.insert(b.end(), {p[2], p[1], p[0]});
        }
    }
    return b;
}

// The engine's own TGA form: 32-bit BGRA rows from the bottom up.
Bytes Tga(const Bytes& rgba) {
    Bytes b(18, 0);
    b[2] = 2;
    b[12] = kSide;
    b[14] = kSide;
    b[16] = 32;
    for (int y = kSide - 1; y >= 0; y--) {
        for (int x = 0; x < kSide; x++) {
            const unsigned char* p = &rgba[(size_t)(y * kSide + x) * 4];
            b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return b;
}

// The same picture run-length coded (type 10): each row a run of its first pixel and a raw packet of the rest.
Bytes RunLengthTga(const Bytes& rgba) {
    Bytes b(18, 0);
    b[2] = 10;
    b[12] = kSide;
    b[14] = kSide;
    b[16] = 32;
    for (int y = kSide - 1; y >= 0; y--) {
        const unsigned char* row = &rgba[(size_t)(y * kSide) * 4];
        b.insert(b.end(), {0x80, row[2], row[1], row[0], row[3]});
        b.push_back((unsigned char)(kSide - 2));
        for (int x = 1; x < kSide; x++) {
            const unsigned char* p = row + (size_t)x * 4;
            b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return b;
}

// A display-settings record after its version (the target puts the version in front): a 1024 x 768 window,
// a 1280 x 1024 screen at 60 Hz, medium textures, English.
Bytes ResolutionRecordTail() {
    Bytes b(412, 0);
    auto put = [&b](size_t at, unsigned v) {
        for (int i = 0; i < 4; i++) {
            b[at + (size_t)i] = (unsigned char)(v >> (8 * i));
        }
    };
    put(24, 0xFFFFFFFFu);
    put(28, 0xFFFFFFFFu);
    put(32, 1024);
    put(36, 768);
    put(40, 32);
    put(44, 1280);
    put(48, 1024);
    put(52, 32);
    put(56, 60);
    b[8] = 1;
    b[20] = 1;
    b[68] = 1;
    b[69] = 1;
    memcpy(&b[70], "English", 7);
    b[134] = 1;
    b[143] = 1;
    b[305] = 1;
    return Bytes(b.begin() + 4, b.end());
}

int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
    Bytes* out = (Bytes*)gif->UserData;
    out->insert(out->end(), data, data + n);
    return n;
}

// Four colours, the first one transparent.
Bytes Gif() {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    if (!gif) {
        SeedFailed();
        return out;
    }
    GifColorType colours[4] = {{0, 0, 0}, {230, 40, 10}, {20, 200, 180}, {250, 250, 250}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    GifByteType transparency[4] = {1, 0, 0, 0};
    bool ok = EGifPutScreenDesc(gif, kSide, kSide, 2, 0, map) == GIF_OK &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, transparency) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr) == GIF_OK;
    for (int y = 0; y < kSide && ok; y++) {
        GifPixelType line[kSide];
        for (int x = 0; x < kSide; x++) {
            line[x] = (GifPixelType)((x / 2 + y / 4) % 4);
        }
        ok = EGifPutLine(gif, line, kSide) == GIF_OK;
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) {
        SeedFailed();
    }
    return out;
}

Bytes Jpeg(const Bytes& rgba, const std::string& scratch) {
    Bytes rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    if (!EngJpegWriteFileFromBuffer(scratch.c_str(), 90, 0, kSide, kSide, rgb.data())) {
        SeedFailed();
        return Bytes();
    }
    Bytes jpeg = ReadFile(scratch);
    remove(scratch.c_str());
    return jpeg;
}

// A progressive JPEG of more scans than a decode may read, each a pass over the picture: the decoders must stop at
// their bound.
Bytes ManyScans() {
    const unsigned char orange[3] = {230, 120, 20};
    Bytes jpeg = fixtures::ManyScansJpeg(64, 64, 2 * ENG_JPEG_MAX_SCANS + 300, orange);
    if (jpeg.empty()) {
        SeedFailed();
    }
    return jpeg;
}

// A RIFF WAVE of 16-bit mono samples.
Bytes Wav() {
    Bytes samples;
    for (int i = 0; i < 64; i++) {
        Put16(&samples, (unsigned)(short)((i % 16) * 2000 - 16000) & 0xFFFF);
    }
    Bytes fmt = {'f', 'm', 't', ' '};
    Put32(&fmt, 16);
    Put16(&fmt, 1);
    Put16(&fmt, 1);
    Put32(&fmt, 8000);
    Put32(&fmt, 16000);
    Put16(&fmt, 2);
    Put16(&fmt, 16);
    Bytes data = {'d', 'a', 't', 'a'};
    Put32(&data, (unsigned)samples.size());
    data.insert(data.end(), samples.begin(), samples.end());
    Bytes wav = {'R', 'I', 'F', 'F'};
    Put32(&wav, (unsigned)(4 + fmt.size() + data.size()));
    wav.insert(wav.end(), {'W', 'A', 'V', 'E'});
    wav.insert(wav.end(), fmt.begin(), fmt.end());
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

Bytes Coded(const char* key, const std::string& text) {
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(key, text.c_str(), (EngUInt32)text.size() + 1, 0);
    if (!coded) {
        SeedFailed();
        return Bytes();
    }
    Bytes out(coded, coded + strlen(coded));
    EngFree(coded, 0, nullptr);
    return out;
}

void JsonSeeds(const std::string& dir, const std::string& scratch) {
    // The first byte picks the reader (fuzz/JsonEncrypted_fuzz.cpp).
    WriteSeed(dir, "string", Prefixed(0, FromText(kJson)));
    WriteSeed(dir, "plain_file", Prefixed(4, FromText(kJson)));
    json::Object obj;
    if (!EngEncryptionInit(kFileKey) || !EngJsonReadObjectFromString(&obj, kJson) ||
        !EngJsonWriteCompressedAndEncryptedObjectToFile(obj, scratch.c_str())) {
        SeedFailed();
        return;
    }
    WriteSeed(dir, "compressed_file", Prefixed(1, ReadFile(scratch)));
    EngUInt32 size = 0;
    char* stream = EngZlibCompressData(kJson, (EngUInt32)sizeof(kJson), &size, 0);
    if (stream) {
        WriteSeed(dir, "deciphered_stream", Prefixed(2, Bytes(stream, stream + size)));
        EngFree(stream, 0, nullptr);
    }
    WriteSeed(dir, "coded", Prefixed(3, Coded(kCodingKey, kJson)));
    const char record[] = "a record of forty bytes, give or take...";
    if (EngEncryptionEncryptAndWriteToFile(scratch.c_str(), record, 40)) {
        WriteSeed(dir, "encrypted_record", Prefixed(5, ReadFile(scratch)));
    }
    remove(scratch.c_str());
}

void QuerySeeds(const std::string& dir) {
    const std::string table = R"({"rc":0,"num_cols":2,"rows":[{"_0":"g1","_1":"Ann"},{"_0":"g2","_1":"Bob"}]})";
    Bytes reply = {'Y', ' '};
    Bytes coded = Coded(kQueryPassword, table);
    reply.insert(reply.end(), coded.begin(), coded.end());
    WriteSeed(dir, "reply", reply);
    WriteSeed(dir, "table", FromText(table));
}


// The web service's reports as their plain texts; the target codes them under its keys itself.
void WebSeeds(const std::string& dir) {
    WriteSeed(dir, "game_report",
              FromText(R"({"vr":2.7,"pr":"Davave","rn":"Main Room","gt":2,"ru":"std","u0":"Ann","s0":12,"c0":1,)"
                       R"("u1":"Bob","s1":40,"c1":1,"u2":"Cleo","s2":64,"c2":0,"u3":"Dan","s3":110,"c3":2})"));
    WriteSeed(dir, "chat_report", FromText("#VER:2.7\nAnn: good game\nBob: thanks\n##"));
}

// A published deck's package, raw and deflated.
void DeckPackageSeeds(const std::string& dir) {
    const Bytes p = DeckPackageBytes();
    WriteSeed(dir, "package", p);
    Bytes packed(p.size() + 64);
    EngUInt32 size = (EngUInt32)packed.size();
    if (EngZlibDeflateData(p.data(), (EngUInt32)p.size(), packed.data(), &size, 9)) {
        packed.resize(size);
        WriteSeed(dir, "deflated", packed);
    }
}

// Messages a lobby client sends, each whole as it comes off the wire.
void LobbySeeds(const std::string& dir) {
    uint8_t init[MPL_INIT_SIZE];
    MpLobbyInitEncode(MPL_INIT_REQUEST, 7, init);
    WriteSeed(dir, "init", Bytes(init, init + sizeof(init)));
    MpLobbyLoginV6 login;
    memset(&login, 0, sizeof(login));
    strcpy(login.game_id, "ZododoZ1");
    strcpy(login.name, "Seed");
    login.user_id = 8;
    login.version_x1000 = 2700;
    login.game_type = 10;
    uint8_t login_bytes[MPL_LOGIN_V6_SIZE];
    MpLobbyLoginV6Encode(&login, login_bytes);
    // An odd first byte makes the target log in first, so the logged-in handlers see the rest.
    WriteSeed(dir, "login", Bytes(login_bytes, login_bytes + sizeof(login_bytes)));
    uint8_t chat[MPL_CHAT_TEXT_SIZE];
    MpLobbyChatEncode(1, 7, "hello, room", chat);
    WriteSeed(dir, "chat", Bytes(chat, chat + sizeof(chat)));
    MpLobbyDetails details;
    memset(&details, 0, sizeof(details));
    details.number = MPL_GET_PLAYER_DETAILS;
    details.from_table = 1;
    details.from_user = 7;
    details.about_table = 1;
    details.about_user = 7;
    uint8_t details_bytes[MPL_PLAYER_DETAILS_SIZE];
    const uint32_t n = MpLobbyDetailsEncode(&details, details_bytes);
    WriteSeed(dir, "details", Bytes(details_bytes, details_bytes + n));
    uint8_t create[MPL_CREATE_GAME_SIZE];
    MpLobbyGameRequestEncode(MPL_CREATE_GAME, 7, 1, "Seed table", create);
    WriteSeed(dir, "create_game", Bytes(create, create + sizeof(create)));
    MpLobbyHead head = {MPL_KEEP_ALIVE, 0, 1, 7};
    uint8_t keep_alive[MPL_HEAD_SIZE];
    MpLobbyHeadEncode(&head, keep_alive);
    WriteSeed(dir, "keep_alive", Bytes(keep_alive, keep_alive + sizeof(keep_alive)));
}

// Network game messages: a side byte (odd: to the host), the id, the sender, the compression flag, the payload.
void NetworkGameSeeds(const std::string& dir) {
    auto message = [](uint8_t side, uint8_t id, const Bytes& payload) {
        Bytes out = {side, id, 0, 0};
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    MpPgPlayerDetails d;
    memset(&d, 0, sizeof(d));
    d.status = 2;
    d.user_id = 9;
    strcpy(d.name, "Seed");
    memcpy(d.country, "NO", 3);
    d.rating = 1500;
    uint8_t details[MPPG_DETAILS_MSG_SIZE];
    MpPgDetailsMsgEncode(1, &d, details);
    WriteSeed(dir, "details_to_host", message(1, MPPG_PLAYER_DETAILS_C, Bytes(details, details + sizeof(details))));
    WriteSeed(dir, "details_to_player", message(0, MPPG_PLAYER_DETAILS_C, Bytes(details, details + sizeof(details))));
    uint8_t chat[64];
    const uint32_t n = MpPgChatEncode(1, -1, -1, "well played", chat, sizeof(chat));
    WriteSeed(dir, "chat", message(1, MPPG_CHAT_C, Bytes(chat, chat + n)));
    WriteSeed(dir, "ping", message(0, MPPG_PING_C, Bytes()));
    WriteSeed(dir, "want_details", message(1, MPPG_WANT_PLAYER_DETAILS_C, Bytes{1}));
    WriteSeed(dir, "start_button", message(0, MPPG_START_BUTTON_C, Bytes{1}));
}

// The notices in play: an index into the target's list of ids, a sender bit, frames to run, then the payload.
void NoticeSeeds(const std::string& dir) {
    auto notice = [](uint8_t index, const Bytes& payload) {
        Bytes out = {index, 0, 3};
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    WriteSeed(dir, "ping", notice(0, Bytes{1}));
    WriteSeed(dir, "asleep", notice(1, Bytes{1, 1}));
    WriteSeed(dir, "end_request", notice(2, Bytes{1, 0xFF, 1}));
    WriteSeed(dir, "leave_request", notice(4, Bytes{1, 0xFF, 1}));
    WriteSeed(dir, "left", notice(5, Bytes{1, 1}));
    WriteSeed(dir, "end_answer_relayed", notice(9, Bytes{2, 0, 1}));
    WriteSeed(dir, "left_relayed", notice(12, Bytes{2, 6}));
    const Bytes saved(300, 's');
    EngUInt32 packed_len = 0;
    char* packed_bytes = EngZlibCompressData(saved.data(), (EngUInt32)saved.size(), &packed_len, 0);
    if (packed_bytes) {
        const Bytes packed(packed_bytes, packed_bytes + packed_len);
        EngFree(packed_bytes, 0, nullptr);
        Bytes msg(MPPG_RESUME_DATA_HEAD + packed.size());
        msg.resize(MpPgResumeDataEncode(1, (uint32_t)saved.size(), packed.data(), (uint32_t)packed.size(), msg.data(),
                                        (uint32_t)msg.size()));
        WriteSeed(dir, "saved_game", notice(6, msg));
        WriteSeed(dir, "saved_game_relayed", notice(13, msg));
    }
}

// The avatar path's input: a 64-byte name, the picture's details, then parts (number, 16-bit length, bytes).
void AvatarSeeds(const std::string& dir) {
    Bytes in(64, 0);
    memcpy(in.data(), "Seed", 4);
    const Bytes picture = Png(Quarters());
    in.insert(in.end(), {0, 0, 0, 0, (unsigned char)picture.size(), 1, 0, 'p', 'n', 'g', 0, 0, 0});
    in.insert(in.end(), {0, (unsigned char)(picture.size() & 0xFF), (unsigned char)(picture.size() >> 8)});
    in.insert(in.end(), picture.begin(), picture.end());
    WriteSeed(dir, "one_part", in);
}

// A player record behind the cipher (the first byte 1: the target puts the version in front and enciphers the
// rest), and empty account and ratings files of each kind.
void ProfileSeeds(const std::string& dir) {
    UserInfo info;
    memset(&info, 0, sizeof(info));
    info.version = USER_INFO_VERSION;
    info.user_id = 1234;
    strcpy(info.name, "Fuzz");
    memcpy(info.country_code, "NO", 3);
    info.times_loaded = 3;
    UserInfoStampVersionText(&info);
    Bytes record(USER_INFO_SIZE);
    UserInfoWriteBytes(&info, record.data());
    WriteSeed(dir, "player_record", Prefixed(1, Bytes(record.begin() + 4, record.end())));
    WriteSeed(dir, "account_record", Prefixed(3, Bytes(64, 0)));
    WriteSeed(dir, "ratings", Prefixed(5, Bytes{2, 'D', 'a', 'v', 'a', 'v', 'e', 0}));
}

// The account details reply and a password hash text as the service sends them.
void AccountReplySeeds(const std::string& dir) {
    const std::string details = R"(Y {"un":"Ann","em":"ann@example.org","cc":"GB","ave":"png"})";
    WriteSeed(dir, "details", Bytes(details.begin(), details.end()));
    char* hash = Account_GetPasswordHashFromPassword("password");
    if (!hash) {
        fprintf(stderr, "fuzzseed: no password hash\n");
        SeedFailed();
        return;
    }
    WriteSeed(dir, "hash", Bytes(hash, hash + strlen(hash)));
    EngFree(hash, 0, nullptr);
}

// The online services' replies and requests as plain texts (the targets code them).
void OnlineSeeds(const std::string& replies, const std::string& requests) {
    WriteSeed(replies, "rankings",
              FromText(R"({"range":[3,4,4],"top":[["Ann",1620,12,7,2],["Bob",1580,9,3,3]],)"
                       R"("values":[["Cleo",1490,5,1,2],["Dan",1410,20,2,9]]})"));
    WriteSeed(replies, "version", FromText("Version 2.8 is available: yours is out of date.\n\n"
                                           "#DL:<https://example.org/files/Davave%20Setup.zip>"));
    WriteSeed(replies, "version_error", FromText(" X The version check is down.\n#DL:<https://example.org/x.zip>"));
    WriteSeed(requests, "rankings", FromText(R"({"program":"Davave","room_name":"","game_type":2,"user_name":"Ann"})"));
    WriteSeed(requests, "version", FromText("platform=Linux&program=Davave&program_type=Desktop&version=2.700"));
    WriteSeed(replies, "tours", FromText(R"(Y {"ToursList":[{"id":"1","na":"Friday","ty":"1","np":"4","gp":"9","se":"111"}]})"));
    WriteSeed(requests, "tour", FromText("fn=1&pn=Davave&tt=2&re=2&se=111&tn=Friday Night&pa=Secret&d1=Two rounds&d2="));
}

// What the outside sign-in providers send: a profile page with friends, a token reply, a people/me reply.
void ProviderSeeds(const std::string& dir) {
    WriteSeed(dir, "profile",
              FromText(R"({"id":"100234","name":"Ren\u00e9e Vos","email":"renee@example.org",)"
                       R"("friends":{"data":[{"name":"Ann Bell","id":"2001"},{"name":"Kees","id":"<a href=x>2002</a>"}]}})"));
    WriteSeed(dir, "tokens", FromText(R"({"access_token":"ya29.AAA","token_type":"Bearer","refresh_token":"1/RRR"})"));
    WriteSeed(dir, "people", FromText(R"({"id":"1170","displayName":"Ann","emails":[{"value":"bad"},)"
                                      R"({"value":"ann@example.org"}],"name":{"familyName":"Bell","givenName":"Ann"},)"
                                      R"("image":{"url":"https://pics.example/p.jpg?sz=50"}})"));
    WriteSeed(dir, "address", FromText("#access_token=EAAB12&expires_in=5183999"));
}

// A STUN binding answer (RFC 3489): the 20-byte head, then the mapped, source and changed addresses.
void StunSeeds(const std::string& dir) {
    auto address = [](Bytes* b, unsigned type, unsigned port, const unsigned char ip[4]) {
        b->insert(b->end(), {(unsigned char)(type >> 8), (unsigned char)type, 0, 8, 0, 1, (unsigned char)(port >> 8),
                             (unsigned char)port, ip[0], ip[1], ip[2], ip[3]});
    };
    const unsigned char mapped[4] = {203, 0, 113, 7}, source[4] = {192, 0, 2, 1}, changed[4] = {192, 0, 2, 2};
    Bytes attributes;
    address(&attributes, 0x0001, 40123, mapped);
    address(&attributes, 0x0004, 3478, source);
    address(&attributes, 0x0005, 3479, changed);
    Bytes answer = {0x01, 0x01, 0, (unsigned char)attributes.size()};
    for (int i = 0; i < 16; i++) {
        answer.push_back((unsigned char)(0x30 + i));
    }
    answer.insert(answer.end(), attributes.begin(), attributes.end());
    WriteSeed(dir, "binding_answer", answer);
}

}  // namespace

// A published deck's package with its own base (a small JPEG) and queens (a PNG).
Bytes DeckPackageBytes() {
    Bytes p(576, 0);
    const char* texts[3] = {"Publisher", "Netherlands", "Test"};
    const size_t at[3] = {0, 144, 272};
    for (int i = 0; i < 3; i++) memcpy(&p[at[i]], texts[i], strlen(texts[i]));
    p[304] = p[305] = p[306] = 1;
    p[308] = 1;       // own base
    p[308 + 20] = 1;  // own queens
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    for (int slot = 0; slot < 11; slot++) {
        const Bytes* pic = slot == 1 ? &jpeg : slot == 6 ? &png : nullptr;
        const unsigned size = pic ? (unsigned)pic->size() + 3 : 0;
        p.insert(p.end(), {(unsigned char)size, (unsigned char)(size >> 8), (unsigned char)(size >> 16),
                           (unsigned char)(size >> 24)});
        if (pic) {
            const char* ext = slot == 1 ? "jpg" : "png";
            p.insert(p.end(), ext, ext + 3);
            p.insert(p.end(), pic->begin(), pic->end());
        }
    }
    return p;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: fuzzseed <folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    const std::string scratch = root + "/scratch";
    JsonSeeds(root + "/json_encrypted", scratch);
    QuerySeeds(root + "/data_query");
    // The first byte 0 puts no signature in front (fuzz/ImageLoaders_fuzz.cpp).
    const Bytes rgba = Quarters();
    const std::string images = root + "/image_loaders";
    WriteSeed(images, "png", Prefixed(0, Png(rgba)));
    WriteSeed(images, "bmp", Prefixed(0, Bmp(rgba)));
    WriteSeed(images, "tga", Prefixed(0, Tga(rgba)));
    WriteSeed(images, "tga_runs", Prefixed(0, RunLengthTga(rgba)));
    WriteSeed(images, "gif", Prefixed(0, Gif()));
    WriteSeed(images, "jpeg", Prefixed(0, Jpeg(rgba, scratch)));
    WriteSeed(images, "jpeg_many_scans", Prefixed(0, ManyScans()));
    // The photo's first byte picks the file's extension: png, jpg, jpeg, bmp, tga, gif (fuzz/AccountPhoto_fuzz.cpp).
    const std::string photo = root + "/photo";
    WriteSeed(photo, "png", Prefixed(0, Png(rgba)));
    WriteSeed(photo, "jpeg", Prefixed(1, Jpeg(rgba, scratch)));
    WriteSeed(photo, "bmp", Prefixed(3, Bmp(rgba)));
    WriteSeed(photo, "tga", Prefixed(4, Tga(rgba)));
    WriteSeed(photo, "tga_runs", Prefixed(4, RunLengthTga(rgba)));
    WriteSeed(photo, "gif", Prefixed(5, Gif()));
    // A JPEG under a PNG's name: the content decides the decoder, the name the channels.
    WriteSeed(photo, "jpeg_named_png", Prefixed(0, Jpeg(rgba, scratch)));
    WriteSeed(photo, "jpeg_many_scans", Prefixed(1, ManyScans()));
    // The first byte's low bit 0 takes the rest as the whole file, 1 wraps it in a RIFF header.
    const Bytes wav = Wav();
    WriteSeed(root + "/sound_wav", "whole", Prefixed(0, wav));
    WriteSeed(root + "/sound_wav", "chunks", Prefixed(1, Bytes(wav.begin() + 12, wav.end())));
    ProfileSeeds(root + "/profiles");
    AccountReplySeeds(root + "/account_replies");
    WebSeeds(root + "/web_reports");
    OnlineSeeds(root + "/online_replies", root + "/web_online");
    ProviderSeeds(root + "/provider_replies");
    DeckPackageSeeds(root + "/web_decks");
    StunSeeds(root + "/stun_message");
    LobbySeeds(root + "/lobby_dispatch");
    NetworkGameSeeds(root + "/mp_dispatch");
    NoticeSeeds(root + "/mp_notices");
    AvatarSeeds(root + "/mp_avatar_path");
    // The awards document with the first byte 0 (the target writes it as the game does), and the display settings.
    WriteSeed(root + "/awards_file", "levels",
              Prefixed(0, FromText(R"({"Version":2.2,"Tasks":[{"ID":"CPLG","LEV":2},{"ID":"CWNG","LEV":4}]})")));
    WriteSeed(root + "/resolution_file", "window", Prefixed(0, ResolutionRecordTail()));
    GameSeeds(root);
    ServiceSeeds(root);
    return SeedsOk() ? 0 : 1;
}
