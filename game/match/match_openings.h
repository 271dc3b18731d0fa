#pragma once
// The openings of a match: a start position and the first moves of a game, each played twice
// with the colours swapped, so that neither engine profits from a lopsided opening. They come
// from a PGN collection (the first plies of its games) or from walks through an opening book.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/board/fen.h"

struct MatchOpening {
  std::string fen = START_FEN;
  std::vector<std::string> moves;  // ICCS

  bool operator==(const MatchOpening& other) const = default;
};

// The first `plies` plies of every game in the collection at `path` (UTF-8, GBK or Big5; moves
// in Chinese notation or coordinates; games may start from a [FEN]). Games shorter than that,
// or with a move that cannot be read, give no opening, nor does a repeat of an earlier one.
// False with *error when the file cannot be read or holds no such game.
bool read_pgn_openings(const std::string& path, int plies, std::vector<MatchOpening>* openings,
                       std::string* error);

// Up to `count` different openings of `plies` plies from the start position, each move drawn
// from the moves the book at `path` holds for the position, weighted by how often they were
// played (moves marked "?" or "??" are left out). False with *error when the book cannot be
// opened or gives no opening of that length. The book is read through a handle of its own: no
// engine's books change.
bool book_openings(const std::string& path, int plies, int count, uint64_t seed,
                   std::vector<MatchOpening>* openings, std::string* error);

// Puts the openings in an order drawn from `seed`; seed 0 keeps the order.
void shuffle_openings(std::vector<MatchOpening>* openings, uint64_t seed);
