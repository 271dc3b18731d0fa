#include "app/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr int BELOW_NORMAL = 2;  // nice steps below the program's own priority
}

void LowerThreadPriority() {
  const id_t thread = static_cast<id_t>(syscall(SYS_gettid));
  const int current = getpriority(PRIO_PROCESS, thread);
  // Failure leaves the thread at the normal priority, which only costs responsiveness.
  setpriority(PRIO_PROCESS, thread, current + BELOW_NORMAL);
}
