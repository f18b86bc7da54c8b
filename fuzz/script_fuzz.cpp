// The script line parser on any text, line by line: a checked line, nothing, or a ScriptError.
#include <cstdint>
#include <string>

#include "app/script_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    while (from <= text.size()) {
        const size_t nl = text.find('\n', from);
        const size_t end = nl == std::string::npos ? text.size() : nl;
        try {
            if (auto line = app::parseScriptLine(text.substr(from, end - from))) {
                for (size_t i = 0; i < line->size(); ++i) (void)(*line)[i];
                (void)line->rest.size();
            }
        } catch (const app::ScriptError&) {
        }
        from = end + 1;
    }
    return 0;
}
