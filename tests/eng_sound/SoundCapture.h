// SoundCapture.h: OpenAL-soft sent to its wave writer (through one configuration file for the whole program, since
// the library reads it once), and the file written for one test read back as 10 ms windows of loudness and pitch.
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
    // Starts a new file for the wave writer; without a device, the writer's file cannot be opened, so opening the
    // sound device fails as on a machine without one.
    explicit Capture(bool device = true);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::string& WavPath() const { return m_wav; }
    // The test's temporary HOME.
    const std::string& Home() const { return m_home.Path(); }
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
    TempHome m_home;  // what the code under test writes for the person
    bool m_device;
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
