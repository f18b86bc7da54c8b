// Fixture for the layering check: a floor file of shell/ that reaches up into the rooms.
#include "gameplay/scene_manager.h"
