/*
 * Tests FEN reading and writing: parse_fen fills a FenPosition or returns a reason, format_fen
 * writes a board and side back, and ICCS move text converts to and from square numbers. Inputs
 * range from the start position and other piece letters through malformed text and every FEN tag
 * in a folder of game records. Randomly damaged FENs must be refused or else be set up and played
 * through by the engine.
 */
#include "engine/board/fen.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/board/perft.h"
#include "engine/engine_fixture.h"

namespace {

class FenTest : public EngineTest {};

TEST_F(FenTest, StartFenIsTheInitialPosition) {
  FenPosition position{};
  // parse_fen returns nullptr on success and a reason text otherwise.
  ASSERT_EQ(parse_fen(START_FEN, &position), nullptr);
  EXPECT_EQ(std::memcmp(position.board, initial_position, BOARD_SQUARES), 0);
  EXPECT_EQ(position.side, SIDE_RED);
  EXPECT_EQ(format_fen(initial_position, SIDE_RED), START_FEN);
}

TEST_F(FenTest, AlternativeLettersSidesAndMissingCounters) {
  FenPosition a{}, b{};
  // H is read as a knight and E as an elephant, and r names Red as well as w.
  ASSERT_EQ(parse_fen("rhbakabhr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR r", &a),
            nullptr);
  ASSERT_EQ(parse_fen(START_FEN, &b), nullptr);
  EXPECT_EQ(std::memcmp(a.board, b.board, BOARD_SQUARES), 0);
  EXPECT_EQ(a.side, SIDE_RED);
  // Leading blanks are skipped and the counters after the side may be missing; d9 is 3 × 10 + 9 =
  // 39 and holds Black's king as a negative piece, and e0 is 40.
  ASSERT_EQ(parse_fen("  3k5/9/9/9/9/9/9/9/9/4K4 b", &a), nullptr);
  EXPECT_EQ(a.side, SIDE_BLACK);
  EXPECT_EQ(a.board[39], -KING);
  EXPECT_EQ(a.board[40], KING);
}

TEST_F(FenTest, MalformedTextGetsAOneLineReason) {
  // Refused: no text, nine or eleven rows, rows of eight or ten files, unknown letters, a zero
  // count, a missing or unknown side, and an empty row.
  const char* const bad[] = {
      "",
      "   ",
      "3k5/9/9/9/9/9/9/9/4K4 w",      // nine rows
      "3k5/9/9/9/9/9/9/9/9/9/4K4 w",  // eleven rows
      "3k5/9/9/9/9/9/9/9/9/4K5 w",    // ten files
      "3k5/9/9/9/9/9/9/9/9/4K3 w",    // eight files
      "3k5/9/9/9/9/9/9/9/9/4X4 w",    // unknown letter
      "3k5/9/9/9/9/9/9/9/9/4K04 w",   // zero is no count
      "3k5/9/9/9/9/9/9/9/9/4K4",      // no side
      "3k5/9/9/9/9/9/9/9/9/4K4 x",    // no such side
      "3k5/9/9/9/9/9/9/9/9/4K4 white",
      "3k5//9/9/9/9/9/9/9/4K4 w",  // empty row
  };
  for (const char* text : bad) {
    FenPosition position{};
    const char* reason = parse_fen(text, &position);
    ASSERT_NE(reason, nullptr) << text;
    EXPECT_EQ(std::string(reason).find('\n'), std::string::npos);
  }
}

TEST_F(FenTest, RealGamePositionsReadWriteAndSetUp) {
  // Every [FEN] tag of the middle-game records: accepted, set up, written back unchanged.
  int seen = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(HANBOREL_TESTDATA) + "/ccpd/positions")) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
      const size_t start = line.find("[FEN \"");
      if (start == std::string::npos) continue;
      // The text between the tag's opening quote and the next quote; start + 6 skips the six
      // characters of the tag opening.
      const std::string fen = line.substr(start + 6, line.find('"', start + 6) - (start + 6));
      const int side = set_fen(fen);
      const std::string written = format_fen(tree()->board, side);
      // Only the board and the side letter are compared, the prefix up to the first blank plus two
      // characters; counters after the side are not.
      EXPECT_EQ(written.substr(0, written.find(' ') + 2), fen.substr(0, fen.find(' ') + 2));
      ++seen;
    }
  }
  // At least 100 tags must be found, so an empty folder fails the test.
  EXPECT_GE(seen, 100);
}

TEST_F(FenTest, IccsMoveText) {
  // h2 is 7 × 10 + 2 = 72 and e2 is 42, the cannon's move to the centre.
  EXPECT_EQ(move_to_iccs(make_move_word(72, 42, CANNON, 0)), "h2e2");
  int from = 0, to = 0;
  ASSERT_TRUE(iccs_squares("h2e2", &from, &to));
  EXPECT_EQ(from, 72);
  EXPECT_EQ(to, 42);
  // Too short, an unknown file j, a bad rank character and too long text are all refused.
  for (const char* bad : {"", "h2e", "j2e2", "h2e:", "h2e22"})
    EXPECT_FALSE(iccs_squares(bad, &from, &to)) << bad;
}

}  // namespace

namespace {

TEST_F(FenTest, MutatedFensAreReadOrRefusedButNeverHarmful) {
  // Whatever a damaged FEN holds, either it is refused with a reason or the engine can set it
  // up and play through it.
  const std::string seeds[] = {
      START_FEN,
      "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w",
      "5a3/3k5/3aR4/9/5r3/5n3/9/3A1A3/5K3/2BC2B2 w",
  };
  const std::string alphabet = "KkAaBbNnRrCcPpEeHh123456789/ wbrx0";
  // A fixed seed gives the same 3000 damaged FENs on every run.
  std::mt19937 random(21);
  int accepted = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::string fen = seeds[trial % 3];
    // One to three edits, each a replacement, an insertion or an erasure at a random place, with
    // characters drawn from FEN letters and digits plus a few others.
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % fen.size();
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          fen[at] = c;
          break;
        case 1:
          fen.insert(fen.begin() + static_cast<long>(at), c);
          break;
        default:
          fen.erase(at, 1);
      }
    }
    FenPosition position{};
    const char* reason = parse_fen(fen, &position);
    // Text that parses can still be a position the engine refuses, so position_refusal is asked
    // too; only what passes both is set up.
    if (!reason) reason = position_refusal(position.board, position.side);
    if (reason) continue;
    ++accepted;
    ASSERT_EQ(engine().set_board(position.board), 1) << fen;
    sync_worker();
    // set_board must accept the board, and a perft to depth 2 then plays through two plies from
    // it.
    perft(tree(), 0, position.side, 2);
  }
  EXPECT_GT(accepted, 50);  // the set-up path was taken often enough to mean something
}

}  // namespace
