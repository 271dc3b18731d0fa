#pragma once
// Move symbols and position marks, kept as PGN's numeric annotation glyphs (NAGs, "$1"): the
// move symbols !, ?, !!, ??, !? and ?! are $1-$6, and the marks of who stands better are $10
// and $13-$19. A move keeps every NAG its file gave it, known or not, so that a file is written
// back as it was read.

#include <string>
#include <string_view>
#include <vector>

// The NAGs a move may carry; the file format allows 0-255, $0 meaning none.
constexpr int MAX_NAG = 255;

enum MoveSymbolNag {
  NAG_GOOD = 1,         // !
  NAG_MISTAKE = 2,      // ?
  NAG_BRILLIANT = 3,    // !!
  NAG_BLUNDER = 4,      // ??
  NAG_INTERESTING = 5,  // !?
  NAG_DUBIOUS = 6,      // ?!
};

// The move symbols and position marks the program offers, in menu order.
struct NagChoice {
  int nag;
  const char* symbol;  // as shown after the move
  const char* name;    // in the menu
};
const std::vector<NagChoice>& move_symbol_choices();
const std::vector<NagChoice>& position_mark_choices();

// The symbol shown for a NAG ("!?", "±"); "$N" for one the program has no symbol for.
std::string nag_symbol(int nag);
// The NAG of a symbol written against a move ("!", "?!", "！？" in full-width glyphs); 0 for
// any other text.
int nag_of_symbol(std::u32string_view symbol);

// `nags` with `nag` set: a NAG of the same group (move symbols, position marks) is replaced,
// and a NAG already set is taken away (a second press clears it).
std::vector<int> toggled_nag(const std::vector<int>& nags, int nag);
// The move symbol among `nags` ($1-$6); 0 when none.
int move_symbol_of(const std::vector<int>& nags);
// The symbols of `nags` as shown after a move: the move symbol first, then the mark ("!?±").
std::string nags_text(const std::vector<int>& nags);
