#pragma once

namespace engine {
class Engine;
}

namespace app {

/// Components for trying templates with --template: "ClickSetsText" {"target": path, "text": str}
/// sets a label's text when the button on its node is clicked.
void registerSandboxComponents(engine::Engine& engine);

}  // namespace app
