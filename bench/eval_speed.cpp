// Speed of the static evaluation: evaluations per second of the full evaluation and of its two
// core groups (structure and material) over a fixed set of middle-game and endgame positions.
// Each position keeps its own evaluator, so the structure score is found in its entry as it
// mostly is in a search; a third run forces the structure evaluation to be computed on every
// call.
//
//   eval_speed [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/board/fen.h"
#include "engine/engine.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/structure_table.h"

namespace {

const char* const positions[] = {
    // Openings and middle games (the middle-game records of the test data).
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
    "4kan1C/4a4/b3bc3/8p/4p2R1/2P3r2/P3P1n1P/2CA2N2/3c2N2/2BAK4 w",
    "4kab2/1c2a1c2/4b1n2/p1p1nN2p/3rp2r1/5R3/P1P3P1P/C3C4/9/1RBAKAB2 w",
    "2bakab2/r3c4/2n6/pc2n3p/2p1pP3/1Cr4R1/P3P3P/R1N2CN2/4A4/2BAK1B2 w",
    "2baka1n1/9/1C2b4/p3p1P2/8p/4cN3/PR2n3r/3ABC3/N1c6/2BA1K3 b",
    "1r1ak1br1/4a4/4b4/p1p1N3p/5np2/2P6/Pc2P1PcP/4C1N2/9/1RBAKABR1 w",
    "2bak4/3Ra4/2n1bcn2/p1N1p2rp/6p2/2P2NP2/P3P3P/2C1B4/2C1K4/3A1A2c w",
    "r1bakabr1/9/2c1c1n2/pC2p1p1p/2p6/6P2/P1n1P3P/2N1B1NC1/3R5/2BAKA1R1 w",
    "2bakab1r/9/2n1c1nc1/p1p1p1p1p/9/5rC2/P1P1P1P1P/2N2C2N/4A4/1RB1KAB1R b",
    "2bakr3/4a2R1/3cbc3/p4n1Cp/9/2C1n1P2/P7P/1r2B1N2/3RA3N/3AK1B2 b",
    // Endgames.
    "4kc3/4a4/b2a4b/2P2RP2/4r4/7N1/9/5A3/5K3/9 b",
    "3ak4/4a4/4b4/p7p/3Np4/1R1n2B1P/P6c1/9/4A4/2cK1A3 b",
    "2bak4/4a4/4b4/9/2p6/9/9/4B4/4A4/2R1KA3 w",
    "3k5/4a4/9/4P4/9/9/2n6/9/4A4/3AK4 w",
    "4k4/9/4b4/9/2P3p2/9/9/9/4A4/4KA3 w",
};

struct Sample {
  std::unique_ptr<Position> pos;
  std::unique_ptr<Evaluator> eval;
  int side;
};

volatile int sink;

template <typename Evaluate>
double evaluations_per_second(std::vector<Sample>& trees, int rounds, Evaluate evaluate_one) {
  const auto start = std::chrono::steady_clock::now();
  int sum = 0;
  for (int round = 0; round < rounds; ++round) {
    for (Sample& p : trees) sum += evaluate_one(p.eval.get(), p.pos.get(), p.side);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sink = sum;
  return static_cast<double>(rounds) * static_cast<double>(trees.size()) / seconds;
}

int core_groups(Evaluator* eval, const Position* pos, int side) {
  const int endgame = pos->major_weight[0] + pos->major_weight[1] <= ENDGAME_WEIGHT_SUM;
  const int structure = structure_group(eval, pos, endgame);
  const int total = structure + material_group(pos, eval->structure, endgame);
  return side == SIDE_RED ? total : -total;
}

// Makes the next structure lookup miss both in the evaluator's entry and in the table.
void forget_structure(Evaluator* eval, const Position* pos) {
  eval->structure.key_low ^= 1;
  eval->table->forget(pos->structure_key);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200000;
  Engine engine;  // the start-up tables, and the structure table the evaluators share
  if (rounds <= 0 || !engine.ready()) {
    std::fprintf(stderr, "usage: eval_speed [ROUNDS]\n");
    return 2;
  }
  std::vector<Sample> trees;
  for (const char* fen : positions) {
    FenPosition position;
    if (const char* reason = parse_fen(fen, &position)) {
      std::fprintf(stderr, "eval_speed: %s: %s\n", fen, reason);
      return 1;
    }
    Sample p{std::make_unique<Position>(), std::make_unique<Evaluator>(), position.side};
    set_up_position(p.pos.get(), position.board);
    p.eval->table = &engine.shared().structure_table;
    trees.push_back(std::move(p));
  }

  const double full = evaluations_per_second(trees, rounds, evaluate);
  const double core = evaluations_per_second(trees, rounds, core_groups);
  const double uncached =
      evaluations_per_second(trees, rounds / 4, [](Evaluator* eval, const Position* pos, int side) {
        forget_structure(eval, pos);
        return evaluate(eval, pos, side);
      });
  std::printf("%zu positions, %d rounds\n", trees.size(), rounds);
  std::printf("full evaluation           %12.0f evaluations/s  %7.1f ns each\n", full, 1e9 / full);
  std::printf("core groups only          %12.0f evaluations/s  %7.1f ns each\n", core, 1e9 / core);
  std::printf("full, structure computed  %12.0f evaluations/s  %7.1f ns each\n", uncached,
              1e9 / uncached);
  return 0;
}
