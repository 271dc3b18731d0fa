/*
 * Formats a report into the sink, cut to 1023 characters, or writes it to standard output and
 * flushes.
 */
#include "engine/search/log.h"

#include <cstdarg>
#include <cstdio>

void EngineLog::print(int level, const char* format, ...) const {
  if (!(level & LOG_MASK)) return;
  va_list args;
  va_start(args, format);
  if (sink_) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    sink_(text);
  } else {
    std::vfprintf(stdout, format, args);
    std::fflush(stdout);
  }
  va_end(args);
}
