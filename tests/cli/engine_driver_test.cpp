// The engine driver on the command's adapter (posix_spawn and poll): tervalo greets and answers
// in both protocols, every fault of the fake engine is named, and no program outlives its
// driver, not even one that reads nothing.
#include "game/match/engine_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_processes.h"
#include "cli/poll_host.h"
#include "driver_reports.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "engine_fault_cases.h"
#include "game/match/match_wording.h"

namespace {

constexpr int ANSWER_MS = 1500;  // a silent engine is noticed within this
constexpr int HANG_MS = 30000;   // only catches a hang

EngineTimeouts short_timeouts() {
  EngineTimeouts timeouts;
  timeouts.handshake_ms = ANSWER_MS;
  // tervalo built with the sanitizers takes about a third of a second to greet: detecting
  // gives the UCCI greeting as long as any answer.
  timeouts.detect_ms = ANSWER_MS;
  timeouts.stop_ms = ANSWER_MS / 3;
  timeouts.quit_ms = ANSWER_MS / 3;
  return timeouts;
}

EngineSetup program(const std::string& path, std::vector<std::string> arguments,
                    EngineProtocol protocol = EngineProtocol::UCCI, bool detect = false) {
  EngineSetup setup;
  setup.name = "engine";
  setup.command.program = path;
  setup.command.arguments = std::move(arguments);
  setup.protocol = protocol;
  setup.detect = detect;
  return setup;
}

class EngineDriverTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { initialize_engine_tables(); }

  // Runs the host until `done` or the hang bound.
  void run_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(HANG_MS);
    host.Post([] {});
    host.Run([&] { return done() || std::chrono::steady_clock::now() > deadline; });
  }

  PollHost host;
};

TEST_F(EngineDriverTest, TervaloGreetsAndAnswersInEachProtocol) {
  struct Case {
    EngineProtocol protocol;
    bool detect;
    EngineProtocol found;
  };
  // Tervalo takes the first greeting, UCCI's.
  const Case cases[] = {{EngineProtocol::UCCI, false, EngineProtocol::UCCI},
                        {EngineProtocol::UCI, false, EngineProtocol::UCI},
                        {EngineProtocol::UCCI, true, EngineProtocol::UCCI}};
  for (const Case& c : cases) {
    DriverReports reports;
    {
      EngineDriver driver(host);
      driver.SetHandlers(reports.handlers());
      EngineSetup setup = program(TERVALO_BINARY, {}, c.protocol, c.detect);
      setup.options = {{"usebook", "false"}, {"OwnBook", "false"}};  // it searches
      driver.Start(setup, true);
      run_until([&] { return reports.ready > 0 || reports.failure; });
      ASSERT_EQ(reports.ready, 1);
      EXPECT_EQ(driver.Protocol(), c.found);
      EXPECT_EQ(driver.Name().rfind("Tervalo", 0), 0u) << driver.Name();
      EXPECT_FALSE(driver.Author().empty());
      EXPECT_NE(driver.FindOption("MULTIPV"), nullptr);
      // Black's answer to the central cannon is one of Black's moves.
      MoveLimits limits;
      limits.depth = 3;
      driver.Go(START_FEN, {"h2e2"}, SIDE_BLACK, limits, SideClocks{}, HANG_MS);
      run_until([&] { return !reports.moves.empty() || reports.failure; });
      ASSERT_EQ(reports.moves.size(), 1u);
      FenPosition start;
      parse_fen(START_FEN, &start);
      int from = 0, to = 0;
      ASSERT_TRUE(iccs_squares(reports.moves[0].move, &from, &to));
      EXPECT_LT(start.board[from], 0);
      EXPECT_FALSE(reports.infos.empty());
      driver.Quit();
      run_until([&] { return reports.gone; });
      EXPECT_TRUE(reports.gone);
    }
    EXPECT_FALSE(reports.failure) << failure_text(*reports.failure, Wording::ENGLISH);
    EXPECT_EQ(RunningChildren(), 0);
  }
}

TEST_F(EngineDriverTest, EachFaultIsNamedAndTheProgramKilled) {
  for (const DriverFaultCase& c : DRIVER_FAULT_CASES) {
    DriverReports reports;
    EngineDriver driver(host, short_timeouts());
    driver.SetHandlers(reports.handlers());
    driver.Start(program(FAKE_ENGINE_BINARY, {c.mode}));
    run_until([&] { return reports.ready > 0 || reports.failure; });
    if (!reports.failure) {
      MoveLimits limits;
      limits.depth = 1;
      driver.Go(START_FEN, {}, SIDE_RED, limits, SideClocks{}, c.stop ? HANG_MS : ANSWER_MS);
      if (c.stop) driver.Stop();
      run_until([&] { return reports.failure.has_value(); });
    }
    ASSERT_TRUE(reports.failure) << c.mode;
    EXPECT_EQ(reports.failure->fault, c.fault) << c.mode;
    EXPECT_EQ(failure_text(*reports.failure, Wording::ENGLISH), c.english) << c.mode;
    EXPECT_EQ(failure_text(*reports.failure, Wording::CHINESE), c.chinese) << c.mode;
    EXPECT_TRUE(reports.moves.empty()) << c.mode;
    EXPECT_FALSE(driver.Running()) << c.mode;
    EXPECT_EQ(RunningChildren(), 0) << c.mode;
  }
}

TEST_F(EngineDriverTest, AProgramThatIsNoEngineFailsItsStart) {
  struct Case {
    EngineSetup setup;
    EngineFault fault;
    const char* english;
  };
  const Case cases[] = {
      {program("/nonexistent/engine", {}), EngineFault::CANNOT_START,
       "cannot start /nonexistent/engine: No such file or directory"},
      {program("/bin/true", {}), EngineFault::ENDED_AT_START, "ended as soon as it started"},
      {program(FAKE_ENGINE_BINARY, {"mute"}, EngineProtocol::UCCI, true), EngineFault::NO_PROTOCOL,
       "answered neither ucci nor uci"},
  };
  for (const Case& c : cases) {
    DriverReports reports;
    EngineDriver driver(host, short_timeouts());
    driver.SetHandlers(reports.handlers());
    driver.Start(c.setup);
    // A program that cannot run is reported after the call, not inside it.
    EXPECT_FALSE(reports.failure) << c.english;
    run_until([&] { return reports.failure.has_value(); });
    ASSERT_TRUE(reports.failure) << c.english;
    EXPECT_EQ(reports.failure->fault, c.fault);
    EXPECT_EQ(failure_text(*reports.failure, Wording::ENGLISH), c.english);
    EXPECT_EQ(reports.ready, 0);
  }
  EXPECT_EQ(RunningChildren(), 0);
}

TEST_F(EngineDriverTest, AHandlerMayDestroyTheDriver) {
  // The fake engine floods: the driver is destroyed in the middle of a piece of its output.
  auto driver = std::make_unique<EngineDriver>(host, short_timeouts());
  DriverReports reports;
  EngineDriver::Handlers handlers = reports.handlers();
  handlers.info = [&](const SearchInfo&) { driver.reset(); };
  driver->SetHandlers(handlers);
  driver->Start(program(FAKE_ENGINE_BINARY, {"flood"}));
  run_until([&] { return reports.ready > 0 || reports.failure; });
  ASSERT_EQ(reports.ready, 1);
  MoveLimits limits;
  limits.depth = 1;
  driver->Go(START_FEN, {}, SIDE_RED, limits, SideClocks{}, ANSWER_MS);
  run_until([&] { return driver == nullptr; });
  EXPECT_EQ(driver, nullptr);
  EXPECT_EQ(RunningChildren(), 0);
}

TEST_F(EngineDriverTest, AProgramThatReadsNothingIsClosedWithoutWaitingForIt) {
  // More than a pipe holds waits in the host's buffer; the program reads none of it and would
  // run until the hang bound.
  struct Deaf final : ProcessListener {
    void ProcessOutput(std::string_view) override {}
    void ProcessEnded() override {}
    void ProcessTimer() override {}
  } listener;
  std::unique_ptr<EngineProcess> process = host.NewProcess(&listener);
  std::string error;
  ASSERT_TRUE(process->Start({"sleep", {std::to_string(HANG_MS / 1000)}, ""}, &error)) << error;
  process->Write(std::string(1 << 20, 'x'));
  const auto start = std::chrono::steady_clock::now();
  constexpr int GRACE_MS = 50;
  process->Close("quit\n", GRACE_MS);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(HANG_MS / 2));
  EXPECT_EQ(RunningChildren(), 0);
}

}  // namespace
