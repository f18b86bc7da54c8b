#include "engine/resources/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <system_error>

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

// The same on a thread of its own. SDL keeps an error text per thread, which a thread not of
// SDL's making must free before it ends.
SDL_Surface* decodeOnItsOwnThread(std::filesystem::path file) {
    struct Cleanup {
        ~Cleanup() { SDL_TLSCleanup(); }
    } cleanup;
    return decodeFile(file);
}

}  // namespace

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
    if (pending_.valid()) {
        try {
            if (SDL_Surface* s = pending_.get()) SDL_FreeSurface(s);
        } catch (...) {  // a failed decode nobody asked for
        }
    }
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* Picture::pixels() const {
    if (surface_) return surface_;
    if (file_.empty()) throw AssetError(path + ": the picture has no pixels");
    try {
        if (pending_.valid()) {
            auto pending = std::move(pending_);
            surface_ = pending.get();
        } else {
            surface_ = decodeFile(file_);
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

bool Picture::decodeAhead() const {
    if (surface_ || pending_.valid() || released_ || file_.empty()) return true;
    try {
        pending_ = std::async(std::launch::async, decodeOnItsOwnThread, file_);
    } catch (const std::system_error&) {
        return false;  // no threads here: decoded on first use
    }
    return true;
}

}  // namespace engine
