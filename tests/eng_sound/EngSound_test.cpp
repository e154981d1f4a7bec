// Tests of sound playing through real OpenAL-soft: what the wave writer recorded for one play, a loop, volume,
// pitch and a shared buffer, the switches and refusals of the module, and a machine without a sound device.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngSound.h"
#include "LogCapture.h"
#include "SoundCapture.h"

using namespace sound_capture;

namespace {

// Gives each test a clean log, the sound switch on and a capture of its own. Starting the sound
// system is left to the tests, since some need it absent or set up differently.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        // Some tests end with the switch off, and it belongs to the module rather than to a sound
        // object, so it would carry over into the next test.
        EngSoundOn();
    }
    // Also runs after a failed ASSERT has left a test early. Tests that already called
    // EngSoundExit to read their recording reach it a second time, so a repeated exit has to be
    // harmless.
    void TearDown() override { EngSoundExit(); }

    // Starts OpenAL as the game does: 3D on, 34 sounds.
    static char Start() { return EngSoundInit(ENG_SOUND_SYSTEM_AL, 1, 1, 0, "Deal01.wav", 34); }

    // As a member it is constructed before SetUp, and so before any Start, and it is destroyed
    // only after TearDown has called EngSoundExit.
    Capture capture_;
};

}  // namespace

TEST_F(SoundTest, OnePlayIsHeardOnceAndNothingAfterTheSwitchIsOff) {
    ASSERT_EQ(1, Start());
    EngSound tone;
    ASSERT_EQ(1, tone.LoadSoundFromFile(TestSound("Tone440.wav").c_str(), 0));
    EXPECT_EQ(1, tone.Play());
    ASSERT_TRUE(WaitUntilDone(&tone, 2.0));
    Pass(0.05);
    // Switched off only once the tone has finished, so the recording holds one full play and
    // anything further must come from the refused calls below.
    EngSoundOff();
    EXPECT_EQ(0, tone.Play());
    EXPECT_EQ(0, tone.PlayLooped());
    EXPECT_EQ(0, tone.IsPlaying());
    // Leaves more silence in the recording than the 0.25 s that the check at the end asks for.
    ASSERT_TRUE(capture_.PassWritten(0.3));
    tone.Destroy();
    EngSoundExit();

    // The recording is read only after EngSoundExit, here and in the other tests that listen to
    // it.
    ASSERT_TRUE(capture_.Read());
    std::vector<Region> regions = capture_.Regions();
    // Exactly one region means that the two plays refused after the switch-off added nothing.
    ASSERT_EQ(1u, regions.size());
    EXPECT_NEAR(0.15, regions[0].Seconds(), 0.03);
    EXPECT_NEAR(440, regions[0].hz, 15);
    // A sine of amplitude 0.5 has an RMS of 0.354.
    EXPECT_NEAR(0.354, regions[0].rms, 0.04);
    EXPECT_TRUE(capture_.SilentAtEnd(0.25));
    EXPECT_FALSE(LogContains("AL Error"));
}

TEST_F(SoundTest, LoopPlaysUntilStoppedAndIsSilentAfter) {
    ASSERT_EQ(1, Start());
    EngSound tone;
    ASSERT_EQ(1, tone.LoadSoundFromFile(TestSound("Tone440.wav").c_str(), 0));
    EXPECT_EQ(1, tone.PlayLooped());
    Pass(0.5);
    EXPECT_EQ(1, tone.IsPlaying());
    tone.Stop();
    EXPECT_EQ(0, tone.IsPlaying());
    ASSERT_TRUE(capture_.PassWritten(0.2));
    EngSoundExit();

    ASSERT_TRUE(capture_.Read());
    std::vector<Region> regions = capture_.Regions();
    // The number of regions is left open because a loop may be recorded as several; their lengths
    // are added up instead.
    ASSERT_FALSE(regions.empty());
    // The tone is 0.15 s long; its loop is heard for the half second before the stop, faded edges aside.
    double heard = 0;
    for (const Region& r : regions) heard += r.Seconds();
    // A single pass lasts 0.15 s, so more than 0.4 s can only come from repeats. The upper limit
    // shows that Stop ended them.
    EXPECT_GT(heard, 0.4);
    EXPECT_LT(heard, 0.6);
    EXPECT_TRUE(capture_.SilentAtEnd(0.15));
}

TEST_F(SoundTest, LoopFlagFollowsPlayLoopedPlayAndStop) {
    ASSERT_EQ(1, Start());
    EngSound tone;
    ASSERT_EQ(1, tone.LoadSoundFromFile(TestSound("Tone440.wav").c_str(), 0));
    EXPECT_EQ(1, tone.PlayLooped());
    // Refused because the loop flag is already set; only Stop clears it in this test.
    EXPECT_EQ(0, tone.PlayLooped());
    // A plain play turns the loop off but keeps the flag, so a looped play is still refused.
    EXPECT_EQ(1, tone.Play());
    EXPECT_EQ(1, tone.IsLooping());
    EXPECT_EQ(0, tone.PlayLooped());
    tone.Stop();
    EXPECT_EQ(0, tone.IsLooping());
    EXPECT_EQ(1, tone.PlayLooped());
    tone.Stop();
    // Stop works while the switch is off.
    EXPECT_EQ(1, tone.PlayLooped());
    EngSoundOff();
    tone.Stop();
    EXPECT_EQ(0, tone.IsPlaying());
}

TEST_F(SoundTest, VolumeAndPitchChangeWhatIsHeard) {
    ASSERT_EQ(1, Start());
    EngSound tone;
    ASSERT_EQ(1, tone.LoadSoundFromFile(TestSound("Tone440.wav").c_str(), 0));
    struct Step {
        float volume;
        EngUInt32 hertz;
    };
    // The second step changes only the volume and the third only the pitch, so both can be
    // compared with the first. At 22050, half of 44100, the 0.15 s tone at 440 Hz should last
    // about 0.3 s at 220 Hz.
    const Step steps[] = {{1.0f, 44100}, {0.25f, 44100}, {1.0f, 22050}};
    for (const Step& s : steps) {
        tone.SetVolume(s.volume);
        tone.SetFrequency(s.hertz);
        EXPECT_EQ(s.hertz, tone.GetFrequency());
        EXPECT_FLOAT_EQ(s.volume, tone.GetVolume());
        ASSERT_EQ(1, tone.Play());
        ASSERT_TRUE(WaitUntilDone(&tone, 2.0));
        // The silence written between the plays keeps them apart, so that three regions can be
        // counted.
        ASSERT_TRUE(capture_.PassWritten(0.05));
    }
    EngSoundExit();

    ASSERT_TRUE(capture_.Read());
    std::vector<Region> regions = capture_.Regions(0.01);
    ASSERT_EQ(3u, regions.size());
    EXPECT_NEAR(0.25, regions[1].rms / regions[0].rms, 0.03);
    EXPECT_NEAR(440, regions[1].hz, 15);
    // Half the pitch: half the frequency, twice as long.
    EXPECT_NEAR(220, regions[2].hz, 10);
    EXPECT_NEAR(2.0, regions[2].Seconds() / regions[0].Seconds(), 0.3);
}

TEST_F(SoundTest, SharedBufferPlaysIndependentlyAndOutlivesItsSharer) {
    ASSERT_EQ(1, Start());
    EngSound owner(TestSound("Tone440.wav").c_str(), 0, "owner");
    ASSERT_EQ(1, owner.IsMade());
    {
        // The inner block ends the sharer's life before the owner plays, which shows that
        // destroying a sharer leaves the owner's buffer usable.
        EngSound sharer(&owner, "sharer");
        ASSERT_EQ(1, sharer.Exists());
        EXPECT_EQ(0, sharer.OwnsBuffer());
        // Both report the one buffer they share: 0.15 s at 44100 frames a second is 6615 frames,
        // and at 2 bytes each that makes 13230.
        EXPECT_EQ(owner.GetPlayBufferSize(), sharer.GetPlayBufferSize());
        // 0.15 s of 16-bit mono at 44.1 kHz.
        EXPECT_EQ(13230u, owner.GetPlayBufferSize());
        // A sharer is not shared again.
        EngSound third(&sharer, "third");
        EXPECT_EQ(0, third.Exists());
        EXPECT_TRUE(LogContains("sound passed in not ok"));

        // Set on the sharer alone. The owner later plays at its own volume, so the ratio of 0.5
        // between the regions shows that volume belongs to the sound and not to the buffer.
        sharer.SetVolume(0.5f);
        ASSERT_EQ(1, sharer.Play());
        EXPECT_EQ(0, owner.IsPlaying());
        ASSERT_TRUE(WaitUntilDone(&sharer, 2.0));
        ASSERT_TRUE(capture_.PassWritten(0.08));
    }
    ASSERT_EQ(1, owner.Exists());
    ASSERT_EQ(1, owner.Play());
    ASSERT_TRUE(WaitUntilDone(&owner, 2.0));
    Pass(0.05);
    owner.Destroy();
    EngSoundExit();

    ASSERT_TRUE(capture_.Read());
    std::vector<Region> regions = capture_.Regions();
    ASSERT_EQ(2u, regions.size());
    EXPECT_NEAR(0.5, regions[0].rms / regions[1].rms, 0.05);
    EXPECT_FALSE(LogContains("AL Error"));
}

TEST_F(SoundTest, LoadingRefusalsAreLoggedAndLeaveNoSound) {
    struct Case {
        const char* what;
        std::function<char()> call;
        const char* logged;
    };
    EngSound loaded;
    const std::string tone = TestSound("Tone440.wav");
    // Without a sound system chosen nothing loads (an earlier test in this program may have chosen one).
    EXPECT_EQ(0, EngSoundInit(ENG_SOUND_SYSTEM_NONE, 0, 0, 0, nullptr, 1));
    EXPECT_TRUE(LogContains("Sound parameters not setup"));
    EXPECT_EQ(0, loaded.LoadSoundFromFile(tone.c_str(), 0));
    EXPECT_TRUE(LogContains("Not implemented."));
    ASSERT_EQ(1, Start());
    ASSERT_EQ(1, loaded.LoadSoundFromFile(tone.c_str(), 0));

    const std::string lying = capture_.Home() + "/lying.wav";
    std::string bytes = ReadWholeFile(tone);
    // In a plain 44-byte header the data size fills bytes 40 to 43, lowest first, so this is its
    // top byte: 13230, or 0x33ae, becomes 0x7f0033ae.
    bytes[43] = '\x7f';  // the data chunk's size now claims far more than the file holds
    WriteWholeFile(lying, bytes);
    // Each call returns 0 on refusal. A constructor has no result to return, so those rows ask
    // Exists instead.
    const Case cases[] = {
        {"already loaded", [&] { return loaded.LoadSoundFromFile(tone.c_str(), 0); }, "Sound already created"},
        {"missing file", [&] { EngSound s; return s.LoadSoundFromFile("TestSounds/NoSuch.wav", 0); },
         "Sound <TestSounds/NoSuch.wav> does not exist"},
        {"lying header", [&] { EngSound s; return s.LoadSoundFromFile(lying.c_str(), 0); }, "runs past the file"},
        {"no name", [&] { EngSound s("", 0, "x"); return s.Exists(); }, "No filename"},
        {"constructor, missing file", [&] { EngSound s("NoSuch.wav", 0, "x"); return s.Exists(); },
         "Filename does not exist <NoSuch.wav>"},
        {"share nothing", [&] { EngSound s(nullptr, "x"); return s.Exists(); }, "No sound passed in"},
        {"ogg", [&] { EngSound s; return s.LoadSoundFromOggFile("a.ogg", 0, 0); }, "Filled."},
        {"overall volume", [&] { return EngSoundSetOverallVolume(0.5f); }, "Not implemented."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetLogForTest();
        EXPECT_EQ(0, c.call());
        EXPECT_TRUE(LogContains(c.logged));
    }
    // The same call that is refused as "already loaded" succeeds in this form, and the sound has
    // come through all the refusals intact.
    EXPECT_EQ(1, loaded.LoadSoundFromFileIfNeeded(tone.c_str(), 0));
    EXPECT_EQ(1, loaded.Exists());
}

TEST_F(SoundTest, CallsOnASoundWithoutBufferAreLoggedWhileRunningAndSilentAfter) {
    ASSERT_EQ(1, Start());
    EngSound empty;
    struct Case {
        std::function<void()> call;
        const char* logged;
    };
    // Kept as a table because the same calls run twice: first with the sound system running, when
    // each must log, then after the exit, when none may.
    const Case cases[] = {
        {[&] { empty.Play(); }, "Sound called but no buffer present"},
        {[&] { empty.PlayLooped(); }, "Sound called but no buffer present"},
        {[&] { empty.Stop(); }, "Sound called but no buffer present"},
        {[&] { empty.SetVolume(1); }, "Sound called but no buffer present"},
        {[&] { empty.SetFrequency(100); }, "No buffer for sound"},
        {[&] { empty.GetPlayBufferSize(); }, "No buffer for sound"},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        c.call();
        EXPECT_TRUE(LogContains(c.logged)) << c.logged;
    }
    // These calls are quiet on an empty sound even while the system runs. The log is not cleared
    // again, so it must stay empty to the end of the test.
    ResetLogForTest();
    empty.Set3dPosition(1, 2, 3);
    EXPECT_EQ(0, empty.IsPlaying());
    EXPECT_EQ(0, empty.Exists());
    EXPECT_TRUE(LoggedMessages().empty());

    EngSoundExit();
    for (const Case& c : cases) c.call();
    EXPECT_TRUE(LoggedMessages().empty());
}

TEST_F(SoundTest, WithoutASoundDeviceTheGameRunsSilent) {
    // Made before Start, so the sound system comes up under this second capture instead of the
    // fixture's usual one.
    Capture no_device(false);
    ResetLogForTest();
    EXPECT_EQ(0, Start());
    // The missing device is reported once and no more, however many steps of the start it affects.
    EXPECT_EQ(1u, LoggedMessages().size());
    EXPECT_TRUE(LogContains("No sound"));
    EngSound tone;
    // From here on each call must return 0 or do nothing, so the game can go on making its usual
    // sound calls without testing for a device first.
    EXPECT_EQ(0, tone.LoadSoundFromFile(TestSound("Tone440.wav").c_str(), 0));
    EXPECT_EQ(0, tone.Play());
    EXPECT_EQ(0, tone.PlayLooped());
    tone.Stop();
    tone.SetVolume(0.5f);
    tone.Set3dPosition(1, 1, 1);
    EXPECT_EQ(0u, tone.GetFrequency());
    EXPECT_EQ(0, tone.IsPlaying());
}
