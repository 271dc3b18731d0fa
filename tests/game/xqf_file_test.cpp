// XQF files: the two real samples against their published conversion, the tree of an encrypted
// file built here from the sample's own header and key, every version's piece table, damaged
// files, and our version 1.0 files read back.

#include "game/xqf_file.h"

#include <filesystem>
#include <random>

#include "engine/board/fen.h"
#include "engine/text/text_encoding.h"
#include "file_bytes.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path XQF_SAMPLES = fs::path(HANBOREL_TESTDATA) / "xqf";

int square(const char* iccs) {
  return (iccs[0] - 'a') * 10 + (iccs[1] - '0');
}

// SAMPLE.XQF's key as the format's description gives it: the offsets of the from-squares, the
// to-squares and the comment lengths, the piece table's offset and the key stream.
constexpr int SAMPLE_FROM_KEY = 196;
constexpr int SAMPLE_TO_KEY = 52;
constexpr int SAMPLE_COMMENT_KEY = 11163;
constexpr int SAMPLE_PIECE_KEY = 44;
constexpr uint8_t SAMPLE_STREAM[32] = {
    0x48, 0x08, 0x02, 0x08, 0x20, 0x40, 0x2e, 0x10, 0x68, 0x50, 0x28, 0x04, 0x68, 0x54, 0x20, 0x0c,
    0x60, 0x0c, 0x20, 0x04, 0x6c, 0x4c, 0x26, 0x00, 0x40, 0x48, 0x28, 0x14, 0x64, 0x48, 0x2e, 0x1c};

constexpr uint8_t CONTINUES = 0x80, ALTERNATIVE = 0x40, COMMENTED = 0x20;

struct Record {
  const char* move;  // ICCS; nullptr for the root
  uint8_t flags;
  std::string comment = "";  // UTF-8
};

// An encrypted file with SAMPLE.XQF's header (its handicap start: Red has rooks, knights,
// cannons and the king) and these records, written as the format describes. The flags' low
// bits and the fourth byte carry noise that readers must ignore.
std::string encrypted_file(const std::vector<Record>& records, int version = 18) {
  std::string bytes = file_bytes(XQF_SAMPLES / "SAMPLE.XQF").substr(0, 0x400);
  bytes[2] = static_cast<char>(version);
  if (version < 12) {
    // Before 1.2 the table is not rotated: slot i lies in byte i.
    const std::string table = bytes.substr(0x10, 32);
    for (int slot = 0; slot < 32; ++slot) {
      bytes[0x10 + slot] = table[((slot - SAMPLE_PIECE_KEY - 1) % 32 + 32) % 32];
    }
  }
  std::string plain;
  for (const Record& record : records) {
    const int from = record.move ? square(record.move) : 0;
    const int to = record.move ? square(record.move + 2) : 0;
    plain += static_cast<char>(from + 24 + SAMPLE_FROM_KEY);
    plain += static_cast<char>(to + 32 + SAMPLE_TO_KEY);
    plain += static_cast<char>(record.flags | 0x15);
    plain += static_cast<char>(0xA7);
    if (record.flags & COMMENTED) {
      const std::string text = utf8_to_gbk(record.comment);
      const int32_t stored = static_cast<int32_t>(text.size()) + SAMPLE_COMMENT_KEY;
      plain.append(reinterpret_cast<const char*>(&stored), 4);
      plain += text;
    }
  }
  for (size_t i = 0; i < plain.size(); ++i) {
    bytes += static_cast<char>(static_cast<uint8_t>(plain[i]) + SAMPLE_STREAM[i % 32]);
  }
  return bytes;
}

// The move text of a game (no tags, no result), variations in brackets, moves in ICCS.
std::string moves_text(const GameRecord& record) {
  std::string text = GameFileText(record, "d", Notation::ICCS);
  text = text.substr(text.find("[Format \"ICCS\"]\n") + 16);
  text.erase(text.rfind('\n', text.size() - 2) + 1);  // the result's line
  return text;
}

class XqfFileTest : public GameTest {
 protected:
  std::string tag(const LoadResult& result, const char* name) const {
    for (const GameFileTag& t : result.tags) {
      if (t.name == name) return t.value;
    }
    return "<none>";
  }
};

std::vector<std::string> comments_of(const GameRecord& record) {
  std::vector<std::string> comments;
  const TreeNode* node = record.Tree().root();
  for (; node != nullptr; node = node->main_child()) {
    if (!node->comment.empty()) comments.push_back(node->comment);
  }
  return comments;
}

TEST_F(XqfFileTest, SampleReadsAsItsPublishedConversion) {
  GameRecord pgn(&engine());
  const LoadResult expected = LoadGame(pgn, (XQF_SAMPLES / "SAMPLE.PGN").string());
  ASSERT_EQ(expected.stop, LoadStop::NONE) << load_message(expected);
  ASSERT_EQ(pgn.MoveCount(), 75);

  const LoadResult result = LoadGame(record, (XQF_SAMPLES / "SAMPLE.XQF").string());
  ASSERT_TRUE(result.loaded) << result.error;
  EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
  EXPECT_TRUE(result.notes.empty()) << load_message(result);
  EXPECT_EQ(result.moves_read, 75);
  EXPECT_EQ(moves_of(record), moves_of(pgn));
  EXPECT_EQ(record.Moves().start(), pgn.Moves().start());
  EXPECT_EQ(fen_tag_value(record.Moves().start(), record.FirstSide()),
            "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/9/1C5C1/9/RN2K2NR r");
  // The PGN keeps the XQF's comments with the line breaks of its own text file.
  std::vector<std::string> published = comments_of(pgn);
  for (std::string& comment : published) {
    comment.erase(std::remove(comment.begin(), comment.end(), '\r'), comment.end());
  }
  EXPECT_EQ(published.size(), 12u);
  EXPECT_EQ(comments_of(record), published);
  for (const char* name : {"Event", "Date", "Site", "Red", "Black", "Result"}) {
    EXPECT_EQ(tag(result, name), tag(expected, name)) << name;
  }
  EXPECT_EQ(record.RedName(), "许银川");
  EXPECT_EQ(record.BlackName(), "聂卫平");
}

TEST_F(XqfFileTest, SecondSampleIsAWholeLegalGameWithEveryHeaderString) {
  const LoadResult result = LoadGame(record, (XQF_SAMPLES / "XQFEXAMA.XQF").string());
  ASSERT_TRUE(result.loaded) << result.error;
  EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
  EXPECT_TRUE(result.notes.empty()) << load_message(result);
  EXPECT_EQ(result.moves_read, 110);  // every one legal: the reader stops at the first that is not
  EXPECT_EQ(std::memcmp(record.Moves().start().squares, initial_position, BOARD_SQUARES), 0);
  EXPECT_EQ(record.FirstSide(), SIDE_RED);
  EXPECT_EQ(comments_of(record).size(), 11u);
  const std::pair<const char*, const char*> tags[] = {
      {"Title", "仙人指路对起马局"},
      {"Event", "\"中立杯\"象棋电视快棋赛"},
      {"Date", "1997年11月16日"},
      {"Site", "北京"},
      {"Red", "柳大华"},
      {"Black", "吕  钦"},
      {"Result", "0-1"},
      {"Author", "过河象"},
  };
  for (const auto& [name, value] : tags) EXPECT_EQ(tag(result, name), value) << name;
}

// The records come depth first, each move's continuation before its alternatives; comments
// sit on any record, the root's before the first move.
const std::vector<Record> TREE = {
    {nullptr, CONTINUES | COMMENTED, "让九子\r\n第二行\r\n"},
    {"h0g2", CONTINUES | ALTERNATIVE | COMMENTED, "马二进三"},
    {"h9g7", CONTINUES | ALTERNATIVE},
    {"i0h0", 0},
    {"b9c7", CONTINUES | COMMENTED, "马２进３"},
    {"i0h0", ALTERNATIVE},
    {"b0c2", 0},
    {"b0c2", CONTINUES},
    {"b9c7", 0},
};
const char* const TREE_MOVES =
    "{让九子\n第二行}\n"
    "1.  H0-G2 {马二进三}\n"
    "(1.  B0-C2 B9-C7 )\n"
    "1... H9-G7 \n"
    "(1... B9-C7 {马２进３} 2.  I0-H0 (2.  B0-C2 ) )\n"
    "2.  I0-H0 \n";

TEST_F(XqfFileTest, EncryptedFilesHoldTheWholeTreeInEveryVersion) {
  for (int version : {11, 12, 15, 18}) {
    SCOPED_TRACE(version);
    const LoadResult result = LoadXqfGame(record, encrypted_file(TREE, version));
    ASSERT_TRUE(result.loaded) << result.error;
    EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
    EXPECT_TRUE(result.notes.empty()) << load_message(result);
    EXPECT_EQ(result.moves_read, 3);
    EXPECT_EQ(moves_text(record), TREE_MOVES);
    EXPECT_EQ(fen_tag_value(record.Moves().start(), record.FirstSide()),
              "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/9/1C5C1/9/RN2K2NR r");
  }
}

TEST_F(XqfFileTest, BlackMovesFirstWhenTheFirstMoveIsBlacks) {
  const LoadResult result =
      LoadXqfGame(record, encrypted_file({{nullptr, CONTINUES}, {"h7e7", CONTINUES}, {"b2e2", 0}}));
  ASSERT_TRUE(result.loaded) << result.error;
  EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
  EXPECT_EQ(record.FirstSide(), SIDE_BLACK);
  EXPECT_EQ(record.MoveCount(), 2);
}

// Damaged files: what can be read is kept, what cannot is said.
TEST_F(XqfFileTest, IllegalMovesEndTheirLineAndSaySo) {
  // The main line's third move is not legal (the knight on b0 cannot reach e2): the two before
  // it stay. A variation's illegal move ends that variation only; a corrupt square is illegal.
  const std::vector<Record> records = {
      {nullptr, CONTINUES},
      {"h0g2", CONTINUES},
      {"h9g7", CONTINUES | ALTERNATIVE},
      {"b0e2", 0},
      {"a9a9", CONTINUES | ALTERNATIVE},  // no move at all
      {"i0h0", 0},
      {"b9c7", 0},
  };
  const LoadResult result = LoadXqfGame(record, encrypted_file(records));
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.stop, LoadStop::ILLEGAL);
  EXPECT_EQ(result.stop_token, "b0e2");
  EXPECT_EQ(result.stop_move_number, 2);
  EXPECT_EQ(result.stop_side, SIDE_RED);
  EXPECT_EQ(result.moves_read, 2);
  EXPECT_EQ(moves_text(record), "1.  H0-G2    H9-G7 \n(1... B9-C7 )\n");
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(load_message(result),
            "读入 2 步；在第 2 回合红方的“b0e2”处停止（不合规则的着法）；"
            "变着在第 1 回合黑方的“a9a9”处结束（不合规则的着法）");
}

TEST_F(XqfFileTest, CutFilesKeepEveryWholeMoveBeforeTheCut) {
  const std::string bytes = file_bytes(XQF_SAMPLES / "SAMPLE.XQF");
  ASSERT_TRUE(LoadXqfGame(record, bytes).loaded);
  const std::vector<GuiMove> full = moves_of(record);
  const std::vector<std::string> comments = comments_of(record);
  // Every cut in the header and the first records, then every 13th byte.
  for (size_t cut = 0; cut < bytes.size(); cut += cut < 0x560 ? 1 : 13) {
    const LoadResult result = LoadXqfGame(record, bytes.substr(0, cut));
    if (cut < 0x400) {
      EXPECT_FALSE(result.loaded) << cut;
      EXPECT_EQ(result.error, cut < 2 ? "不是 XQF 棋谱文件" : "XQF 文件不完整：文件头被截断");
      continue;
    }
    ASSERT_TRUE(result.loaded) << cut;
    EXPECT_EQ(result.stop, LoadStop::NONE) << cut;
    ASSERT_EQ(result.notes.size(), 1u) << cut;
    EXPECT_EQ(result.notes[0], "文件不完整，读入了截断处之前的全部着法");
    const std::vector<GuiMove> read = moves_of(record);
    ASSERT_LE(read.size(), full.size());
    EXPECT_TRUE(std::equal(read.begin(), read.end(), full.begin())) << cut;
    // A comment is there whole or not at all.
    for (const std::string& comment : comments_of(record)) {
      EXPECT_NE(std::find(comments.begin(), comments.end(), comment), comments.end()) << cut;
    }
  }
}

TEST_F(XqfFileTest, AbsurdLengthsAreClampedOrStopTheReading) {
  // A comment longer than the rest of the file: the moves before it stay.
  std::string bytes = encrypted_file(TREE);
  const size_t length_at = 0x400 + 4;  // the root's comment length
  bytes[length_at + 3] = static_cast<char>(bytes[length_at + 3] + 0x40);
  LoadResult result = LoadXqfGame(record, bytes);
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.moves_read, 0);
  EXPECT_EQ(result.notes, std::vector<std::string>{"文件不完整，读入了截断处之前的全部着法"});

  // A name longer than its 16-byte field is cut to the field, at a character boundary.
  bytes = encrypted_file(TREE);
  bytes[0x130] = static_cast<char>(200);
  const std::string long_name = utf8_to_gbk("许银川许银川许银川");
  std::copy(long_name.begin(), long_name.end(), bytes.begin() + 0x131);
  result = LoadXqfGame(record, bytes);
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(tag(result, "Red"), "许银川许银川许");  // 15 bytes hold seven characters and a half
}

TEST_F(XqfFileTest, StartPositionsTheTableCannotGive) {
  GameRecord before(&engine());
  // Two pieces on one square, or no king: a full game falls back to the standard array and
  // says so; a composed position cannot be read and nothing changes.
  for (const bool full_game : {true, false}) {
    SCOPED_TRACE(full_game);
    std::string bytes = encrypted_file({{nullptr, 0}});
    bytes[0x40] = full_game ? 0 : 3;
    bytes[0x10 + 31 - 16] = bytes[0x10 + 31 - 17];  // a slot takes its neighbour's square
    engine().set_game_start_position(initial_position);
    record.NewGame(SIDE_RED);
    play(72, 42);
    const LoadResult result = LoadXqfGame(record, bytes);
    if (full_game) {
      ASSERT_TRUE(result.loaded);
      EXPECT_EQ(std::memcmp(record.Moves().start().squares, initial_position, BOARD_SQUARES), 0);
      ASSERT_EQ(result.notes.size(), 1u);
      EXPECT_EQ(result.notes[0].find("棋子表无效"), 0u) << result.notes[0];
    } else {
      EXPECT_FALSE(result.loaded);
      EXPECT_EQ(result.error.find("XQF 文件的开局局面无效"), 0u) << result.error;
      EXPECT_EQ(record.MoveCount(), 1);
    }
  }
  EXPECT_FALSE(LoadXqfGame(record, "PK\x03\x04").loaded);
}

TEST_F(XqfFileTest, OurFilesAreVersionOneAndReadBack) {
  const std::string root_comment = "开局\n说明";
  LoadXqfGame(record, encrypted_file(TREE));
  std::vector<GameFileTag> tags = {{"Event", "全国赛"}, {"Date", "2024.5.1"}, {"Site", "北京"},
                                   {"Red", "甲"},       {"Black", "乙"},      {"Result", "1/2-1/2"},
                                   {"Annotator", "丙"}, {"Author", "丁"},     {"Title", "中炮局"}};
  std::string bytes, error;
  record.SetTags(tags);
  record.SetOutcome({GameResult::DRAW});
  ASSERT_TRUE(XqfFileBytes(record, &bytes, &error)) << error;
  EXPECT_EQ(bytes.substr(0, 3), "XQ\x0A");
  // The root record: fixed squares, "more follows", the reserved 0xFF, the comment's length.
  const std::string gbk_comment = utf8_to_gbk("让九子\r\n第二行");
  EXPECT_EQ(bytes.substr(0x400, 4), "\x18\x20\xF0\xFF");
  EXPECT_EQ(static_cast<uint8_t>(bytes[0x404]), gbk_comment.size());
  EXPECT_EQ(bytes.substr(0x408, gbk_comment.size()), gbk_comment);

  GameRecord again(&engine());
  const LoadResult result = LoadXqfGame(again, bytes);
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.stop, LoadStop::NONE);
  EXPECT_EQ(moves_text(again), "{让九子\n第二行}\n1.  H0-G2 {马二进三}\n1... H9-G7 \n2.  I0-H0 \n");
  for (const GameFileTag& t : tags) EXPECT_EQ(tag(result, t.name.c_str()), t.value) << t.name;

  // No moves: the root record alone.
  record.NewGame(SIDE_RED);
  ASSERT_TRUE(XqfFileBytes(record, &bytes, &error));
  EXPECT_EQ(bytes.size(), 0x408u);
  EXPECT_EQ(bytes.substr(0x400), std::string("\x18\x20\x00\xFF\0\0\0\0", 8));
}

// A value cut to its field at a space or line break: the file holds what reads back, so a game
// read from our file and saved again gives the same bytes.
TEST_F(XqfFileTest, AFieldCutAtPaddingIsWrittenAsItReadsBack) {
  const struct {
    const char* red;
    const char* read;
  } cases[] = {{"abcdefghijklmn opq", "abcdefghijklmn"},
               {"abcdefghijklm\n opq", "abcdefghijklm"},
               {"许银川许银川许 ab", "许银川许银川许"},
               {"abcdefghijklm 许", "abcdefghijklm"},
               {"abcdefghijklm€许", "abcdefghijklm€"}};
  for (const auto& c : cases) {
    record.SetTags({{"Red", c.red}});
    std::string bytes, twice, error;
    ASSERT_TRUE(XqfFileBytes(record, &bytes, &error)) << error;
    GameRecord again(&engine());
    const LoadResult back = LoadXqfGame(again, bytes);
    ASSERT_TRUE(back.loaded) << c.red;
    EXPECT_EQ(tag(back, "Red"), c.read);
    ASSERT_TRUE(XqfFileBytes(again, &twice, &error)) << error;
    EXPECT_EQ(twice, bytes) << c.red;
  }
}

// Every real record written as XQF 1.0 reads back with its main line, start and tags.
TEST_F(XqfFileTest, EveryCcpdRecordRoundTripsThroughVersionOne) {
  int files = 0;
  for (const char* sub : {"games", "positions"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(HANBOREL_TESTDATA) / "ccpd" / sub)) {
      const std::string name = entry.path().filename().string();
      const LoadResult source = LoadGame(record, entry.path().string());
      ASSERT_EQ(source.stop, LoadStop::NONE) << name;
      std::string bytes, error;
      ASSERT_TRUE(XqfFileBytes(record, &bytes, &error)) << name << ": " << error;
      GameRecord again(&engine());
      const LoadResult back = LoadXqfGame(again, bytes);
      ASSERT_TRUE(back.loaded) << name << ": " << back.error;
      EXPECT_EQ(back.stop, LoadStop::NONE) << name << ": " << load_message(back);
      EXPECT_EQ(moves_of(again), moves_of(record)) << name;
      EXPECT_EQ(again.Moves().start(), record.Moves().start()) << name;
      EXPECT_EQ(again.FirstSide(), record.FirstSide()) << name;
      // A value longer than its field keeps what the field holds (less a character cut in two
      // and the spaces before the cut).
      for (const auto& [tag_name, field] : {std::pair{"Event", 64u},
                                            {"Date", 16u},
                                            {"Site", 16u},
                                            {"Red", 16u},
                                            {"Black", 16u},
                                            {"Result", 16u}}) {
        const std::string value = tag(source, tag_name);
        const std::string read = tag(back, tag_name);
        if (utf8_to_gbk(value).size() < field) {
          EXPECT_EQ(read, value.empty() ? "<none>" : value) << name << " " << tag_name;
        } else {
          EXPECT_EQ(value.substr(0, read.size()), read) << name << " " << tag_name;
          EXPECT_GE(utf8_to_gbk(read).size(), field - 4) << name << " " << tag_name;
        }
      }
      ++files;
    }
  }
  EXPECT_EQ(files, 250);
}

}  // namespace
