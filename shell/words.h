#pragma once
// The words the game's code puts into labels, in each language it speaks. Templates carry their own
// ("localisedText" on a Text), pictures theirs ("_en"/"_cn"); tools/fonts makes the font that draws
// the Chinese from these lists.

namespace quorl {

struct Word {
    const char* en;
    const char* cn;
};

namespace words {
inline constexpr Word You{"You", "你"};  // the player's row on the end screen's board
}  // namespace words

/// Every word above, for the checks that each has a form a shipped font can draw.
inline constexpr const Word* kWords[] = {&words::You};

/// The word in the game's language (the game manager's choice, as for pictures).
const char* Say(const Word& w);

}  // namespace quorl
