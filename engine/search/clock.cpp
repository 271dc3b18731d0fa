/*
 * Reads the thread's CPU clock or the monotonic clock, converted to hundredths of a second.
 */
#include "engine/search/clock.h"

#include <time.h>

#include <cstdint>

int system_clock(ClockKind kind) {
  timespec now;
  clock_gettime(kind == ClockKind::THREAD_CPU ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &now);
  // Nanoseconds over ten million give hundredths: 2 s and 35,000,000 ns make 203.
  const int64_t hundredths = static_cast<int64_t>(now.tv_sec) * 100 + now.tv_nsec / 10000000;
  return static_cast<int>(static_cast<uint32_t>(hundredths));
}
