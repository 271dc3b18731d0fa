// Several best lines: the first agrees with the ordinary search, the others are distinct root
// moves in falling order, and every finished iteration is posted with its line numbers.
#include "engine/multipv.h"

#include <set>
#include <thread>
#include <vector>

#include "search_fixture.h"

namespace {

constexpr int DEPTH = 6;

const char* const POSITIONS[] = {
    START_FEN,
    "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w",
    // Black's rook on d7 hangs to Red's rook.
    "3ak4/9/4b4/3r5/9/9/9/9/4A4/3RK4 w",
    // Red mates in one with either rook.
    "4k4/R8/9/9/9/9/9/9/9/1R1K5 w",
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b",
};

class MultiPvTest : public SearchTest {
 protected:
  int lines_to(int side, int lines, int depth, Move* move) {
    engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
    engine().change_search_limits([&](SearchLimits& limits) { limits.depth = depth; });
    return engine().choose_lines(side, lines, move);
  }
  int multi_pv_count() { return engine().multi_pv_count(); }
  const MultiPvLine& multi_pv_line(int index) { return engine().multi_pv_line(index); }
};

// Keeps every line the engine reports.
class LineRecorder : public EngineObserver {
 public:
  void line(const PvInfo& info) override { posted.push_back(info); }
  std::vector<PvInfo> posted;
};

TEST_F(MultiPvTest, FirstLineIsTheOrdinarySearchsMove) {
  for (const char* fen : POSITIONS) {
    int side = fresh(fen);
    Move single = NO_MOVE;
    const int single_score = search_to(side, DEPTH, &single);
    side = fresh(fen);
    Move first = NO_MOVE;
    const int first_score = lines_to(side, 3, DEPTH, &first);
    // The same value; where two moves tie, the single search's move is a line of that value.
    EXPECT_EQ(first_score, single_score) << fen;
    if (first != single) {
      bool tied = false;
      for (int k = 1; k < multi_pv_count(); ++k) {
        const MultiPvLine& line = multi_pv_line(k);
        tied = tied || (line.line.path[1] == single && line.score == single_score);
      }
      EXPECT_TRUE(tied) << fen;
    }
    ASSERT_GE(multi_pv_count(), 1) << fen;
    EXPECT_EQ(multi_pv_line(0).line.path[1], first) << fen;
    EXPECT_EQ(worker()->stack.pv[0].path[1], first) << fen;
  }
}

TEST_F(MultiPvTest, LinesAreDistinctLegalAndBestFirst) {
  for (const char* fen : POSITIONS) {
    const int side = fresh(fen);
    Move move = NO_MOVE;
    lines_to(side, MAX_MULTI_PV, DEPTH, &move);
    ASSERT_EQ(multi_pv_count(), MAX_MULTI_PV) << fen;
    std::set<Move> firsts;
    for (int k = 0; k < multi_pv_count(); ++k) {
      const MultiPvLine& line = multi_pv_line(k);
      ASSERT_GE(line.line.path_length, 1) << fen << " line " << k;
      EXPECT_TRUE(move_is_legal(tree(), 1, side, line.line.path[1])) << fen << " line " << k;
      firsts.insert(line.line.path[1]);
      if (k > 0) {
        EXPECT_LE(line.score, multi_pv_line(k - 1).score) << fen << " line " << k;
      }
    }
    EXPECT_EQ(firsts.size(), static_cast<size_t>(MAX_MULTI_PV)) << fen;
  }
}

TEST_F(MultiPvTest, TheHangingRookOutscoresEveryOtherLine) {
  const int side = fresh(POSITIONS[2]);
  Move move = NO_MOVE;
  lines_to(side, 3, DEPTH, &move);
  EXPECT_EQ(move, find_move(tree(), side, "d0d6"));
  // Without the capture Red is a rook short of the best line.
  EXPECT_GT(multi_pv_line(0).score - multi_pv_line(1).score, 500);
}

TEST_F(MultiPvTest, NoMoreLinesThanLegalMoves) {
  // Black's king has two squares (e8, f9), or one (e8).
  for (const char* fen : {"4k4/9/9/9/9/9/9/9/9/3K5 b", "4k4/9/9/9/9/9/9/9/9/3K1R3 b"}) {
    const int side = fresh(fen);
    Move legal[MAX_MOVES];
    const int count = legal_moves(tree(), side, legal);
    Move move = NO_MOVE;
    lines_to(side, MAX_MULTI_PV, DEPTH, &move);
    EXPECT_TRUE(move_is_legal(tree(), 1, side, move)) << fen;
    if (count > 1) {
      EXPECT_EQ(multi_pv_count(), count) << fen;
    }
  }
}

TEST_F(MultiPvTest, EveryIterationPostsItsLinesNumberedBestFirst) {
  const int side = fresh(POSITIONS[1]);
  LineRecorder recorder;
  engine().set_observer(&recorder);
  engine().change_search_limits([&](SearchLimits& limits) { limits.report_depth = 1; });
  Move move = NO_MOVE;
  lines_to(side, 3, 4, &move);
  const std::vector<PvInfo>& posted = recorder.posted;
  ASSERT_EQ(posted.size(), 12u);  // three lines at each of four iterations
  for (size_t i = 0; i < posted.size(); ++i) {
    EXPECT_EQ(posted[i].line, static_cast<int>(i % 3) + 1);
    EXPECT_EQ(posted[i].depth, static_cast<int>(i / 3) + 1);
    EXPECT_GE(posted[i].count, 1);
    // Red is to move: falling scores from Red's side too.
    if (i % 3 != 0) {
      EXPECT_LE(posted[i].score, posted[i - 1].score);
    }
  }
  EXPECT_EQ(posted[9].moves[0], move);
}

TEST_F(MultiPvTest, AStopEndsAllLinesWithAPlayableMove) {
  const int side = fresh(POSITIONS[1]);
  Move move = NO_MOVE;
  std::thread searcher([&] { lines_to(side, 3, MAX_ITERATIONS, &move); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  engine().stop();
  searcher.join();
  EXPECT_TRUE(move_is_legal(tree(), 1, side, move));
  EXPECT_EQ(multi_pv_line(0).line.path[1], move);
}

}  // namespace
