#include "engine/search/log.h"

#include <cstdarg>
#include <cstdio>

void engine_log(int level, const char* format, ...) {
  if (!(level & LOG_MASK)) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
}
