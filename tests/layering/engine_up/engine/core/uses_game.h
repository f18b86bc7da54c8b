// Fixture for the layering check: an engine header that reaches into the game.
#pragma once
#include "gameplay/scene_manager.h"
