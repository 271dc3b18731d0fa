#include "game/pasted_text.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/board/fen.h"
#include "engine/engine.h"
#include "engine/text/text_encoding.h"
#include "game/refusal_text.h"

namespace {

const char* const NO_GAME = "文本中没有局面或棋谱";

// A position with the moves played from it, as the text gives them.
struct PastedPosition {
  FenPosition position{};
  std::vector<std::string> moves;  // ICCS, as written
  int quiet_plies = 0;             // the FEN's counters
  int move_number = 1;
};

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool move_number(const std::string& word) {
  size_t digits = 0;
  while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
  return digits > 0 && digits < word.size() && word.find_first_not_of('.', digits) == word.npos;
}

bool fen_placement(const std::string& word) {
  return word.find('/') != word.npos &&
         word.find_first_not_of("KABNRCPEHkabnrcpeh123456789/") == word.npos;
}

bool fen_counter(const std::string& word) {
  return word == "-" || word.find_first_not_of("0123456789") == word.npos;
}

// The moves after "moves", or every word when all of them are moves or move numbers. False
// when a word is neither.
bool read_moves(const std::vector<std::string>& words, size_t at, std::vector<std::string>* moves) {
  for (; at < words.size(); ++at) {
    int from, to;
    if (iccs_squares(words[at], &from, &to)) {
      moves->push_back(words[at]);
    } else if (!move_number(words[at])) {
      return false;
    }
  }
  return true;
}

enum class Form { POSITION, BAD_FEN, OTHER };

Form read_position(const std::vector<std::string>& words, PastedPosition* pasted) {
  size_t at = 0;
  if (at < words.size() && words[at] == "position") ++at;
  if (at < words.size() && words[at] == "startpos") {
    const char* error = parse_fen(START_FEN, &pasted->position);
    if (error != nullptr) return Form::OTHER;
    ++at;
  } else {
    if (at < words.size() && words[at] == "fen") ++at;
    if (at < words.size() && fen_placement(words[at])) {
      std::string fen = words[at++];
      const bool has_side = at < words.size() && words[at].size() == 1 &&
                            std::strchr("wrbWRB", words[at][0]) != nullptr;
      fen += " " + (has_side ? words[at++] : std::string("w"));
      if (parse_fen(fen, &pasted->position) != nullptr) return Form::BAD_FEN;
      std::vector<int> counters;
      for (; at < words.size() && words[at] != "moves" && fen_counter(words[at]); ++at) {
        if (words[at] != "-" && words[at].size() <= 6) counters.push_back(std::stoi(words[at]));
      }
      if (counters.size() == 2) {
        pasted->quiet_plies = counters[0];
        pasted->move_number = counters[1];
      }
    } else {
      // A bare line of moves from the initial position.
      std::vector<std::string> moves;
      if (at != 0 || !read_moves(words, 0, &moves) || moves.empty()) return Form::OTHER;
      parse_fen(START_FEN, &pasted->position);
      pasted->moves = moves;
      return Form::POSITION;
    }
  }
  if (at < words.size()) {
    if (words[at] != "moves") return Form::OTHER;
    ++at;
  }
  return read_moves(words, at, &pasted->moves) ? Form::POSITION : Form::OTHER;
}

void load_position(GameRecord& record, const PastedPosition& pasted, LoadResult& result) {
  const int first_side = pasted.position.side;
  record.NewReadGame(pasted.position.board, first_side);
  result.loaded = true;
  Engine& engine = record.GameEngine();
  GameListener* listener = record.Listener();
  const GameRecord::Batch batch(record);
  record.SetStartCounters(pasted.quiet_plies, pasted.move_number);
  for (const std::string& word : pasted.moves) {
    const int side = record.SideToMove();
    const GuiBoard& board = record.Board();
    int from = 0, to = 0;
    iccs_squares(word, &from, &to);
    const GuiMove move{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                       static_cast<int8_t>(to)};
    const bool own = side == SIDE_RED ? move.piece > 0 : move.piece < 0;
    if (!own || engine.check_human_move(side, engine_move_of(move)) == MoveVerdict::ILLEGAL) {
      result.stop = LoadStop::ILLEGAL;
    } else if (!record.AddMove(move, 0)) {
      result.stop = LoadStop::NO_MEMORY;
    }
    if (result.stop != LoadStop::NONE) {
      result.stop_token = word;
      const int ply = result.moves_read + (first_side == SIDE_BLACK ? 1 : 0);
      result.stop_move_number = ply / 2 + 1;
      result.stop_side = side;
      break;
    }
    engine.make_game_move(engine_move_of(move), side);
    ++result.moves_read;
    if (listener != nullptr) listener->MoveAdded(move);
  }
  if (engine.game_status(record.SideToMove()) != GameStatus::PLAYING) record.MarkGameOver();
}

}  // namespace

LoadResult LoadPastedText(GameRecord& record, std::string_view bytes) {
  LoadResult result;
  const std::string text = decode_game_file(bytes, &result.encoding);
  PastedPosition pasted;
  switch (read_position(words_of(text), &pasted)) {
    case Form::BAD_FEN:
      result.error = "FEN 格式有误";
      return result;
    case Form::POSITION:
      if (const char* refusal = position_refusal(pasted.position.board, pasted.position.side)) {
        result.error = "FEN 局面无效（" + refusal_text(refusal) + "）";
        return result;
      }
      load_position(record, pasted, result);
      return result;
    case Form::OTHER:
      break;
  }
  result = LoadGameText(record, bytes);
  // Without a tag the reader found no game at all; with one, its error is the tag's.
  if (!result.loaded && result.tags.empty()) result.error = NO_GAME;
  return result;
}
