#pragma once
#include <filesystem>
#include <fstream>

#include "app/options.h"

namespace app {

// Checks made before the engine is built, so a bad command line leaves nothing behind (no data
// folder, no store file). Each throws std::runtime_error with the line to print.

/// Opens the --script file; a folder, a missing file or an unreadable one is an error.
std::ifstream openScript(const std::string& path);
/// The assets folder must exist, be a folder and hold something; `given` says it came from --assets.
void checkAssetsFolder(const std::filesystem::path& dir, bool given);
/// --template PATH must be a resource path (under the assets folder) naming a template in `assets`.
void checkTemplate(const std::filesystem::path& assets, const std::string& path);
/// The window needs a display: none in the environment, or SDL finding only its off-screen or dummy
/// driver, is "no display: run with a display, or use --headless".
void requireDisplay();

}  // namespace app
