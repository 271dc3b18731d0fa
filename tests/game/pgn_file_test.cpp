#include "game/pgn_file.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "engine/board/fen.h"
#include "engine/text/text_encoding.h"
#include "file_bytes.h"
#include "full_disk.h"
#include "game/position_fen.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string NEW_GAME_TAGS =
    "[Event \"?\"]\n[Site \"?\"]\n[Date \"2024.3.7\"]\n[Round \"?\"]\n[Red \"Unknown\"]\n"
    "[Black \"Unknown\"]\n[Result \"*\"]\n";

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class PgnFileTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    folder = fs::temp_directory_path() / ("hanborel-pgn-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    GameTest::TearDown();
  }

  // Everything a failed load must leave alone.
  struct Snapshot {
    std::vector<GuiMove> moves;
    GuiBoard board;
    GuiBoard start;
    int side;
  };
  Snapshot snapshot() const {
    Snapshot s{moves_of(record), record.Board(), {}, record.SideToMove()};
    std::memcpy(s.start.squares, engine().settings().game_start_position, BOARD_SQUARES);
    return s;
  }
  void expect_unchanged(const Snapshot& before) const {
    EXPECT_EQ(moves_of(record), before.moves);
    EXPECT_EQ(record.Board(), before.board);
    GuiBoard start;
    std::memcpy(start.squares, engine().settings().game_start_position, BOARD_SQUARES);
    EXPECT_EQ(start, before.start);
    EXPECT_EQ(record.SideToMove(), before.side);
  }

  // Saves `record`, loads the file into a second record and expects the same game.
  void expect_round_trip(const std::string& name) {
    const fs::path path = folder / "round-trip.pgn";
    std::string error;
    ASSERT_TRUE(SaveGame(record, path.string(), &error)) << error;
    GameRecord again(&engine());
    const LoadResult result = LoadGame(again, path.string());
    ASSERT_TRUE(result.loaded) << name << ": " << result.error;
    EXPECT_EQ(result.stop, LoadStop::NONE) << name << ": " << load_message(result);
    EXPECT_EQ(moves_of(again), moves_of(record)) << name;
    EXPECT_EQ(again.FirstSide(), record.FirstSide()) << name;
    EXPECT_EQ(again.Moves().start(), record.Moves().start()) << name;
    EXPECT_EQ(again.Outcome(), record.Outcome()) << name;
    EXPECT_TRUE(keeps_every_tag(record.Tags(), again.Tags())) << name;
    // Saved again, the file is the same (a game without a date has the day of the save).
    EXPECT_EQ(GameFileBytes(again, "d"), file_bytes(path)) << name;
  }

  // Every tag of `before`, with its value (the FEN's may be written afresh), stands in `after` in
  // the same order.
  static bool keeps_every_tag(const std::vector<GameFileTag>& before,
                              const std::vector<GameFileTag>& after) {
    auto next = after.begin();
    for (const GameFileTag& tag : before) {
      next = std::find_if(next, after.end(), [&](const GameFileTag& t) {
        return t.name == tag.name && (t.value == tag.value || t.name == "FEN");
      });
      if (next == after.end()) {
        return false;
      }
      ++next;
    }
    return true;
  }

  fs::path folder;
};

TEST_F(PgnFileTest, InitialPositionWithoutMovesIsTheTagsAndTheResult) {
  EXPECT_EQ(GameFileText(record, "2024.3.7"), NEW_GAME_TAGS + "*\n");
}

TEST_F(PgnFileTest, RedFirstLayoutAndGbkBytes) {
  play(72, 42);  // 炮二平五
  play(79, 67);  // 马８进７
  play(70, 62);  // 马二进三
  EXPECT_EQ(GameFileText(record, "2024.3.7"),
            NEW_GAME_TAGS + "1.  炮二平五    马８进７ \n2.  马二进三 \n*\n");

  const fs::path path = folder / "red.pgn";
  ASSERT_TRUE(SaveGame(record, path.string()));
  const std::string bytes = file_bytes(path);
  EXPECT_TRUE(
      std::regex_search(bytes, std::regex("\\[Date \"\\d{4}\\.\\d{1,2}\\.\\d{1,2}\"\\]\n")));
  EXPECT_NE(bytes.find("\n1.  \xc5\xda\xb6\xfe\xc6\xbd\xce\xe5    \xc2\xed\xa3\xb8\xbd\xf8\xa3\xb7 "
                       "\n2.  \xc2\xed\xb6\xfe\xbd\xf8\xc8\xfd \n"),
            std::string::npos);
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  expect_round_trip("red first");
}

TEST_F(PgnFileTest, BlackFirstLayoutFromAFenStart) {
  GuiBoard start;
  int side;
  ASSERT_EQ(read_fen_tag_value("4k4/9/9/9/9/9/9/9/4A4/3AK4 b", &start, &side), nullptr);
  start.squares[26] = -7;  // a Black pawn on file 2, rank 6
  start.squares[63] = 7;   // a Red pawn on file 6, rank 3
  engine().set_game_start_position(start.squares);
  record.NewGame(SIDE_BLACK);
  engine().set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_BLACK);
  play(26, 25);  // 卒３进１
  play(63, 64);  // 兵三进一
  play(25, 24);  // 卒３进１
  EXPECT_EQ(GameFileText(record, "2024.3.7"), NEW_GAME_TAGS +
                                                  "[FEN \"4k4/9/9/2p6/9/9/6P2/9/4A4/3AK4 b\"]\n"
                                                  "1... 卒３进１ \n2.  兵三进一    卒３进１ \n*\n");
  expect_round_trip("black first");
}

TEST_F(PgnFileTest, ReadsTheFormsOfMoveText) {
  struct Case {
    const char* name;
    std::string text;
    int moves;
    LoadStop stop;
    std::string stop_token;
  };
  const Case cases[] = {
      {"single spaces, no trailing space", "1. 炮二平五 马８进７", 2, LoadStop::NONE, ""},
      {"no tag line", "\n  \n1.  炮二平五    马８进７ \n2.  马二进三 \n", 3, LoadStop::NONE, ""},
      {"comments and results", "1. 炮二平五 {好棋 1-0} 马８进７ 1/2-1/2\n2. 马二进三 0-1 *", 3,
       LoadStop::NONE, ""},
      {"unclosed comment", "1. 炮二平五 马８进７ {rest\n2. 马二进三", 2, LoadStop::NONE, ""},
      {"variation", "1. 炮二平五 (1. 马二进三 {x} (1. 兵七进一)) 马８进７", 2, LoadStop::NONE, ""},
      {"glued moves", "1.炮二平五马８进７ 2.马二进三", 3, LoadStop::NONE, ""},
      {"CRLF", "[Event \"x\"]\r\n\r\n1. 炮二平五 马８进７\r\n2. 马二进三\r\n", 3, LoadStop::NONE,
       ""},
      {"traditional glyphs", "1. 炮二平五 馬８進７ 2. 傌二進三 車９平８", 4, LoadStop::NONE, ""},
      {"annotations", "1. 炮二平五! 马８进７?! 2... 马二进三", 3, LoadStop::NONE, ""},
      {"next game", "1. 炮二平五 马８进７\n\n[Event \"2\"]\n1. 兵七进一", 2, LoadStop::NONE, ""},
      {"unreadable", "1. 炮二平五 马８进７ 2. 马二进三 炮九平十", 3, LoadStop::UNREADABLE,
       "炮九平十"},
      {"own piece taken", "1. 炮二平五 马８进７ 2. 车一平二", 2, LoadStop::ILLEGAL, "车一平二"},
      {"rook jumps a pawn", "1. 俥九進五", 0, LoadStop::ILLEGAL, "俥九進五"},
      {"missing Black move", "1. 炮二平五\n2. 马二进三 马８进７", 1, LoadStop::MISSING_BLACK, "2."},
      {"Black's number again after a comment",
       "1. 炮二平五 {中炮}\n1.        马８进７\n2. 马二进三 {x} 2... 车９平８", 4, LoadStop::NONE,
       ""},
      {"ICCS", "[Format \"ICCS\"]\n1. H2-E2 H9-G7 2. h0g2 i9h9 1-0", 4, LoadStop::NONE, ""},
      {"ICCS without its tag", "1. h2e2 h9g7\n2. H0-G2", 3, LoadStop::NONE, ""},
      {"WXF", "[Format \"WXF\"]\n1. C2.5 H8+7 2. H2+3 R9.8 3. R1.2 C8+4", 6, LoadStop::NONE, ""},
      {"WXF without its tag", "1.C2=5 h8+7\n2.H2+3", 3, LoadStop::NONE, ""},
      {"notations mixed", "1. 炮二平五 H8+7 2. h0g2", 3, LoadStop::NONE, ""},
      {"ICCS with a word after it", "h2e2 please", 1, LoadStop::UNREADABLE, "please"},
      {"WXF on an empty square", "1. C2.5 H8+7 2. C2.5", 2, LoadStop::UNREADABLE, "C2.5"},
      {"ICCS illegal", "1. H2-E2 H9-G7 2. E2-E9", 2, LoadStop::ILLEGAL, "E2-E9"},
  };
  for (const Case& c : cases) {
    const LoadResult result = LoadGameText(record, utf8_to_gbk(c.text));
    EXPECT_TRUE(result.loaded) << c.name;
    EXPECT_EQ(result.moves_read, c.moves) << c.name;
    EXPECT_EQ(record.MoveCount(), c.moves) << c.name;
    EXPECT_EQ(result.stop, c.stop) << c.name;
    EXPECT_EQ(result.stop_token, c.stop_token) << c.name;
  }
}

// Files as other programs write them in ICCS: the Format tag, upper-case squares with a dash,
// move numbers with or without a space, comments, a variation, a result, CRLF.
TEST_F(PgnFileTest, ReadsIccsFilesOfOtherPrograms) {
  const char* files[] = {
      "[Game \"Chinese Chess\"]\r\n[Event \"友谊赛\"]\r\n[Red \"甲\"]\r\n[Black \"乙\"]\r\n"
      "[Result \"1-0\"]\r\n[Format \"ICCS\"]\r\n\r\n"
      "1. H2-E2 H9-G7 2. H0-G2 {出马} I9-H9 3. I0-H0 (3. B0-C2) B9-C7\r\n"
      "4. H0-H6 B7-A7 5. H6-H7 A9-B9 1-0\r\n",
      "[Format \"ICCS\"]\n{start}\n1.H2-E2 H9-G7\n2.H0-G2 I9-H9\n3.I0-H0 B9-C7\n"
      "4.H0-H6 B7-A7\n5.H6-H7 A9-B9\n*\n",
      "[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\"]\n"
      "[Format \"ICCS\"]\n1. h2-e2 h9-g7 2. h0-g2 i9-h9 3. i0-h0 b9-c7 4. h0-h6 b7-a7 "
      "5. h6-h7 a9-b9 1/2-1/2\n",
  };
  for (const char* file : files) {
    const LoadResult result = LoadGameText(record, utf8_to_gbk(file));
    ASSERT_TRUE(result.loaded) << file;
    EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
    EXPECT_EQ(result.moves_read, 10) << file;
    EXPECT_EQ(fen_tag_value(record.Board(), record.SideToMove()),
              "1rbakabr1/9/c1n3nR1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C1N2/9/RNBAKAB2 r");
  }
}

// Written in WXF or ICCS, a game says so in its Format tag (in the place of one it had) and reads
// back the same, with its variations, comments and tags; in Chinese it has no Format tag.
TEST_F(PgnFileTest, WritesEachNotationWithTheGamesTags) {
  ASSERT_TRUE(LoadGameText(record, utf8_to_gbk("{开局}\n1. 炮二平五 马８进７ (1... 炮８平５ "
                                               "{顺炮}) 2. 马二进三 {出马} 车９平８"))
                  .loaded);
  record.SetTags({{"Event", "全国赛"},
                  {"Red", "甲"},
                  {"Black", "乙"},
                  {"ECCO", "A01"},
                  {"Format", "Digit"},
                  {"Opening", "中炮"}});
  record.SetOutcome({GameResult::RED_WINS});
  const auto tags = [](const std::string& format) {
    return "[Event \"全国赛\"]\n[Site \"?\"]\n[Date \"2024.3.7\"]\n[Round \"?\"]\n[Red \"甲\"]\n"
           "[Black \"乙\"]\n[Result \"1-0\"]\n[ECCO \"A01\"]\n" +
           format + "[Opening \"中炮\"]\n";
  };
  EXPECT_EQ(GameFileText(record, "2024.3.7", Notation::WXF),
            tags("[Format \"WXF\"]\n") +
                "{开局}\n1.  C2.5    H8+7 \n(1... C8.5 {顺炮} )\n"
                "2.  H2+3 {出马}\n2... R9.8 \n1-0\n");
  EXPECT_EQ(GameFileText(record, "2024.3.7", Notation::ICCS),
            tags("[Format \"ICCS\"]\n") +
                "{开局}\n1.  H2-E2    H9-G7 \n(1... H7-E7 {顺炮} )\n"
                "2.  H0-G2 {出马}\n2... I9-H9 \n1-0\n");
  const std::string chinese = GameFileText(record, "2024.3.7");
  EXPECT_EQ(chinese.substr(0, tags("").size()), tags(""));
  for (Notation notation : {Notation::WXF, Notation::ICCS}) {
    GameRecord again(&engine());
    const LoadResult result =
        LoadGameText(again, utf8_to_gbk(GameFileText(record, "2024.3.7", notation)));
    EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
    EXPECT_EQ(GameFileText(again, "2024.3.7"), chinese);
  }
}

// Why the game ended is written beside its result and read back; a reason of another program
// is kept as it stands.
TEST_F(PgnFileTest, TheReasonAGameEndedIsSavedAsItsTermination) {
  for (GameEnd end : {GameEnd::MATE, GameEnd::STALEMATE, GameEnd::NO_CAPTURE, GameEnd::TIME,
                      GameEnd::RESIGNATION, GameEnd::ENGINE_FAULT, GameEnd::PERPETUAL_CHECK,
                      GameEnd::PERPETUAL_CHASE, GameEnd::REPETITION}) {
    ASSERT_TRUE(LoadGameText(record, "1. 炮二平五 马８进７\n").loaded);
    record.SetOutcome({GameResult::BLACK_WINS, end});
    const std::string text = GameFileText(record, "2024.3.7");
    EXPECT_NE(text.find(std::string("[Termination \"") + end_words(end) + "\"]"), std::string::npos)
        << text;
    GameRecord again(&engine());
    ASSERT_TRUE(LoadGameText(again, text).loaded);
    EXPECT_EQ(again.Outcome(), (GameOutcome{GameResult::BLACK_WINS, end}));
  }
  ASSERT_TRUE(
      LoadGameText(record, "[Result \"1-0\"]\n[Termination \"normal\"]\n1. 炮二平五\n").loaded);
  EXPECT_EQ(record.Outcome(), (GameOutcome{GameResult::RED_WINS, GameEnd::NONE}));
  EXPECT_EQ(record.Tag("Termination"), "normal");
  EXPECT_NE(GameFileText(record, "2024.3.7").find("[Termination \"normal\"]"), std::string::npos);
}

// A value with quotes of its own, as the XQF samples carry, is read whole.
TEST_F(PgnFileTest, TagValuesMayHoldQuotes) {
  const LoadResult result =
      LoadGameText(record, utf8_to_gbk("[Event \"\"中立杯\"象棋赛\"]\n1. 炮二平五"));
  ASSERT_EQ(result.tags.size(), 1u);
  EXPECT_EQ(result.tags[0].value, "\"中立杯\"象棋赛");
}

TEST_F(PgnFileTest, StopReportSaysWhereAndWhy) {
  const LoadResult result =
      LoadGameText(record, "[Event \"x\"]\n1. 炮二平五 马８进７\n2. 马二进三 车１进３\n");
  EXPECT_EQ(result.stop, LoadStop::ILLEGAL);
  EXPECT_EQ(result.stop_move_number, 2);
  EXPECT_EQ(result.stop_side, SIDE_BLACK);
  EXPECT_EQ(load_message(result), "读入 3 步；在第 2 回合黑方的“车１进３”处停止（不合规则的着法）");
  // The engine holds the three moves that were read: Black is to move there.
  EXPECT_NE(engine().check_human_move(SIDE_BLACK, make_move_word(89, 88, ROOK, 0)),
            MoveVerdict::ILLEGAL);
}

TEST_F(PgnFileTest, LoadTellsTheWindowsAndReadsNames) {
  const LoadResult result =
      LoadGameText(record, "[Red \"许银川\"]\n[Black \"吕钦\"]\n1. 炮二平五 马８进７\n");
  ASSERT_TRUE(result.loaded);
  ASSERT_EQ(result.tags.size(), 2u);
  EXPECT_EQ(result.tags[0].value, "许银川");
  EXPECT_EQ(record.RedName(), "许银川");
  EXPECT_EQ(record.BlackName(), "吕钦");
  const std::vector<std::string> expected = {"newgame frame", "newgame view", "added 72-42",
                                             "added 79-67"};
  EXPECT_EQ(listener.events, expected);
}

// The tag lines of a file's text, in order.
std::vector<GameFileTag> tag_lines(const std::string& text) {
  std::vector<GameFileTag> tags;
  std::istringstream lines(text);
  std::string line;
  const std::regex tag_line(R"re(^\[(\S+) "((?:[^"\\]|\\.)*)"\]$)re");
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, tag_line)) {
      tags.push_back({match[1], std::regex_replace(match[2].str(), std::regex(R"(\\(.))"), "$1")});
    }
  }
  return tags;
}

// Files as we write them and as other programs do: whatever tags they carry come back from a
// save, in their order and with their values, with the game's result in its tag and after the
// moves, and the same moves.
TEST_F(PgnFileTest, OpenAndSaveGivesBackEveryTagTheResultAndTheMoves) {
  const std::string moves = "1. 炮二平五 马８进７\n2. 马二进三 车９平８\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* result;  // the Result written back
    int moves;
  };
  const std::string others =
      "[Game \"Chinese Chess\"]\n[Event \"全国个人赛\"]\n[Round \"\"]\n[Date \"4/17/1996\"]\n"
      "[Site \"\"]\n[Red \"许银川\"]\n[RedTeam \"广东\"]\n[Black \"吕钦\"]\n[BlackTeam \"广东\"]\n"
      "[Result \"1-0\"]\n[ECCO \"C55\"]\n"
      "[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\"]\n\n" +
      moves + "1-0\n";
  const Case cases[] = {
      {"ours",
       "[Event \"?\"]\n[Site \"北京\"]\n[Date \"2024.3.7\"]\n[Round \"3\"]\n[Red \"甲\"]\n"
       "[Black \"乙\"]\n[Result \"0-1\"]\n1.  炮二平五    马８进７ \n0-1\n",
       "0-1", 2},
      {"another program's, in GBK", utf8_to_gbk(others), "1-0", 4},
      {"another program's, in UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + others, "1-0", 4},
      {"unknown tags in an odd order, no Result",
       "[Red \"甲\"]\n[X-Clock \"40/3600\"]\n[Event \"友谊赛\"]\n[Annotator \"张 \\\"老三\\\" "
       "C:\\\\\"]\n" +
           moves,
       "*", 4},
      {"no Result tag, a terminator", "[Event \"e\"]\n" + moves + "1/2-1/2\n", "1/2-1/2", 4},
      {"a Result and the same terminator", "[Result \"0-1\"]\n" + moves + " 0-1", "0-1", 4},
      {"a Result that is no result", "[Result \"红胜\"]\n" + moves, "红胜", 4},
      {"a name GBK lacks", "[Red \"김철수\"]\n[Black \"Ngô Lan Hương\"]\n" + moves, "*", 4},
      {"FEN with its counters", "[FEN \"4k4/9/9/9/9/9/9/9/4A4/3AK4 r - - 12 40\"]\n1. 帅五平四\n",
       "*", 1},
  };
  for (const Case& c : cases) {
    GameRecord read(&engine());
    const LoadResult result = LoadGameText(read, c.bytes);
    ASSERT_TRUE(result.loaded) << c.name << ": " << result.error;
    ASSERT_EQ(result.stop, LoadStop::NONE) << c.name << ": " << load_message(result);
    EXPECT_EQ(read.MoveCount(), c.moves) << c.name;

    const fs::path path = folder / "saved.pgn";
    std::string error;
    ASSERT_TRUE(SaveGame(read, path.string(), &error)) << c.name << ": " << error;
    const std::string saved = decode_game_file(file_bytes(path));
    const std::vector<GameFileTag> written = tag_lines(saved);
    EXPECT_TRUE(keeps_every_tag(result.tags, written)) << c.name << ":\n" << saved;
    const auto result_tag = std::find_if(written.begin(), written.end(),
                                         [](const GameFileTag& t) { return t.name == "Result"; });
    ASSERT_NE(result_tag, written.end()) << c.name;
    EXPECT_EQ(result_tag->value, c.result) << c.name;
    GameResult expected;
    const std::string terminator = read_result_token(c.result, &expected) ? c.result : "*";
    EXPECT_TRUE(saved.ends_with("\n" + terminator + "\n")) << c.name << ":\n" << saved;

    GameRecord again(&engine());
    ASSERT_TRUE(LoadGame(again, path.string()).loaded) << c.name;
    EXPECT_EQ(moves_of(again), moves_of(read)) << c.name;
    EXPECT_EQ(again.Outcome(), read.Outcome()) << c.name;
    EXPECT_EQ(GameFileBytes(again, "d"), file_bytes(path)) << c.name;
  }
}

// Damaged tags are written so that they read back: bytes that do not decode become "?", and a
// FEN whose control character would cut it on its line is written afresh from the start.
TEST_F(PgnFileTest, DamagedTagsAreWrittenSoThatTheyReadBack) {
  const std::string texts[] = {
      "[Ev\xffnt \"x\xffy\"]\n1. 炮二平五\n",
      "[FEN \"4k4/9/\x01"
      "9/9/9/9/9/9/4A4/3AK4 r\"]\n1. 帅五平四\n",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(LoadGameText(record, text).loaded) << text;
    ASSERT_EQ(record.MoveCount(), 1) << text;
    expect_round_trip(text);
  }
  EXPECT_EQ(record.Tag("FEN"),
            "4k4/9/\x01"
            "9/9/9/9/9/9/4A4/3AK4 r");  // the game keeps it
  ASSERT_TRUE(LoadGameText(record, texts[0]).loaded);
  EXPECT_EQ(record.Tag("Ev?nt"), "x?y");
  EXPECT_EQ(GameFileBytes(record, "d"), utf8_to_gbk(GameFileText(record, "d")));  // still GBK
}

// A comment of numbered points in GBK ("⒈⒉⒊") reads as Big5 notation ("１２３"): the game is
// still written in GBK and reads back as it was, with or without moves.
TEST_F(PgnFileTest, ACommentThatReadsAsBig5NotationKeepsTheFileGbk) {
  const std::string texts[] = {
      "{要点：⒈⒉⒊⒋⒌⒍⒎⒏ 白雪皑皑}\n1. 炮二平五 {⒈⒉⒊⒋⒌}\n",
      "[Event \"?\"]\n{要点：⒈⒉⒊⒋⒌⒍⒎⒏ 白雪皑皑}\n*\n",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(LoadGameText(record, text).loaded) << text;
    EXPECT_EQ(GameFileBytes(record, "d"), utf8_to_gbk(GameFileText(record, "d"))) << text;
    expect_round_trip(text);
  }
}

// A collection lists each of its games with its tags and result, skips what lies between games
// (a "[" line inside a comment is no game), and loads any of them.
TEST_F(PgnFileTest, ACollectionListsAndLoadsEachGame) {
  const std::string text =
      "Games of the club, exported by hand\n\n"
      "[Event \"一\"]\n[Red \"甲\"]\n[Black \"乙\"]\n[Result \"1-0\"]\n"
      "1. 炮二平五 {a comment\n[not a tag]} 马８进７\n1-0\n"
      "[Event \"二\"]\n[Red \"丙\"]\n[Date \"2024.1.2\"]\n\n1. 兵七进一 0-1\n\n"
      "[Event \"三\"]\n1. 马二进三 马８进７ 2. 车一平二\n"
      // Games of tags alone, one after another, as real collections have them.
      "[Event \"四\"]\n[Red \"丁\"]\n[Event \"五\"]\n";
  const GameCollection collection = ReadGameCollectionText(utf8_to_gbk(text));
  ASSERT_EQ(collection.games.size(), 5u);
  EXPECT_EQ(collection.encoding, TextEncoding::GBK);
  EXPECT_EQ(collection.games[0].tags.size(), 4u);
  EXPECT_EQ(collection.games[0].result, GameResult::RED_WINS);
  EXPECT_EQ(collection.games[1].result, GameResult::BLACK_WINS);  // its terminator's
  EXPECT_EQ(collection.games[2].result, GameResult::UNFINISHED);
  const int moves[] = {2, 1, 3, 0, 0};
  const char* reds[] = {"甲", "丙", "Unknown", "丁", "Unknown"};
  for (size_t i = 0; i < 5; ++i) {
    const LoadResult result = LoadCollectionGame(record, collection, i);
    ASSERT_TRUE(result.loaded) << i << ": " << result.error;
    EXPECT_EQ(result.stop, LoadStop::NONE) << i << ": " << load_message(result);
    EXPECT_EQ(record.MoveCount(), moves[i]) << i;
    EXPECT_EQ(record.RedName(), reds[i]) << i;
    EXPECT_EQ(record.Outcome().result, collection.games[i].result) << i;
  }
  EXPECT_FALSE(LoadCollectionGame(record, collection, 5).loaded);
  EXPECT_EQ(record.Tag("Event"), "五");  // a number beyond the games changes nothing

  // The real collection: a thousand games, one after another, each with its players.
  std::string error;
  GameCollection real;
  ASSERT_TRUE(ReadGameCollection(
      (fs::path(HANBOREL_TESTDATA) / "ccpd" / "collection-1000.pgn").string(), &real, &error))
      << error;
  ASSERT_EQ(real.games.size(), 1000u);
  for (size_t i : {size_t{0}, size_t{499}, size_t{999}}) {
    const LoadResult result = LoadCollectionGame(record, real, i);
    ASSERT_TRUE(result.loaded) << i;
    EXPECT_EQ(result.stop, LoadStop::NONE) << i << ": " << load_message(result);
    EXPECT_GT(record.MoveCount(), 10) << i;
    EXPECT_FALSE(record.RedName().empty()) << i;
    EXPECT_EQ(record.Outcome().result, real.games[i].result) << i;
  }
  EXPECT_FALSE(ReadGameCollection((folder / "missing.pgn").string(), &real, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(PgnFileTest, PositionFenCountsPliesSinceACaptureAndMoves) {
  EXPECT_EQ(position_fen(record), START_FEN);
  play(72, 42);  // 炮二平五
  EXPECT_TRUE(position_fen(record).ends_with(" b - - 1 1"));
  play(79, 67);  // 马８进７
  EXPECT_TRUE(position_fen(record).ends_with(" w - - 2 2"));
  play(42, 46);  // 炮五进四, taking the pawn
  EXPECT_TRUE(position_fen(record).ends_with(" b - - 0 2"));

  // A start whose FEN gives its counters: they go on from there.
  ASSERT_TRUE(LoadGameText(record, "[FEN \"3ak4/9/9/9/9/9/9/9/4A4/3K5 b - - 5 20\"]\n1... 士４进５")
                  .loaded);
  EXPECT_EQ(position_fen(record), "4k4/4a4/9/9/9/9/9/9/4A4/3K5 w - - 6 21");
}

TEST_F(PgnFileTest, FenTagSetsTheStartForLaterNewGames) {
  // A full six-field FEN with Black to move, as real files carry it.
  const LoadResult result = LoadGameText(
      record,
      "[FEN \"4kc3/4a4/b2a4b/2P2RP2/4r4/7N1/9/5A3/5K3/9 b - - 0 1\"]\n\n1.     士５进６\n"
      "2. 车四进一 车５进４\n");
  ASSERT_TRUE(result.loaded) << result.error;
  EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
  EXPECT_EQ(record.FirstSide(), SIDE_BLACK);
  EXPECT_EQ(record.MoveCount(), 3);
  EXPECT_EQ(record.SideToMove(), SIDE_RED);
  GuiBoard fen_start;
  int side;
  ASSERT_EQ(read_fen_tag_value("4kc3/4a4/b2a4b/2P2RP2/4r4/7N1/9/5A3/5K3/9 b", &fen_start, &side),
            nullptr);
  EXPECT_EQ(record.Moves().start(), fen_start);
  record.NewGame(SIDE_RED);
  EXPECT_EQ(record.Board(), fen_start);
}

TEST_F(PgnFileTest, FenPlacementRule) {
  GuiBoard board;
  int side = -1;
  // "x" and "1" take one point each, a tenth file and an eleventh row are dropped, and a value
  // without a side field means Red.
  ASSERT_EQ(read_fen_tag_value("3k1x3r/9/9/9/9/9/9/9/9/4K4/p8", &board, &side), nullptr);
  EXPECT_EQ(side, SIDE_RED);
  GuiBoard expected{};
  expected.squares[39] = -1;
  expected.squares[40] = 1;
  EXPECT_EQ(board, expected);
  EXPECT_EQ(fen_tag_value(expected, SIDE_BLACK), "3k5/9/9/9/9/9/9/9/9/4K4 b");
  ASSERT_EQ(read_fen_tag_value("3k5/9/9/9/9/9/9/9/9/4K4 r", &board, &side), nullptr);
  EXPECT_EQ(side, SIDE_RED);
  ASSERT_EQ(read_fen_tag_value("3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1", &board, &side), nullptr);
  EXPECT_EQ(side, SIDE_RED);
}

TEST_F(PgnFileTest, GameOverAfterLoadingAMate) {
  const LoadResult result = LoadGameText(record, "[FEN \"3k5/3R5/3R5/9/9/9/9/9/9/4K4 b\"]\n");
  ASSERT_TRUE(result.loaded) << result.error;
  EXPECT_TRUE(record.IsGameOver());
  EXPECT_EQ(listener.events.back(), "disable");
}

TEST_F(PgnFileTest, BadFilesLeaveTheGameAlone) {
  play(12, 42);
  std::mt19937 random(11);
  std::string garbage(4096, '\0');
  for (char& c : garbage) {
    c = static_cast<char>(random());
  }
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"binary garbage", garbage},
      {"no king in the FEN", "[FEN \"rnbaaabnr/9/9/9/9/9/9/9/9/RNBAKABNR r\"]\n1. 炮二平五\n"},
      {"FEN of nothing", "[FEN \"\"]\n"},
      {"text without moves", "这不是棋谱。\nhello world\n"},
  };
  for (const Case& c : cases) {
    const Snapshot before = snapshot();
    const LoadResult result = LoadGameText(record, c.bytes);
    EXPECT_FALSE(result.loaded) << c.name;
    EXPECT_FALSE(result.error.empty()) << c.name;
    expect_unchanged(before);
  }
  const Snapshot before = snapshot();
  const LoadResult missing = LoadGame(record, (folder / "missing.pgn").string());
  EXPECT_FALSE(missing.loaded);
  EXPECT_NE(load_message(missing).find("打开棋谱失败"), std::string::npos);
  EXPECT_FALSE(LoadGame(record, folder.string()).loaded);  // a folder
  expect_unchanged(before);
}

TEST_F(PgnFileTest, RandomBytesNeverBreakTheReader) {
  std::mt19937 random(5);
  const std::string alphabet[] = {"炮", "二", "平", "五", "马",   "８", "进", "７",
                                  "前", "兵", "一", " ",  "\n",   "1.", "{",  "}",
                                  "(",  ")",  "[",  "\"", "\xff", "車"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 80);
    for (int i = 0; i < length; ++i) {
      text += alphabet[random() % std::size(alphabet)];
    }
    const LoadResult result = LoadGameText(record, text);
    if (result.loaded) {
      EXPECT_EQ(record.MoveCount(), result.moves_read);
    }
    EXPECT_FALSE(load_message(result).empty());
  }
}

TEST_F(PgnFileTest, RoundTripsCrowdedFilesAndLongGames) {
  // Three Red pawns on file 2 and two Black pairs, so the texts need ordinals and file marks.
  const LoadResult result =
      LoadGameText(record,
                   "[FEN \"3k5/9/2P6/2P6/2P5P/9/3p1p3/3p1p3/9/4K4 r\"]\n"
                   "1. 兵一进一 前４平３ 2. 一兵进一 后６平７ 3. 三兵平六 卒４进１");
  ASSERT_TRUE(result.loaded) << result.error;
  EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
  EXPECT_EQ(record.MoveCount(), 6);
  expect_round_trip("crowded pawns");
}

TEST_F(PgnFileTest, SaveReplacesAFileWholeAndFailsWithoutHarm) {
  play(72, 42);
  const fs::path path = folder / "game.pgn";
  write_bytes(path, "old game");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string error;
  ASSERT_TRUE(SaveGame(record, path.string(), &error)) << error;
  EXPECT_NE(file_bytes(path).find("\xc5\xda\xb6\xfe\xc6\xbd\xce\xe5"), std::string::npos);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A target that is a folder cannot be replaced; nothing is left behind.
  const fs::path taken = folder / "taken.pgn";
  fs::create_directory(taken);
  EXPECT_FALSE(SaveGame(record, taken.string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_FALSE(SaveGame(record, (folder / "no" / "such.pgn").string(), &error));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
    ++files;
  }
  EXPECT_EQ(files, 2);  // game.pgn and the folder taken.pgn
}

// A save on a full disk fails and leaves the saved game as it was, with nothing beside it; once
// there is room again the same save succeeds.
TEST_F(PgnFileTest, AFullDiskLeavesTheSavedGameWhole) {
  FullDisk disk;
  ASSERT_TRUE(disk.ready());
  const fs::path path = disk.dir() / "game.pgn";
  play(72, 42);
  std::string error;
  ASSERT_TRUE(SaveGame(record, path.string(), &error)) << error;
  const std::string old_game = file_bytes(path);
  play(79, 67);
  play(70, 62);

  ASSERT_TRUE(disk.fill(0)) << disk.way();
  EXPECT_FALSE(SaveGame(record, path.string(), &error)) << disk.way();
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(file_bytes(path), old_game) << disk.way();
  EXPECT_EQ(disk.files(), std::vector<std::string>{"game.pgn"}) << disk.way();

  disk.make_room();
  ASSERT_TRUE(SaveGame(record, path.string(), &error)) << error;
  GameRecord again(&engine());
  EXPECT_EQ(LoadGame(again, path.string()).moves_read, 3);
}

// Every real record must load completely, move by move as the file has them, and come back
// unchanged from our own file; the same games in UTF-8 and GBK read the same.
TEST_F(PgnFileTest, EveryCcpdRecordLoadsAndRoundTrips) {
  int files = 0;
  int black_first = 0;
  for (const char* sub : {"games", "positions"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(HANBOREL_TESTDATA) / "ccpd" / sub)) {
      const std::string name = entry.path().filename().string();
      const std::string bytes = file_bytes(entry.path());
      const LoadResult result = LoadGameText(record, bytes);
      ASSERT_TRUE(result.loaded) << name << ": " << result.error;
      EXPECT_EQ(result.encoding, TextEncoding::BIG5) << name;
      EXPECT_EQ(result.stop, LoadStop::NONE) << name << ": " << load_message(result);
      // One direction character per move in the move lines.
      const std::string text = decode_text(bytes, TextEncoding::BIG5);
      const std::string moves_part = text.substr(text.rfind("]\n") + 2);
      int directions = 0;
      for (char32_t c : utf8_to_code_points(moves_part)) {
        directions += c == U'進' || c == U'退' || c == U'平';
      }
      EXPECT_EQ(result.moves_read, directions) << name;
      black_first += record.FirstSide() == SIDE_BLACK;
      expect_round_trip(name);

      const std::vector<GuiMove> moves = moves_of(record);
      for (const std::string& other : {text, utf8_to_gbk(text)}) {
        const LoadResult again = LoadGameText(record, other);
        EXPECT_NE(again.encoding, TextEncoding::BIG5) << name;
        EXPECT_EQ(moves_of(record), moves) << name;
      }
      ++files;
    }
  }
  EXPECT_EQ(files, 250);
  EXPECT_GT(black_first, 0);
}

TEST_F(PgnFileTest, TruncatedFilesKeepTheMovesBeforeTheCut) {
  const std::string bytes =
      file_bytes(fs::path(HANBOREL_TESTDATA) / "ccpd" / "games" / "game0001.pgn");
  ASSERT_TRUE(LoadGameText(record, bytes).loaded);
  const std::vector<GuiMove> full = moves_of(record);
  for (size_t cut = bytes.size() / 2; cut < bytes.size(); cut += 7) {
    const LoadResult result = LoadGameText(record, bytes.substr(0, cut));
    ASSERT_TRUE(result.loaded);
    const std::vector<GuiMove> read = moves_of(record);
    ASSERT_LE(read.size(), full.size());
    EXPECT_TRUE(std::equal(read.begin(), read.end(), full.begin())) << cut;
  }
}

}  // namespace
