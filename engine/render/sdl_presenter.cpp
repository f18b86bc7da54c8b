#include "engine/render/sdl_presenter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/asset_error.h"
#include "engine/render/armature.h"
#include "engine/render/draw_list.h"
#include "engine/render/sdl_window.h"
#include "engine/render/text_renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {

constexpr SDL_Color kBars{14, 14, 18, 255};
constexpr SDL_Color kCanvasClear{0, 0, 0, 255};
constexpr int kMaxTiles = 4096;  // a RawImage's uv rect repeats its texture at most this many times

[[noreturn]] void sdlFailure(const std::string& what) { throw AssetError(what + ": " + SDL_GetError()); }

// Most colours are whole (1 or 0): those skip the rounding call, with the same result.
uint8_t byte(float v) {
    if (v >= 1.0f) return 255;
    if (v <= 0.0f) return 0;
    return uint8_t(std::lround(v * 255.0f));
}

// floor(v + 0.5) as an int, for values an int holds: the conversion truncates, one down below zero.
int roundPx(float v) {
    const float x = v + 0.5f;
    const int i = int(x);
    return i - int(float(i) > x);
}

/// A pixel rectangle by its edges (SDL pixels, y down).
struct Edges {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

SDL_Rect snap(float x0, float y0, float x1, float y1) {
    const int ix0 = roundPx(x0), iy0 = roundPx(y0);
    return {ix0, iy0, roundPx(x1) - ix0, roundPx(y1) - iy0};
}

SDL_Rect snap(const Edges& e) { return snap(e.x0, e.y0, e.x1, e.y1); }

// Narrows a 1:1 copy of `src` onto `dst` to the rectangle of `src` inside `box`, the picture's pixels
// that are not fully transparent: outside it, blending leaves every pixel as it was, so the frame
// is the same with less to blend. A scaled copy stays whole (a stretch steps and filters over the
// whole rectangle). False when nothing of the copy shows.
bool trimCopy(SDL_Rect& src, SDL_Rect& dst, const SDL_Rect& box) {
    if (src.w != dst.w || src.h != dst.h) return true;
    const int x0 = std::max(src.x, box.x), x1 = std::min(src.x + src.w, box.x + box.w);
    const int y0 = std::max(src.y, box.y), y1 = std::min(src.y + src.h, box.y + box.h);
    if (x1 <= x0 || y1 <= y0) return false;
    dst = {dst.x + x0 - src.x, dst.y + y0 - src.y, x1 - x0, y1 - y0};
    src = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

SDL_Rect coverBox(const PixelCover& c) { return {c.x, c.y, c.w, c.h}; }

struct PixelMap {
    const Viewport& vp;
    Vec2 canvas;
    float x(float worldX) const { return float(vp.x) + (worldX + canvas.x * 0.5f) * vp.scale; }
    float y(float worldY) const { return float(vp.y) + (canvas.y * 0.5f - worldY) * vp.scale; }
    Edges edges(const WorldRect& r) const {
        return {x(r.min.x), y(r.min.y + r.size.y), x(r.min.x + r.size.x), y(r.min.y)};
    }
};

}  // namespace

struct SdlPresenter::PictureTexture {
    std::weak_ptr<const Picture> owner;  // expired: the address now belongs to another picture
    SDL_Texture* texture = nullptr;
    bool opaque = false;    // every pixel has full alpha: drawn untinted-alpha, it can skip blending
    bool readable = false;  // a streaming ARGB8888 texture of the software renderer: its pixels lock
    SDL_Rect box{};         // the pixels that are not fully transparent (see trimCopy)
    uint64_t serial = 0;    // names this texture in the composed cache; never reused
    ~PictureTexture() {
        if (texture) SDL_DestroyTexture(texture);
    }
};

struct SdlPresenter::ComposedKey {
    uint64_t serial = 0;  // the picture's, or 0 for a flat colour
    int w = 0, h = 0;
    int border = 0, corner = 0;  // nine-slice: border in picture pixels, corner in 1/64 output pixels
    uint32_t rgba = 0;
    bool operator==(const ComposedKey&) const = default;
};

size_t SdlPresenter::ComposedHash::operator()(const ComposedKey& k) const {
    uint64_t h = k.serial * 0x9E3779B97F4A7C15ull;
    for (uint64_t v : {uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h),
                       uint64_t(uint32_t(k.border)) << 32 | uint32_t(k.corner), uint64_t(k.rgba)})
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
    return size_t(h ^ (h >> 29));
}

namespace {
// Rows [y0, y1) of a composed look, opaque over [x0, x1) (which may be empty); leftClear and
// rightClear: nothing shows left of x0, right of x1.
struct OpaqueBand {
    int y0, y1, x0, x1;
    bool leftClear, rightClear;
};
}  // namespace

struct SdlPresenter::Composed {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    SDL_Rect box{};          // the pixels that are not fully transparent (see trimCopy)
    uint8_t alphaMod = 255;  // a flat translucent colour: opaque pixels drawn at this alpha
    // A translucent look with an opaque inside (a rounded panel): bands of rows, each copied
    // without blending over its opaque run and blended only either side of it.
    std::vector<OpaqueBand> bands;
    SDL_Texture* opaqueTexture = nullptr;  // the same pixels in the target's format, for the bands' runs
    bool failed = false;                   // could not be made; drawn directly
    uint64_t lastUse = 0;
    size_t bytes = 0;
};

namespace {
// Whether `renderer` is an OpenGL one whose GL rasterises on the CPU. SDL_RENDER_DRIVER, when set,
// is the user's choice and is kept.
bool softwareGl(SDL_Renderer* renderer) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = get ? reinterpret_cast<const char*>(get(kGlRenderer)) : nullptr;
    if (!name) return false;
    const std::string_view n(name);
    return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("Software") != n.npos ||
           n.find("SWR") != n.npos;
}

// Whether GL could only rasterise on the CPU here: a Linux desktop with no GPU device node (nothing
// under /dev/dri, no NVIDIA device) has no GL but Mesa's software ones. Knowing it, the window
// takes the software renderer at once instead of loading a GL (100 ms and more before the first
// frame) only to put it away.
bool noGpuDevice() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return false;
    return std::filesystem::directory_iterator("/dev/dri", ec) == std::filesystem::directory_iterator();
#else
    return false;
#endif
}
}  // namespace

SdlPresenter::SdlPresenter(Mode mode, int width, int height, const std::string& title) : mode_(mode) {
    if (width <= 0 || height <= 0)
        throw AssetError("presenter: size " + std::to_string(width) + "x" + std::to_string(height) +
                         " is not positive");
    try {
        if (mode == Mode::Window) {
            window_ = std::make_unique<SdlWindow>(title.c_str(), width, height);
            // A frame's calls all go out together from the draw list, and nothing draws beside SDL:
            // SDL may queue them and run them at once. It batches by itself unless a driver is named
            // by SDL_RENDER_DRIVER, and then its software renderer flushes after every call, which
            // costs about a third of a small sprite's blit. SDL_RENDER_BATCHING still wins.
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
            // A GL drawn on the CPU (llvmpipe) costs several times SDL's own software renderer,
            // whose frame then goes straight to the window system, not through that GL.
            if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && noGpuDevice()) {
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            } else {
                // A renderer chosen by name still shows its frame without a GL where none can be fast
                // (the software one through llvmpipe cost most of a core in the idle menu).
                if (noGpuDevice()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                renderer_ = SDL_CreateRenderer(window_->handle(), -1, SDL_RENDERER_ACCELERATED);
                if (renderer_ && softwareGl(renderer_)) {
                    SDL_DestroyRenderer(renderer_);
                    renderer_ = nullptr;
                    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                }
            }
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_->handle(), -1, SDL_RENDERER_SOFTWARE);
            if (!renderer_) sdlFailure("cannot create a renderer");
            // Paced by the display unless SDL_RENDER_VSYNC=0 says otherwise (benchmarks).
            if (SDL_GetHintBoolean(SDL_HINT_RENDER_VSYNC, SDL_TRUE)) SDL_RenderSetVSync(renderer_, 1);
        } else {
            // No alpha channel: the frame is opaque, and SDL's software blends are several times
            // faster onto a target without one.
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
            if (!surface_) sdlFailure("cannot create the off-screen surface");
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
            if (!renderer_) sdlFailure("cannot create the software renderer");
        }
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        targetFormat_ = surface_ ? surface_->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888);
        if (window_) {
            const Uint32 f = SDL_GetWindowPixelFormat(window_->handle());
            if (f != SDL_PIXELFORMAT_UNKNOWN) targetFormat_ = f;
        }
        if (TTF_Init() != 0) throw AssetError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        ttfInit_ = true;
        text_ = std::make_unique<TextRenderer>(renderer_);
        ops_ = std::make_unique<DrawList>(renderer_);
        shown_ = std::make_unique<DrawList>(renderer_);
        armatures_ = std::make_unique<ArmatureRenderer>(renderer_);
        armatures_->setDrawList(ops_.get());
    } catch (...) {
        release();
        throw;
    }
    updateViewport();
    if (window_) window_->measure();
}

SdlPresenter::~SdlPresenter() { release(); }

// Frees whatever was made, dependants before the renderer; safe on a half-built presenter.
void SdlPresenter::release() {
    text_.reset();
    armatures_.reset();
    lastPicture_ = nullptr;
    lastTexture_ = nullptr;
    forgetComposed(true);
    pictures_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    window_.reset();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (ttfInit_) TTF_Quit();
    ttfInit_ = false;
}

void SdlPresenter::updateViewport() {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    outputW_ = ow;
    outputH_ = oh;
    viewport_ = Viewport::letterbox(ow, oh, canvas_);
    clipped_ = viewport_.w != ow || viewport_.h != oh;
}

SDL_Window* SdlPresenter::window() const { return window_ ? window_->handle() : nullptr; }

void SdlPresenter::attach(Engine& engine) {
    canvas_ = engine.platform().canvasSize();
    updateViewport();
    if (window_)
        window_->attach(engine);
    else
        engine.platform().setScreenSize(viewport_.w, viewport_.h);
}

bool SdlPresenter::pumpEvents(Engine& engine) {
    if (!window_) return true;
    const bool open = window_->pumpEvents(engine);
    if (window_->outputWidth() != outputW_ || window_->outputHeight() != outputH_) updateViewport();
    return open;
}

void SdlPresenter::waitForEvent(int timeoutMs) {
    if (window_) window_->waitForEvent(timeoutMs);
}

int SdlPresenter::displayHz() const {
    SDL_DisplayMode mode{};
    if (!window_ || SDL_GetWindowDisplayMode(window_->handle(), &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool SdlPresenter::takeRedraw() {
    const bool redraw = window_ && window_->takeRedraw();
    redrawNext_ = redrawNext_ || redraw;
    return redraw;
}

SdlPresenter::PictureTexture& SdlPresenter::texture(const std::shared_ptr<const Picture>& picture) {
    const Picture* p = picture.get();
    if (p == lastPicture_) return *lastTexture_;  // runs of sprites share one picture
    auto found = pictures_.find(p);
    if (found == pictures_.end() || found->second->owner.expired()) {
        SDL_Surface* pixels = p->pixels();  // decoded here on first draw, unless decoded ahead
        auto t = std::make_unique<PictureTexture>();
        t->owner = picture;
        if (software_ && pixels->format->format == SDL_PIXELFORMAT_ARGB8888) {
            // Streaming, so composed looks can read the pixels back once the picture's own are gone.
            t->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           pixels->w, pixels->h);
            if (t->texture && SDL_UpdateTexture(t->texture, nullptr, pixels->pixels, pixels->pitch) != 0)
                sdlFailure(p->path + ": cannot fill a texture");
            t->readable = t->texture != nullptr;
        } else {
            t->texture = SDL_CreateTextureFromSurface(renderer_, pixels);
        }
        if (!t->texture) sdlFailure(p->path + ": cannot make a texture");
        const PixelCover& cover = p->cover();  // found as the pixels were decoded
        t->opaque = cover.opaque;
        t->box = coverBox(cover);
        t->serial = ++serials_;
        SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t->texture, SDL_ScaleModeLinear);
        found = pictures_.insert_or_assign(p, std::move(t)).first;
        p->releasePixels();  // the texture holds them now
        uploaded_ = true;
        ++textureWork_;
    }
    lastPicture_ = p;
    lastTexture_ = found->second.get();
    return *found->second;
}

void SdlPresenter::uploadAhead(const Resources& res) {
    if (res.decodesQueued() == aheadSeen_ && !aheadMore_) return;
    aheadSeen_ = res.decodesQueued();
    std::shared_ptr<const Picture> next;
    aheadMore_ = res.forDecodedPictures([&](const std::shared_ptr<const Picture>& pic) {
        const auto found = pictures_.find(pic.get());
        if (found != pictures_.end() && !found->second->owner.expired()) return false;
        next = pic;
        return true;
    });
    if (!next) return;
    const uint64_t work = textureWork_;
    try {
        texture(next);
    } catch (const AssetError&) {
        // Not drawn yet: the error comes again, and is reported, where the picture is first drawn.
    }
    textureWork_ = work;  // nothing drawn changed: the frame up stays up
    lastPicture_ = nullptr;
}

namespace {

// Copies `src` (of `from`, whole when null) into `dst` of `to`, stretched with the same linear filter
// the renderer applies to a scaled copy; both surfaces ARGB8888, nothing blended.
bool stretchInto(SDL_Surface* from, const SDL_Rect* src, SDL_Surface* to, const SDL_Rect* dst) {
    const int sw = src ? src->w : from->w, sh = src ? src->h : from->h;
    const int dw = dst ? dst->w : to->w, dh = dst ? dst->h : to->h;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return true;
    SDL_Rect s = src ? *src : SDL_Rect{0, 0, sw, sh}, d = dst ? *dst : SDL_Rect{0, 0, dw, dh};
    return (sw == dw && sh == dh ? SDL_SoftStretch(from, &s, to, &d)
                                 : SDL_SoftStretchLinear(from, &s, to, &d)) == 0;
}

// Multiplies every pixel by the tint, as SDL's colour and alpha modulation does; true when every
// pixel ends fully opaque.
bool tintPixels(SDL_Surface* s, SDL_Color tint) {
    bool opaque = true;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
        for (int x = 0; x < s->w; ++x) {
            const Uint32 px = row[x];
            const Uint32 a = ((px >> 24) * tint.a) / 255, r = (((px >> 16) & 0xff) * tint.r) / 255;
            const Uint32 g = (((px >> 8) & 0xff) * tint.g) / 255, b = ((px & 0xff) * tint.b) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
            opaque = opaque && a == 255;
        }
    }
    return opaque;
}

// Splits a translucent look into bands of rows that share an opaque run: each row's longest run
// of full alpha, rows kept together while their common run loses at most kSlack pixels of either.
// Empty when too little of it is opaque to be worth the extra copies.
std::vector<OpaqueBand> opaqueBands(SDL_Surface* s) {
    constexpr int kSlack = 24, kMinRun = 64;
    using Band = OpaqueBand;
    auto row = [&](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                               size_t(y) * size_t(s->pitch));
    };
    auto clear = [&](int y0, int y1, int x0, int x1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (row(y)[x] >> 24) return false;
        return true;
    };
    std::vector<Band> bands;
    int64_t opaquePixels = 0;
    int gy0 = 0, gx0 = 0, gx1 = 0;
    auto close = [&](int y1) {
        if (y1 <= gy0) return;
        if (gx1 - gx0 < kMinRun) gx0 = gx1 = 0;
        opaquePixels += int64_t(gx1 - gx0) * (y1 - gy0);
        const int l = gx1 > gx0 ? gx0 : s->w;  // no opaque run: the whole row is "left"
        bands.push_back(
            {gy0, y1, gx0, gx1, clear(gy0, y1, 0, l), clear(gy0, y1, gx1 > gx0 ? gx1 : s->w, s->w)});
    };
    for (int y = 0; y < s->h; ++y) {
        const Uint32* r = row(y);
        int best0 = 0, best1 = 0;
        for (int x = 0; x < s->w;) {
            if ((r[x] >> 24) != 255) {
                ++x;
                continue;
            }
            int e = x;
            while (e < s->w && (r[e] >> 24) == 255) ++e;
            if (e - x > best1 - best0) best0 = x, best1 = e;
            x = e;
        }
        if (best1 - best0 < kMinRun) best0 = best1 = 0;
        if (y == 0) {
            gx0 = best0, gx1 = best1;
            continue;
        }
        const int c0 = std::max(gx0, best0), c1 = std::min(gx1, best1);
        const int common = std::max(0, c1 - c0);
        const bool bothEmpty = gx1 == gx0 && best1 == best0;
        if (bothEmpty ||
            (common >= (gx1 - gx0) - kSlack && common >= (best1 - best0) - kSlack && common > 0)) {
            if (!bothEmpty) gx0 = c0, gx1 = c1;
            continue;
        }
        close(y);
        gy0 = y, gx0 = best0, gx1 = best1;
    }
    close(s->h);
    if (opaquePixels * 4 < int64_t(s->w) * s->h) bands.clear();  // under a quarter: one blended copy
    return bands;
}

}  // namespace

const SdlPresenter::Composed* SdlPresenter::composed(const PictureTexture* pt, const Picture* pic, int w,
                                                     int h, int border, float corner, SDL_Color tint) {
    if (!software_ || w <= 0 || h <= 0 || int64_t(w) * h > int64_t(2048) * 2560) return nullptr;
    if (pic && (!pt || !pt->readable)) return nullptr;
    const ComposedKey key{pt ? pt->serial : 0,
                          w,
                          h,
                          border,
                          border > 0 ? int(std::lround(corner * 64)) : 0,
                          uint32_t(tint.r) << 24 | uint32_t(tint.g) << 16 | uint32_t(tint.b) << 8 | tint.a};
    auto [it, fresh] = composed_.try_emplace(key);
    Composed& c = it->second;
    // A look seen once may be a tween passing through: draw it directly until it holds for a frame.
    const bool held = !fresh && c.lastUse + 1 >= frame_;
    c.lastUse = frame_;
    if (c.texture) return &c;
    if (!held || c.failed) return nullptr;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    // A screen's looks come to about eight of its own size (the whole cycle at 450 × 800: 11.6 MB at
    // most); twice that, and never over the fixed cap.
    const size_t budget = std::min(kComposedBudget, size_t(16) * size_t(outputW_) * size_t(outputH_) * 4);
    if (composedBytes_ + bytes > budget) return nullptr;
    // A screen that opens brings many new looks at once: composing them all in one frame would
    // cost that frame several times its budget, so each frame composes a share and draws the rest
    // directly until their turn. A flat colour is a fill, a quarter of the work of a picture.
    const int64_t work = int64_t(w) * h / (pic ? 1 : 4);
    if (composedThisFrame_ > 0 && composedThisFrame_ + work > kComposePixelsPerFrame) return nullptr;
    composedThisFrame_ += work;

    c.failed = true;  // until it is made
    if (!pic && tint.a < 255 && !SDL_ISPIXELFORMAT_ALPHA(targetFormat_) &&
        SDL_BITSPERPIXEL(targetFormat_) == 24 && SDL_BYTESPERPIXEL(targetFormat_) == 4) {
        // A flat translucent colour: an opaque surface of the colour in the target's format,
        // drawn at the colour's alpha. SDL blends a surface alpha over matching formats several
        // times faster than a per-pixel one, and both give the same pixels.
        SDL_Texture* texture = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture) return nullptr;
        SDL_Surface* fill = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, targetFormat_);
        const bool ok = fill &&
                        SDL_FillRect(fill, nullptr, SDL_MapRGB(fill->format, tint.r, tint.g, tint.b)) == 0 &&
                        SDL_UpdateTexture(texture, nullptr, fill->pixels, fill->pitch) == 0;
        if (fill) SDL_FreeSurface(fill);
        if (!ok) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, tint.a);
        c.texture = texture;
        c.box = {0, 0, w, h};
        c.alphaMod = tint.a;
        c.failed = false;
        c.bytes = bytes;
        composedBytes_ += bytes;
        return &c;
    }
    // The picture's pixels as its texture holds them (the picture freed its own at the upload).
    SDL_Surface* source = nullptr;
    if (pic && SDL_LockTextureToSurface(pt->texture, nullptr, &source) != 0) return nullptr;
    struct Unlock {
        SDL_Texture* texture;
        ~Unlock() {
            if (texture) SDL_UnlockTexture(texture);
        }
    } unlock{pic ? pt->texture : nullptr};
    // The picture stretched (nine-sliced) into an ARGB8888 surface of w x h; a flat colour is white.
    auto layOut = [&](SDL_Surface* out) {
        if (!pic) return SDL_FillRect(out, nullptr, 0xFFFFFFFFu) == 0;
        if (border <= 0) return stretchInto(source, nullptr, out, nullptr);
        // The nine pieces as drawImage lays them out, from the composed picture's own corner.
        const float xs[4] = {0, corner, float(w) - corner, float(w)};
        const float ys[4] = {0, corner, float(h) - corner, float(h)};
        const int us[4] = {0, border, pic->width - border, pic->width};
        const int vs[4] = {0, border, pic->height - border, pic->height};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const SDL_Rect src{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
                const SDL_Rect d = snap(xs[i], ys[j], xs[i + 1], ys[j + 1]);
                if (src.w > 0 && src.h > 0 && d.w > 0 && d.h > 0 && !stretchInto(source, &src, out, &d))
                    return false;
            }
        return true;
    };
    const bool untinted = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (pic && pt->opaque && untinted && targetFormat_ == SDL_PIXELFORMAT_RGB888) {
        // Opaque and untinted (a background): stretched straight into its texture, whose format
        // holds the same bytes as ARGB8888 with the alpha byte unused: no tint pass, no
        // conversion, no second copy of the pixels.
        SDL_Texture* texture = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* px = nullptr;
        int pitch = 0;
        bool ok = texture && SDL_LockTexture(texture, nullptr, &px, &pitch) == 0;
        if (ok) {
            SDL_Surface* into =
                SDL_CreateRGBSurfaceWithFormatFrom(px, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
            ok = into && layOut(into);
            if (into) SDL_FreeSurface(into);
            SDL_UnlockTexture(texture);
        }
        if (!ok) {
            if (texture) SDL_DestroyTexture(texture);
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        c.texture = texture;
        c.box = {0, 0, w, h};
        c.opaque = true;
        c.failed = false;
        c.bytes = bytes;
        composedBytes_ += bytes;
        return &c;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    const bool ok = layOut(out);
    const bool opaque = ok && tintPixels(out, tint);
    if (ok && !opaque) c.bands = opaqueBands(out);
    c.box = {0, 0, w, h};
    if (ok && !opaque) c.box = coverBox(pixelCover(out));
    SDL_Texture* texture = nullptr;
    if (ok) {
        // An opaque result is kept in the target's own format, so its copy is a plain row copy.
        SDL_Surface* converted = opaque && targetFormat_ != SDL_PIXELFORMAT_ARGB8888
                                     ? SDL_ConvertSurfaceFormat(out, targetFormat_, 0)
                                     : nullptr;
        SDL_Surface* pixels = converted ? converted : out;
        texture = SDL_CreateTexture(renderer_, pixels->format->format, SDL_TEXTUREACCESS_STATIC, w, h);
        if (texture && SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
        if (converted) SDL_FreeSurface(converted);
    }
    if (texture && !c.bands.empty() && !SDL_ISPIXELFORMAT_ALPHA(targetFormat_)) {
        // The opaque runs are copied from the target's own format: a row copy, not a conversion.
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(out, targetFormat_, 0)) {
            c.opaqueTexture = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_STATIC, w, h);
            if (c.opaqueTexture &&
                SDL_UpdateTexture(c.opaqueTexture, nullptr, converted->pixels, converted->pitch) != 0) {
                SDL_DestroyTexture(c.opaqueTexture);
                c.opaqueTexture = nullptr;
            }
            if (c.opaqueTexture) SDL_SetTextureBlendMode(c.opaqueTexture, SDL_BLENDMODE_NONE);
            SDL_FreeSurface(converted);
        }
    }
    SDL_FreeSurface(out);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    c.texture = texture;
    ++textureWork_;
    c.opaque = opaque;
    c.failed = false;
    c.bytes = c.opaqueTexture ? 2 * bytes : bytes;
    composedBytes_ += c.bytes;
    return &c;
}

void SdlPresenter::forgetComposed(bool all) {
    std::erase_if(composed_, [&](auto& kv) {
        const Composed& c = kv.second;
        if (!all && c.lastUse + kComposedKeepFrames >= frame_) return false;
        if (c.texture) SDL_DestroyTexture(c.texture);
        if (c.opaqueTexture) SDL_DestroyTexture(c.opaqueTexture);
        composedBytes_ -= c.bytes;
        return true;
    });
}

void SdlPresenter::clearIfPending(bool covered) {
    if (!clearPending_) return;
    clearPending_ = false;
    if (covered) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kCanvasClear.r, kCanvasClear.g, kCanvasClear.b, 255);
    ops_->clear();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPresenter::cropToVisible(SDL_Rect& src, SDL_Rect& dst) const {
    const SDL_Rect visible =
        clip_.on ? SDL_Rect{clip_.x, clip_.y, clip_.w, clip_.h} : SDL_Rect{0, 0, outputW_, outputH_};
    SDL_Rect cut;
    if (!SDL_IntersectRect(&dst, &visible, &cut)) {
        dst.w = dst.h = 0;
        return;
    }
    if (SDL_RectEquals(&cut, &dst)) return;
    // The whole source pixels under the visible part, and where exactly they land.
    const double sx = double(src.w) / dst.w, sy = double(src.h) / dst.h;
    const int u0 = int(std::floor((cut.x - dst.x) * sx));
    const int u1 = std::min(src.w, int(std::ceil((cut.x + cut.w - dst.x) * sx)));
    const int v0 = int(std::floor((cut.y - dst.y) * sy));
    const int v1 = std::min(src.h, int(std::ceil((cut.y + cut.h - dst.y) * sy)));
    const int x0 = dst.x + int(std::lround(u0 / sx)), x1 = dst.x + int(std::lround(u1 / sx));
    const int y0 = dst.y + int(std::lround(v0 / sy)), y1 = dst.y + int(std::lround(v1 / sy));
    src = {src.x + u0, src.y + v0, u1 - u0, v1 - v0};
    dst = {x0, y0, x1 - x0, y1 - y0};
}

void SdlPresenter::setClip(const PixelClip& clip) {
    clip_ = clip;
    if (clip.on) {
        const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
        ops_->setClip(&r);
    } else {
        ops_->setClip(nullptr);
    }
}

bool SdlPresenter::render(const Scene& scene, bool mayKeep) {
    ++frame_;
    composedThisFrame_ = 0;
    ops_->reset();
    lastPicture_ = nullptr;  // a picture may have been freed since the last frame
    text_->useAssets(scene.engine().resources());
    updateViewport();
    setClip({});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (clipped_) {
        SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, 255);
        ops_->clear();
        const SDL_Rect vp{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
        SDL_SetRenderDrawColor(renderer_, kCanvasClear.r, kCanvasClear.g, kCanvasClear.b, 255);
        ops_->fill(vp);
        setClip({vp.x, vp.y, vp.w, vp.h, true});
    } else {
        clearPending_ = true;  // cleared before the first draw, unless that draw covers the canvas
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // An opaque overlay over the whole canvas (the mask at the end of a fade, a screen's opaque
    // background) hides all drawn before it: that is not drawn, nor its textures made or its labels
    // rendered, until a frame shows it.
    cover_ = nullptr;
    coverPicture_ = nullptr;  // textures may have come or gone since the last frame
    const auto& roots = scene.roots();
    for (auto it = roots.rbegin(); it != roots.rend() && !cover_; ++it) cover_ = findCover(**it, 1.0f, 0);
    hidden_ = cover_ != nullptr;
    if (const uint64_t built = scene.engine().resources().decodesQueued(); built != labelsSeen_) {
        // A screen was built: its labels render side by side before the drawing needs them.
        labelsSeen_ = built;
        labelBatch_.clear();
        bool hidden = hidden_;
        for (const Node* root : roots) collectLabels(*root, 1.0f, hidden);
        text_->prepare(labelBatch_);
    }
    afterLayer_.clear();
    openLayers_ = 0;
    for (const Node* root : roots) drawNode(*root, 1.0f);
    clearIfPending(false);
    // The same calls over textures that kept their contents draw the frame already up.
    const uint64_t work = textureWork_ + text_->changes() + armatures_->bakes();
    const bool quiet = work == shownWork_;
    bool fresh = std::exchange(redrawNext_, false) || work != shownWork_;
    if (window_ && window_->takeRedraw()) fresh = true;  // exposed, resized or back from away
    const bool kept = mayKeep && !fresh && *ops_ == *shown_;
    if (!kept) ops_->run();
    std::swap(*ops_, *shown_);  // the lists trade contents; the armatures keep recording into ops_
    shownWork_ = work;
    text_->endFrame();
    armatures_->endFrame();
    // A frame that made nothing new turns one picture decoded ahead into its texture: the screen
    // that first shows it (the menu's background behind the boot's fade) then finds it made.
    if (quiet) uploadAhead(scene.engine().resources());
#ifdef __GLIBC__
    // Pixels freed after their upload stay with the allocator (glibc raises its mmap threshold to
    // the largest block freed, so later pictures come from arenas it keeps): hand them back.
    if (std::exchange(uploaded_, false)) malloc_trim(0);
#endif
    // Forget textures of pictures that no longer exist, and looks not drawn for a while.
    if (frame_ % 64 == 0) {
        std::erase_if(pictures_, [](const auto& kv) { return kv.second->owner.expired(); });
        forgetComposed(false);
    }
    return !kept;
}

// dynamic_cast walks the class hierarchy, which adds up over every component of every frame;
// a component's dynamic type settles its kind, so each type is cast once.
inline SdlPresenter::Kind SdlPresenter::kindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    return type == lastType_ ? lastKind_ : kindOfType(c, type);  // runs of nodes alike (sprites, a crowd)
}

SdlPresenter::Kind SdlPresenter::kindOfType(const Component& c, const std::type_info* type) {
    for (const auto& [t, k] : kinds_)
        if (t == type) {
            lastType_ = t;
            lastKind_ = k;
            return k;
        }
    Kind k = Kind::Other;
    if (dynamic_cast<const CanvasGroup*>(&c))
        k = Kind::Group;
    else if (dynamic_cast<const RectMask*>(&c))
        k = Kind::Mask;
    else if (dynamic_cast<const Image*>(&c))
        k = Kind::Image;
    else if (dynamic_cast<const RawImage*>(&c))
        k = Kind::RawImage;
    else if (dynamic_cast<const Text*>(&c))
        k = Kind::Text;
    else if (dynamic_cast<const Armature*>(&c))
        k = Kind::Armature;
    kinds_.emplace_back(type, k);
    return k;
}

namespace {
constexpr int kCoverDepth = 4;  // how deep below a root a cover is looked for
}  // namespace

const Node* SdlPresenter::findCover(const Node& node, float parentAlpha, int depth) {
    if (node.destroyed() || !node.activeInHierarchy()) return nullptr;
    float alpha = parentAlpha;
    bool masks = false;
    const Image* image = nullptr;
    for (const Component* c : node.components()) {
        if (c->destroyed() || !c->enabled()) continue;
        const Kind k = kindOf(*c);
        if (k == Kind::Group) alpha *= static_cast<const CanvasGroup*>(c)->alpha();
        masks = masks || k == Kind::Mask;
        if (k == Kind::Image) image = static_cast<const Image*>(c);
    }
    if (alpha <= 0) return nullptr;
    // Children are drawn after the node, so the last cover is looked for among them first; a mask's
    // children are clipped to it.
    if (depth < kCoverDepth && !masks) {
        const auto& kids = node.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (const Node* found = findCover(**it, alpha, depth + 1)) return found;
    }
    return image && covers(node, *image, alpha) ? &node : nullptr;
}

// A whole image at full alpha, a flat colour or a picture known to be opaque, over all the canvas.
bool SdlPresenter::covers(const Node& node, const Image& image, float alpha) {
    if (image.fillMethod() != FillMethod::None || byte(image.color().a * alpha) != 255) return false;
    if (const auto& pic = image.picture()) {
        if (pic.get() != coverPicture_) {  // runs of sprites share one picture
            const auto found = pictures_.find(pic.get());
            coverPicture_ = pic.get();
            coverOpaque_ = found != pictures_.end() && !found->second->owner.expired() && found->second->opaque;
        }
        if (!coverOpaque_) return false;
    }
    const SDL_Rect r = snap(PixelMap{viewport_, canvas_}.edges(node.worldRect()));
    const SDL_Rect area = clipped_ ? SDL_Rect{viewport_.x, viewport_.y, viewport_.w, viewport_.h}
                                   : SDL_Rect{0, 0, outputW_, outputH_};
    return r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w && r.y + r.h >= area.y + area.h;
}

void SdlPresenter::collectLabels(const Node& node, float parentAlpha, bool& hidden) {
    if (node.destroyed() || !node.activeInHierarchy()) return;
    float alpha = parentAlpha;
    for (const Component* c : node.components())
        if (!c->destroyed() && c->enabled() && kindOf(*c) == Kind::Group)
            alpha *= static_cast<const CanvasGroup*>(c)->alpha();
    if (alpha <= 0) return;
    if (hidden && &node == cover_) hidden = false;
    for (const Component* c : node.components()) {
        if (hidden || c->destroyed() || !c->enabled() || kindOf(*c) != Kind::Text) continue;
        const auto& text = *static_cast<const Text*>(c);
        if (byte(text.color().a * alpha) > 0) labelBatch_.emplace_back(&text, viewport_.scale * node.worldScale());
    }
    for (const Node* child : node.children()) collectLabels(*child, alpha, hidden);
}

void SdlPresenter::drawNode(const Node& node, float parentAlpha) {
    if (node.drawOrder() != DrawOrder::InPlace && drawnOutOfPlace(node, parentAlpha)) return;
    drawInPlace(node, parentAlpha);
}

bool SdlPresenter::drawnOutOfPlace(const Node& node, float parentAlpha) {
    if (node.destroyed() || !node.activeInHierarchy()) return true;
    if (node.drawOrder() == DrawOrder::AfterLayer) {
        if (openLayers_ == 0) return false;
        afterLayer_.push_back({&node, parentAlpha, clip_});
        return true;
    }
    // Those put off inside the ones put off (read by index: the list may grow) come after them.
    const size_t first = afterLayer_.size();
    ++openLayers_;
    drawInPlace(node, parentAlpha);
    const PixelClip outer = clip_;
    for (size_t i = first; i < afterLayer_.size(); ++i) {
        const PutOff p = afterLayer_[i];
        if (p.clip != clip_) setClip(p.clip);
        drawInPlace(*p.node, p.parentAlpha);
    }
    if (outer != clip_) setClip(outer);
    afterLayer_.resize(first);
    --openLayers_;
    return true;
}

void SdlPresenter::drawInPlace(const Node& node, float parentAlpha) {
    if (node.destroyed() || !node.activeInHierarchy()) return;
    float alpha = parentAlpha;
    const auto& components = node.components();
    bool drawn = false, masks = false;
    for (const Component* c : components) {
        if (c->destroyed() || !c->enabled()) continue;
        const Kind k = kindOf(*c);
        if (k == Kind::Group) alpha *= static_cast<const CanvasGroup*>(c)->alpha();
        masks = masks || k == Kind::Mask;
        drawn = drawn || (k != Kind::Other && k != Kind::Group && k != Kind::Mask);
    }
    if (alpha <= 0) return;  // nothing below a transparent group can show
    if (hidden_ && &node == cover_) hidden_ = false;
    if (hidden_) {
        // Under the cover: nothing drawn, its labels kept for the frames that show them.
        for (const Component* c : components)
            if (!c->destroyed() && c->enabled() && kindOf(*c) == Kind::Text) text_->keep(*static_cast<const Text*>(c));
        for (const Node* child : node.children()) drawNode(*child, alpha);
        return;
    }

    for (const Component* c : components) {
        if (!drawn) break;
        if (c->destroyed() || !c->enabled()) continue;
        // Only an image may cover the whole canvas and so stand in for the clear; it decides itself.
        switch (kindOf(*c)) {
            case Kind::Image:
                drawImage(node, *static_cast<const Image*>(c), alpha);
                break;
            case Kind::RawImage:
                clearIfPending(false);
                drawRawImage(node, *static_cast<const RawImage*>(c), alpha);
                break;
            case Kind::Text:
                clearIfPending(false);
                drawText(node, *static_cast<const Text*>(c), alpha);
                break;
            case Kind::Armature:
                clearIfPending(false);
                drawArmature(node, *static_cast<const Armature*>(c), alpha);
                break;
            case Kind::Group:
            case Kind::Mask:
            case Kind::Other:
                break;
        }
    }
    if (node.children().empty()) return;
    if (!masks || !node.hasRect()) {
        for (const Node* child : node.children()) drawNode(*child, alpha);
        return;
    }
    // A mask narrows the clip for the subtree; nothing of it shows when the two do not overlap.
    const PixelClip outer = clip_;
    const Edges e = PixelMap{viewport_, canvas_}.edges(node.worldRect());
    SDL_Rect r = snap(e);
    if (outer.on) {
        const SDL_Rect o{outer.x, outer.y, outer.w, outer.h};
        if (!SDL_IntersectRect(&r, &o, &r)) return;
    }
    if (r.w <= 0 || r.h <= 0) return;
    setClip({r.x, r.y, r.w, r.h, true});
    for (const Node* child : node.children()) drawNode(*child, alpha);
    setClip(outer);
}

namespace {

bool offscreen(const Edges& e, int outW, int outH) {
    return e.x1 <= 0 || e.y1 <= 0 || e.x0 >= float(outW) || e.y0 >= float(outH);
}

// The point where a ray from the centre of the unit square [-1,1]² at `turns` (clockwise from 12
// o'clock) leaves the square.
SDL_FPoint squareEdge(float turns) {
    const float a = turns * 2.0f * float(M_PI);
    const float dx = std::sin(a), dy = std::cos(a);
    const float t = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
    return {dx * t, dy * t};
}

// A clockwise pie of `amount` of the rectangle from 12 o'clock, as a triangle fan; uv over `src`
// (in 0..1 of the texture) when textured.
void radialFill(DrawList& ops, SDL_Texture* tex, const Edges& dst, float amount, SDL_Color c) {
    const float cx = (dst.x0 + dst.x1) * 0.5f, cy = (dst.y0 + dst.y1) * 0.5f;
    const float hw = dst.w() * 0.5f, hh = dst.h() * 0.5f;
    auto vertex = [&](SDL_FPoint q) {  // q in [-1,1]², y up
        return SDL_Vertex{{cx + q.x * hw, cy - q.y * hh}, c, {(q.x + 1) * 0.5f, (1 - q.y) * 0.5f}};
    };
    // Corners of the square sit at 1/8, 3/8, 5/8 and 7/8 turns; the pie's edge bends only there.
    float stops[7];
    int n = 0;
    stops[n++] = 0;
    for (float corner : {0.125f, 0.375f, 0.625f, 0.875f})
        if (corner < amount) stops[n++] = corner;
    stops[n++] = amount;
    std::vector<SDL_Vertex> v;
    v.reserve(size_t(n) * 3);
    const SDL_Vertex centre = vertex({0, 0});
    for (int i = 0; i + 1 < n; ++i) {
        v.push_back(centre);
        v.push_back(vertex(squareEdge(stops[i])));
        v.push_back(vertex(squareEdge(stops[i + 1])));
    }
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    ops.geometry(tex, v.data(), int(v.size()));
}

}  // namespace

void SdlPresenter::drawImage(const Node& node, const Image& image, float alpha) {
    const Color& c = image.color();
    const uint8_t a = byte(c.a * alpha);
    if (a == 0) return;
    const FillMethod method = image.fillMethod();
    const float amount = method == FillMethod::None ? 1.0f : image.fillAmount();
    if (amount <= 0) return;
    const PixelMap map{viewport_, canvas_};
    Edges dst = map.edges(node.worldRect());
    if (dst.w() <= 0 || dst.h() <= 0 || offscreen(dst, outputW_, outputH_)) return;
    const SDL_Color tint{byte(c.r), byte(c.g), byte(c.b), a};

    PictureTexture* pt = image.picture() ? &texture(image.picture()) : nullptr;
    if (trim_ && pt && pt->box.w <= 0) return;  // fully transparent: nothing shows
    SDL_Texture* tex = pt ? pt->texture : nullptr;
    if (method == FillMethod::Radial && amount < 1) {
        clearIfPending(false);
        if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        radialFill(*ops_, tex, dst, amount, tint);
        return;
    }
    const bool partial = method == FillMethod::Horizontal && amount < 1;
    if (!tex) {
        if (partial) dst.x1 = dst.x0 + dst.w() * amount;
        const SDL_Rect r = snap(dst);
        if (r.w <= 0 || r.h <= 0) return;
        clearIfPending(false);
        if (tint.a == 255) {  // opaque: a plain fill gives what blending would
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, 255);
            ops_->fill(r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        } else if (const Composed* k = composed(nullptr, nullptr, r.w, r.h, 0, 0, tint)) {
            ops_->copy(k->texture, nullptr, r);
        } else {
            SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, tint.a);
            ops_->fill(r);
        }
        return;
    }
    const Picture& pic = *image.picture();
    const int border = std::min({image.sliceBorder(), pic.width / 2, pic.height / 2});
    // Full alpha over an opaque picture: a plain copy gives the same pixels as blending, faster.
    const bool opaque = pt->opaque && tint.a == 255;
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    // Nine-slice: corners keep their picture size (in canvas units, so scaled like the canvas and
    // the node), edges stretch one way, the middle both; shrunk evenly if the rect is too small.
    float corner = 0;
    if (border > 0) {
        corner = float(border) * viewport_.scale * node.worldScale();
        corner = std::min({corner, dst.w() * 0.5f, dst.h() * 0.5f});
    }

    // Software renderer: a look that holds (stretched, nine-sliced, tinted, translucent, or opaque
    // in another format than the target's) is composed once at its pixel size, so the frame's copy
    // is 1:1 and unmodulated; a horizontal fill shows the left part of the whole.
    const SDL_Rect whole = snap(dst);
    if (software_ && whole.w > 0 && whole.h > 0 &&
        (border > 0 || whole.w != pic.width || whole.h != pic.height || !white || tint.a != 255 ||
         (pt->opaque && targetFormat_ != SDL_PIXELFORMAT_ARGB8888))) {
        if (const Composed* k = composed(pt, &pic, whole.w, whole.h, border, corner, tint)) {
            SDL_Rect src{0, 0, whole.w, whole.h};
            if (partial) src.w = snap(dst.x0, dst.y0, dst.x0 + dst.w() * amount, dst.y1).w;
            if (src.w <= 0) return;
            SDL_Rect d{whole.x, whole.y, src.w, src.h};
            clearIfPending(k->opaque && !clipped_ && d.x <= 0 && d.y <= 0 && d.x + d.w >= outputW_ &&
                           d.y + d.h >= outputH_);
            if (k->bands.empty() || partial) {
                if (trimmed(src, d, k->box)) ops_->copy(k->texture, &src, d);
                return;
            }
            // The opaque runs lie inside the box; only the blended sides are trimmed.
            auto copy = [&](SDL_Texture* from, int x0, int y0, int x1, int y1, bool trim) {
                if (x1 <= x0 || y1 <= y0) return;
                SDL_Rect s{x0, y0, x1 - x0, y1 - y0}, to{whole.x + x0, whole.y + y0, x1 - x0, y1 - y0};
                if (!trim || trimmed(s, to, k->box)) ops_->copy(from, &s, to);
            };
            SDL_Texture* runs = k->opaqueTexture ? k->opaqueTexture : k->texture;
            SDL_SetTextureBlendMode(runs, SDL_BLENDMODE_NONE);
            for (const auto& b : k->bands) copy(runs, b.x0, b.y0, b.x1, b.y1, false);
            SDL_SetTextureBlendMode(k->texture, SDL_BLENDMODE_BLEND);
            for (const auto& b : k->bands) {
                const bool run = b.x1 > b.x0;
                if (!b.leftClear) copy(k->texture, 0, b.y0, run ? b.x0 : whole.w, b.y1, true);
                if (run && !b.rightClear) copy(k->texture, b.x1, b.y0, whole.w, b.y1, true);
            }
            return;
        }
    }

    if (border <= 0) {
        SDL_Rect src{0, 0, pic.width, pic.height};
        if (partial) {
            src.w = std::max(1, roundPx(float(pic.width) * amount));
            dst.x1 = dst.x0 + dst.w() * amount;
        }
        SDL_Rect d = partial ? snap(dst) : whole;
        if (d.w <= 0 || d.h <= 0) return;
        clearIfPending(opaque && !clipped_ && d.x <= 0 && d.y <= 0 && d.x + d.w >= outputW_ &&
                       d.y + d.h >= outputH_);
        // A picture larger than the output (a background at full size) is copied only where
        // it can show: a software stretch costs per pixel of the whole destination.
        if (software_ && int64_t(d.w) * d.h > int64_t(outputW_) * outputH_) cropToVisible(src, d);
        // The texture's state goes with the call (set when the list runs), not onto the texture.
        if (d.w > 0 && d.h > 0 && trimmed(src, d, pt->box))
            ops_->copy(tex, &src, d,
                       uint32_t(tint.r) << 24 | uint32_t(tint.g) << 16 | uint32_t(tint.b) << 8 | tint.a,
                       opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return;
    }

    clearIfPending(false);
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);

    const float xs[4] = {dst.x0, dst.x0 + corner, dst.x1 - corner, dst.x1};
    const float ys[4] = {dst.y0, dst.y0 + corner, dst.y1 - corner, dst.y1};
    const int us[4] = {0, border, pic.width - border, pic.width};
    const int vs[4] = {0, border, pic.height - border, pic.height};
    const bool clipFill = partial;
    if (clipFill) {
        SDL_Rect clip = snap(dst.x0, dst.y0, dst.x0 + dst.w() * amount, dst.y1);
        if (clip_.on) {
            const SDL_Rect outer{clip_.x, clip_.y, clip_.w, clip_.h};
            if (!SDL_IntersectRect(&clip, &outer, &clip)) return;
        }
        if (clip.w <= 0 || clip.h <= 0) return;
        ops_->setClip(&clip);
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect src{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            SDL_Rect d = snap(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            if (src.w > 0 && src.h > 0 && d.w > 0 && d.h > 0 && trimmed(src, d, pt->box))
                ops_->copy(tex, &src, d);
        }
    if (clipFill) setClip(clip_);
}

void SdlPresenter::drawRawImage(const Node& node, const RawImage& image, float alpha) {
    const Color& c = image.color();
    const uint8_t a = byte(c.a * alpha);
    if (a == 0 || !image.texture()) return;
    const PixelMap map{viewport_, canvas_};
    const Edges dst = map.edges(node.worldRect());
    if (dst.w() <= 0 || dst.h() <= 0 || offscreen(dst, outputW_, outputH_)) return;
    const RawImage::UvRect uv = image.uvRect();
    if (!(uv.w > 0) || !(uv.h > 0)) return;
    const PictureTexture& pt = texture(image.texture());
    if (trim_ && pt.box.w <= 0) return;  // fully transparent
    SDL_Texture* tex = pt.texture;
    SDL_SetTextureBlendMode(tex, pt.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(tex, a);
    const Picture& pic = *image.texture();

    // Texture space has v up; each whole-number cell of (u, v) is one copy of the texture. Every
    // cell the uv rect touches is drawn clipped to the rect; pixel edges come from one mapping, so
    // neighbouring tiles meet without seams.
    const int i0 = int(std::floor(uv.x)), i1 = int(std::ceil(uv.x + uv.w));
    const int j0 = int(std::floor(uv.y)), j1 = int(std::ceil(uv.y + uv.h));
    if (int64_t(i1 - i0) * int64_t(j1 - j0) > kMaxTiles) return;
    auto dstX = [&](float u) { return dst.x0 + (u - uv.x) / uv.w * dst.w(); };
    auto dstY = [&](float v) { return dst.y0 + (uv.y + uv.h - v) / uv.h * dst.h(); };
    for (int j = j0; j < j1; ++j) {
        const float v0 = std::max(uv.y, float(j)), v1 = std::min(uv.y + uv.h, float(j + 1));
        if (v1 <= v0) continue;
        const int sy0 = roundPx((1 - (v1 - float(j))) * float(pic.height));
        const int sy1 = roundPx((1 - (v0 - float(j))) * float(pic.height));
        for (int i = i0; i < i1; ++i) {
            const float u0 = std::max(uv.x, float(i)), u1 = std::min(uv.x + uv.w, float(i + 1));
            if (u1 <= u0) continue;
            const int sx0 = roundPx((u0 - float(i)) * float(pic.width));
            const int sx1 = roundPx((u1 - float(i)) * float(pic.width));
            SDL_Rect src{sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
            SDL_Rect d = snap(dstX(u0), dstY(v1), dstX(u1), dstY(v0));
            if (d.w > 0 && d.h > 0 && trimmed(src, d, pt.box)) ops_->copy(tex, &src, d);
        }
    }
}

void SdlPresenter::drawText(const Node& node, const Text& text, float alpha) {
    const uint8_t a = byte(text.color().a * alpha);
    if (text.text().empty()) return;
    if (a == 0) {
        text_->keep(text);  // hidden while it overlaps another, say: shown again without a render
        return;
    }
    const PixelMap map{viewport_, canvas_};
    const Edges box = map.edges(node.worldRect());
    const TextRenderer::Label* label = text_->label(text, viewport_.scale * node.worldScale());
    if (!label) return;
    // The outline reaches past the glyphs; alignment is of the glyphs themselves.
    float x = 0;
    switch (text.align()) {
        case TextAlign::Left:
            x = box.x0 - float(label->outline);
            break;
        case TextAlign::Center:
            x = (box.x0 + box.x1 - float(label->w)) * 0.5f;
            break;
        case TextAlign::Right:
            x = box.x1 - float(label->w) + float(label->outline);
            break;
    }
    const float y = (box.y0 + box.y1 - float(label->h)) * 0.5f;
    const SDL_Rect d{roundPx(x), roundPx(y), label->w, label->h};
    SDL_SetTextureAlphaMod(label->texture, a);
    ops_->copy(label->texture, nullptr, d);
}

void SdlPresenter::drawArmature(const Node& node, const Armature& armature, float alpha) {
    if (!armature.playing() || !armature.data() || alpha <= 0) return;
    const PixelMap map{viewport_, canvas_};
    const Vec2 p = node.worldPosition();
    armatures_->draw(*armature.data(), armature.animation(), armature.time(), Vec2{map.x(p.x), map.y(p.y)},
                     node.worldScale() * viewport_.scale, armature.flipX(), alpha);
}

void SdlPresenter::draw(const Scene& scene) {
    // A window keeps its last frame when nothing in it changed (a still screen between the moments
    // its creatures change pose); the browser's canvas is left to draw every frame.
#ifdef __EMSCRIPTEN__
    const bool mayKeep = false;
#else
    const bool mayKeep = window_ != nullptr;
#endif
    lastShown_ = render(scene, mayKeep);
    if (lastShown_) {
        SDL_RenderPresent(renderer_);
        ++presents_;
    }
}

void SdlPresenter::saveScreenshot(const Scene& scene, const std::filesystem::path& file) {
    render(scene, false);
    SDL_Surface* shot = surface_;
    if (surface_) {
        SDL_RenderFlush(renderer_);
    } else {
        shot = SDL_CreateRGBSurfaceWithFormat(0, outputW_, outputH_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!shot) sdlFailure(file.string() + ": cannot make the screenshot");
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) !=
            0) {
            SDL_FreeSurface(shot);
            sdlFailure(file.string() + ": cannot read the frame back");
        }
    }
    const int rc = IMG_SavePNG(shot, file.string().c_str());
    if (shot != surface_) SDL_FreeSurface(shot);
    SDL_RenderPresent(renderer_);
    if (rc != 0) throw AssetError(file.string() + ": cannot write the screenshot: " + IMG_GetError());
}

uint32_t SdlPresenter::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    SDL_RenderFlush(renderer_);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch);
    return reinterpret_cast<const uint32_t*>(row)[x] | 0xFF000000u;  // the frame is opaque
}

uint64_t SdlPresenter::textRenders() const { return text_->renders(); }
size_t SdlPresenter::drawCalls() const { return shown_->size(); }

void SdlPresenter::setTrimming(bool on) {
    trim_ = on;
    armatures_->setTrimming(on);
}

bool SdlPresenter::trimmed(SDL_Rect& src, SDL_Rect& dst, const SDL_Rect& box) const {
    return !trim_ || trimCopy(src, dst, box);
}
size_t SdlPresenter::cachedLabels() const { return text_->cached(); }

}  // namespace engine
