// The backend used without a sound device: it keeps each source's state and clip position from the
// frame clock so game logic that waits for a sound to end behaves as it would with sound.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {
namespace {

class RecordingBackend final : public AudioBackend {
public:
    bool hasDevice() const override { return false; }

    int createSource() override {
        int handle = next_++;
        sources_[handle] = {};
        return handle;
    }
    void destroySource(int handle) override {
        auto it = sources_.find(handle);
        if (it == sources_.end()) return;
        if (it->second.listed) std::erase(playing_, &it->second);
        sources_.erase(it);
    }

    void setClip(int handle, const std::shared_ptr<const AudioClip>& clip) override {
        if (auto* s = find(handle)) {
            s->length = clip ? clip->seconds() : 0.0;
            rewind(*s);
        }
    }
    void setVolume(int, float) override {}
    void setPitch(int handle, float pitch) override {
        if (auto* s = find(handle)) s->pitch = pitch;
    }
    void setLoop(int handle, bool loop) override {
        if (auto* s = find(handle)) s->loop = loop;
    }

    void play(int handle) override {
        auto* s = find(handle);
        if (!s) return;
        if (s->state == SourceState::Paused) {
            setPlaying(*s);
            return;
        }
        s->position = 0.0;
        // Like OpenAL, a source with nothing to play goes straight to stopped.
        if (s->length > 0.0)
            setPlaying(*s);
        else
            s->state = SourceState::Stopped;
    }
    void pause(int handle) override {
        auto* s = find(handle);
        if (s && s->state == SourceState::Playing) s->state = SourceState::Paused;
    }
    void stop(int handle) override {
        if (auto* s = find(handle)) rewind(*s);
    }

    SourceState state(int handle) const override {
        auto it = sources_.find(handle);
        return it == sources_.end() ? SourceState::Stopped : it->second.state;
    }
    double position(int handle) const override {
        auto it = sources_.find(handle);
        return it == sources_.end() ? 0.0 : it->second.position;
    }

    void advance(double seconds, std::vector<int16_t>&) override {
        if (!(seconds > 0.0)) return;
        // Each source keeps its own clock, so the order they are advanced in does not matter.
        for (size_t i = 0; i < playing_.size();) {
            Source& s = *playing_[i];
            if (s.state == SourceState::Playing) {
                // Pitch speeds playback up, so the clip ends sooner.
                s.position += seconds * s.pitch;
                if (!(s.position < s.length)) {
                    if (s.loop)
                        s.position = std::fmod(s.position, s.length);
                    else
                        rewind(s);
                }
            }
            if (s.state == SourceState::Playing) {
                ++i;
                continue;
            }
            s.listed = false;
            playing_[i] = playing_.back();
            playing_.pop_back();
        }
    }
    void setListenerGain(float) override {}

private:
    struct Source {
        SourceState state = SourceState::Stopped;
        double position = 0.0;
        double length = 0.0;
        float pitch = 1.0f;
        bool loop = false;
        bool listed = false;  // in playing_
    };

    Source* find(int handle) {
        auto it = sources_.find(handle);
        return it == sources_.end() ? nullptr : &it->second;
    }
    void setPlaying(Source& s) {
        s.state = SourceState::Playing;
        if (!s.listed) {
            s.listed = true;
            playing_.push_back(&s);
        }
    }
    static void rewind(Source& s) {
        s.state = SourceState::Stopped;
        s.position = 0.0;
    }

    std::unordered_map<int, Source> sources_;  // its elements stay where they are as it grows
    // The sources that play, or did at their last advance: a frame with nothing playing visits
    // none.
    std::vector<Source*> playing_;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> makeRecordingBackend() { return std::make_unique<RecordingBackend>(); }

}  // namespace engine
