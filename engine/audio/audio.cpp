/*
 * Loads WAV files into 16-bit clips and plays them through a backend, either OpenAL or a recorder
 * that stands in when no device opens. Callers hold ids; each call looks up the id's Source, keeps
 * its settings there and forwards to the backend under the backend's own handle. Suspension is
 * layered on top with a per-source held flag, which decides what resume() starts again.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/audio/audio_backend.h"
#include "engine/core/asset_error.h"

namespace engine {

namespace {
// Warnings about calls on unknown sources stop after this many, so a per-frame bug cannot flood the log.
constexpr int kMaxUnknownWarnings = 20;
}  // namespace

// The sample count covers all channels, hence both divisions: 88200 stereo samples at 44100 Hz
// last 1 second.
float AudioClip::seconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(samples.size()) / channels / sampleRate);
}

std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& file, std::string name) {
    auto fail = [&](const std::string& why) {
        return AssetError(file.string() + ": cannot load WAV: " + why);
    };
    SDL_AudioSpec format{};
    Uint8* raw = nullptr;
    Uint32 rawBytes = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &format, &raw, &rawBytes)) throw fail(SDL_GetError());
    // Copied so that SDL's buffer is already freed when a later step throws.
    std::vector<Uint8> data(raw, raw + rawBytes);
    SDL_FreeWAV(raw);

    // Keep the file's rate; OpenAL resamples. More than two channels become stereo.
    int channels = std::min<int>(format.channels, 2);
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS,
                                   static_cast<Uint8>(channels), format.freq);
    if (needed < 0) throw fail(SDL_GetError());
    // Zero means the data already has the target format. Otherwise SDL converts in place, so the
    // buffer first grows by len_mult to hold the largest intermediate size, then shrinks to the
    // len_cvt bytes really produced.
    if (needed > 0) {
        cvt.len = static_cast<int>(data.size());
        data.resize(data.size() * static_cast<std::size_t>(cvt.len_mult));
        cvt.buf = data.data();
        if (SDL_ConvertAudio(&cvt) != 0) throw fail(SDL_GetError());
        data.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    if (data.size() < sizeof(int16_t) * static_cast<std::size_t>(channels)) throw fail("no audio data");

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = format.freq;
    clip->channels = channels;
    // Rounds down to whole frames: 10 bytes of stereo make 2 frames, so 4 samples are copied and
    // the last 2 bytes dropped.
    std::size_t frames = data.size() / (sizeof(int16_t) * channels);
    clip->samples.resize(frames * channels);
    std::memcpy(clip->samples.data(), data.data(), clip->samples.size() * sizeof(int16_t));
    return clip;
}

Audio::Audio(Mode mode, Log& log) : log_(log) {
    if (mode != Mode::Recording) {
        std::string failure;
        backend_ = makeOpenAlBackend(mode == Mode::Loopback, log_, failure);
        if (!backend_) log_.warning("audio: no sound device (" + failure + "); the game runs silent");
    }
    // From here on backend_ is never null, which is why the other methods use it unchecked.
    if (!backend_) backend_ = makeRecordingBackend();
}

Audio::~Audio() = default;

bool Audio::hasDevice() const { return backend_->hasDevice(); }

Audio::SourceId Audio::createSource() {
    // Ids count up and are not reused, so a stale id cannot reach a newer source.
    SourceId id = nextId_++;
    sources_[id].handle = backend_->createSource();
    return id;
}

void Audio::destroySource(SourceId id) {
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    backend_->destroySource(it->second.handle);
    sources_.erase(it);
}

void Audio::setClip(SourceId id, std::shared_ptr<const AudioClip> clip) {
    if (Source* s = find(id, "setClip")) {
        // The backend gets the clip before the move empties the local pointer. Clearing held keeps
        // resume() from starting the new clip.
        backend_->setClip(s->handle, clip);
        s->clip = std::move(clip);
        s->held = false;
    }
}

void Audio::setVolume(SourceId id, float volume) {
    if (Source* s = find(id, "setVolume")) {
        s->volume = volume > 0.0f ? volume : 0.0f;  // also turns NaN into silence
        backend_->setVolume(s->handle, s->volume);
    }
}

void Audio::setPitch(SourceId id, float pitch) {
    if (Source* s = find(id, "setPitch")) {
        // AL rejects a pitch <= 0; NaN lands on the minimum too.
        s->pitch = pitch > kMinPitch ? std::min(pitch, kMaxPitch) : kMinPitch;
        backend_->setPitch(s->handle, s->pitch);
    }
}

void Audio::setLoop(SourceId id, bool loop) {
    if (Source* s = find(id, "setLoop")) {
        s->loop = loop;
        backend_->setLoop(s->handle, loop);
    }
}

void Audio::play(SourceId id) {
    if (Source* s = find(id, "play")) {
        record(AudioEvent::Play, *s);
        backend_->play(s->handle);
        // A source that did not start, and so is not Playing, is not held and stays silent at
        // resume().
        if (suspended_ && backend_->state(s->handle) == SourceState::Playing) {
            backend_->pause(s->handle);
            s->held = true;
        }
    }
}

void Audio::pause(SourceId id) {
    if (Source* s = find(id, "pause")) {
        record(AudioEvent::Pause, *s);
        backend_->pause(s->handle);
        // Without this, resume() would restart a source the game paused during the suspension.
        s->held = false;
    }
}

void Audio::stop(SourceId id) {
    if (Source* s = find(id, "stop")) {
        record(AudioEvent::Stop, *s);
        backend_->stop(s->handle);
        s->held = false;
    }
}

SourceState Audio::state(SourceId id) const {
    const Source* s = find(id);
    return s ? backend_->state(s->handle) : SourceState::Stopped;
}

double Audio::position(SourceId id) const {
    const Source* s = find(id);
    return s ? backend_->position(s->handle) : 0.0;
}

void Audio::advance(double realSeconds) {
    // Cleared first, so a backend that mixes nothing leaves it empty and not with the previous
    // frame's sound.
    lastMix_.clear();
    backend_->advance(realSeconds, lastMix_);
}

void Audio::suspend() {
    if (suspended_) return;
    suspended_ = true;
    // Sources the game itself paused are not Playing, so they are not marked and stay paused after
    // resume(). Going straight to the backend keeps these pauses out of the events.
    for (auto& [id, s] : sources_)
        if (backend_->state(s.handle) == SourceState::Playing) {
            backend_->pause(s.handle);
            s.held = true;
        }
    backend_->setDevicePaused(true);
}

void Audio::resume() {
    if (!suspended_) return;
    suspended_ = false;
    backend_->setDevicePaused(false);
    // The exchange reads and clears the flag in one step, so each hold is released only once.
    for (auto& [id, s] : sources_)
        if (std::exchange(s.held, false)) backend_->play(s.handle);
}

void Audio::setListenerGain(float gain) { backend_->setListenerGain(gain > 0.0f ? gain : 0.0f); }

std::vector<AudioEvent> Audio::takeEvents() {
    std::vector<AudioEvent> out(std::make_move_iterator(events_.begin()),
                                std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
}

// Lookup for the calls that change a source. The warning limit is shared by all ids and
// operations, and past it unknown ids are still ignored, just silently.
Audio::Source* Audio::find(SourceId id, const char* operation) {
    auto it = sources_.find(id);
    if (it != sources_.end()) return &it->second;
    if (unknownWarnings_ < kMaxUnknownWarnings) {
        ++unknownWarnings_;
        log_.warning(std::string("audio: ") + operation + " on unknown source " + std::to_string(id));
    }
    return nullptr;
}

// Lookup for state() and position(), which answer an unknown id with a default and log nothing.
const Audio::Source* Audio::find(SourceId id) const {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

// Copies the clip's name and the current settings, so an event stays valid after its source or
// clip is gone. Events grow one at a time, so dropping one at the limit is enough.
void Audio::record(AudioEvent::Kind kind, const Source& source) {
    if (events_.size() == kMaxEvents) events_.pop_front();
    events_.push_back(
        {kind, source.clip ? source.clip->name : std::string(), source.volume, source.pitch, source.loop});
}

}  // namespace engine
