/*
 * Gates a screen's clicks through one canvas group. Init must come first, since the other input
 * methods use the group it finds or adds. Open and Close here change only the input, so showing
 * and hiding the node is left to the derived screen.
 */
#include "ui/ui_base.h"

#include "engine/engine.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"

namespace quorl {

void UIBase::Init() {
    canvasGroup = node().get<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = &node().add<engine::CanvasGroup>();
    canvasGroup->setInputEnabled(false);
}

void UIBase::Open() { canvasGroup->setInputEnabled(true); }

void UIBase::Close() { canvasGroup->setInputEnabled(false); }

void UIBase::ClickEvent(const std::function<void()>& ButEvent) {
    canvasGroup->setInputEnabled(false);
    if (ButEvent) ButEvent();
    canvasGroup->setInputEnabled(true);
}

void UIBase::SetTriggerVisible(bool SetVisible) { canvasGroup->setInputEnabled(SetVisible); }

void UIBase::AddClickEvent(engine::Button& but, std::function<void()> ButEvent, bool IsOnce) {
    // The listener keeps its own handler, so the caller's need not outlive this call; IsOnce is
    // fixed when the listener is added.
    but.onClick.add(*this, [this, ButEvent = std::move(ButEvent), IsOnce] {
        if (IsOnce)
            ClickEventOnce(ButEvent);
        else
            ClickEvent(ButEvent);
    });
}

void UIBase::ClickEventOnce(const std::function<void()>& ButEvent) {
    canvasGroup->setInputEnabled(false);
    if (ButEvent) ButEvent();
}

std::shared_ptr<const engine::Picture> UIBase::SetLanguage(const std::string& path) {
    return eng().resources().tryPicture(path + QuorlGameManager::Instance().LanguageImageID);
}

}  // namespace quorl
