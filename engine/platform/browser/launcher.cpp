// Opening a web address in the browser: a new tab that cannot reach back into the game's page.
#include <emscripten.h>

#include "engine/platform/platform.h"

namespace engine {

void Platform::openUrl(const std::string& url) {
    urls_.push_back(url);
    if (!launch_) return;
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
}

size_t Platform::reapLaunched() { return 0; }

}  // namespace engine
