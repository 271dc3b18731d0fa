/*
 * Turns a weight set into tunable parameters, finds how each position's evaluation depends on
 * them, and fits them to game results. tune_parameters() groups a table's mirror squares (and the
 * matching Black squares) into one parameter. prepare() must run first: it fills the parameters
 * and start values, and count() measures each position's per-parameter counts on worker threads.
 * Those counts are then joined into samples_ and features_. fit_scale(), losses() and run_pass()
 * work only on that linear model, and weights() maps the fitted parameters back onto a full weight
 * set.
 */
#include "engine/tune/texel_tuner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/board/position.h"
#include "engine/eval/evaluate.h"

namespace {

// Adam's decay rates for the running mean of the gradient and of its square.
constexpr double ADAM_DECAY1 = 0.9;
constexpr double ADAM_DECAY2 = 0.999;
constexpr double ADAM_EPSILON = 1e-12;  // gradients here are of the order of 1e-6
// K is looked for between these, on a logarithmic scale.
constexpr double SCALE_LOW = 1e-5;
constexpr double SCALE_HIGH = 1e-1;
// Each round shrinks the log interval by about 0.618, so after 80 rounds the width of ln(1e4),
// about 9.2, falls to about 2e-16.
constexpr int SCALE_ROUNDS = 80;

double sigmoid(double x) {
  return 1.0 / (1.0 + std::exp(-x));
}

// A square index is file * 10 + rank, so 23 gives "c3".
std::string square_name(int square) {
  return std::string(1, static_cast<char>('a' + square / 10)) +
         static_cast<char>('0' + square % 10);
}

// Visits the fields of a set with each one's offset among the set's values.
template <typename Visit>
void for_each_field_offset(Visit&& visit) {
  // Only the field layout is used; offsets are running sums of counts, so fields of counts 1 and
  // 90 start at 0 and 1.
  EvalWeights scratch{};
  int offset = 0;
  for_each_weight_field(scratch, [&](const EvalWeightField& field) {
    visit(field, offset);
    offset += field.count;
  });
}

}  // namespace

std::vector<TuneParameter> tune_parameters() {
  std::vector<TuneParameter> parameters;
  std::vector<std::pair<std::string, int>> black_tables;
  // The Black tables are gathered first so each Red table can find its partner, whichever comes
  // first in the set.
  for_each_field_offset([&black_tables](const EvalWeightField& field, int offset) {
    if (field.table && std::strncmp(field.name, "black_", 6) == 0)
      black_tables.emplace_back(field.name + 6, offset);
  });
  for_each_field_offset([&](const EvalWeightField& field, int offset) {
    // A plain row gives one parameter per value, indexed in its name only when it has more than
    // one.
    if (!field.table) {
      for (int i = 0; i < field.count; ++i) {
        std::string name = field.name;
        if (field.count > 1) name += "[" + std::to_string(i) + "]";
        parameters.push_back({name, {offset + i}, {}});
      }
      return;
    }
    if (std::strncmp(field.name, "red_", 4) != 0) return;  // Black's go with Red's
    const std::string kind = field.name + 4;
    // It stays -1 when no Black table shares the kind; the parameter then ties only Red squares.
    int black = -1;
    for (const auto& [name, place] : black_tables) {
      if (name == kind) black = place;
    }
    // Files run up to FILES / 2 inclusive, so with an odd FILES the middle file is its own mirror.
    for (int file = 0; file <= FILES / 2; ++file) {
      for (int rank = 0; rank < RANKS; ++rank) {
        TuneParameter parameter{kind + " " + square_name(file * 10 + rank), {}, {}};
        const int mirror_file = FILES - 1 - file;
        for (int f : {file, mirror_file}) {
          // On the middle file both loop values are the same file; breaking once squares holds it
          // keeps that square from being added twice.
          if (f == mirror_file && f == file && !parameter.squares.empty()) break;
          parameter.offsets.push_back(offset + f * 10 + rank);
          parameter.squares.push_back(f * 10 + rank);
          if (black >= 0) {
            // Black's table is read rank-flipped: Red's rank r pairs with rank RANKS - 1 - r.
            parameter.offsets.push_back(black + f * 10 + (RANKS - 1 - rank));
            parameter.squares.push_back(f * 10 + (RANKS - 1 - rank));
          }
        }
        parameters.push_back(std::move(parameter));
      }
    }
  });
  return parameters;
}

double fit_logistic_scale(const std::vector<double>& evaluations,
                          const std::vector<double>& results) {
  const auto loss = [&](double log_k) {
    const double k = std::exp(log_k);
    double sum = 0;
    for (size_t i = 0; i < evaluations.size(); ++i) {
      const double error = results[i] - sigmoid(k * evaluations[i]);
      sum += error * error;
    }
    return sum;
  };
  // Golden-section search on log K: the loss has one minimum along K.
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double low = std::log(SCALE_LOW), high = std::log(SCALE_HIGH);
  // The two inner golden-section points; each round reuses one of them, so the loss is computed
  // once per round.
  double a = high - ratio * (high - low), b = low + ratio * (high - low);
  double loss_a = loss(a), loss_b = loss(b);
  for (int round = 0; round < SCALE_ROUNDS; ++round) {
    // The lower loss shows which side of the interval holds the minimum, and the other end moves
    // in.
    if (loss_a < loss_b) {
      high = b;
      b = a;
      loss_b = loss_a;
      a = high - ratio * (high - low);
      loss_a = loss(a);
    } else {
      low = a;
      a = b;
      loss_a = loss_b;
      b = low + ratio * (high - low);
      loss_b = loss(b);
    }
  }
  return std::exp((low + high) / 2);
}

TexelTuner::TexelTuner() = default;
TexelTuner::~TexelTuner() = default;

bool TexelTuner::count(const EvalWeights& start, const QuietPosition* first,
                       const QuietPosition* last, Counted* out) const {
  // Each call owns its table, weights and evaluator, so calls on separate threads share no
  // evaluation state.
  auto table = std::make_unique<StructureTable>();
  if (!table->allocate()) return false;
  // The evaluator reads `work`, whose values are raised one parameter at a time.
  auto work = std::make_unique<EvalWeights>(start);
  // slots holds a pointer per offset, in the same order that for_each_field_offset counts offsets.
  std::vector<int*> slots;
  for_each_weight_field(*work, [&slots](const EvalWeightField& field) {
    for (int i = 0; i < field.count; ++i) slots.push_back(field.values + i);
  });
  auto eval = std::make_unique<Evaluator>(work.get());
  eval->table = table.get();
  auto pos = std::make_unique<Position>();

  for (const QuietPosition* quiet = first; quiet != last; ++quiet) {
    set_up_position(pos.get(), quiet->board);
    const int base = evaluate_afresh(eval.get(), pos.get(), SIDE_RED);
    Sample sample{0.0f, static_cast<uint32_t>(out->features.size()), 0, quiet->red_score,
                  quiet->held_out};
    double linear = 0;
    bool kept = true;
    for (size_t p = 0; p < parameters_.size(); ++p) {
      const TuneParameter& parameter = parameters_[p];
      // A table parameter is only evaluated when one of its squares is occupied; otherwise it is
      // skipped and adds no feature.
      if (!parameter.squares.empty()) {
        bool read = false;
        for (int square : parameter.squares) read = read || quiet->board[square] != 0;
        if (!read) continue;
      }
      // Raising by one point and evaluating again gives the count directly: base 120 and raised
      // 122 mean a count of 2.
      for (int offset : parameter.offsets) ++*slots[offset];
      const int raised = evaluate_afresh(eval.get(), pos.get(), SIDE_RED);
      for (int offset : parameter.offsets) --*slots[offset];
      const int count = raised - base;
      if (count == 0) continue;
      out->features.push_back({static_cast<uint32_t>(p), static_cast<float>(count)});
      // values_ must already hold the start parameters, so the constant makes evaluation_of()
      // reproduce base at those values.
      linear += count * values_[p];
      // count is 16 bits, so a position reaching UINT16_MAX features is marked to be dropped.
      if (++sample.count == UINT16_MAX) kept = false;
    }
    if (!kept) {
      // The dropped position's features are removed so the next sample's first stays correct.
      out->features.resize(sample.first);
      continue;
    }
    sample.constant = static_cast<float>(base - linear);
    out->samples.push_back(sample);
    out->positions.push_back(*quiet);
  }
  return true;
}

bool TexelTuner::prepare(const EvalWeights& start, const std::vector<QuietPosition>& positions,
                         int threads) {
  parameters_ = tune_parameters();
  start_values_ = weight_values(start);
  values_.clear();
  for (const TuneParameter& parameter : parameters_)
    values_.push_back(start_values_[parameter.offsets[0]]);
  start_parameters_ = values_;
  moment1_.assign(values_.size(), 0.0);
  moment2_.assign(values_.size(), 0.0);
  adam_steps_ = 0;
  samples_.clear();
  features_.clear();
  positions_.clear();
  training_ = held_out_ = 0;

  // Each thread counts one run of the positions; the runs are joined in order.
  threads = std::max(1, std::min<int>(threads, static_cast<int>(positions.size())));
  std::vector<Counted> parts(threads);
  std::vector<char> counted(threads, 0);
  std::vector<std::thread> helpers;
  const auto run = [&](int i) {
    // Runs split evenly: 10 positions on 3 threads give [0,3), [3,6) and [6,10).
    const size_t begin = positions.size() * i / threads;
    const size_t end = positions.size() * (i + 1) / threads;
    counted[i] = count(start, positions.data() + begin, positions.data() + end, &parts[i]);
  };
  for (int i = 1; i < threads; ++i) helpers.emplace_back(run, i);
  // Run 0 is done on the calling thread while the helpers do the others.
  run(0);
  for (std::thread& helper : helpers) helper.join();
  for (int i = 0; i < threads; ++i) {
    // One run that could not get its table fails the whole prepare.
    if (!counted[i]) return false;
    // Each run's first indices are into its own features, so they are moved past the features
    // already joined.
    const uint32_t shift = static_cast<uint32_t>(features_.size());
    for (Sample sample : parts[i].samples) {
      sample.first += shift;
      samples_.push_back(sample);
      ++(sample.held_out ? held_out_ : training_);
    }
    features_.insert(features_.end(), parts[i].features.begin(), parts[i].features.end());
    positions_.insert(positions_.end(), parts[i].positions.begin(), parts[i].positions.end());
    // The joined run's memory is released before the next is copied.
    parts[i] = Counted{};
  }
  return true;
}

double TexelTuner::evaluation_of(const Sample& sample, const std::vector<double>& values) const {
  double e = sample.constant;
  for (uint32_t i = sample.first; i < sample.first + sample.count; ++i)
    e += features_[i].count * values[features_[i].parameter];
  return e;
}

double TexelTuner::loss_at(const std::vector<double>& values, double k, bool held_out) const {
  double sum = 0;
  int64_t n = 0;
  for (const Sample& sample : samples_) {
    if (sample.held_out != held_out) continue;
    // red_score is in half points, so dividing by 2 gives 0, 0.5 or 1.
    const double error = sample.red_score / 2.0 - sigmoid(k * evaluation_of(sample, values));
    sum += error * error;
    ++n;
  }
  // An empty subset reports a loss of 0 rather than dividing by zero.
  return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

std::vector<double> TexelTuner::rounded() const {
  std::vector<double> values = values_;
  for (double& value : values) value = std::round(value);
  return values;
}

TuneLosses TexelTuner::losses() const {
  const std::vector<double> values = rounded();
  return {loss_at(values, scale_, false), loss_at(values, scale_, true)};
}

TuneLosses TexelTuner::losses_by_evaluation() const {
  TuneLosses losses;
  StructureTable table;
  // Without the table memory both losses stay 0.
  if (!table.allocate()) return losses;
  const auto weights = std::make_unique<EvalWeights>(this->weights());
  auto eval = std::make_unique<Evaluator>(weights.get());
  eval->table = &table;
  auto pos = std::make_unique<Position>();
  double sums[2] = {0, 0};
  for (const QuietPosition& quiet : positions_) {
    set_up_position(pos.get(), quiet.board);
    const double e = evaluate_afresh(eval.get(), pos.get(), SIDE_RED);
    const double error = quiet.red_score / 2.0 - sigmoid(scale_ * e);
    // held_out, as a bool, picks the training or held-out sum.
    sums[quiet.held_out] += error * error;
  }
  if (training_ > 0) losses.training = sums[0] / static_cast<double>(training_);
  if (held_out_ > 0) losses.held_out = sums[1] / static_cast<double>(held_out_);
  return losses;
}

// K is fitted on the training samples only, with the unrounded parameters.
double TexelTuner::fit_scale() {
  std::vector<double> evaluations, results;
  for (const Sample& sample : samples_) {
    if (sample.held_out) continue;
    evaluations.push_back(evaluation_of(sample, values_));
    results.push_back(sample.red_score / 2.0);
  }
  scale_ = fit_logistic_scale(evaluations, results);
  return scale_;
}

void TexelTuner::run_pass(int steps, double rate, double regularization) {
  // With no training samples there is no mean gradient to take.
  if (training_ == 0) return;
  std::vector<double> gradient(values_.size());
  for (int step = 0; step < steps; ++step) {
    std::fill(gradient.begin(), gradient.end(), 0.0);
    for (const Sample& sample : samples_) {
      if (sample.held_out) continue;
      const double s = sigmoid(scale_ * evaluation_of(sample, values_));
      // The derivative of (s - y)^2 in the evaluation: 2(s - y) times the sigmoid's slope s(1 - s)
      // times K; each feature then adds g times its count.
      const double g = 2 * (s - sample.red_score / 2.0) * s * (1 - s) * scale_;
      for (uint32_t i = sample.first; i < sample.first + sample.count; ++i)
        gradient[features_[i].parameter] += g * features_[i].count;
    }
    ++adam_steps_;
    // Corrections for the moments starting at zero; they approach 1 as adam_steps_ grows across
    // passes.
    const double correction1 = 1 - std::pow(ADAM_DECAY1, static_cast<double>(adam_steps_));
    const double correction2 = 1 - std::pow(ADAM_DECAY2, static_cast<double>(adam_steps_));
    for (size_t p = 0; p < values_.size(); ++p) {
      // The mean gradient, plus the regularization term that pulls each parameter toward its
      // start.
      const double g = gradient[p] / static_cast<double>(training_) +
                       2 * regularization * (values_[p] - start_parameters_[p]);
      moment1_[p] = ADAM_DECAY1 * moment1_[p] + (1 - ADAM_DECAY1) * g;
      moment2_[p] = ADAM_DECAY2 * moment2_[p] + (1 - ADAM_DECAY2) * g * g;
      values_[p] -= rate * (moment1_[p] / correction1) /
                    (std::sqrt(moment2_[p] / correction2) + ADAM_EPSILON);
    }
  }
}

EvalWeights TexelTuner::weights() const {
  std::vector<int> values = start_values_;
  for (size_t p = 0; p < parameters_.size(); ++p) {
    for (int offset : parameters_[p].offsets) {
      // A tied square moves by its parameter's change, keeping the differences between the
      // squares it ties.
      const int first = start_values_[parameters_[p].offsets[0]];
      // Tied start values 10 and 14 with a fitted 12.4 become 12 and 16, since both move by 12 -
      // 10.
      values[offset] = start_values_[offset] + static_cast<int>(std::lround(values_[p])) - first;
    }
  }
  return weights_from_values(values);
}
