/*
 * Plays one game between two MatchEngines with a MatchReferee as judge. The opening moves are
 * replayed into the referee and both engines are readied. The loop then asks the engine of the
 * side to move, charges its clock, and hands the move to the referee until a verdict exists.
 * `played` keeps the ICCS moves from the opening FEN, and each Go resends them in full. Faults,
 * losses on time, illegal moves and resignations are ruled against the side that caused them.
 */
#include "cli/match_game.h"

#include <algorithm>
#include <string>

#include "game/match/match_referee.h"

namespace {

// The verdict holds loss_of(side), and its reason starts with the engine's name, e.g. "name
// resigned".
MatchVerdict fault_verdict(int side, const std::string& name, const std::string& what) {
  return {loss_of(side), name + " " + what};
}

}  // namespace

void play_match_game(MatchEngine& red, MatchEngine& black, const MatchOpening& opening,
                     const GameSettings& settings, MatchGameRecord* record) {
  record->red = red.Entry().name;
  record->black = black.Entry().name;
  parse_fen(opening.fen, &record->start);
  MatchReferee referee(settings.max_plies);
  std::string reason;
  referee.Start(record->start, &reason);
  std::vector<std::string> played = opening.moves;
  MatchVerdict verdict;
  // The referee may already rule during the opening. The verdict check in the next loop then
  // leaves both engines unstarted.
  for (const std::string& text : opening.moves) verdict = referee.Play(referee.LegalMove(text));

  // Red is readied first. If it fails, the verdict is no longer NONE, so Black is not started.
  for (MatchEngine* engine : {&red, &black}) {
    std::string error;
    if (verdict.result == MatchResult::NONE && !engine->NewGame(&error))
      verdict = {loss_of(engine == &red ? SIDE_RED : SIDE_BLACK), error};
  }

  SideClocks clock{settings.limits.time_ms, settings.limits.time_ms};
  while (verdict.result == MatchResult::NONE) {
    const int side = referee.SideToMove();
    MatchEngine& engine = side == SIDE_RED ? red : black;
    const std::string& name = engine.Entry().name;
    long long& own_time = side == SIDE_RED ? clock.red_ms : clock.black_ms;
    // On a clock an engine may take its remaining time plus the margin: 5000 ms left with a 200 ms
    // margin gives 5200 ms.
    const int answer_ms = settings.limits.clock ? static_cast<int>(own_time) + settings.margin_ms
                                                : settings.no_clock_answer_ms;
    const EngineAnswer answer =
        engine.Go(opening.fen, played, side, settings.limits, clock, answer_ms);
    if (answer.kind == EngineAnswer::Kind::FAULT) {
      verdict = fault_verdict(side, name, answer.fault);
      break;
    }
    if (settings.limits.clock) {
      if (answer.elapsed_ms > own_time + settings.margin_ms) {
        verdict = fault_verdict(side, name, "lost on time");
        engine.Kill();  // it may still be thinking
        break;
      }
      // The clock is clamped at 0 before the increment. With 1000 ms left, 1100 ms taken, a 200 ms
      // margin and a 100 ms increment, the clock becomes 0 + 100 = 100 ms.
      own_time = std::max(own_time - answer.elapsed_ms, 0LL) + settings.limits.increment_ms;
    }
    if (answer.kind == EngineAnswer::Kind::RESIGN) {
      verdict = fault_verdict(side, name, "resigned");
    } else if (answer.kind == EngineAnswer::Kind::NO_MOVE) {
      // A missing move is handed to the referee as a draw claim, which decides the outcome.
      verdict = referee.ClaimDraw();
    } else if (const Move move = referee.LegalMove(answer.move); move == NO_MOVE) {
      verdict = fault_verdict(side, name, "played the illegal move " + answer.move);
      engine.Kill();  // it holds another game than ours
    } else {
      played.push_back(answer.move);
      verdict = referee.Play(move);
    }
  }
  record->moves = referee.Moves();
  record->verdict = verdict;
}
