#pragma once
// What an engine driver reported, for a test to look at: the same for the program's adapter
// (QProcess) and the command's (poll).

#include <optional>
#include <vector>

#include "game/match/engine_driver.h"

struct DriverReports {
  int ready = 0;
  std::vector<BestMove> moves;
  std::vector<SearchInfo> infos;
  std::optional<EngineFailure> failure;
  bool gone = false;

  EngineDriver::Handlers handlers() {
    EngineDriver::Handlers h;
    h.ready = [this] { ++ready; };
    h.move = [this](const BestMove& best) { moves.push_back(best); };
    h.info = [this](const SearchInfo& info) { infos.push_back(info); };
    h.failed = [this](const EngineFailure& why) { failure = why; };
    h.gone = [this] { gone = true; };
    return h;
  }
};
