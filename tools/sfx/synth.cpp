/*
 * Turns tables of oscillator layers into finished mono samples, and note names or step strings
 * into layers. `render` hashes the sound's file name into a noise seed, has `renderLayer` add each
 * layer into one double buffer, then removes DC, fades a one-shot's edges and scales the peak.
 * Scaling comes last because the earlier steps change the peak. Nothing is kept between calls, so
 * the same Sound gives the same samples.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace sfx {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Deterministic noise, so the same table always gives the same files.
class Noise {
public:
    // Xorshift maps zero to zero, so a zero seed would give a constant -1; a fixed non-zero state
    // replaces it.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// 32-bit FNV-1a. Bytes are read unsigned so the hash doesn't depend on whether char is signed.
uint32_t hashName(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// Smooths the step of a square or saw edge over one sample, which keeps high notes from aliasing.
double polyBlep(double t, double dt) {
    // `t` is the phase in 0..1 and `dt` the phase step per sample. The correction climbs to 1 just
    // before the wrap and from -1 back to 0 just after, so at t = 0 a square gives 1 - 1 = 0,
    // midway up its edge.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double envelope(const Adsr& e, double gate, double t) {
    auto held = [&](double u) {
        // A zero attack or decay fails its test and is skipped, so neither division sees zero.
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.decay) {
            double x = 1.0 - u / e.decay;
            return e.sustain + (1.0 - e.sustain) * x * x;
        }
        return e.sustain;
    };
    if (t < gate) return held(t);
    double r = t - gate;
    if (r >= e.release) return 0.0;
    double x = 1.0 - r / e.release;
    // Release starts from the level reached at the gate. With attack 0.0005, decay 0.015, sustain
    // 0 and gate 0.008, the decay is half done, so release falls from 0.5 squared, 0.25.
    return held(gate) * x * x;
}

// Exponential glide from a to b as x goes 0..1 (held at b after).
double glide(double a, double b, double x) {
    // A zero end means no glide. Otherwise equal times give equal ratios: 1400 to 300 Hz passes
    // about 648 Hz halfway.
    if (b <= 0.0 || a <= 0.0) return a;
    return a * std::pow(b / a, std::min(x, 1.0));
}

void renderLayer(const Layer& layer, uint32_t seed, std::vector<double>& out, bool wrap) {
    const auto total = static_cast<long>(out.size());
    const auto first = std::lround(layer.start * kRate);
    const auto count = std::lround((layer.gate + layer.env.release) * kRate);
    Noise noise(seed);
    double phase = 0.0, held = noise.next();
    double lp1 = 0.0, lp2 = 0.0;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = layer.gate > 0.0 ? t / layer.gate : 1.0;
        double f = glide(layer.freq, layer.freqEnd, x);
        // Depth is in semitones, so the swing is even in pitch, not in Hz: 760 Hz with 5 semitones
        // moves between about 569 and 1014 Hz.
        if (layer.vibratoSemis != 0.0)
            f *= std::pow(2.0, layer.vibratoSemis / 12.0 *
                                   std::sin(kTwoPi * (layer.vibratoHz * t + layer.vibratoPhase)));
        double dt = std::min(f / kRate, 0.5);

        double v = 0.0;
        switch (layer.wave) {
            case Wave::Sine: v = std::sin(kTwoPi * phase); break;
            case Wave::Triangle: v = 4.0 * std::abs(phase - 0.5) - 1.0; break;
            case Wave::Saw: v = 2.0 * phase - 1.0 - polyBlep(phase, dt); break;
            case Wave::Square:
                v = (phase < layer.duty ? 1.0 : -1.0) + polyBlep(phase, dt) -
                    polyBlep(std::fmod(phase + 1.0 - layer.duty, 1.0), dt);
                break;
            case Wave::Noise:
                // White noise draws every sample; a rate such as 700 Hz holds each value for about
                // 63 samples.
                if (layer.freq <= 0.0 || layer.freq >= kRate) {
                    v = noise.next();
                } else {
                    if (phase + dt >= 1.0) held = noise.next();
                    v = held;
                }
                break;
        }
        // Summing steps keeps the waveform continuous while the pitch moves.
        phase += dt;
        phase -= std::floor(phase);

        if (layer.lowpass > 0.0) {
            double cutoff = std::min(glide(layer.lowpass, layer.lowpassEnd, x), 0.45 * kRate);
            // Two equal one-pole stages run in series. `a` stays between 0 and 1; 1800 Hz gives
            // about 0.23.
            double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
            lp1 += a * (v - lp1);
            lp2 += a * (lp1 - lp2);
            v = lp2;
        }

        long index = first + i;
        if (wrap) {
            index %= total;
        } else if (index >= total) {
            break;
        }
        out[static_cast<std::size_t>(index)] += v * layer.gain * envelope(layer.env, layer.gate, t);
    }
}

// One-pole high-pass at about 14 Hz. A looping sound is filtered twice round so the filter is already
// settled where the loop joins, which keeps the seam clean.
void removeDc(std::vector<double>& s, bool loop) {
    constexpr double r = 0.998;
    double x1 = 0.0, y1 = 0.0;
    auto pass = [&](bool write) {
        for (double& v : s) {
            double y = v - x1 + r * y1;
            // Save the raw input before `v` is overwritten; the next difference needs it.
            x1 = v;
            y1 = y;
            if (write) v = y;
        }
    };
    if (loop && !s.empty()) {
        // In a loop, the last sample is the one heard before the first.
        x1 = s.back();
        pass(false);
    }
    pass(true);
    // Whatever offset the filter leaves (a short sound barely lets it settle), take out directly.
    double mean = 0.0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(std::max<std::size_t>(s.size(), 1));
    for (double& v : s) v -= mean;
}

}  // namespace

double noteHz(const std::string& note) {
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw std::invalid_argument("bad note " + note);
    int semis = kSemis[note[0] - 'A'];
    std::size_t i = 1;
    if (note[i] == '#') ++semis, ++i;
    else if (note[i] == 'b') --semis, ++i;
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') throw std::invalid_argument("bad note " + note);
    // Octaves turn over at C, and A4 is (4 + 1) * 12 + 9 = 69. A flat may cross the boundary: Cb4
    // gives 59, the same as B3.
    int midi = (note[i] - '0' + 1) * 12 + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<Layer> sequence(const std::string& steps, double stepSeconds, const Layer& voice, double hold,
                            double offset) {
    std::vector<Layer> out;
    std::string text = steps;
    std::replace(text.begin(), text.end(), '|', ' ');
    std::istringstream in(text);
    std::string token;
    double t = offset;
    int length = 0;  // steps of the open note
    auto close = [&] {
        // A note's length is known only once the next note, a rest or the end arrives, so its gate
        // is set here, before another layer is pushed.
        if (length > 0) out.back().gate = length * stepSeconds * hold;
        length = 0;
    };
    while (in >> token) {
        if (token == "-") {
            // After a rest there is no note to extend, so "-" just lets more silence pass.
            if (length > 0) ++length;
        } else if (token == ".") {
            close();
        } else {
            close();
            Layer note = voice;
            note.start = t;
            // The voice's glide is kept as a ratio, so each note bends by the same interval.
            double ratio = voice.freqEnd > 0.0 ? voice.freqEnd / voice.freq : 0.0;
            note.freq = noteHz(token);
            note.freqEnd = note.freq * ratio;
            out.push_back(note);
            length = 1;
        }
        t += stepSeconds;
    }
    close();
    return out;
}

// `more` must not be `layers` itself, as insert can't take a range from its own vector.
void append(std::vector<Layer>& layers, const std::vector<Layer>& more) {
    layers.insert(layers.end(), more.begin(), more.end());
}

std::vector<float> render(const Sound& sound, double peakDbfs) {
    std::vector<double> mix(static_cast<std::size_t>(std::lround(sound.seconds * kRate)), 0.0);
    // Renaming a sound or reordering its layers changes its noise.
    uint32_t seed = hashName(sound.file);
    for (std::size_t i = 0; i < sound.layers.size(); ++i)
        renderLayer(sound.layers[i], seed + static_cast<uint32_t>(i) * 7919u, mix, sound.loop);
    // This must precede the fades, since subtracting the mean would lift the silent ends off zero.
    removeDc(mix, sound.loop);

    if (!sound.loop) {
        // Short fades so a one-shot starts and ends on silence whatever its layers do.
        const std::size_t in = kRate / 1000, out = kRate / 200;
        for (std::size_t i = 0; i < std::min(in, mix.size()); ++i) mix[i] *= static_cast<double>(i) / in;
        for (std::size_t i = 0; i < std::min(out, mix.size()); ++i)
            mix[mix.size() - 1 - i] *= static_cast<double>(i) / out;
    }

    double peak = 0.0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    // Layer gains matter only relative to each other, as the peak is scaled to the target: -3 dBFS
    // is about 0.708. Silence stays silent.
    double scale = peak > 0.0 ? std::pow(10.0, peakDbfs / 20.0) / peak : 0.0;
    std::vector<float> result(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) result[i] = static_cast<float>(mix[i] * scale);
    return result;
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lround(samples[i] * 32767.0), -32767L, 32767L));
    return out;
}

}  // namespace sfx
