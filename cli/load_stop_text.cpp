/*
 * Builds the message for a stopped game-file reading from the result's move number, side and
 * token, plus wording chosen by the stop kind.
 */
#include "cli/load_stop_text.h"

namespace {

const char* stop_reason(LoadStop stop) {
  switch (stop) {
    case LoadStop::UNREADABLE:
      return "names no move of the side to move";
    case LoadStop::ILLEGAL:
      return "is not a legal move in the position";
    case LoadStop::MISSING_BLACK:
      return "comes where Black's move should be";
    case LoadStop::NO_MEMORY:
      return "could not be stored (out of memory)";
    case LoadStop::NONE:
      break;
  }
  // NONE gives an empty reason, and so does any value the switch does not name.
  return "";
}

}  // namespace

std::string stop_text(const LoadResult& result) {
  return "reading stopped at move " + std::to_string(result.stop_move_number) + " (" +
         (result.stop_side == SIDE_RED ? "Red" : "Black") + "): \"" + result.stop_token + "\" " +
         stop_reason(result.stop);
}
