#pragma once
#include <string>
#include <vector>

#include "ads/sdk/mediation_sdk.h"
#include "engine/scene/object.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace adsdk {

/// The mediation debugger: a scene root "MediationDebugger" with a plain table of the SDK's state,
/// the app's ad units and their states, and the simulation's knobs; "DebuggerClose" closes it.
class DebuggerView {
public:
    DebuggerView(MediationSdk& sdk, engine::Engine& engine);
    ~DebuggerView();
    void show();
    void hide();
    bool shown() const;
    /// Redraws the table when what it lists has changed.
    void refresh();
    engine::Node* root() const { return root_.get(); }

    struct Line {
        bool heading = false;
        std::vector<std::string> cells;
        bool operator==(const Line&) const = default;
    };
    /// What the table shows now, line by line.
    std::vector<Line> lines() const;

private:
    MediationSdk& sdk_;
    engine::Engine& engine_;
    engine::Ref<engine::Node> root_, body_;
    std::vector<Line> drawn_;
};

}  // namespace adsdk
