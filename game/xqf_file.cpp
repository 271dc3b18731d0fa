#include "game/xqf_file.h"

#include <cstring>
#include <memory>

#include "engine/board/attacks.h"
#include "engine/board/fen.h"
#include "engine/board/make_move.h"
#include "engine/engine.h"
#include "game/file_bytes.h"
#include "game/refusal_text.h"

namespace {

// Variations nested deeper than this are dropped: every program that shows or writes a game
// walks them recursively, and no annotator nests this deep.
constexpr int MAX_NESTING = 100;

// The header's result byte and the game's result.
struct ResultPair {
  XqfResult xqf;
  GameResult game;
};
constexpr ResultPair RESULTS[] = {{XqfResult::UNKNOWN, GameResult::UNFINISHED},
                                  {XqfResult::RED_WINS, GameResult::RED_WINS},
                                  {XqfResult::BLACK_WINS, GameResult::BLACK_WINS},
                                  {XqfResult::DRAW, GameResult::DRAW}};

GameResult result_of(XqfResult result) {
  for (const ResultPair& pair : RESULTS) {
    if (pair.xqf == result) return pair.game;
  }
  return GameResult::UNFINISHED;
}

XqfResult xqf_result_of(GameResult result) {
  for (const ResultPair& pair : RESULTS) {
    if (pair.game == result) return pair.xqf;
  }
  return XqfResult::UNKNOWN;
}

// The header's strings and result as tags, in the order a PGN file gives them.
std::vector<GameFileTag> tags_of(const XqfGame& game) {
  const XqfHeader& h = game.header;
  std::vector<GameFileTag> tags;
  const auto add = [&](const char* name, const std::string& value) {
    if (!value.empty()) tags.push_back({name, value});
  };
  add("Title", h.title);
  add("Event", h.event.empty() ? h.title : h.event);
  add("Date", h.date);
  add("Site", h.site);
  add("Red", h.red);
  add("Black", h.black);
  tags.push_back({"Result", result_token(result_of(game.result))});
  add("Annotator", h.commentator);
  add("Author", h.author);
  return tags;
}

bool own_piece(int piece, int side) {
  return side == SIDE_RED ? piece > 0 : piece < 0;
}

// Tells legal moves from illegal ones while the reader walks the tree depth first: a board of
// its own, moved forward along a line and taken back to the branch point of the next one.
class LineChecker {
 public:
  explicit LineChecker(const int8_t start[BOARD_SQUARES]) : pos_(std::make_unique<Position>()) {
    std::memcpy(board_, start, BOARD_SQUARES);
    Derive();
  }

  // Takes the board back to the position after the path's move `depth` (0: the start).
  void BackTo(size_t depth) {
    if (depth == path_.size()) return;
    while (path_.size() > depth) {
      const GuiMove made = path_.back();
      path_.pop_back();
      board_[made.from] = made.piece;
      board_[made.to] = made.captured;
    }
    Derive();
  }

  // The move from `from` to `to` by `side` when it is legal here; piece 0 otherwise.
  GuiMove Legal(int from, int to, int side) {
    if (from >= BOARD_SQUARES || to >= BOARD_SQUARES || !own_piece(board_[from], side)) {
      return GuiMove{};
    }
    const GuiMove move{board_[from], board_[to], static_cast<int8_t>(from),
                       static_cast<int8_t>(to)};
    return move_is_legal(pos_.get(), 0, side, engine_move_of(move)) ? move : GuiMove{};
  }

  void Play(GuiMove move, int side) {
    make_move(pos_.get(), 0, engine_move_of(move), side);
    board_[move.from] = 0;
    board_[move.to] = move.piece;
    path_.push_back(move);
  }

 private:
  void Derive() {
    std::memcpy(pos_->board, board_, BOARD_SQUARES);
    pos_->reversible_count = 0;
    derive_position(pos_.get());
  }

  std::unique_ptr<Position> pos_;
  int8_t board_[BOARD_SQUARES];
  std::vector<GuiMove> path_;
};

// What the walk through the tree found for each record.
struct Checked {
  GuiMove move{};     // piece 0: the record is not played (illegal, or its line ended)
  size_t depth = 0;   // plies from the start
  int nesting = 0;    // how many variations deep it lies
  bool main = false;  // on the main line
};

std::string place_text(size_t depth, int first_side) {
  const size_t ply = depth - 1 + (first_side == SIDE_BLACK ? 1 : 0);
  return "第 " + std::to_string(ply / 2 + 1) + " 回合" + (ply % 2 == 0 ? "红方" : "黑方");
}

// The record's move as ICCS text, for the messages.
std::string record_text(const XqfMove& move) {
  if (move.from >= BOARD_SQUARES || move.to >= BOARD_SQUARES) return "损坏的记录";
  return move_to_iccs(make_move_word(move.from, move.to, 0, 0));
}

// Walks the records in file order (a move's parent always comes before it, and the moves
// between them lie in the parent's sub-tree) and decides which can be played: a move that
// cannot ends its line. Sets the stop for the main line and a note for each variation.
std::vector<Checked> check_moves(const XqfGame& game, const int8_t start[BOARD_SQUARES],
                                 int first_side, LoadResult& result) {
  const size_t count = game.moves.size();
  std::vector<Checked> checked(count);
  std::vector<bool> has_child(count, false);
  LineChecker checker(start);
  for (size_t i = 0; i < count; ++i) {
    const XqfMove& record = game.moves[i];
    const int parent = record.parent;
    const Checked* above = parent < 0 ? nullptr : &checked[parent];
    const bool first_child = parent < 0 ? i == 0 : !has_child[parent];
    if (parent >= 0) has_child[parent] = true;
    Checked& c = checked[i];
    c.depth = above == nullptr ? 1 : above->depth + 1;
    c.nesting = (above == nullptr ? 0 : above->nesting) + (first_child ? 0 : 1);
    c.main = first_child && (above == nullptr || above->main);
    if (above != nullptr && above->move.piece == 0) continue;  // its line has ended
    if (c.nesting > MAX_NESTING) {
      result.notes.push_back(place_text(c.depth, first_side) + "处的变着嵌套过深，未读入");
      continue;
    }
    // The checker holds a line through the parent: back to it.
    checker.BackTo(c.depth - 1);
    const int side = (c.depth - 1) % 2 == 0 ? first_side : first_side ^ 1;
    c.move = checker.Legal(record.from, record.to, side);
    if (c.move.piece != 0) {
      checker.Play(c.move, side);
    } else if (c.main) {
      result.stop = LoadStop::ILLEGAL;
      result.stop_token = record_text(record);
    } else {
      result.notes.push_back("变着在" + place_text(c.depth, first_side) + "的“" +
                             record_text(record) + "”处结束（不合规则的着法）");
    }
  }
  return checked;
}

// The start position of the file's game; "" on success, else why there is none. A table
// that gives no position the engine takes is read as the standard one for a full game or an
// opening, whose table some writers leave unfilled.
std::string start_position(const XqfGame& game, int8_t board[BOARD_SQUARES], int* first_side,
                           LoadResult& result) {
  std::memcpy(board, game.board, BOARD_SQUARES);
  *first_side = SIDE_RED;
  if (!game.moves.empty() && game.moves[0].from < BOARD_SQUARES &&
      game.board[game.moves[0].from] < 0) {
    *first_side = SIDE_BLACK;
  }
  const char* refusal =
      game.table_clash ? "two pieces on one square" : position_refusal(board, *first_side);
  if (refusal == nullptr) return "";
  constexpr int LAST_FULL_GAME_TYPE = 1;
  if (game.game_type > LAST_FULL_GAME_TYPE) {
    return "XQF 文件的开局局面无效（" + refusal_text(refusal) + "）";
  }
  std::memcpy(board, initial_position, BOARD_SQUARES);
  *first_side = SIDE_RED;
  result.notes.push_back("棋子表无效（" + refusal_text(refusal) + "），按标准开局读入");
  return "";
}

void add_tree(GameRecord& record, const XqfGame& game, const std::vector<Checked>& checked,
              int first_side, LoadResult& result) {
  GameListener* listener = record.Listener();
  std::vector<const TreeNode*> node_of(game.moves.size(), nullptr);
  // The main line first, played as a game is: the moves' continuations come first in the tree.
  int side = first_side;
  for (size_t i = 0; i < game.moves.size(); ++i) {
    if (!checked[i].main || checked[i].move.piece == 0) continue;
    if (!record.AddMove(checked[i].move, 0)) {
      result.stop = LoadStop::NO_MEMORY;
      result.stop_token = move_to_iccs(engine_move_of(checked[i].move));
      break;
    }
    record.GameEngine().make_game_move(engine_move_of(checked[i].move), side);
    side ^= 1;
    node_of[i] = record.Current();
    ++result.moves_read;
    if (listener != nullptr) listener->MoveAdded(checked[i].move);
  }
  for (size_t i = 0; i < game.moves.size(); ++i) {
    const int parent = game.moves[i].parent;
    if (checked[i].main || checked[i].move.piece == 0) continue;
    const TreeNode* above = parent < 0 ? record.Tree().root() : node_of[parent];
    if (above == nullptr) continue;  // no memory was left for its line
    node_of[i] = record.AddTreeMove(above, checked[i].move);
  }
  for (size_t i = 0; i < game.moves.size(); ++i) {
    if (node_of[i] != nullptr && !game.moves[i].comment.empty()) {
      record.SetComment(node_of[i], game.moves[i].comment);
    }
  }
}

}  // namespace

LoadResult LoadXqfGame(GameRecord& record, std::string_view bytes) {
  LoadResult result;
  result.encoding = TextEncoding::GBK;
  XqfGame game;
  if (!read_xqf(bytes, &game, &result.error)) return result;
  result.tags = tags_of(game);
  int8_t start[BOARD_SQUARES];
  int first_side = SIDE_RED;
  result.error = start_position(game, start, &first_side, result);
  if (!result.error.empty()) return result;
  const std::vector<Checked> checked = check_moves(game, start, first_side, result);

  record.NewReadGame(start, first_side);
  result.loaded = true;
  const GameRecord::Batch batch(record);
  record.SetTags(result.tags);
  record.SetOutcome({result_of(game.result)});
  if (!game.comment.empty()) record.SetComment(record.Tree().root(), game.comment);
  add_tree(record, game, checked, first_side, result);
  if (result.stop != LoadStop::NONE) {
    const int ply = result.moves_read + (first_side == SIDE_BLACK ? 1 : 0);
    result.stop_move_number = ply / 2 + 1;
    result.stop_side = ply % 2 == 0 ? SIDE_RED : SIDE_BLACK;
  }
  if (game.truncated) result.notes.push_back("文件不完整，读入了截断处之前的全部着法");
  if (record.GameEngine().game_status(record.SideToMove()) != GameStatus::PLAYING)
    record.MarkGameOver();
  return result;
}

GameMainLine ReadXqfMainLine(std::string_view bytes) {
  GameMainLine line;
  XqfGame game;
  if (!read_xqf(bytes, &game, &line.error)) return line;
  line.tags = tags_of(game);
  LoadResult result;  // for the stop; the notes of a load are not wanted here
  line.error = start_position(game, line.start.squares, &line.first_side, result);
  if (!line.error.empty()) return line;
  if (std::memcmp(line.start.squares, initial_position, BOARD_SQUARES) != 0 ||
      line.first_side != SIDE_RED) {
    set_tag(line.tags, "FEN", fen_tag_value(line.start, line.first_side));  // as a PGN file has it
  }
  const std::vector<Checked> checked =
      check_moves(game, line.start.squares, line.first_side, result);
  line.annotated = !game.comment.empty();
  for (size_t i = 0; i < game.moves.size(); ++i) {
    line.annotated = line.annotated || !checked[i].main || !game.moves[i].comment.empty();
    if (checked[i].main && checked[i].move.piece != 0) line.moves.push_back(checked[i].move);
  }
  line.stop = result.stop;
  if (line.stop != LoadStop::NONE) {
    line.stop_token = result.stop_token;
    const size_t ply = line.moves.size() + (line.first_side == SIDE_BLACK ? 1 : 0);
    line.stop_move_number = static_cast<int>(ply / 2 + 1);
    line.stop_side = ply % 2 == 0 ? SIDE_RED : SIDE_BLACK;
  }
  return line;
}

bool XqfFileBytes(const GameRecord& record, std::string* bytes, std::string* error) {
  XqfGame game;
  const GuiBoard& start = record.Moves().start();
  std::memcpy(game.board, start.squares, BOARD_SQUARES);
  // Readers that assume the standard array for a full game read the table of any other type.
  constexpr int FULL_GAME = 0, COMPOSED_POSITION = 3;
  game.game_type = std::memcmp(start.squares, initial_position, BOARD_SQUARES) == 0
                       ? FULL_GAME
                       : COMPOSED_POSITION;
  game.result = xqf_result_of(record.Outcome().result);
  game.header.red = record.RedName();
  game.header.black = record.BlackName();
  for (const GameFileTag& tag : record.Tags()) {
    XqfHeader& h = game.header;
    std::string* field = tag.name == "Title"       ? &h.title
                         : tag.name == "Event"     ? &h.event
                         : tag.name == "Date"      ? &h.date
                         : tag.name == "Site"      ? &h.site
                         : tag.name == "Red"       ? &h.red
                         : tag.name == "Black"     ? &h.black
                         : tag.name == "Annotator" ? &h.commentator
                         : tag.name == "Author"    ? &h.author
                                                   : nullptr;
    if (field != nullptr) *field = tag.value;
  }
  game.comment = record.Tree().root()->comment;
  int parent = -1;
  for (const TreeNode* node = record.Tree().root()->main_child(); node != nullptr;
       node = node->main_child()) {
    game.moves.push_back({node->move.from, node->move.to, parent, node->comment});
    parent = static_cast<int>(game.moves.size()) - 1;
  }
  return write_xqf(game, bytes, error);
}

bool SaveXqfGame(const GameRecord& record, const std::string& path, std::string* error) {
  std::string bytes;
  return XqfFileBytes(record, &bytes, error) && write_file_atomically(path, bytes, error);
}
