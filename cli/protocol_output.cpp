/*
 * Serialises the protocol's output: every write goes through lines, which holds mutex_ while the
 * writer runs, so lines from both threads never interleave.
 */
#include "cli/protocol_output.h"

#include <cstdio>
#include <utility>

namespace {

void write_stdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

ProtocolOutput::ProtocolOutput(std::function<void(const std::string&)> write)
    : write_(write ? std::move(write) : write_stdout) {}

void ProtocolOutput::line(const std::string& text) {
  lines(text + '\n');
}

void ProtocolOutput::lines(const std::string& text_with_newlines) {
  std::lock_guard<std::mutex> lock(mutex_);
  write_(text_with_newlines);
}

void ProtocolOutput::info_string(const std::string& text) {
  line("info string " + text);
}
