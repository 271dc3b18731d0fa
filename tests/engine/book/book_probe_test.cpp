#include "engine/book/book_probe.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

#include "book_test_util.h"
#include "engine/board/attacks.h"
#include "engine/board/repetition.h"

namespace {

BookRecord record(const std::vector<std::string>& line, int flags, int played,
                  int cap = BOOK_NO_CAP, float learn = 0) {
  return BookRecord{line_keys(START_FEN, line).back(),
                    static_cast<uint32_t>(flags) << 24 | static_cast<uint32_t>(played), learn, cap};
}

BookCandidate candidate(int flags, double sort_value, int percentage = 0) {
  BookCandidate c{};
  static Move next = 1;
  c.move = next++;
  c.flags = flags;
  c.sort_value = sort_value;
  c.percentage = percentage;
  return c;
}

// The choice with the default book settings, its list not printed.
std::vector<BookCandidate> choices(const std::vector<BookCandidate>& candidates, bool guessing,
                                   bool show) {
  return book_choices(candidates, BookSettings{}, guessing, show, EngineLog());
}

std::vector<Move> moves_of(const std::vector<BookCandidate>& candidates) {
  std::vector<Move> moves;
  for (const BookCandidate& c : candidates) moves.push_back(c.move);
  return moves;
}

class BookProbeTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    engine().mutable_book_settings().show = 0;
    set_game_from_start({});
  }

  void use_book(const std::vector<BookRecord>& records) {
    write_file("openingbook.bin", book_bytes(records));
    ASSERT_TRUE(books().open_book(MAIN_BOOK, "openingbook.bin"));
  }

  // Plays the ICCS moves from the initial position as the game.
  void set_game_from_start(const std::vector<std::string>& line) {
    engine().set_game_start_position(initial_position);
    engine().set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_RED);
    std::vector<Move> moves;
    int side = SIDE_RED;
    for (const std::string& text : line) {
      moves.push_back(find_move(&engine().position(), side, text));
      ASSERT_NE(moves.back(), NO_MOVE) << text;
      engine().make_game_move(moves.back(), side);
      side ^= 1;
    }
    engine().set_game(moves.data(), nullptr, static_cast<int>(moves.size()), ChargeMode::NONE,
                      SIDE_RED);
  }

  // The main worker on the game position, as the book finds it when a search asks.
  Worker* worker() {
    Worker* w = &engine().main_worker();
    w->pos = engine().position();
    return w;
  }
  BookAccess book() {
    return BookAccess{&books(), &engine().book_settings(), &draws_, &engine().log()};
  }
  std::vector<Move> legal_list(int side) {
    Move moves[MAX_MOVES];
    const int count = legal_moves(&worker()->pos, side, moves);
    return std::vector<Move>(moves, moves + count);
  }
  bool candidates_of(int side, std::vector<BookCandidate>* candidates, int* total) {
    const std::vector<Move> moves = legal_list(side);
    Worker* w = worker();
    return book_candidates(book(), &w->eval, &w->pos, side, moves.data(),
                           static_cast<int>(moves.size()), false, candidates, total);
  }

  // The book's move in the game position for Red, as ICCS; "" when the book gives none.
  std::string book_choice() {
    Worker* w = worker();
    if (!book_move(w, book(), SIDE_RED, RootList::BUILD)) return "";
    return move_to_iccs(w->stack.pv[1].path[1]);
  }

  RandomStream draws_ = stream_after_keys();
};

// Tells when the engine has listed the book's candidates (on the thread that searches).
class BookListWatcher : public EngineObserver {
 public:
  void book_list(const BookList&) override { ++lists; }
  std::atomic<int> lists{0};
};

TEST(FormatScore, PointsAndMates) {
  struct Case {
    int score, side;
    const char* text;
  };
  const Case cases[] = {
      {123, SIDE_RED, "   1.23"},      {123, SIDE_BLACK, "  -1.23"},
      {-5, SIDE_RED, "  -0.05"},       {32467, SIDE_RED, " 324.67"},
      {40000, SIDE_RED, " +infnty"},   {40000, SIDE_BLACK, " -infnty"},
      {32766, SIDE_RED, "   Mate"},    {32766, SIDE_BLACK, "  -Mate"},
      {-32767, SIDE_RED, "  -Mate"},   {-32767, SIDE_BLACK, "   Mate"},
      {32760, SIDE_RED, "  Mat04"},    {-32760, SIDE_RED, " -Mat04"},
      {-32760, SIDE_BLACK, "  Mat04"}, {32760, SIDE_BLACK, " -Mat04"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_score(c.score, c.side), c.text) << c.score;
}

TEST(BookChoices, BadMovesAndTheBlunderException) {
  const BookCandidate blunder = candidate(BOOK_BLUNDER, 900);
  const BookCandidate mistake = candidate(BOOK_MISTAKE, 950);
  const BookCandidate plain = candidate(0, 500);
  // A "??" move that ranks first is played when nothing better exists; a "?" move never.
  EXPECT_EQ(moves_of(choices({blunder, mistake}, false, false)), moves_of({blunder}));
  EXPECT_EQ(moves_of(choices({mistake, blunder}, false, false)), moves_of({blunder}));
  EXPECT_EQ(moves_of(choices({plain, blunder}, false, false)), moves_of({plain}));
  EXPECT_TRUE(choices({mistake}, false, false).empty());
  // A start-book move is playable whatever its flags.
  const BookCandidate start = candidate(BOOK_MISTAKE, 10, 40);
  EXPECT_EQ(moves_of(choices({mistake, start}, false, false)), moves_of({start}));
}

TEST(BookChoices, PreferenceRoundsAndWidth) {
  std::vector<BookCandidate> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back(candidate(i < 7 ? BOOK_GOOD : 0, 1000 - i));
  // Seven "!" moves: all seven, the width of 5 notwithstanding.
  EXPECT_EQ(moves_of(choices(twelve, false, false)),
            moves_of(std::vector<BookCandidate>(twelve.begin(), twelve.begin() + 7)));
  // No annotations: the first five.
  for (BookCandidate& c : twelve) c.flags = 0;
  EXPECT_EQ(choices(twelve, false, false).size(), 5u);
  // "!!" before "!" before "=" before unannotated moves.
  const BookCandidate even = candidate(BOOK_EVEN, 100), good = candidate(BOOK_GOOD, 50),
                      best = candidate(BOOK_EXCELLENT, 10), none = candidate(0, 900);
  EXPECT_EQ(moves_of(choices({none, even, good, best}, false, false)), moves_of({best}));
  EXPECT_EQ(moves_of(choices({none, even, good}, false, false)), moves_of({good}));
  EXPECT_EQ(moves_of(choices({none, even}, false, false)), moves_of({even}));
  // Guessing the opponent's move takes every playable move.
  EXPECT_EQ(moves_of(choices({none, even, good}, true, false)), moves_of({none, even, good}));
}

TEST(BookChoices, StartBookShare) {
  // Percentages 60 and 30 beside a plain move of sort value 100: T = 100 and P = 90, so the two
  // get 100 / 0.1 x 0.6 = 600 and 300.
  const std::vector<BookCandidate> chosen =
      choices({candidate(BOOK_GOOD, 5, 60), candidate(BOOK_GOOD, 5, 30), candidate(BOOK_GOOD, 100)},
              false, false);
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_DOUBLE_EQ(chosen[0].sort_value, 600);
  EXPECT_DOUBLE_EQ(chosen[1].sort_value, 300);
  EXPECT_DOUBLE_EQ(chosen[2].sort_value, 100);
}

TEST_F(BookProbeTest, ScreeningMarksGoodAndBadMoves) {
  const int won = BOOK_RED_WON;
  use_book({
      record({"h2e2"}, won, 20, 150),               // cap above 149: "!"
      record({"b2e2"}, won, 20, -100),              // cap below -99: "?"
      record({"c3c4"}, won, 20),                    // plain
      record({"g3g4"}, BOOK_DRAWN, 20),             // never won by Red: "?"
      record({"h0g2"}, won, 1),                     // played under a tenth of the most played: "?"
      record({"b0c2"}, won, 20, BOOK_NO_CAP, 120),  // learned above 99: "!"
      record({"g0e2"}, won, 20, BOOK_NO_CAP, -80),  // learned -80 or less: "?"
  });
  std::vector<BookCandidate> candidates;
  int total = 0;
  ASSERT_TRUE(candidates_of(SIDE_RED, &candidates, &total));
  ASSERT_EQ(candidates.size(), 7u);
  EXPECT_EQ(total, 121);
  std::map<std::string, BookCandidate> by_move;
  for (const BookCandidate& c : candidates) by_move[move_to_iccs(c.move)] = c;
  for (const char* move : {"h2e2", "b0c2"}) {
    EXPECT_TRUE(by_move[move].flags & BOOK_GOOD) << move;
    EXPECT_GE(by_move[move].sort_value, 12000) << move;  // "!" bonus and playable bonus
  }
  for (const char* move : {"b2e2", "g3g4", "h0g2", "g0e2"}) {
    EXPECT_TRUE(by_move[move].flags & BOOK_MISTAKE) << move;
    EXPECT_LT(by_move[move].sort_value, 4000) << move;
  }
  EXPECT_EQ(by_move["c3c4"].flags & BOOK_ANNOTATION_FLAGS, 0);
  EXPECT_GE(by_move["c3c4"].sort_value, 4000);
  EXPECT_LT(by_move["c3c4"].sort_value, 8000);
  // Best first.
  for (size_t i = 1; i < candidates.size(); ++i)
    EXPECT_GE(candidates[i - 1].sort_value, candidates[i].sort_value);
}

TEST_F(BookProbeTest, BlunderRankedFirstIsPlayedMistakeNever) {
  use_book({record({"h2e2"}, BOOK_BLUNDER | BOOK_RED_WON, 100),
            record({"b2e2"}, BOOK_MISTAKE | BOOK_RED_WON, 50)});
  for (int i = 0; i < 20; ++i) EXPECT_EQ(book_choice(), "h2e2");
}

TEST_F(BookProbeTest, MoveAndExpectedReply) {
  use_book({record({"h2e2"}, BOOK_RED_WON, 10), record({"h2e2", "h9g7"}, BOOK_BLACK_WON, 5),
            record({"h2e2", "b9c7"}, BOOK_BLACK_WON, 9)});
  testing::internal::CaptureStdout();
  engine().mutable_book_settings().show = 1;
  ASSERT_EQ(book_choice(), "h2e2");
  const std::string log = testing::internal::GetCapturedStdout();
  const PvRecord& line = engine().main_worker().stack.pv[1];
  EXPECT_EQ(line.path_length, 2);
  EXPECT_EQ(line.path_depth, 0);
  EXPECT_EQ(move_to_iccs(line.path[2]), "b9c7");  // the most played reply
  EXPECT_EQ(engine().shared().control.ponder_move.load(),
            NO_MOVE);  // the think, not the book, sets what it ponders on
  EXPECT_EQ(book_ponder_move(books(), &worker()->pos, SIDE_RED), line.path[1]);
  for (const char* text : {"1 \n", "  after screening, the following moves can be played\n",
                           "book moves (h2e2)\n", "               book   0.0s    100%   "})
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
}

// With the book and pondering on, the ponder search is answered by the book at once, with the
// book's own guess at the reply after that. That guess must not replace the move the ponder
// search was started on: an opponent who plays it first (the move order swapped) has not
// played the expected move, and gets the book's answer to the position on the board.
TEST_F(BookProbeTest, PonderingOnTheBookKeepsTheExpectedReplyApart) {
  use_book({record({"h2e2", "h9g7"}, BOOK_BLACK_WON, 10),
            record({"h2e2", "h9g7", "h0g2"}, BOOK_RED_WON, 10),
            record({"h2e2", "h9g7", "h0g2", "b9c7"}, BOOK_BLACK_WON, 10),
            record({"h2e2", "h9g7", "h0g2", "b9c7", "b0c2"}, BOOK_RED_WON, 10),
            record({"h2e2", "h9g7", "b0c2", "g6g5"}, BOOK_BLACK_WON, 10)});
  BookListWatcher watcher;
  engine().set_observer(&watcher);
  engine().set_use_book(1);
  engine().set_ponder_enabled(1);
  engine().change_search_limits(
      [&](SearchLimits& limits) { limits.depth = 3; });  // should the book not answer
  const SearchControl& control = engine().shared().control;
  ThinkRequest request{};
  request.side = SIDE_BLACK;
  request.opponent_move = find_move(&engine().position(), SIDE_RED, "h2e2");
  engine().start_think(request, nullptr);
  request = engine().finish_think();
  EXPECT_EQ(move_to_iccs(request.best_move), "h9g7");
  EXPECT_EQ(move_to_iccs(control.ponder_move.load()), "h0g2");
  ASSERT_TRUE(engine().pondering());
  // Red moves once the book has answered the ponder search; the think collects it.
  const int listed = watcher.lists.load();  // the think's own book move
  while (watcher.lists.load() == listed) std::this_thread::yield();
  EXPECT_EQ(move_to_iccs(control.ponder_move.load()), "h0g2");

  engine().set_ponder_enabled(0);
  request.opponent_move = find_move(&engine().position(), SIDE_RED, "b0c2");
  engine().start_think(request, nullptr);
  request = engine().finish_think();
  EXPECT_EQ(move_to_iccs(request.best_move), "g6g5");
  EXPECT_FALSE(request.game_over);
}

TEST_F(BookProbeTest, ChoicesFollowTheirWeights) {
  use_book({record({"h2e2"}, BOOK_RED_WON, 100), record({"c3c4"}, BOOK_RED_WON, 100),
            record({"g0e2"}, BOOK_RED_WON, 100)});
  std::map<std::string, int> counts;
  for (int i = 0; i < 300; ++i) ++counts[book_choice()];
  EXPECT_EQ(counts.size(), 3u);
  for (const auto& [move, count] : counts) EXPECT_GT(count, 50) << move;
}

TEST_F(BookProbeTest, NoBookMoveAfterARepetitionOrAwayFromTheBook) {
  use_book({record({"h2e2"}, BOOK_RED_WON, 10)});
  EXPECT_EQ(book_choice(), "h2e2");
  // Knights out and back: h0g2 would bring back a position of the game.
  set_game_from_start({"h0g2", "h9g7", "g2h0", "g7h9"});
  EXPECT_EQ(book_choice(), "");
  // The book is left after more than three engine moves from outside it.
  set_game_from_start({});
  engine().set_out_of_book_moves(3);
  EXPECT_EQ(book_choice(), "h2e2");
  engine().set_out_of_book_moves(4);
  EXPECT_EQ(book_choice(), "");
  books().close_book(MAIN_BOOK);
  engine().set_out_of_book_moves(0);
  EXPECT_EQ(book_choice(), "");
}

// A damaged book may hold any bits in its score fields and counts; the engine takes scores
// within the range a score can have and still plays a legal book move.
TEST_F(BookProbeTest, DamagedScoreFieldsStayInRange) {
  const float learned[] = {std::numeric_limits<float>::quiet_NaN(), -1.7e38f,
                           std::numeric_limits<float>::infinity(), 3e9f};
  const int32_t caps[] = {INT32_MAX, INT32_MIN + 1, -65535, 150};
  std::vector<BookRecord> records;
  int i = 0;
  for (const Move move : legal_list(SIDE_RED)) {
    records.push_back(record({move_to_iccs(move)}, BOOK_RED_WON | (i % 3 ? 0 : BOOK_GOOD),
                             BOOK_PLAYED_MASK, caps[i % 4], learned[i % 4]));
    ++i;
  }
  use_book(records);
  // The same file as the start book: every move asks for a share of 2^24 - 1 percent.
  ASSERT_TRUE(books().open_book(START_BOOK, "openingbook.bin"));
  std::vector<BookCandidate> candidates;
  int total = 0;
  ASSERT_TRUE(candidates_of(SIDE_RED, &candidates, &total));
  ASSERT_EQ(candidates.size(), legal_list(SIDE_RED).size());
  EXPECT_GT(total, 0);
  for (const BookCandidate& c : candidates) {
    EXPECT_LE(std::abs(c.learn), MATE_SCORE) << c.learn;
    EXPECT_LE(std::abs(c.cap), MATE_SCORE) << c.cap;
    EXPECT_LE(c.percentage, 100);
    EXPECT_TRUE(std::isfinite(c.sort_value));
  }
  for (int n = 0; n < 10; ++n) {
    const std::string move = book_choice();
    EXPECT_TRUE(find_move(&engine().position(), SIDE_RED, move) != NO_MOVE) << move;
  }
}

// Build a book from a few games, then let the engine play from it.
TEST_F(BookProbeTest, BuiltBookRoundTrip) {
  const auto game = [](const char* result, const char* moves) {
    return std::string("[Site \"x\"]\n[Result \"") + result + "\"]\n" + moves + "\n\n";
  };
  // Moves count for a side only when that side won with them: each line is won by both.
  std::string text;
  for (const char* line :
       {"1. 炮二平五 马８进７ 2. 马二进三 车９平８ 3. 车一平二 马２进３",
        "1. 兵七进一 卒７进１ 2. 马八进七 马８进７", "1. 相三进五 炮８平５ 2. 马二进三 马８进７"})
    text += game("1-0", line) + game("0-1", line);
  write_file("games.pgn", text);
  ASSERT_EQ(build(request("openingbook", "games.pgn", 40, 1, 0)), BOOK_BUILT);
  ASSERT_TRUE(books().book_is_open(MAIN_BOOK));

  // The first moves of the games and their mirror images.
  const std::set<std::string> first_moves = {"h2e2", "b2e2", "c3c4", "g3g4", "g0e2", "c0e2"};
  for (int i = 0; i < 30; ++i) {
    const std::string move = book_choice();
    EXPECT_TRUE(first_moves.count(move)) << move;
  }

  // The engine plays both sides: book moves while the book knows the position, a line without
  // repeated positions, then searches.
  engine().change_search_limits([&](SearchLimits& limits) { limits.depth = 2; });
  engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
  int side = SIDE_RED, from_book = 0;
  std::vector<uint64_t> seen = {engine().position().hash_key};
  for (int ply = 0; ply < 10; ++ply) {
    Move move = NO_MOVE;
    engine().choose_move(side, &move);
    Position pos = engine().position();
    ASSERT_TRUE(move_is_legal(&pos, 0, side, move)) << ply;
    if (engine().shared().memory.book_move_flag) {
      ++from_book;
      EXPECT_EQ(from_book, ply + 1) << "a book move after a searched one";
      EXPECT_EQ(engine().out_of_book_moves(), 0);
    }
    engine().make_game_move(move, side);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), engine().position().hash_key), 0) << ply;
    seen.push_back(engine().position().hash_key);
    side ^= 1;
  }
  EXPECT_GE(from_book, 3);
  EXPECT_EQ(engine().out_of_book_moves(), 10 - from_book);
}

}  // namespace
