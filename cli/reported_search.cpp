#include "cli/reported_search.h"

#include <atomic>
#include <thread>

#include "engine/search/think.h"

namespace {

constexpr int REPORT_WAIT_MS = 20;  // how long one look at the mailbox waits

}  // namespace

int search_with_reports(int side, Move* move, const std::function<void(const PvInfo&)>& report) {
  pv_mailbox.set_listening(true);
  std::atomic<bool> done{false};
  int score = 0;
  std::thread searcher([&] {
    score = choose_move(side, move);
    done = true;
  });
  PvInfo info;
  while (!done.load()) {
    if (pv_mailbox.take(&info, REPORT_WAIT_MS)) report(info);
  }
  searcher.join();
  while (pv_mailbox.take(&info, 0)) report(info);
  pv_mailbox.set_listening(false);
  return score;
}
