#include "engine/search/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<EngineLogSink> log_sink{nullptr};

}  // namespace

void set_engine_log_sink(EngineLogSink sink) {
  log_sink = sink;
}

void engine_log(int level, const char* format, ...) {
  if (!(level & LOG_MASK)) return;
  va_list args;
  va_start(args, format);
  if (const EngineLogSink sink = log_sink.load()) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    sink(text);
  } else {
    std::vfprintf(stdout, format, args);
    std::fflush(stdout);
  }
  va_end(args);
}
