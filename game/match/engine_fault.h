#pragma once
// What can go wrong with another engine program, named, so that the program can say it in
// Chinese and the command in English (match_wording.h).

#include <string>

enum class EngineFault {
  CANNOT_START,    // the program could not be run (detail: the program and the system's reason)
  ENDED_AT_START,  // it ended before it finished its greeting
  NO_GREETING,     // it did not answer the greeting (detail: "ucci" or "uci")
  NO_PROTOCOL,     // it answered neither UCCI nor UCI
  NOT_READY,       // it did not answer isready
  CRASHED,         // it ended while in use
  SILENT,          // it did not move in the time it had
  ONLY_INFO,       // it reported without end and never moved
  INFO_FLOOD,      // an endless search reported more lines a second than anyone can read
  LONG_LINE,       // it wrote a line longer than any engine writes
  IGNORED_STOP,    // it did not move after stop
  NOT_READY_TO_GO  // it was asked to search while it could not
};

struct EngineFailure {
  EngineFault fault = EngineFault::CRASHED;
  std::string detail;
};
