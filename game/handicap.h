#pragma once
// 让子: games in which one side starts without some of its pieces, the usual presets of a
// stronger player giving odds to a weaker one.

#include <cstddef>

#include "game/gui_move.h"

struct HandicapPreset {
  const char* name;  // "让单马", ...
  // The pieces taken away, as squares of Red's side; Black's are the same turned round.
  int squares[9];
  int count;
};

// 让单马 (the left knight, as the giving side sees the board), 让双马, 让单车 (the left rook),
// 让车马, 让双车, 让九子 (both rooks, knights and cannons and the three middle pawns).
extern const HandicapPreset HANDICAP_PRESETS[];
extern const size_t HANDICAP_PRESET_COUNT;

// The initial position without the preset's pieces of `giving_side`.
GuiBoard handicap_board(const HandicapPreset& preset, int giving_side);
