#include "engine/search/see.h"

#include "engine/board/tables.h"

namespace {

constexpr int MAX_ATTACKERS = 26;
constexpr int MAX_SWAPS = 2 * MAX_ATTACKERS + 2;

inline int value_of(int code) {
  return piece_value[code < 0 ? -code : code];
}
inline int side_of(int code) {
  return code > 0 ? SIDE_RED : SIDE_BLACK;
}

// One side's attackers of the square, most valuable first, so that the last entry is the one
// that captures next.
struct AttackerList {
  uint8_t square[MAX_ATTACKERS];
  int count;
};

class Exchange {
 public:
  Exchange(const Position* pos, int to)
      : pos_(pos),
        to_(to),
        file_word_(pos->file_occupancy[file_of[to]]),
        rank_word_(pos->rank_occupancy[rank_of[to]]) {
    lists_[0].count = lists_[1].count = 0;
    collect();
  }

  int run(int from, int side) {
    int swap[MAX_SWAPS];
    int n = 0;
    swap[0] = value_of(pos_->board[to_]);
    int on_square = value_of(pos_->board[from]);
    const bool king_first = pos_->board[from] == KING || pos_->board[from] == -KING;
    remove(side, from);
    mark_used(from);
    uncover(from);
    int mover = side ^ 1;
    if (king_first && lists_[mover].count > 0) return SEE_KING_INTO_ATTACK;

    while (lists_[mover].count > 0 && n + 2 < MAX_SWAPS) {
      AttackerList& list = lists_[mover];
      const int square = list.square[--list.count];
      const int code = pos_->board[square];
      ++n;
      swap[n] = on_square - swap[n - 1];
      on_square = value_of(code);
      mark_used(square);
      uncover(square);
      mover ^= 1;
      if ((code == KING || code == -KING) && lists_[mover].count > 0) {
        ++n;
        swap[n] = on_square - swap[n - 1];
        break;
      }
    }
    for (; n > 0; --n) {
      if (-swap[n] < swap[n - 1]) swap[n - 1] = -swap[n];
    }
    return swap[0];
  }

 private:
  int code_at(int square) const { return square == NO_SQUARE ? 0 : pos_->board[square]; }

  // Appends in collection order (the collection runs from the most valuable kind down).
  void append(int square) {
    AttackerList& list = lists_[side_of(pos_->board[square])];
    list.square[list.count++] = static_cast<uint8_t>(square);
  }

  void mark_used(int square) {
    if (used_count_ < MAX_SWAPS) used_[used_count_++] = static_cast<uint8_t>(square);
  }

  // Inserts behind the listed pieces of equal or higher value, so it captures before its equals.
  // A piece already listed, or one that has already captured, is not added again.
  void insert(int square) {
    const int code = pos_->board[square];
    AttackerList& list = lists_[side_of(code)];
    for (int i = 0; i < list.count; ++i)
      if (list.square[i] == square) return;
    for (int i = 0; i < used_count_; ++i)
      if (used_[i] == square) return;
    if (list.count == MAX_ATTACKERS) return;
    const int value = value_of(code);
    int at = 0;
    while (at < list.count && value_of(pos_->board[list.square[at]]) >= value) ++at;
    for (int i = list.count; i > at; --i) list.square[i] = list.square[i - 1];
    list.square[at] = static_cast<uint8_t>(square);
    ++list.count;
  }

  void remove(int side, int square) {
    AttackerList& list = lists_[side];
    for (int i = 0; i < list.count; ++i) {
      if (list.square[i] != square) continue;
      for (int j = i + 1; j < list.count; ++j) list.square[j - 1] = list.square[j];
      --list.count;
      return;
    }
  }

  // The four line views from the target: toward lower ranks, higher ranks (on the file), lower
  // files, higher files (on the rank).
  struct LinePoints {
    int nearest;
    int second;
  };
  LinePoints on_file(int direction) const {
    const LineEntry& e = file_line(to_, file_word_);
    const int base = file_base(to_);
    return {line_square(base, e.nearest[direction]), line_square(base, e.second[direction])};
  }
  LinePoints on_rank(int direction) const {
    const LineEntry& e = rank_line(to_, rank_word_);
    const int base = rank_base(to_);
    return {line_square(base, e.nearest[direction]), line_square(base, e.second[direction])};
  }

  void collect() {
    const Position* t = pos_;
    // Kings one step away inside their palace.
    const int file = file_of[to_], rank = rank_of[to_];
    if (file >= 3 && file <= 5) {
      const int side = rank <= 2 ? SIDE_RED : rank >= 7 ? SIDE_BLACK : -1;
      const int king = side < 0 ? NO_SQUARE : t->king_square[red_first(side)];
      if (king != NO_SQUARE && square_set_has(king_attacks[king], to_)) append(king);
    }
    // The four line views from the target, in the order of on_file(0), on_file(1), on_rank(0),
    // on_rank(1): the points of each line entry are read once, missing ones passed over.
    const LineEntry& file_entry = file_line(to_, file_word_);
    const LineEntry& rank_entry = rank_line(to_, rank_word_);
    const int file_start = file_base(to_), rank_start = rank_base(to_);
    const auto append_if = [&](int base, uint8_t point, int kind) {
      if (point == LINE_NONE) return;
      const int code = t->board[base + point];
      if (code == kind || code == -kind) append(base + point);
    };
    for (int direction = 0; direction < 2; ++direction)
      append_if(file_start, file_entry.nearest[direction], ROOK);
    for (int direction = 0; direction < 2; ++direction)
      append_if(rank_start, rank_entry.nearest[direction], ROOK);
    const auto knight_attacks = [&](int index) {
      const int knight = t->piece_square[index];
      const int leg = knight_leg[knight][to_];
      if (leg != NO_SQUARE && t->board[leg] == 0) append(knight);
    };
    knight_attacks(SIDE_INDEX_OFFSET + BLACK_KNIGHT_INDEX);  // Red's, then Black's
    knight_attacks(SIDE_INDEX_OFFSET + BLACK_KNIGHT_INDEX + 1);
    knight_attacks(BLACK_KNIGHT_INDEX);
    knight_attacks(BLACK_KNIGHT_INDEX + 1);
    for (int direction = 0; direction < 2; ++direction)
      append_if(file_start, file_entry.second[direction], CANNON);
    for (int direction = 0; direction < 2; ++direction)
      append_if(rank_start, rank_entry.second[direction], CANNON);
    // Advisors and elephants defend their own half only.
    const int half = rank_of[to_] <= 4 ? SIDE_RED : SIDE_BLACK;
    const int own = half * SIDE_INDEX_OFFSET;
    for (int i = own + BLACK_ADVISOR_INDEX; i < own + BLACK_ADVISOR_INDEX + 2; ++i) {
      const int advisor = t->piece_square[i];
      if (advisor != NO_SQUARE && square_set_has(advisor_attacks[advisor], to_)) append(advisor);
    }
    for (int i = own + BLACK_ELEPHANT_INDEX; i < own + BLACK_ELEPHANT_INDEX + 2; ++i) {
      const int elephant = t->piece_square[i];
      const int eye = elephant_eye[elephant][to_];
      if (eye != NO_SQUARE && t->board[eye] == 0) append(elephant);
    }
    // Most targets have no pawn next to them: the pawn sets say so at once.
    const auto pawn_attacks = [&](int side) {
      if (!square_sets_meet(t->pawns[side], pawn_attacker_set[side][to_])) return;
      const int pawn = side == SIDE_RED ? PAWN : -PAWN;
      for (uint8_t square : pawn_attackers[side][to_]) {
        if (square != NO_SQUARE && t->board[square] == pawn) append(square);
      }
    };
    pawn_attacks(SIDE_RED);
    pawn_attacks(SIDE_BLACK);
  }

  // A piece has left `from` (it captured on the target): what stood behind it on the line may
  // now attack, and a cannon that used it as a screen no longer does. Forced inline into run(),
  // which calls it for every capture of the exchange (GCC would not).
  [[gnu::always_inline]] void uncover(int from) {
    const int code = pos_->board[from];
    const int kind = code < 0 ? -code : code;
    LinePoints line{NO_SQUARE, NO_SQUARE};
    if (file_of[from] == file_of[to_]) {
      file_word_ &= ~(1 << rank_of[from]);
      line = on_file(rank_of[from] < rank_of[to_] ? 0 : 1);
    } else if (rank_of[from] == rank_of[to_]) {
      rank_word_ &= ~(1 << file_of[from]);
      line = on_rank(file_of[from] < file_of[to_] ? 0 : 1);
    } else {
      if (kind == ADVISOR) uncover_knights(from);
      return;
    }
    const int first = code_at(line.nearest), second = code_at(line.second);
    if (kind == ROOK || kind == PAWN || kind == KING) {
      if (first == CANNON || first == -CANNON) remove(side_of(first), line.nearest);
      if (first == ROOK || first == -ROOK) insert(line.nearest);
      if (second == CANNON || second == -CANNON) insert(line.second);
    } else if (kind == CANNON) {
      if (second == CANNON || second == -CANNON) insert(line.second);
    }
    if (kind == KING) uncover_flying_king(code);
  }

  // The other king may capture along an open file once its own king has gone to the target.
  void uncover_flying_king(int king_code) {
    const int other = side_of(king_code) ^ 1;
    const int king = pos_->king_square[red_first(other)];
    if (king == NO_SQUARE || file_of[king] != file_of[to_]) return;
    const LinePoints line = on_file(rank_of[king] < rank_of[to_] ? 0 : 1);
    if (line.nearest == king) insert(king);
  }

  // A departed advisor may have blocked a knight's leg toward the target.
  void uncover_knights(int leg) {
    for (int index :
         {BLACK_KNIGHT_INDEX, BLACK_KNIGHT_INDEX + 1, BLACK_KNIGHT_INDEX + SIDE_INDEX_OFFSET,
          BLACK_KNIGHT_INDEX + SIDE_INDEX_OFFSET + 1}) {
      const int knight = pos_->piece_square[index];
      if (knight_leg[knight][to_] == leg) insert(knight);
    }
  }

  const Position* pos_;
  int to_;
  int file_word_, rank_word_;
  AttackerList lists_[2];
  uint8_t used_[MAX_SWAPS];
  int used_count_ = 0;
};

}  // namespace

int static_exchange(const Position* pos, int from, int to, int side) {
  Exchange exchange(pos, to);
  return exchange.run(from, side);
}
