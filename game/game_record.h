#pragma once
// The game as the players see it: the board, the moves played with their times, the position
// the game started from and whose turn it is. There is exactly one record (game_record).
//
// The record keeps the whole game as a tree of moves with its variations (Tree) and shows one
// position of it: the board, the move list (Moves) and the engine's position are the way from
// the start to that position. Playing a move where another move already follows starts a
// variation; the line being looked at runs on to LineTip, so that stepping back and forward
// stays in a variation.

#include <string>
#include <string_view>
#include <vector>

#include "game/game_info.h"
#include "game/gui_move.h"
#include "game/move_tree.h"

class Engine;

// What the record tells the windows; the desktop program implements it, tests record it.
class GameListener {
 public:
  virtual ~GameListener() = default;
  virtual void MoveRemoved() = 0;                                     // UM_MOVE_REMOVED
  virtual void TakebackDone(GuiMove restored, GuiMove new_last) = 0;  // UM_TAKEBACK_DONE
  virtual void DisableInput() = 0;                                    // UM_DISABLE_INPUT
  // Clock values after a take back, in hundredths of a second.
  virtual void ClocksAfterTakeBack(int red_time, int black_time, int side_to_move) = 0;
  // Sent when a game read from a file or a pasted text replaces the game (NewReadGame).
  virtual void NewGameFrame() {}               // UM_NEWGAME_FRAME
  virtual void NewGameView() {}                // UM_NEWGAME_VIEW
  virtual void MoveAdded(GuiMove /*move*/) {}  // UM_MOVE_ADDED
  // The move tree or the position shown in it has changed (the move list redraws).
  virtual void RecordChanged() {}
  // The record is about to hand the engine another position: a search on it must stop first.
  virtual void EnginePositionChanging() {}
};

struct MoveNode {
  int8_t from;
  int8_t to;
  int8_t piece;
  int8_t captured;
  int32_t time;  // hundredths of a second
  MoveNode* next;
  MoveNode* previous;
};

inline GuiMove gui_move_of(const MoveNode& node) {
  return GuiMove{node.piece, node.captured, node.from, node.to};
}

// The moves of the game line, owned here, with the position they start from.
class MoveList {
 public:
  MoveList() = default;
  MoveList(const MoveList&) = delete;
  MoveList& operator=(const MoveList&) = delete;
  ~MoveList() { FreeNodes(); }

  // Frees every node and starts the list from `start`.
  void Clear(const int8_t start[BOARD_SQUARES]);
  // False when the node cannot be allocated.
  bool Append(GuiMove move, int time);
  // Unlinks and frees the last node; the list must not be empty.
  GuiMove RemoveLast();

  const MoveNode* first() const { return first_; }
  const MoveNode* last() const { return last_; }
  int count() const { return count_; }
  const GuiBoard& start() const { return start_; }

 private:
  void FreeNodes();
  MoveNode* first_ = nullptr;
  MoveNode* last_ = nullptr;
  int count_ = 0;
  GuiBoard start_{};
};

class GameRecord {
 public:
  // The record keeps `engine`'s game position equal to the position it shows, and asks it whether
  // moves are legal and whether the game goes on; games start from its start position.
  explicit GameRecord(Engine* engine);
  GameRecord(const GameRecord&) = delete;
  GameRecord& operator=(const GameRecord&) = delete;

  void SetListener(GameListener* listener) { listener_ = listener; }
  GameListener* Listener() const { return listener_; }
  Engine& GameEngine() const { return *engine_; }

  // A new game from the engine's start position, `first_side` to move.
  void NewGame(int first_side);
  // The game a file or a pasted text holds replaces this one: `start` becomes the engine's start
  // position, the engine's game starts there with `first_side` to move, and the listener hears
  // NewGameFrame and NewGameView. The reader then adds the moves, tags and result.
  void NewReadGame(const int8_t start[BOARD_SQUARES], int first_side);
  // Appends a move played on the board; `time` in hundredths of a second. False (and nothing
  // changed) when there is no memory for it.
  bool AddMove(GuiMove move, int time);
  // Removes the last move of each side (`side` is the side to move when asked), reopens a game
  // that had ended, hands the engine the remaining game and tells the clocks their values.
  void TakeBack(int side);

  // Shows `node` (a move of the tree, or its root for the start): the board, the move list and
  // the engine's game become the way to it. The line being looked at keeps running through
  // `node` when it did, else it becomes the main continuation after `node`.
  void GoTo(const TreeNode* node) { GoTo(node, EngineSync::GAME); }
  // How GoTo hands the engine the position: the game up to it (so that the repetition rulings
  // see it; the engine's tables are cleared), or the board alone, quickly, for a reader that
  // only asks whether moves are legal on its way through variations.
  enum class EngineSync { GAME, BOARD };
  void GoTo(const TreeNode* node, EngineSync sync);
  void GoFirst() { GoTo(tree_.root()); }
  void GoPrevious();  // nothing at the start
  void GoNext();      // to NextNode; nothing at the line's end
  // The move after the shown position on the line being looked at; nullptr at its end.
  const TreeNode* NextNode() const;
  void GoLast() { GoTo(line_end(tip_)); }
  bool AtStart() const { return current_->parent == nullptr; }
  bool AtLineEnd() const { return current_->main_child() == nullptr; }
  // Adds `move` after `parent` (a node of this record's tree) without showing it, for a
  // game-file reader that builds the variations once the main line stands. Returns the node (the
  // existing one when the move is there already), or nullptr when there is no memory for it.
  const TreeNode* AddTreeMove(const TreeNode* parent, GuiMove move);
  // Makes the line through `node` the main line.
  void PromoteVariation(const TreeNode* node);
  // Deletes the variation `node` lies in, from its first move on. When the position shown lies
  // in it, the position before the variation is shown. Nothing happens on the main line.
  void DeleteVariation(const TreeNode* node);
  // Appends `text` to the comment of the shown position's move (the start's comment before
  // any move).
  void AddComment(const std::string& text);
  // Replaces the comment of `node`, a move of this record's tree.
  void SetComment(const TreeNode* node, const std::string& text);
  // Adds a symbol (NAG) to the shown position's move, as a game file gives it; nothing at the
  // start, which has no move.
  void AddNag(int nag);
  // Replaces the symbols of `node`, a move of this record's tree.
  void SetNags(const TreeNode* node, std::vector<int> nags);

  // Holds the listener's RecordChanged back until the last batch ends (a file being read).
  class Batch {
   public:
    explicit Batch(GameRecord& record) : record_(record) { ++record_.batch_depth_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    GameRecord& record_;
  };

  // The players are the Red and Black tags; "Unknown" when the game has none.
  void SetRedName(const std::string& name);  // an empty name keeps the previous one
  void SetBlackName(const std::string& name);
  std::string RedName() const;
  std::string BlackName() const;

  // The game's tags in the order its file gave them, unknown ones too. The Result and FEN tags
  // are kept for their place; a file is written with the record's own result and start.
  const std::vector<GameFileTag>& Tags() const { return tags_; }
  // The first tag of that name; "" when there is none.
  std::string Tag(std::string_view name) const;
  // Replaces the value of the first tag of that name, or adds the tag (set_tag).
  void SetTag(const std::string& name, const std::string& value);
  // Replaces every tag (a file's, or what the player wrote in the game's information); of a name
  // given twice the first is kept.
  void SetTags(std::vector<GameFileTag> tags);

  // How the game ended: set when the game ends on its main line, or from its file, and opened
  // again by a take back.
  const GameOutcome& Outcome() const { return outcome_; }
  void SetOutcome(const GameOutcome& outcome);

  // The move counters of the start position's FEN: plies since the last capture and the move
  // number (0 and 1 unless a FEN said otherwise).
  void SetStartCounters(int quiet_plies, int move_number);
  int StartQuietPlies() const { return start_quiet_plies_; }
  int StartMoveNumber() const { return start_move_number_; }

  // Changes with every change of the move tree, the tags or the result.
  unsigned Revision() const { return tree_.revision() + info_revision_; }

  void SetRemainingTime(int time) { remaining_time_ = time; }
  bool IsGameOver() const { return game_over_; }
  // The game has ended in the position shown; the engine's game status there tells how. On the
  // main line of a game without a result, that is the game's result.
  void MarkGameOver();
  // The same with the outcome given (a side lost otherwise than on the board).
  void MarkGameOver(const GameOutcome& outcome);

  const GuiBoard& Board() const { return board_; }
  const MoveList& Moves() const { return moves_; }
  const MoveNode* FirstNode() const { return moves_.first(); }
  const MoveNode* LastNode() const { return moves_.last(); }
  int MoveCount() const { return move_count_; }
  int SideToMove() const { return side_to_move_; }
  int FirstSide() const { return first_side_; }
  int RemainingTime() const { return remaining_time_; }
  Move LastMoveWord() const { return last_move_word_; }
  const MoveTree& Tree() const { return tree_; }
  // The shown position's last move; the tree's root at the start.
  const TreeNode* Current() const { return current_; }
  // The last move of the line being looked at.
  const TreeNode* LineTip() const { return tip_; }

 private:
  void RemoveLastMove();
  void Changed();
  bool OnMainLine() const;

  MoveTree tree_;
  TreeNode* current_ = tree_.root();
  TreeNode* tip_ = tree_.root();
  const TreeNode* over_node_ = nullptr;  // where the game ended, when it has
  int batch_depth_ = 0;
  MoveList moves_;
  GuiBoard board_{};
  bool game_over_ = false;
  std::vector<GameFileTag> tags_;
  GameOutcome outcome_;
  unsigned info_revision_ = 0;  // the tags' and the result's changes
  int start_quiet_plies_ = 0;
  int start_move_number_ = 1;
  int remaining_time_ = 0;
  int side_to_move_ = SIDE_RED;
  int move_count_ = 0;
  Move last_move_word_ = NO_MOVE;
  int first_side_ = SIDE_RED;
  GameListener* listener_ = nullptr;
  Engine* engine_;
};

extern GameRecord* game_record;
