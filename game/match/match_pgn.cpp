/*
 * Writes one finished match game as PGN text. The tag pairs come first, then the moves in Chinese
 * notation, two plies to a line, and last a comment with the reason and the result. A GuiBoard
 * copy of the start is moved along piece by piece, so MoveText always sees the position before
 * each move. Tag values and comment text are filtered so that the output still parses.
 */
#include "game/match/match_pgn.h"

#include <cstring>

#include "engine/board/start_position.h"
#include "game/gui_move.h"
#include "game/notation.h"
#include "game/pgn_file.h"

namespace {

// A value may not break its tag line or its quotes.
std::string tag_value(const std::string& value) {
  std::string text = value;
  for (char& c : text) {
    // Control characters such as tab and newline become spaces, and so do double quotes.
    if (static_cast<unsigned char>(c) < 0x20 || c == '"') c = ' ';
  }
  return text;
}

// Nor may a comment's text close the comment early (an engine's name or move may hold a brace).
std::string comment_text(const std::string& value) {
  std::string text = tag_value(value);
  for (char& c : text) {
    if (c == '{') c = '(';
    if (c == '}') c = ')';
  }
  return text;
}

}  // namespace

std::string match_game_text(const MatchGameRecord& game, Wording wording) {
  const std::string reason = verdict_text(game.verdict, wording);
  std::string text;
  const auto tag = [&](const char* name, const std::string& value) {
    text += std::string("[") + name + " \"" + tag_value(value) + "\"]\n";
  };
  tag("Event", game.event);
  tag("Site", "?");
  tag("Date", game.date);
  tag("Round", std::to_string(game.round));
  tag("Red", game.red);
  tag("Black", game.black);
  tag("Result", result_text(game.verdict.result));
  tag("Termination", reason);
  GuiBoard board;
  std::memcpy(board.squares, game.start.board, BOARD_SQUARES);
  // The FEN tag is written only when the start board differs from the initial position.
  if (std::memcmp(board.squares, initial_position, BOARD_SQUARES) != 0)
    tag("FEN", fen_tag_value(board, game.start.side));

  int side = game.start.side;
  int number = 1;
  // When Black moves first, the line opens with "1... ".
  if (side == SIDE_BLACK && !game.moves.empty()) text += "1... ";
  for (size_t i = 0; i < game.moves.size(); ++i) {
    const GuiMove move = gui_move_of(game.moves[i], side);
    if (side == SIDE_RED) text += std::to_string(number) + ".  ";
    text += MoveText(board, move);
    // The piece moves plainly from one square to the other, and a captured piece is simply
    // overwritten.
    board.squares[move.from] = 0;
    board.squares[move.to] = move.piece;
    // After Black's move the line ends and the number goes up; after Red's, three spaces follow. A
    // start with Red and two moves gives "1.  M1   M2\n".
    if (side == SIDE_BLACK) {
      text += "\n";
      ++number;
    } else {
      text += "   ";
    }
    side ^= 1;
  }
  // When the last move was Red's, its line is ended here.
  if (side == SIDE_BLACK && !game.moves.empty()) text += "\n";
  text += "{" + comment_text(reason) + "} " + result_text(game.verdict.result) + "\n\n";
  return text;
}
