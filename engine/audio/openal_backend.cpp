// OpenAL Soft backend: one AL source per engine source, one AL buffer per clip. Errors are logged
// (a bounded number of times) and never stop the game.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace engine {
namespace {

// After this many logged AL errors the rest are dropped, so a broken call made every frame cannot
// flood the log.
constexpr int kMaxLoggedErrors = 20;

// Reading the ALC error also clears it, so this is called once per failure, before the device is
// closed. A null device gives the error left by a failed open.
std::string alcErrorText(ALCdevice* device) {
    ALCenum error = alcGetError(device);
    const ALCchar* text = alcGetString(device, error);
    return text ? text : "unknown error";
}

// Maps the engine's int handles to AL source names and clips to shared AL buffers. A handle whose
// AL source could not be made holds 0, and playback calls on it do nothing. The object owns the
// device and context, and its methods make that context current before touching AL state.
class OpenAlBackend final : public AudioBackend {
public:
    // A null render means a real device. Both pause pointers stay null for a loopback device or
    // when the extension is missing, which turns setDevicePaused() into a no-op.
    OpenAlBackend(Log& log, ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
        : log_(log), device_(device), context_(context), render_(render) {
        // A real device's mixer runs on its own thread even when every source is paused.
        if (!render_ && alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
            pauseDevice_ =
                reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
            resumeDevice_ =
                reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        }
    }

    // Teardown order matters: AL will not delete a buffer still attached to a source, so sources
    // go first; a current context cannot be destroyed, so it is released next; the device closes
    // only after its context is gone.
    ~OpenAlBackend() override {
        use();
        for (auto& [handle, source] : sources_)
            if (source.al) alDeleteSources(1, &source.al);
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.al);
        check("teardown");
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    bool hasDevice() const override { return true; }

    int createSource() override {
        use();
        ALuint al = 0;
        alGenSources(1, &al);
        if (!check("alGenSources")) al = 0;  // the source stays silent but keeps working as an id
        // Handles count up from 1 and are not reused, so a stale one finds no entry instead of a
        // newer source.
        int handle = next_++;
        sources_[handle] = {al};
        return handle;
    }

    void destroySource(int handle) override {
        auto it = sources_.find(handle);
        if (it == sources_.end()) return;
        use();
        if (it->second.al) {
            alSourceStop(it->second.al);
            alDeleteSources(1, &it->second.al);
            check("alDeleteSources");
        }
        sources_.erase(it);
    }

    void setClip(int handle, const std::shared_ptr<const AudioClip>& clip) override {
        ALuint al = source(handle);
        if (!al) return;
        // AL refuses a new buffer on a playing or paused source.
        alSourceStop(al);
        // bufferFor() gives 0 for a null, empty or unsupported clip, and AL reads buffer 0 as
        // none, so the old clip is detached in those cases too.
        alSourcei(al, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
        check("alSourcei(AL_BUFFER)");
    }

    void setVolume(int handle, float volume) override {
        if (ALuint al = source(handle)) {
            alSourcef(al, AL_GAIN, volume);
            check("alSourcef(AL_GAIN)");
        }
    }
    void setPitch(int handle, float pitch) override {
        if (ALuint al = source(handle)) {
            alSourcef(al, AL_PITCH, pitch);
            check("alSourcef(AL_PITCH)");
        }
    }
    void setLoop(int handle, bool loop) override {
        if (ALuint al = source(handle)) {
            alSourcei(al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            check("alSourcei(AL_LOOPING)");
        }
    }

    void play(int handle) override {
        ALuint al = source(handle);
        if (!al) return;
        // Rewind first so a playing source restarts; a paused one resumes where it was.
        if (alState(al) == AL_PLAYING) alSourceRewind(al);
        alSourcePlay(al);
        check("alSourcePlay");
    }
    void pause(int handle) override {
        if (ALuint al = source(handle)) {
            alSourcePause(al);
            check("alSourcePause");
        }
    }
    void stop(int handle) override {
        if (ALuint al = source(handle)) {
            alSourceStop(al);
            // Rewinding moves the source from AL_STOPPED to AL_INITIAL; state() reports both as
            // Stopped.
            alSourceRewind(al);
            check("alSourceStop");
        }
    }

    SourceState state(int handle) const override {
        ALuint al = source(handle);
        if (!al) return SourceState::Stopped;
        switch (alState(al)) {
            case AL_PLAYING:
                return SourceState::Playing;
            case AL_PAUSED:
                return SourceState::Paused;
            default:
                return SourceState::Stopped;
        }
    }

    double position(int handle) const override {
        ALuint al = source(handle);
        if (!al) return 0.0;
        ALint st = alState(al);
        if (st != AL_PLAYING && st != AL_PAUSED) return 0.0;
        ALfloat seconds = 0.0f;
        alGetSourcef(al, AL_SEC_OFFSET, &seconds);
        check("alGetSourcef(AL_SEC_OFFSET)");
        return seconds;
    }

    void advance(double seconds, std::vector<int16_t>& mix) override {
        // A real device mixes by itself, so only loopback goes on. The negated test also turns
        // away NaN, which would otherwise stick in pendingFrames_.
        if (!render_ || !(seconds > 0.0)) return;
        // Carry the fraction of a frame over so many short steps add up to the right length.
        pendingFrames_ += seconds * Audio::kLoopbackRate;
        // If pendingFrames_ reaches 735.6, 735 frames are mixed now and 0.6 waits for the next
        // call.
        auto frames = static_cast<std::size_t>(std::floor(pendingFrames_));
        pendingFrames_ -= static_cast<double>(frames);
        if (frames == 0) return;
        std::size_t start = mix.size();
        // Each frame is two interleaved samples, left and right. With 100 samples already in mix,
        // 10 frames grow it to 120 and the rendering starts at 100.
        mix.resize(start + frames * 2);
        use();
        render_(device_, mix.data() + start, static_cast<ALCsizei>(frames));
    }

    void setListenerGain(float gain) override {
        use();
        alListenerf(AL_GAIN, gain);
        check("alListenerf(AL_GAIN)");
    }

    void setDevicePaused(bool paused) override {
        if (!pauseDevice_ || !resumeDevice_) return;
        paused ? pauseDevice_(device_) : resumeDevice_(device_);
    }

private:
    struct Source {
        ALuint al = 0;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;  // tells a freed clip from a new one at the same address
        ALuint al = 0;
    };

    // Several Audio objects may live at once (tests); AL calls go to whichever context is current.
    void use() const {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    // Gives the AL name for a handle, or 0 when the handle is unknown or its AL source was never
    // made. A nonzero result also means use() has run, so callers can go straight to AL.
    ALuint source(int handle) const {
        auto it = sources_.find(handle);
        if (it == sources_.end() || !it->second.al) return 0;
        use();
        return it->second.al;
    }

    ALint alState(ALuint al) const {
        ALint st = AL_STOPPED;
        alGetSourcei(al, AL_SOURCE_STATE, &st);
        check("alGetSourcei(AL_SOURCE_STATE)");
        return st;
    }

    // alGetError() returns and clears the recorded error, which may come from any AL call since
    // the last check; what names only the step just done. The result is false for an error even
    // after logging has stopped.
    bool check(const char* what) const {
        ALenum error = alGetError();
        if (error == AL_NO_ERROR) return true;
        if (errorsLogged_ < kMaxLoggedErrors) {
            const ALchar* text = alGetString(error);
            log_.error(std::string("audio: OpenAL error in ") + what + ": " + (text ? text : "unknown"));
            // The 20th error is logged and followed by the closing notice; from the 21st on the
            // outer test fails.
            if (++errorsLogged_ == kMaxLoggedErrors)
                log_.error("audio: further OpenAL errors are not logged");
        }
        return false;
    }

    // The AL buffer holding `clip`, uploaded on first use. Buffers of clips nobody holds any more
    // are freed here; no source can still use them because sources keep their clip alive.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        // The sweep has to come before the lookup below: a new clip can be allocated at a freed
        // clip's address, and a leftover entry would then hand it the old sound.
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.al);
                check("alDeleteBuffers");
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
        if (!clip || clip->samples.empty()) return 0;
        if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.al;
        if ((clip->channels != 1 && clip->channels != 2) || clip->sampleRate <= 0) {
            log_.error("audio: clip '" + clip->name + "' has an unsupported format (" +
                       std::to_string(clip->channels) + " channels at " + std::to_string(clip->sampleRate) +
                       " Hz)");
            return 0;
        }
        ALuint al = 0;
        alGenBuffers(1, &al);
        if (!check("alGenBuffers")) return 0;
        // The size is in bytes: 1000 samples take 2000. AL copies the data, so the buffer does not
        // depend on the clip's memory afterwards.
        alBufferData(al, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
        if (!check("alBufferData")) {
            alDeleteBuffers(1, &al);
            // Drops any error from the delete so the next check() does not blame another call for
            // it.
            alGetError();
            return 0;
        }
        buffers_[clip.get()] = {clip, al};
        return al;
    }

    Log& log_;
    ALCdevice* device_;
    ALCcontext* context_;
    LPALCRENDERSAMPLESSOFT render_;  // set for the loopback device only
    LPALCDEVICEPAUSESOFT pauseDevice_ = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice_ = nullptr;
    std::unordered_map<int, Source> sources_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    int next_ = 1;
    double pendingFrames_ = 0.0;
    mutable int errorsLogged_ = 0;
};

}  // namespace

// Opens a device, gives it a context and makes that current; each failure undoes the earlier steps
// and returns null. On success the backend takes over both and closes them.
std::unique_ptr<AudioBackend> makeOpenAlBackend(bool loopback, Log& log, std::string& failure) {
    ALCdevice* device = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::vector<ALCint> attributes;
    if (loopback) {
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !open || !render) {
            failure = "OpenAL has no loopback device";
            return nullptr;
        }
        device = open(nullptr);
        if (!device) {
            failure = "alcLoopbackOpenDeviceSOFT failed: " + alcErrorText(nullptr);
            return nullptr;
        }
        // advance() hands the renderer an int16_t stereo buffer sized by kLoopbackRate, so the
        // context must be created with exactly that layout and rate.
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                      ALC_SHORT_SOFT,           ALC_FREQUENCY,   Audio::kLoopbackRate};
    } else {
        device = alcOpenDevice(nullptr);
        if (!device) {
            failure = "alcOpenDevice failed: " + alcErrorText(nullptr);
            return nullptr;
        }
    }
    // The attribute list ends with 0; for a real device it holds nothing else, which leaves the
    // settings to OpenAL.
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context) {
        failure = "alcCreateContext failed: " + alcErrorText(device);
        alcCloseDevice(device);
        return nullptr;
    }
    if (!alcMakeContextCurrent(context)) {
        failure = "alcMakeContextCurrent failed: " + alcErrorText(device);
        alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    alGetError();  // start with a clean error state
    return std::make_unique<OpenAlBackend>(log, device, context, render);
}

}  // namespace engine
