/*
 * Prints the static evaluation of one FEN. The arguments are joined back into a FEN and an Engine
 * is built so its tables exist. The FEN is then parsed, checked for refusal and loaded, and
 * evaluate_breakdown fills an EvalBreakdown whose groups are printed in a fixed order. Exit codes
 * are 0 when printed, 1 when the tables cannot be made and 2 for a bad or refused FEN.
 */
#include "cli/eval_cmd.h"

#include <cstdio>
#include <string>

#include "engine/board/fen.h"
#include "engine/engine.h"
#include "engine/eval/endgame.h"
#include "engine/eval/evaluate.h"

namespace {

int fen_error(const char* reason) {
  std::fprintf(stderr, "tervalo eval: bad FEN: %s\n", reason);
  return 2;
}

const char* verdict_name(int verdict) {
  switch (verdict) {
    case VERDICT_DRAWN:
      return "drawn";
    case VERDICT_RED_BETTER:
      return "Red better";
    case VERDICT_BLACK_BETTER:
      return "Black better";
  }
  // Any code outside the three known verdicts prints as "none".
  return "none";
}

void print_group(const char* name, int value) {
  std::printf("  %-13s %6d\n", name, value);
}

}  // namespace

int run_eval(int argc, char** argv) {
  // argv[0] is "eval"; the FEN may come as one argument or as its space-separated fields.
  std::string fen;
  // A FEN split by the shell, as in `eval rnbakabnr/... w - - 0 1` with argc 6, is rejoined with
  // single spaces, so it reads the same as the quoted form.
  for (int i = 1; i < argc; ++i) {
    if (!fen.empty()) fen += ' ';
    fen += argv[i];
  }
  if (fen.empty()) fen = START_FEN;

  // The refusal tests read the board tables.
  Engine engine;
  if (!engine.ready()) {
    std::fprintf(stderr, "tervalo eval: not enough memory for the engine's tables\n");
    return 1;
  }
  FenPosition position;
  if (const char* reason = parse_fen(fen, &position)) return fen_error(reason);
  if (const char* reason = position_refusal(position.board, position.side))
    return fen_error(reason);
  engine.set_board(position.board);
  const Position& pos = engine.position();

  EvalBreakdown parts;
  const int value = evaluate_breakdown(&engine.main_worker().eval, &pos, position.side, &parts);
  std::printf("%s\n", format_fen(position.board, position.side).c_str());
  if (parts.endgame) {
    std::printf("endgame terms (major-piece weights %d + %d)\n", pos.major_weight[0],
                pos.major_weight[1]);
  } else {
    std::printf("middle-game terms, stage %d (major-piece weights %d + %d)\n", parts.stage,
                pos.major_weight[0], pos.major_weight[1]);
  }
  std::printf("groups, Red's point of view:\n");
  print_group("structure", parts.structure);
  print_group("material", parts.material);
  print_group("knights", parts.knights);
  print_group("cannons", parts.cannons);
  print_group("rooks", parts.rooks);
  print_group("elephant eye", parts.elephant_eye);
  // The verdict line only appears with endgame terms: parts.verdict is its value and verdict_code
  // picks its name.
  if (parts.endgame) {
    std::printf("  %-13s %6d  (%s)\n", "verdict", parts.verdict, verdict_name(parts.verdict_code));
  }
  print_group("king safety", parts.king_safety);
  print_group("total", parts.total);
  // Unlike the Red-view total above, this is what evaluate_breakdown returned for position.side.
  std::printf("for %s to move: %d\n", position.side == SIDE_RED ? "Red" : "Black", value);
  return 0;
}
