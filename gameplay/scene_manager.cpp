/*
 * Runs the field through one run. Init loads the tables and finds the scene nodes, Show readies
 * the player, stage and lanes and starts the two spawning routines, and End clears the field
 * again. In between, LevelControl moves to the next stage and asks for a zoom, which update
 * carries out frame by frame before it rebuilds the lanes. Judge and RemoveAllAI settle what the
 * player eats. Most methods share playerScript, levelData, queueControls and mowaI, so Init must
 * run before Show, and Show before anything that reads the player.
 */
#include "gameplay/scene_manager.h"

#include <algorithm>
#include <cmath>

#include "ads/ads_center.h"
#include "engine/engine.h"
#include "gameplay/ai_script.h"
#include "gameplay/obj_coll.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"

namespace quorl {

int SceneManager::TopGrade() { return int(QuorlGameManager::Instance().objDateInfo.objDatas.size()); }

// The missing-child check lets Show use "Plane" without testing the node again. The stage is
// copied into levelData, so later changes to it leave the table alone.
void SceneManager::Init() {
    auto& gm = QuorlGameManager::Instance();
    LevelIndex = 0;
    levelData = gm.LevelDataInfo.levelDatas.at(0);
    keyValueModes = {{Level::Route1, gm.objDateInfo.Route1Mode}, {Level::Route2, gm.objDateInfo.Route2Mode}};
    SceneTransform = GlobalCanvas::Instance().GetUILayer(UILayer::Scene);
    ObjTransform = SceneTransform->find("Obj");
    PropsTransform = SceneTransform->find("Props");
    if (!ObjTransform || !PropsTransform || !SceneTransform->find("Plane"))
        throw engine::AssetError(
            "Prefabs/UI/GlobalCanvasGroup: the Scene layer needs children \"Obj\", \"Props\" and \"Plane\"");
    ObjTransform->setDrawOrder(engine::DrawOrder::Layer);  // the creatures' labels over all of them
    ObjectPool::Instance().Init();
}

void SceneManager::Show(int G) {
    auto& gm = QuorlGameManager::Instance();
    LevelIndex = 0;
    levelData = gm.LevelDataInfo.levelDatas.at(0);
    // Routes count from 1: route 1 gives the Level with value 0 and the first entry of routeDatas.
    const int route = GameTools::PlayRoute();
    nowLevel = Level(route - 1);
    if (auto* plane = SceneTransform->find("Plane")->get<engine::Image>())
        plane->setPicture(gm.LevelDataInfo.routeDatas.at(size_t(route - 1)).PantMaterial);
    // The player comes first, since LevelControl reads its grade and GetAITouch hands it its
    // border. IsPlay and the lanes must be set before the routines start: both routines return
    // when IsPlay is false, and LoadAI draws from queueControls.
    LoadPlayer(G);
    LevelControl();
    IsPlay = true;
    GetAITouch();
    playerScript->Show();
    eng().routines().start(*this, "LoadAI", LoadAI());
    eng().routines().start(*this, "LoadProp", LoadProp());
}

// The player is instantiated on the first run and reused afterwards; only Init is repeated, with
// the record of grade G, which sits at G - 1.
void SceneManager::LoadPlayer(int G) {
    if (!playerScript) {
        engine::Node& n = eng().resources().instantiate("Prefabs/Player/Player", ObjTransform.get());
        n.setWorldPosition({0, 0});
        auto* p = n.get<PlayerScript>();
        if (!p) throw engine::AssetError("Prefabs/Player/Player: the root has no PlayerScript");
        playerScript = p;
    }
    playerScript->Init(QuorlGameManager::Instance().objDateInfo.objDatas.at(size_t(G - 1)));
}

// Moves on by at most one stage per call, once the player's grade reaches the stage's MaxLevel.
// Past the last stage levelData stays as it is and no zoom starts: with 3 stages, LevelIndex 2
// becomes 3 and the call ends there.
void SceneManager::LevelControl() {
    if (playerScript->Grade() < levelData.MaxLevel) return;
    ++LevelIndex;
    const auto& stages = QuorlGameManager::Instance().LevelDataInfo.levelDatas;
    if (LevelIndex > int(stages.size()) - 1) return;
    levelData = stages[size_t(LevelIndex)];
    MoveCamera();
}

void SceneManager::MoveCamera() {
    IsMoveCamera = true;
    eng().log().info("开始缩放");
}

void SceneManager::awake() { node().scene().addLooksPass(*this); }

void SceneManager::onDestroy() { node().scene().removeLooksPass(*this); }

void SceneManager::update(float) {
    // Comes before the early return, so the labels are settled in frames without a zoom too.
    node().scene().looksDue(*this);
    if (!IsMoveCamera) return;
    const float s = SceneTransform->localScale();
    const float target = levelData.CameraY;
    // Zooming out takes 0.02 per frame, zooming in a single step. From 1.0 to 0.95 the scale goes
    // 0.98, 0.96, 0.95; max returns the target itself at the end, so the exact comparison below is
    // sure to be met.
    const float next = target > s ? target : std::max(s - 0.02f, target);
    SceneTransform->setLocalScale(next);
    if (next != target) return;
    IsMoveCamera = false;
    if (playerScript->Grade() > 6) AdsCenter::Instance().PlayReward({});
    playerScript->PlayerInvincible();
    // The lanes are rebuilt for the new stage's QueueCount only now, so the old ones stay in use
    // while the zoom runs.
    GetAITouch();
}

// Works in three passes: collect the active labels with their boxes, order them by rank, then go
// through them once and show each that overlaps no label already shown. A hidden label takes no
// room, so it never hides another.
void SceneManager::SettleLabels() {
    using Label = LvLabel;
    labels_.clear();
    int maxRank = 0;
    bool ranksSmall = true;
    auto add = [&](engine::Text* text, int rank) {
        if (!text || !text->node().activeInHierarchy()) return;
        // The words fill about the middle half of the label's box.
        engine::WorldRect box = text->node().worldRect();
        // Cuts a fifth off each side: a box from 0 to 100 becomes 20 to 80.
        box.min.x += box.size.x * 0.2f;
        box.size.x *= 0.6f;
        labels_.push_back({text, rank, box});
        ranksSmall = ranksSmall && rank >= 0 && rank < 256;
        maxRank = std::max(maxRank, rank);
    };
    // Rank 0 puts the player ahead of creatures of grade 1 and up.
    if (PlayerScript* p = playerScript.get(); p && p->Coll()) add(p->Coll()->LvText, 0);
    for (AIScript* ai : mowaI) add(ai->LvText, ai->Grade());
    // In order of rank, those of one rank as they were met (a counting sort: ranks are grades).
    std::vector<Label>& labels = ranked_;
    if (ranksSmall) {
        // Counts are stored one place up, so that after the running sum entry r holds the first
        // slot of rank r. Ranks 0, 2, 1, 2 give 0, 1, 1, 2 and then 0, 1, 2, 4: the two labels of
        // rank 2 go to slots 2 and 3, in the order met.
        rankCounts_.assign(size_t(maxRank) + 2, 0);
        for (const Label& l : labels_) ++rankCounts_[size_t(l.rank) + 1];
        for (size_t r = 1; r < rankCounts_.size(); ++r) rankCounts_[r] += rankCounts_[r - 1];
        labels.resize(labels_.size());
        for (const Label& l : labels_) labels[size_t(rankCounts_[size_t(l.rank)]++)] = l;
    } else {
        labels = labels_;
        std::stable_sort(labels.begin(), labels.end(),
                         [](const Label& a, const Label& b) { return a.rank < b.rank; });
    }
    // Each label shows unless one shown before it (a smaller creature's, or the player's) overlaps.
    // Only the shown labels in the grid cells a label's box touches can overlap it (and those too
    // big or too far out for the grid, tested always): two boxes that overlap share a cell.
    constexpr int kCells = 32;
    // The grid spans -2048 to 2048 on both axes, with 0 at the start of cell 16.
    constexpr float kCell = 128, kHalf = kCell * kCells / 2;
    if (labelCells_.empty()) {
        // Room for a crowd in every cell at once, so later frames allocate nothing.
        labelCells_.resize(size_t(kCells * kCells));
        for (auto& cell : labelCells_) cell.reserve(16);
    }
    // Empties just the cells filled last time instead of walking all 1024.
    for (uint32_t c : touchedCells_) labelCells_[c].clear();
    touchedCells_.clear();
    wideLabels_.clear();
    shownX0_.clear();
    shownX1_.clear();
    shownY0_.clear();
    shownY1_.clear();
    // Rounds down rather than towards zero: -2100 must give cell -1, which is off the grid, and
    // not cell 0.
    const auto cellOf = [&](float v) { return int(std::floor((v + kHalf) / kCell)); };
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto& a = labels[i].box;
        const float ax0 = a.min.x, ax1 = a.min.x + a.size.x, ay0 = a.min.y, ay1 = a.min.y + a.size.y;
        // Edges that merely touch do not count as overlapping, so boxes 0 to 60 and 60 to 120 can
        // both show.
        const auto overlapsShown = [&](uint32_t j) {
            // As ints, so the four tests run without branching (a NaN edge counts as overlapping).
            return (int(!(ax0 >= shownX1_[j])) & int(!(shownX0_[j] >= ax1)) & int(!(ay0 >= shownY1_[j])) &
                    int(!(shownY0_[j] >= ay1))) != 0;
        };
        // Tested before cellOf, because converting an infinite or NaN value to int is undefined.
        bool inGrid = std::isfinite(ax0) && std::isfinite(ax1) && std::isfinite(ay0) && std::isfinite(ay1);
        int cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
        if (inGrid) {
            cx0 = cellOf(std::min(ax0, ax1));
            cx1 = cellOf(std::max(ax0, ax1));
            cy0 = cellOf(std::min(ay0, ay1));
            cy1 = cellOf(std::max(ay0, ay1));
            // A box may touch at most 4 cells each way, which limits a label to 16 cell entries; a
            // larger one goes to wideLabels_.
            inGrid = cx0 >= 0 && cy0 >= 0 && cx1 < kCells && cy1 < kCells && cx1 - cx0 < 4 && cy1 - cy0 < 4;
        }
        bool overlaps = false;
        if (!inGrid) {
            for (uint32_t j = 0; j < uint32_t(shownX0_.size()) && !overlaps; ++j) overlaps = overlapsShown(j);
        } else {
            // A shown label can turn up in several of these cells; testing it again changes
            // nothing.
            for (uint32_t j : wideLabels_) overlaps = overlaps || overlapsShown(j);
            for (int cy = cy0; cy <= cy1 && !overlaps; ++cy)
                for (int cx = cx0; cx <= cx1 && !overlaps; ++cx)
                    for (uint32_t j : labelCells_[size_t(cy * kCells + cx)])
                        overlaps = overlaps || overlapsShown(j);
        }
        const bool clear = !overlaps;
        if (clear) {
            // Taken before the pushes, so it is the label's position in all four edge arrays,
            // which must grow together.
            const auto index = uint32_t(shownX0_.size());
            shownX0_.push_back(ax0);
            shownX1_.push_back(ax1);
            shownY0_.push_back(ay0);
            shownY1_.push_back(ay1);
            if (!inGrid) {
                wideLabels_.push_back(index);
            } else {
                for (int cy = cy0; cy <= cy1; ++cy)
                    for (int cx = cx0; cx <= cx1; ++cx) {
                        auto& cell = labelCells_[size_t(cy * kCells + cx)];
                        // An empty cell is noted at its first entry, so each filled cell is listed
                        // once for the next clearing.
                        if (cell.empty()) touchedCells_.push_back(uint32_t(cy * kCells + cx));
                        cell.push_back(index);
                    }
            }
        }
        engine::Color c = labels[i].text->color();
        c.a = clear ? 1.0f : 0.0f;
        labels[i].text->setColor(c);
    }
}

// Lays QueueCount horizontal lanes between a lower edge raised by e and an upper edge lowered by e
// / 2, where e is the markers' height times 200 / H. With a height of 10 and H of 2000, e is 1.
void SceneManager::GetAITouch() {
    auto& gc = GlobalCanvas::Instance();
    const engine::Vec2 up = gc.GetUILayer(UILayer::PosUp)->worldPosition();
    const engine::Vec2 down = gc.GetUILayer(UILayer::PosDown)->worldPosition();
    const float a = up.x, b = up.y, c = down.x, d = down.y;
    const float H = float(eng().platform().screenHeight());
    const float e = (b - d) * 200.0f / H;
    queueControls.clear();
    const engine::Vec2 L = engine::Vec2{c, d + e} * PosBase;
    const engine::Vec2 R = engine::Vec2{a, d + e} * PosBase;
    const engine::Vec2 T = engine::Vec2{c, b - 0.5f * e} * PosBase;
    const float l = L.y, u = T.y;
    for (int i = 1; i <= levelData.QueueCount; ++i) {
        // Lane ends lie a fifth of the field's width beyond each side. Each lane runs through the
        // middle of its strip: a height of 9 and 3 lanes give 1.5, 4.5 and 7.5 above the lower
        // edge.
        const float v = std::abs(a - c) * 0.2f;
        const float h = (u - l) / float(levelData.QueueCount);
        const float w = h * float(i) - h * 0.5f;
        auto lane = std::make_shared<QueueControl>();
        lane->SetTuole({L + engine::Vec2{-v, w}, R + engine::Vec2{v, w}});
        queueControls.push_back(std::move(lane));
    }
    SetPlayerSpeedAndBorder({a, u}, engine::Vec2{c, d + e / 1.5f} * PosBase);
}

void SceneManager::SetPlayerSpeedAndBorder(engine::Vec2 max, engine::Vec2 min) {
    auto& gc = GlobalCanvas::Instance();
    const engine::Vec2 up = gc.GetUILayer(UILayer::PosUp)->worldPosition();
    const engine::Vec2 down = gc.GetUILayer(UILayer::PosDown)->worldPosition();
    const float W = float(eng().platform().screenWidth()), H = float(eng().platform().screenHeight());
    // X and Z are the markers' span per screen pixel on each axis: a span of 10 on a screen 1000
    // wide gives 0.01.
    const float X = PosBase * (up.x - down.x) / W;
    const float Z = PosBase * (up.y - down.y) / H;
    playerScript->SetSpeedAndBorder(max, min, X, Z);
}

// Grades count from 1, and 0 also gives the first record; an index past the table throws. The
// lookup has a side effect: with a nonzero index and the player one grade below the top, it stops
// the prop routine.
const ObjData& SceneManager::GetObjData(int index) {
    const auto& grades = QuorlGameManager::Instance().objDateInfo.objDatas;
    size_t at = 0;
    if (index != 0) {
        if (playerScript && playerScript->Grade() == int(grades.size()) - 1)
            eng().routines().stop(*this, "LoadProp");
        at = size_t(index - 1);
    }
    return grades.at(at);
}

const std::string& SceneManager::GetMode(int index) const {
    return keyValueModes.at(nowLevel).at(size_t(index - 1));
}

void SceneManager::End() {
    // Loops over a copy, so creatures leaving mowaI while they are injured cannot upset the
    // iteration.
    auto creatures = mowaI;
    for (AIScript* ai : creatures) ai->Injured();
    for (PropBase* p : PropBases) p->Recycle();
    PropBases.clear();
    IsPlay = false;
    eng().routines().stop(*this, "LoadAI");
    eng().routines().stop(*this, "LoadProp");
    LevelIndex = 0;
    mowaI.clear();
    queueControls.clear();
    SceneTransform->setLocalScale(QuorlGameManager::Instance().LevelDataInfo.levelDatas.at(0).CameraY);
}

// A tie goes to the player, and IsUPGrade beats any grade. Otherwise the player is hurt by the
// difference, so grade 3 against 5 passes 2, and RecurUI opens if Injured returns false.
void SceneManager::Judge(AIScript* obj1) {
    PlayerScript* p = playerScript.get();
    if (!p || !obj1) return;
    if (p->IsUPGrade || p->Grade() >= obj1->Grade()) {
        p->Kill(obj1->ex);
        obj1->VibrateInjured();
        if (auto* hud = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle)) hud->UpdateValue();
        return;
    }
    const bool alive = p->Injured(obj1->Grade() - p->Grade());
    if (!alive) GlobalCanvas::Instance().OpenUI("RecurUI", UILayer::Middle);
}

// Credits the player with each creature's ex whatever its grade, again over a copy of the list.
void SceneManager::RemoveAllAI() {
    auto creatures = mowaI;
    for (AIScript* ai : creatures) {
        // A meal that finishes the run has already cleared the field: the sweep stops there.
        if (!IsPlay) break;
        playerScript->Kill(ai->ex);
        ai->Injured();
    }
}

}  // namespace quorl
