#include "tools/art/art.h"
namespace art {
void writeTemplates(const std::filesystem::path&) {}
}
