#pragma once
// Single-slot mailboxes that carry the engine's reports (principal variations, search
// statistics, the book list) to the game control. The engine posts a report and the consumer
// (a relay thread of the game control, or a protocol) takes it; at most one report is pending,
// and the engine waits until the previous one was taken before it posts the next.
//
// A mailbox nobody listens to drops every report: the game control or a protocol opens the
// mailboxes when it starts taking reports (bench and tests leave them closed).
//
// The engine never waits here while the abort flag is up: whoever stops an engine thread and
// then waits for it may be the very thread that drains the mailboxes, so a post made or waiting
// while abort is raised returns at once and the report is dropped.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/board/types.h"
#include "engine/search/search_state.h"

template <class Report>
class Mailbox {
 public:
  // Engine side: waits until the slot is free, fills it and marks it ready. Returns false, with
  // the report dropped, when nobody listens or the abort flag is up or rises while it waits.
  bool post(const Report& report) {
    if (!listening_.load()) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    // The timeout only guards against an abort raised without raise_abort's wake-up.
    ++waiting_;
    while (ready_ && !search_state.abort_search.load() && listening_.load())
      changed_.wait_for(lock, ABORT_POLL);
    --waiting_;
    if (search_state.abort_search.load() || !listening_.load()) return false;
    slot_ = report;
    ready_ = true;
    lock.unlock();
    changed_.notify_all();
    return true;
  }

  // Consumer side: waits up to `timeout_ms` for a report; true when one is ready. The report
  // then stays readable through contents() until mark_consumed().
  bool wait_ready(int timeout_ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return ready_; });
  }
  const Report& contents() const { return slot_; }
  void mark_consumed() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_ = false;
    }
    changed_.notify_all();
  }
  // wait_ready, copy the report out, mark_consumed.
  bool take(Report* out, int timeout_ms) {
    if (!wait_ready(timeout_ms)) return false;
    *out = slot_;
    mark_consumed();
    return true;
  }

  // Consumer side: waits without a time-out until a report is ready or `finished` is set (whoever
  // sets it calls wake() afterwards); true when a report was taken, false once finished.
  bool take_until(Report* out, const std::atomic<bool>& finished) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return ready_ || finished.load(); });
      if (!ready_) return false;
      *out = slot_;
    }
    mark_consumed();
    return true;
  }

  // How many posts wait for the slot (the engine is blocked until the report is taken).
  int waiting_posts() const { return waiting_.load(); }

  // Wakes a post waiting for the slot, so that it can see the abort flag.
  void wake() {
    { std::lock_guard<std::mutex> lock(mutex_); }
    changed_.notify_all();
  }
  // Drops a pending report (a new game clears the panels).
  void discard() { mark_consumed(); }
  void set_listening(bool on) {
    listening_ = on;
    if (!on) discard();  // also wakes a waiting post, which then gives up
  }

 private:
  static constexpr std::chrono::milliseconds ABORT_POLL{50};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> listening_{false};
  std::atomic<int> waiting_{0};
  bool ready_ = false;
  Report slot_{};
};

constexpr int PV_INFO_MOVES = 100;
constexpr int BOOK_LIST_SIZE = 128;

// A principal variation of a finished iteration.
struct PvInfo {
  int depth;
  int count;
  int score;       // from Red's point of view
  int side;        // the side the line starts with
  uint64_t nodes;  // nodes the search had visited when it posted the line
  Move moves[PV_INFO_MOVES];
  int line = 1;  // 1 for the best line; K for the K-th best when several are searched
};

struct SearchStats {
  int side;
  int depth;
  Move best_move;
  int score;  // from the searching side's point of view
  int knps;   // kilonodes per second, -1 when no time had passed
};

// Book-list quality codes, from the move's annotation flags.
constexpr int BOOK_QUALITY_NONE = 0;
constexpr int BOOK_QUALITY_BAD = 1;   // "??" or "?"
constexpr int BOOK_QUALITY_EVEN = 2;  // "="
constexpr int BOOK_QUALITY_GOOD = 3;  // "!" or "!!"

struct BookListEntry {
  int quality;
  Move move;
  int percent;  // share of the games in which the move was played
};
struct BookList {
  int count;
  int side;
  BookListEntry entries[BOOK_LIST_SIZE];
};

extern Mailbox<PvInfo> pv_mailbox;
extern Mailbox<SearchStats> stats_mailbox;
extern Mailbox<BookList> book_mailbox;

// The engine's posts. `moves` holds `count` moves (at most PV_INFO_MOVES are kept); `score` is
// from `side`'s point of view and is posted from Red's.
void post_pv_info(int depth, const Move* moves, int count, int score, int side);
void post_search_stats(int side, int depth, Move best_move, int score, int knps);
// The book's candidates (at most BOOK_LIST_SIZE are kept): `status` holds each move's
// annotation flag byte and `played` its played value.
void publish_book_list(const uint8_t status[], const Move moves[], const int played[], int count,
                       int total_played, int side);

// Opens (or closes) the three mailboxes: the caller will take the reports.
void listen_to_mailboxes(bool on);
void wake_mailboxes();
// Drops every pending report.
void discard_mailboxes();
