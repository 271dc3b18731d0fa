#include "engine/search/search_state.h"

std::atomic<int> abort_search{0};
std::atomic<int> use_book{1};
std::atomic<int> book_search{0};
std::atomic<int> ponder_enabled{1};
std::atomic<int> force_different_move{0};
std::atomic<int> out_of_book_moves{0};
std::atomic<int> max_search_depth{40};
