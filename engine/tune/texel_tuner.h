#pragma once
// Fitting the evaluation's weights to game results (Texel's method). Every weight enters the
// evaluation as weight times a count the position decides, so the evaluation of a position is
// exactly linear in the weights: prepare() finds each position's counts once, by evaluating
// with each weight raised by one, and the fit then runs on those counts alone, many times
// faster than evaluating again.
//
// The loss is the mean squared difference between a game's result for Red (0, 1/2, 1) and
// sigmoid(K * evaluation for Red). K is fitted first, on the weights as they stand; the weights
// are then fitted by full-batch gradient descent with Adam's step sizes, in passes of a fixed
// number of steps. Tables are fitted with their left-right and Red-Black mirror squares tied
// together, so a fitted table stays symmetric where it was.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/eval/eval_weights.h"
#include "engine/tune/quiet_positions.h"

struct TuneParameter {
  std::string name;          // "rook_value", "middle_approach_one[3]", "rook c3"
  std::vector<int> offsets;  // the weights it moves, as indices into the set's values
  std::vector<int> squares;  // for a table square: the squares whose piece reads it
};

// The parameters of a weight set: each value of a row, each pair of mirror squares of a table
// (with the other side's table).
std::vector<TuneParameter> tune_parameters();

// The K that minimises the mean squared difference between `results` (0 to 1) and
// sigmoid(K * evaluation), between 1e-5 and 1e-1.
double fit_logistic_scale(const std::vector<double>& evaluations,
                          const std::vector<double>& results);

struct TuneLosses {
  double training = 0;
  double held_out = 0;
};

class TexelTuner {
 public:
  TexelTuner();
  ~TexelTuner();

  // Learns each position's counts at `start`, on `threads` threads; false when the evaluation's
  // tables could not be had. A position with more counts than a sample holds is left out.
  bool prepare(const EvalWeights& start, const std::vector<QuietPosition>& positions,
               int threads = 1);

  // The loss at the current weights rounded to whole points (what a written set holds).
  TuneLosses losses() const;
  // The same through the evaluation itself, position by position: a check on the linear model.
  TuneLosses losses_by_evaluation() const;

  // Fits K on the current weights and keeps it.
  double fit_scale();
  double scale() const { return scale_; }
  void set_scale(double k) { scale_ = k; }

  // `steps` steps of gradient descent on the training positions; `rate` is the largest step of
  // one weight in points, `regularization` pulls each weight toward its start value.
  void run_pass(int steps, double rate, double regularization);

  EvalWeights weights() const;  // the current weights, rounded
  int64_t training_count() const { return training_; }
  int64_t held_out_count() const { return held_out_; }
  int parameter_count() const { return static_cast<int>(parameters_.size()); }

 private:
  struct Sample {
    float constant;  // the evaluation less the fitted weights' share
    uint32_t first;  // its counts: features_[first, first + count)
    uint16_t count;
    uint8_t red_score;  // half points
    bool held_out;
  };
  struct Feature {
    uint32_t parameter;
    float count;
  };
  struct Counted {
    std::vector<Sample> samples;
    std::vector<Feature> features;
    std::vector<QuietPosition> positions;
  };
  // The counts of the positions [first, last) into *out; false without the memory for the
  // evaluation's tables.
  bool count(const EvalWeights& start, const QuietPosition* first, const QuietPosition* last,
             Counted* out) const;
  double evaluation_of(const Sample& sample, const std::vector<double>& values) const;
  double loss_at(const std::vector<double>& values, double k, bool held_out) const;
  std::vector<double> rounded() const;

  std::vector<TuneParameter> parameters_;
  std::vector<int> start_values_;  // the whole set, for the weights not fitted
  std::vector<double> values_;     // one per parameter
  std::vector<double> start_parameters_;
  std::vector<double> moment1_, moment2_;
  int64_t adam_steps_ = 0;
  std::vector<Sample> samples_;
  std::vector<Feature> features_;
  std::vector<QuietPosition> positions_;  // for the check through the evaluation
  double scale_ = 0.003;
  int64_t training_ = 0, held_out_ = 0;
};
