#pragma once
// The book builder's reader of PGN game collections, separate from the game-file reader of the
// desktop program: it streams a collection of any size with bounded memory, splits it into tag
// lines, move tokens, comments and variations, and turns each move (Chinese notation, WXF
// notation such as C2.5, or ICCS coordinates such as H2-E2) into a move on its own board, handing
// the book key of the position after it to the builder. The collection may be UTF-8, GBK or Big5
// with simplified, traditional or variant glyphs, and games may start from a [FEN] position.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/board/position.h"
#include "engine/search/log.h"

// What the tags of the game being read said.
struct PgnGameInfo {
  std::string event, site, round, date, red_team, red, black_team, black, result;
};

// One move as the book builder stores it.
struct PgnBookMove {
  uint64_t key;    // book key of the position after the move
  int flags;       // annotation flags and the game's result flag (book flag byte)
  int side;        // the side that made the move
  int percentage;  // start-book percentage from a {play N} comment after the move, else 0
  Move move;       // the move as made on the reader's board
  int ply;         // its place in the game, 0 for the game's first move
};

using PgnMoveSink = void (*)(void* context, const PgnBookMove& move);

struct PgnInput;

struct PgnReader {
  // Settings of a read, set before pgn_read_games.
  int max_plies = 40;         // plies stored per game; the rest of the game is skipped
  int pass = 0;               // 1: every move is mirrored left to right (file f becomes 8 - f)
  bool report_errors = true;  // print the reader's error lines to `log`
  EngineLog log;
  PgnMoveSink sink = nullptr;
  void* sink_context = nullptr;
  std::function<bool()> cancelled;  // asked between games; true stops the read

  // Counts of the reads since the last reset.
  int games = 0;      // games whose moves were read
  int64_t moves = 0;  // plies stored
  int errors = 0;     // unreadable or illegal moves, refused FEN tags, runaway comments
  int deepest_line = 0;

  // The game being read.
  PgnGameInfo info;
  std::string fen;  // the FEN tag's value, empty when the game starts from the initial position

  // Tokenizer state.
  std::unique_ptr<PgnInput> input;
  std::string line;  // the current line, UTF-8, without its line feed
  size_t line_pos = 0;
  bool in_line = false;
  bool line_fresh = false;  // nothing of the current line has been taken yet (it may be a tag)
  int line_count = 0;
  std::string token;     // the current token, or the tag line for a tag
  std::string tag_name;  // the name and value of the last tag line
  std::string tag_value;
  int percentage = 0;  // start-book percentage of the last move token

  // The reader's board: the game as written (also on the mirrored pass) and the hash key of its
  // mirror image.
  std::unique_ptr<Position> pos;
  uint64_t mirrored_key = 0;

  PgnReader();
  ~PgnReader();
};

// Resets the counts and the tokenizer, and starts reading `file` (null: no file).
void pgn_reset(PgnReader* reader, FILE* file);

// Mode 0: the next token; returns 1 for a tag line, 0 for any other token, -1 at the end of the
// file. Mode -1 drops the rest of the current line; mode -2 returns the line count.
int pgn_next_token(PgnReader* reader, int mode);

// Sets the reader's board to `board` with `side` to move (the mirrored key follows).
void pgn_set_up(PgnReader* reader, const int8_t board[BOARD_SQUARES]);

// The move that `text` names for `side` on the reader's board, made there; 0 (with an error
// line naming `move_number`) when the text gives no legal move. On the mirrored pass the move
// word returned is the mirrored one.
Move pgn_parse_move(PgnReader* reader, std::string_view text, int move_number, int side);

// Reads every game of `file` (from its current position), handing each stored move to the
// sink. Returns the number of games read.
int pgn_read_games(PgnReader* reader, FILE* file);
