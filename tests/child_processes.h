#pragma once
// How many processes this test program has started are still running (zombies not counted),
// read from /proc: after a tournament, a match or analysis ends, none may be left.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline int RunningChildren() {
  int count = 0;
  const std::string me = std::to_string(getpid());
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
    std::ifstream stat(entry.path() / "stat");
    std::stringstream text;
    text << stat.rdbuf();
    // "pid (name) state ppid ...": the name may hold blanks, so read after its bracket.
    const std::string line = text.str();
    const size_t bracket = line.rfind(')');
    if (bracket == std::string::npos) continue;
    std::istringstream fields(line.substr(bracket + 1));
    std::string state, parent;
    fields >> state >> parent;
    if (parent == me && state != "Z") ++count;
  }
  return count;
}
