/*
 * Picks a word's form by the manager's language flag, on each call.
 */
#include "shell/words.h"

#include "shell/quorl_game_manager.h"

namespace quorl {

const char* Say(const Word& w) { return QuorlGameManager::Instance().IsChineseLanguage ? w.cn : w.en; }

}  // namespace quorl
