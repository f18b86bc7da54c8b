// Contact sheets for looking at the art: every creature at its size and enlarged, props and effects over
// their cycles. Drawn with the game's own armature renderer on a software renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/asset_error.h"
#include "engine/render/armature.h"
#include "tools/art/art.h"

namespace art {

namespace {

// Tried in order by Sheet, which keeps the first font that opens. If neither opens, the sheets are
// still drawn, but without labels.
const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// Indexed by grade minus one, so grade 1 is the ant. Both name tables need at least kGrades
// entries, since renderSheet reads them without a bounds check.
const char* const kGardenNames[] = {"ant",    "ladybird", "bee",         "beetle",   "grasshopper",
                                    "spider", "mantis",   "stag beetle", "scorpion", "giant hornet"};
const char* const kReefNames[] = {"shrimp",  "clownfish", "jellyfish", "pufferfish", "crab",
                                  "octopus", "turtle",    "swordfish", "shark",      "giant squid"};

// One drawing surface with everything needed to draw on it. The software renderer writes straight
// into the surface's pixels, which save() then encodes. The struct owns all four members, and the
// unique_ptr keeps it from being copied.
struct Sheet {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    TTF_Font* font = nullptr;
    std::unique_ptr<engine::ArmatureRenderer> armatures;

    Sheet(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // Needed for translucent rectangles and lines, such as the faint frames in
        // renderScreensSheet. Without it their alpha would not mix with what lies below.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        armatures = std::make_unique<engine::ArmatureRenderer>(renderer);
        TTF_Init();
        for (const char* f : kFonts)
            if (!font) font = TTF_OpenFont(f, 14);
    }
    // The order matters: the armature renderer was built on the SDL renderer, so it goes first;
    // the font must be closed before SDL_ttf shuts down; the surface goes last because the
    // renderer draws into it.
    ~Sheet() {
        armatures.reset();
        if (font) TTF_CloseFont(font);
        TTF_Quit();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    void fill(SDL_Rect r, SDL_Color c) {
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer, &r);
    }
    // Stretches the whole picture to the rectangle without keeping its proportions. A file that
    // cannot be loaded becomes a flat green-grey block, so one absent picture does not stop the
    // sheet. The file is read again on each call.
    void picture(const std::filesystem::path& file, SDL_Rect r) {
        SDL_Surface* s = IMG_Load(file.string().c_str());
        if (!s) return fill(r, {90, 110, 90, 255});
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_RenderCopy(renderer, t, nullptr, &r);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }
    // y is the top of the text; x is its middle, or its left edge when centred is false. An empty
    // string or a sheet without a font draws nothing.
    void text(const std::string& s, int x, int y, bool centred = true, SDL_Color c = {20, 20, 20, 255}) {
        if (!font || s.empty()) return;
        SDL_Surface* t = TTF_RenderUTF8_Blended(font, s.c_str(), c);
        if (!t) return;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, t);
        // A label 50 pixels wide centred on x = 100 starts at 75.
        SDL_Rect r{centred ? x - t->w / 2 : x, y, t->w, t->h};
        SDL_RenderCopy(renderer, tex, nullptr, &r);
        SDL_DestroyTexture(tex);
        SDL_FreeSurface(t);
    }
    int save(const std::filesystem::path& out) {
        // SDL may hold draw calls back in a batch. The flush makes them reach the surface before
        // its pixels are read.
        SDL_RenderFlush(renderer);
        // The result works as an exit status, 0 for written and 1 for failed, and the render
        // functions pass it on unchanged.
        if (IMG_SavePNG(surface, out.string().c_str()) != 0) {
            std::fprintf(stderr, "%s: %s\n", out.string().c_str(), IMG_GetError());
            return 1;
        }
        std::printf("wrote %s (%dx%d)\n", out.string().c_str(), surface->w, surface->h);
        return 0;
    }
};

// The resource is a path under the assets folder without its extension. Unlike picture(), an
// absent file is an error here and throws. The path also goes to the parser as the name of its
// source.
std::shared_ptr<const engine::ArmatureData> load(const std::filesystem::path& assets, const std::string& res) {
    const auto file = assets / (res + ".json");
    std::ifstream in(file);
    if (!in) throw engine::AssetError(file.string() + ": missing");
    return engine::parseArmature(nlohmann::json::parse(in), file.string());
}

}  // namespace

// Works down the sheet in bands, with y as the top of the current one. Each loop adds its band's
// height to y when done, so a band can be drawn knowing nothing of those above it.
int renderSheet(const std::filesystem::path& out, const std::filesystem::path& assets) {
    const int width = 1800;
    const int rowH = 380, zoomCell = 170, propCell = 120, fxCell = 150;
    // Must equal the sum of all steps of y below plus a 40 pixel margin: 760 + 400 + 576 + 696 +
    // 40 = 2472. A new row or a taller cell has to be added here too, or the last bands fall off
    // the surface.
    const int height = 2 * rowH + 2 * (zoomCell + 30) + 4 * (propCell + 24) + 4 * (fxCell + 24) + 40;
    Sheet sheet(width, height);
    sheet.fill({0, 0, width, height}, {236, 232, 222, 255});
    int y = 0;

    // Each route at its real size (one pixel per world unit) on its ground.
    for (int route = 1; route <= 2; ++route) {
        sheet.picture(assets / ("Art/Ground/route" + std::to_string(route) + ".png"), {0, y, width, rowH});
        float x = 20;
        for (int g = 1; g <= kGrades; ++g) {
            const auto data = load(assets, "Art/Creatures/" + creatureName(route, g));
            const float s = creatureSize(g);
            // x is the left edge of the creature's slot and draw() gets the centre, so wide
            // creatures take more room and the gap between slots stays 14 pixels.
            const float cx = x + s / 2;
            // The time grows by 0.1 s per grade, so neighbours show different moments of idle. The
            // centre sits 10 pixels above the middle of the band to leave room for the two label
            // lines.
            sheet.armatures->draw(*data, "idle", 0.1f * float(g), {cx, float(y) + rowH / 2.0f - 10}, 1, false, 1);
            sheet.text(creatureName(route, g), int(cx), y + rowH - 40);
            sheet.text((route == 1 ? kGardenNames : kReefNames)[g - 1], int(cx), y + rowH - 22);
            x += s + 14;
        }
        y += rowH;
    }

    // Enlarged, facing both ways, to judge details.
    for (int route = 1; route <= 2; ++route) {
        sheet.fill({0, y, width, zoomCell + 30}, route == 1 ? SDL_Color{205, 214, 180, 255} : SDL_Color{190, 214, 214, 255});
        for (int g = 1; g <= kGrades; ++g) {
            const auto data = load(assets, "Art/Creatures/" + creatureName(route, g));
            const auto size = engine::armatureSize(*data);
            // Scales the longer side to 160 pixels and keeps the proportions: an 80 by 40 creature
            // gets 160 / 80 = 2 pixels per unit and is drawn 160 by 80.
            const float ppu = float(zoomCell - 10) / std::max(size.x, size.y);
            // Cells are 178 pixels apart. Grade 1 is centred at 95 and a tenth at 1697, whose cell
            // ends at 1782, just inside the width of 1800.
            const float cx = 10 + float(g - 1) * float(zoomCell + 8) + zoomCell / 2.0f;
            // Even grades are mirrored and odd ones are not, so each creature is seen one way
            // only; the label marks the mirrored ones.
            sheet.armatures->draw(*data, "idle", 0, {cx, float(y) + zoomCell / 2.0f}, ppu, g % 2 == 0, 1);
            sheet.text(creatureName(route, g) + (g % 2 == 0 ? " (flipped)" : ""), int(cx), y + zoomCell + 6);
        }
        y += zoomCell + 30;
    }

    // Props and effects over one cycle each.
    const char* props[] = {"maxgrade", "upex", "bomb", "doubleex"};
    const char* effects[] = {"upgrade", "firedragon", "sprite", "maxfx"};
    for (int i = 0; i < 4; ++i) {
        // The left half lies on route 1's ground and the right half on route 2's, so each prop is
        // seen against both within one row.
        sheet.picture(assets / "Art/Ground/route1.png", {0, y, width / 2, propCell + 24});
        sheet.picture(assets / "Art/Ground/route2.png", {width / 2, y, width / 2, propCell + 24});
        const auto data = load(assets, std::string("Art/Props/") + props[i]);
        const float d = engine::armatureDuration(*data, "idle");
        // Twelve even steps from the start of the cycle; its end is left out. With a cycle of 1.2
        // s the poses are at 0, 0.1 and so on up to 1.1 s.
        for (int k = 0; k < 12; ++k) {
            const float cx = 70 + float(k) * 145;
            sheet.armatures->draw(*data, "idle", d * float(k) / 12, {cx, float(y) + propCell / 2.0f + 4}, 1, false, 1);
        }
        sheet.text(props[i], 40, y + propCell + 4, false);
        y += propCell + 24;
    }
    for (int i = 0; i < 4; ++i) {
        sheet.fill({0, y, width, fxCell + 24}, i % 2 ? SDL_Color{70, 80, 96, 255} : SDL_Color{120, 140, 110, 255});
        const auto data = load(assets, std::string("Art/FX/") + effects[i]);
        // The effects are played by the animation name "Sprite", where creatures and props use
        // "idle".
        const float d = engine::armatureDuration(*data, "Sprite");
        for (int k = 0; k < 12; ++k) {
            const float cx = 75 + float(k) * 145;
            sheet.armatures->draw(*data, "Sprite", d * float(k) / 12, {cx, float(y) + fxCell / 2.0f + 4}, 1, false, 1);
            char label[32];
            std::snprintf(label, sizeof label, "%.2fs", d * float(k) / 12);
            sheet.text(label, int(cx), y + fxCell + 4, true, {240, 240, 240, 255});
        }
        sheet.text(effects[i], 10, y + 4, false, {255, 255, 255, 255});
        y += fxCell + 24;
    }
    return sheet.save(out);
}

// Draws eight moments of one animation in two rows of four, read left to right and then down. An
// unknown animation returns 1 before a sheet is made; an absent resource throws from load().
int renderFrames(const std::filesystem::path& out, const std::filesystem::path& assets, const std::string& resource,
                 const std::string& animation, float pxPerUnit) {
    const auto data = load(assets, resource);
    const float d = engine::armatureDuration(*data, animation);
    // A negative duration is how the armature code reports that the animation does not exist.
    if (d < 0) {
        std::fprintf(stderr, "%s has no animation '%s'\n", resource.c_str(), animation.c_str());
        return 1;
    }
    const auto size = engine::armatureSize(*data);
    // A cell is the armature's size plus 15 percent, then 10 pixels of width and 30 of height, the
    // latter mostly for the time label. At 1 pixel per unit an armature of 90 by 50 gets a cell of
    // 113 by 87.
    const int cw = int(size.x * 1.15f * pxPerUnit) + 10, ch = int(size.y * 1.15f * pxPerUnit) + 30;
    const int n = 8;
    // Four columns by two rows. n has to stay even, because the column and row sums below divide
    // by n / 2.
    Sheet sheet(cw * n / 2, ch * 2);
    // The ground is picked from the resource's path alone. A path with none of these three marks
    // is drawn on route 1's ground.
    const bool reef = resource.find("R2_") != std::string::npos || resource.find("Menu/reef") != std::string::npos ||
                      resource.find("route2") != std::string::npos;
    sheet.picture(assets / (reef ? "Art/Ground/route2.png" : "Art/Ground/route1.png"),
                  {0, 0, cw * n / 2, ch * 2});
    for (int k = 0; k < n; ++k) {
        // For k = 5 the remainder and quotient by 4 are both 1: second column, second row. The
        // centre is taken over ch - 20, which shifts the pose up and frees the bottom of the cell
        // for the label.
        const float cx = float(k % (n / 2)) * float(cw) + float(cw) / 2, cy = float(k / (n / 2)) * float(ch) + float(ch - 20) / 2;
        sheet.armatures->draw(*data, animation, d * float(k) / float(n), {cx, cy}, pxPerUnit, false, 1);
        char label[32];
        std::snprintf(label, sizeof label, "t=%.2fs", d * float(k) / float(n));
        sheet.text(label, int(cx), int(cy) + ch / 2 - 18);
    }
    return sheet.save(out);
}

}  // namespace art

namespace art {

// Positions are worked out before the sheet exists, because the number of shelves decides its
// height. After that come the checker, the pictures, the creature panels and the emblem tiles,
// each painted over what is already there.
int renderScreensSheet(const std::filesystem::path& out, const std::filesystem::path& assets) {
    // Every picture of the screens at its real size (localised ones in English then Chinese) on a checker, so
    // transparency shows; then the menu's creatures over their worlds and the route emblem over its tile.
    struct Item {
        std::string label;
        std::filesystem::path file;
        // The size given by the catalogue, not read from the file. It fixes both the slot and the
        // label, and a file of another size is stretched to it.
        int w, h;
    };
    std::vector<Item> items;
    for (const auto& p : screenCatalogue()) {
        if (!p.localised) {
            // The label is the last part of the path. With no slash, rfind gives npos, and adding
            // 1 wraps to 0, so the whole path is used.
            items.push_back({p.path.substr(p.path.rfind('/') + 1), assets / (p.path + ".png"), p.w, p.h});
            continue;
        }
        for (const char* lang : {"_en", "_cn"})
            items.push_back({p.path.substr(p.path.rfind('/') + 1) + lang, assets / (p.path + lang + ".png"), p.w, p.h});
    }
    const int width = 2240, pad = 16, labelH = 20, animW = 360, animH = 640;
    // Shelf layout: a row takes items until the next would overflow.
    std::vector<SDL_Rect> at;
    int x = pad, y = pad, rowH = 0;
    for (const Item& it : items) {
        // An item 800 wide still fits at x = 1424, as 1424 + 800 + 16 is exactly 2240; one pixel
        // further right it starts a new row.
        if (x + it.w + pad > width) {
            x = pad;
            y += rowH + labelH + pad;
            rowH = 0;
        }
        at.push_back({x, y, it.w, it.h});
        x += it.w + pad;
        // The tallest item sets the height of its row, so the next row clears it and its label.
        rowH = std::max(rowH, it.h);
    }
    // y is still the top of the last row here, so that row's height and label are added before the
    // creature panels begin.
    const int animTop = y + rowH + labelH + 2 * pad;
    const int height = animTop + animH + labelH + pad + 240 + labelH + 2 * pad;
    Sheet sheet(width, height);
    for (int cy = 0; cy < height; cy += 16)
        for (int cx = 0; cx < width; cx += 16)
            sheet.fill({cx, cy, 16, 16}, (cx / 16 + cy / 16) % 2 ? SDL_Color{138, 143, 153, 255} : SDL_Color{118, 123, 133, 255});
    for (size_t i = 0; i < items.size(); ++i) {
        sheet.picture(items[i].file, at[i]);
        char label[96];
        std::snprintf(label, sizeof label, "%s %dx%d", items[i].label.c_str(), items[i].w, items[i].h);
        sheet.text(label, at[i].x, at[i].y + at[i].h + 2, false, {255, 255, 255, 255});
    }

    // The menu's creatures placed as the menu places them, at half size, three moments of the cycle each; a
    // faint frame shows each one's box, the size its baked frames take.
    x = pad;
    // Six panels of 360 pixels with gaps of 8 end within the sheet's width; more moments or routes
    // would need a wider sheet.
    for (int route = 1; route <= 2; ++route) {
        for (int k = 0; k < 3; ++k) {
            const SDL_Rect r{x, animTop, animW, animH};
            sheet.picture(assets / ("Art/Routes/menu" + std::to_string(route) + ".png"), r);
            const float t = kMenuCreatureSeconds * float(k) / 3;
            for (const MenuCreature& c : menuCreatures(route)) {
                const auto data = load(assets, "Art/Menu/" + c.name);
                // Positions count from the middle of the screen with y upwards, while the sheet's
                // y grows downwards, hence the minus. At half size, a creature at (100, 200) lands
                // 50 right of the panel's centre and 100 above it.
                const float px = float(x) + animW / 2.0f + c.at.x / 2, py = float(animTop) + animH / 2.0f - c.at.y / 2;
                // The box is half the armature's size, so its corner lies a quarter of that size
                // from the centre: for a width of 200 it starts 50 to the left and is 100 wide.
                const SDL_Rect box{int(px - data->size.x / 4), int(py - data->size.y / 4), int(data->size.x / 2),
                                   int(data->size.y / 2)};
                SDL_SetRenderDrawColor(sheet.renderer, 255, 255, 255, 70);
                SDL_RenderDrawRect(sheet.renderer, &box);
                sheet.armatures->draw(*data, "idle", t, {px, py}, 0.5f, false, 1);
            }
            char label[48];
            std::snprintf(label, sizeof label, "%s idle t=%.1fs", route == 1 ? "garden" : "reef", t);
            sheet.text(label, x, animTop + animH + 2, false, {255, 255, 255, 255});
            x += animW + 8;
        }
    }
    // The emblem lively and locked, over route 2's tile.
    const auto badge = load(assets, "Art/Menu/route2_badge");
    const int by = animTop + animH + labelH + pad;
    x = pad;
    // The first four tiles show "newAnimation" at 0, 1/4, 1/2 and 3/4 of its length. The fifth
    // shows "hei", the locked look, at time 0.
    for (int k = 0; k < 5; ++k) {
        const bool locked = k == 4;
        const char* anim = locked ? "hei" : "newAnimation";
        const float d = engine::armatureDuration(*badge, anim);
        const SDL_Rect r{x, by, 240, 240};
        sheet.picture(assets / "Art/Routes/toggle2.png", r);
        sheet.armatures->draw(*badge, anim, locked ? 0 : d * float(k) / 4, {float(x) + 120, float(by) + 120}, 1, false, 1);
        sheet.text(std::string("route2_badge ") + anim, x, by + 242, false, {255, 255, 255, 255});
        x += 256;
    }
    return sheet.save(out);
}

}  // namespace art
