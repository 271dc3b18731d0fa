#include "engine/book/book_probe.h"

// Until the books are read, every position is out of book.
int book_move(SearchTree*, int, int) {
  return 0;
}

Move book_ponder_move(SearchTree*, int) {
  return NO_MOVE;
}
