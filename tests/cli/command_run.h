#pragma once
// Runs one of tervalo's commands in this process, as main does, and keeps what it printed.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using TervaloCommand = int (*)(int argc, char** argv);

struct CommandRun {
  int status = 0;
  std::string out;  // standard output
  std::string err;  // standard error
};

// `args` is the command's argv: args[0] is its name ("go", "db", ...).
inline CommandRun run_command(TervaloCommand command, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  CommandRun run;
  run.status = command(static_cast<int>(argv.size()), argv.data());
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

// The exit code, with the standard output in *out and the standard error in *err.
inline int run_command(TervaloCommand command, std::vector<std::string> args, std::string* out,
                       std::string* err) {
  CommandRun run = run_command(command, std::move(args));
  *out = std::move(run.out);
  *err = std::move(run.err);
  return run.status;
}

// The exit code, with the standard output and then the standard error in *out.
inline int run_command(TervaloCommand command, std::vector<std::string> args, std::string* out) {
  const CommandRun run = run_command(command, std::move(args));
  *out = run.out + run.err;
  return run.status;
}
