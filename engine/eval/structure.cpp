/*
 * Computes the king, advisor, elephant and pawn score, Red minus Black, for the middle game or the
 * endgame. compute first probes the structure table with the structure key; on a hit the
 * evaluator's structure entry receives the stored score and counts. On a miss, count_defenders
 * gathers each side's advisor and elephant counts, open palace corner and eye. side_score then
 * adds table values and pawn terms for one side, measured against the other side's palace. The
 * score and every count are written into the entry and stored. Both sides are counted before
 * either side_score call, because each side's pawns read the enemy's advisor count and open
 * corner.
 */
#include "engine/eval/structure.h"

#include <algorithm>
#include <cstdlib>

#include "engine/eval/board_questions.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/square_names.h"

namespace {

using namespace squares;

// The tables and distance rows of one side, and of one set (middle game or endgame).
struct SideTables {
  const SquareTable& king;
  const SquareTable& advisor;
  const SquareTable& elephant;
  const SquareTable& pawn;
};

// Score rows indexed by distance. The approach rows are read at 0..15 and the level rows at 0..7,
// and each pair is split by whether the enemy keeps one advisor or none.
struct DistanceTables {
  const int* approach_one;
  const int* approach_none;
  const int* level_one;
  const int* level_none;
};

// Files 0-3 give -1, files 5-8 give 1, and the centre file gives 0.
int wing(int file) {
  return file <= 3 ? -1 : file >= 5 ? 1 : 0;
}

bool other_wing(int pawn_file, int king_file) {
  int a = wing(pawn_file);
  int b = wing(king_file);
  // Example: a pawn on file 2 against a king on file 5 gives -1 against 1, so true; a king on the
  // centre file always gives false.
  return a != 0 && b != 0 && a != b;
}

struct SideCounts {
  int advisors;
  int elephants;
  int elephant_square_sum;  // both elephants present, else 0
  // Stays 0 unless one of the two advisor patterns matches.
  int open_corner;
  int eye;
};

template <int Side>
SideCounts count_defenders(const Position* pos) {
  SideCounts counts{};
  int a1 = side_index(BLACK_ADVISOR_INDEX, Side);
  int e1 = side_index(BLACK_ELEPHANT_INDEX, Side);
  counts.advisors = present(pos, a1) + present(pos, a1 + 1);
  counts.elephants = present(pos, e1) + present(pos, e1 + 1);
  if (counts.advisors == 2) {
    // One advisor on the palace centre and the other in a home corner leaves the other corner
    // open.
    int sum = piece_square_of(pos, a1) + piece_square_of(pos, a1 + 1);
    // For Red, D0 + E1 = 30 + 41 = 71, which marks F0 as open.
    if (sum == own_square<Side>(D0) + own_square<Side>(E1))
      counts.open_corner = own_square<Side>(F0);
    if (sum == own_square<Side>(F0) + own_square<Side>(E1))
      counts.open_corner = own_square<Side>(D0);
  }
  if (counts.elephants == 2) {
    int sum = piece_square_of(pos, e1) + piece_square_of(pos, e1 + 1);
    counts.elephant_square_sum = sum;
    // Told by the sum of the two squares: mostly the centre elephant with a neighbour, the eye
    // being the point between them.
    constexpr int pairs[4][3] = {{C0, E2, D1}, {G0, E2, F1}, {C4, E2, D3}, {G4, E2, F3}};
    for (const auto& pair : pairs) {
      // The four Red sums (62, 102, 66, 106) differ, so at most one pattern sets the eye.
      if (sum == own_square<Side>(pair[0]) + own_square<Side>(pair[1]))
        counts.eye = own_square<Side>(pair[2]);
    }
  }
  return counts;
}

// The score of one side's king, advisors, elephants and pawns; `enemy_advisors` and
// `enemy_open_corner` describe the other palace.
template <int Side>
int side_score(const Position* pos, const EvalWeights& w, const SideTables& tables,
               const DistanceTables& distance, int start, int enemy_advisors, int enemy_open_corner,
               int* pawn_count) {
  // start carries the middle-game elephants-apart term that compute chose.
  int score = start + tables.king[king_of(pos, Side)];
  for (int i = 0; i < 2; ++i) {
    int advisor = piece_square_of(pos, side_index(BLACK_ADVISOR_INDEX, Side) + i);
    if (advisor != NO_SQUARE) score += tables.advisor[advisor];
    int elephant = piece_square_of(pos, side_index(BLACK_ELEPHANT_INDEX, Side) + i);
    if (elephant != NO_SQUARE) score += tables.elephant[elephant];
  }

  const int own_pawn = code_of(PAWN, Side);
  const int enemy_king = king_of(pos, Side ^ 1);
  const int king_file = file_of[enemy_king];
  const int king_rank = own_rank<Side>(enemy_king);
  const bool elephant_on_centre = pos->board[own_square<Side>(E2)] == code_of(ELEPHANT, Side);
  int deep_left = 0, deep_right = 0, deep_centre = 0;
  int pawns = 0;

  for (int i = 0; i < 5; ++i) {
    int pawn = piece_square_of(pos, side_index(BLACK_PAWN_INDEX, Side) + i);
    if (pawn == NO_SQUARE) continue;
    ++pawns;
    score += tables.pawn[pawn];
    const int file = file_of[pawn];
    const int rank = own_rank<Side>(pawn);
    const int files_apart = std::abs(file - king_file);

    if ((pawn == own_square<Side>(C4) || pawn == own_square<Side>(G4)) && elephant_on_centre)
      score += w.pawn_before_centre_elephant;

    // own_rank counts from this side's back rank, so this pawn has not yet reached the enemy
    // king's rank.
    if (rank < king_rank) {
      // Files apart plus ranks short, capped at 15. Example: a pawn on file 2 and own rank 6
      // against a king on file 4 and rank 9 gives 2 + 3 = 5.
      int d = std::min(files_apart + king_rank - rank, 15);
      if (enemy_advisors == 1) score += distance.approach_one[d];
      if (enemy_advisors == 0) score += distance.approach_none[d];
      // pawn + 10 is the same rank one file up; the bound keeps a file-8 pawn inside the board.
      // Each pawn looks one way only, so a pair counts once.
      if (pawn + 10 < BOARD_SQUARES && pos->board[pawn + 10] == own_pawn)
        score += w.pawns_side_by_side;
      if (enemy_king == own_square<Side>(E9) && rank >= 7 &&
          ((enemy_open_corner == own_square<Side>(D9) && file <= 3) ||
           (enemy_open_corner == own_square<Side>(F9) && file >= 5))) {
        score += w.pawn_at_open_corner;
      }
      if (rank >= 7) {
        if (other_wing(file, king_file)) score += w.deep_pawn_other_wing;
        // The term is added only when the second pawn is counted; a third deep pawn on that wing
        // adds nothing more.
        if (file <= 3 && ++deep_left == 2) score += w.deep_pawns_one_wing;
        if (file >= 5 && ++deep_right == 2) score += w.deep_pawns_one_wing;
        // Files 3 and 5 belong to both a wing and the centre, so one pawn can feed two counters.
        if (file >= 3 && file <= 5) {
          ++deep_centre;
          if (deep_centre == 2) score += w.deep_centre_pawns_two;
          // The three-pawn term is added for the third deep centre pawn and for each one after it,
          // on top of the two-pawn term.
          if (deep_centre >= 3) score += w.deep_centre_pawns_three;
        }
      }
    } else if (rank == king_rank) {
      if (enemy_advisors >= 1 && other_wing(file, king_file)) score += w.level_pawn_other_wing;
      int d = std::min(files_apart, 7);
      if (enemy_advisors == 1) score += distance.level_one[d];
      if (enemy_advisors == 0) score += distance.level_none[d];
    } else {
      if (enemy_advisors >= 1 && other_wing(file, king_file)) score += w.low_pawn_other_wing;
      // A pawn past the king's rank counts as near only when it is exactly one rank beyond and one
      // file apart.
      score += (rank - king_rank == 1 && files_apart == 1) ? w.low_pawn_near : w.low_pawn_far;
    }
  }
  *pawn_count = pawns;
  return score;
}

int compute(Evaluator* eval, const Position* pos, bool endgame) {
  StructureEntry& entry = eval->structure;
  // On a hit, probe has already filled the evaluator's entry, so its counts describe this position
  // too.
  if (eval->table->probe(pos->structure_key, &entry)) {
    ++eval->structure_hits;
    return entry.score;
  }
  const uint32_t key_low = static_cast<uint32_t>(pos->structure_key);
  const uint32_t key_high = static_cast<uint32_t>(pos->structure_key >> 32);

  const SideCounts red = count_defenders<SIDE_RED>(pos);
  const SideCounts black = count_defenders<SIDE_BLACK>(pos);
  // In the middle game, elephants that cannot cover each other cost their side: on C0 and G4,
  // or on G0 and C4, which give the same sum (Black's: C9 and G5, or G9 and C5).
  const EvalWeights& w = *eval->weights;
  const int red_start = !endgame && red.elephant_square_sum == C0 + G4 ? w.elephants_apart : 0;
  const int black_start = !endgame && black.elephant_square_sum == C9 + G5 ? w.elephants_apart : 0;
  const DistanceTables distance =
      endgame ? DistanceTables{w.end_approach_one, w.end_approach_none, w.end_level_one,
                               w.end_level_none}
              : DistanceTables{w.middle_approach_one, w.middle_approach_none, w.middle_level_one,
                               w.middle_level_none};
  const SideTables red_tables = {w.red_king, w.red_advisor, w.red_elephant, w.red_pawn};
  const SideTables black_tables = {w.black_king, w.black_advisor, w.black_elephant, w.black_pawn};

  int red_pawns = 0, black_pawns = 0;
  int score = side_score<SIDE_RED>(pos, w, red_tables, distance, red_start, black.advisors,
                                   black.open_corner, &red_pawns) -
              side_score<SIDE_BLACK>(pos, w, black_tables, distance, black_start, red.advisors,
                                     red.open_corner, &black_pawns);

  // Other evaluation groups read these counts from the evaluator's entry after this call.
  entry.key_low = key_low;
  entry.key_high = key_high;
  entry.score = score;
  entry.red_pawns = static_cast<uint8_t>(red_pawns);
  entry.black_pawns = static_cast<uint8_t>(black_pawns);
  entry.red_advisors = static_cast<uint8_t>(red.advisors);
  entry.black_advisors = static_cast<uint8_t>(black.advisors);
  entry.red_elephants = static_cast<uint8_t>(red.elephants);
  entry.black_elephants = static_cast<uint8_t>(black.elephants);
  entry.red_defenders = static_cast<uint8_t>(red.advisors + red.elephants);
  entry.black_defenders = static_cast<uint8_t>(black.advisors + black.elephants);
  entry.red_eye = static_cast<uint8_t>(red.eye);
  entry.black_eye = static_cast<uint8_t>(black.eye);
  entry.red_open_corner = static_cast<uint8_t>(red.open_corner);
  entry.black_open_corner = static_cast<uint8_t>(black.open_corner);
  eval->table->store(entry);
  return score;
}

}  // namespace

// Both variants share the table and the key; only the distance rows and the elephants-apart term
// differ.
int evaluate_structure(Evaluator* eval, const Position* pos) {
  return compute(eval, pos, false);
}
int evaluate_structure_end(Evaluator* eval, const Position* pos) {
  return compute(eval, pos, true);
}
