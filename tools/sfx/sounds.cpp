// The game's sounds. Each is a list of layers (see synth.h); tweak numbers here and rerun
// `quorl-sfx assets/Sounds` then `quorl-sfx --check assets/Sounds`.
#include "sounds.h"

namespace sfx {
namespace {

using W = Wave;

// A bell-like note: a sine with two quieter partials that die away faster.
std::vector<Layer> bell(double start, const char* note, double gate, double gain, double ring = 0.25) {
    double f = noteHz(note);
    return {
        {.wave = W::Sine, .start = start, .gate = gate, .freq = f, .gain = gain,
         .env = {0.002, ring, 0.0, 0.1}},
        {.wave = W::Sine, .start = start, .gate = gate, .freq = 2.0 * f, .gain = gain * 0.35,
         .env = {0.001, ring * 0.5, 0.0, 0.05}},
        {.wave = W::Sine, .start = start, .gate = gate, .freq = 3.01 * f, .gain = gain * 0.15,
         .env = {0.001, ring * 0.3, 0.0, 0.03}},
    };
}

// A brassy note: a saw through a closing low-pass, doubled by a slightly detuned square.
std::vector<Layer> brass(double start, const char* note, double gate, double gain, double vibrato = 0.0) {
    double f = noteHz(note);
    return {
        {.wave = W::Saw, .start = start, .gate = gate, .freq = f, .gain = gain,
         .env = {0.015, 0.08, 0.7, 0.12}, .lowpass = 4000, .lowpassEnd = 1800,
         .vibratoHz = 5.5, .vibratoSemis = vibrato},
        {.wave = W::Square, .start = start, .gate = gate, .freq = f * 1.003, .gain = gain * 0.4,
         .env = {0.015, 0.08, 0.6, 0.12}, .duty = 0.35, .lowpass = 2500,
         .vibratoHz = 5.5, .vibratoSemis = vibrato},
    };
}

Sound kill() {
    return {"kill", "Kill", 0.15, false, 0.75, {
        // snap: falling square chirp
        {.wave = W::Square, .gate = 0.05, .freq = 1400, .freqEnd = 300, .gain = 0.55,
         .env = {0.001, 0.08, 0.0, 0.05}, .duty = 0.3, .lowpass = 7000},
        // body under it
        {.wave = W::Triangle, .gate = 0.07, .freq = 520, .freqEnd = 140, .gain = 0.6,
         .env = {0.001, 0.12, 0.0, 0.07}},
        // the crunch
        {.wave = W::Noise, .gate = 0.015, .freq = 0, .gain = 0.45,
         .env = {0.0005, 0.02, 0.0, 0.02}, .lowpass = 9000},
    }};
}

Sound upgrade() {
    Sound s{"upgrade", "UpGroud", 0.6, false, 0.8, {}};
    // C major arpeggio rising, each note ringing on
    append(s.layers, bell(0.00, "C5", 0.20, 0.45));
    append(s.layers, bell(0.07, "E5", 0.20, 0.45));
    append(s.layers, bell(0.14, "G5", 0.20, 0.50));
    append(s.layers, bell(0.21, "C6", 0.28, 0.60, 0.3));
    // a soft upward shimmer through it
    s.layers.push_back({.wave = W::Triangle, .start = 0.0, .gate = 0.35, .freq = 500, .freqEnd = 1600,
                        .gain = 0.12, .env = {0.05, 0.3, 0.0, 0.1}, .lowpass = 3000});
    return s;
}

Sound hurt() {
    return {"hurt", "被吃", 0.3, false, 0.8, {
        // low sine drop
        {.wave = W::Sine, .gate = 0.18, .freq = 160, .freqEnd = 45, .gain = 1.0,
         .env = {0.002, 0.2, 0.0, 0.1}},
        // muffled knock
        {.wave = W::Triangle, .gate = 0.08, .freq = 240, .freqEnd = 90, .gain = 0.4,
         .env = {0.001, 0.08, 0.0, 0.05}, .lowpass = 700},
        // dull impact noise
        {.wave = W::Noise, .gate = 0.04, .freq = 0, .gain = 0.6,
         .env = {0.001, 0.05, 0.0, 0.1}, .lowpass = 600, .lowpassEnd = 150},
    }};
}

Sound maxlv() {
    Sound s{"maxlv", "MaxLV", 1.2, false, 0.85, {}};
    // da-da-da-daaa: a quick pickup into a held C major chord
    append(s.layers, brass(0.00, "G4", 0.09, 0.60));
    append(s.layers, brass(0.12, "C5", 0.09, 0.60));
    append(s.layers, brass(0.24, "E5", 0.09, 0.60));
    append(s.layers, brass(0.36, "G5", 0.12, 0.65));
    append(s.layers, brass(0.52, "C5", 0.50, 0.25, 0.12));
    append(s.layers, brass(0.52, "E5", 0.50, 0.25, 0.12));
    append(s.layers, brass(0.52, "G5", 0.50, 0.25, 0.12));
    append(s.layers, brass(0.52, "C6", 0.50, 0.30, 0.12));
    // a sparkle on the final chord
    append(s.layers, bell(0.52, "C7", 0.3, 0.12, 0.4));
    // a soft timpani hit on the downbeat
    s.layers.push_back({.wave = W::Sine, .start = 0.52, .gate = 0.2, .freq = 110, .freqEnd = 80, .gain = 0.5,
                        .env = {0.002, 0.3, 0.0, 0.15}});
    return s;
}

Sound boom() {
    return {"boom", "Boom", 0.9, false, 0.85, {
        // the thump
        {.wave = W::Sine, .gate = 0.35, .freq = 110, .freqEnd = 32, .gain = 1.0,
         .env = {0.002, 0.4, 0.0, 0.2}},
        // blast noise closing down into a rumble
        {.wave = W::Noise, .gate = 0.1, .freq = 0, .gain = 0.9,
         .env = {0.001, 0.4, 0.35, 0.75}, .lowpass = 5000, .lowpassEnd = 250},
        // rough, slower grit in the tail
        {.wave = W::Noise, .start = 0.03, .gate = 0.2, .freq = 700, .gain = 0.45,
         .env = {0.01, 0.3, 0.2, 0.6}, .lowpass = 900, .lowpassEnd = 200},
    }};
}

Sound warning() {
    // Two up-and-down sweeps: the pitch LFO starts at its lowest point and one cycle takes 0.7 s, so
    // the 1.4 s gate holds exactly two.
    Layer siren{.wave = W::Saw, .gate = 1.4, .freq = 760, .gain = 0.45, .env = {0.03, 0.0, 1.0, 0.09},
                .lowpass = 2600, .vibratoHz = 1.0 / 0.7, .vibratoSemis = 5.0, .vibratoPhase = 0.75};
    Layer body = siren;
    body.wave = W::Square;
    body.freq = 762;
    body.gain = 0.3;
    body.lowpass = 1800;
    Layer low = siren;
    low.wave = W::Triangle;
    low.freq = 380;
    low.gain = 0.35;
    low.lowpass = 0;
    return {"warning", "Warning", 1.5, false, 0.6, {siren, body, low}};
}

Sound selectClick() {
    return {"select", "选择", 0.06, false, 0.6, {
        {.wave = W::Sine, .gate = 0.008, .freq = 1800, .freqEnd = 1200, .gain = 0.8,
         .env = {0.0005, 0.015, 0.0, 0.02}},
        {.wave = W::Triangle, .gate = 0.008, .freq = 900, .gain = 0.3, .env = {0.0005, 0.015, 0.0, 0.02}},
        {.wave = W::Noise, .gate = 0.002, .freq = 0, .gain = 0.25, .env = {0.0003, 0.004, 0.0, 0.004},
         .lowpass = 5000},
    }};
}

Sound reward() {
    Sound s{"reward", "Rem", 0.8, false, 0.8, {}};
    // a fast pentatonic run up...
    const char* run[] = {"C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7"};
    for (int i = 0; i < 8; ++i) append(s.layers, bell(0.035 * i, run[i], 0.04, 0.28, 0.16));
    // ...then twinkles scattered over the tail
    struct Twinkle { double at; const char* note; double gain; };
    const Twinkle twinkles[] = {{0.30, "G7", 0.16}, {0.36, "E7", 0.13}, {0.43, "C8", 0.11},
                                {0.50, "A7", 0.10}, {0.57, "E7", 0.08}, {0.63, "G7", 0.06}};
    for (const auto& t : twinkles) append(s.layers, bell(t.at, t.note, 0.02, t.gain, 0.1));
    // a warm chord under it all
    s.layers.push_back({.wave = W::Sine, .gate = 0.3, .freq = noteHz("C5"), .gain = 0.18,
                        .env = {0.02, 0.2, 0.5, 0.35}});
    s.layers.push_back({.wave = W::Sine, .gate = 0.3, .freq = noteHz("G5"), .gain = 0.12,
                        .env = {0.02, 0.2, 0.5, 0.35}});
    return s;
}

Sound rank() {
    // 24 ticks in exactly 2 s, so the loop joins on the beat. Alternating pitch, accent every fourth.
    Sound s{"rank", "Rank", 2.0, true, 0.6, {}};
    const double tick = 2.0 / 24.0;
    for (int i = 0; i < 24; ++i) {
        double accent = i % 4 == 0 ? 1.0 : 0.65;
        double f = i % 2 == 0 ? 2000.0 : 1650.0;
        s.layers.push_back({.wave = W::Square, .start = i * tick, .gate = 0.004, .freq = f, .gain = 0.5 * accent,
                            .env = {0.0005, 0.02, 0.0, 0.015}, .duty = 0.25, .lowpass = 7000});
        s.layers.push_back({.wave = W::Triangle, .start = i * tick, .gate = 0.01, .freq = 900, .freqEnd = 600,
                            .gain = 0.35 * accent, .env = {0.0005, 0.03, 0.0, 0.02}});
        s.layers.push_back({.wave = W::Noise, .start = i * tick, .gate = 0.003, .freq = 0, .gain = 0.2 * accent,
                            .env = {0.0003, 0.01, 0.0, 0.01}, .lowpass = 4000});
    }
    return s;
}

// The moments. Each is short and sits over what plays with it: a level up over "UpGroud"'s
// arpeggio, a new best over the end screen, the spin's grade as the run starts, a world unlocked.
// They are steady: the game plays them without drawing a random spread.

Sound levelUp() {
    // A bright upward swoosh that lands on two quick high bells, above the grade-up arpeggio.
    Sound s{"levelup", "LevelUp", 0.5, false, 0.7, {}};
    s.steady = true;
    s.layers.push_back({.wave = W::Noise, .gate = 0.16, .freq = 0, .gain = 0.35,
                        .env = {0.06, 0.1, 0.0, 0.06}, .lowpass = 1200, .lowpassEnd = 9000});
    s.layers.push_back({.wave = W::Triangle, .gate = 0.16, .freq = 700, .freqEnd = 2100, .gain = 0.25,
                        .env = {0.04, 0.12, 0.0, 0.05}});
    append(s.layers, bell(0.17, "G6", 0.06, 0.4, 0.18));
    append(s.layers, bell(0.25, "C7", 0.1, 0.5, 0.22));
    return s;
}

Sound newBest() {
    // A quick "ta-da-DA": two pickups into a bright major sixth, a sparkle on top.
    Sound s{"newbest", "NewBest", 0.85, false, 0.8, {}};
    s.steady = true;
    append(s.layers, brass(0.00, "E5", 0.07, 0.45));
    append(s.layers, brass(0.10, "G5", 0.07, 0.45));
    append(s.layers, brass(0.22, "C6", 0.35, 0.40, 0.15));
    append(s.layers, brass(0.22, "E5", 0.35, 0.25, 0.15));
    append(s.layers, brass(0.22, "A5", 0.35, 0.22, 0.15));
    append(s.layers, bell(0.24, "E7", 0.04, 0.18, 0.2));
    append(s.layers, bell(0.32, "G7", 0.04, 0.14, 0.2));
    append(s.layers, bell(0.40, "C8", 0.04, 0.10, 0.2));
    return s;
}

Sound startGrade() {
    // The reels' result lands: a soft drum hit under a short, open chord stab.
    Sound s{"startgrade", "StartGrade", 0.55, false, 0.75, {}};
    s.steady = true;
    s.layers.push_back({.wave = W::Sine, .gate = 0.1, .freq = 180, .freqEnd = 60, .gain = 0.8,
                        .env = {0.002, 0.18, 0.0, 0.1}});
    s.layers.push_back({.wave = W::Noise, .gate = 0.02, .freq = 0, .gain = 0.3, .env = {0.001, 0.05, 0.0, 0.05},
                        .lowpass = 4000, .lowpassEnd = 800});
    append(s.layers, brass(0.01, "G4", 0.16, 0.35));
    append(s.layers, brass(0.01, "D5", 0.16, 0.30));
    append(s.layers, brass(0.01, "G5", 0.16, 0.30));
    append(s.layers, bell(0.02, "D7", 0.05, 0.12, 0.25));
    return s;
}

Sound unlock() {
    // A door opening on a new world: a shimmering rise, then a warm chord with bells ringing out.
    Sound s{"unlock", "Unlock", 1.0, false, 0.8, {}};
    s.steady = true;
    const char* rise[] = {"D5", "F#5", "A5", "D6", "F#6"};
    for (int i = 0; i < 5; ++i) append(s.layers, bell(0.045 * i, rise[i], 0.04, 0.3, 0.2));
    append(s.layers, brass(0.28, "D5", 0.4, 0.28, 0.1));
    append(s.layers, brass(0.28, "F#5", 0.4, 0.24, 0.1));
    append(s.layers, brass(0.28, "A5", 0.4, 0.24, 0.1));
    append(s.layers, bell(0.30, "D7", 0.05, 0.2, 0.35));
    append(s.layers, bell(0.42, "A6", 0.05, 0.15, 0.3));
    append(s.layers, bell(0.54, "F#7", 0.05, 0.1, 0.25));
    s.layers.push_back({.wave = W::Triangle, .gate = 0.3, .freq = 300, .freqEnd = 1200, .gain = 0.1,
                        .env = {0.1, 0.2, 0.0, 0.1}, .lowpass = 2500});
    return s;
}

// The background tune: 8 bars of 4/4 at 140 bpm (13.7 s), C - G - Am - F twice. Every part is written
// in eighth notes; note tails past the end wrap round to the start so the loop is seamless.
Sound bg() {
    const double beat = 60.0 / 140.0;
    const double eighth = beat / 2.0;
    Sound s{"bg", "BG", 32 * beat, true, 0.45, {}};

    const Layer lead{.wave = W::Square, .gain = 0.20, .env = {0.005, 0.12, 0.55, 0.08}, .duty = 0.25,
                     .lowpass = 3500, .vibratoHz = 5.0, .vibratoSemis = 0.08};
    const char* melody =
        "E5 - G5 - C6 - G5 E5 | D5 - G5 - B5 - A5 G5 | C5 - E5 - A5 - G5 E5 | F5 - A5 - G5 - E5 D5 |"
        "E5 - G5 - C6 - D6 E6 | D6 - B5 - G5 - A5 B5 | C6 - B5 A5 E5 - C5 E5 | F5 - A5 - D5 - E5 G5 |";
    append(s.layers, sequence(melody, eighth, lead));
    Layer leadBody = lead;  // a rounder triangle doubling the line
    leadBody.wave = W::Triangle;
    leadBody.gain = 0.12;
    leadBody.lowpass = 0;
    append(s.layers, sequence(melody, eighth, leadBody));

    const Layer bass{.wave = W::Triangle, .gain = 0.45, .env = {0.004, 0.15, 0.6, 0.05}};
    append(s.layers, sequence(
        "C3 - G3 - C4 - G3 - | G2 - D3 - G3 - D3 - | A2 - E3 - A3 - E3 - | F2 - C3 - F3 - C3 - |"
        "C3 - G3 - C4 - G3 - | G2 - D3 - G3 - D3 - | A2 - E3 - A3 - E3 - | F2 - C3 - G2 - D3 - |",
        eighth, bass, 0.8));

    // Off-beat chord stabs, one chord per half bar.
    const Layer stab{.wave = W::Sine, .gain = 0.07, .env = {0.003, 0.08, 0.0, 0.05}};
    const char* chords[16][3] = {
        {"C4", "E4", "G4"}, {"C4", "E4", "G4"}, {"B3", "D4", "G4"}, {"B3", "D4", "G4"},
        {"C4", "E4", "A4"}, {"C4", "E4", "A4"}, {"C4", "F4", "A4"}, {"C4", "F4", "A4"},
        {"C4", "E4", "G4"}, {"C4", "E4", "G4"}, {"B3", "D4", "G4"}, {"B3", "D4", "G4"},
        {"C4", "E4", "A4"}, {"C4", "E4", "A4"}, {"C4", "F4", "A4"}, {"B3", "D4", "G4"},
    };
    for (int half = 0; half < 16; ++half)
        for (int offbeat : {1, 3})
            for (const char* note : chords[half]) {
                Layer tone = stab;
                tone.start = (half * 4 + offbeat) * eighth;
                tone.gate = 0.05;
                tone.freq = noteHz(note);
                s.layers.push_back(tone);
                Layer edge = tone;  // a little bite on top
                edge.wave = W::Square;
                edge.gain = 0.03;
                edge.lowpass = 1800;
                s.layers.push_back(edge);
            }

    // Drums, one bar per line: x = hit, . = rest. The last bar adds a fill into the loop.
    const Layer kick{.wave = W::Sine, .gate = 0.05, .freq = 150, .freqEnd = 45, .gain = 0.55,
                     .env = {0.001, 0.1, 0.0, 0.05}};
    const Layer snare{.wave = W::Noise, .gate = 0.02, .freq = 0, .gain = 0.16, .env = {0.001, 0.07, 0.0, 0.05},
                      .lowpass = 5000};
    const Layer hat{.wave = W::Noise, .gate = 0.004, .freq = 0, .gain = 0.08, .env = {0.0005, 0.02, 0.0, 0.01}};
    struct Drum { const Layer& voice; const char* bar; const char* lastBar; };
    const Drum drums[] = {
        {kick, "x...x...", "x...x.x."},
        {snare, "..x...x.", "..x...xx"},
        {hat, ".x.x.x.x", ".x.x.x.x"},
    };
    for (const auto& d : drums)
        for (int bar = 0; bar < 8; ++bar) {
            const char* pattern = bar == 7 ? d.lastBar : d.bar;
            for (int i = 0; i < 8; ++i)
                if (pattern[i] == 'x') {
                    Layer hit = d.voice;
                    hit.start = (bar * 8 + i) * eighth;
                    s.layers.push_back(hit);
                }
        }
    return s;
}

}  // namespace

std::vector<Sound> gameSounds() {
    return {bg(),       kill(),  upgrade(), hurt(),    maxlv(),      boom(),  warning(),
            selectClick(), reward(), rank(),   levelUp(), newBest(), startGrade(), unlock()};
}

}  // namespace sfx
