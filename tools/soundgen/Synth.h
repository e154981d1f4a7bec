// Synth.h: the sound generator's building blocks: a mono sample buffer, oscillators, noise, envelopes, filters,
// a small room reverb and the 16-bit WAV writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A mono sound in floats, nominally -1..1.
struct Buffer {
    std::vector<float> s;
    explicit Buffer(double seconds = 0.0) : s((size_t)(seconds * kRate + 0.5), 0.0f) {}
    size_t Size() const { return s.size(); }
    double Seconds() const { return (double)s.size() / kRate; }
    // Adds another sound starting at the given time, growing as needed.
    void Mix(const Buffer& other, double at, float gain);
    void Scale(float gain);
    // Scales so that the loudest sample reaches the peak.
    void Normalise(float peak);
    // Short fades at both ends so that nothing clicks.
    void Fades(double in_seconds, double out_seconds);
};

// A small deterministic generator (xorshift), so every build makes the same files.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    float White();
    float Uniform(float lo, float hi);

private:
    uint32_t m_state;
};

// A biquad filter (RBJ cookbook forms).
class Biquad {
public:
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad BandPass(double hz, double q);
    // Takes another filter's coefficients and keeps its own state, for a sweep without clicks.
    void Retune(const Biquad& other);
    float Run(float x);
    void Apply(Buffer* b);

private:
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Attack, then an exponential decay with the given time constant.
float AttackDecay(double t, double attack, double decay);
// Attack, hold at full, then a linear release to zero at the end.
float AttackRelease(double t, double attack, double length, double release);

// A note with inharmonic partials that ring like a small bell or glass.
Buffer Bell(double hz, double seconds, double brightness);
// A soft mallet note: a sine with a few harmonics and a quick thump.
Buffer Mallet(double hz, double seconds);
// A plucked string (Karplus-Strong).
Buffer Pluck(double hz, double seconds, double damping, uint32_t seed);
// A warm brass-like tone: band-limited saw harmonics with a filter that opens and closes.
Buffer Brass(double hz, double seconds, double vibrato);
// A sine that glides from one pitch to another.
Buffer Glide(double from_hz, double to_hz, double seconds, double decay);
// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double Note(int midi);

// A small room: parallel combs and series all-passes, mixed wet into the sound (which grows by the tail).
void Room(Buffer* b, double wet, double size, double tail_seconds);

// Writes 16-bit PCM mono at kRate; false when the file cannot be written.
bool WriteWav(const std::string& path, const Buffer& b);

}  // namespace synth
