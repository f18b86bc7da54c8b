#include "engine/resources/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/asset_error.h"
#include "engine/resources/capped_file.h"

namespace engine {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the header chunk: length (13), "IHDR", width, height, five bytes more, CRC.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 13 + 4;
constexpr const char* kPictureFile = "a picture file";

uint32_t bigEndian(std::string_view b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

std::string named(const std::string& usedBy) {
    return usedBy.empty() ? std::string() : " (named by " + usedBy + ")";
}

SDL_Surface* decodeFile(const std::filesystem::path& file) {
    return decodePng(readCappedFile(file, kMaxPictureFileBytes, kPictureFile), file.string());
}

}  // namespace

struct Picture::Decoding {
    enum class State { Queued, Running, Done, Dropped };
    explicit Decoding(std::filesystem::path f) : file(std::move(f)) {}
    ~Decoding() {
        if (surface) SDL_FreeSurface(surface);
    }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;

    const std::filesystem::path file;
    std::mutex m;
    std::condition_variable done;
    State state = State::Queued;  // under m, as are the results
    SDL_Surface* surface = nullptr;
    PixelCover cover;
    std::exception_ptr error;
};

namespace {

// The decoding threads: started together on the first picture queued, a few of them (decoding ahead
// is for moments the main thread is busy elsewhere, so it need not take every core), and joined when
// the program ends. Each takes the oldest queued job no one has taken yet; work wanted at once (a
// frame's labels) goes ahead of the decodes.
class DecodeThreads {
public:
    // A job returns false when it found nothing left to do (taken or dropped meanwhile).
    using Job = std::function<bool()>;

    static DecodeThreads& instance() {
        static DecodeThreads threads;
        return threads;
    }
    ~DecodeThreads() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    // False when no thread could be started (then nothing is queued).
    bool queue(std::shared_ptr<Picture::Decoding> job) {
        return queue([job = std::move(job)] { return decode(*job); }, 1, false);
    }
    // Queues `copies` of `job`, ahead of the rest when `first`.
    bool queue(const Job& job, int copies, bool first) {
        {
            std::lock_guard lock(m_);
            if (threads_.empty() && !start()) return false;
            for (int i = 0; i < copies; ++i) {
                if (first)
                    jobs_.push_front(job);
                else
                    jobs_.push_back(job);
            }
        }
        // After unlocking: the thread woken need not wait for the lock.
        if (copies == 1)
            wake_.notify_one();
        else
            wake_.notify_all();
        return true;
    }
    int threads() {
        std::lock_guard lock(m_);
        return int(threads_.size());
    }

    // Runs the oldest queued job on the calling thread, which waits for a picture a decoding thread
    // has under way: so a screen's pictures decode on every thread, the waiting one's too. False when
    // none is queued.
    bool help() {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(m_);
                if (jobs_.empty()) return false;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            if (job()) return true;
        }
    }

private:
    DecodeThreads() = default;

    bool start() {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned n = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
        try {
            for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) return false;  // no threads here
        }
        return true;
    }

    // Decodes `job` unless it was taken or dropped meanwhile; false then.
    static bool decode(Picture::Decoding& job) {
        {
            std::lock_guard lock(job.m);
            if (job.state != Picture::Decoding::State::Queued) return false;
            job.state = Picture::Decoding::State::Running;
        }
        SDL_Surface* surface = nullptr;
        PixelCover cover;
        std::exception_ptr error;
        try {
            surface = decodeFile(job.file);
            cover = pixelCover(surface);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(job.m);
            job.surface = surface;
            job.cover = cover;
            job.error = error;
            job.state = Picture::Decoding::State::Done;
        }
        job.done.notify_all();
        return true;
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_);
                wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (stop_) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
        SDL_TLSCleanup();  // SDL keeps an error text per thread, which a thread not of SDL's making frees
    }

    std::mutex m_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

}  // namespace

PixelCover pixelCover(const SDL_Surface* s) { return pixelCover(s->pixels, s->w, s->h, s->pitch); }

PixelCover pixelCover(const void* pixels, int w, int h, int pitch) {
    auto row = [&](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + size_t(y) * size_t(pitch));
    };
    bool opaque = w > 0 && h > 0;
    for (int y = 0; y < h && opaque; ++y) {
        const Uint32* r = row(y);
        for (int x = 0; x < w; ++x)
            if ((r[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    if (opaque) return {0, 0, w, h, true};
    // Only the clear margins are read whole: each row inside stops at its first and last ink.
    auto clearRow = [&](int y) {
        const Uint32* r = row(y);
        for (int x = 0; x < w; ++x)
            if (r[x] >> 24) return false;
        return true;
    };
    int y0 = 0, y1 = h;
    while (y0 < h && clearRow(y0)) ++y0;
    if (y0 == h) return {};
    while (clearRow(y1 - 1)) --y1;
    int x0 = w, x1 = 0;
    for (int y = y0; y < y1; ++y) {
        const Uint32* r = row(y);
        for (int x = 0; x < x0; ++x)
            if (r[x] >> 24) {
                x0 = x;
                break;
            }
        for (int x = w - 1; x >= x1; --x)
            if (r[x] >> 24) {
                x1 = x + 1;
                break;
            }
    }
    return {x0, y0, x1 - x0, y1 - y0, false};
}

PngHeader readPngHeader(std::string_view bytes, const std::string& file) {
    auto refuse = [&](const std::string& why) { return AssetError(file + ": not a readable PNG: " + why); };
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin(),
                    [](unsigned char a, char b) { return a == uint8_t(b); }))
        throw refuse("no PNG signature");
    if (bytes.size() < kHeaderBytes) throw refuse("the file ends inside its header");
    if (bigEndian(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR")
        throw refuse("the first chunk is not a 13-byte IHDR header");
    const uint32_t w = bigEndian(bytes, 16), h = bigEndian(bytes, 20);
    if (w == 0 || h == 0)
        throw refuse("declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    if (w > uint32_t(kMaxPictureSide) || h > uint32_t(kMaxPictureSide))
        throw AssetError(file + ": declares " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels, more than the " + std::to_string(kMaxPictureSide) +
                         " on a side a picture may have");
    return {int(w), int(h)};
}

SDL_Surface* decodePng(std::string_view bytes, const std::string& file) {
    const PngHeader header = readPngHeader(bytes, file);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) throw AssetError(file + ": cannot be read: " + SDL_GetError());
    // Typed, so only the PNG decoder ever sees the bytes the header check passed.
    SDL_Surface* raw = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!raw) throw AssetError(file + ": not a readable PNG: " + IMG_GetError());
    if (raw->w != header.width || raw->h != header.height) {
        SDL_FreeSurface(raw);
        throw AssetError(file + ": not a readable PNG: the decoder found another size than the header's");
    }
    SDL_Surface* argb = raw->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? raw
                            : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb != raw) SDL_FreeSurface(raw);
    if (!argb) throw AssetError(file + ": cannot convert: " + SDL_GetError());
    return argb;
}

Picture::Picture(std::string p, std::filesystem::path file, std::string usedBy)
    : path(std::move(p)), file_(std::move(file)), usedBy_(std::move(usedBy)) {
    checkFileSize(file_, kMaxPictureFileBytes, kPictureFile);
    std::ifstream in(file_, std::ios::binary);
    if (!in) throw AssetError(file_.string() + ": cannot be read");
    std::string head(kHeaderBytes, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    const PngHeader h = readPngHeader(head, file_.string());
    width = h.width;
    height = h.height;
}

std::shared_ptr<Picture> Picture::fromPixels(std::string path, SDL_Surface* argb) {
    std::shared_ptr<Picture> pic(new Picture());
    pic->path = std::move(path);
    pic->surface_ = argb;
    if (argb) {
        pic->width = argb->w;
        pic->height = argb->h;
    }
    return pic;
}

Picture::~Picture() {
    if (pending_) {
        // A decode nobody asked for: not started, it never will be; under way, its thread frees it.
        std::lock_guard lock(pending_->m);
        if (pending_->state == Decoding::State::Queued) pending_->state = Decoding::State::Dropped;
    }
    if (surface_) SDL_FreeSurface(surface_);
}

void Picture::keep(SDL_Surface* decoded, const PixelCover& cover) const {
    surface_ = decoded;
    cover_ = cover;
    covered_ = true;
}

SDL_Surface* Picture::pixels() const {
    if (surface_) return surface_;
    if (file_.empty()) throw AssetError(path + ": the picture has no pixels");
    try {
        std::shared_ptr<Decoding> job = std::move(pending_);
        bool mine = !job;
        if (job) {
            std::unique_lock lock(job->m);
            if (job->state == Decoding::State::Queued) {
                job->state = Decoding::State::Dropped;  // no thread took it up yet: decoded here
                mine = true;
            } else {
                // Under way on a thread: meanwhile this thread decodes what else is queued (the rest
                // of the screen's pictures, wanted next), then waits.
                while (job->state != Decoding::State::Done) {
                    lock.unlock();
                    const bool helped = DecodeThreads::instance().help();
                    lock.lock();
                    if (!helped) break;
                }
                job->done.wait(lock, [&] { return job->state == Decoding::State::Done; });
                if (job->error) {
                    // Thrown anew while `job` holds the thread's error: the decoding thread may
                    // free its copy as soon as this one lets go.
                    try {
                        std::rethrow_exception(job->error);
                    } catch (const AssetError& e) {
                        throw AssetError(e.what());
                    }
                }
                keep(std::exchange(job->surface, nullptr), job->cover);
            }
        }
        if (mine) {
            SDL_Surface* decoded = decodeFile(file_);
            keep(decoded, pixelCover(decoded));
        }
    } catch (const AssetError& e) {
        throw AssetError(e.what() + named(usedBy_));
    }
    // The file may have been replaced since its header was read; drawing relies on that size.
    if (surface_->w != width || surface_->h != height) {
        const std::string now = std::to_string(surface_->w) + " x " + std::to_string(surface_->h);
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        throw AssetError(file_.string() + ": is " + now + " pixels, but was " + std::to_string(width) +
                         " x " + std::to_string(height) + " when it was named" + named(usedBy_));
    }
    return surface_;
}

void Picture::releasePixels() const {
    if (file_.empty() || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    released_ = true;
}

const PixelCover& Picture::cover() const {
    if (!covered_) {
        cover_ = pixelCover(pixels());
        covered_ = true;
    }
    return cover_;
}

bool Picture::decodedAhead() const {
    if (!pending_) return false;
    std::lock_guard lock(pending_->m);
    return pending_->state == Decoding::State::Done && !pending_->error;
}

bool Picture::decodingAhead() const {
    if (!pending_) return false;
    std::lock_guard lock(pending_->m);
    return pending_->state != Decoding::State::Done;
}

int decodingThreads() { return DecodeThreads::instance().threads(); }

void sideBySide(const std::function<void()>& work, int helpers) {
    struct Shared {
        std::mutex m;
        std::condition_variable done;
        int running = 0;
        bool closed = false;  // the caller's own run ended: copies not started yet do nothing
    };
    auto shared = std::make_shared<Shared>();
    auto copy = [shared, &work] {
        {
            std::lock_guard lock(shared->m);
            if (shared->closed) return false;
            ++shared->running;
        }
        work();
        {
            std::lock_guard lock(shared->m);
            --shared->running;
        }
        shared->done.notify_all();
        return true;
    };
    auto& threads = DecodeThreads::instance();
    helpers = std::min(helpers, threads.threads());
    if (helpers > 0) threads.queue(copy, helpers, true);
    work();
    std::unique_lock lock(shared->m);
    shared->closed = true;
    shared->done.wait(lock, [&] { return shared->running == 0; });
}

bool Picture::decodeAhead() const {
    if (surface_ || pending_ || released_ || file_.empty()) return true;
    auto job = std::make_shared<Decoding>(file_);
    if (!DecodeThreads::instance().queue(job)) return false;  // no threads here: decoded on first use
    pending_ = std::move(job);
    return true;
}

}  // namespace engine
