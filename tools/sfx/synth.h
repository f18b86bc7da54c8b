#pragma once
// A small offline synthesiser: oscillator layers with envelopes, pitch glides, vibrato and a
// low-pass, mixed into one mono buffer.
#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// Attack, decay and release in seconds, sustain as a level 0..1. The note holds at the sustain level
/// until its gate closes, then releases from wherever it is.
struct Adsr {
    double attack = 0.002;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.05;
};

/// One oscillator note inside a sound. Noise uses `freq` as its sample-and-hold rate (0 = white).
struct Layer {
    Wave wave = Wave::Sine;
    double start = 0.0;        // seconds into the sound
    double gate = 0.1;         // seconds held before the release
    double freq = 440.0;       // Hz when the note starts
    double freqEnd = 0.0;      // Hz reached when the gate closes (exponential glide); 0 = no glide
    double gain = 1.0;
    Adsr env;
    double duty = 0.5;         // square: fraction of the cycle spent high
    double lowpass = 0.0;      // cutoff in Hz when the note starts; 0 = open
    double lowpassEnd = 0.0;   // cutoff when the gate closes; 0 = same as lowpass
    double vibratoHz = 0.0;    // pitch LFO rate
    double vibratoSemis = 0.0; // pitch LFO depth, semitones either way
    double vibratoPhase = 0.0; // LFO start phase in cycles (0.75 starts at the lowest pitch)
};

/// One sound: its layers and how it is finished.
struct Sound {
    std::string file;      // ASCII id, the WAV's name without extension
    std::string gameName;  // what the game calls it
    double seconds = 1.0;  // exact length; a looping sound's tails wrap round to its start
    bool loop = false;
    float volume = 1.0f;   // playback volume the game uses
    std::vector<Layer> layers;
    bool steady = false;   // played at its volume and pitch every time, without the random spread
};

/// Frequency of a note name such as "A4", "C#5" or "Bb3" (A4 = 440 Hz); throws on a bad name.
double noteHz(const std::string& note);

/// Layers for a melody line written as space-separated steps: a note name starts a note, "-" holds
/// the previous one, "." is a rest and "|" (bar line) is ignored. Each note copies `voice`, with
/// start, gate and freq set; `hold` is the fraction of its length the gate stays open.
std::vector<Layer> sequence(const std::string& steps, double stepSeconds, const Layer& voice,
                            double hold = 0.85, double offset = 0.0);

/// Adds `more` to the end of `layers`.
void append(std::vector<Layer>& layers, const std::vector<Layer>& more);

/// Renders the sound: mixed, DC removed, peak-normalised to `peakDbfs`, edges faded (one-shots).
std::vector<float> render(const Sound& sound, double peakDbfs = -3.0);

/// 16-bit PCM of float samples in -1..1 (rounded, clamped).
std::vector<int16_t> toPcm16(const std::vector<float>& samples);

}  // namespace sfx
