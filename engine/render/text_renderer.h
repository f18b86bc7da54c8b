#pragma once
// Labels rendered with SDL_ttf into textures, kept while they stay the same: a label is rendered
// again only when its text, pixel size, colours or weight change. Labels of the same text and look
// share one texture (a crowd's "LV.3"s), kept a while after the last of them goes, for the next. A label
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
#include <vector>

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
    /// Renders the labels of `texts` (each with its pixels per canvas unit) that label() would render,
    /// side by side on the decoding threads and this one (a screen opening shows a few dozen), so that
    /// label() finds them made. With threads not started, or one label to render, it leaves them to
    /// label().
    void prepare(const std::vector<std::pair<const Text*, float>>& texts);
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
    /// A rendered label no Text shows any more is kept this many frames for the next that does, if
    /// it is at most kIdlePixels and among the kMaxIdle most recent.
    static constexpr uint64_t kIdleFrames = 3600;
    static constexpr int kIdlePixels = 128 * 64;
    static constexpr size_t kMaxIdle = 32;

private:
    /// A label rendered whole, with the text and look it was rendered for.
    struct Rendered {
        Label label;
        std::string text;
        int pxSize = 0, outlinePx = 0;
        uint32_t colour = 0, outlineColour = 0;
        bool bold = false;
        TextAlign align = TextAlign::Center;
        int fonts = 0;           // the fonts' version it was rendered with
        int users = 0;           // entries showing it
        uint64_t idleSince = 0;  // the frame its last user let it go
    };
    struct Entry {
        Label label;
        Rendered* rendered = nullptr;  // the shared label shown, or null when label is the entry's own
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
    /// Sets e's look for `text` drawn at `pxPerUnit`.
    static void lookOf(Entry& e, const Text& text, float pxPerUnit);
    static bool sameLook(const Entry& a, const Entry& b, bool multiline);
    /// The label rendered for `text` in e's look, if one is kept.
    Rendered* findRendered(const Entry& e, const Text& text) const;
    /// Makes `result` (freed) the texture of a new rendered label, no one showing it yet.
    Rendered* keepRendered(SDL_Surface* result, int outlinePx, const Entry& e, const Text& text);
    /// Puts a digit label together from its look's glyphs; false when it cannot (then rendered whole).
    bool composeDigits(Entry& e, const Text& text);
    Digits& digits(const Entry& e);
    void freeEntry(Entry& e);
    /// Frees rendered labels nobody shows that are too old, too big or too many to keep.
    void dropIdle();

    SDL_Renderer* renderer_;
    std::unique_ptr<Fonts> fonts_;
    std::unordered_map<uint64_t, Entry> labels_;
    static constexpr size_t kSpareNodes = 64;
    std::vector<std::unordered_map<uint64_t, Entry>::node_type> spareNodes_;  // from labels freed
    std::unordered_map<uint64_t, std::unique_ptr<Digits>> digits_;            // by look
    std::vector<std::unique_ptr<Rendered>> rendered_;
    bool idle_ = false;     // some rendered label has no user
    int fontsVersion_ = 0;  // counts changes of the fallback font
    uint64_t frame_ = 0;
    uint64_t renders_ = 0;
    uint64_t changes_ = 0;
    std::filesystem::path assetsRoot_;  // the folder useAssets looked in
};

}  // namespace engine
