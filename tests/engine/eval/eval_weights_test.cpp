/*
 * These tests check that an evaluation weight set survives being written as C++ source and read
 * back, and that the reader rejects malformed text with a reason while leaving its output
 * untouched. They check that the built-in source file is byte for byte the writer's output from
 * the marker on. They also check that an Evaluator built on its own copy of the weights scores
 * like the built-in one, and that editing that copy changes only that evaluator.
 */
#include "engine/eval/eval_weights.h"

#include <random>
#include <string>
#include <vector>

#include "engine/board/fen.h"
#include "engine/board/random_play.h"
#include "engine/eval/evaluate.h"
#include "eval_fixture.h"
#include "file_bytes.h"

namespace {

// The text from the writer's "clang-format off" line on: the file without its comment.
std::string body(const std::string& text) {
  const size_t at = text.find("// clang-format off");
  // An absent marker yields an empty string, which is why the caller asserts non-empty before
  // comparing two bodies.
  return at == std::string::npos ? "" : text.substr(at);
}

TEST(EvalWeights, BuiltInFileIsTheWritersOutput) {
  const std::string text = file_bytes(HANBOREL_SOURCE_DIR "/engine/eval/eval_weights.cpp");
  ASSERT_FALSE(body(text).empty());
  EXPECT_EQ(body(write_eval_weights(BUILTIN_EVAL_WEIGHTS, "any comment", "BUILTIN_EVAL_WEIGHTS")),
            body(text));
  EvalWeights read{};
  std::string error;
  ASSERT_TRUE(read_eval_weights(text, &read, &error)) << error;
  EXPECT_EQ(weight_values(read), weight_values(BUILTIN_EVAL_WEIGHTS));
}

TEST(EvalWeights, EveryValueSurvivesWritingAndReading) {
  // Distinct values, negative ones among them, in every field and square.
  EvalWeights changed{};
  int next = 0;
  for_each_weight_field(changed, [&next](const EvalWeightField& field) {
    // 37 and the prime 2003 share no factor, so the first 2003 values are distinct and lie in
    // -1001..1001, e.g. next 0 gives -1001 and next 1 gives -964.
    for (int i = 0; i < field.count; ++i) field.values[i] = (next++ * 37) % 2003 - 1001;
  });
  const std::string text = write_eval_weights(changed, "line one\n\nline 3: K = 0.5", "TUNED");
  // Each comment line gets a "// " prefix, and an empty line becomes a bare "//".
  EXPECT_NE(text.find("// line one\n//\n// line 3: K = 0.5\n"), std::string::npos) << text;
  EvalWeights read{};
  std::string error;
  ASSERT_TRUE(read_eval_weights(text, &read, &error)) << error;
  EXPECT_EQ(weight_values(read), weight_values(changed));
}

TEST(EvalWeights, ReaderNamesWhatIsWrong) {
  const std::string good = write_eval_weights(BUILTIN_EVAL_WEIGHTS, "", "X");
  std::string one_short = good;
  // The 24 replaced characters end just after the second value, 40, which is dropped, leaving four
  // of the five.
  one_short.replace(one_short.find(".pawn_by_stage = {0, 40,"), 24, ".pawn_by_stage = {0,");
  std::string missing = good;
  missing.replace(missing.find(".verdict_shift"), 14, ".verdict_shove");
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {one_short, "'pawn_by_stage': 4 values where 5 belong"},
      {missing, "'verdict_shift' is missing"},
      {"not a weight file", "no weight set"},
      {good.substr(0, good.size() / 2), "is missing"},
      {good.substr(0, good.rfind("};")), "does not end"},
  };
  for (const auto& c : cases) {
    // Starting from the built-in values lets the last check show that a failed read leaves its
    // output as it was.
    EvalWeights read = BUILTIN_EVAL_WEIGHTS;
    std::string error;
    EXPECT_FALSE(read_eval_weights(c.text, &read, &error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(weight_values(read), weight_values(BUILTIN_EVAL_WEIGHTS)) << "left as it was";
  }
}

class EvaluatorWeightsTest : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    ASSERT_TRUE(own_table.allocate());
    other->table = &own_table;
  }
  // A weight set other than the built-in one, read by `other`.
  std::unique_ptr<EvalWeights> weights = std::make_unique<EvalWeights>(BUILTIN_EVAL_WEIGHTS);
  // Members initialise in declaration order, so weights exists before other takes its pointer.
  std::unique_ptr<Evaluator> other = std::make_unique<Evaluator>(weights.get());
  StructureTable own_table;
};

TEST_F(EvaluatorWeightsTest, CopyOfTheBuiltInSetEvaluatesAlike) {
  // The copy counts the heavy pieces' material itself where the built-in set reads the
  // position's running sum.
  std::mt19937 random(11);
  const FenPosition position =
      fen_position("2bakab2/9/1cn3n2/p1r1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB2 b");
  for (int line = 0; line < 10; ++line) {
    set_board_array(position.board);
    random_line(tree, position.side, 40, random, [&](int, int side) {
      EXPECT_EQ(evaluate(other.get(), tree, side), evaluate(eval, tree, side));
    });
  }
}

TEST_F(EvaluatorWeightsTest, OtherWeightsChangeOnlyTheirOwnEvaluator) {
  set_from_fen("3akab2/9/9/9/9/9/9/9/4A4/R3KA3 w");  // a Red rook more
  const int built_in = evaluate(eval, tree, SIDE_RED);
  EXPECT_EQ(evaluate_afresh(other.get(), tree, SIDE_RED), built_in);
  weights->rook_value += 100;
  weights->red_rook[0] += 7;      // the rook's square, a0
  weights->red_advisor[41] -= 3;  // e1
  // 100 for the rook's value, +7 on a0 and -3 for the single advisor on e1 make 104.
  EXPECT_EQ(evaluate_afresh(other.get(), tree, SIDE_RED), built_in + 104);
  // The built-in evaluator must not see the edits made through weights, whether computed or
  // cached.
  EXPECT_EQ(evaluate(eval, tree, SIDE_RED), built_in);
  EXPECT_EQ(evaluate_cached(eval, tree, SIDE_RED), built_in);
}

}  // namespace
