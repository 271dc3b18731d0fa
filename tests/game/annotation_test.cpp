// Move symbols (NAGs) and the commands a comment carries ([%cal], [%csl], [%eval]): read from
// files as other programs write them, kept per move in the main line and the variations, and
// written back so that they read again the same.

#include <gtest/gtest.h>

#include "engine/board/fen.h"
#include "game/comment_marks.h"
#include "game/move_symbols.h"
#include "game/pgn_file.h"
#include "game/review_note.h"
#include "game_fixture.h"

namespace {

std::string iccs(const TreeNode& node) {
  return iccs_square_text(node.move.from) + iccs_square_text(node.move.to);
}

std::string node_text(const TreeNode& node) {
  std::string text = iccs(node);
  for (int nag : node.nags) {
    text += " $" + std::to_string(nag);
  }
  if (!node.comment.empty()) {
    text += " {" + node.comment + "}";
  }
  return text;
}

// The tree from `first` on: its moves with their symbols and comments, each variation in
// brackets after the move it replaces.
std::string line_dump(const TreeNode* first) {
  std::string text;
  for (const TreeNode* node = first; node != nullptr; node = node->main_child()) {
    text += (text.empty() ? "" : " ") + node_text(*node);
    if (node == node->parent->children[0].get()) {
      for (size_t i = 1; i < node->parent->children.size(); ++i) {
        text += " (" + line_dump(node->parent->children[i].get()) + ")";
      }
    }
  }
  return text;
}

std::string tree_dump(const GameRecord& record) {
  const TreeNode* root = record.Tree().root();
  return (root->comment.empty() ? "" : "{" + root->comment + "} ") + line_dump(root->main_child());
}

class AnnotationTest : public GameTest {};

// Files written by hand the way chess programs write them: every symbol, command and comment
// lands on its move, and our file of the game reads back to the same tree, written again byte
// for byte the same.
TEST_F(AnnotationTest, OtherProgramsFilesReadWithEverythingAndRoundTrip) {
  struct Case {
    const char* name;
    const char* text;
    const char* tree;
  };
  const Case cases[] = {
      {"NAGs apart, a variation with its own",
       "[Event \"Study\"]\n{[%csl Ge0] 开局} 1. 炮二平五 $1 {[%eval 0.25] [%cal Gh2e2,Rb0c2] 中炮}"
       " 马８进７ $6\n2. 马二进三 (2. 马八进七 $5 {[%csl Rc2,Yg2]} 车９平８ $2) 车９平８ $3 "
       "{[%eval #-3]}\n3. 车一平二 $14 $18 *\n",
       "{[%csl Ge0] 开局} h2e2 $1 {[%eval 0.25] [%cal Gh2e2,Rb0c2] 中炮} h9g7 $6 h0g2 "
       "(b0c2 $5 {[%csl Rc2,Yg2]} i9h9 $2) i9h9 $3 {[%eval #-3]} i0h0 $14 $18"},
      {"symbols glued to the move, full-width ones and a check sign",
       "[Event \"e\"]\n1.炮二平五!? 马８进７？ 2.马二进三!! 车９平８?!\n3. 车一平二+ 马２进３ ?? "
       "*\n",
       "h2e2 $5 h9g7 $2 h0g2 $3 i9h9 $6 i0h0 b9c7 $4"},
      {"NAGs glued to the move, symbols standing apart",
       "[Event \"e\"]\n1. 炮二平五$1 马８进７ ! 2. 马二进三 $255 $0 $256 车９平８\n",
       "h2e2 $1 h9g7 $1 h0g2 $255 i9h9"},
      {"WXF and ICCS moves with symbols", "[Format \"WXF\"]\n1. C2.5! H8+7?? 2. H2+3 $2 *\n",
       "h2e2 $1 h9g7 $4 h0g2 $2"},
      {"ICCS", "[Format \"ICCS\"]\n1. H2-E2 $3 H9-G7!? (1... B9-C7 $2) *\n",
       "h2e2 $3 h9g7 $5 (b9c7 $2)"},
  };
  for (const Case& c : cases) {
    GameRecord read(&engine());
    const LoadResult result = LoadGameText(read, c.text);
    ASSERT_TRUE(result.loaded) << c.name << ": " << result.error;
    EXPECT_EQ(result.stop, LoadStop::NONE) << c.name << ": " << load_message(result);
    EXPECT_EQ(tree_dump(read), c.tree) << c.name;

    for (Notation notation : {Notation::CHINESE, Notation::WXF, Notation::ICCS}) {
      const std::string saved = GameFileBytes(read, "2024.5.6", notation);
      GameRecord again(&engine());
      const LoadResult back = LoadGameText(again, saved);
      ASSERT_TRUE(back.loaded) << c.name;
      EXPECT_EQ(back.stop, LoadStop::NONE) << c.name << ": " << load_message(back);
      EXPECT_EQ(tree_dump(again), c.tree) << c.name << "\n" << decode_game_file(saved);
      EXPECT_EQ(GameFileBytes(again, "2024.5.6", notation), saved) << c.name;
    }
  }
}

// A brace inside a comment cannot be written; the comment without it reads back as written.
TEST_F(AnnotationTest, ACommentThatLosesABraceIsWrittenTheSameTwice) {
  GameRecord read(&engine());
  ASSERT_TRUE(LoadGameText(read, "[Event \"e\"]\n1. 炮二平五 {中炮 {").loaded);  // cut short
  const std::string saved = GameFileBytes(read, "2024.5.6");
  GameRecord again(&engine());
  ASSERT_TRUE(LoadGameText(again, saved).loaded);
  EXPECT_EQ(GameFileBytes(again, "2024.5.6"), saved);
}

// The library reads the main line alone: symbols do not stop it and mark the game annotated.
TEST_F(AnnotationTest, TheMainLineReaderPassesSymbolsOver) {
  initialize_engine_tables();
  MainLineReader reader;
  const GameMainLine plain = reader.Read("1. 炮二平五 马８进７ 2. 马二进三\n");
  const GameMainLine marked = reader.Read("1. 炮二平五 $1 马８进７?! 2. 马二进三!! $14\n");
  EXPECT_EQ(marked.stop, LoadStop::NONE);
  EXPECT_EQ(marked.moves.size(), 3u);
  EXPECT_EQ(plain.moves.size(), 3u);
  EXPECT_FALSE(plain.annotated);
  EXPECT_TRUE(marked.annotated);
}

TEST_F(AnnotationTest, SymbolsAreSetPerMoveAndReplaceTheirOwnGroup) {
  std::vector<int> nags;
  nags = toggled_nag(nags, NAG_GOOD);
  EXPECT_EQ(nags, std::vector<int>{NAG_GOOD});
  nags = toggled_nag(nags, 16);  // a position mark stands beside the move symbol
  nags = toggled_nag(nags, NAG_DUBIOUS);
  EXPECT_EQ(nags, (std::vector<int>{16, NAG_DUBIOUS}));
  EXPECT_EQ(nags_text(nags), "?!±");
  nags = toggled_nag(nags, NAG_DUBIOUS);  // the same again clears it
  EXPECT_EQ(nags, std::vector<int>{16});
  EXPECT_EQ(nags_text({22, NAG_BLUNDER}), "??");  // unknown ones are kept, not shown
}

TEST_F(AnnotationTest, CommentCommandsSplitFromTheWords) {
  struct Case {
    const char* comment;
    const char* words;
    size_t arrows;
    size_t squares;
    const char* eval;  // "" when none
    const char* other;
  };
  const Case cases[] = {
      {"中炮 [%cal Gh2e2,Rb0c2] 好", "中炮 好", 2, 0, "", ""},
      {"[%csl Ge0 Ri9][%eval -1.5]", "", 0, 2, "-1.50", ""},
      {"[%eval #4,22] 杀", "杀", 0, 0, "#4", ""},
      {"[%clk 0:10:00] [%cal Gz2e2] [%eval x]", "", 0, 0, "",
       "[%clk 0:10:00][%cal Gz2e2][%eval x]"},
      {"[%cal Rh2e2 unclosed", "[%cal Rh2e2 unclosed", 0, 0, "", ""},
      {"a[1] b", "a[1] b", 0, 0, "", ""},
      {"好 [评分 -120 ？ 车一平二]", "好", 0, 0, "", "[评分 -120 ？ 车一平二]"},
  };
  for (const Case& c : cases) {
    const CommentParts parts = split_comment(c.comment);
    EXPECT_EQ(parts.text, c.words) << c.comment;
    EXPECT_EQ(parts.arrows.size(), c.arrows) << c.comment;
    EXPECT_EQ(parts.squares.size(), c.squares) << c.comment;
    EXPECT_EQ(parts.eval ? eval_text(*parts.eval) : "", c.eval) << c.comment;
    EXPECT_EQ(parts.other_commands, c.other) << c.comment;
    // Joined again, the parts split the same.
    const CommentParts again = split_comment(join_comment(parts));
    EXPECT_EQ(again.text, parts.text) << c.comment;
    EXPECT_EQ(again.arrows, parts.arrows) << c.comment;
    EXPECT_EQ(again.squares, parts.squares) << c.comment;
    EXPECT_EQ(again.eval, parts.eval) << c.comment;
    EXPECT_EQ(again.other_commands, parts.other_commands) << c.comment;
  }
  const CommentParts parts = split_comment("[%cal Rh2e2][%csl Ge0]");
  EXPECT_EQ(parts.arrows, (std::vector<BoardArrow>{{'R', 72, 42}}));
  EXPECT_EQ(parts.squares, (std::vector<MarkedSquare>{{'G', 40}}));
}

TEST_F(AnnotationTest, DrawingTogglesAndEditingKeepsTheDrawing) {
  std::string comment = "好棋";
  comment = with_toggled_arrow(comment, {'G', 72, 42});
  comment = with_toggled_square(comment, {'R', 40});
  EXPECT_EQ(comment, "[%csl Re0][%cal Gh2e2] 好棋");
  comment = with_toggled_arrow(comment, {'B', 72, 42});  // another colour recolours
  EXPECT_EQ(comment, "[%csl Re0][%cal Bh2e2] 好棋");
  comment = with_comment_words(comment, "改过的话");
  EXPECT_EQ(comment, "[%csl Re0][%cal Bh2e2] 改过的话");
  EXPECT_EQ(comment_words(comment), "改过的话");
  comment = with_toggled_arrow(comment, {'B', 72, 42});
  comment = with_toggled_square(comment, {'R', 40});
  EXPECT_EQ(comment, "改过的话");
  EXPECT_EQ(with_eval("", {35, 0}), "[%eval 0.35]");
}

// The review's verdict in the standard form: the score in the comment beside the player's words
// (an older note replaced), the symbol, and the better move as a variation with its score;
// reviewed again, nothing doubles.
TEST_F(AnnotationTest, TheReviewWritesScoresSymbolsAndTheBetterMove) {
  play(72, 42);  // 1. 炮二平五 车９进１, where 马８进７ was better
  play(89, 88);
  const TreeNode* first = record.Tree().root()->main_child();
  const TreeNode* second = first->main_child();
  record.SetComment(first, "[%cal Gh2e2] 中炮 [评分 +20]");
  record.SetNags(second, {NAG_GOOD, 14});
  const ReviewNote sound{25, ReviewMark::NONE, "", {}, 0};
  const ReviewNote blunder{-130, ReviewMark::BLUNDER, "马８进７", {-3, 0, 79, 67}, 10};
  for (int round = 0; round < 2; ++round) {
    ApplyReviewNote(record, first, sound);
    ApplyReviewNote(record, second, blunder);
    EXPECT_EQ(
        tree_dump(record),
        "h2e2 {[%eval 0.25][%cal Gh2e2] 中炮} i9i8 $14 $4 {[%eval -1.30]} (h9g7 {[%eval 0.10]})")
        << round;
  }
  EXPECT_EQ(CommentScore(second->comment), -130);
  EXPECT_EQ(record.Current(), second);  // the shown position stays
}

}  // namespace
