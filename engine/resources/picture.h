#pragma once
// Pictures are PNG files known by their header until something draws them: naming a picture reads
// its signature and declared size (so a missing, foreign or oversized file is refused at once),
// and the pixels are decoded on first use and may be freed again once a texture holds them.
// Pictures decoded ahead share a few threads kept for it: a screen that opens names thirty-odd
// pictures, and a thread started for each cost its opening frame several milliseconds.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

/// The most pixels a picture may have on a side; a PNG that declares more is refused.
inline constexpr int kMaxPictureSide = 4096;
/// The largest PNG file a picture is read from, in bytes.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t(16) << 20;

/// A PNG's size as its header declares it.
struct PngHeader {
    int width = 0, height = 0;
};

/// Checks the PNG signature and header chunk at the start of `bytes` (the file's first 33 bytes are
/// enough): an AssetError naming `file` when they are not a PNG's, or declare more than
/// kMaxPictureSide pixels on a side.
PngHeader readPngHeader(std::string_view bytes, const std::string& file);

/// Decodes a whole PNG file's bytes into an ARGB8888 surface the caller frees. The header is
/// checked before the decoder sees the bytes, so nothing larger than the cap is ever allocated;
/// an AssetError names `file`. Safe on any thread.
SDL_Surface* decodePng(std::string_view bytes, const std::string& file);

/// What of an ARGB8888 surface shows: the smallest rectangle holding every pixel whose alpha is
/// not zero (w = h = 0 when there is none), and whether every pixel has full alpha.
struct PixelCover {
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;
};
PixelCover pixelCover(const SDL_Surface* argb);
/// The same of `w` × `h` ARGB8888 pixels whose rows start `pitch` bytes apart.
PixelCover pixelCover(const void* pixels, int w, int h, int pitch);

/// The decoding threads started so far: none before a picture is first decoded ahead, nor in a
/// build without threads.
int decodingThreads();

/// Runs `work` on the calling thread and at once on up to `helpers` of the decoding threads too
/// (ahead of the decodes queued), and returns once every run has: `work` takes its share of what
/// there is to do itself, and must be safe to run side by side. The decoding threads are only
/// those pictures decoded ahead already started: with none (a build without threads), `work` runs
/// here alone.
void sideBySide(const std::function<void()>& work, int helpers);

/// A picture: its size known from the header when it is named, its pixels (ARGB8888) decoded when
/// first asked for, on the calling thread, or ahead on one of the decoding threads (a picture asked
/// for before a thread took it up is decoded by the caller). The pixels are for the main thread only.
struct Picture {
public:
    /// Reads and checks the header of `file`; an AssetError names the file (and `usedBy`, who
    /// named it, goes into later decoding errors).
    Picture(std::string path, std::filesystem::path file, std::string usedBy = {});
    /// A picture of pixels already decoded (ARGB8888, owned from now on); they are never released.
    static std::shared_ptr<Picture> fromPixels(std::string path, SDL_Surface* argb);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    std::string path;  // the resource path
    int width = 0, height = 0;

    /// The decoded pixels, kept until releasePixels(); decodes them first if need be (or waits for
    /// the decode started ahead). An AssetError names the file and who named it.
    SDL_Surface* pixels() const;
    /// True while decoded pixels are held or being decoded ahead.
    bool hasPixels() const { return surface_ || pending_; }
    /// Whether every pixel has full alpha, as found when the pixels were decoded (on the decoding
    /// thread when decoded ahead); decodes them first if they never were.
    bool opaque() const { return cover().opaque; }
    /// The rectangle of pixels that are not fully transparent, and opaque(), found alike.
    const PixelCover& cover() const;
    /// Frees the decoded pixels (a texture holds them now); the next pixels() decodes again.
    void releasePixels() const;
    /// Whether a decode queued ahead has finished and its pixels wait to be taken (never waits; false
    /// for a decode that failed, whose error comes where the pixels are first asked for).
    bool decodedAhead() const;
    /// Whether a decode queued ahead has not finished yet.
    bool decodingAhead() const;
    /// Queues the pixels for a decoding thread unless they are held, under way or were released to a
    /// texture; false when no thread could be had (the pixels then decode on first use).
    bool decodeAhead() const;

    struct Decoding;  // a decode queued or under way on a decoding thread

private:
    Picture() = default;
    void keep(SDL_Surface* decoded, const PixelCover& cover) const;

    std::filesystem::path file_;  // empty: made from pixels, nothing to decode again
    std::string usedBy_;
    mutable SDL_Surface* surface_ = nullptr;
    mutable std::shared_ptr<Decoding> pending_;
    mutable bool released_ = false;  // the pixels went to a texture once
    mutable bool covered_ = false;   // cover_ is known
    mutable PixelCover cover_;
};

}  // namespace engine
