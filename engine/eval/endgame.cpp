#include "engine/eval/endgame.h"

#include "engine/eval/board_questions.h"

namespace {

struct Army {
  int weight;
  int rooks;
  int knights;
  int cannons;
  int pawns;
  int advisors;
  int elephants;
  bool full_defenders() const { return advisors == 2 && elephants == 2; }
};

Army army_of(const Position* pos, const StructureEntry& entry, int side) {
  auto count = [&](int black_index) {
    const int index = side_index(black_index, side);
    return present(pos, index) + present(pos, index + 1);
  };
  Army army{};
  army.weight = pos->major_weight[side ^ 1];
  army.rooks = count(BLACK_ROOK_INDEX);
  army.knights = count(BLACK_KNIGHT_INDEX);
  army.cannons = count(BLACK_CANNON_INDEX);
  army.pawns = side == SIDE_RED ? entry.red_pawns : entry.black_pawns;
  army.advisors = side == SIDE_RED ? entry.red_advisors : entry.black_advisors;
  army.elephants = side == SIDE_RED ? entry.red_elephants : entry.black_elephants;
  return army;
}

// Pawns and defenders only.
Verdict pawns_only(const Army& red, const Army& black) {
  const int rp = red.pawns;
  const int bp = black.pawns;
  if (rp == 2 && black.advisors == 0) return bp == 0 ? VERDICT_RED_BETTER : VERDICT_DRAWN;
  if (rp <= 2 && bp <= 2) {
    if (bp == 2 && red.advisors == 0) return rp >= 1 ? VERDICT_DRAWN : VERDICT_BLACK_BETTER;
    return VERDICT_NONE;
  }
  if (rp <= 2) return black.advisors >= 1 ? VERDICT_BLACK_BETTER : VERDICT_DRAWN;
  return bp <= 2 && red.advisors >= 1 ? VERDICT_RED_BETTER : VERDICT_DRAWN;
}

// The verdicts below are written for a strong side (with pieces) against a weak side (with
// none); `better` is the verdict that favours the strong side.

// A lone knight.
Verdict lone_knight(const Army& strong, const Army& weak, Verdict better) {
  const int sp = strong.pawns;
  const int wp = weak.pawns;
  if (sp == 0 && wp == 0) {
    return weak.elephants >= 1 || weak.advisors == 2 ? VERDICT_DRAWN : VERDICT_NONE;
  }
  // Knight and pawn against full defenders and no pawn: better for the knight, whichever side
  // has it.
  if (sp == 1 && wp == 0) return weak.full_defenders() ? better : VERDICT_NONE;
  if (sp == 0 && wp == 1) return VERDICT_DRAWN;
  if (sp == 1 && wp == 1) return weak.full_defenders() ? VERDICT_DRAWN : VERDICT_NONE;
  return VERDICT_NONE;
}

// A lone cannon.
Verdict lone_cannon(const Army& strong, const Army& weak, Verdict better) {
  const int sp = strong.pawns;
  const int wp = weak.pawns;
  if (wp <= 1 && sp == 0) {
    if (weak.elephants == 2 || strong.advisors == 0) return VERDICT_DRAWN;
    return VERDICT_NONE;
  }
  if (wp <= 1 && sp == 1) {
    if (strong.advisors == 0) return VERDICT_DRAWN;
    // Cannon, pawn and an advisor against full defenders: better for the cannon, whichever
    // side has it.
    return weak.full_defenders() ? better : VERDICT_NONE;
  }
  return VERDICT_NONE;
}

// Red's rook (without a cannon) or two knights, and Black's two cannons: full defenders hold
// them off while the stronger side has no pawn; against broken defenders, or with one pawn
// against full defenders, the stronger side is better. More pawns: no verdict.
Verdict against_defenders(const Army& strong, const Army& weak, Verdict better) {
  if (strong.pawns == 0) return weak.full_defenders() ? VERDICT_DRAWN : better;
  if (strong.pawns == 1 && weak.full_defenders()) return better;
  return VERDICT_NONE;
}

}  // namespace

Verdict endgame_verdict(const Position* pos, const StructureEntry& structure) {
  const Army red = army_of(pos, structure, SIDE_RED);
  const Army black = army_of(pos, structure, SIDE_BLACK);
  if (red.weight == 0 && black.weight == 0) return pawns_only(red, black);

  if (red.weight == 0) {
    if (black.weight == 1) {
      return black.knights == 1 ? lone_knight(black, red, VERDICT_BLACK_BETTER)
                                : lone_cannon(black, red, VERDICT_BLACK_BETTER);
    }
    // A rook with any other pieces is held by full defenders while it has no pawn.
    if (black.rooks >= 1) {
      return black.pawns == 0 && red.full_defenders() ? VERDICT_DRAWN : VERDICT_NONE;
    }
    if (black.knights == 0) return against_defenders(black, red, VERDICT_BLACK_BETTER);
    // Knight and one more minor piece: better when no pawn is left on the board. With more
    // pieces the material speaks for itself.
    if (black.weight == 2) {
      return red.pawns == 0 && black.pawns == 0 ? VERDICT_BLACK_BETTER : VERDICT_NONE;
    }
    return VERDICT_NONE;
  }

  if (black.weight == 0) {
    if (red.weight == 1) {
      return red.knights == 1 ? lone_knight(red, black, VERDICT_RED_BETTER)
                              : lone_cannon(red, black, VERDICT_RED_BETTER);
    }
    // Two rooks without a cannon: no verdict, the material speaks for itself.
    if (red.rooks <= 1) {
      if (red.cannons >= 1) return VERDICT_RED_BETTER;
      return against_defenders(red, black, VERDICT_RED_BETTER);
    }
  }
  return VERDICT_NONE;
}
