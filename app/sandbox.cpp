/*
 * Offers templates a button component that writes a fixed text into a label, made available by
 * registering it under its name.
 */
#include "app/sandbox.h"

#include "engine/engine.h"
#include "engine/resources/fields.h"
#include "engine/ui/widgets.h"

namespace app {

namespace {
class ClickSetsText : public engine::Component {
public:
    void load(const engine::Fields& f) override {
        target_ = f.string("target");
        text_ = f.string("text");
    }
    void awake() override {
        auto* button = node().get<engine::Button>();
        if (!button)
            throw engine::AssetError("ClickSetsText on '" + node().name() + "' needs a Button on its node");
        // The path is looked up at each click, so the target may appear after awake; a missing
        // node or label makes the click do nothing.
        button->onClick.add(*this, [this] {
            if (auto* n = engine().scene().findPath(target_))
                if (auto* t = n->get<engine::Text>()) t->setText(text_);
        });
    }

private:
    std::string target_, text_;
};
}  // namespace

void registerSandboxComponents(engine::Engine& engine) {
    engine.registry().add<ClickSetsText>("ClickSetsText");
}

}  // namespace app
