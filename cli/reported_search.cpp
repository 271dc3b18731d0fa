#include "cli/reported_search.h"

#include <atomic>
#include <thread>

#include "engine/multipv.h"
#include "engine/think.h"

int search_with_reports(int side, Move* move, const std::function<void(const PvInfo&)>& report,
                        int lines) {
  pv_mailbox.set_listening(true);
  std::atomic<bool> done{false};
  int score = 0;
  std::thread searcher([&] {
    score = choose_lines(side, lines, move);
    done = true;
    pv_mailbox.wake();  // the best move goes out now, not at the next look at the mailbox
  });
  PvInfo info;
  while (pv_mailbox.take_until(&info, done)) report(info);
  searcher.join();
  while (pv_mailbox.take(&info, 0)) report(info);
  pv_mailbox.set_listening(false);
  return score;
}
