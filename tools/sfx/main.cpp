// quorl-sfx: renders the game's sounds to WAV files, checks written files, and writes the
// sound list the game loads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sounds.h"

namespace {

namespace fs = std::filesystem;
using sfx::Sound;

// Writes the low byte first whatever the host's byte order, and drops bits above the sixteenth. A
// sample of -2 arrives as 0xFFFE and is stored as FE FF.
void put16(std::vector<char>& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::vector<char>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Each byte goes through uint8_t first, because a signed char of 0xFF would otherwise extend its
// sign over the upper bits. The caller must make sure at + 1 lies inside the buffer.
uint32_t get16(const std::vector<char>& in, std::size_t at) {
    return static_cast<uint8_t>(in[at]) | static_cast<uint32_t>(static_cast<uint8_t>(in[at + 1])) << 8;
}
// The shift binds tighter than the |, so only the second half moves up.
uint32_t get32(const std::vector<char>& in, std::size_t at) { return get16(in, at) | get16(in, at + 2) << 16; }

// 16-bit mono PCM WAV.
bool writeWav(const fs::path& path, const std::vector<int16_t>& samples) {
    std::vector<char> out;
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36, plus the samples.
    put32(out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, sfx::kRate);
    // Bytes per second: one channel of 2-byte samples. The next two fields are the bytes per frame
    // and the bits per sample.
    put32(out, sfx::kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, bytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A file that could not be opened also ends up false here, since writing to it leaves the
    // stream failed.
    return static_cast<bool>(file);
}

// Reads back what writeWav writes (and nothing else); empty with `error` set otherwise.
std::vector<int16_t> readWav(const fs::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 44 bytes is the header writeWav emits with no samples (12 + 24 + 8). The size test comes
    // first so the memcmp calls stay in range; a file that cannot be opened reads as empty and
    // also stops here.
    if (in.size() < 44 || std::memcmp(in.data(), "RIFF", 4) != 0 || std::memcmp(in.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return {};
    }
    std::size_t at = 12;
    bool formatOk = false;
    // Walks the chunks after the 12-byte RIFF header. Each starts with a 4-byte id and a 4-byte
    // size, and chunks other than "fmt " and "data" are stepped over.
    while (at + 8 <= in.size()) {
        uint32_t size = get32(in, at + 4);
        if (std::memcmp(in.data() + at, "fmt ", 4) == 0 && size >= 16) {
            formatOk = get16(in, at + 8) == 1 && get16(in, at + 10) == 1 && get32(in, at + 12) == sfx::kRate &&
                       get16(in, at + 22) == 16;
        } else if (std::memcmp(in.data() + at, "data", 4) == 0) {
            // The format chunk has to come before the data, so a missing or late one gives this
            // error too.
            if (!formatOk) {
                error = "not 16-bit mono PCM at 44100 Hz";
                return {};
            }
            if (at + 8 + size > in.size()) {
                error = "data chunk runs past the end";
                return {};
            }
            std::vector<int16_t> samples(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(get16(in, at + 8 + 2 * i));
            return samples;
        }
        // RIFF pads chunks to an even length without counting the pad in the size: a size of 5
        // moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    error = "no data chunk";
    return {};
}

// 32767 is 0 dB, so half of it is about -6. Zero gets a floor of -200 because its logarithm would
// be minus infinity.
double dbfs(double level) { return level > 0.0 ? 20.0 * std::log10(level / 32767.0) : -200.0; }

// Checks every sound's file in `dir`: format, length, peak near -3 dBFS, no clipping, no DC, silent
// edges on one-shots and no jump where a loop joins. Prints one line per file.
int check(const fs::path& dir) {
    int failures = 0;
    std::uintmax_t totalBytes = 0;
    std::printf("%-12s %-10s %7s %8s %8s %9s  %s\n", "file", "game name", "seconds", "peak dB", "rms dB",
                "dc", "result");
    for (const Sound& sound : sfx::gameSounds()) {
        fs::path path = dir / (sound.file + ".wav");
        std::string error;
        std::vector<int16_t> s = readWav(path, error);
        std::vector<std::string> problems;
        if (!error.empty()) problems.push_back(error);
        // A read error leaves no samples, so such a file reports both problems. Needing two
        // samples also guarantees at least one step for the loop test below.
        if (s.size() < 2) {
            problems.push_back("no samples");
        } else {
            totalBytes += fs::file_size(path);
            auto expected = std::lround(sound.seconds * sfx::kRate);
            // One sample either way is allowed for rounding the length.
            if (std::labs(static_cast<long>(s.size()) - expected) > 1) problems.push_back("wrong length");

            double peak = 0.0, sum = 0.0, squares = 0.0;
            std::size_t clipped = 0;
            std::vector<int> steps;
            steps.reserve(s.size());
            for (std::size_t i = 0; i < s.size(); ++i) {
                double v = s[i];
                peak = std::max(peak, std::abs(v));
                sum += v;
                squares += v * v;
                if (std::abs(v) >= 32767) ++clipped;
                // The samples promote to int before subtracting, so even a jump of 65535 does not
                // overflow.
                if (i > 0) steps.push_back(std::abs(s[i] - s[i - 1]));
            }
            // The mean is a fraction of full scale, so the 0.001 limit below is about 33 sample
            // units.
            double mean = sum / static_cast<double>(s.size()) / 32768.0;
            double rms = std::sqrt(squares / static_cast<double>(s.size()));
            if (clipped > 0) problems.push_back(std::to_string(clipped) + " clipped samples");
            // The band accepts peaks from about 21900 to 24571.
            if (dbfs(peak) < -3.5 || dbfs(peak) > -2.5) problems.push_back("peak not near -3 dBFS");
            if (std::abs(mean) > 0.001) problems.push_back("DC offset");
            if (sound.loop) {
                // The join must look like any other step of the waveform, not a click.
                std::sort(steps.begin(), steps.end());
                // This is the 99.9th percentile step. One second has 44099 steps, so index 44054
                // is taken and the 44 largest are ignored; a few sharp attacks cannot hide a bad
                // seam.
                int typical = steps[steps.size() * 999 / 1000];
                if (std::abs(s.front() - s.back()) > typical) problems.push_back("loop seam jumps");
            } else if (std::abs(s.front()) > 33 || std::abs(s.back()) > 33) {
                problems.push_back("does not start and end on silence");
            }
            // There is no newline, because the verdict printed below finishes the row.
            std::printf("%-12s %-10s %7.3f %8.2f %8.2f %9.6f  ", sound.file.c_str(), sound.gameName.c_str(),
                        static_cast<double>(s.size()) / sfx::kRate, dbfs(peak), dbfs(rms), mean);
        }
        if (problems.empty()) {
            std::printf("ok\n");
        } else {
            // Counts files, not problems, and the loop goes on so one run reports them all.
            ++failures;
            std::string text;
            for (const auto& p : problems) text += (text.empty() ? "" : "; ") + p;
            std::printf("FAIL %s: %s\n", path.string().c_str(), text.c_str());
        }
    }
    std::printf("total %.2f MB\n", static_cast<double>(totalBytes) / 1e6);
    if (totalBytes > 3'000'000) {
        std::printf("FAIL: the sounds take more than 3 MB\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// Stops at the first file that cannot be written; those already written stay in place. File names
// match the ones check() opens and the clips writeData lists.
int writeAll(const fs::path& dir) {
    fs::create_directories(dir);
    for (const Sound& sound : sfx::gameSounds()) {
        fs::path path = dir / (sound.file + ".wav");
        if (!writeWav(path, sfx::toPcm16(sfx::render(sound)))) {
            std::fprintf(stderr, "quorl-sfx: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.string().c_str());
    }
    return 0;
}

// The game's sound list: clip paths are under assets/ without extension. Effects get a little
// random volume and pitch so repeats do not sound mechanical; the looping sounds and the moments'
// stay steady.
int writeData(const fs::path& file) {
    std::string json = "{\n  \"sounds\": [\n";
    auto sounds = sfx::gameSounds();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& s = sounds[i];
        // One value serves both volume and pitch. It is printed with one decimal, so a finer
        // setting such as 0.05 would need a wider format.
        double variance = s.loop || s.steady ? 0.0 : 0.1;
        // snprintf cuts a longer entry short, so the names must leave room for the closing brace
        // and newline.
        char line[512];
        std::snprintf(line, sizeof line,
                      "    { \"name\": \"%s\", \"clip\": \"Sounds/%s\", \"volume\": %.2f, \"volumeVariance\": %.1f, "
                      "\"pitch\": 1.0, \"pitchVariance\": %.1f, \"loop\": %s }%s\n",
                      s.gameName.c_str(), s.file.c_str(), static_cast<double>(s.volume), variance, variance,
                      s.loop ? "true" : "false", i + 1 < sounds.size() ? "," : "");
        json += line;
    }
    json += "  ]\n}\n";
    // A bare file name has no parent path, so there is no directory to create.
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << json;
    if (!out) {
        std::fprintf(stderr, "quorl-sfx: cannot write %s\n", file.string().c_str());
        return 1;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // An argument starting with a dash is not taken as a directory, so a mistyped option falls
    // through to the usage text instead of creating a folder.
    if (args.size() == 1 && args[0][0] != '-') return writeAll(args[0]);
    if (args.size() == 2 && args[0] == "--check") return check(args[1]);
    if (args.size() == 2 && args[0] == "--data") return writeData(args[1]);
    std::fprintf(stderr,
                 "usage: quorl-sfx OUTDIR          write every sound as OUTDIR/<id>.wav\n"
                 "       quorl-sfx --check DIR     check the WAV files in DIR\n"
                 "       quorl-sfx --data FILE     write the sound list (AudioData.json)\n");
    // Wrong usage exits with 2, apart from the 1 returned for failed checks or writes.
    return 2;
}
