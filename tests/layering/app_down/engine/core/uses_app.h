// Fixture for the layering check: an engine header that includes the driver.
#pragma once
#include "app/host.h"
