// The leaderboard's generation: a board of made-up rivals around the player's stored rank and
// score, the rows filled from it before the climb, fed to the rows recycled during it, and the
// window shown around the new rank when it ends.
#include <algorithm>
#include <string>

#include "ads/fire_base_analytics_provider.h"
#include "engine/engine.h"
#include "shell/game_context.h"
#include "shell/game_tools.h"
#include "ui/end_ui.h"

namespace quorl {

namespace {
int random(int min, int max) { return eng().random().range(min, max); }

RankValuePtr entry(int rank, int score) { return std::make_shared<RankValue>(rank, score); }

// Limits v to lo..hi, the lower bound checked first (so lo wins when the range is empty).
int limit(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int indexOf(const std::vector<RankValuePtr>& list, const RankValuePtr& e) {
    return int(std::find(list.begin(), list.end(), e) - list.begin());
}
}  // namespace

void EndUI::RankValueInit() {
    rankValues.clear();
    top = false;
    const int R = GameTools::PlayerRank(), S = GameTools::PlayerScore();
    const RankValuePtr oldEntry = entry(0, S);
    const RankValuePtr newEntry = entry(0, S + PlayerScore);
    if (R < 51)
        TopModeBoard(oldEntry, newEntry);
    else
        ClimbModeBoard();

    End_rankValues.clear();
    if (top) {
        ValuesIndex = indexOf(rankValues, oldEntry);
        const int n = indexOf(rankValues, newEntry);
        const int count = int(rankValues.size());
        const int k = limit(count - 1 - n, 0, 2);
        for (int i = n + k; i > n; --i) End_rankValues.push_back(rankValues[size_t(i)]);
        End_rankValues.push_back(rankValues[size_t(n - 1)]);
        End_rankValues.push_back(rankValues[size_t(n - 2)]);
        if (k == 0) {
            End_rankValues.push_back(rankValues[size_t(n - 3)]);
            End_rankValues.push_back(rankValues[size_t(n - 4)]);
        } else if (k == 1) {
            End_rankValues.push_back(rankValues[size_t(n - 3)]);
        }
        AllMoveTime = n - ValuesIndex;
        rankValues[size_t(ValuesIndex)] = nullptr;
        rankValues[size_t(n)] = nullptr;
    } else {
        const size_t count = rankValues.size();
        for (size_t back = 1; back <= 4; ++back) End_rankValues.push_back(rankValues[count - back]);
        // The two rivals just passed step down one place in the final window only. Raised on the
        // board itself they would show their new rank beside a rival that holds it, on the rows
        // before the climb and while it streams past.
        for (size_t e = 2; e < 4; ++e) {
            auto passed = std::make_shared<RankValue>(*End_rankValues[e]);
            passed->RankIndex += 1;
            End_rankValues[e] = std::move(passed);
        }
    }
    eng().log().warning("排行榜生成完毕");
}

void EndUI::TopModeBoard(const RankValuePtr& oldEntry, const RankValuePtr& newEntry) {
    top = true;
    const int R = GameTools::PlayerRank(), S = GameTools::PlayerScore();
    rankValues.push_back(oldEntry);
    rankValues.push_back(newEntry);
    for (int i = 0; i < 2; ++i) {
        const int score = S - random(20, 50);
        rankValues.push_back(entry(0, score));
    }
    const int h = random(0, 200);
    for (int i = 0; i < 40; ++i) {
        const int score = S + random(-150, h);
        rankValues.push_back(entry(R, score));
    }
    // An exchange sort, lowest score first: equal scores keep their order of insertion.
    const size_t count = rankValues.size();
    for (size_t i = 0; i + 1 < count; ++i)
        for (size_t j = 0; j + 1 < count - i; ++j)
            if (rankValues[j + 1]->ScoreValue < rankValues[j]->ScoreValue)
                std::swap(rankValues[j], rankValues[j + 1]);
    for (size_t j = 0; j < count; ++j) rankValues[j]->RankIndex = int(count - j);
}

void EndUI::ClimbModeBoard() {
    const int R = GameTools::PlayerRank(), S = GameTools::PlayerScore(), P = PlayerScore;
    int A = AllMoveTime;
    if (R - A < 51) {
        A = R - 45;
    } else if (A == 0 && P != 0) {
        const int d = random(0, 100);
        A = d <= 45 ? 0 : d <= 75 ? 1 : d <= 90 ? 2 : 3;
    }
    AllMoveTime = A;

    const int farBelow = limit(S - random(20, 50), 0, S);
    rankValues.push_back(entry(R + 2, farBelow));
    const int nearBelow = limit(rankValues.front()->ScoreValue + random(1, 20), 0, S);
    rankValues.push_back(entry(R + 1, nearBelow));
    if (A >= 1) {
        const int C = limit(A, 1, 200);
        eng().log().info(std::to_string(C));
        int m = P;
        for (int i = 1; i <= C; ++i) {
            const int r = m / (C - i + 1);
            const int upper = i == C ? r : int(float(r) * 1.5f);
            const int u = random(1, upper);
            m -= u;
            int rank;
            if (i == C - 1)
                rank = R - A + 1;
            else if (i == C)
                rank = R - A;
            else if (i <= 41 || A <= 200)
                rank = R - i;
            else
                rank = R - int(1.0f + float(A - 1) * (float(i) / 200.0f));
            rankValues.push_back(entry(rank, S + P - m));
        }
    }
    const int nearAbove = S + P + random(60, 70);
    rankValues.push_back(entry(R - A - 1, nearAbove));
    const int farAbove = rankValues.back()->ScoreValue + random(1, 20);
    rankValues.push_back(entry(R - A - 2, farAbove));
}

void EndUI::SetValues() {
    const int R = GameTools::PlayerRank(), S = GameTools::PlayerScore();
    const int rows = int(RankUI.size());
    const int count = int(rankValues.size());
    if (top) {
        RankPlayerUI->SetValue(entry(count - ValuesIndex, S));
        ValuesIndex -= 2;
        for (int row = rows - 1; row >= 0; --row) {
            RankValuePtr e;
            while (!e && ValuesIndex >= 0 && ValuesIndex < count) e = rankValues[size_t(ValuesIndex++)];
            if (!e) break;
            RankUI[size_t(row)]->SetValue(e);
        }
    } else {
        RankPlayerUI->SetValue(entry(R, S));
        for (int k = 0; k < rows; ++k)
            RankUI[size_t(rows - 1 - k)]->SetValue(rankValues[size_t(std::min(k, count - 1))]);
        ValuesIndex = rows - 1;
    }
}

RankValuePtr EndUI::GetRankValue() {
    const int count = int(rankValues.size());
    if (count == 0) return nullptr;
    ValuesIndex = std::min(limit(ValuesIndex + 1, int(RankUI.size()) - 1, count - 1), count - 1);
    while (!rankValues[size_t(ValuesIndex)]) {
        if (ValuesIndex == count - 1) return rankValues[size_t(ValuesIndex)];
        ++ValuesIndex;
    }
    return rankValues[size_t(ValuesIndex)];
}

void EndUI::SetEndValue() {
    const int rows = int(RankUI.size());
    for (size_t e = 0; e < End_rankValues.size() && e < 4; ++e)
        RankUI[size_t(rows - 4) + e]->SetValue(End_rankValues[e]);
    const int R = GameTools::PlayerRank(), S = GameTools::PlayerScore();
    int newRank;
    if (top) {
        const int shown = RankPlayerUI->RankValue ? RankPlayerUI->RankValue->RankIndex : R;
        newRank = limit(shown - AllMoveTime, 1, 500);
    } else {
        newRank = R - AllMoveTime;
    }
    GameTools::SetPlayerRank(newRank);
    GameTools::SetPlayerScore(S + PlayerScore);
    GameTools::MakeDurable();
    RankPlayerUI->SetValue(entry(newRank, S + PlayerScore));
    FireBaseAnalyticsProvider::SendPlayerRankEvent(newRank);
}

}  // namespace quorl
