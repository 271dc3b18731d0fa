#include "game/move_tree.h"

#include "game/pgn_file.h"
#include "game_fixture.h"

namespace {

// The tree as text: each move as from-to, its comment in braces, its variations in brackets.
std::string shape(const TreeNode* node) {
  std::string text;
  for (; node != nullptr; node = node->main_child()) {
    text += std::to_string(node->move.from) + "-" + std::to_string(node->move.to);
    if (!node->comment.empty()) {
      text += "{" + node->comment + "}";
    }
    text += " ";
    for (size_t i = 1; node->parent != nullptr && i < node->parent->children.size(); ++i) {
      if (node->parent->children[0].get() == node) {
        text += "[" + shape(node->parent->children[i].get()) + "] ";
      }
    }
  }
  return text;
}

std::string shape_of(const GameRecord& record) {
  return shape(record.Tree().root()->main_child());
}

class MoveTreeTest : public GameTest {
 protected:
  // 1. 炮二平五 马８进７ 2. 马二进三 车９进１ 3. 车一进一
  void play_main_line() {
    play(72, 42);
    play(79, 67);
    play(70, 62);
    play(89, 88);
    play(80, 81);
  }

  // The board after replaying the first `plies` moves of `moves` from the start position.
  GuiBoard replay(const std::vector<GuiMove>& moves, size_t plies) const {
    GuiBoard board = record.Moves().start();
    for (size_t i = 0; i < plies; ++i) {
      board.squares[moves[i].from] = 0;
      board.squares[moves[i].to] = moves[i].piece;
    }
    return board;
  }
};

TEST_F(MoveTreeTest, SteppingThroughTheGameShowsEveryPositionAndHandsItToTheEngine) {
  play_main_line();
  const std::vector<GuiMove> moves = moves_of(record);
  record.GoFirst();
  EXPECT_TRUE(record.AtStart());
  for (size_t ply = 0; ply <= moves.size(); ++ply) {
    SCOPED_TRACE(ply);
    EXPECT_EQ(record.Board(), replay(moves, ply));
    EXPECT_EQ(record.MoveCount(), static_cast<int>(ply));
    EXPECT_EQ(record.SideToMove(), ply % 2 == 0 ? SIDE_RED : SIDE_BLACK);
    EXPECT_EQ(record.LastMoveWord(), ply == 0 ? NO_MOVE : engine_move_of(moves[ply - 1]));
    if (ply < moves.size()) {
      // The engine stands in the shown position: the next move is legal there, not elsewhere.
      EXPECT_NE(check_human_move(record.SideToMove(), engine_move_of(moves[ply])),
                MoveVerdict::ILLEGAL);
      record.GoNext();
    }
  }
  EXPECT_TRUE(record.AtLineEnd());
  record.GoNext();  // nothing follows
  EXPECT_EQ(record.MoveCount(), 5);
  record.GoPrevious();
  record.GoPrevious();
  EXPECT_EQ(record.Board(), replay(moves, 3));
  record.GoLast();
  EXPECT_EQ(moves_of(record), moves);
  record.GoFirst();
  record.GoPrevious();  // nothing before the start
  EXPECT_TRUE(record.AtStart());
}

TEST_F(MoveTreeTest, AMoveAtAnEarlierPositionStartsAVariationAndTheLineStaysInIt) {
  play_main_line();
  const std::string main_line = shape_of(record);
  record.GoTo(record.Tree().root()->main_child());  // after 炮二平五
  play(19, 27);                                     // 马２进３ instead of 马８进７
  play(70, 62);                                     // 马二进三
  EXPECT_EQ(shape_of(record), "72-42 79-67 [19-27 70-62 ] 70-62 89-88 80-81 ");
  EXPECT_EQ(record.MoveCount(), 3);

  // Back to the branch and forward again: the variation, not the main line.
  record.GoPrevious();
  record.GoPrevious();
  record.GoNext();
  EXPECT_EQ(record.Current()->move.to, 27);
  record.GoLast();
  EXPECT_EQ(record.Current()->move.to, 62);
  EXPECT_EQ(record.MoveCount(), 3);

  // Playing the main line's own move follows it and adds nothing.
  record.GoTo(record.Tree().root()->main_child());
  play(79, 67);
  EXPECT_EQ(record.Current(), record.Tree().root()->main_child()->main_child());
  record.GoLast();
  EXPECT_EQ(record.MoveCount(), 5);
  EXPECT_NE(shape_of(record), main_line);
}

TEST_F(MoveTreeTest, PromoteAndDeleteVariations) {
  play_main_line();
  const TreeNode* first = record.Tree().root()->main_child();
  record.GoTo(first);
  play(19, 27);  // variation A: 马２进３ 马二进三
  play(70, 62);
  const TreeNode* in_a = record.Current();
  record.GoTo(first);
  play(89, 88);  // variation B: 车９进１
  ASSERT_EQ(shape_of(record), "72-42 79-67 [19-27 70-62 ] [89-88 ] 70-62 89-88 80-81 ");

  record.PromoteVariation(in_a);
  EXPECT_EQ(shape_of(record), "72-42 19-27 [79-67 70-62 89-88 80-81 ] [89-88 ] 70-62 ");
  EXPECT_FALSE(record.Tree().root()->main_child()->main_child()->starts_variation());

  // Deleting the variation that holds the shown position shows the position before it.
  record.GoTo(first->children[1]->main_child());  // the old main line, now a variation
  record.DeleteVariation(record.Current());
  EXPECT_EQ(shape_of(record), "72-42 19-27 [89-88 ] 70-62 ");
  EXPECT_EQ(record.Current(), first);
  EXPECT_EQ(record.MoveCount(), 1);

  record.DeleteVariation(first->main_child());  // on the main line: nothing happens
  EXPECT_EQ(shape_of(record), "72-42 19-27 [89-88 ] 70-62 ");
  record.DeleteVariation(first->children[1].get());
  EXPECT_EQ(shape_of(record), "72-42 19-27 70-62 ");
  EXPECT_FALSE(record.Tree().HasVariations());
  record.GoLast();
  EXPECT_EQ(record.MoveCount(), 3);
}

TEST_F(MoveTreeTest, TakeBackDropsTheLastMovesButKeepsMovesThatFollowThem) {
  play_main_line();
  record.TakeBack(SIDE_BLACK);  // 车一平二 and 车９平８
  EXPECT_EQ(shape_of(record), "72-42 79-67 70-62 ");
  EXPECT_TRUE(record.AtLineEnd());

  record.GoFirst();
  record.GoNext();
  record.GoNext();
  record.TakeBack(SIDE_RED);  // steps back over moves that have a future
  EXPECT_EQ(record.MoveCount(), 0);
  EXPECT_EQ(shape_of(record), "72-42 79-67 70-62 ");
  record.GoLast();
  EXPECT_EQ(record.MoveCount(), 3);
}

TEST_F(MoveTreeTest, NewGameAndTheListenerHearOfEveryChange) {
  struct Counter : RecordingListener {
    void RecordChanged() override { ++changes; }
    int changes = 0;
  } counter;
  record.SetListener(&counter);
  play(72, 42);
  play(79, 67);
  record.GoFirst();
  record.GoNext();
  EXPECT_EQ(counter.changes, 4);
  {
    const GameRecord::Batch batch(record);
    record.GoPrevious();
    record.GoNext();
  }
  EXPECT_EQ(counter.changes, 5);
  record.NewGame(SIDE_RED);
  EXPECT_EQ(shape_of(record), "");
  EXPECT_TRUE(record.AtStart());
  record.SetListener(&listener);
}

TEST_F(MoveTreeTest, AVeryLongLineIsFreedWithoutDeepRecursion) {
  MoveTree tree;
  TreeNode* node = tree.root();
  for (int i = 0; i < 300000 && node != nullptr; ++i) {
    node = tree.AddChild(node, GuiMove{1, 0, static_cast<int8_t>(i % 2), 2}, 0);
  }
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->ply, 300000);
  tree.Clear();
  EXPECT_EQ(tree.root()->main_child(), nullptr);
}

// --- game files ---

TEST_F(MoveTreeTest, VariationsAndCommentsAreWrittenInPgnLayoutAndReadBackAsTheSameTree) {
  play_main_line();
  const TreeNode* root = record.Tree().root();
  record.GoTo(root);
  play(12, 42);  // 1. 炮八平五
  record.GoTo(root->main_child());
  play(19, 27);  // 1... 马２进３ 2. 马二进三
  play(70, 62);
  record.GoTo(root->main_child()->main_child());
  play(23, 24);  // 2. 兵七进一
  record.AddComment("七兵");
  record.GoFirst();
  record.AddComment("中炮");
  const std::string text = GameFileText(record, "2024.3.7");
  EXPECT_EQ(text.substr(text.find("\n{") + 1),
            "{中炮}\n"
            "1.  炮二平五 \n"
            "(1.  炮八平五 )\n"
            "1... 马８进７ \n"
            "(1... 马２进３ 2.  马二进三 )\n"
            "2.  马二进三 \n"
            "(2.  兵七进一 {七兵} )\n"
            "2... 车９进１ \n"
            "3.  车一进一 \n"
            "*\n");

  GameRecord again;
  const LoadResult result = LoadGameText(again, utf8_to_gbk(text));
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
  EXPECT_EQ(result.moves_read, 5);
  EXPECT_EQ(shape_of(again), shape_of(record));
  EXPECT_EQ(again.Tree().root()->comment, "中炮");
  EXPECT_EQ(GameFileText(again, "2024.3.7"), text);
  // The main line's end is shown, as for a file without variations.
  record.GoTo(line_end(root));
  EXPECT_EQ(moves_of(again), moves_of(record));
  EXPECT_EQ(again.Board(), record.Board());
  // The engine stands there too, on both of its trees.
  for (const SearchTree* tree : {main_tree, gui_tree}) {
    EXPECT_EQ(std::memcmp(tree->board, again.Board().squares, BOARD_SQUARES), 0);
  }
}

TEST_F(MoveTreeTest, ReadingNestedVariationsAndPassingOverBrokenOnes) {
  struct Case {
    const char* moves;
    const char* shape;
    int moves_read;
  };
  const Case cases[] = {
      // Nested, with comments, and "1. ..." resuming Black's move after a variation.
      {"1. 炮二平五 {开局} (1. 炮八平五 马８进７ (1... 马２进３) 2. 马二进三) 1. ... 马８进７ 2. "
       "马二进三",
       "72-42{开局} [12-42 79-67 [19-27 ] 70-62 ] 79-67 70-62 ", 3},
      // Two variations in a row replace the same move.
      {"1. 炮二平五 (1. 炮八平五) (1. 兵七进一) 马８进７", "72-42 [12-42 ] [23-24 ] 79-67 ", 2},
      // A move that cannot be read ends its variation; the main line goes on.
      {"1. 炮二平五 (1. 炮八平五 马８进６ 2. 马二进三) 马８进７", "72-42 [12-42 ] 79-67 ", 2},
      // A variation before any move, a stray ")" and one left open.
      {"(1. 炮八平五) 1. 炮二平五 ) 马８进７ (1... 马２进３ 2. 马二进三",
       "72-42 79-67 [19-27 70-62 ] ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    GameRecord again;
    const LoadResult result = LoadGameText(again, std::string("[Event \"?\"]\n") + c.moves);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
    EXPECT_EQ(result.moves_read, c.moves_read);
    EXPECT_EQ(shape_of(again), c.shape);
    EXPECT_EQ(again.MoveCount(), c.moves_read);
  }
}

}  // namespace
