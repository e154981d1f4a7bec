// SoundCapture.h: OpenAL-soft sent to its wave writer for one test (through its configuration file in a
// temporary HOME), and the written file read back as 10 ms windows of loudness and pitch.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngSound.h"
#include "EngSoundWav.h"
#include "TempHome.h"

namespace sound_capture {

// One 10 ms window of the written sound: its RMS level and its pitch from zero crossings.
struct Window {
    double rms;
    double hz;
};

// A stretch of consecutive audible windows.
struct Region {
    size_t first, count;
    double rms, hz;
    double Seconds() const { return (double)count / 100.0; }
};

class Capture {
public:
    // Points OpenAL-soft at the wave writer with the given driver list ("wave" to capture).
    explicit Capture(const char* drivers = "wave");
    const std::string& WavPath() const { return m_wav; }
    // Reads the file written once the device was closed; false when it is missing or not a checked WAV.
    bool Read();
    const std::vector<Window>& Windows() const { return m_windows; }
    // Audible stretches (RMS above the threshold), separated by at least one quiet window.
    std::vector<Region> Regions(double threshold = 0.02) const;
    // Whether the last given seconds of the file are silent.
    bool SilentAtEnd(double seconds) const;
    // Lets the given seconds pass in the written file, not only on the clock: the mixer catches up after a stall
    // by mixing what it missed at once, which would leave no silence between two plays. False when the file did
    // not grow within a bound against hangs.
    bool PassWritten(double seconds) const;

private:
    TempHome m_home;
    std::string m_wav;
    std::vector<Window> m_windows;
};

// The test tones the sound generator writes beside the test programs.
inline std::string TestSound(const char* name) { return std::string("TestSounds/") + name; }

// Waits (bounded) while the sound plays; false when it still plays at the end.
inline bool WaitUntilDone(EngSound* sound, double max_seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    while (sound->IsPlaying()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The mixer runs in real time: the written file only holds what was played while the time passed.
inline void Pass(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace sound_capture
