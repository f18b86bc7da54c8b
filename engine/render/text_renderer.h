#pragma once
// Labels rendered with SDL_ttf into textures, one per Text component, kept while they stay the
// same: a label is rendered again only when its text, pixel size, colours or weight change. A label
// of digits alone (a score, a countdown: numbers that may change every frame) is put together from
// glyphs rendered once per look, into pixels and a texture it keeps, so a new number shapes no text.
// A label holding a character the main font lacks (Chinese, say) is drawn whole with the fallback
// font, when one is given: one face per label keeps its letters of one design and its metrics whole.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/widgets.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Resources;

class TextRenderer {
public:
    /// A label ready to copy: its texture at natural size, and how far the outline reaches past
    /// the glyphs on every side.
    struct Label {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int outline = 0;
    };

    /// Fonts come from $QUORL_FONT when set, else DejaVu Sans (bold and regular); a font file that
    /// is not there is an AssetError naming it.
    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// The font for labels with characters the main font lacks; a file that is missing or empty is
    /// an AssetError naming it. Without one such labels draw the main font's boxes.
    void setFallbackFont(const std::filesystem::path& file);
    /// The resource path of the fallback font an assets folder may ship (".ttf").
    static constexpr const char* kFallbackFont = "Fonts/Fallback";
    /// Takes the fallback font from `res` if it ships one; looks once per assets folder (each frame's
    /// drawing calls it).
    void useAssets(const Resources& res);
    bool hasFallbackFont() const;
    /// The first character of `text` (UTF-8) that the font chosen for it lacks, 0 when it has them all
    /// (bad UTF-8 counts as U+FFFD).
    char32_t missingGlyph(std::string_view text, bool bold);

    /// The label for `text` drawn at `pxPerUnit` pixels per canvas unit; nullptr for empty text.
    const Label* label(const Text& text, float pxPerUnit);
    /// Keeps `text`'s label as if drawn, without rendering it (a label faded out for a moment).
    void keep(const Text& text);
    /// Ends a frame: labels not drawn (or kept) for a few frames are freed.
    void endFrame();

    /// Labels shaped by SDL_ttf (digit labels put together from cached glyphs do not count).
    uint64_t renders() const { return renders_; }
    /// Labels made or changed (rendered or put together anew) so far.
    uint64_t changes() const { return changes_; }
    size_t cached() const { return labels_.size(); }

    static constexpr uint64_t kKeepFrames = 5;

private:
    struct Entry {
        Label label;
        uint64_t revision = 0;
        int pxSize = 0, outlinePx = 0;
        uint32_t colour = 0, outlineColour = 0;
        bool bold = false;
        TextAlign align = TextAlign::Center;
        uint64_t lastUse = 0;
        SDL_Surface* pixels = nullptr;  // a digit label's composed pixels, kept for the next number
    };
    struct Fonts;   // SDL_ttf's fonts by weight and pixel size
    struct Digits;  // one look's digit glyphs
    bool renderInto(Entry& e, const Text& text);
    /// Puts a digit label together from its look's glyphs; false when it cannot (then rendered whole).
    bool composeDigits(Entry& e, const Text& text);
    Digits& digits(const Entry& e);
    static void freeEntry(Entry& e);

    SDL_Renderer* renderer_;
    std::unique_ptr<Fonts> fonts_;
    std::unordered_map<uint64_t, Entry> labels_;
    std::unordered_map<uint64_t, std::unique_ptr<Digits>> digits_;  // by look
    uint64_t frame_ = 0;
    uint64_t renders_ = 0;
    uint64_t changes_ = 0;
    std::filesystem::path assetsRoot_;  // the folder useAssets looked in
};

}  // namespace engine
