/*
 * Shows the SDK's state as a table under a title bar. lines turns the state into plain rows of
 * text, and refresh compares them with drawn_, the rows last drawn, and rebuilds the table's nodes
 * only when they differ. That lets the SDK call refresh on each frame while the view is open. The
 * frame around the table is built once, hidden, in the constructor.
 */
#include "ads/sdk/debugger_view.h"

#include <cstdio>

#include "ads/sdk/sdk_key.h"
#include "ads/sdk/sdk_ui.h"
#include "engine/engine.h"

namespace adsdk {

using namespace ui;

namespace {
constexpr float kTitleHeight = 140;
constexpr float kLineHeight = 38;
constexpr float kMargin = 24;

// The shares add up to 1 so the columns fill the row; a count without a tuned split gets equal
// parts, such as a third each for three.
std::vector<float> columnShares(size_t n) {
    if (n == 2) return {0.42f, 0.58f};
    if (n == 4) return {0.05f, 0.26f, 0.55f, 0.14f};  // room for the longest unit ids
    return std::vector<float>(n, 1.0f / float(n));
}

// %g drops trailing zeros, so 0.5 reads "0.5" and 3600 reads "3600"; its longest output fits the
// buffer.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

DebuggerView::DebuggerView(MediationSdk& sdk, engine::Engine& engine) : sdk_(sdk), engine_(engine) {
    auto& scene = engine_.scene();
    engine::Node& root =
        rectNode(scene, "MediationDebugger", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {});
    root.setPersistent(true);
    root.setActive(false);
    root_ = &root;
    image(fill(scene, "Background", root), rgb(246, 246, 248), true);
    engine::Node& bar =
        rectNode(scene, "TitleBar", &root, {0, 1}, {1, 1}, {0.5f, 1}, {0, kTitleHeight}, {0, 0});
    image(bar, rgb(38, 42, 52));
    text(rectNode(scene, "Title", &bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * kMargin - 160, 0}, {-80, 0}),
         "Mediation Debugger", 40, rgb(255, 255, 255), true, engine::TextAlign::Left);
    engine::Node& close =
        rectNode(scene, "DebuggerClose", &bar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {150, 100}, {-kMargin, 0});
    image(close, rgb(70, 76, 92), true);
    text(fill(scene, "Label", close), "Close", 32, rgb(255, 255, 255), true);
    auto& button = close.add<engine::Button>();
    // Goes through the SDK instead of calling hide, because the modal root has to be worked out
    // again too.
    button.onClick.add(button, [this] { sdk_.CloseMediationDebugger(); });
}

DebuggerView::~DebuggerView() {
    if (auto* r = root_.get()) r->destroy();
}

void DebuggerView::show() {
    root_->setActive(true);
    // lines is never empty, so an empty drawn_ forces a rebuild, which also measures the width
    // anew.
    drawn_.clear();
    refresh();
}

void DebuggerView::hide() {
    if (auto* r = root_.get()) r->setActive(false);
}

bool DebuggerView::shown() const { return root_ && root_->activeSelf(); }

std::vector<DebuggerView::Line> DebuggerView::lines() const {
    std::vector<Line> out;
    out.push_back({true, {"SDK"}});
    out.push_back({false, {"Initialized", sdk_.IsInitialized() ? "yes" : "no"}});
    out.push_back(
        {false, {"SDK key", ValidSdkKey(sdk_.key_) ? "set (86 characters)" : "missing or malformed"}});
    const auto showing = sdk_.showing();
    out.push_back(
        {false,
         {"Showing", showing ? std::string(kindName(showing->kind)) + " " + showing->unit : "nothing"}});
    std::string banner = "none";
    for (const auto& [unit, b] : sdk_.banners())
        if (b.shown) banner = unit;
    out.push_back({false, {"Banner shown", banner}});
    if (sdk_.debugSource_)
        for (const auto& table : sdk_.debugSource_()) {
            out.push_back({true, {table.title}});
            if (!table.header.empty()) out.push_back({true, table.header});
            for (const auto& row : table.rows) out.push_back({false, row});
        }
    out.push_back({true, {"Simulation knobs"}});
    // Driven by the knob table, so a knob added there gets its row here without a change.
    for (const auto& k : kKnobSpecs)
        out.push_back({false, {std::string(k.name), number(sdk_.knobs().*(k.field))}});
    return out;
}

void DebuggerView::refresh() {
    auto now = lines();
    if (now == drawn_ && body_) return;
    drawn_ = std::move(now);
    auto& scene = engine_.scene();
    if (auto* old = body_.get()) old->destroy();
    // Leaves a margin of 24 all round: 140 + 48 less in height and moved down by 70, the body runs
    // from 24 under the title bar to 24 above the bottom.
    engine::Node& body = rectNode(scene, "Table", root_.get(), {0, 0}, {1, 1}, {0.5f, 0.5f},
                                  {-2 * kMargin, -kTitleHeight - 2 * kMargin}, {0, -kTitleHeight / 2});
    body_ = &body;
    const float width = body.rectSize().x;
    float y = -8;
    for (size_t i = 0; i < drawn_.size(); ++i) {
        const Line& line = drawn_[i];
        // The first heading starts at -8 - 12 = -20 and the next row at -58; column headers with
        // several cells get no gap.
        if (line.heading && line.cells.size() == 1) y -= 12;  // a gap before each section
        engine::Node& row = rectNode(scene, "Row" + std::to_string(i), &body, {0, 1}, {1, 1}, {0.5f, 1},
                                     {0, kLineHeight}, {0, y});
        if (!line.heading && i % 2 == 0) image(row, rgb(232, 234, 240));
        const auto shares = columnShares(line.cells.size());
        float x = 8;
        for (size_t c = 0; c < line.cells.size(); ++c) {
            // With 1000 units to share, four columns get 50, 260, 550 and 140; each text is 8
            // narrower than its column, which keeps neighbours apart. A single cell takes the
            // whole row.
            const float w = line.cells.size() == 1 ? width - 16 : shares[c] * (width - 16);
            engine::Node& cell = rectNode(scene, "Cell" + std::to_string(c), &row, {0, 0}, {0, 1}, {0, 0.5f},
                                          {w - 8, 0}, {x, 0});
            text(cell, line.cells[c], line.heading && line.cells.size() == 1 ? 26 : 18,
                 line.heading ? rgb(38, 42, 52) : rgb(60, 64, 76), line.heading, engine::TextAlign::Left);
            x += w;
        }
        y -= kLineHeight;
    }
}

}  // namespace adsdk
