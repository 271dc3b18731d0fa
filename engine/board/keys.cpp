/*
 * Produces the position-hash keys from an additive lagged generator started from a constant seed
 * table, so every run draws the same keys in the same order. keys_initialize fills the global
 * tables and then derives the structure rows from the piece rows. stream_after_keys repeats the
 * same draws into a throwaway table and returns the generator at the point the keys left it.
 */
#include "engine/board/keys.h"

#include <cstring>

KeyTables key_tables;

namespace {

constexpr int LAG_WORDS = 55;
// The generator's starting words, copied into x_ by the constructor.
constexpr uint32_t seed_table[LAG_WORDS] = {
    1410651636u, 3012776752u, 3497475623u, 2892145026u, 1571949714u, 3253082284u, 3489895018u,
    387949491u,  2597396737u, 1981903553u, 3160251843u, 129444464u,  1851443344u, 4156445905u,
    224604922u,  1455067070u, 3953493484u, 1460937157u, 2528362617u, 317430674u,  3229354360u,
    117491133u,  832845075u,  1961600170u, 1321557429u, 747750121u,  545747446u,  810476036u,
    503334515u,  4088144633u, 2824216555u, 3738252341u, 3493754131u, 3672533954u, 29494241u,
    1180928407u, 4213624418u, 33062851u,   3221315737u, 1145213552u, 2957984897u, 4078668503u,
    2262661702u, 65478801u,   2527208841u, 1960622036u, 315685891u,  1196037864u, 804614524u,
    1421733266u, 2017105031u, 3882325900u, 810735053u,  384606609u,  2393861397u,
};

// Draws the keys from `stream` in their fixed order.
void draw_keys(RandomStream& stream, KeyTables* keys) {
  // The order in which the keys of one square are drawn.
  static const int draw_order[14] = {PAWN,     -PAWN, KNIGHT, -KNIGHT,  CANNON,    -CANNON, ADVISOR,
                                     -ADVISOR, ROOK,  -ROOK,  ELEPHANT, -ELEPHANT, KING,    -KING};
  // Zeroing first leaves the code-0 row (index 7) all zero, because draw_order never names code 0.
  std::memset(keys, 0, sizeof *keys);
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    // Each square draws its 14 keys in draw_order before the next square starts, so square 0's
    // keys come first.
    for (int code : draw_order) keys->piece[code + 7][s] = stream.next64();
  }
  // Black's side key is drawn before Red's.
  keys->side[SIDE_BLACK] = stream.next64();
  keys->side[SIDE_RED] = stream.next64();
}

}  // namespace

RandomStream::RandomStream() {
  std::memcpy(x_, seed_table, sizeof x_);
}

uint32_t RandomStream::next32() {
  // The word at k_ is replaced by its sum with the word at j_. Both indices then step down and
  // wrap from 0 to 54, so their gap stays 31 (54 - 23).
  const uint32_t result = x_[k_] += x_[j_];
  j_ = j_ == 0 ? LAG_WORDS - 1 : j_ - 1;
  k_ = k_ == 0 ? LAG_WORDS - 1 : k_ - 1;
  return result;
}

uint64_t RandomStream::next64() {
  const uint64_t low = next32();
  const uint64_t high = next32();
  // The first draw becomes the low 32 bits.
  return low | high << 32;
}

RandomStream stream_after_keys() {
  RandomStream stream;
  // Only the stream's state is wanted; the keys drawn into this local table are thrown away.
  KeyTables keys;
  draw_keys(stream, &keys);
  return stream;
}

void keys_initialize() {
  RandomStream stream;
  draw_keys(stream, &key_tables);
  for (int code = -PAWN; code <= PAWN; ++code) {
    const int kind = code < 0 ? -code : code;
    // The structure rows copy the piece keys for kings, advisors, elephants and pawns and are zero
    // for every other code, including code 0.
    const bool structural = kind == KING || kind == ADVISOR || kind == ELEPHANT || kind == PAWN;
    for (int s = 0; s < BOARD_SQUARES; ++s) {
      key_tables.structure[code + 7][s] = structural ? key_tables.piece[code + 7][s] : 0;
    }
  }
}
