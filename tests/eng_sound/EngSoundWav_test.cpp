// Tests of the WAV header check: headers whose sizes lie are refused before anything is sized from them, the
// forms the game and OpenAL-soft write are read, and every game sound in the bundle is a playable WAV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "EngFile.h"
#include "EngMemory.h"
#include "EngSoundWav.h"
#include "LogCapture.h"

namespace {

// Appends the low byte first, as RIFF stores numbers, so 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void Put16(std::string* s, unsigned v) {
    s->push_back((char)(v & 0xff));
    s->push_back((char)((v >> 8) & 0xff));
}

void Put32(std::string* s, unsigned v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}

// The parts of a small WAV file, each of which a case may break.
struct Wav {
    unsigned tag = 1, channels = 1, rate = 8000, bits = 16;
    // Stored as given and not worked out from the other fields, so a case can make them disagree.
    // The defaults agree: 1 channel of 16 bits is 2 bytes a frame, and 8000 frames a second make
    // 16000 bytes.
    unsigned block = 2, byte_rate = 16000;
    unsigned frames = 4;
    // Added to the size fields only. The bytes that follow stay as they are, which is what makes a
    // header lie.
    int riff_extra = 0, data_extra = 0, fmt_extra = 0;
    // Raw bytes put in before and after the format chunk. A case must supply a whole chunk itself,
    // with name, size and padding, or leave part of it out on purpose.
    std::string before_fmt, between;
    bool extensible = false, with_data = true, data_first = false;
    std::string trailing;

    // Builds the chunks first and the RIFF header last, because each size field needs the length
    // of what it covers. With the defaults the result is 52 bytes: 12 of RIFF header, 24 of format
    // chunk, 8 of data header and 8 of samples.
    std::string Bytes() const {
        std::string fmt;
        Put16(&fmt, extensible ? 0xFFFE : tag);
        Put16(&fmt, channels);
        Put32(&fmt, rate);
        Put32(&fmt, byte_rate);
        Put16(&fmt, block);
        Put16(&fmt, bits);
        if (extensible) {
            // Counts the extension bytes that follow: 2 + 4 + 2 + 14 = 22. The format body grows
            // from 16 to 40 bytes.
            Put16(&fmt, 22);
            Put16(&fmt, bits);
            Put32(&fmt, channels == 1 ? 4 : 3);
            Put16(&fmt, tag);
            // The length is given because the text starts with a zero byte; without it the string
            // would come out empty.
            fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
        }
        std::string fmt_chunk = "fmt ";
        Put32(&fmt_chunk, (unsigned)((long long)fmt.size() + fmt_extra));
        fmt_chunk += fmt;
        std::string data_chunk = "data";
        const unsigned data_size = frames * block;
        // The sum is made in a signed 64-bit type and then cut to 32 bits, so a negative extra
        // wraps: 8 - 100 = -92 is written as 4294967204.
        Put32(&data_chunk, (unsigned)((long long)data_size + data_extra));
        // A fixed pattern, so that a test can work out any sample. Bytes 2 and 3, the second
        // 16-bit frame, are 74 and 111, or 0x4a and 0x6f.
        for (unsigned i = 0; i < data_size; i++) data_chunk.push_back((char)(i * 37));
        std::string body = "WAVE" + before_fmt;
        if (data_first && with_data) body += data_chunk;
        body += fmt_chunk + between;
        if (!data_first && with_data) body += data_chunk;
        std::string out = "RIFF";
        // The RIFF size counts from "WAVE" to the end of the last chunk. The trailing bytes are
        // left out of it, so they lie beyond the end that the header claims.
        Put32(&out, (unsigned)((long long)body.size() + riff_extra));
        return out + body + trailing;
    }
};

char Check(const std::string& bytes, _EngSoundWavInfo* info) {
    return EngSoundWavCheck((const unsigned char*)bytes.data(), bytes.size(), info);
}

}  // namespace

TEST(SoundWavTest, HeadersThatLieOrCannotBePlayedAreRefused) {
    struct Case {
        const char* what;
        std::function<void(Wav*)> change;
        const char* logged;
    };
    // Each row spoils a good file and names a piece of the message expected for it, so a refusal
    // for some other reason fails the test. In the half-frame row the data claims 7 bytes where a
    // frame takes 2. In the last row "LIST" has no size, so the "fmt " after it is read as one,
    // 0x20746d66, far past the end.
    const Case cases[] = {
        {"RIFF size past the end", [](Wav* w) { w->riff_extra = 1; }, "RIFF size"},
        {"RIFF size enormous", [](Wav* w) { w->riff_extra = 0x7ffffff0; }, "RIFF size"},
        {"data size past the end", [](Wav* w) { w->data_extra = 2; }, "runs past the file"},
        {"data size wraps", [](Wav* w) { w->data_extra = -100; }, "runs past the file"},
        {"format size past the end", [](Wav* w) { w->fmt_extra = 64; }, "runs past the file"},
        {"format too small", [](Wav* w) { w->fmt_extra = -4; }, "Format chunk too small"},
        {"block size disagrees", [](Wav* w) { w->block = 4; }, "Header sizes disagree"},
        {"byte rate disagrees", [](Wav* w) { w->byte_rate = 8000; }, "Header sizes disagree"},
        {"three channels", [](Wav* w) { w->channels = 3; }, "3 channels of 16 bits"},
        {"twelve bits", [](Wav* w) { w->bits = 12; }, "1 channels of 12 bits"},
        {"compressed samples", [](Wav* w) { w->tag = 2; }, "Sample format 2"},
        {"rate zero", [](Wav* w) { w->rate = 0, w->byte_rate = 0; }, "Sample rate 0"},
        {"no data", [](Wav* w) { w->with_data = false; }, "No data chunk"},
        {"data before format", [](Wav* w) { w->data_first = true; }, "Data before the format"},
        {"empty data", [](Wav* w) { w->frames = 0; }, "whole sample frames"},
        {"half a frame", [](Wav* w) { w->data_extra = -1; w->between = ""; w->trailing = "x"; }, "whole sample frames"},
        {"chunk without its size", [](Wav* w) { w->before_fmt = "LIST"; }, "runs past the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or a message left by an earlier row could satisfy the check for
        // this one.
        ResetLogForTest();
        Wav w;
        c.change(&w);
        _EngSoundWavInfo info = {};
        EXPECT_EQ(0, Check(w.Bytes(), &info));
        EXPECT_TRUE(LogContains(c.logged));
    }
    // Too short to be a WAV file at all, at every length.
    const std::string whole = Wav().Bytes();
    // The first 44 bytes are the headers alone, so each of these prefixes ends before the data
    // header is complete. No info is asked for here, only the verdict.
    for (size_t n = 0; n < 44; n++) EXPECT_EQ(0, Check(whole.substr(0, n), nullptr)) << n;
}

TEST(SoundWavTest, AcceptedFormsGiveTheirLayoutAndSamples) {
    struct Case {
        const char* what;
        std::function<void(Wav*)> change;
        unsigned sample_type, channels, bits, data_offset;
    };
    // The offsets follow from the layout: 12 + 24 + 8 = 44 for the plain form. The extensible
    // format chunk is 24 bytes longer, giving 68, and the 12-byte LIST chunk moves the data to 56.
    // That chunk claims 3 bytes but takes 4, so the reader has to skip the padding byte to find
    // the format.
    const Case cases[] = {
        {"plain 16-bit mono", [](Wav*) {}, 1, 1, 16, 44},
        {"8-bit stereo", [](Wav* w) { w->channels = 2, w->bits = 8; }, 1, 2, 8, 44},
        {"extensible float", [](Wav* w) { w->tag = 3, w->bits = 32, w->block = 4, w->byte_rate = 32000, w->extensible = true; },
         3, 1, 32, 68},
        {"odd chunk before the format, padded",
         [](Wav* w) { w->before_fmt = std::string("LIST\x03\x00\x00\x00" "abc\x00", 12); }, 1, 1, 16, 56},
        {"bytes after the RIFF end", [](Wav* w) { w->trailing = "junkjunk"; }, 1, 1, 16, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wav w;
        c.change(&w);
        if (c.channels == 2) w.block = 2, w.byte_rate = 16000;
        const std::string bytes = w.Bytes();
        _EngSoundWavInfo info = {};
        ASSERT_EQ(1, Check(bytes, &info));
        EXPECT_EQ(c.sample_type, info.sample_type);
        EXPECT_EQ(c.channels, info.channels);
        EXPECT_EQ(c.bits, info.bits);
        EXPECT_EQ(c.data_offset, info.data_offset);
        EXPECT_EQ(w.frames * w.block, info.data_size);
        // The valid indices end one below the number of values, so this asks for the first one
        // past the end, which must read as silence.
        EXPECT_EQ(0.0f, EngSoundWavSample((const unsigned char*)bytes.data(), &info, EngSoundWavNumValues(&info)));
    }
    // 16-bit samples come back scaled to -1..1: the second sample's bytes 0x4a, 0x6f make 0x6f4a.
    const std::string bytes = Wav().Bytes();
    _EngSoundWavInfo info = {};
    ASSERT_EQ(1, Check(bytes, &info));
    // 0x6f4a is 28490, and 28490 / 32768 is about 0.869.
    EXPECT_FLOAT_EQ((float)0x6f4a / 32768.0f, EngSoundWavSample((const unsigned char*)bytes.data(), &info, 1));
}

TEST(SoundWavTest, EveryGameSoundInTheBundleIsAnAudibleWav) {
    const char* names[] = {"CardDrop1",   "CardDrop2",     "CardDrop3",   "CardDrop4",     "CardDrop5",
                           "CardPickup1", "CardPickup2",   "CardPickup3", "CardPickup4",   "CardPickup5",
                           "Deal01",      "Deal02",        "Deal03",      "Deal04",        "Deal05",
                           "Broken",      "BlackLady",     "Bonus",       "Moon",          "WinGame",
                           "MiddleGame",  "LoseGame",      "MpLogin",     "MpLogout",      "MpPlOnline",
                           "MpPlOffline", "MpIncomingReq", "MpConnectOk", "MpConnectFail", "MpStartGame",
                           "MpForceLogout", "MpChat"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A relative path, so the test has to run from the folder that holds Resources.
        const std::string path = std::string("Resources/") + name + ".wav";
        euint size = 0;
        unsigned char* bytes = (unsigned char*)EngFileReadFileContentsToMemory(path.c_str(), 0, 0, &size);
        ASSERT_NE(nullptr, bytes);
        _EngSoundWavInfo info = {};
        ASSERT_EQ(1, EngSoundWavCheck(bytes, size, &info));
        EXPECT_EQ(1u, info.channels);
        // The number of values equals the number of frames only for a single channel, which is why
        // the channel count is checked first.
        const double seconds = (double)EngSoundWavNumValues(&info) / info.rate;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 4.0);
        float peak = 0.0f;
        for (EngUInt32 i = 0; i < EngSoundWavNumValues(&info); i++)
            peak = std::max(peak, std::fabs(EngSoundWavSample(bytes, &info, i)));
        // Heard clearly, never clipped.
        EXPECT_GT(peak, 0.3f);
        // A sample at full scale would reach about 1.0, so staying below 0.99 shows that no peak
        // touches the limit.
        EXPECT_LT(peak, 0.99f);
        EngFree(bytes, 0, "test");
    }
}
