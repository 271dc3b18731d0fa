/*
 * Scores how exposed each king is, from Red's point of view, as a sum of weighted patterns. For
 * each side a Palace, templated on the defending side, gathers the attacker's rook, knight and
 * cannon squares and the defender's advisor and elephant counts from the structure entry. It then
 * adds penalties for missing advisors and the patterns listed for the king's palace point. The
 * patterns are written once with Black defending, and own() and rank() turn each named square and
 * rank to the defender's side. king_safety adds Red's defence and subtracts Black's, and
 * king_safety_end switches to the endgame lists.
 */
#include "engine/eval/king_safety.h"

#include "engine/board/attacks.h"
#include "engine/eval/board_questions.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/line_counts.h"
#include "engine/eval/square_names.h"

namespace {

using namespace squares;

constexpr int LEFT = 0;   // files 0-3
constexpr int RIGHT = 1;  // files 5-8

// wing of a file: LEFT, RIGHT, or -1 for the central file.
constexpr int wing_of(int file) {
  // Files 0-3 and 5-8 form the wings; file 4 gives -1, which matches no wing, so a piece on it
  // never counts as on a wing.
  return file <= 3 ? LEFT : file >= 5 ? RIGHT : -1;
}

// The patterns are written for Black defending against Red. For Red defending, every square
// and rank is mirrored across the river and the colours are exchanged; `Defender` selects which.
template <int Defender>
class Palace {
 public:
  // The other side, given that the two sides are numbered 0 and 1.
  static constexpr int attacker = Defender ^ 1;

  Palace(const Position* pos, const EvalWeights& w, const StructureEntry& entry)
      : pos_(pos), w_(w) {
    king_ = king_of(pos, Defender);
    // key_ names the king's square as if Black were defending, so the single switch in each
    // pattern list serves both sides.
    key_ = own(king_);
    advisors_ = Defender == SIDE_BLACK ? entry.black_advisors : entry.red_advisors;
    elephants_ = Defender == SIDE_BLACK ? entry.black_elephants : entry.red_elephants;
    // The helpers below treat NO_SQUARE in these arrays as a piece no longer on the board.
    for (int i = 0; i < 2; ++i) {
      rook_[i] = piece_square_of(pos, side_index(BLACK_ROOK_INDEX, attacker) + i);
      knight_[i] = piece_square_of(pos, side_index(BLACK_KNIGHT_INDEX, attacker) + i);
      cannon_[i] = piece_square_of(pos, side_index(BLACK_CANNON_INDEX, attacker) + i);
      // rooks_over_ adds up the across_river entries of both attacking rooks; later tests compare
      // it with 1 and 2.
      rooks_over_ += across_river[attacker][rook_[i]];
    }
  }

  // Advisors missing while enemy rooks, knights and pawns have crossed.
  template <bool Endgame>
  int defender_penalties() const {
    int score = 0;
    // With one advisor, both rooks across (middle game only) and a pawn in the palace while a rook
    // is across each cost something; with no advisor nothing is charged until a rook is across,
    // and then knight and pawn terms add on top.
    if (advisors_ == 1) {
      if (!Endgame && rooks_over_ == 2) score += w_.one_advisor_rooks_over;
      if (rooks_over_ >= 1 && attacker_pawn_in(palace_area)) score += w_.one_advisor_pawn_in;
    } else if (advisors_ == 0 && rooks_over_ >= 1) {
      if (!Endgame && rooks_over_ == 2) score += w_.no_advisor_rooks_over;
      if (any_at_rank(knight_, 7)) score += w_.no_advisor_knight;
      if (attacker_pawn_in(palace_area)) score += w_.no_advisor_pawn_in;
    }
    return score;
  }

  // The middle-game pattern list of the king's square (in Black's terms: D7 and F7 are the
  // palace's front corners, D8 and F8 its side points, D9 and F9 its back corners, E7 its front
  // point, E8 its centre and E9 the king's home). `side_file_knight_value` holds the
  // cannon-facing knight values of the side-file points D7, D8, F7, F8.
  int middle_patterns(const int side_file_knight_value[4]) const {
    // Only the nine palace points have patterns; any other key gives 0.
    switch (key_) {
      case D7:
        // Arguments: the knight square and its value, the two squares where a knight counts as
        // near, the square for the rook, cannon and knight case, and the cannon-facing knight
        // value.
        return middle_side_file(LEFT, C6, w_.king_at_side_front_knight, B7, C8, C8,
                                side_file_knight_value[0]);
      case D8:
        return middle_side_file(LEFT, B8, w_.king_at_side_knight, NO_SQUARE, NO_SQUARE, NO_SQUARE,
                                side_file_knight_value[1]);
      case F7:
        return middle_side_file(RIGHT, G6, w_.king_at_side_front_knight, G8, H7, G8,
                                side_file_knight_value[2]);
      case F8:
        return middle_side_file(RIGHT, H8, w_.king_at_side_knight, NO_SQUARE, NO_SQUARE, NO_SQUARE,
                                side_file_knight_value[3]);
      case D9:
        // The far knight square is the front corner diagonally opposite; the two squares at the
        // wing's end of the back rank are where a bottom cannon is looked for.
        return middle_back_corner(LEFT, F7, A9, B9);
      case F9:
        return middle_back_corner(RIGHT, D7, I9, H9);
      case E7:
        return middle_front_centre();
      case E8:
        return middle_centre();
      case E9:
        return middle_home();
    }
    return 0;
  }

  // The endgame list of the king's square.
  int endgame_patterns() const {
    // The endgame list uses the same keys; the front point and the centre add only a knight term
    // and the cannon facing.
    switch (key_) {
      case D7:
        return end_side_file(LEFT, C6, NO_SQUARE, E7);
      case D8:
        return end_side_file(LEFT, NO_SQUARE, B8, E8);
      case F7:
        return end_side_file(RIGHT, G6, NO_SQUARE, E7);
      case F8:
        return end_side_file(RIGHT, NO_SQUARE, H8, E8);
      case D9:
        return end_back_corner(LEFT, F7, A9, B9);
      case F9:
        return end_back_corner(RIGHT, D7, I9, H9);
      case E7:
        return (knight_on(D6) || knight_on(F6) ? w_.end_king_at_front_knight : 0) +
               end_cannon_facing();
      case E8:
        return (knight_on(C8) || knight_on(G8) ? w_.end_king_at_centre_knight : 0) +
               end_cannon_facing();
      case E9:
        return end_home();
    }
    return 0;
  }

 private:
  // Squares and ranks named for Black defending, turned to the defender's side.
  static constexpr int own(int square) {
    // Adds 9 - 2r to a square on rank r, so a rank-2 square gains 5; because the mirrored square
    // has rank 9 - r, applying own twice gives the square back.
    return Defender == SIDE_BLACK ? square : square + 9 - 2 * rank_of[square];
  }
  static constexpr int rank(int square) {
    // Rank counted from the attacker's back rank: rank_of itself for Black defending and 9 minus
    // it for Red, so 7 is always the defender's third rank from home.
    return Defender == SIDE_BLACK ? rank_of[square] : 9 - rank_of[square];
  }
  // Rank bits for reaches(): the defender's rank 7 or 8 in Black's naming, which is rank 2 or 1
  // for Red.
  static constexpr uint8_t REACH_7 = Defender == SIDE_BLACK ? REACHES_RANK_7 : REACHES_RANK_2;
  static constexpr uint8_t REACH_8 = Defender == SIDE_BLACK ? REACHES_RANK_8 : REACHES_RANK_1;

  // The palace covers files 3-5 of the defender's three back ranks; each corner_area covers a
  // wing's files 0-3 or 5-8 over those same ranks.
  static constexpr SquareSet palace_area =
      Defender == SIDE_BLACK ? area(3, 5, 7, 9) : area(3, 5, 0, 2);
  static constexpr SquareSet corner_area[2] = {
      Defender == SIDE_BLACK ? area(0, 3, 7, 9) : area(0, 3, 0, 2),
      Defender == SIDE_BLACK ? area(5, 8, 7, 9) : area(5, 8, 0, 2)};

  bool attacker_pawn_in(const SquareSet& squares) const {
    return square_sets_meet(pos_->pawns[attacker], squares);
  }
  bool pawn_in_corner(int wing) const { return attacker_pawn_in(corner_area[wing]); }

  // One of the pair stands on the wing at `min_rank` or deeper (ranks counted from the
  // attacker's side).
  static bool on_wing(const int pair[2], int wing, int min_rank) {
    for (int i = 0; i < 2; ++i) {
      if (pair[i] != NO_SQUARE && wing_of(file_of[pair[i]]) == wing && rank(pair[i]) >= min_rank) {
        return true;
      }
    }
    return false;
  }
  static bool any_at_rank(const int pair[2], int min_rank) {
    return (pair[0] != NO_SQUARE && rank(pair[0]) >= min_rank) ||
           (pair[1] != NO_SQUARE && rank(pair[1]) >= min_rank);
  }
  static bool single_on_wing(int square, int wing, int min_rank) {
    return square != NO_SQUARE && wing_of(file_of[square]) == wing && rank(square) >= min_rank;
  }

  // Knights and rooks count on a wing once across the river (rank 5 or more), cannons only from
  // rank 7, the defender's three back ranks.
  bool wing_knight(int wing) const { return on_wing(knight_, wing, 5); }
  bool wing_cannon(int wing) const { return on_wing(cannon_, wing, 7); }
  bool wing_rook(int wing) const { return on_wing(rook_, wing, 5); }
  // The defender's own rook on this wing at attacker-rank 5 or more, that is, on its own half of
  // the board.
  bool guarding_rook(int wing) const {
    for (int i = 0; i < 2; ++i) {
      if (single_on_wing(piece_square_of(pos_, side_index(BLACK_ROOK_INDEX, Defender) + i), wing,
                         5)) {
        return true;
      }
    }
    return false;
  }
  bool knight_on(int black_square) const {
    const int square = own(black_square);
    return knight_[0] == square || knight_[1] == square;
  }
  bool rook_on(int black_square) const {
    const int square = own(black_square);
    return rook_[0] == square || rook_[1] == square;
  }
  bool rook_on_file(int file) const {
    return (rook_[0] != NO_SQUARE && file_of[rook_[0]] == file) ||
           (rook_[1] != NO_SQUARE && file_of[rook_[1]] == file);
  }
  // Attacking rooks on the wing whose file is open up to the given rank.
  int rooks_reaching(int wing, uint8_t rank_bit) const {
    int count = 0;
    for (int i = 0; i < 2; ++i) {
      if (rook_[i] != NO_SQUARE && wing_of(file_of[rook_[i]]) == wing &&
          reaches(pos_, rook_[i], rank_bit)) {
        ++count;
      }
    }
    return count;
  }
  // An attacking cannon on the king's file with nothing between it and the king.
  bool cannon_faces_king() const {
    for (int i = 0; i < 2; ++i) {
      // A captured cannon stands on no file.
      if (file_of[cannon_[i]] != file_of[king_]) continue;
      // The first piece met from the cannon toward the defender's home: if that is the king,
      // nothing stands between them. The search goes up for a Red cannon against Black and down
      // for a Black cannon against Red.
      const int next = Defender == SIDE_BLACK ? up_square(pos_, cannon_[i], 0)
                                              : down_square(pos_, cannon_[i], 0);
      if (next == king_) return true;
    }
    return false;
  }
  // What a cannon facing the king costs; `knight_value` (negative) more when an attacking
  // knight has crossed the river.
  int facing_penalty(int knight_value) const {
    // The base cost is cannon_facing_rook_over once any attacking rook has crossed and
    // cannon_facing otherwise; knight_value is added only when either attacking knight has
    // crossed.
    const bool knight_over =
        across_river[attacker][knight_[0]] || across_river[attacker][knight_[1]];
    return (rooks_over_ ? w_.cannon_facing_rook_over : w_.cannon_facing) +
           (knight_over ? knight_value : 0);
  }
  int cannon_facing(int knight_value) const {
    return cannon_faces_king() ? facing_penalty(knight_value) : 0;
  }
  int end_cannon_facing() const {
    // The endgame version has no knight part.
    if (!cannon_faces_king()) return 0;
    return rooks_over_ ? w_.end_cannon_facing_rook_over : w_.end_cannon_facing;
  }
  bool occupied(int black_square) const { return pos_->board[own(black_square)] != 0; }

  // The bottom cannon: the attacker's first cannon when it stands on one of the two corner
  // points, else its second cannon when that one does. Returns 0 or 1 (the cannon's list
  // position), -1 when neither stands there.
  int bottom_cannon(int corner_a, int corner_b) const {
    // The first cannon wins when both stand on the corner points, so a caller's bottom ^ 1 always
    // names the other cannon.
    const int a = own(corner_a);
    const int b = own(corner_b);
    if (cannon_[0] == a || cannon_[0] == b) return 0;
    if (cannon_[1] == a || cannon_[1] == b) return 1;
    return -1;
  }
  // The n-th piece met from `square` along its rank toward the king's side of the board.
  int along_rank(int square, int wing, int n) const {
    return wing == LEFT ? right_square(pos_, square, n) : left_square(pos_, square, n);
  }

  int middle_side_file(int wing, int k_square, int k_value, int x1, int x2, int y,
                       int knight_value) const {
    int score = knight_on(k_square) ? k_value : 0;
    // Only rooks that reach the defender's rank 7 matter here; with exactly one, the case is split
    // by the wing's cannon and knight, and only the first matching branch adds.
    const int reaching = rooks_reaching(wing, REACH_7);
    if (reaching == 2) {
      score += w_.king_at_side_two_rooks;
    } else if (reaching == 1) {
      const bool knight = wing_knight(wing);
      if (!wing_cannon(wing)) {
        if (!knight) {
          if (pawn_in_corner(wing)) score += w_.king_at_side_rook_pawn;
        } else {
          if ((x1 != NO_SQUARE && knight_on(x1)) || (x2 != NO_SQUARE && knight_on(x2))) {
            score += w_.king_at_side_rook_knight_near;
          }
          score +=
              pawn_in_corner(wing) ? w_.king_at_side_rook_knight_pawn : w_.king_at_side_rook_knight;
        }
      } else if (knight) {
        score += y != NO_SQUARE && knight_on(y) ? w_.king_at_side_rook_cannon_knight_near
                                                : w_.king_at_side_rook_cannon_knight;
      } else {
        // When both cannons stand on the wing at rank 7 or more and one shares the king's rank,
        // the two-cannon value applies, chosen by whether a defending rook guards the wing;
        // otherwise only the corner-pawn test remains.
        const bool both =
            single_on_wing(cannon_[0], wing, 7) && single_on_wing(cannon_[1], wing, 7);
        if (!both) {
          if (pawn_in_corner(wing)) score += w_.king_at_side_rook_cannon_pawn;
        } else if (rank_of[cannon_[0]] == rank_of[king_] || rank_of[cannon_[1]] == rank_of[king_]) {
          score += guarding_rook(wing) ? w_.king_at_side_two_cannons_guarded
                                       : w_.king_at_side_two_cannons;
        }
      }
    }
    // The cannon-facing term is added whatever the rook case.
    return score + cannon_facing(knight_value);
  }

  int middle_back_corner(int wing, int far_knight, int corner_a, int corner_b) const {
    int score = 0;
    // The far knight is checked first; a knight on C8 or G8 counts only when none stands on the
    // far square.
    if (knight_on(far_knight)) {
      score += w_.king_at_corner_far_knight;
    } else if (knight_on(C8) || knight_on(G8)) {
      score += w_.king_at_corner_near_knight;
    }
    const int bottom = bottom_cannon(corner_a, corner_b);
    // Rook and cannon patterns apply only with a cannon on one of the wing's back corner points,
    // and the rooks must reach rank 8.
    if (bottom >= 0) {
      const int reaching = rooks_reaching(wing, REACH_8);
      if (reaching == 2) {
        score += w_.king_at_corner_two_rooks;
      } else if (reaching == 1) {
        if (wing_knight(wing)) {
          score += w_.king_at_corner_rook_knight;
        } else if (!single_on_wing(cannon_[bottom ^ 1], wing, 7)) {
          if (pawn_in_corner(wing)) score += w_.king_at_corner_rook_pawn;
        } else {
          score += guarding_rook(wing) ? w_.king_at_corner_two_cannons_guarded
                                       : w_.king_at_corner_two_cannons;
        }
      }
    }
    // Cannon facing is counted here only when knight_reach holds for the attacker at the king's
    // home point, and then with the corner's knight value.
    if (knight_reach(pos_, own(E9), attacker)) score += cannon_facing(w_.corner_facing_knight);
    return score;
  }

  int middle_front_centre() const {
    int score = knight_on(D6) || knight_on(F6) ? w_.king_at_front_knight : 0;
    // The left wing is tried first; the right wing counts only when no attacking knight stands on
    // the left wing.
    if (rooks_over_) {
      if (wing_knight(LEFT)) {
        if (wing_cannon(LEFT)) {
          score += w_.king_at_front_knight_cannon;
        } else if (knight_on(D6)) {
          score += w_.king_at_front_knight_near;
        }
      } else if (wing_knight(RIGHT)) {
        if (wing_cannon(RIGHT)) {
          score += w_.king_at_front_knight_cannon;
        } else if (knight_on(F6)) {
          score += w_.king_at_front_knight_near;
        }
      }
    }
    return score + cannon_facing(w_.centre_facing_knight);
  }

  int middle_centre() const {
    int score = knight_on(G8) || knight_on(C8) ? w_.king_at_centre_knight : 0;
    // Unlike the front point, both wings can add here, so two knight and cannon pairs give the
    // bonus twice.
    for (int wing : {LEFT, RIGHT}) {
      if (wing_cannon(wing) && rooks_over_ && wing_knight(wing))
        score += w_.king_at_centre_knight_cannon;
    }
    return score + cannon_facing(w_.centre_facing_knight);
  }

  // `bottom`: the list position of the cannon on the wing's back corner (see bottom_cannon).
  int middle_home_bottom(int wing, int bottom, int advisor_square, int rook_square,
                         int file) const {
    const int cannon = cannon_[bottom];
    int score = 0;
    // When the king is the piece met with n = 0 along the rank from the bottom cannon, the rook
    // count decides first, then a knight, a second cannon, a corner pawn and a taken centre point,
    // and only the first match adds.
    if (along_rank(cannon, wing, 0) == king_) {
      const int reaching = rooks_reaching(wing, REACH_8);
      if (reaching == 0) {
        score += w_.king_at_home_cannon;
      } else if (reaching == 2) {
        score += w_.king_at_home_two_rooks;
      } else if (wing_knight(wing)) {
        score += w_.king_at_home_rook_knight;
      } else if (single_on_wing(cannon_[bottom ^ 1], wing, 7)) {
        score +=
            guarding_rook(wing) ? w_.king_at_home_two_cannons_guarded : w_.king_at_home_two_cannons;
      } else if (pawn_in_corner(wing)) {
        score += w_.king_at_home_rook_pawn;
      } else if (occupied(E8)) {
        score += w_.king_at_home_rook_centre_taken;
      }
    } else if (along_rank(cannon, wing, 2) == king_) {
      // When the king is met with n = 2, an attacking rook as the piece met with n = 0 gives the
      // screen value; otherwise several independent terms may all add.
      if (piece_on(pos_, along_rank(cannon, wing, 0)) == code_of(ROOK, attacker)) {
        score += w_.king_at_home_rook_screen;
      } else {
        // Both attacking rooks on attacker-rank 8, the rank in front of the defender's back rank,
        // with the advisor still on its home point: one value if they stand on two wings and
        // another if on one, with the central file excluded.
        if (pos_->board[own(advisor_square)] == code_of(ADVISOR, Defender) &&
            rook_[0] != NO_SQUARE && rook_[1] != NO_SQUARE && rank(rook_[0]) == 8 &&
            rank(rook_[1]) == 8) {
          const int a = wing_of(file_of[rook_[0]]);
          const int b = wing_of(file_of[rook_[1]]);
          if (a >= 0 && b >= 0)
            score += a != b ? w_.king_at_home_rooks_apart : w_.king_at_home_rooks_one_wing;
        }
        if (rook_on(rook_square)) score += w_.king_at_home_rook_beside;
        if (elephants_ == 1 && wing_rook(wing)) score += w_.king_at_home_one_elephant;
        if (advisors_ == 1 && rook_on_file(file)) score += w_.king_at_home_one_advisor;
      }
    }
    return score;
  }

  int middle_home() const {
    // Most of the time no cannon stands in a back corner: asked here, the question is a
    // comparison with constants.
    const int left = bottom_cannon(A9, B9);
    const int right = bottom_cannon(I9, H9);
    int score = 0;
    // Both corners are examined, so cannons on both wings add both terms.
    if (left >= 0) score += middle_home_bottom(LEFT, left, D9, D8, 3);
    if (right >= 0) score += middle_home_bottom(RIGHT, right, F9, F8, 5);
    if (!cannon_faces_king()) return score;
    // Asked only now: a cannon seldom faces the king.
    const bool knight_near = knight_on(C7) || knight_on(G7) || knight_on(D6) || knight_on(F6);
    // Two advisors together with a knight near the palace select the near-knight value for
    // facing_penalty.
    return score + facing_penalty(advisors_ == 2 && knight_near ? w_.home_facing_knight_near
                                                                : w_.home_facing_knight);
  }

  int knights_term(int wing) const {
    // Both attacking knights across the river on the same wing.
    return single_on_wing(knight_[0], wing, 5) && single_on_wing(knight_[1], wing, 5)
               ? w_.end_wing_knights
               : 0;
  }

  int end_side_file(int wing, int k_square, int x_square, int front_square) const {
    int score = k_square != NO_SQUARE && knight_on(k_square) ? w_.end_king_at_side_knight : 0;
    if (rooks_reaching(wing, REACH_7) >= 1) {
      if (wing_cannon(wing)) {
        if (pawn_in_corner(wing)) score += w_.end_king_at_side_cannon_pawn;
      } else if (wing_knight(wing)) {
        if (x_square != NO_SQUARE && knight_on(x_square)) score += w_.end_king_at_side_knight_near;
        score += pawn_in_corner(wing) ? w_.end_king_at_side_knight_pawn
                                      : w_.end_king_at_side_rook_knight;
      } else if (pawn_in_corner(wing)) {
        score += w_.end_king_at_side_rook_pawn;
      }
    }
    // Cannon facing counts only when the central-file point of the king's rank is occupied.
    if (occupied(front_square)) score += end_cannon_facing();
    return score + knights_term(wing);
  }

  int end_back_corner(int wing, int far_knight, int corner_a, int corner_b) const {
    int score = 0;
    if (knight_on(far_knight)) {
      score += w_.end_king_at_corner_far_knight;
    } else if (knight_on(C8) || knight_on(G8)) {
      score += w_.end_king_at_corner_near_knight;
    }
    const int a = own(corner_a);
    const int b = own(corner_b);
    // Picks the first cannon if it stands on a corner point, else the second; the next test
    // rejects the second when it is not there either, so without a corner cannon no rook or knight
    // term is added.
    const int looked_at = cannon_[0] == a || cannon_[0] == b ? cannon_[0] : cannon_[1];
    if ((looked_at == a || looked_at == b) && pawn_in_corner(wing)) {
      if (rooks_reaching(wing, REACH_8) >= 1) score += w_.end_king_at_corner_rook;
      if (wing_knight(wing)) score += w_.end_king_at_corner_knight;
    }
    return score + knights_term(wing);
  }

  int end_home_bottom(int wing, int corner_a, int corner_b, int file) const {
    const int bottom = bottom_cannon(corner_a, corner_b);
    // With no bottom cannon on this wing there is nothing to add.
    if (bottom < 0) return 0;
    const int cannon = cannon_[bottom];
    int score = 0;
    if (along_rank(cannon, wing, 0) == king_) {
      // Black's right-hand bottom cannon when it is the second cannon: the knight part is read
      // whether or not a rook reaches the back rank. Red's right-hand first cannon counts a pawn
      // in the corner for less.
      const bool knight_part_always = Defender == SIDE_BLACK && wing == RIGHT && bottom == 1;
      const int pawn_value = Defender == SIDE_RED && wing == RIGHT && bottom == 0
                                 ? w_.end_king_at_home_knight_pawn_less
                                 : w_.end_king_at_home_knight_pawn;
      // A reaching rook adds the corner-pawn term, or failing that the taken-centre term.
      const bool rook_reaching = rooks_reaching(wing, REACH_8) >= 1;
      if (rook_reaching) {
        if (pawn_in_corner(wing)) {
          score += w_.end_king_at_home_rook_pawn;
        } else if (occupied(E8)) {
          score += w_.end_king_at_home_rook_centre_taken;
        }
      }
      if ((!rook_reaching || knight_part_always) && wing_knight(wing)) {
        if (single_on_wing(cannon_[bottom ^ 1], wing, 5))
          score += w_.end_king_at_home_knight_cannons;
        if (pawn_in_corner(wing)) score += pawn_value;
      }
    } else if (along_rank(cannon, wing, 2) == king_) {
      // When the king is met with n = 2 from the cannon, a defence weakened to one elephant or one
      // advisor is charged.
      if (elephants_ == 1 && wing_rook(wing)) score += w_.end_king_at_home_one_elephant;
      if (advisors_ == 1 && rook_on_file(file)) score += w_.end_king_at_home_one_advisor;
    }
    return score;
  }

  int end_home() const {
    // The two corners and the cannon facing simply add up.
    return end_home_bottom(LEFT, A9, B9, 3) + end_home_bottom(RIGHT, I9, H9, 5) +
           end_cannon_facing();
  }

  const Position* pos_;
  const EvalWeights& w_;
  int king_;
  int key_;  // the king's square in Black's terms
  int advisors_;
  int elephants_;
  int rook_[2];
  int knight_[2];
  int cannon_[2];
  // Starts at 0 because the constructor adds to it.
  int rooks_over_ = 0;
};

}  // namespace

int king_safety(const Position* pos, const StructureEntry& structure, const EvalWeights& w) {
  // Both palaces read the same structure entry; Red's defence is added and Black's subtracted, so
  // any weight counts against whichever side is defending, and each side gets its own side-file
  // knight values.
  const Palace<SIDE_RED> red(pos, w, structure);
  const Palace<SIDE_BLACK> black(pos, w, structure);
  return red.defender_penalties<false>() + red.middle_patterns(w.red_side_file_facing_knight) -
         black.defender_penalties<false>() - black.middle_patterns(w.black_side_file_facing_knight);
}

int king_safety_end(const Position* pos, const StructureEntry& structure, const EvalWeights& w) {
  // While either side still has a major weight above 3, the middle-game lists are used even in the
  // endgame set.
  if (pos->major_weight[0] > 3 || pos->major_weight[1] > 3) return king_safety(pos, structure, w);
  const Palace<SIDE_RED> red(pos, w, structure);
  const Palace<SIDE_BLACK> black(pos, w, structure);
  return red.defender_penalties<true>() + red.endgame_patterns() -
         black.defender_penalties<true>() - black.endgame_patterns();
}
