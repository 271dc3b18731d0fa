#pragma once
// The state of the engine's searches, in one structure with one owner: the flags the game
// control shares with the search threads, the state one search hands to the next, and the
// running search's own values (its root move list among them).
//
// Flags written by one thread and read by another are atomics. The rest is written only by the
// thread that searches (think or ponder thread, never both at once) and read by the other one
// only after joining it.

#include <atomic>
#include <cstdint>

#include "engine/board/types.h"

// Time, not this bound, ends a search: the nominal leaves of the deepest iteration stand on
// ply 63, the last ply the search still expands (the tree's per-ply arrays end at ply 65).
constexpr int MAX_ITERATIONS = MAX_PLY - 3;

constexpr int INITIAL_POSITIONAL_MARGIN = 400;

struct RootMove {
  int nodes;  // nodes spent on the move in this iteration; orders the next one
  Move move;
  uint8_t status;
};

struct SearchState {
  // ---- Flags shared with the game control ------------------------------------------------
  std::atomic<int> abort_search{0};          // every search level returns when it is raised
  std::atomic<int> force_different_move{0};  // the next root list avoids the repeated move
  // Engine moves in a row that did not come from the book.
  std::atomic<int> out_of_book_moves{0};
  std::atomic<int> stop_requests{0};  // STOP_THINK and STOP_PONDER bits, see clear_abort
  // 1 while searches that are not a game move run (the several lines of an analysis): the book
  // stays out, the time is a tenth of a move's, and a single legal reply does not end them.
  std::atomic<int> book_search{0};

  // ---- Pondering -------------------------------------------------------------------------
  std::atomic<int> pondering{0};        // 1 while a ponder search runs untimed
  std::atomic<int> puzzling{0};         // 1 while the ponder thread searches for a reply to expect
  std::atomic<int> ponder_compared{0};  // the opponent's real move was compared in this ponder
  std::atomic<Move> opponent_move{0};   // the opponent's move handed to the running think, or 0
  std::atomic<Move> ponder_move{0};     // the opponent move the engine expects, 0 for none
  std::atomic<int> ponder_disabled{0};  // a think ended without a line: no pondering any more
  std::atomic<int> timed_search{0};     // the running search may stop between iterations
  int ponder_score = 0;                 // the score of the last ponder search
  int move_number = 1;                  // 1; 2 for the duration of a ponder search with Red to move

  // ---- State one search leaves to the next -----------------------------------------------
  int previous_result = 0;            // the score of the engine's last move
  int last_mate_value = 0;            // the previous result when it was a mate score
  PvRecord kept_variation{};          // the expected continuation, its length and its depth
  Move opponent_last_move = NO_MOVE;  // the opponent's move before this search (easy-move rule)
  int book_move_flag = 0;             // the last result came from the book
  int max_positional_score =
      INITIAL_POSITIONAL_MARGIN;  // the quiescence futility margin; each search lowers it

  // ---- The running search ----------------------------------------------------------------
  int root_side = SIDE_RED;
  int iteration_depth = 1;  // 1 to MAX_ITERATIONS
  int root_alpha = 0, root_beta = 0;
  int root_value = 0;    // best score found so far in this iteration
  int last_value = 0;    // score of the last completed iteration
  int display_flag = 0;  // the search has visited more than 100000 nodes
  int easy_move = 0;     // one root move is clearly best
  int time_abort_count = 0;
  int draw_score[2] = {0, 0};  // by side: +1 for the side searched for, -1 for the other
  RootMove root_moves[MAX_MOVES] = {};
  int root_move_count = 0;
};
extern SearchState search_state;

// A search clears the abort flag when it starts, so an abort raised for the search before it
// does not stop it. A caller that raises abort and then waits for an engine thread must not
// lose its abort to that clearing: it holds a stop request while it waits (stop_engine_thread
// in think.h does this). clear_abort keeps the flag up while any request is held.
constexpr int STOP_THINK = 1;   // held while someone waits for a think thread
constexpr int STOP_PONDER = 2;  // held while someone waits for the ponder thread

// Raises the abort flag and wakes every engine thread waiting in a mailbox.
void raise_abort();
// Lowers the abort flag unless a stop request is held.
void clear_abort();
void hold_stop_request(int which);
void release_stop_request(int which);

// ---- Limits a protocol may set while no search runs -----------------------------------------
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

// The opponent's move before the coming search, for the easy-move rule: the think has it from
// the game control, a protocol from the position's move list.
void note_opponent_last_move(Move move);
// Forgets what earlier searches left (expected line, previous score, futility margin, clock-look
// interval) and resets the limits, so that the next search depends on its position alone.
void reset_search_memory();
// The flags shared with the game control and the ponder state back to their start-up values
// (no search may run).
void reset_search_flags();

// The game control's calls (see engine/engine.h).
// "Force a different move": the next root move list leaves out the move that repeated.
void set_force_different_move(int on);
// A protocol keeps the count of moves out of book across a new position of the same game.
void set_out_of_book_moves(int count);
// A new game: a think that ended without a line no longer keeps pondering off.
void allow_pondering_again();
// A protocol's search (go): with `ponder` 1 the coming choose_move is a ponder search, untimed
// until protocol_ponder_hit.
void begin_protocol_search(int ponder);
// A protocol's ponder hit: the running ponder search becomes the real one, timed unless
// `untimed`.
void protocol_ponder_hit(int untimed);
// A protocol's search has stopped: no ponder search runs any more.
void end_protocol_pondering();
