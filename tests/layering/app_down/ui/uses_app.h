// Fixture for the layering check: a game header that includes the driver.
#pragma once
#include "app/game_glue.h"
