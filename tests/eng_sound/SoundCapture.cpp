// SoundCapture.cpp: the wave writer's configuration and the analysis of the file it writes.
#include "SoundCapture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "EngFile.h"
#include "EngMemory.h"
#include "TempHome.h"

namespace sound_capture {

namespace {

// OpenAL-soft reads its configuration once, at its first use in the program: the program's configuration is in
// place before any test runs, whatever test opens a sound device first, and its folder goes when the program ends.
class ProgramConfig {
public:
    ProgramConfig() : m_dir(MakeTempDir("sound")) {
        // Mono 16-bit at 44.1 kHz keeps the written samples the same as the sounds played at full gain.
        const std::string conf = m_dir + "/alsoft.conf";
        WriteWholeFile(conf, "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                             "[wave]\nfile = " + Wav() + "\n");
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    ~ProgramConfig() { RemoveTree(m_dir); }
    std::string Wav() const { return m_dir + "/played.wav"; }

private:
    std::string m_dir;
};

const ProgramConfig& Config() {
    static ProgramConfig config;
    return config;
}

// Set up when the program starts.
const ProgramConfig& program_config = Config();

// The writer's file and whatever stands in its place.
void RemoveWav(const std::string& path) {
    unlink(path.c_str());
    rmdir(path.c_str());
}

}  // namespace

Capture::Capture(bool device) : m_device(device), m_wav(Config().Wav()) {
    RemoveWav(m_wav);
    if (!m_device) mkdir(m_wav.c_str(), 0700);
}

Capture::~Capture() { RemoveWav(m_wav); }

bool Capture::Read() {
    euint size = 0;
    unsigned char* bytes = (unsigned char*)EngFileReadFileContentsToMemory(m_wav.c_str(), 0, 0, &size);
    _EngSoundWavInfo info;
    if (!bytes || !EngSoundWavCheck(bytes, size, &info)) {
        EngFree(bytes, 0, "Capture::Read");
        return false;
    }
    const EngUInt32 frames = EngSoundWavNumValues(&info) / info.channels;
    const EngUInt32 per_window = info.rate / 100;
    m_windows.clear();
    for (EngUInt32 start = 0; start + per_window <= frames; start += per_window) {
        double sum = 0;
        int crossings = 0;
        float prev = 0;
        for (EngUInt32 i = 0; i < per_window; i++) {
            float v = 0;
            for (int c = 0; c < info.channels; c++) v += EngSoundWavSample(bytes, &info, (start + i) * info.channels + c);
            v /= info.channels;
            sum += (double)v * v;
            if (i > 0 && ((prev < 0 && v >= 0) || (prev >= 0 && v < 0))) crossings++;
            prev = v;
        }
        m_windows.push_back({std::sqrt(sum / per_window), crossings * 50.0});
    }
    EngFree(bytes, 0, "Capture::Read");
    return true;
}

std::vector<Region> Capture::Regions(double threshold) const {
    std::vector<Region> out;
    for (size_t i = 0; i < m_windows.size(); i++) {
        if (m_windows[i].rms <= threshold) continue;
        if (out.empty() || out.back().first + out.back().count != i) out.push_back({i, 0, 0, 0});
        out.back().count++;
    }
    // Level and pitch from the region's inner windows: its edges hold part of a window only.
    for (Region& r : out) {
        size_t from = r.first + (r.count > 4 ? 1 : 0), to = r.first + r.count - (r.count > 4 ? 1 : 0);
        double rms = 0, hz = 0;
        for (size_t i = from; i < to; i++) {
            rms += m_windows[i].rms;
            hz += m_windows[i].hz;
        }
        r.rms = rms / (double)(to - from);
        r.hz = hz / (double)(to - from);
    }
    return out;
}

bool Capture::SilentAtEnd(double seconds) const {
    size_t n = (size_t)(seconds * 100);
    if (m_windows.size() < n) return false;
    for (size_t i = m_windows.size() - n; i < m_windows.size(); i++)
        if (m_windows[i].rms > 0.001) return false;
    return true;
}

bool Capture::PassWritten(double seconds) const {
    auto size = [this] {
        struct stat st;
        return stat(m_wav.c_str(), &st) == 0 ? (long long)st.st_size : 0LL;
    };
    // Mono 16-bit at 44.1 kHz, and what the writer's stdio buffer may still hold of what was mixed before.
    const long long bytes_per_second = 44100 * 2, buffered = 8192;
    const long long until = size() + (long long)(seconds * bytes_per_second) + buffered;
    Pass(seconds);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (size() < until) {
        if (std::chrono::steady_clock::now() > end) return false;
        Pass(0.005);
    }
    return true;
}

}  // namespace sound_capture
