// The engine driver against whatever an engine program may write: a scripted process in
// memory plays the program. Each line of the input is either output of the program (delivered
// in two pieces, split where its first byte says) or, after a '\x01', something that happens
// to the driver: one of its calls, its timer running out or the program ending.
//
// What must hold: nothing crashes or hangs, one call or event brings at most one failure, which
// leaves the program killed, and the driver writes whole lines only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "game/match/engine_driver.h"

namespace {

class ScriptedHost;

class ScriptedProcess final : public EngineProcess {
 public:
  ScriptedProcess(ScriptedHost& host, ProcessListener* listener)
      : host_(host), listener_(listener) {}
  ~ScriptedProcess() override;

  bool Start(const ProcessCommand&, std::string*) override { return true; }
  void Write(std::string_view bytes) override {
    if (!bytes.empty() && bytes.back() != '\n') fuzz::fail("the driver wrote a partial line");
  }
  void Kill() override { killed = true; }
  void Close(std::string_view last_words, int) override {
    Write(last_words);
    killed = true;
  }
  void StartTimer(int) override { timer = true; }
  void StopTimer() override { timer = false; }

  ProcessListener* Listener() const { return killed ? nullptr : listener_; }
  bool killed = false;
  bool timer = false;

 private:
  ScriptedHost& host_;
  ProcessListener* listener_;
};

class ScriptedHost final : public ProcessHost {
 public:
  std::unique_ptr<EngineProcess> NewProcess(ProcessListener* listener) override {
    auto process = std::make_unique<ScriptedProcess>(*this, listener);
    current = process.get();
    return process;
  }
  void Post(std::function<void()> task) override { tasks.push_back(std::move(task)); }

  // Runs the posted tasks, and those they post.
  void RunTasks() {
    while (!tasks.empty()) {
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
  ProcessListener* Listener() const { return current ? current->Listener() : nullptr; }

  ScriptedProcess* current = nullptr;
  std::deque<std::function<void()>> tasks;
};

ScriptedProcess::~ScriptedProcess() {
  if (host_.current == this) host_.current = nullptr;
}

const std::string START_FEN = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::work_directory();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  ScriptedHost host;
  int failures = 0;
  bool alive = true;
  auto driver = std::make_unique<EngineDriver>(host);
  EngineDriver::Handlers handlers;
  handlers.failed = [&](const EngineFailure&) {
    if (++failures > 1) fuzz::fail("one event brought two failures");
    if (host.Listener() != nullptr) fuzz::fail("a failure left the program running");
  };
  driver->SetHandlers(handlers);
  EngineSetup setup;
  setup.name = "fuzzed";
  setup.command.program = "engine";
  setup.protocol = !input.empty() && input[0] == 'u' ? EngineProtocol::UCI : EngineProtocol::UCCI;
  setup.detect = !input.empty() && input[0] == 'd';
  setup.options = {{"Hash", "16"}};
  driver->Start(setup);
  host.RunTasks();

  MoveLimits depth;
  depth.depth = 3;
  MoveLimits clock;
  clock.clock = true;
  clock.time_ms = 60000;
  MoveLimits endless;
  endless.infinite = true;
  const SideClocks clocks{60000, 60000};
  while (!input.empty()) {
    failures = 0;
    const size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.size() >= 2 && line[0] == '\x01') {
      if (!alive) continue;
      switch (static_cast<unsigned char>(line[1]) % 12) {
        case 0:
          driver->Go(START_FEN, {"h2e2"}, 1, depth, clocks, 1000);
          break;
        case 1:
          driver->Go(START_FEN, {}, 0, clock, clocks, 1000);
          break;
        case 2:
          driver->Go(START_FEN, {}, 0, endless, clocks, 1000);
          break;
        case 3:
          driver->Ponder(START_FEN, {"h2e2", "h9g7"}, 0, clock, clocks);
          break;
        case 4:
          driver->PonderHit(1000);
          break;
        case 5:
          driver->Stop();
          break;
        case 6:
          driver->Abandon();
          break;
        case 7:
          driver->NewGame();
          break;
        case 8:
          driver->SetOption("Hash", std::string(line.substr(2)));
          break;
        case 9:
          if (host.current && host.current->timer && host.Listener())
            host.Listener()->ProcessTimer();
          break;
        case 10:
          if (host.Listener()) host.Listener()->ProcessEnded();
          break;
        default:
          if (line.size() > 2 && line[2] == 'x') {
            driver.reset();  // ends the program, as the program's closing does
            alive = false;
          } else {
            driver->Quit();
          }
      }
    } else if (host.Listener()) {
      const std::string bytes = std::string(line) + "\n";
      const size_t cut = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % bytes.size();
      host.Listener()->ProcessOutput(std::string_view(bytes).substr(0, cut));
      if (host.Listener()) host.Listener()->ProcessOutput(std::string_view(bytes).substr(cut));
    }
    host.RunTasks();
  }
  driver.reset();
  host.RunTasks();
  return 0;
}
