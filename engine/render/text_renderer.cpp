#include "engine/render/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string_view>
#include <tuple>

#include "engine/core/asset_error.h"
#include "engine/resources/capped_file.h"
#include "engine/resources/picture.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Fonts open at once (faces at a pixel size and outline width) and digit looks kept.
constexpr size_t kMaxFonts = 48;

// A font file is read in large chunks: streaming it a character at a time through a string stream
// cost most of the browser build's start-up.
constexpr size_t kMaxFontBytes = size_t(64) << 20;

std::string readFont(const std::string& path,
                     const char* hint = " (install fonts-dejavu-core or set QUORL_FONT)") {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw AssetError(path + ": font file not found" + hint);
    std::string s = readCappedFile(path, kMaxFontBytes, "font file");
    if (s.empty()) throw AssetError(path + ": font file is empty");
    return s;
}

// The code point at s[i], i moved past it; a malformed sequence is U+FFFD (its lead byte skipped).
char32_t nextCodePoint(std::string_view s, size_t& i) {
    const uint8_t lead = uint8_t(s[i++]);
    if (lead < 0x80) return lead;
    const size_t n = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
    if (n == 0 || i + n > s.size()) return 0xFFFD;
    char32_t c = lead & (0x3F >> n);
    for (size_t k = 0; k < n; ++k) {
        const uint8_t b = uint8_t(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        c = c << 6 | (b & 0x3F);
    }
    i += n;
    return c;
}

uint8_t byte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

uint32_t packRgb(const Color& c) { return uint32_t(byte(c.r)) << 16 | uint32_t(byte(c.g)) << 8 | byte(c.b); }
uint32_t packRgba(const Color& c) { return packRgb(c) << 8 | byte(c.a); }

uint64_t key(ObjectId id) { return uint64_t(id.slot) << 32 | id.generation; }

// Characters a digit label may hold: whole and decimal numbers, negative or not.
constexpr std::string_view kDigitChars = "0123456789.-";
constexpr size_t kMaxDigits = 24;

bool digitsOnly(const std::string& s) {
    return !s.empty() && s.size() <= kMaxDigits && s.find_first_not_of(kDigitChars) == std::string::npos;
}

// Straight-alpha "over" of src onto dst, both ARGB8888 (SDL's blend would leave dst premultiplied
// where it was transparent, darkening the glyphs' edges).
void over(const SDL_Surface* src, SDL_Surface* dst, int atX, int atY) {
    for (int y = 0; y < src->h; ++y) {
        const int dy = atY + y;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* s =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            const int dx = atX + x;
            if (dx < 0 || dx >= dst->w) continue;
            const Uint32 sp = s[x], sa = sp >> 24;
            if (sa == 0) continue;
            const Uint32 dp = d[dx], da = dp >> 24;
            if (sa == 255 || da == 0) {
                d[dx] = sp;
                continue;
            }
            const Uint32 rest = da * (255 - sa) / 255, oa = sa + rest;
            const auto mix = [&](int shift) {
                return ((((sp >> shift) & 0xff) * sa + ((dp >> shift) & 0xff) * rest) / oa) << shift;
            };
            d[dx] = oa << 24 | mix(16) | mix(8) | mix(0);
        }
    }
}

SDL_Surface* renderSurface(const Text& text, TTF_Font* f, SDL_Color colour) {
    if (text.text().find('\n') == std::string::npos)
        return TTF_RenderUTF8_Blended(f, text.text().c_str(), colour);
    TTF_SetFontWrappedAlign(f, text.align() == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : text.align() == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
    return TTF_RenderUTF8_Blended_Wrapped(f, text.text().c_str(), colour, 0);
}
}  // namespace

struct TextRenderer::Digits {
    SDL_Surface* glyph[kDigitChars.size()] = {};  // with the outline under the fill, ARGB8888
    int advance[kDigitChars.size()] = {};
    int height = 0;
    bool ok = false;
    ~Digits() {
        for (SDL_Surface* s : glyph) SDL_FreeSurface(s);
    }
};

struct TextRenderer::Fonts {
    enum Face { Bold, Regular, FallbackBold, FallbackRegular };
    // Font files held in memory, opened at any size; the fallback's one face is emboldened for bold.
    // Each outline width is a font of its own: SDL_ttf drops a font's rendered glyphs whenever its
    // outline changes, so one font drawing fill and outline in turn rendered every glyph anew.
    std::string boldBytes, regularBytes, fallbackBytes;
    struct Open {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;  // the frame it last drew in
    };
    std::map<std::tuple<Face, int, int>, Open> open;
    uint64_t frame = 0;

    Fonts() {
        if (const char* custom = std::getenv("QUORL_FONT"); custom && *custom) {
            boldBytes = readFont(custom);
            regularBytes = boldBytes;
        } else {
            boldBytes = readFont(kBoldFont);
            regularBytes = readFont(kRegularFont);
        }
    }
    ~Fonts() { closeAll(); }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    void closeAll() {
        for (auto& [k, o] : open) TTF_CloseFont(o.font);
        open.clear();
    }

    // Ends a frame: past the cap (sizes churn while a label is scaled), the fonts used longest ago
    // close. Never within a frame, so a font in hand stays open.
    void endFrame() {
        ++frame;
        while (open.size() > kMaxFonts) {
            auto oldest = open.begin();
            for (auto it = open.begin(); it != open.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            TTF_CloseFont(oldest->second.font);
            open.erase(oldest);
        }
    }

    TTF_Font* get(Face face, int pxSize, int outlinePx = 0) {
        const auto k = std::make_tuple(face, pxSize, outlinePx);
        if (auto it = open.find(k); it != open.end()) {
            it->second.lastUse = frame;
            return it->second.font;
        }
        const std::string& bytes = face == Bold ? boldBytes : face == Regular ? regularBytes : fallbackBytes;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pxSize) : nullptr;
        if (!f) throw AssetError(std::string("cannot open the font: ") + TTF_GetError());
        if (face == FallbackBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
        open.emplace(k, Open{f, frame});
        return f;
    }
    TTF_Font* main(bool bold, int pxSize, int outlinePx = 0) {
        return get(bold ? Bold : Regular, pxSize, outlinePx);
    }

    // The face for `s`: the main font's when it has every character, else the fallback's (when
    // there is one).
    Face pick(std::string_view s, bool bold, int pxSize) {
        const Face mainFace = bold ? Bold : Regular;
        if (fallbackBytes.empty()) return mainFace;
        TTF_Font* f = get(mainFace, pxSize);
        for (size_t i = 0; i < s.size();) {
            const char32_t c = nextCodePoint(s, i);
            if (c >= 0x20 && !TTF_GlyphIsProvided32(f, Uint32(c)))
                return bold ? FallbackBold : FallbackRegular;
        }
        return mainFace;
    }
};

void TextRenderer::setFallbackFont(const std::filesystem::path& file) {
    std::string bytes = readFont(file.string(), "");
    // Opened once now, so a broken file is named here rather than failing a label later.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    TTF_Font* probe = rw ? TTF_OpenFontRW(rw, 1, 16) : nullptr;
    if (!probe) throw AssetError(file.string() + ": not a font SDL_ttf can open (" + TTF_GetError() + ")");
    TTF_CloseFont(probe);
    fonts_->closeAll();
    fonts_->fallbackBytes = std::move(bytes);
    digits_.clear();
    ++fontsVersion_;  // labels rendered so far are not matched again
    idle_ = true;
}

void TextRenderer::useAssets(const Resources& res) {
    if (res.root() == assetsRoot_) return;  // a comparison per frame, no allocation
    assetsRoot_ = res.root();
    if (res.exists(kFallbackFont, ".ttf")) setFallbackFont(res.file(kFallbackFont, ".ttf"));
}

bool TextRenderer::hasFallbackFont() const { return !fonts_->fallbackBytes.empty(); }

char32_t TextRenderer::missingGlyph(std::string_view text, bool bold) {
    TTF_Font* f = fonts_->get(fonts_->pick(text, bold, 32), 32);
    for (size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        if (c == 0xFFFD || (c >= 0x20 && !TTF_GlyphIsProvided32(f, Uint32(c)))) return c;
    }
    return 0;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer), fonts_(std::make_unique<Fonts>()) {}

TextRenderer::~TextRenderer() {
    for (auto& [id, e] : labels_) freeEntry(e);
    for (const auto& r : rendered_) SDL_DestroyTexture(r->label.texture);
}

void TextRenderer::freeEntry(Entry& e) {
    if (e.rendered) {
        if (--e.rendered->users == 0) {
            e.rendered->idleSince = frame_;
            idle_ = true;
        }
    } else if (e.label.texture) {
        SDL_DestroyTexture(e.label.texture);
    }
    SDL_FreeSurface(e.pixels);
    e.label = {};
    e.rendered = nullptr;
    e.pixels = nullptr;
}

void TextRenderer::dropIdle() {
    if (!idle_) return;
    auto drop = [](const std::unique_ptr<Rendered>& r) {
        SDL_DestroyTexture(r->label.texture);
        return true;
    };
    size_t idle = 0;
    std::erase_if(rendered_, [&](const std::unique_ptr<Rendered>& r) {
        if (r->users > 0) return false;
        if (frame_ - r->idleSince > kIdleFrames || r->label.w * r->label.h > kIdlePixels ||
            r->fonts != fontsVersion_)
            return drop(r);
        ++idle;
        return false;
    });
    for (; idle > kMaxIdle; --idle) {
        auto oldest = rendered_.end();
        for (auto it = rendered_.begin(); it != rendered_.end(); ++it)
            if ((*it)->users == 0 && (oldest == rendered_.end() || (*it)->idleSince < (*oldest)->idleSince))
                oldest = it;
        drop(*oldest);
        rendered_.erase(oldest);
    }
    idle_ = idle > 0;
}

TextRenderer::Digits& TextRenderer::digits(const Entry& e) {
    const uint64_t look = uint64_t(e.colour) << 40 ^ uint64_t(e.outlineColour) << 8 ^
                          uint64_t(e.pxSize) << 20 ^ uint64_t(e.outlinePx) << 1 ^ uint64_t(e.bold);
    if (auto it = digits_.find(look); it != digits_.end()) return *it->second;
    if (digits_.size() >= kMaxFonts) digits_.clear();
    auto& slot = digits_[look];
    slot = std::make_unique<Digits>();
    Digits& d = *slot;
    TTF_Font* f = fonts_->main(e.bold, e.pxSize);
    TTF_Font* outlined = e.outlinePx > 0 ? fonts_->main(e.bold, e.pxSize, e.outlinePx) : nullptr;
    const SDL_Color fill{uint8_t(e.colour >> 16), uint8_t(e.colour >> 8), uint8_t(e.colour), 255};
    const SDL_Color edge{uint8_t(e.outlineColour >> 24), uint8_t(e.outlineColour >> 16),
                         uint8_t(e.outlineColour >> 8), uint8_t(e.outlineColour)};
    d.ok = true;
    for (size_t i = 0; i < kDigitChars.size() && d.ok; ++i) {
        const char ch[2] = {kDigitChars[i], 0};
        int minx = 0, maxx = 0, miny = 0, maxy = 0;
        SDL_Surface* g = TTF_RenderUTF8_Blended(f, ch, fill);
        d.ok = g && TTF_GlyphMetrics32(f, Uint32(ch[0]), &minx, &maxx, &miny, &maxy, &d.advance[i]) == 0;
        if (d.ok && e.outlinePx > 0) {
            SDL_Surface* o = TTF_RenderUTF8_Blended(outlined, ch, edge);
            d.ok = o != nullptr;
            if (o) over(g, o, (o->w - g->w) / 2, (o->h - g->h) / 2);
            SDL_FreeSurface(g);
            g = o;
        }
        d.glyph[i] = g;
        if (g) d.height = std::max(d.height, g->h);
    }
    return d;
}

bool TextRenderer::composeDigits(Entry& e, const Text& text) {
    Digits& d = digits(e);
    if (!d.ok) return false;
    int w = 2 * e.outlinePx;
    for (char ch : text.text()) w += d.advance[kDigitChars.find(ch)];
    const int h = d.height;
    if (w <= 0 || h <= 0) return false;
    if (!e.pixels || e.pixels->w != w || e.pixels->h != h) {
        freeEntry(e);
        e.pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!e.pixels) return false;
        e.label.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!e.label.texture) return false;
        SDL_SetTextureBlendMode(e.label.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FillRect(e.pixels, nullptr, 0);
    int x = 0;
    for (char ch : text.text()) {
        const size_t i = kDigitChars.find(ch);
        over(d.glyph[i], e.pixels, x, (h - d.glyph[i]->h) / 2);
        x += d.advance[i];
    }
    e.label.w = w;
    e.label.h = h;
    e.label.outline = e.outlinePx;
    SDL_SetTextureAlphaMod(e.label.texture, 255);
    return SDL_UpdateTexture(e.label.texture, nullptr, e.pixels->pixels, e.pixels->pitch) == 0;
}

TextRenderer::Rendered* TextRenderer::findRendered(const Entry& e, const Text& text) const {
    const bool multiline = text.text().find('\n') != std::string::npos;
    for (const auto& r : rendered_) {
        if (r->fonts == fontsVersion_ && r->pxSize == e.pxSize && r->outlinePx == e.outlinePx &&
            r->colour == e.colour && r->outlineColour == e.outlineColour && r->bold == e.bold &&
            (!multiline || r->align == e.align) && r->text == text.text())
            return r.get();
    }
    return nullptr;
}

namespace {
// The outline is the same text grown by the outline width, drawn under the fill; without an outline
// (none asked for, or it failed) the fill alone. Frees what it does not return.
SDL_Surface* underOutline(SDL_Surface* fill, SDL_Surface* outline, int& outlinePx) {
    if (!outline) {
        outlinePx = 0;
        return fill;
    }
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_Rect at{(outline->w - fill->w) / 2, (outline->h - fill->h) / 2, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, outline, &at);
    SDL_FreeSurface(fill);
    return outline;
}

SDL_Color fillColour(const Text& text) {
    const Color& c = text.color();
    return SDL_Color{byte(c.r), byte(c.g), byte(c.b), 255};
}

SDL_Color outlineColour(const Text& text) {
    const Color& o = text.outline();
    return SDL_Color{byte(o.r), byte(o.g), byte(o.b), byte(o.a)};
}
}  // namespace

TextRenderer::Rendered* TextRenderer::keepRendered(SDL_Surface* result, int outlinePx, const Entry& e,
                                                   const Text& text) {
    Label out;
    out.outline = outlinePx;
    out.texture = SDL_CreateTextureFromSurface(renderer_, result);
    out.w = result->w;
    out.h = result->h;
    SDL_FreeSurface(result);
    if (!out.texture) return nullptr;
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    auto r = std::make_unique<Rendered>();
    r->label = out;
    r->text = text.text();
    r->pxSize = e.pxSize;
    r->outlinePx = e.outlinePx;
    r->colour = e.colour;
    r->outlineColour = e.outlineColour;
    r->bold = e.bold;
    r->align = e.align;
    r->fonts = fontsVersion_;
    r->idleSince = frame_;
    rendered_.push_back(std::move(r));
    return rendered_.back().get();
}

// Gives e the label rendered for its text and look, rendering it unless another label shows it or
// showed it lately; on failure the entry keeps no texture (and is not retried until the label
// changes).
bool TextRenderer::renderInto(Entry& e, const Text& text) {
    freeEntry(e);
    auto attach = [&](Rendered& r) {
        ++r.users;
        e.rendered = &r;
        e.label = r.label;
        return true;
    };
    if (Rendered* r = findRendered(e, text)) return attach(*r);
    ++renders_;
    const Fonts::Face face = fonts_->pick(text.text(), e.bold, e.pxSize);
    SDL_Surface* fill = renderSurface(text, fonts_->get(face, e.pxSize), fillColour(text));
    if (!fill) return false;
    SDL_Surface* outline =
        e.outlinePx > 0 ? renderSurface(text, fonts_->get(face, e.pxSize, e.outlinePx), outlineColour(text)) : nullptr;
    int outlinePx = e.outlinePx;
    SDL_Surface* result = underOutline(fill, outline, outlinePx);
    Rendered* r = keepRendered(result, outlinePx, e, text);
    return r && attach(*r);
}

void TextRenderer::lookOf(Entry& e, const Text& text, float pxPerUnit) {
    e.pxSize = std::max(1, int(std::lround(float(text.fontSize()) * pxPerUnit)));
    e.outlinePx = text.outlineWidth() > 0 ? std::max(1, int(std::lround(text.outlineWidth() * pxPerUnit))) : 0;
    e.colour = packRgb(text.color());
    e.outlineColour = e.outlinePx ? packRgba(text.outline()) : 0;
    e.bold = text.bold();
    e.align = text.align();
}

bool TextRenderer::sameLook(const Entry& a, const Entry& b, bool multiline) {
    return a.pxSize == b.pxSize && a.outlinePx == b.outlinePx && a.colour == b.colour &&
           a.outlineColour == b.outlineColour && a.bold == b.bold && (!multiline || a.align == b.align);
}

void TextRenderer::prepare(const std::vector<std::pair<const Text*, float>>& texts) {
    if (decodingThreads() == 0) return;  // label() renders them, as it would here
    // A label to render: its look, the fonts for its fill and outline, and what they rendered.
    struct Job {
        const Text* text = nullptr;
        Entry look;
        SDL_Surface* fill = nullptr;
        SDL_Surface* outline = nullptr;
    };
    std::vector<Job> jobs;
    // Each font renders on one thread at a time: its renders (job, outline or fill) in turn.
    struct Run {
        TTF_Font* font = nullptr;
        std::vector<std::pair<size_t, bool>> renders;  // job, and whether its outline
        size_t cost = 0;                                // glyphs to render, an outlined one as three
    };
    std::vector<Run> runs;
    auto addRun = [&](TTF_Font* f, size_t job, bool outline, const std::string& text) {
        auto it = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.font == f; });
        if (it == runs.end()) it = runs.insert(runs.end(), Run{f, {}, 0});
        it->renders.emplace_back(job, outline);
        it->cost += text.size() * (outline ? 3 : 1);
    };
    for (const auto& item : texts) {
        const Text* text = item.first;  // a plain variable: the lambdas below capture it
        const float pxPerUnit = item.second;
        if (text->text().empty()) continue;
        Job job;
        job.text = text;
        lookOf(job.look, *text, pxPerUnit);
        const bool multiline = text->text().find('\n') != std::string::npos;
        if (auto it = labels_.find(key(text->id())); it != labels_.end()) {
            const Entry& e = it->second;
            // Unchanged, or a new number put together from glyphs: label() needs no render.
            if (sameLook(e, job.look, multiline) && (e.revision == text->revision() || digitsOnly(text->text())))
                continue;
        }
        if (findRendered(job.look, *text)) continue;
        const bool twice = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
            return sameLook(j.look, job.look, multiline) && j.text->text() == text->text();
        });
        if (twice) continue;
        const Fonts::Face face = fonts_->pick(text->text(), job.look.bold, job.look.pxSize);
        addRun(fonts_->get(face, job.look.pxSize), jobs.size(), false, text->text());
        if (job.look.outlinePx > 0)
            addRun(fonts_->get(face, job.look.pxSize, job.look.outlinePx), jobs.size(), true, text->text());
        jobs.push_back(job);
    }
    if (jobs.size() < 2) return;  // one label is rendered where it is drawn
    // The dearest runs first: the caller's thread starts at once, the decoding threads as they
    // finish what they have under way.
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.cost > b.cost; });
    std::atomic<size_t> next{0};
    sideBySide(
        [&] {
            for (size_t i; (i = next.fetch_add(1)) < runs.size();) {
                for (const auto& [j, outline] : runs[i].renders) {
                    Job& job = jobs[j];
                    if (outline)
                        job.outline = renderSurface(*job.text, runs[i].font, outlineColour(*job.text));
                    else
                        job.fill = renderSurface(*job.text, runs[i].font, fillColour(*job.text));
                }
            }
        },
        int(runs.size()) - 1);
    for (Job& job : jobs) {
        ++renders_;
        if (!job.fill) {
            SDL_FreeSurface(job.outline);
            continue;  // label() tries again, and fails as it would have
        }
        int outlinePx = job.look.outlinePx;
        SDL_Surface* result = underOutline(job.fill, job.outline, outlinePx);
        if (keepRendered(result, outlinePx, job.look, *job.text)) idle_ = true;  // no user yet
    }
}

const TextRenderer::Label* TextRenderer::label(const Text& text, float pxPerUnit) {
    if (text.text().empty()) return nullptr;
    Entry look;
    lookOf(look, text, pxPerUnit);
    const int px = look.pxSize, outlinePx = look.outlinePx;
    const uint32_t colour = look.colour, outlineColour = look.outlineColour;
    const bool multiline = text.text().find('\n') != std::string::npos;

    auto it = labels_.find(key(text.id()));
    const bool fresh = it == labels_.end();
    if (fresh && !spareNodes_.empty()) {
        // A node a freed label left: labels coming and going allocate nothing.
        auto node = std::move(spareNodes_.back());
        spareNodes_.pop_back();
        node.key() = key(text.id());
        node.mapped() = Entry{};
        it = labels_.insert(std::move(node)).position;
    } else if (fresh) {
        it = labels_.try_emplace(key(text.id())).first;
    }
    Entry& e = it->second;
    e.lastUse = frame_;
    const bool same = !fresh && e.revision == text.revision() && e.pxSize == px && e.outlinePx == outlinePx &&
                      e.colour == colour && e.outlineColour == outlineColour && e.bold == text.bold() &&
                      (!multiline || e.align == text.align());
    if (!same) {
        ++changes_;
        // Only a new number in the same look is put together from glyphs: a look that changes (a
        // label being scaled) would otherwise render a set of glyphs per frame.
        const bool newNumber = !fresh && e.pxSize == px && e.outlinePx == outlinePx && e.colour == colour &&
                               e.outlineColour == outlineColour && e.bold == text.bold() &&
                               digitsOnly(text.text());
        e.revision = text.revision();
        e.pxSize = px;
        e.outlinePx = outlinePx;
        e.colour = colour;
        e.outlineColour = outlineColour;
        e.bold = text.bold();
        e.align = text.align();
        if (!newNumber || !composeDigits(e, text)) renderInto(e, text);
    }
    return e.label.texture ? &e.label : nullptr;
}

void TextRenderer::keep(const Text& text) {
    if (auto it = labels_.find(key(text.id())); it != labels_.end()) it->second.lastUse = frame_;
}

void TextRenderer::endFrame() {
    ++frame_;
    fonts_->endFrame();
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (frame_ - it->second.lastUse <= kKeepFrames) {
            ++it;
            continue;
        }
        freeEntry(it->second);
        auto next = std::next(it);
        if (spareNodes_.size() < kSpareNodes) {
            if (spareNodes_.capacity() < kSpareNodes) spareNodes_.reserve(kSpareNodes);
            spareNodes_.push_back(labels_.extract(it));
        } else {
            labels_.erase(it);
        }
        it = next;
    }
    dropIdle();
}

}  // namespace engine
