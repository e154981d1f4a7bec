// Sounds.cpp: the recipes of the game's sounds (cards on felt, table events, game ends, network cues) and the
// test tones, and the tool's entry point: soundgen <folder> game|test.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Synth.h"

using namespace synth;

namespace {

// A card landing flat on felt: a muffled slap, a little body and the faint tick of its edge.
Buffer CardDrop(int variant) {
    Noise noise(1000 + variant * 7919);
    const double cutoff = 1500 + 260 * variant, decay = 0.022 + 0.004 * (variant % 3);
    Buffer slap(0.16);
    for (size_t i = 0; i < slap.Size(); i++) {
        double t = (double)i / kRate;
        slap.s[i] = noise.White() * AttackDecay(t, 0.0012, decay);
    }
    Biquad::LowPass(cutoff, 0.9).Apply(&slap);
    Biquad::HighPass(180, 0.7).Apply(&slap);
    Buffer body(0.12);
    const double body_hz = 105 + 12 * variant;
    for (size_t i = 0; i < body.Size(); i++) {
        double t = (double)i / kRate;
        body.s[i] = (float)(std::sin(2 * kPi * body_hz * t) * AttackDecay(t, 0.002, 0.018));
    }
    Buffer tick(0.02);
    for (size_t i = 0; i < tick.Size(); i++) tick.s[i] = noise.White() * AttackDecay((double)i / kRate, 0.0003, 0.002);
    Biquad::HighPass(3500, 0.7).Apply(&tick);
    Buffer out(0.0);
    out.Mix(slap, 0.0, 1.0f);
    out.Mix(body, 0.0, 0.35f);
    out.Mix(tick, 0.0005 * variant, 0.25f);
    Room(&out, 0.12, 0.6, 0.08);
    out.Normalise(0.6f + 0.04f * variant);
    out.Fades(0.0005, 0.02);
    return out;
}

// A card slid off the felt and lifted: a soft brush that swells and ends with a light flick.
Buffer CardPickup(int variant) {
    Noise noise(2000 + variant * 104729);
    const double length = 0.09 + 0.012 * variant;
    Buffer brush(length + 0.05);
    Biquad band = Biquad::BandPass(2600 + 300 * variant, 0.7);
    for (size_t i = 0; i < brush.Size(); i++) {
        double t = (double)i / kRate;
        float env = t < length * 0.6 ? (float)(t / (length * 0.6)) : (float)std::exp(-(t - length * 0.6) / 0.02);
        brush.s[i] = band.Run(noise.White()) * env;
    }
    Buffer flick(0.03);
    for (size_t i = 0; i < flick.Size(); i++) flick.s[i] = noise.White() * AttackDecay((double)i / kRate, 0.0004, 0.003);
    Biquad::BandPass(4200, 1.2).Apply(&flick);
    Buffer out(0.0);
    out.Mix(brush, 0.0, 1.0f);
    out.Mix(flick, length * 0.62, 0.5f);
    Room(&out, 0.1, 0.5, 0.06);
    out.Normalise(0.45f);
    out.Fades(0.002, 0.02);
    return out;
}

// A card sent across the felt: a swish that falls in pitch as it slows, then the card settles.
Buffer Deal(int variant) {
    Noise noise(3000 + variant * 15485863);
    const double length = 0.15 + 0.02 * variant;
    Buffer swish(length + 0.03);
    for (size_t i = 0; i < swish.Size(); i++) {
        double t = (double)i / kRate;
        double progress = std::min(1.0, t / length);
        float env = (float)(std::sin(kPi * std::min(1.0, t / length)) * (1.0 - 0.4 * progress));
        swish.s[i] = noise.White() * env;
    }
    // A slowly falling band: run the filter in short slices, each tuned to where the card is.
    Buffer shaped(swish.Seconds());
    const size_t slice = 256;
    Biquad band = Biquad::BandPass(5200, 0.9);
    for (size_t start = 0; start < swish.Size(); start += slice) {
        double progress = std::min(1.0, (double)start / kRate / length);
        band.Retune(Biquad::BandPass(5200 - 3000 * progress, 0.9));
        for (size_t i = start; i < std::min(swish.Size(), start + slice); i++) shaped.s[i] = band.Run(swish.s[i]);
    }
    // Felt swallows the highest hiss.
    Biquad::LowPass(6500, 0.7).Apply(&shaped);
    Buffer out(0.0);
    out.Mix(shaped, 0.0, 1.0f);
    Buffer settle = CardDrop(variant);
    out.Mix(settle, length * 0.85, 0.35f);
    out.Normalise(0.5f);
    out.Fades(0.003, 0.02);
    return out;
}

// Hearts broken: a bright crack and two falling glassy notes.
Buffer Broken() {
    Noise noise(4242);
    Buffer crack(0.08);
    for (size_t i = 0; i < crack.Size(); i++) crack.s[i] = noise.White() * AttackDecay((double)i / kRate, 0.0005, 0.012);
    Biquad::HighPass(2500, 0.8).Apply(&crack);
    Buffer out(0.0);
    out.Mix(crack, 0.0, 0.5f);
    out.Mix(Bell(Note(88), 0.9, 0.8), 0.01, 0.5f);
    out.Mix(Bell(Note(83), 1.0, 0.7), 0.16, 0.45f);
    out.Mix(Bell(Note(76), 1.1, 0.5), 0.32, 0.35f);
    Room(&out, 0.3, 1.0, 0.5);
    out.Normalise(0.7f);
    out.Fades(0.0005, 0.15);
    return out;
}

// The queen of spades taken: a dark brass pickup note and a low diminished chord.
Buffer BlackLady() {
    Buffer out(0.0);
    out.Mix(Brass(Note(50), 0.2, 0.0), 0.0, 0.5f);
    for (int n : {45, 48, 51}) out.Mix(Brass(Note(n), 1.1, 0.006), 0.22, 0.32f);
    out.Mix(Bell(Note(33), 1.4, 0.3), 0.22, 0.35f);
    Biquad::LowPass(2200, 0.7).Apply(&out);
    Room(&out, 0.25, 1.2, 0.6);
    out.Normalise(0.75f);
    out.Fades(0.005, 0.3);
    return out;
}

// The bonus card taken: a sparkling rising arpeggio.
Buffer Bonus() {
    Buffer out(0.0);
    const int notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; i++) out.Mix(Bell(Note(notes[i]), 0.7, 0.6), 0.06 * i, 0.35f);
    Room(&out, 0.3, 0.9, 0.5);
    out.Normalise(0.7f);
    out.Fades(0.001, 0.2);
    return out;
}

// A player shot the moon: a rising shimmer over a wide major-seventh chord.
Buffer Moon() {
    Buffer out(0.0);
    out.Mix(Glide(220, 880, 0.9, 0.5), 0.0, 0.25f);
    out.Mix(Glide(330, 1320, 0.9, 0.5), 0.03, 0.15f);
    const int chord[] = {60, 64, 67, 71, 76, 79, 83, 88};
    for (int i = 0; i < 8; i++) out.Mix(Bell(Note(chord[i]), 1.6, 0.5), 0.35 + 0.09 * i, 0.22f);
    out.Mix(Mallet(Note(48), 1.8), 0.35, 0.35f);
    Room(&out, 0.4, 1.4, 0.9);
    out.Normalise(0.75f);
    out.Fades(0.01, 0.4);
    return out;
}

// The game won: a brass pickup triplet into a bright major chord with bells.
Buffer WinGame() {
    Buffer out(0.0);
    for (int i = 0; i < 3; i++) out.Mix(Brass(Note(67), 0.11, 0.0), 0.12 * i, 0.4f);
    for (int n : {60, 64, 67, 72}) out.Mix(Brass(Note(n), 1.0, 0.005), 0.36, 0.25f);
    for (int i = 0; i < 4; i++) out.Mix(Bell(Note(84 + (i == 1 ? 4 : i == 2 ? 7 : i == 3 ? 12 : 0)), 0.9, 0.5), 0.4 + 0.07 * i, 0.18f);
    Room(&out, 0.3, 1.1, 0.7);
    out.Normalise(0.8f);
    out.Fades(0.003, 0.3);
    return out;
}

// The game ended between first and last: a calm two-chord close on soft mallets.
Buffer MiddleGame() {
    Buffer out(0.0);
    for (int n : {65, 69, 72}) out.Mix(Mallet(Note(n), 0.8), 0.0, 0.3f);
    for (int n : {64, 67, 72}) out.Mix(Mallet(Note(n), 1.2), 0.38, 0.3f);
    out.Mix(Mallet(Note(48), 1.2), 0.38, 0.25f);
    Room(&out, 0.3, 1.0, 0.6);
    out.Normalise(0.7f);
    out.Fades(0.003, 0.3);
    return out;
}

// The game lost: four falling brass notes, the last one wavering.
Buffer LoseGame() {
    Buffer out(0.0);
    const int notes[] = {55, 54, 53};
    for (int i = 0; i < 3; i++) out.Mix(Brass(Note(notes[i]), 0.34, 0.0), 0.36 * i, 0.45f);
    out.Mix(Brass(Note(52), 1.1, 0.02), 1.08, 0.45f);
    Biquad::LowPass(2600, 0.7).Apply(&out);
    Room(&out, 0.25, 1.0, 0.5);
    out.Normalise(0.75f);
    out.Fades(0.005, 0.3);
    return out;
}

// Two soft mallet notes, for the short network cues.
Buffer TwoNotes(int first, int second, double gap) {
    Buffer out(0.0);
    out.Mix(Mallet(Note(first), 0.5), 0.0, 0.5f);
    out.Mix(Mallet(Note(second), 0.7), gap, 0.5f);
    Room(&out, 0.25, 0.8, 0.4);
    out.Normalise(0.6f);
    out.Fades(0.002, 0.15);
    return out;
}

Buffer OneBell(int note, double seconds, float peak) {
    Buffer out(0.0);
    out.Mix(Bell(Note(note), seconds, 0.4), 0.0, 0.5f);
    Room(&out, 0.25, 0.8, 0.3);
    out.Normalise(peak);
    out.Fades(0.001, 0.1);
    return out;
}

Buffer IncomingRequest() {
    Buffer out(0.0);
    for (int i = 0; i < 3; i++) out.Mix(Bell(Note(81), 0.35, 0.5), 0.15 * i, 0.4f);
    Room(&out, 0.2, 0.8, 0.3);
    out.Normalise(0.6f);
    out.Fades(0.001, 0.1);
    return out;
}

Buffer ConnectOk() {
    Buffer out(0.0);
    out.Mix(Mallet(Note(72), 0.4), 0.0, 0.35f);
    out.Mix(Mallet(Note(76), 0.4), 0.0, 0.3f);
    out.Mix(Mallet(Note(79), 0.7), 0.13, 0.45f);
    Room(&out, 0.25, 0.8, 0.4);
    out.Normalise(0.6f);
    out.Fades(0.002, 0.15);
    return out;
}

Buffer ConnectFail() {
    Buffer out(0.0);
    out.Mix(Brass(Note(52), 0.2, 0.0), 0.0, 0.45f);
    out.Mix(Brass(Note(46), 0.45, 0.01), 0.2, 0.45f);
    Biquad::LowPass(1800, 0.7).Apply(&out);
    Room(&out, 0.2, 0.8, 0.3);
    out.Normalise(0.6f);
    out.Fades(0.003, 0.15);
    return out;
}

Buffer StartGame() {
    Buffer out(0.0);
    out.Mix(Brass(Note(67), 0.12, 0.0), 0.0, 0.4f);
    for (int n : {60, 64, 72}) out.Mix(Brass(Note(n), 0.6, 0.004), 0.14, 0.25f);
    out.Mix(Bell(Note(84), 0.7, 0.5), 0.16, 0.2f);
    Room(&out, 0.25, 1.0, 0.4);
    out.Normalise(0.7f);
    out.Fades(0.003, 0.2);
    return out;
}

Buffer ForceLogout() {
    Buffer out(0.0);
    const int notes[] = {72, 69, 65};
    for (int i = 0; i < 3; i++) out.Mix(Mallet(Note(notes[i]), 0.5), 0.14 * i, 0.45f);
    out.Mix(Mallet(Note(41), 0.9), 0.28, 0.35f);
    Room(&out, 0.25, 0.9, 0.4);
    out.Normalise(0.65f);
    out.Fades(0.002, 0.15);
    return out;
}

Buffer Chat() {
    Buffer out = Pluck(Note(86), 0.25, 0.985, 77);
    Biquad::LowPass(5000, 0.7).Apply(&out);
    Room(&out, 0.15, 0.6, 0.15);
    out.Normalise(0.45f);
    out.Fades(0.0005, 0.08);
    return out;
}

// A plain sine at a fixed level: what the sound tests measure.
Buffer Tone(double hz, double seconds, float level) {
    Buffer out(seconds);
    for (size_t i = 0; i < out.Size(); i++) out.s[i] = level * (float)std::sin(2 * kPi * hz * (double)i / kRate);
    out.Fades(0.002, 0.002);
    return out;
}

// An award level reached: a bell fanfare that grows with the level, from a two-note chime (unlocked) to a bright
// rising major arpeggio over a brass chord (gold).
Buffer Award(int level) {
    Buffer out(0.0);
    const int steps[] = {0, 4, 7, 12, 16};
    const int base = 72 + (level - 1) * 2;
    const int notes = level + 1;
    for (int i = 0; i < notes; i++) {
        out.Mix(Bell(Note(base + steps[i]), 0.8 + 0.1 * level, 0.5 + 0.1 * level), 0.09 * i, 0.4f);
    }
    if (level >= 3) {
        for (int n : {base - 12, base - 5, base}) out.Mix(Brass(Note(n), 0.7 + 0.15 * level, 0.004), 0.09 * notes, 0.2f);
    }
    Room(&out, 0.25 + 0.03 * level, 1.0, 0.5);
    out.Normalise(0.7f);
    out.Fades(0.002, 0.25);
    return out;
}

struct Recipe {
    std::string file;
    std::function<Buffer()> make;
};

std::vector<Recipe> GameSounds() {
    std::vector<Recipe> list;
    for (int i = 1; i <= 5; i++) {
        list.push_back({"CardDrop" + std::to_string(i) + ".wav", [i] { return CardDrop(i - 1); }});
        list.push_back({"CardPickup" + std::to_string(i) + ".wav", [i] { return CardPickup(i - 1); }});
        list.push_back({"Deal0" + std::to_string(i) + ".wav", [i] { return Deal(i - 1); }});
    }
    list.push_back({"Broken.wav", Broken});
    list.push_back({"BlackLady.wav", BlackLady});
    list.push_back({"Bonus.wav", Bonus});
    list.push_back({"Unlock.wav", [] { return Award(1); }});
    list.push_back({"Bronze.wav", [] { return Award(2); }});
    list.push_back({"Silver.wav", [] { return Award(3); }});
    list.push_back({"Gold.wav", [] { return Award(4); }});
    list.push_back({"Moon.wav", Moon});
    list.push_back({"WinGame.wav", WinGame});
    list.push_back({"MiddleGame.wav", MiddleGame});
    list.push_back({"LoseGame.wav", LoseGame});
    list.push_back({"MpLogin.wav", [] { return TwoNotes(76, 81, 0.11); }});
    list.push_back({"MpLogout.wav", [] { return TwoNotes(81, 76, 0.11); }});
    list.push_back({"MpPlOnline.wav", [] { return OneBell(84, 0.5, 0.5f); }});
    list.push_back({"MpPlOffline.wav", [] { return OneBell(77, 0.35, 0.4f); }});
    list.push_back({"MpIncomingReq.wav", IncomingRequest});
    list.push_back({"MpConnectOk.wav", ConnectOk});
    list.push_back({"MpConnectFail.wav", ConnectFail});
    list.push_back({"MpStartGame.wav", StartGame});
    list.push_back({"MpForceLogout.wav", ForceLogout});
    list.push_back({"MpChat.wav", Chat});
    return list;
}

std::vector<Recipe> TestSounds() {
    return {{"Tone440.wav", [] { return Tone(440, 0.15, 0.5f); }},
            {"Tone1000Long.wav", [] { return Tone(1000, 1.0, 0.5f); }}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "game") != 0 && std::strcmp(argv[2], "test") != 0)) {
        std::fprintf(stderr, "usage: soundgen <folder> game|test\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<Recipe> list = std::strcmp(argv[2], "game") == 0 ? GameSounds() : TestSounds();
    for (const Recipe& r : list) {
        if (!WriteWav(folder + "/" + r.file, r.make())) {
            std::fprintf(stderr, "soundgen: cannot write %s/%s\n", folder.c_str(), r.file.c_str());
            return 1;
        }
    }
    return 0;
}
