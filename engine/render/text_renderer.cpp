#include "engine/render/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/asset_error.h"

namespace engine {

namespace {
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr size_t kMaxFonts = 32;

std::string readFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(path + ": font file not found (install fonts-dejavu-core or set QUORL_FONT)");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string s = std::move(bytes).str();
    if (s.empty()) throw AssetError(path + ": font file is empty");
    return s;
}

uint8_t byte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

uint32_t packRgb(const Color& c) { return uint32_t(byte(c.r)) << 16 | uint32_t(byte(c.g)) << 8 | byte(c.b); }
uint32_t packRgba(const Color& c) { return packRgb(c) << 8 | byte(c.a); }

uint64_t key(ObjectId id) { return uint64_t(id.slot) << 32 | id.generation; }

SDL_Surface* renderSurface(const Text& text, TTF_Font* f, SDL_Color colour) {
    if (text.text().find('\n') == std::string::npos)
        return TTF_RenderUTF8_Blended(f, text.text().c_str(), colour);
    TTF_SetFontWrappedAlign(f, text.align() == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : text.align() == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
    return TTF_RenderUTF8_Blended_Wrapped(f, text.text().c_str(), colour, 0);
}
}  // namespace

struct TextRenderer::Fonts {
    std::string boldBytes, regularBytes;  // font files held in memory, opened at any size
    std::map<std::pair<bool, int>, TTF_Font*> open;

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
        for (auto& [k, f] : open) TTF_CloseFont(f);
        open.clear();
    }

    TTF_Font* get(bool bold, int pxSize) {
        const auto k = std::make_pair(bold, pxSize);
        if (auto it = open.find(k); it != open.end()) return it->second;
        if (open.size() >= kMaxFonts) closeAll();  // sizes churn while a label is scaled; start over
        const std::string& bytes = bold ? boldBytes : regularBytes;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pxSize) : nullptr;
        if (!f) throw AssetError(std::string("cannot open the font: ") + TTF_GetError());
        open.emplace(k, f);
        return f;
    }
};

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer), fonts_(std::make_unique<Fonts>()) {}

TextRenderer::~TextRenderer() {
    for (auto& [id, e] : labels_)
        if (e.label.texture) SDL_DestroyTexture(e.label.texture);
}

// Renders the label into e.label; on failure the entry keeps no texture (and is not retried until
// the label changes).
bool TextRenderer::renderInto(Entry& e, const Text& text) {
    ++renders_;
    if (e.label.texture) SDL_DestroyTexture(e.label.texture);
    e.label = {};
    TTF_Font* f = fonts_->get(e.bold, e.pxSize);
    const Color& c = text.color();
    SDL_Surface* fill = renderSurface(text, f, SDL_Color{byte(c.r), byte(c.g), byte(c.b), 255});
    if (!fill) return false;
    SDL_Surface* result = fill;
    if (e.outlinePx > 0) {
        // The outline is the same text grown by the outline width, drawn under the fill.
        const Color& o = text.outline();
        TTF_SetFontOutline(f, e.outlinePx);
        SDL_Surface* outline = renderSurface(text, f, SDL_Color{byte(o.r), byte(o.g), byte(o.b), byte(o.a)});
        TTF_SetFontOutline(f, 0);
        if (outline) {
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            SDL_Rect at{(outline->w - fill->w) / 2, (outline->h - fill->h) / 2, fill->w, fill->h};
            SDL_BlitSurface(fill, nullptr, outline, &at);
            SDL_FreeSurface(fill);
            result = outline;
            e.label.outline = e.outlinePx;
        }
    }
    e.label.texture = SDL_CreateTextureFromSurface(renderer_, result);
    e.label.w = result->w;
    e.label.h = result->h;
    SDL_FreeSurface(result);
    if (!e.label.texture) return false;
    SDL_SetTextureBlendMode(e.label.texture, SDL_BLENDMODE_BLEND);
    return true;
}

const TextRenderer::Label* TextRenderer::label(const Text& text, float pxPerUnit) {
    if (text.text().empty()) return nullptr;
    const int px = std::max(1, int(std::lround(float(text.fontSize()) * pxPerUnit)));
    const int outlinePx =
        text.outlineWidth() > 0 ? std::max(1, int(std::lround(text.outlineWidth() * pxPerUnit))) : 0;
    const uint32_t colour = packRgb(text.color());
    const uint32_t outlineColour = outlinePx ? packRgba(text.outline()) : 0;
    const bool multiline = text.text().find('\n') != std::string::npos;

    auto [it, fresh] = labels_.try_emplace(key(text.id()));
    Entry& e = it->second;
    e.lastUse = frame_;
    const bool same = !fresh && e.revision == text.revision() && e.pxSize == px && e.outlinePx == outlinePx &&
                      e.colour == colour && e.outlineColour == outlineColour && e.bold == text.bold() &&
                      (!multiline || e.align == text.align());
    if (!same) {
        e.revision = text.revision();
        e.pxSize = px;
        e.outlinePx = outlinePx;
        e.colour = colour;
        e.outlineColour = outlineColour;
        e.bold = text.bold();
        e.align = text.align();
        renderInto(e, text);
    }
    return e.label.texture ? &e.label : nullptr;
}

void TextRenderer::endFrame() {
    ++frame_;
    std::erase_if(labels_, [&](auto& kv) {
        if (frame_ - kv.second.lastUse <= kKeepFrames) return false;
        if (kv.second.label.texture) SDL_DestroyTexture(kv.second.label.texture);
        return true;
    });
}

}  // namespace engine
