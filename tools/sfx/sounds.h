#pragma once
#include <vector>

#include "synth.h"

namespace sfx {

/// Every sound the game ships, in the order they are listed in AudioData.json.
std::vector<Sound> gameSounds();

}  // namespace sfx
