#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/routine.h"
#include "gameplay/data.h"
#include "gameplay/queue_control.h"
#include "shell/singleton.h"

namespace engine {
class Text;
}

namespace quorl {

class AIScript;
class PlayerScript;
class PropBase;

/// Conducts one run at a time: the stage and zoom, the lanes and the player's border, the
/// creatures and props on the field, and the clean-up at the end.
class SceneManager : public QuorlEngine::SingleMono<SceneManager>, public engine::LooksPass {
public:
    static constexpr const char* TypeName = "SceneManager";
    SceneManager() : SingleMono(Update) {}

    int LevelIndex = 0;
    std::vector<std::shared_ptr<QueueControl>> queueControls;
    std::map<Level, std::vector<std::string>> keyValueModes;
    Level nowLevel = Level::Route1;
    LevelData levelData;
    engine::Ref<engine::Node> SceneTransform;
    engine::Ref<engine::Node> ObjTransform;
    engine::Ref<engine::Node> PropsTransform;
    bool IsPlay = false;
    bool IsMoveCamera = false;
    float PosBase = 1;
    engine::Ref<PlayerScript> playerScript;
    std::vector<AIScript*> mowaI;
    float TideTime = 0;
    std::vector<PropBase*> PropBases;

    Level NowLevel() const { return nowLevel; }
    void SetNowLevel(Level l) { nowLevel = l; }
    bool IsTide() const { return isTide; }

    void Init();
    void Show(int G);
    void End();
    void LevelControl();
    void MoveCamera();
    const ObjData& GetObjData(int index);
    const std::string& GetMode(int index) const;
    void LoadPlayer(int G);
    void GetAITouch();
    void SetPlayerSpeedAndBorder(engine::Vec2 max, engine::Vec2 min);
    void Judge(AIScript* obj1);
    void RemoveAllAI();
    engine::Routine LoadAI();
    engine::Routine LoadProp();
    /// `count` grades drawn on a bell curve around U (the last of an odd count is always 1).
    const std::vector<int>& GetRandom(int U, int count);

    void awake() override;
    void onDestroy() override;
    void update(float dt) override;
    /// Keeps the "LV." labels readable where creatures bunch: the player's label, then the smaller
    /// creatures' first; a label that would overlap one already shown gives way (turns clear).
    /// Each frame marks it due; it runs when a label's colour is next read (drawing does).
    void SettleLabels();
    void settleLooks() override { SettleLabels(); }

    /// The top grade (the number of grade records).
    static int TopGrade();

private:
    struct LvLabel {
        engine::Text* text;
        int rank;
        engine::WorldRect box;
    };
    // Kept between frames, so settling the labels allocates nothing: the labels as met, then in
    // order of rank, and how many there are of each rank.
    std::vector<LvLabel> labels_, ranked_;
    std::vector<int> rankCounts_;
    std::vector<float> shownX0_, shownX1_, shownY0_, shownY1_;  // the shown labels' edges, in order
    // The shown labels by the grid cells their boxes touch, those beyond the grid, and the cells
    // filled this frame (emptied at the next).
    std::vector<std::vector<uint32_t>> labelCells_;
    std::vector<uint32_t> wideLabels_, touchedCells_;
    /// A uniformly drawn lane that passes `ok`, or nullptr when none does (the batch drops the rest).
    template <class Ok>
    QueueControl* PickLane(Ok ok);
    bool isTide = false;
    float wait = 0;
    std::vector<double> values_;
    std::vector<int> grades_;
};

}  // namespace quorl
