// The UCCI and UCI line handlers on scripted sessions: each line of the input is one line from
// the GUI (the first real line picks the protocol, as `tervalo` does). Searches that a go starts
// run while the following lines are handled and are stopped at the end of the input.
//
// What must hold: nothing crashes or hangs, and the engine writes whole lines only.

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/engine_session.h"
#include "cli/protocol_output.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::work_directory();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  const auto read_line = [&](std::string* line) {
    if (at >= input.size()) return false;
    size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    line->assign(input.substr(at, end - at));
    at = end + 1;
    return true;
  };
  ProtocolOutput output([](const std::string& text) {
    if (text.empty() || text.back() != '\n') fuzz::fail("the engine wrote a partial line");
  });
  run_engine_session(ProtocolChoice::FIRST_COMMAND, read_line, output);
  return 0;
}
