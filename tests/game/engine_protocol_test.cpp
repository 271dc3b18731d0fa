// The lines a GUI writes to a UCCI or UCI engine and reads from it.
#include "game/match/engine_protocol.h"

#include <gtest/gtest.h>

#include "engine/board/types.h"

namespace {

TEST(EngineProtocolTest, ReadsOptionsInBothSpellings) {
  struct Case {
    const char* line;
    const char* name;
    EngineOption::Type type;
    const char* default_value;
    long long min, max;
    std::vector<std::string> choices;
  };
  // UCCI puts the name straight after option, UCI after name, where it may hold spaces; a default
  // of <empty> reads as the empty string, combo values run to the next var, and min and max stay 0
  // unless a spin gives them.
  const Case cases[] = {
      {"option usemillisec type check default false",
       "usemillisec",
       EngineOption::Type::CHECK,
       "false",
       0,
       0,
       {}},
      {"option hashsize type spin min 16 max 1024 default 64",
       "hashsize",
       EngineOption::Type::SPIN,
       "64",
       16,
       1024,
       {}},
      {"option name Clear Hash type button",
       "Clear Hash",
       EngineOption::Type::BUTTON,
       "",
       0,
       0,
       {}},
      {"option name Book File type string default <empty>",
       "Book File",
       EngineOption::Type::STRING,
       "",
       0,
       0,
       {}},
      {"option name Style type combo default Very Solid var Very Solid var Risky",
       "Style",
       EngineOption::Type::COMBO,
       "Very Solid",
       0,
       0,
       {"Very Solid", "Risky"}},
      {"option newgame type button", "newgame", EngineOption::Type::BUTTON, "", 0, 0, {}},
  };
  for (const Case& c : cases) {
    EngineOption option;
    ASSERT_TRUE(parse_option_line(c.line, &option)) << c.line;
    EXPECT_EQ(option.name, c.name) << c.line;
    EXPECT_EQ(option.type, c.type) << c.line;
    EXPECT_EQ(option.default_value, c.default_value) << c.line;
    EXPECT_EQ(option.min, c.min) << c.line;
    EXPECT_EQ(option.max, c.max) << c.line;
    EXPECT_EQ(option.choices, c.choices) << c.line;
  }
  EngineOption option;
  // Rejected: no name, an unknown type, a name without a type, a line that is not an option, and a
  // type where the name should be.
  for (const char* bad :
       {"option", "option name x type dial", "option name x", "id name x", "option type spin"})
    EXPECT_FALSE(parse_option_line(bad, &option)) << bad;
}

TEST(EngineProtocolTest, GoLineCarriesEachProtocolsClock) {
  MoveLimits clock;
  clock.clock = true;
  clock.increment_ms = 2000;
  // Red's clock comes first, then Black's; UCCI's time is the mover's own, so Black to move sends
  // 45000 first.
  const SideClocks times{60000, 45000};
  EXPECT_EQ(go_line(EngineProtocol::UCCI, true, SIDE_BLACK, clock, times),
            "go time 45000 increment 2000 opptime 60000 oppincrement 2000");
  // With the second argument false, UCCI times go in whole seconds: 60000 becomes 60 and 2000
  // becomes 2.
  EXPECT_EQ(go_line(EngineProtocol::UCCI, false, SIDE_RED, clock, times),
            "go time 60 increment 2 opptime 45 oppincrement 2");
  // UCI gives wtime for Red and btime for Black whichever side moves, and here prints the same
  // with the flag false as with it true.
  EXPECT_EQ(go_line(EngineProtocol::UCI, false, SIDE_BLACK, clock, times),
            "go wtime 60000 btime 45000 winc 2000 binc 2000");
  // A moves-to-go count makes UCCI drop the increments for movestogo and oppmovestogo, while UCI
  // keeps them and appends movestogo.
  clock.moves_to_go = 1;
  EXPECT_EQ(go_line(EngineProtocol::UCCI, true, SIDE_RED, clock, times),
            "go time 60000 movestogo 1 opptime 45000 oppmovestogo 1");
  EXPECT_EQ(go_line(EngineProtocol::UCI, true, SIDE_RED, clock, times),
            "go wtime 60000 btime 45000 winc 2000 binc 2000 movestogo 1");
  MoveLimits depth;
  depth.depth = 3;
  EXPECT_EQ(go_line(EngineProtocol::UCI, true, SIDE_RED, depth, times), "go depth 3");
  // Analysis: no clock and no end, in either protocol.
  clock.infinite = true;
  // Infinite wins over the clock and the moves-to-go still set on it.
  EXPECT_EQ(go_line(EngineProtocol::UCCI, true, SIDE_RED, clock, times), "go infinite");
  EXPECT_EQ(go_line(EngineProtocol::UCI, false, SIDE_BLACK, clock, times), "go infinite");
}

TEST(EngineProtocolTest, WritesOptionsAndPositions) {
  // UCCI writes name and value bare; UCI adds the keywords, drops the value part when it is empty,
  // and keeps spaces in both.
  EXPECT_EQ(set_option_line(EngineProtocol::UCCI, "usebook", "false"), "setoption usebook false");
  EXPECT_EQ(set_option_line(EngineProtocol::UCI, "Clear Hash", ""), "setoption name Clear Hash");
  EXPECT_EQ(set_option_line(EngineProtocol::UCI, "Book File", "my book.bin"),
            "setoption name Book File value my book.bin");
  // The moves part follows the FEN only when there are moves.
  EXPECT_EQ(position_line("FEN w", {}), "position fen FEN w");
  EXPECT_EQ(position_line("FEN w", {"h2e2", "h9g7"}), "position fen FEN w moves h2e2 h9g7");
}

TEST(EngineProtocolTest, ReadsTheMoveAndItsAlternatives) {
  struct Case {
    const char* line;
    BestMove::Kind kind;
    const char* move;
    const char* ponder;
  };
  // A resign after the move keeps the move but changes the kind; nobestmove, (none) and 0000 all
  // read as no move with empty text.
  const Case cases[] = {
      {"bestmove h2e2", BestMove::Kind::MOVE, "h2e2", ""},
      {"bestmove h2e2 ponder h9g7", BestMove::Kind::MOVE, "h2e2", "h9g7"},
      {"bestmove h2e2 resign", BestMove::Kind::RESIGN, "h2e2", ""},
      {"nobestmove", BestMove::Kind::NONE, "", ""},
      {"bestmove (none)", BestMove::Kind::NONE, "", ""},
      {"bestmove 0000", BestMove::Kind::NONE, "", ""},
  };
  for (const Case& c : cases) {
    BestMove best;
    ASSERT_TRUE(parse_best_move(c.line, &best)) << c.line;
    EXPECT_EQ(best.kind, c.kind) << c.line;
    EXPECT_EQ(best.move, c.move) << c.line;
    EXPECT_EQ(best.ponder, c.ponder) << c.line;
  }
  BestMove best;
  // A bestmove with nothing after it fails like lines that are not bestmove lines at all.
  for (const char* other : {"bestmove", "info depth 1", "", "readyok"})
    EXPECT_FALSE(parse_best_move(other, &best)) << other;
}

TEST(EngineProtocolTest, ReadsSearchReports) {
  struct Case {
    const char* line;
    int depth;
    int score;
    bool mate;
    long long nodes;
    int multipv;
    std::vector<std::string> pv;
  };
  // The last two as tervalo writes its second and third best lines in UCCI and UCI.
  const Case cases[] = {
      {"info depth 7 score 35 pv h2e2 h9g7", 7, 35, false, 0, 0, {"h2e2", "h9g7"}},
      {"info depth 9 seldepth 12 score mate -3 nodes 999 pv a0a1", 9, -3, true, 999, 0, {"a0a1"}},
      {"info depth 4 score -20 multipv 2 pv b2e2 h9g7", 4, -20, false, 0, 2, {"b2e2", "h9g7"}},
      {"info depth 6 score cp 8 nodes 5120 time 3 nps 1706666 multipv 3 pv c3c4",
       6,
       8,
       false,
       5120,
       3,
       {"c3c4"}},
  };
  // The score reads bare or after cp, a mate score keeps its sign with mate set, seldepth, time
  // and nps are passed over, and nodes and multipv stay 0 when absent.
  for (const Case& c : cases) {
    SearchInfo info;
    ASSERT_TRUE(parse_info_line(c.line, &info)) << c.line;
    EXPECT_EQ(info.depth, c.depth) << c.line;
    EXPECT_TRUE(info.has_score) << c.line;
    EXPECT_EQ(info.score, c.score) << c.line;
    EXPECT_EQ(info.mate, c.mate) << c.line;
    EXPECT_EQ(info.nodes, c.nodes) << c.line;
    EXPECT_EQ(info.multipv, c.multipv) << c.line;
    EXPECT_EQ(info.pv, c.pv) << c.line;
  }
  SearchInfo info;
  // What follows info string is free text, so its depth and pv are not read as a report.
  EXPECT_FALSE(parse_info_line("info string depth 3 pv h2e2", &info));
  // Nor is a report of time and nodes with no depth, score or pv.
  EXPECT_FALSE(parse_info_line("info time 20 nodes 400", &info));
  std::string key, text;
  // The key is the first word after id and the text the rest of the line, spaces included.
  ASSERT_TRUE(parse_id_line("id name Tervalo 1.0", &key, &text));
  EXPECT_EQ(key, "name");
  EXPECT_EQ(text, "Tervalo 1.0");
}

}  // namespace
