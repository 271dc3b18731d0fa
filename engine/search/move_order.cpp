#include "engine/search/move_order.h"

#include <cstring>

void clear_history(SearchTree* tree) {
  std::memset(tree->history, 0, sizeof tree->history);
  std::memset(tree->killers, 0, sizeof tree->killers);
}
