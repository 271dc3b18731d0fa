/*
 * Holds the whole game as a move tree and keeps three views of one position in step with it: the
 * move list from the start to `current_`, the board, and the engine's game. AddMove and TakeBack
 * change the shown line move by move. GoTo rebuilds all three from the root along the path to a
 * node. `tip_` marks the end of the line being looked at, so NextNode and GoLast follow a
 * variation rather than the main line. Every change ends in Changed, which a Batch can hold back,
 * and changes to tags or the result also raise info_revision_ so that Revision moves.
 */
#include "game/game_record.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/engine.h"

GameRecord* game_record = nullptr;

namespace {

// A take back gives the side that is not to move twelve seconds back on its clock.
constexpr int TAKE_BACK_ALLOWANCE = 1200;
// The player name returned when the game has no Red or Black tag.
const std::string DEFAULT_NAME = "Unknown";

bool on_board(int square) {
  return square >= 0 && square < BOARD_SQUARES;
}

}  // namespace

// Walks from the first node, freeing each one, then empties the list.
void MoveList::FreeNodes() {
  while (first_ != nullptr) {
    MoveNode* next = first_->next;
    delete first_;
    first_ = next;
  }
  last_ = nullptr;
  count_ = 0;
}

void MoveList::Clear(const int8_t start[BOARD_SQUARES]) {
  FreeNodes();
  std::memcpy(start_.squares, start, BOARD_SQUARES);
}

// Allocation failure yields false instead of an exception. The node links after the last one, or
// becomes the first in an empty list.
bool MoveList::Append(GuiMove move, int time) {
  MoveNode* node = new (std::nothrow)
      MoveNode{move.from, move.to, move.piece, move.captured, time, nullptr, last_};
  if (node == nullptr) {
    return false;
  }
  (last_ != nullptr ? last_->next : first_) = node;
  last_ = node;
  ++count_;
  return true;
}

// Relinks the new tail (or empties the list) before freeing the node, whose move is returned.
GuiMove MoveList::RemoveLast() {
  MoveNode* node = last_;
  const GuiMove move = gui_move_of(*node);
  last_ = node->previous;
  (last_ != nullptr ? last_->next : first_) = nullptr;
  --count_;
  delete node;
  return move;
}

GameRecord::GameRecord(Engine* engine) : engine_(engine) {
  moves_.Clear(engine_->settings().game_start_position);
  std::memcpy(board_.squares, engine_->settings().game_start_position, BOARD_SQUARES);
}

void GameRecord::NewGame(int first_side) {
  // Any value other than SIDE_BLACK means Red moves first.
  side_to_move_ = first_side_ = first_side == SIDE_BLACK ? SIDE_BLACK : SIDE_RED;
  move_count_ = 0;
  last_move_word_ = NO_MOVE;
  moves_.Clear(engine_->settings().game_start_position);
  std::memcpy(board_.squares, engine_->settings().game_start_position, BOARD_SQUARES);
  game_over_ = false;
  tags_.clear();
  outcome_ = GameOutcome{};
  ++info_revision_;
  start_quiet_plies_ = 0;
  start_move_number_ = 1;
  remaining_time_ = 0;
  tree_.Clear();
  current_ = tip_ = tree_.root();
  over_node_ = nullptr;
  Changed();
}

void GameRecord::NewReadGame(const int8_t start[BOARD_SQUARES], int first_side) {
  // Set before NewGame, which copies the start position from the engine's settings.
  engine_->set_game_start_position(start);
  NewGame(first_side);
  engine_->set_game(nullptr, nullptr, 0, ChargeMode::NONE, first_side_);
  if (listener_ != nullptr) {
    listener_->NewGameFrame();
    listener_->NewGameView();
  }
}

// Off-board squares are refused. AddChild may return an existing child for the same move, so the
// child count taken before it tells whether a node was created and must be undone if the list
// append fails.
bool GameRecord::AddMove(GuiMove move, int time) {
  if (!on_board(move.from) || !on_board(move.to)) {
    return false;
  }
  const size_t known_moves = current_->children.size();
  TreeNode* node = tree_.AddChild(current_, move, time);
  if (node == nullptr) {
    return false;
  }
  if (!moves_.Append(move, time)) {
    if (current_->children.size() > known_moves) {
      tree_.Remove(node);  // nothing changed after all
    }
    return false;
  }
  // An existing node reached again takes this move's time.
  node->time = time;
  // A move at the end of the line looked at extends it; only another place needs the walk up
  // the line, which would make reading a long game quadratic.
  if (current_ == tip_ || !on_path(node, tip_)) {
    tip_ = const_cast<TreeNode*>(line_end(node));
  }
  current_ = node;
  ++move_count_;
  board_.squares[move.from] = 0;
  // Writing the moved piece onto `to` removes any captured piece.
  board_.squares[move.to] = move.piece;
  last_move_word_ = engine_move_of(move);
  side_to_move_ = side_to_move_ == SIDE_RED ? SIDE_BLACK : SIDE_RED;
  Changed();
  return true;
}

// The shown position steps back to the parent; the tree keeps the node only if it has moves after
// it. The side to move is left alone here and the listener is told directly, while the caller
// updates the side and calls Changed.
void GameRecord::RemoveLastMove() {
  const GuiMove restored = moves_.RemoveLast();
  --move_count_;
  // A move taken back is gone unless moves were played after it (it was stepped back to).
  TreeNode* node = current_;
  current_ = node->parent;
  if (node->children.empty()) {
    if (tip_ == node) {
      tip_ = current_;
    }
    tree_.Remove(node);
  }
  board_.squares[restored.from] = restored.piece;
  board_.squares[restored.to] = restored.captured;
  const GuiMove new_last = moves_.last() != nullptr ? gui_move_of(*moves_.last()) : GuiMove{};
  last_move_word_ = moves_.last() != nullptr ? engine_move_of(new_last) : NO_MOVE;
  if (listener_ != nullptr) {
    listener_->MoveRemoved();
    listener_->TakebackDone(restored, new_last);
  }
}

void GameRecord::TakeBack(int side) {
  if (moves_.count() == 0) {
    return;
  }
  const int piece = moves_.last()->piece;
  if (game_over_) {
    // The position taken back to is still in play, and so is the game.
    game_over_ = false;
    SetOutcome(GameOutcome{});
  }
  RemoveLastMove();
  // A positive piece is Red's. Example: Black asks while Red's reply was the last move, so Red's
  // move and Black's previous one both go, and Black moves again. With only one move in the game,
  // only that move is removed.
  const bool by_other_side = (piece > 0 && side == SIDE_BLACK) || (piece < 0 && side == SIDE_RED);
  if (by_other_side && moves_.count() > 0) {
    RemoveLastMove();
    side_to_move_ = side;
  } else {
    side_to_move_ = side_to_move_ == SIDE_RED ? SIDE_BLACK : SIDE_RED;
  }

  std::vector<Move> words;
  std::vector<int> times;
  // Moves alternate from first_side_, so each side's time used is the sum of every other move's
  // time.
  int used[2] = {0, 0};
  int mover = first_side_;
  for (const MoveNode* node = moves_.first(); node != nullptr; node = node->next) {
    words.push_back(engine_move_of(gui_move_of(*node)));
    times.push_back(node->time);
    used[mover] += node->time;
    mover ^= 1;
  }
  // The side to move is the human's: with Black to move the engine plays Red, whose moves
  // mode 1 charges to the engine's own clock.
  if (listener_ != nullptr) listener_->EnginePositionChanging();
  engine_->set_game(words.data(), times.data(), static_cast<int>(words.size()),
                    side == SIDE_BLACK ? ChargeMode::ENGINE_RED : ChargeMode::ENGINE_BLACK,
                    first_side_);

  // The allowance never takes a clock below zero that its side did not play into.
  const int waiting = side_to_move_ ^ 1;
  // The waiting side's clock loses at most 1200 and never goes below zero through this. With
  // remaining_time_ 60000 and 10000 used, the clock shows 48800. With 500 left it shows 0. A clock
  // already below zero is unchanged.
  used[waiting] += std::clamp(remaining_time_ - used[waiting], 0, TAKE_BACK_ALLOWANCE);
  if (listener_ != nullptr) {
    listener_->ClocksAfterTakeBack(remaining_time_ - used[SIDE_RED],
                                   remaining_time_ - used[SIDE_BLACK], side_to_move_);
  }
  Changed();
}

// Every call rebuilds the list and board from the start position along the tree path, so its cost
// grows with the depth of `node`.
void GameRecord::GoTo(const TreeNode* node, EngineSync sync) {
  if (!on_path(node, tip_)) {
    tip_ = const_cast<TreeNode*>(line_end(node));
  }
  current_ = const_cast<TreeNode*>(node);
  moves_.Clear(engine_->settings().game_start_position);
  board_ = moves_.start();
  std::vector<Move> words;
  std::vector<int> times;
  for (const TreeNode* step : path_to(node)) {
    // The moves are the tree's own: there was memory for them once, and Clear freed as many.
    moves_.Append(step->move, step->time);
    board_.squares[step->move.from] = 0;
    board_.squares[step->move.to] = step->move.piece;
    words.push_back(engine_move_of(step->move));
    times.push_back(step->time);
  }
  move_count_ = static_cast<int>(words.size());
  // Example: Red first and 3 moves played gives Black to move.
  side_to_move_ = move_count_ % 2 == 0 ? first_side_ : first_side_ ^ 1;
  last_move_word_ = words.empty() ? NO_MOVE : words.back();
  if (listener_ != nullptr) listener_->EnginePositionChanging();
  if (sync == EngineSync::GAME) {
    engine_->set_game(words.data(), times.data(), move_count_, ChargeMode::NONE, first_side_);
  } else {
    engine_->set_board(board_.squares);
  }
  // The node where the game was marked over reopens as over; elsewhere the engine's status
  // decides.
  game_over_ = node == over_node_ || engine_->game_status(side_to_move_) != GameStatus::PLAYING;
  Changed();
}

void GameRecord::GoPrevious() {
  if (!AtStart()) {
    GoTo(current_->parent);
  }
}

void GameRecord::GoNext() {
  if (const TreeNode* next = NextNode()) {
    GoTo(next);
  }
}

// Away from the tip, the walk goes up from the tip to the child of current_. This relies on
// current_ lying on the path to tip_, which AddMove and GoTo keep. Example: tip at ply 5 and
// current at ply 2 gives the ply-3 node.
const TreeNode* GameRecord::NextNode() const {
  if (current_ == tip_) {
    return current_->main_child();
  }
  const TreeNode* next = tip_;
  while (next->parent != current_) {
    next = next->parent;
  }
  return next;
}

// The move gets time 0, and the shown position, board and tip stay as they are.
const TreeNode* GameRecord::AddTreeMove(const TreeNode* parent, GuiMove move) {
  if (!on_board(move.from) || !on_board(move.to)) {
    return nullptr;
  }
  const TreeNode* node = tree_.AddChild(const_cast<TreeNode*>(parent), move, 0);
  Changed();
  return node;
}

void GameRecord::PromoteVariation(const TreeNode* node) {
  tree_.Promote(node);
  Changed();
}

void GameRecord::DeleteVariation(const TreeNode* node) {
  // Climbs to the first move of the variation. The main line has none, so nothing is deleted
  // there.
  while (node != nullptr && !node->starts_variation()) {
    node = node->parent;
  }
  if (node == nullptr) {
    return;
  }
  TreeNode* before = node->parent;
  // The node is stepped back from before removal, so current_ never points into freed nodes.
  if (on_path(node, current_)) {
    GoTo(before);
  }
  if (on_path(node, over_node_)) {
    over_node_ = nullptr;
  }
  // Checked before Remove, while the nodes still exist.
  const bool tip_inside = on_path(node, tip_);
  tree_.Remove(node);
  if (tip_inside) {
    tip_ = const_cast<TreeNode*>(line_end(before));
  }
  Changed();
}

void GameRecord::SetComment(const TreeNode* node, const std::string& text) {
  const_cast<TreeNode*>(node)->comment = text;
  tree_.Touch();
  Changed();
}

void GameRecord::AddComment(const std::string& text) {
  std::string& comment = current_->comment;
  // A space goes between old and new text only when both are non-empty.
  comment += comment.empty() || text.empty() ? "" : " ";
  comment += text;
  tree_.Touch();
  Changed();
}

void GameRecord::AddNag(int nag) {
  if (AtStart()) {
    return;
  }
  // Symbols are appended, so a symbol given twice is kept twice.
  current_->nags.push_back(nag);
  tree_.Touch();
  Changed();
}

void GameRecord::SetNags(const TreeNode* node, std::vector<int> nags) {
  const_cast<TreeNode*>(node)->nags = std::move(nags);
  tree_.Touch();
  Changed();
}

GameRecord::Batch::~Batch() {
  // Only the outermost Batch sends one RecordChanged for everything done while it lived.
  if (--record_.batch_depth_ == 0) {
    record_.Changed();
  }
}

void GameRecord::Changed() {
  if (listener_ != nullptr && batch_depth_ == 0) {
    listener_->RecordChanged();
  }
}

void GameRecord::SetRedName(const std::string& name) {
  if (!name.empty()) {
    SetTag("Red", name);
  }
}

void GameRecord::SetBlackName(const std::string& name) {
  if (!name.empty()) {
    SetTag("Black", name);
  }
}

std::string GameRecord::RedName() const {
  const auto tag = std::find_if(tags_.begin(), tags_.end(),
                                [](const GameFileTag& t) { return t.name == "Red"; });
  return tag != tags_.end() ? tag->value : DEFAULT_NAME;
}

std::string GameRecord::BlackName() const {
  const auto tag = std::find_if(tags_.begin(), tags_.end(),
                                [](const GameFileTag& t) { return t.name == "Black"; });
  return tag != tags_.end() ? tag->value : DEFAULT_NAME;
}

std::string GameRecord::Tag(std::string_view name) const {
  for (const GameFileTag& tag : tags_) {
    if (tag.name == name) {
      return tag.value;
    }
  }
  return "";
}

void GameRecord::SetTag(const std::string& name, const std::string& value) {
  const auto tag = std::find_if(tags_.begin(), tags_.end(),
                                [&](const GameFileTag& t) { return t.name == name; });
  // An unchanged value leaves the revision alone and tells no one.
  if (tag != tags_.end() && tag->value == value) {
    return;
  }
  set_tag(tags_, name, value);
  ++info_revision_;
  Changed();
}

void GameRecord::SetTags(std::vector<GameFileTag> tags) {
  // A file holds a name once: a second tag of the name would begin another game there.
  tags_.clear();
  for (GameFileTag& tag : tags) {
    if (std::none_of(tags_.begin(), tags_.end(),
                     [&](const GameFileTag& kept) { return kept.name == tag.name; })) {
      tags_.push_back(std::move(tag));
    }
  }
  ++info_revision_;
  Changed();
}

void GameRecord::SetOutcome(const GameOutcome& outcome) {
  // An equal outcome changes nothing, so Revision only moves on real changes.
  if (outcome == outcome_) {
    return;
  }
  outcome_ = outcome;
  ++info_revision_;
  Changed();
}

void GameRecord::SetStartCounters(int quiet_plies, int move_number) {
  // Negative plies become 0 and move numbers below 1 become 1.
  start_quiet_plies_ = std::max(quiet_plies, 0);
  start_move_number_ = std::max(move_number, 1);
}

bool GameRecord::OnMainLine() const {
  // The position is on the main line when no move from it up to the root starts a variation.
  for (const TreeNode* node = current_; node->parent != nullptr; node = node->parent) {
    if (node->starts_variation()) {
      return false;
    }
  }
  return true;
}

void GameRecord::MarkGameOver() {
  // Check is judged from the other side's attack on the side to move, which picks mate over
  // stalemate.
  MarkGameOver(outcome_of_status(engine_->game_status(side_to_move_), side_to_move_,
                                 engine_->side_gives_check(side_to_move_ ^ 1) != 0));
}

void GameRecord::MarkGameOver(const GameOutcome& outcome) {
  game_over_ = true;
  // Kept so that GoTo shows the game as over again when it comes back to this node.
  over_node_ = current_;
  // A variation's end, or an end after the result a file gave, leaves the game's result alone.
  if (OnMainLine() && outcome_.result == GameResult::UNFINISHED) {
    SetOutcome(outcome);
  }
  if (listener_ != nullptr) {
    listener_->DisableInput();
  }
}
