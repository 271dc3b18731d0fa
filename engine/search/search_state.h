#pragma once
// The engine-wide state of the search: flags the game control shares with the search threads,
// the state one search hands to the next, and the limits the protocols may put on a search.
//
// Flags written by one thread and read by another are atomics. The rest is written only by the
// thread that searches (think or ponder thread, never both at once) and read by the other one
// only after joining it.

#include <atomic>
#include <cstdint>

#include "engine/board/types.h"

// ---- Flags shared with the game control ----------------------------------------------------
extern std::atomic<int> abort_search;          // every search level returns when it is raised
extern std::atomic<int> use_book;              // the game control's opening-book setting
extern std::atomic<int> ponder_enabled;        // the game control's pondering setting
extern std::atomic<int> force_different_move;  // the next root list avoids the repeated move
extern std::atomic<int> out_of_book_moves;  // engine moves in a row that did not come from the book
extern std::atomic<int> max_search_depth;

// A search clears the abort flag when it starts, so an abort raised for the search before it
// does not stop it. A caller that raises abort and then waits for an engine thread must not
// lose its abort to that clearing: it holds a stop request while it waits (stop_engine_thread
// in think.h does this). clear_abort keeps the flag up while any request is held.
constexpr int STOP_THINK = 1;   // held while someone waits for a think thread
constexpr int STOP_PONDER = 2;  // held while someone waits for the ponder thread
extern std::atomic<int> stop_requests;

// Raises the abort flag and wakes every engine thread waiting in a mailbox.
void raise_abort();
// Lowers the abort flag unless a stop request is held.
void clear_abort();
void hold_stop_request(int which);
void release_stop_request(int which);

// ---- Pondering -----------------------------------------------------------------------------
extern std::atomic<int> pondering;  // 1 while a ponder search runs untimed
extern std::atomic<int> puzzling;   // 1 while the ponder thread searches for a reply to expect
extern std::atomic<int> ponder_compared;  // the opponent's real move was compared in this ponder
extern std::atomic<Move> opponent_move;   // the opponent's move handed to the running think, or 0
extern std::atomic<Move> ponder_move;     // the opponent move the engine expects, 0 for none
extern std::atomic<int> ponder_disabled;  // a think ended without a line: no pondering any more
extern std::atomic<int> timed_search;     // the running search may stop between iterations
extern int ponder_score;                  // the score of the last ponder search
extern int move_number;  // 1; 2 for the duration of a ponder search with Red to move

// ---- State one search leaves to the next ---------------------------------------------------
extern int previous_result;       // the score of the engine's last move
extern int last_mate_value;       // the previous result when it was a mate score
extern PvRecord kept_variation;   // the expected continuation, its length and its depth
extern Move opponent_last_move;   // the opponent's move before this search (easy-move rule)
extern int first_think;           // 1 until the first think
extern int book_move_flag;        // the last result came from the book
extern int max_positional_score;  // the quiescence futility margin; each search lowers it

// ---- The running search --------------------------------------------------------------------
extern int root_side;
extern int iteration_depth;  // 1 to MAX_ITERATIONS
extern int root_alpha, root_beta;
extern int root_value;    // best score found so far in this iteration
extern int last_value;    // score of the last completed iteration
extern int display_flag;  // the search has visited more than 100000 nodes
extern int easy_move;     // one root move is clearly best
extern int time_abort_count;
extern int draw_score[2];  // by side: +1 for the side searched for, -1 for the other

// ---- Limits a protocol may set while no search runs -----------------------------------------
// Time, not this bound, ends a search: the nominal leaves of the deepest iteration stand on
// ply 63, the last ply the search still expands (the tree's per-ply arrays end at ply 65).
constexpr int MAX_ITERATIONS = MAX_PLY - 3;
// A search with no limit at all (no clock, move time, depth or node count) stops here.
constexpr int UNLIMITED_SEARCH_DEPTH = 10;
// The game's information panel shows lines from this iteration on; a protocol wants them all.
constexpr int PV_REPORT_DEPTH = 7;
struct SearchLimits {
  int depth = MAX_ITERATIONS;  // iterations at most
  uint64_t nodes = 0;          // stop once this many nodes were visited; 0: no limit
  int untimed = 0;             // 1: the clock is not looked at; runs until abort or the depth
  uint32_t move_time = 0;      // hundredths for every move, in place of the time control
  int banned_count = 0;        // root moves not to play (unless every legal move is banned)
  Move banned[MAX_MOVES] = {};
  int report_depth = PV_REPORT_DEPTH;  // iterations below this one post no line or statistics
};
extern SearchLimits search_limits;

// The opponent's move before the coming search, for the easy-move rule: the think has it from
// the game control, a protocol from the position's move list.
void note_opponent_last_move(Move move);
// Forgets what earlier searches left (expected line, previous score, futility margin, clock-look
// interval) and resets the limits, so that the next search depends on its position alone.
void reset_search_memory();
