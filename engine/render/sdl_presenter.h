#pragma once
// Draws the scene with SDL: into a resizable window (the canvas letterboxed into it) or into an
// off-screen software surface (headless screenshots, benchmarks). This is the renderer half (drawing
// and its caches); a window's events and input are its SdlWindow's. The header stays free of SDL so
// the app's headers can hold a presenter without pulling SDL in.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Color;
struct SDL_Rect;

namespace engine {

class ArmatureRenderer;
class DrawList;
class SdlWindow;
class Image;
class RawImage;
class Text;
class TextRenderer;
class Armature;
class Component;
class Resources;

class SdlPresenter final : public Presenter {
public:
    enum class Mode { Window, Offscreen };

    /// Window: a resizable window of `width` × `height` (window units). Offscreen: a software
    /// surface of exactly that many pixels. `title` names the window. Throws AssetError with SDL's
    /// message on failure, or naming the font file when a font is missing.
    SdlPresenter(Mode mode, int width, int height, const std::string& title = {});
    ~SdlPresenter() override;
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    Mode mode() const { return mode_; }
    const Viewport& viewport() const { return viewport_; }
    /// The window (nullptr off screen).
    SDL_Window* window() const;

    /// Takes the engine's canvas size and tells it the viewport's, so pointer positions map onto
    /// the canvas.
    void attach(Engine& engine);
    /// The output's size in pixels (the window's drawable, or the surface).
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }
    /// Window mode: the window's pumpEvents (see SdlWindow and WindowInput), then follows a resize.
    /// Returns false once the window is closed.
    bool pumpEvents(Engine& engine);
    /// Window mode: the window's (see Window); off screen nothing waits and nothing needs redrawing.
    void waitForEvent(int timeoutMs);
    bool takeRedraw();
    /// Window mode: the next draw draws and presents its frame even if nothing in it changed (to
    /// measure a frame's drawing, say).
    void redrawNext() { redrawNext_ = true; }
    /// Window mode: the refresh rate of the window's display in Hz (0: unknown, or off screen).
    int displayHz() const;

    void draw(const Scene& scene) override;
    void saveScreenshot(const Scene& scene, const std::filesystem::path& file) override;

    /// Offscreen: a pixel of the last drawn frame (ARGB8888, y down); 0 outside or in window mode.
    uint32_t pixel(int x, int y) const;
    /// Window mode: whether the last draw presented a frame; false when it left the frame already up
    /// (nothing in it changed).
    bool presented() const { return lastShown_; }
    /// Frames presented so far.
    uint64_t presents() const { return presents_; }
    /// How many times a label was rendered to a texture (the text cache's misses).
    uint64_t textRenders() const;
    /// Labels currently held as textures.
    size_t cachedLabels() const;
    /// Draw calls in the frame up now.
    size_t drawCalls() const;
    /// Whether 1:1 copies of pictures (and of composed looks and armature frames) leave out their
    /// fully transparent margins (on unless turned off, to compare with whole copies).
    void setTrimming(bool on);

private:
    struct PictureTexture;

    void release();
    /// Draws the scene; false when `mayKeep` and the frame would be the one already drawn (then
    /// nothing is drawn).
    bool render(const Scene& scene, bool mayKeep);
    enum class Kind : uint8_t { Other, Group, Mask, Image, RawImage, Text, Armature };
    /// What the presenter does with a component, by its dynamic type.
    Kind kindOf(const Component& c);
    Kind kindOfType(const Component& c, const std::type_info* type);
    void drawNode(const Node& node, float parentAlpha);
    void drawInPlace(const Node& node, float parentAlpha);
    /// A Layer node: its subtree, then what it put off; an AfterLayer one: put off (true) while a
    /// layer is being drawn. False: draw it in place.
    bool drawnOutOfPlace(const Node& node, float parentAlpha);
    /// The last node drawn, among the tree's top levels, whose image hides everything drawn before
    /// it (see render); nullptr when none does.
    const Node* findCover(const Node& node, float parentAlpha, int depth);
    bool covers(const Node& node, const Image& image, float alpha);
    void drawImage(const Node& node, const Image& image, float alpha);
    void drawRawImage(const Node& node, const RawImage& image, float alpha);
    void drawText(const Node& node, const Text& text, float alpha);
    /// The labels drawNode will draw, each with its pixels per canvas unit (`hidden`: under the cover).
    void collectLabels(const Node& node, float parentAlpha, bool& hidden);
    void drawArmature(const Node& node, const Armature& armature, float alpha);
    PictureTexture& texture(const std::shared_ptr<const Picture>& picture);
    /// Makes the texture of one picture decoded ahead and not drawn yet (see render).
    void uploadAhead(const Resources& res);
    struct Composed;
    struct ComposedKey;
    struct ComposedHash {
        size_t operator()(const ComposedKey& k) const;
    };
    /// Software renderer: the picture (null: a flat colour) as drawn at w × h pixels, nine-sliced
    /// when `border` > 0 with corners of `corner` pixels, times `tint`; made once the same look was
    /// drawn in the frame before. nullptr: draw it directly.
    const Composed* composed(const PictureTexture* pt, const Picture* pic, int w, int h, int border,
                             float corner, SDL_Color tint);
    /// Frees composed looks not drawn for a while, or all of them.
    void forgetComposed(bool all);
    /// Clears the canvas if this frame has not yet; `covered`: the next draw overwrites all of it.
    void clearIfPending(bool covered);
    void updateViewport();
    /// The clip in force (output pixels, y down); off: the whole output.
    struct PixelClip {
        int x = 0, y = 0, w = 0, h = 0;
        bool on = false;
        bool operator==(const PixelClip&) const = default;
    };
    void setClip(const PixelClip& clip);
    /// Narrows a copy of `src` onto `dst` to the part of `dst` inside the clip (or the output).
    void cropToVisible(SDL_Rect& src, SDL_Rect& dst) const;
    /// trimCopy unless trimming is off; false when nothing of the copy shows.
    bool trimmed(SDL_Rect& src, SDL_Rect& dst, const SDL_Rect& box) const;

    Mode mode_;
    std::unique_ptr<SdlWindow> window_;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    SDL_Renderer* renderer_ = nullptr;
    bool ttfInit_ = false;
    Viewport viewport_;
    Vec2 canvas_ = kCanvasSize;  // the attached engine's
    int outputW_ = 0, outputH_ = 0;
    bool clipped_ = false;   // the viewport is smaller than the output
    bool software_ = false;  // the renderer draws on the CPU: stretches and blends cost per pixel
    bool trim_ = true;       // see setTrimming
    bool clearPending_ = false;
    PixelClip clip_;  // the viewport's when letterboxed, narrowed by each RectMask drawn through
    const Node* cover_ = nullptr;  // this frame's: what is drawn before it does not show
    bool hidden_ = false;          // drawing has not reached the cover yet
    struct PutOff {
        const Node* node;
        float parentAlpha;
        PixelClip clip;
    };
    std::vector<PutOff> afterLayer_;  // AfterLayer subtrees met in the layers being drawn
    int openLayers_ = 0;

    uint32_t targetFormat_ = 0;  // the pixel format drawn into
    std::unordered_map<const Picture*, std::unique_ptr<PictureTexture>> pictures_;
    uint64_t serials_ = 0;
    std::vector<std::pair<const std::type_info*, Kind>> kinds_;
    const std::type_info* lastType_ = nullptr;
    const Picture* coverPicture_ = nullptr;  // the last picture covers() looked up this frame
    bool coverOpaque_ = false;               // whether its texture is known opaque
    Kind lastKind_ = Kind::Other;
    static constexpr size_t kComposedBudget = size_t(64) << 20;  // bytes
    static constexpr uint64_t kComposedKeepFrames = 120;
    std::unordered_map<ComposedKey, Composed, ComposedHash> composed_;
    size_t composedBytes_ = 0;
    static constexpr int64_t kComposePixelsPerFrame = 400000;  // looks composed per frame, in pixels
    int64_t composedThisFrame_ = 0;
    bool uploaded_ = false;  // pictures became textures this frame
    const Picture* lastPicture_ = nullptr;
    PictureTexture* lastTexture_ = nullptr;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<ArmatureRenderer> armatures_;
    std::unique_ptr<DrawList> ops_;    // this frame's draw calls, run once it is known to differ
    std::unique_ptr<DrawList> shown_;  // the frame up now
    uint64_t textureWork_ = 0;         // pictures uploaded and looks composed so far
    uint64_t aheadSeen_ = ~uint64_t(0);  // the resources' decodes queued when uploadAhead last looked
    bool aheadMore_ = false;             // it found a picture, or decodes under way: look again
    uint64_t labelsSeen_ = 0;            // the resources' decodes queued when labels were last prepared
    std::vector<std::pair<const Text*, float>> labelBatch_;
    uint64_t shownWork_ = 0;           // that and the text and armature caches' work at the frame up now
    bool redrawNext_ = false;          // the window asked for a redraw
    bool lastShown_ = true;
    uint64_t presents_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace engine
