#pragma once
// Analysis and the game review search with limits of their own and without the opening book (a
// book move has no line and no score to show); the game's settings come back when they end.

#include "engine/engine.h"

class HeldGameSettings {
 public:
  // Keeps the game's search limits and book setting, and turns the book off.
  void Hold() {
    limits_ = engine_settings.search_limits;
    use_book_ = engine_settings.use_book.load();
    set_use_book(0);
  }
  void Restore() const {
    set_search_limits(limits_);
    set_use_book(use_book_);
  }

 private:
  SearchLimits limits_;
  int use_book_ = 1;
};
