#pragma once
// The faults the engine driver names, each played by the fake engine: the same table runs
// against the program's adapter (QProcess) and the command's (poll).

#include "game/match/engine_fault.h"

struct DriverFaultCase {
  const char* mode;  // the fake engine's argument
  bool stop;         // the search is stopped at once
  EngineFault fault;
  const char* english;  // failure_text in each wording
  const char* chinese;
};

inline constexpr DriverFaultCase DRIVER_FAULT_CASES[] = {
    {"mute", false, EngineFault::NO_GREETING, "did not answer ucci", "没有应答 ucci"},
    {"crash", false, EngineFault::CRASHED, "crashed", "程序意外退出"},
    {"silent", false, EngineFault::SILENT, "stopped answering", "超时未出着"},
    {"flood", false, EngineFault::ONLY_INFO, "reported without end and never moved",
     "只输出信息而不出着"},
    {"silent", true, EngineFault::IGNORED_STOP, "did not move after stop", "收到 stop 后未出着"},
    {"longline", false, EngineFault::LONG_LINE, "wrote an overlong line", "输出了过长的一行"},
};
