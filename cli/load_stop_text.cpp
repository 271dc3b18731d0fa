#include "cli/load_stop_text.h"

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
  return "";
}
