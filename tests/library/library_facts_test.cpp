// What the library reads from tags, its position keys, and the filters of the library window.
#include <cstring>

#include "engine/board/start_position.h"
#include "library/position_key.h"
#include "library_fixture.h"

TEST(PositionKeys, AreFixedForGood) {
  // Library files store these keys: a change would make every library file answer wrongly.
  EXPECT_EQ(position_key(initial_position, SIDE_RED), 0x058ac08d3b2cbf3fULL);
  // Only fixed values can be checked here, since how they are derived lies inside position_key.
  // The same board with the other side to move must give a different key.
  EXPECT_EQ(position_key(initial_position, SIDE_BLACK), 0x3c6ec6b5828befedULL);
}

TEST(GameFacts, DatesResultsAndCodesInTheFormsPlayersWrite) {
  // date_number packs a date as year*10000 + month*100 + day, with 0 for any part it cannot read.
  // So 1996.04.17 gives 19960417, a bare 1996 gives 19960000, and text with no year gives 0.
  const std::pair<const char*, int> dates[] = {{"1996.04.17", 19960417},
                                               {"1996-4-17", 19960417},
                                               {"1996年4月17日", 19960417},
                                               {"19960417", 19960417},
                                               {"4/17/1996", 19960417},
                                               {"96-4-17", 19960417},
                                               {"2001.11.17.", 20011117},
                                               {"2005-09-24 14:30", 20050924},
                                               {"1996", 19960000},
                                               {"1996年4月 日", 19960400},
                                               {"?", 0},
                                               {"", 0},
                                               {"1996.13.40", 19960000},
                                               {"１９９６．４．１７", 19960417},
                                               {"26.05.01", 20010526},
                                               {"4/17/96", 19960417},
                                               {"17.04.1996", 19960417},
                                               {"13-5-1", 20130501}};
  for (const auto& [text, number] : dates) {
    // Two-digit years follow the field order: 96-4-17 is 1996, 26.05.01 is day, month, year giving
    // 20010526, and 13-5-1 is year, month, day giving 20130501. An impossible month such as 13
    // keeps only the year.
    EXPECT_EQ(date_number(text), number) << text;
  }
  // result_of states outcomes from Red's side, so a result phrased about Black, as in 黑先负, still
  // maps to RED_WINS. Unrecognised or empty text is UNFINISHED.
  const std::pair<const char*, GameResult> results[] = {
      {"1-0", GameResult::RED_WINS},    {"0-1", GameResult::BLACK_WINS},
      {"1/2-1/2", GameResult::DRAW},    {"½-½", GameResult::DRAW},
      {"紅勝", GameResult::RED_WINS},   {"黑先负", GameResult::RED_WINS},
      {"红负", GameResult::BLACK_WINS}, {"和棋", GameResult::DRAW},
      {"*", GameResult::UNFINISHED},    {"", GameResult::UNFINISHED}};
  for (const auto& [text, result] : results) {
    EXPECT_EQ(result_of(text), result) << text;
  }
  // The numbers that library files already written hold.
  const std::pair<GameResult, int> stored[] = {{GameResult::UNFINISHED, 0},
                                               {GameResult::RED_WINS, 1},
                                               {GameResult::DRAW, 2},
                                               {GameResult::BLACK_WINS, 3}};
  // These numbers are already fixed inside written files, so the mapping must hold in both
  // directions.
  for (const auto& [result, number] : stored) {
    EXPECT_EQ(stored_result(result), number);
    EXPECT_EQ(result_of_stored(number), result);
  }
  // A stored number outside 0 to 3 reads back as UNFINISHED rather than failing.
  EXPECT_EQ(result_of_stored(7), GameResult::UNFINISHED);
  EXPECT_EQ(ecco_number("C55"), 355);
  // Surrounding spaces and lower case are accepted on the way in, and ecco_code writes the
  // upper-case form back.
  EXPECT_EQ(ecco_code(ecco_number(" c55 ")), "C55");
  // ecco_number returns 0 for text it refuses: a letter outside the codes it knows, as F, or fewer
  // than two digits, as C5.
  EXPECT_EQ(ecco_number("F10"), 0);
  EXPECT_EQ(ecco_number("C5"), 0);
  // tidy strips both ideographic and ASCII spaces from the ends.
  EXPECT_EQ(tidy("　吳貴臨　 "), "吳貴臨");
  // search_fold drops spaces, turns traditional characters into simplified ones, and turns
  // full-width letters into lower-case ASCII, so names in either script compare equal.
  EXPECT_EQ(search_fold("廣東 呂欽 ＡＢｃ"), "广东吕钦abc");
}

TEST_F(LibraryTest, FiltersMatchPartsOfWordsInEitherScript) {
  const std::string collection =
      game_text("呂欽", "胡榮華", "1-0", "1. 炮二平五", "[ECCO \"A60\"]\n") +
      game_text("廣東呂欽", "許銀川", "1/2-1/2", "1. 兵七进一", "[ECCO \"C55\"]\n") +
      game_text("胡荣华", "吕钦", "0-1", "1. 相三进五", "[ECCO \"C51\"]\n[Site \"北京\"]\n") +
      game_text("Wang", "Li", "1-0", "1. 马二进三", "", "2003.5.1");
  GameLibrary library;
  ASSERT_EQ(Import(library, "lib.db", {Write("games.pgn", collection)}).counts.added, 4);
  struct Case {
    const char* what;
    GameFilter filter;
    std::vector<int64_t> ids;
  };
  // Builds a GameFilter from a setter, so each case sets only the fields it tests and leaves the
  // rest at their defaults.
  const auto filter = [](auto set) {
    GameFilter f;
    set(f);
    return f;
  };
  // The four games get ids 1 to 4 in file order, and Find returns them by ascending id. A name
  // filter matches any part of the folded name, so 吕钦 also finds 廣東呂欽, and 荣 finds both 胡榮華 and
  // 胡荣华.
  const Case cases[] = {
      {"player, simplified", filter([](GameFilter& f) { f.player = "吕钦"; }), {1, 2, 3}},
      {"red, traditional", filter([](GameFilter& f) { f.red = "呂欽"; }), {1, 2}},
      {"black", filter([](GameFilter& f) { f.black = "吕钦"; }), {3}},
      {"part of a name", filter([](GameFilter& f) { f.player = "荣"; }), {1, 3}},
      {"letter case", filter([](GameFilter& f) { f.player = "WANG"; }), {4}},
      {"free text", filter([](GameFilter& f) { f.text = "北京"; }), {3}},
      {"ecco start", filter([](GameFilter& f) { f.ecco = "c5"; }), {2, 3}},
      {"result", filter([](GameFilter& f) { f.result = GameResult::RED_WINS; }), {1, 4}},
      {"dates",
       filter([](GameFilter& f) {
         // A bound whose month and day are 0 covers the whole year. Game 4's 20030501 lies within
         // these bounds, and a date_to of 19960000 still admits games dated 19960417.
         f.date_from = 20030000;
         f.date_to = 20030000;
       }),
       {4}},
      {"until a year", filter([](GameFilter& f) { f.date_to = 19960000; }), {1, 2, 3}},
      {"together",
       filter([](GameFilter& f) {
         f.player = "吕钦";
         f.result = GameResult::BLACK_WINS;
       }),
       {3}},
      {"nothing", filter([](GameFilter& f) { f.event = "没有的比赛"; }), {}},
  };
  for (const Case& c : cases) {
    std::vector<GameRow> rows;
    std::string error;
    ASSERT_TRUE(library.Find(c.filter, &rows, &error)) << error;
    std::vector<int64_t> ids;
    for (const GameRow& row : rows) {
      ids.push_back(row.id);
    }
    EXPECT_EQ(ids, c.ids) << c.what;
  }

  // The position after 1. 炮二平五, with Black to move: the first game only, at ply 1.
  GameFilter at;
  // has_position makes Find keep only games that reach this board with this side to move.
  // position_ply gives the ply at which the game reached it.
  at.has_position = true;
  std::memcpy(at.position.board.squares, initial_position, BOARD_SQUARES);
  at.position.board.squares[72] = 0;       // h2
  at.position.board.squares[42] = CANNON;  // e2
  at.position.side = SIDE_BLACK;
  std::vector<GameRow> rows;
  std::string error;
  ASSERT_TRUE(library.Find(at, &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, 1);
  EXPECT_EQ(rows[0].position_ply, 1);
  at.position.side = SIDE_RED;  // the same board with the other side to move: no game
  ASSERT_TRUE(library.Find(at, &rows, &error)) << error;
  EXPECT_TRUE(rows.empty());
}
