#pragma once
// Game files: bracketed tags, a [FEN] tag when the game starts from another position, then
// numbered move lines in Chinese notation, or in WXF or ICCS notation with a [Format] tag that
// says so, and the result. Written in GBK with LF line ends; read from UTF-8, GBK or Big5, with
// LF or CRLF, in simplified or traditional glyphs, each move in whichever notation it is
// written. A file may hold several games (a collection): each begins with its tags. An XQF
// file is read as a file of one game.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_encoding.h"
#include "game/game_info.h"
#include "game/game_record.h"
#include "game/notation.h"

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
// the file's (first) game: its moves, tags and result. When nothing can be loaded (no file, no
// game in it, a start position the engine refuses) all of them stay as they were. Moves are
// read up to the first one that cannot be resolved or is not legal; the moves before it are
// kept.
LoadResult LoadGame(GameRecord& record, const std::string& path);
LoadResult LoadGameText(GameRecord& record, std::string_view bytes);

// One game of a file: where its text lies and what its tags say.
struct GameListing {
  size_t begin = 0;  // in the collection's text
  size_t end = 0;
  std::vector<GameFileTag> tags;
  GameResult result = GameResult::UNFINISHED;  // its Result tag's, else its terminator's
};

// The games of a file, in order. Text that is neither tags nor a game's moves (a line between
// games) is passed over.
struct GameCollection {
  std::string text;  // the file's text in UTF-8
  std::string xqf;   // the bytes of an XQF file, which holds one game; empty for any other
  TextEncoding encoding = TextEncoding::UTF8;
  std::vector<GameListing> games;
};

GameCollection ReadGameCollectionText(std::string_view bytes);
// False, with `error` set, when the file cannot be read or holds no game.
bool ReadGameCollection(const std::string& path, GameCollection* collection, std::string* error);
// LoadGameText for the game of that number (from 0).
LoadResult LoadCollectionGame(GameRecord& record, const GameCollection& collection, size_t index);

// The tags a file of the game carries, in order: the game's own, with the standard ones it lacks
// (Event, Site, Date, Round, Red, Black, Result) put after the standard one before them, the
// players and result as the record has them, and a FEN tag when the game starts from another
// position. `date` is the Date of a game that has none. Moves written in WXF or ICCS notation
// are named by a Format tag; Chinese ones by none.
std::vector<GameFileTag> GameFileTags(const GameRecord& record, const std::string& date,
                                      Notation notation = Notation::CHINESE);

// The file's text in UTF-8, laid out as written: the tags, the moves in `notation` and the
// result.
std::string GameFileText(const GameRecord& record, const std::string& date,
                         Notation notation = Notation::CHINESE);
// The file's bytes: the text in GBK, or in UTF-8 with a byte-order mark when it holds a character
// that GBK lacks.
std::string GameFileBytes(const GameRecord& record, const std::string& date,
                          Notation notation = Notation::CHINESE);
// The same for the text of a file (one game or several).
std::string game_file_bytes_of(const std::string& text);

// Writes GameFileBytes to `path`. The file is written beside the target under another name and
// renamed over it, so a failure leaves any earlier file whole. On failure returns false and sets
// `error`.
bool SaveGame(const GameRecord& record, const std::string& path, std::string* error = nullptr,
              Notation notation = Notation::CHINESE);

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
  // (engine_initialize).
  GameMainLine Read(std::string_view text);

 private:
  std::unique_ptr<SearchTree> tree_;
};
