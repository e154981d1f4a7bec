// Synth.cpp: the sound generator's oscillators, filters, envelopes, room reverb and WAV writer.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace synth {

// A negative time is clamped to 0, so the other sound then plays whole from the start instead of
// losing its head. A time of 0.5 starts at sample 22050.
void Buffer::Mix(const Buffer& other, double at, float gain) {
    size_t start = (size_t)std::max(0.0, at * kRate);
    if (s.size() < start + other.s.size()) s.resize(start + other.s.size(), 0.0f);
    for (size_t i = 0; i < other.s.size(); i++) s[start + i] += gain * other.s[i];
}

void Buffer::Scale(float gain) {
    for (float& v : s) v *= gain;
}

void Buffer::Normalise(float peak) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top > 0.0f) Scale(peak / top);
}

// Both lengths are clamped to the buffer, and a length of zero skips its loop, so the division
// never sees zero. The outermost samples become exactly 0; where the two fades overlap, their
// gains multiply.
void Buffer::Fades(double in_seconds, double out_seconds) {
    size_t in = std::min(s.size(), (size_t)(in_seconds * kRate));
    size_t out = std::min(s.size(), (size_t)(out_seconds * kRate));
    for (size_t i = 0; i < in; i++) s[i] *= (float)i / (float)in;
    for (size_t i = 0; i < out; i++) s[s.size() - 1 - i] *= (float)i / (float)out;
}

float Noise::White() {
    // A non-zero state never becomes zero through these three steps, while zero would stay zero
    // forever; that is why the constructor replaces a zero seed.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return (float)((double)m_state / 2147483648.0 - 1.0);
}

// Takes one White() draw, so an extra call shifts every later value from the same generator.
float Noise::Uniform(float lo, float hi) { return lo + (hi - lo) * (White() * 0.5f + 0.5f); }

// Every coefficient is divided by a0 here so that Run() needs no division. Gain is 1 at 0 Hz.
// Expects q above 0 and hz below half of kRate.
Biquad Biquad::LowPass(double hz, double q) {
    Biquad f;
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    f.b0 = (1 - c) / 2 / a0;
    f.b1 = (1 - c) / a0;
    f.b2 = (1 - c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

// The b coefficients sum to zero, so a constant offset is removed; gain is 1 at half the sample
// rate.
Biquad Biquad::HighPass(double hz, double q) {
    Biquad f;
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = (1 + c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

// Gain is 1 at hz and falls to zero at both ends of the spectrum; a larger q narrows the band.
Biquad Biquad::BandPass(double hz, double q) {
    Biquad f;
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    f.b0 = alpha / a0;
    f.b1 = 0;
    f.b2 = -alpha / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

// Plain assignment would also overwrite x1 to y2, the history that Run() needs to continue
// smoothly.
void Biquad::Retune(const Biquad& other) {
    b0 = other.b0;
    b1 = other.b1;
    b2 = other.b2;
    a1 = other.a1;
    a2 = other.a2;
}

float Biquad::Run(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older slot must be filled first, or both would end up holding the newest sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return (float)y;
}

// History carries over from earlier Run() calls, so use a fresh filter for an unrelated sound.
void Biquad::Apply(Buffer* b) {
    for (float& v : b->s) v = Run(v);
}

// One decay constant after the attack the level is about 0.37. It never reaches zero by itself, so
// notes shaped with it need a closing fade.
float AttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0.0f;
    if (t < attack) return (float)(t / attack);
    return (float)std::exp(-(t - attack) / decay);
}

// The attack is tested before the release, so the two should fit within length. With length 1 and
// release 0.25, t = 0.9 gives 0.4.
float AttackRelease(double t, double attack, double length, double release) {
    if (t < 0 || t >= length) return 0.0f;
    if (t < attack) return (float)(t / attack);
    if (t > length - release) return (float)((length - t) / release);
    return 1.0f;
}

double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Buffer Bell(double hz, double seconds, double brightness) {
    // Partial ratios of a struck bar or small bell, each dying faster the higher it lies.
    static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4, 6.8};
    static const double levels[] = {1.0, 0.45, 0.35, 0.2, 0.12, 0.07};
    Buffer b(seconds);
    for (int p = 0; p < 6; p++) {
        double f = hz * ratios[p];
        // Partials above 19845 Hz are dropped, as those past half the sample rate would fold back
        // as false tones.
        if (f > kRate * 0.45) continue;
        double level = levels[p] * (p == 0 ? 1.0 : brightness);
        // For a 2 second note the lowest partial decays over 0.7 s and the highest over 0.14 s.
        double decay = seconds * 0.35 / (1.0 + p * 0.8);
        for (size_t i = 0; i < b.Size(); i++) {
            double t = (double)i / kRate;
            b.s[i] += (float)(level * AttackDecay(t, 0.002, decay) * std::sin(2 * kPi * f * t));
        }
    }
    // Notes are cut at their length: end them softly instead of with a click.
    b.Fades(0.0, std::min(0.08, seconds * 0.3));
    return b;
}

Buffer Mallet(double hz, double seconds) {
    Buffer b(seconds);
    for (size_t i = 0; i < b.Size(); i++) {
        double t = (double)i / kRate;
        double body = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * 2 * hz * t) * std::exp(-t / 0.08) +
                      0.12 * std::sin(2 * kPi * 3 * hz * t) * std::exp(-t / 0.04);
        b.s[i] = (float)(body * AttackDecay(t, 0.004, seconds * 0.3));
    }
    // Notes are cut at their length: end them softly instead of with a click.
    b.Fades(0.0, std::min(0.08, seconds * 0.3));
    return b;
}

Buffer Pluck(double hz, double seconds, double damping, uint32_t seed) {
    Buffer b(seconds);
    Noise noise(seed);
    // The period is a whole number of samples, so pitch is approximate: 440 Hz gives 100. At least
    // 2 keeps pos and next distinct.
    size_t period = std::max<size_t>(2, (size_t)(kRate / hz + 0.5));
    std::vector<float> line(period);
    // A softened burst: plucks with a felt pick rather than a hard one.
    float prev = 0.0f;
    for (float& v : line) {
        prev = 0.5f * prev + 0.5f * noise.White();
        v = prev;
    }
    size_t pos = 0;
    for (size_t i = 0; i < b.Size(); i++) {
        size_t next = (pos + 1) % period;
        float out = line[pos];
        // Averaging neighbours drains high frequencies first, so the tone dulls as it rings;
        // damping below 1 shortens the whole note.
        line[pos] = (float)(damping * 0.5 * (line[pos] + line[next]));
        pos = next;
        b.s[i] = out;
    }
    // Notes are cut at their length: end them softly instead of with a click.
    b.Fades(0.0, std::min(0.08, seconds * 0.3));
    return b;
}

Buffer Brass(double hz, double seconds, double vibrato) {
    Buffer b(seconds);
    double phase = 0.0;
    for (size_t i = 0; i < b.Size(); i++) {
        double t = (double)i / kRate;
        double f = hz * (1.0 + vibrato * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3));
        // Phase is accumulated because f changes per sample; computing it from f * t would bend
        // the pitch wrongly.
        phase += 2 * kPi * f / kRate;
        // The filter opens with the attack: more harmonics while the note swells.
        double open = std::min(1.0, t / 0.06) * (0.55 + 0.45 * std::exp(-t / 0.4));
        double v = 0.0;
        for (int h = 1; h <= 12; h++) {
            if (h * f > kRate * 0.45) break;
            // The first harmonic has exponent 0 and keeps full weight even when open is 0; higher
            // ones fade faster as open falls.
            double weight = std::pow(open, (double)(h - 1) * 0.6) / h;
            v += weight * std::sin(h * phase);
        }
        // This envelope already ramps down to the end, so no Fades() call follows.
        b.s[i] = (float)(v * AttackRelease(t, 0.03, seconds, std::min(0.25, seconds * 0.4)));
    }
    return b;
}

Buffer Glide(double from_hz, double to_hz, double seconds, double decay) {
    Buffer b(seconds);
    double phase = 0.0;
    for (size_t i = 0; i < b.Size(); i++) {
        double t = (double)i / kRate;
        // Equal times cover equal pitch ratios: 200 to 800 Hz passes 400 halfway. Both frequencies
        // must be above zero.
        double f = from_hz * std::pow(to_hz / from_hz, t / seconds);
        phase += 2 * kPi * f / kRate;
        b.s[i] = (float)(std::sin(phase) * AttackDecay(t, 0.005, decay));
    }
    // Notes are cut at their length: end them softly instead of with a click.
    b.Fades(0.0, std::min(0.08, seconds * 0.3));
    return b;
}

void Room(Buffer* b, double wet, double size, double tail_seconds) {
    size_t n = b->Size() + (size_t)(tail_seconds * kRate);
    std::vector<float> dry(b->s);
    dry.resize(n, 0.0f);
    static const int comb_ms[4] = {29, 37, 41, 43};
    std::vector<float> out(n, 0.0f);
    for (int c = 0; c < 4; c++) {
        size_t delay = (size_t)(comb_ms[c] * size * kRate / 1000.0);
        // At least one sample, so that the index and the modulo stay valid for a tiny size.
        std::vector<float> line(std::max<size_t>(1, delay), 0.0f);
        float damp_state = 0.0f;
        size_t pos = 0;
        for (size_t i = 0; i < n; i++) {
            float y = line[pos];
            damp_state = 0.7f * y + 0.3f * damp_state;
            // Feedback passes through the smoothing above, so highs die sooner; the 0.78 factor
            // makes each echo weaker than the last.
            line[pos] = dry[i] + 0.78f * damp_state;
            pos = (pos + 1) % line.size();
            out[i] += 0.25f * y;
        }
    }
    static const int ap_ms[2] = {5, 2};
    for (int a = 0; a < 2; a++) {
        size_t delay = std::max<size_t>(1, (size_t)(ap_ms[a] * kRate / 1000.0));
        std::vector<float> line(delay, 0.0f);
        size_t pos = 0;
        for (size_t i = 0; i < n; i++) {
            float buffered = line[pos];
            float in = out[i];
            // Each all-pass thickens the echoes without changing the balance of frequencies. Its
            // delay does not follow size.
            float y = -0.5f * in + buffered;
            line[pos] = in + 0.5f * y;
            pos = (pos + 1) % delay;
            out[i] = y;
        }
    }
    b->s.resize(n, 0.0f);
    for (size_t i = 0; i < n; i++) b->s[i] = (float)((1.0 - wet) * dry[i] + wet * out[i]);
}

bool WriteWav(const std::string& path, const Buffer& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t data_bytes = (uint32_t)(b.Size() * 2);
    // Bytes are written lowest first by hand, as WAV requires, whatever the host's byte order.
    auto u32 = [&](uint32_t v) {
        unsigned char c[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                              (unsigned char)(v >> 24)};
        std::fwrite(c, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        unsigned char c[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
        std::fwrite(c, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    // Counts all that follows this field: 36 header bytes plus the samples.
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data_bytes);
    for (float v : b.s) {
        // Clamping first makes loud samples clip instead of wrapping around; -1 becomes -32767.
        long q = std::lround(std::max(-1.0f, std::min(1.0f, v)) * 32767.0f);
        u16((uint16_t)(int16_t)q);
    }
    return std::fclose(f) == 0;
}

}  // namespace synth
