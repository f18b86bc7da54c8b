#pragma once
// The routes' pictures, drawn by routes.cpp and written by screens.cpp.
#include "tools/art/raster.h"

namespace art {

/// Each world at the menu's size, 720 x 1280, calm in its middle third.
px::Image gardenWorld();
px::Image reefWorld();
/// A 240 x 240 rounded tile of `world` with the route's emblem at its centre.
px::Image toggleTile(const px::Image& world, int route);
/// The slot reel: 160 x 800, five sections, grade k + 2 in the section k counted from the bottom.
px::Image reel(const px::Image& world, int route);
/// The reel blurred along its turn, shown while it spins fast: same size, tiling the same way.
px::Image reelBlur(const px::Image& reel);
/// Both worlds meeting along a shore, 720 x 1280.
px::Image bootPicture(const px::Image& garden, const px::Image& reef);
/// Draws the creature `across` units wide centred at pixel (cx, cy), turned `turn` degrees.
void drawCreature(px::Image& img, int route, int grade, float across, float cx, float cy, float turn, bool flip);

}  // namespace art
