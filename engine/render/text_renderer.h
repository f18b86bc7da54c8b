#pragma once
// Labels rendered with SDL_ttf into textures, one per Text component, kept while they stay the
// same: a label is rendered again only when its text, pixel size, colours or weight change.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/widgets.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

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

    /// The label for `text` drawn at `pxPerUnit` pixels per canvas unit; nullptr for empty text.
    const Label* label(const Text& text, float pxPerUnit);
    /// Ends a frame: labels not drawn for a few frames are freed.
    void endFrame();

    uint64_t renders() const { return renders_; }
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
    };
    struct Fonts;  // SDL_ttf's fonts by weight and pixel size
    bool renderInto(Entry& e, const Text& text);

    SDL_Renderer* renderer_;
    std::unique_ptr<Fonts> fonts_;
    std::unordered_map<uint64_t, Entry> labels_;
    uint64_t frame_ = 0;
    uint64_t renders_ = 0;
};

}  // namespace engine
