#pragma once
// Game files: a few bracketed tags, a [FEN] tag when the game starts from another position,
// then numbered move lines in Chinese notation, or in WXF or ICCS notation with a [Format] tag
// that says so. Written in GBK with LF line ends; read from UTF-8, GBK or Big5, with LF or CRLF,
// in simplified or traditional glyphs, each move in whichever notation it is written.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_encoding.h"
#include "game/game_record.h"
#include "game/notation.h"

struct Position;

struct GameFileTag {
  std::string name;
  std::string value;  // UTF-8
};

// Why the reading of moves ended before the end of the move text.
enum class LoadStop {
  NONE,           // every move was read
  UNREADABLE,     // a token that names no move of the side to move
  ILLEGAL,        // a move the rules do not allow in the position
  MISSING_BLACK,  // a new move number where Black's move should be
  NO_MEMORY,      // the move could not be stored
};

struct LoadResult {
  bool loaded = false;  // the record now holds the file's game
  std::string error;    // why nothing was loaded (empty when loaded)
  int moves_read = 0;   // moves (plies) added to the record
  LoadStop stop = LoadStop::NONE;
  std::string stop_token;    // the token at which reading stopped, as written in the file
  int stop_move_number = 0;  // its move number (a Red and a Black move share one)
  int stop_side = SIDE_RED;  // the side whose move it should have been
  TextEncoding encoding = TextEncoding::UTF8;
  std::vector<GameFileTag> tags;  // every tag line of the file, in order
  // What was passed over besides the stop: variations that ended at a move that could not be
  // played, a file cut short (one sentence each, for the user).
  std::vector<std::string> notes;
};

// One line for the user: what was loaded and, when the reading stopped early, where and why,
// and the notes.
std::string load_message(const LoadResult& result);

// Replaces the game in `record`, the engine's position and the process-wide start position with
// the file's game. When nothing can be loaded (no file, no game in it, a start position the
// engine refuses) all of them stay as they were. Moves are read up to the first one that cannot
// be resolved or is not legal; the moves before it are kept.
LoadResult LoadGame(GameRecord& record, const std::string& path);
LoadResult LoadGameText(GameRecord& record, std::string_view bytes);

// How a game file is written: the notation of its moves (a Format tag names WXF and ICCS), and
// the tags of the file the game was read from when it is converted. Such a tag takes the place
// of the record's value for Event, Site, Date, Round, Red and Black, and the others follow them
// (FEN and Format are the record's and the notation's own); with a Result tag the moves end in
// that result.
struct GameFileStyle {
  Notation notation = Notation::CHINESE;
  std::vector<GameFileTag> tags;
};

// The file's text in UTF-8, laid out as written; `date` goes into the Date tag.
std::string GameFileText(const GameRecord& record, const std::string& date,
                         const GameFileStyle& style = {});

// Writes the game to `path` in GBK. The file is written beside the target under another name
// and renamed over it, so a failure leaves any earlier file whole. On failure returns false and
// sets `error`.
bool SaveGame(const GameRecord& record, const std::string& path, std::string* error = nullptr,
              const GameFileStyle& style = {});

// The FEN tag's value: the placement rows from rank 9 down and "r" or "b" for the first side.
std::string fen_tag_value(const GuiBoard& board, int first_side);

// Reads a FEN tag's value: the placement, then the side in the second field ("b" Black, any
// other letter Red; Red when absent); the fields after the side are ignored. Returns nullptr on
// success, else why the engine cannot take the position with that side to move.
const char* read_fen_tag_value(std::string_view value, GuiBoard* board, int* first_side);

// A game's main line read from its text without the engine's position or a record, so that
// many games can be read on any thread (the game library's import). The moves are the ones
// LoadGameText reads into the main line, checked on a board of the reader's own.
struct GameMainLine {
  std::string error;  // why the text holds no game (empty when it holds one)
  std::vector<GameFileTag> tags;
  GuiBoard start{};
  int first_side = SIDE_RED;
  std::vector<GuiMove> moves;
  bool annotated = false;  // comments or variations besides the main line's moves
  LoadStop stop = LoadStop::NONE;
  std::string stop_token;
  int stop_move_number = 0;
  int stop_side = SIDE_RED;
};

class MainLineReader {
 public:
  MainLineReader();
  ~MainLineReader();
  MainLineReader(const MainLineReader&) = delete;
  MainLineReader& operator=(const MainLineReader&) = delete;

  // `text` is one game in UTF-8 (decode_game_file gives it). The board tables must be ready
  // (initialize_engine_tables).
  GameMainLine Read(std::string_view text);

 private:
  std::unique_ptr<Position> pos_;
};
