/*
 * Runs one engine session over a line source. The protocol is fixed by the caller or picked from
 * the first non-blank line, a UCI or UCCI session is built on `output`, and `run` feeds it lines
 * until `handle` returns false or the source ends. The line read to pick the protocol is not lost:
 * it goes to `run` as the pending line and is handled before any other.
 */
#include "cli/engine_session.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/protocol_words.h"
#include "cli/ucci.h"
#include "cli/uci.h"

namespace {

// Shared by both session types. The exit code is 0 on every path, whether quit or the end of the
// input ends the session.
template <class Session>
int run(Session& session, const std::function<bool(std::string*)>& read_line,
        const std::string* first_line) {
  if (first_line && !session.handle(*first_line)) return 0;
  std::string line;
  while (read_line(&line)) {
    if (!session.handle(line)) return 0;
  }
  return 0;  // the end of the input ends the session like quit; the session stops its search
}

}  // namespace

int run_engine_session(ProtocolChoice choice, const std::function<bool(std::string*)>& read_line,
                       ProtocolOutput& output, const std::function<void(Engine&)>& started) {
  std::string first;
  const std::string* pending = nullptr;
  if (choice == ProtocolChoice::FIRST_COMMAND) {
    // Blank lines say nothing; the first real line picks the protocol and is then handled.
    choice = ProtocolChoice::UCCI;
    while (read_line(&first)) {
      const std::vector<std::string> words = split_words(first);
      if (words.empty()) continue;
      if (words[0] == "uci") choice = ProtocolChoice::UCI;
      pending = &first;
      break;
    }
    // When the source ends before any non-blank line, `pending` stays null and no session is ever
    // built.
    if (!pending) return 0;
  }
  if (choice == ProtocolChoice::UCI) {
    UciSession session(output);
    if (started) started(session.engine());
    return run(session, read_line, pending);
  }
  UcciSession session(output);
  if (started) started(session.engine());
  return run(session, read_line, pending);
}

int run_engine_protocol(int argc, char** argv) {
  ProtocolChoice choice = ProtocolChoice::FIRST_COMMAND;
  if (argc > 1) {
    std::fprintf(stderr, "usage: tervalo [ucci | uci]\n");
    return 2;
  }
  // main passes argc minus one, so `tervalo uci` arrives here as argc 1 with argv[0] "uci". Any
  // other single word, "ucci" included, gives UCCI.
  if (argc == 1)
    choice = std::strcmp(argv[0], "uci") == 0 ? ProtocolChoice::UCI : ProtocolChoice::UCCI;
  ProtocolOutput output;
  return run_engine_session(
      choice, [](std::string* line) { return static_cast<bool>(std::getline(std::cin, *line)); },
      output);
}
