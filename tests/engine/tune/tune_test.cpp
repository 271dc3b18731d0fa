/*
 * Exercises the path from game records to tuned evaluation weights. collect_quiet_positions reads
 * PGN text through a FILE stream and returns quiet positions, each tagged with Red's result and a
 * held-out flag, plus counts of what it saw. TexelTuner.prepare takes those positions with the
 * built-in weights, and the tests call fit_scale before run_pass. The checks cover the collector's
 * counts and limits, the scale fit on synthetic data, agreement between the tuner's model and the
 * real evaluation, identical results with threads, and tied squares moving together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/eval/eval_weights.h"
#include "engine/tune/quiet_positions.h"
#include "engine/tune/texel_tuner.h"
#include "file_bytes.h"

namespace {

// Games 1-6 of the test collection: results 0-1, 1-0, 0-1, 0-1, 1/2-1/2, 1/2-1/2.
std::string six_games() {
  std::string text;
  for (int i = 1; i <= 6; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/ccpd/games/game%04d.pgn", i);
    // The newline after each file keeps one game's last line apart from the next game's first tag
    // once the texts are joined.
    text += file_bytes(std::string(HANBOREL_TESTDATA) + name) + "\n";
  }
  return text;
}
// Red's result in half points, in game order: 0 for 0-1, 2 for 1-0, 1 for a draw.
constexpr uint8_t SIX_RESULTS[6] = {0, 2, 0, 0, 1, 1};

struct Collected {
  std::vector<QuietPosition> positions;
  QuietPositionCounts counts;
};

Collected collect(const std::string& text, const QuietPositionOptions& options) {
  initialize_engine_tables();
  Collected out;
  // fmemopen serves the string's bytes as a read-only FILE, so the collector reads text the way it
  // reads a file. The cast only suits fmemopen's non-const buffer parameter.
  FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  EXPECT_NE(file, nullptr);
  EXPECT_TRUE(collect_quiet_positions(file, options, &out.positions, &out.counts));
  std::fclose(file);
  return out;
}

TEST(QuietPositions, PendingCaptureIsPlayedOut) {
  // After Red's king move Black's rook takes the loose cannon on a5: the position kept is the
  // one after the capture.
  const std::string game =
      "[Result \"0-1\"]\n[FEN \"r3k4/9/9/9/C8/9/9/9/9/3K5 w - - 0 1\"]\n\n1. D0-D1 *\n";
  QuietPositionOptions options;
  options.skip_plies = 0;
  const Collected got = collect(game, options);
  ASSERT_EQ(got.positions.size(), 1u);
  const QuietPosition& quiet = got.positions[0];
  // As the three checks read, indices run ten per file: a5 is 0 × 10 + 5 = 5, a9 is 9 and d1 is 3
  // × 10 + 1 = 31. So the rook has left a9 for a5 and the cannon is gone.
  EXPECT_EQ(quiet.board[5], -ROOK);  // a5
  EXPECT_EQ(quiet.board[9], 0);      // a9
  EXPECT_EQ(quiet.board[31], KING);  // d1
  EXPECT_EQ(quiet.red_score, 0);
}

TEST(QuietPositions, ResultsHeldOutGamesAndLimits) {
  const std::string text = six_games();
  QuietPositionOptions options;
  // With every third game held out, games 3 and 6 are set aside.
  options.held_out_every = 3;
  // Each game on its own, then all six: the same positions in turn, games 3 and 6 held out.
  std::vector<size_t> per_game;
  for (int i = 1; i <= 6; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/ccpd/games/game%04d.pgn", i);
    // Each game collected alone gives the slice sizes for the combined run. The loop below
    // therefore also shows that no game's positions depend on the games before it.
    const Collected one = collect(file_bytes(std::string(HANBOREL_TESTDATA) + name), options);
    ASSERT_GT(one.positions.size(), 20u) << i;
    per_game.push_back(one.positions.size());
  }
  const Collected all = collect(text, options);
  EXPECT_EQ(all.counts.games, 6);
  EXPECT_EQ(all.counts.held_out_games, 2);
  EXPECT_EQ(all.counts.errors, 0);
  size_t at = 0;
  for (int game = 0; game < 6; ++game) {
    for (size_t i = 0; i < per_game[game]; ++i, ++at) {
      ASSERT_LT(at, all.positions.size());
      EXPECT_EQ(all.positions[at].red_score, SIX_RESULTS[game]) << game;
      EXPECT_EQ(all.positions[at].held_out, game == 2 || game == 5) << game;
    }
  }
  EXPECT_EQ(at, all.positions.size());

  options.max_games = 2;
  // Stopping after two games keeps exactly the first two games' positions.
  EXPECT_EQ(collect(text, options).positions.size(), per_game[0] + per_game[1]);
  options.max_games = 0;
  options.max_positions = 50;
  EXPECT_EQ(collect(text, options).positions.size(), 50u);
  options.max_positions = 0;
  // Twenty plies more skipped in each game: twenty positions fewer looked at (kept, or passed
  // over in check).
  options.skip_plies = 30;
  const Collected later = collect(text, options);
  EXPECT_EQ(later.counts.positions + later.counts.in_check + 6 * 20,
            all.counts.positions + all.counts.in_check);
}

TEST(QuietPositions, GamesWithoutResultAndBrokenTextGiveNothing) {
  const struct {
    const char* text;
    int64_t without_result;
  } cases[] = {
      {"[Result \"*\"]\n\n1. H2-E2 h9-g7 2. H0-G2 i9-h9 3. I0-H0 b9-c7 4. C3-C4 *\n", 1},
      {"[Event \"x\"]\n\n1. Z9-Z1 ??? 2. 3. }{ [[[\n", 0},
      {"\xff\xfe garbage \x01\x02 no tags at all", 0},
      {"", 0},
  };
  QuietPositionOptions options;
  options.skip_plies = 0;
  // A game with result "*" is counted but yields no positions. Unreadable text, raw bytes and
  // empty input count as nothing at all.
  for (const auto& c : cases) {
    const Collected got = collect(c.text, options);
    EXPECT_TRUE(got.positions.empty()) << c.text;
    EXPECT_EQ(got.counts.games_without_result, c.without_result) << c.text;
  }
}

TEST(TexelTuner, FitsAKnownScale) {
  for (double k : {0.0005, 0.004, 0.02}) {
    std::vector<double> evaluations, results;
    for (int e = -1500; e <= 1500; e += 25) {
      evaluations.push_back(e);
      // The results are exact logistic values at scale k over 121 evaluations from -1500 to 1500,
      // so the fit must recover k to a relative 1e-4.
      results.push_back(1 / (1 + std::exp(-k * e)));
    }
    EXPECT_NEAR(fit_logistic_scale(evaluations, results), k, k * 1e-4);
  }
}

TEST(TexelTuner, ParametersCoverEveryTableSquareOnce) {
  const std::vector<TuneParameter> parameters = tune_parameters();
  std::set<int> seen;
  for (const TuneParameter& parameter : parameters) {
    // insert returns false on an offset already seen, so any offset repeated within or across
    // parameters fails here.
    for (int offset : parameter.offsets) EXPECT_TRUE(seen.insert(offset).second) << offset;
  }
  // With no repeats, equal totals mean the parameters cover every weight exactly once.
  EXPECT_EQ(seen.size(), weight_values(BUILTIN_EVAL_WEIGHTS).size());
}

class TexelTunerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietPositionOptions options;
    options.held_out_every = 3;
    positions = collect(six_games(), options).positions;
    ASSERT_TRUE(tuner.prepare(BUILTIN_EVAL_WEIGHTS, positions));
  }
  std::vector<QuietPosition> positions;
  TexelTuner tuner;
};

TEST_F(TexelTunerTest, LinearModelIsTheEvaluation) {
  EXPECT_EQ(tuner.training_count() + tuner.held_out_count(),
            static_cast<int64_t>(positions.size()));
  EXPECT_GT(tuner.held_out_count(), 0);
  tuner.fit_scale();
  for (int pass = 0; pass < 3; ++pass) {
    const TuneLosses model = tuner.losses();
    const TuneLosses evaluated = tuner.losses_by_evaluation();
    // The model's loss and the fully evaluated loss must agree to 1e-9 before and after each pass,
    // so the model stays exact as the weights change.
    EXPECT_NEAR(model.training, evaluated.training, 1e-9) << pass;
    EXPECT_NEAR(model.held_out, evaluated.held_out, 1e-9) << pass;
    tuner.run_pass(20, 2.0, 0);
  }
}

TEST_F(TexelTunerTest, ThreadsCountTheSame) {
  TexelTuner threaded;
  ASSERT_TRUE(threaded.prepare(BUILTIN_EVAL_WEIGHTS, positions, 3));
  EXPECT_EQ(threaded.training_count(), tuner.training_count());
  const double k = tuner.fit_scale();
  // Exact equality, not a tolerance, so splitting the work must give bit-identical scale, losses
  // and weights.
  EXPECT_EQ(threaded.fit_scale(), k);
  tuner.run_pass(10, 2.0, 0);
  threaded.run_pass(10, 2.0, 0);
  EXPECT_EQ(threaded.losses().training, tuner.losses().training);
  EXPECT_EQ(threaded.losses().held_out, tuner.losses().held_out);
  EXPECT_EQ(weight_values(threaded.weights()), weight_values(tuner.weights()));
}

TEST_F(TexelTunerTest, PassesLowerTheTrainingLossAndKeepTiedSquaresTogether) {
  EXPECT_EQ(weight_values(tuner.weights()), weight_values(BUILTIN_EVAL_WEIGHTS));
  const double k = tuner.fit_scale();
  EXPECT_GT(k, 1e-4);
  EXPECT_LT(k, 1e-2);
  const double before = tuner.losses().training;
  tuner.run_pass(30, 2.0, 0);
  const double after = tuner.losses().training;
  // One pass must cut the training loss by at least 3 percent.
  EXPECT_LT(after, before * 0.97);

  // Every table moved by whole tied groups: the differences between a square, its left-right
  // mirror and the other side's mirror squares are those of the built-in set.
  const EvalWeights tuned = tuner.weights();
  EXPECT_NE(weight_values(tuned), weight_values(BUILTIN_EVAL_WEIGHTS));
  for (const TuneParameter& parameter : tune_parameters()) {
    const std::vector<int> start = weight_values(BUILTIN_EVAL_WEIGHTS);
    const std::vector<int> now = weight_values(tuned);
    // Each group's shift is read from its first offset, and every other offset in the group must
    // have moved by the same amount.
    const int shift = now[parameter.offsets[0]] - start[parameter.offsets[0]];
    for (int offset : parameter.offsets)
      EXPECT_EQ(now[offset] - start[offset], shift) << parameter.name;
  }
}

}  // namespace
