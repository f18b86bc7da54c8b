#include "ui/flourish.h"

#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "shell/game_context.h"
#include "ui/screen_parts.h"

namespace quorl {

void Flourish::Bind(engine::Node& part, const char* screen) {
    part_ = &part;
    group_ = &screenWidget<engine::CanvasGroup>(part, screen, "CanvasGroup");
    engine::Node* burst = part.find("Burst");
    burst_ = burst ? burst->get<engine::Image>() : nullptr;
    part.setActive(false);
}

void Flourish::Play(bool stay, std::function<void()> hidden) {
    auto& tw = eng().tweens();
    Stop();
    part_->setActive(true);
    group_->setAlpha(1);
    part_->setLocalScale(0.5f);
    tw.scale(*part_, 1, kPop, {}, engine::Ease::OutBack);
    if (burst_) {
        engine::Color c = burst_->color();
        c.a = 1;
        burst_->setColor(c);
        burst_->node().setLocalScale(0.4f);
        tw.scale(burst_->node(), 1.3f, kBurst, {}, engine::Ease::OutQuad);
        tw.fade(*burst_, 0, kBurst, {}, engine::Ease::InQuad);
    }
    if (stay) return;
    // The hold is a fade to where it already is: one chain of tweens, stopped as one.
    engine::Node* part = part_;
    engine::CanvasGroup* group = group_;
    tw.fade(*group, 1, kPop + kHold, [&tw, part, group, hidden = std::move(hidden)]() mutable {
        tw.fade(
            *group, 0, kFade,
            [part, hidden = std::move(hidden)] {
                part->setActive(false);
                if (hidden) hidden();
            },
            engine::Ease::InQuad);
    });
}

void Flourish::Stop() {
    if (!part_) return;
    auto& tw = eng().tweens();
    tw.killAll(*part_);
    if (burst_) tw.killAll(burst_->node());
    part_->setActive(false);
}

bool Flourish::Showing() const { return part_ && part_->activeSelf(); }

}  // namespace quorl
