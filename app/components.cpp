/*
 * Fills the engine's component registry, pairing each type with the string a template names it by.
 * The string is what counts in the lookup, so renaming a C++ class here leaves templates working,
 * while changing the quoted text cuts off those that still use the old name.
 */
#include "app/components.h"

#include "engine/engine.h"
#include "gameplay/ai_script.h"
#include "gameplay/obj_coll.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "gameplay/text_debug.h"
#include "shell/entry.h"
#include "ui/boot_screen_ui.h"
#include "ui/end_ui.h"
#include "ui/gam_ui.h"
#include "ui/main_menu_ui.h"
#include "ui/moment_ui.h"
#include "ui/pause_ui.h"
#include "ui/rank_item.h"
#include "ui/recur_ui.h"
#include "ui/start_ui.h"

namespace quorl {

void registerGameComponents(engine::Engine& e) {
    auto& r = e.registry();
    r.add<Entry>("Entry");
    r.add<TextDebug>("TextDebug");
    r.add<ObjColl>("ObjColl");
    r.add<AIScript>("AIScript");
    r.add<PlayerScript>("PlayerScript");
    r.add<GamUI>("GamUI");
    r.add<StartUI>("StartUI");
    r.add<RecurUI>("RecurUI");
    r.add<PauseUI>("PauseUI");
    r.add<BootScreenUI>("BootScreenUI");
    r.add<MainMenuUI>("MainMenuUI");
    r.add<EndUI>("EndUI");
    r.add<MomentUI>("MomentUI");
    r.add<RankItem>("RankItem");
    // Props are registered by concrete type, with the "Prop" prefix that the names propKindNamed
    // takes do not have.
    r.add<PropMaxGrade>("PropMaxGrade");
    r.add<PropUPEX>("PropUPEX");
    r.add<PropBomb>("PropBomb");
    r.add<PropDoubleEX>("PropDoubleEX");
}

}  // namespace quorl
