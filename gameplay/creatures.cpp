// ObjBase, ObjColl, AIScript and the lane: the creatures that cross the field.
#include "engine/engine.h"
#include "gameplay/ai_script.h"
#include "gameplay/obj_coll.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"

namespace quorl {

void ObjBase::Init(const ObjData& Data) {
    objData = Data;
    grade = Data.Grade;
}

void ObjBase::PlayerRota(float Y) {
    // Only a positive Y leaves the body unflipped; zero flips it just as a negative value does.
    // Without a body nothing happens.
    if (auto* body = _SkeletonGraphic.get()) body->setFlipX(!(Y > 0));
}

namespace {
// Finds a required child, or throws. The model is passed only so that the error can name it, since
// the search may start from a node inside it.
engine::Node& part(engine::Node& from, const char* name, const engine::Node& model) {
    engine::Node* n = from.find(name);
    if (!n) throw engine::AssetError("creature model '" + model.name() + "': missing child \"" + name + "\"");
    return *n;
}
engine::Armature& armatureOf(engine::Node& n, const engine::Node& model) {
    auto* a = n.get<engine::Armature>();
    if (!a)
        throw engine::AssetError("creature model '" + model.name() + "': \"" + n.name() +
                                 "\" has no Armature");
    return *a;
}
}  // namespace

void ObjColl::Init() {
    engine::Node& root = node();
    // The body is taken by position, not by name, so the model's child order matters.
    SkinnedMeshRenderer = root.child(0);
    if (!SkinnedMeshRenderer || !SkinnedMeshRenderer->get<engine::Armature>())
        throw engine::AssetError("creature model '" + root.name() +
                                 "': the first child must hold the body's Armature");
    TrmCanvas = &part(root, "Canvas", root);
    // Every grade stays readable in a crowd: the labels draw above all the field's bodies.
    TrmCanvas->setDrawOrder(engine::DrawOrder::AfterLayer);
    LvText = part(*TrmCanvas, "LV", root).get<engine::Text>();
    if (!LvText) throw engine::AssetError("creature model '" + root.name() + "': \"LV\" has no Text");
    LvText->setColorDeferred(true);  // shown or not as the crowd's labels settle (SceneManager)
    // Cleared so that a repeated Init does not list the icons twice.
    HPimages.clear();
    TrmHP = &part(*TrmCanvas, "HP", root);
    for (size_t i = 0; i < 3; ++i) {
        engine::Node* c = TrmHP->child(i);
        engine::Image* img = c ? c->get<engine::Image>() : nullptr;
        if (!img)
            throw engine::AssetError("creature model '" + root.name() +
                                     "': \"HP\" needs three Image children");
        HPimages.push_back(img);
        c->setActive(false);
    }
    part(root, "Sprite", root).setActive(false);
    armatureOf(part(root, "UpGrade", root), root).play("Sprite", 1);
}

void ObjColl::onTriggerEnter(engine::Collider& other) {
    auto& sm = SceneManager::Instance();
    if (other.tag == "Obj") {
        // The AIScript sits one level above its model, as AIScript::Init builds it, so it is
        // looked up on the collider's parent. A prop is looked up on the collider's own node.
        engine::Node* owner = other.node().parent();
        if (AIScript* ai = owner ? owner->get<AIScript>() : nullptr) sm.Judge(ai);
    } else if (other.tag == "Item") {
        PlayerScript* p = sm.playerScript.get();
        // Props have no effect while the player's IsUPGrade is set.
        if (p && !p->IsUPGrade)
            if (auto* prop = other.node().get<PropBase>()) prop->Effect();
    }
}

void ObjColl::PlayMaxFX() {
    engine::Node& fx = part(node(), "MaxFX", node());
    fx.setActive(true);
    armatureOf(fx, node()).play("Sprite", 0);
}

void ObjColl::PlayDouEX() {
    engine::Node& fx = part(node(), "Sprite", node());
    fx.setActive(true);
    armatureOf(fx, node()).play("Sprite", 0);
}

// Hides the same "Sprite" node that PlayDouEX shows and that Init leaves hidden.
void ObjColl::StopDouEX() { part(node(), "Sprite", node()).setActive(false); }

void AIScript::Init(const ObjData& Data) {
    ObjBase::Init(Data);
    rectTransform = &node();
    ex = Data.EX;
    // The model is chosen by grade, which ObjBase::Init has to set first.
    engine::Node& model = eng().resources().instantiate(SceneManager::Instance().GetMode(grade), &node());
    modeTrm = &model;
    auto* coll = model.get<ObjColl>();
    if (!coll) throw engine::AssetError("creature model '" + model.name() + "': the root has no ObjColl");
    objColl = coll;
    coll->Init();
    // Has to follow coll->Init(), which looks for the canvas under the model. From here on the
    // label belongs to the creature's own node.
    coll->TrmCanvas->setParent(&node());
    coll->LvText->setText("LV." + std::to_string(Data.Grade));
    LvText = coll->LvText;
    coll->TrmHP->setActive(false);
    _SkeletonGraphic = coll->SkinnedMeshRenderer->get<engine::Armature>();
    // Whatever is needed from the component, such as the label and the body, has to be read before
    // this removal.
    model.remove(*coll);  // AI models never react to contacts; only the player's model does
    MainRigidbody = node().get<engine::Rigidbody>();
    if (!MainRigidbody) throw engine::AssetError("Prefabs/Player/AI: the root needs a Rigidbody");
    node().setActive(false);
    FireDragon = &armatureOf(part(model, "FireDragon", model), model);
}

void AIScript::Show(const Tuple& tuple, bool ToL, std::shared_ptr<QueueControl> queue) {
    speed = 1;
    IsPlay = true;
    queueControl = std::move(queue);
    engine::Vec2 dir;
    if (ToL) {
        // Both branches place the node before PlayerRota below, which derives the facing from its
        // position.
        node().setWorldPosition(tuple.first);
        V3_End = tuple.second;
        dir = {1, 0};
    } else {
        V3_End = tuple.first;
        node().setWorldPosition(tuple.second);
        dir = {-1, 0};
    }
    // The speed depends on the lane's width, so a crossing takes about 8 seconds at speed 1: ends
    // at x -400 and 400 give 800 / 8 = 100 units per second. The motion is purely horizontal.
    V3_Move = dir * (std::abs(tuple.first.x - tuple.second.x) / 8.0f);
    PlayerRota(V3_End.x - rectTransform->anchoredPosition().x);
    node().setActive(true);
}

void AIScript::fixedUpdate(float dt) {
    if (!IsPlay) return;
    const engine::Vec2 pos = node().worldPosition();
    // The sign of the end's x stands in for the direction, so the right end must be at 0 or more
    // and the left end below 0. An end at 500 is passed once x exceeds 500, one at -500 once x
    // drops below it.
    if ((V3_End.x >= 0 && pos.x > V3_End.x) || (V3_End.x < 0 && pos.x < V3_End.x)) {
        Recycle();
        return;
    }
    MainRigidbody->movePosition(pos + V3_Move * (speed * dt));
}

void AIScript::Recycle() {
    IsPlay = false;
    // The creature leaves the lane's and the scene's lists before the pool gets it back, so it is
    // not listed as crossing while it waits for reuse.
    if (queueControl) queueControl->Remove(this);
    node().setActive(false);
    ObjectPool::Instance().Recycle(this);
}

void AIScript::Injured() {
    if (engine::Armature* fx = FireDragon.get()) {
        engine::Node& fxNode = fx->node();
        // The burst moves up to the creature's parent because Recycle() deactivates the creature's
        // node, which would hide anything still under it. If the effect no longer exists, the
        // creature is recycled without one.
        fxNode.setParent(node().parent());
        fxNode.setWorldPosition(node().worldPosition());
        fxNode.setActive(true);
        fx->play("Sprite", 1);
    }
    Recycle();
}

void AIScript::VibrateInjured() {
    // The meal's vibration follows the player's vibration switch like every other.
    if (VibrateController::Instance().Vibrate) eng().platform().vibrate();
    Injured();
}

void QueueControl::LoadAI(int Grade, bool istide) {
    if (!istide) ++AICount;
    AIScript* ai = ObjectPool::Instance().GetAI(Grade);
    const int a = eng().random().range(1, 100);
    // An even draw starts the creature at the left end, an odd one at the right: 42 gives true, 17
    // gives false.
    IsL_R = a % 2 == 0;
    auto& sm = SceneManager::Instance();
    // The creature shares ownership of its lane, so Recycle() can still call Remove() on it. The
    // lane itself must be held by a shared_ptr for shared_from_this() to work.
    ai->Show(tuple, IsL_R, shared_from_this());
    aIs.push_back(ai);
    sm.mowaI.push_back(ai);
}

void QueueControl::Remove(AIScript* ai) {
    std::erase(aIs, ai);
    // The manager is asked for only if it exists, so a creature can still leave its lane after the
    // manager is gone.
    if (SceneManager::Exists()) std::erase(SceneManager::Instance().mowaI, ai);
    // The count stays within 0 to 4: 3 becomes 2, and 0 stays 0 instead of going negative.
    AICount = std::clamp(AICount - 1, 0, 4);
}

}  // namespace quorl
