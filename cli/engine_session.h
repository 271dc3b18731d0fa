#pragma once
// Tervalo as an engine on standard input and output: `tervalo` with no arguments, `tervalo
// ucci` or `tervalo uci`.

#include <functional>
#include <string>

#include "cli/protocol_output.h"

enum class ProtocolChoice {
  FIRST_COMMAND,  // UCCI, unless the first command is "uci"
  UCCI,
  UCI,
};

class Engine;

// Reads lines with `read_line` (false at the end of the input) and answers on `output` until
// quit or the end of the input; a running search is stopped first. Returns the exit code.
// `started`, when given, gets the session's engine before the first line is read, for a caller
// that looks at its state between commands (a test).
int run_engine_session(ProtocolChoice choice, const std::function<bool(std::string*)>& read_line,
                       ProtocolOutput& output,
                       const std::function<void(Engine&)>& started = nullptr);

// The command line's entry: argv[0] is "ucci" or "uci"; argc 0 chooses by the first command.
int run_engine_protocol(int argc, char** argv);
