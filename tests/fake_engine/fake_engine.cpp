// A misbehaving engine for the tests of the engine driver: it greets in UCCI or UCI and answers
// isready, and on "go" does what its argument says: crash, illegal (an impossible move),
// silent (never answers, not even to stop), slow (answers after two seconds), nobestmove,
// flood (reports without end and never moves), longline (writes a line without end); "mute"
// does not even greet; "oneline" has no MultiPV option, reports one line from Red's opening
// move (its third move an illegal one) and answers stop with its move.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::string line;
  while (std::getline(std::cin, line)) {
    if (mode == "mute") continue;
    if (line == "ucci" || line == "uci") {
      std::cout << "id name Fake\nid author Hanborel tests\n"
                << (line == "ucci" ? "option usemillisec type check\nucciok" : "uciok")
                << std::endl;
    } else if (line == "isready") {
      std::cout << "readyok" << std::endl;
    } else if (line == "quit") {
      return 0;
    } else if (line.rfind("go", 0) == 0) {
      if (mode == "crash") return 1;
      if (mode == "illegal") std::cout << "bestmove a0a5" << std::endl;
      if (mode == "slow") {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        std::cout << "bestmove h2e2" << std::endl;
      }
      if (mode == "nobestmove") std::cout << "nobestmove" << std::endl;
      while (mode == "flood" && std::cout) std::cout << "info depth 1 score 0 pv h2e2\n";
      if (mode == "longline") std::cout << "info string " << std::string(100000, 'x') << std::flush;
      if (mode == "oneline") std::cout << "info depth 1 score 12 pv h2e2 h9g7 a0a5" << std::endl;
    } else if (line == "stop" && mode == "oneline") {
      std::cout << "bestmove h2e2" << std::endl;
    }
  }
  return 0;
}
