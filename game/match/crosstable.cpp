/*
 * Keeps a square grid of MatchScore, one cell for each ordered pair of engines, and each game
 * updates both cells of its pair, so every engine's row holds the results from its own side. Total
 * sums a row, Ranking sorts the engines by those totals, and crosstable_text prints a header and
 * then one line per ranked engine: its total, its Elo text and its score against every engine in
 * rank order.
 */
#include "game/match/crosstable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

// The grid starts as Size() squared zero scores; the names must not change afterwards, since every
// index is computed from Size().
Crosstable::Crosstable(std::vector<std::string> names)
    : names_(std::move(names)), scores_(names_.size() * names_.size()) {}

void Crosstable::Add(int red, int black, MatchResult result) {
  // Row red, column black: with three engines, red 2 against black 0 is cell 6, and black's view
  // of the same game is cell 2. The indices are not checked.
  MatchScore& red_score = scores_[static_cast<size_t>(red * Size() + black)];
  MatchScore& black_score = scores_[static_cast<size_t>(black * Size() + red)];
  if (result == MatchResult::DRAW) {
    ++red_score.draws;
    ++black_score.draws;
  } else if (result == MatchResult::RED_WINS) {
    ++red_score.wins;
    ++black_score.losses;
  } else {
    ++red_score.losses;
    ++black_score.wins;
  }
  // games_ counts each game once, while each game appears in two engines' totals.
  ++games_;
}

const MatchScore& Crosstable::Against(int engine, int opponent) const {
  return scores_[static_cast<size_t>(engine * Size() + opponent)];
}

MatchScore Crosstable::Total(int engine) const {
  MatchScore total;
  for (int opponent = 0; opponent < Size(); ++opponent) {
    const MatchScore& score = Against(engine, opponent);
    total.wins += score.wins;
    total.draws += score.draws;
    total.losses += score.losses;
  }
  return total;
}

std::vector<int> Crosstable::Ranking() const {
  std::vector<int> order(static_cast<size_t>(Size()));
  for (int engine = 0; engine < Size(); ++engine) order[static_cast<size_t>(engine)] = engine;
  // stable_sort leaves engines with equal points and games in index order; Total is recomputed on
  // every comparison.
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    const MatchScore first = Total(a), second = Total(b);
    if (first.points() != second.points()) return first.points() > second.points();
    // With equal points, 3 points from 4 games ranks above 3 points from 6.
    return first.games() < second.games();
  });
  return order;
}

std::string elo_text(const EloEstimate& estimate) {
  char text[64];
  const double elo = estimate.elo == 0 ? 0 : estimate.elo;  // an even score is +0.0, not -0.0
  // The infinity test uses the raw value, before the -0.0 clean-up above.
  if (std::isinf(estimate.elo)) {
    std::snprintf(text, sizeof text, "%s", estimate.elo > 0 ? "+inf" : "-inf");
  } else if (std::isinf(estimate.error95) || std::isnan(estimate.error95)) {
    std::snprintf(text, sizeof text, "%+.1f +- inf", elo);
  } else {
    std::snprintf(text, sizeof text, "%+.1f +- %.1f", elo, estimate.error95);
  }
  return text;
}

std::string crosstable_text(const Crosstable& table) {
  const std::vector<int> ranking = table.Ranking();
  // The name column is at least as wide as the "Engine" header.
  int name_width = 6;
  for (int engine = 0; engine < table.Size(); ++engine)
    name_width = std::max(name_width, static_cast<int>(table.Name(engine).size()));
  char cell[160];
  std::snprintf(cell, sizeof cell, "%4s  %-*s %5s %6s %11s  %-16s", "Rank", name_width, "Engine",
                "Games", "Points", "W-D-L", "Elo");
  std::string text = cell;
  // One numbered column per rank, eight characters wide to match the per-opponent cells below.
  for (size_t rank = 1; rank <= ranking.size(); ++rank) {
    std::snprintf(cell, sizeof cell, " %7zu", rank);
    text += cell;
  }
  text += "\n";
  for (size_t rank = 0; rank < ranking.size(); ++rank) {
    const int engine = ranking[rank];
    const MatchScore total = table.Total(engine);
    const std::string wdl = std::to_string(total.wins) + "-" + std::to_string(total.draws) + "-" +
                            std::to_string(total.losses);
    std::snprintf(cell, sizeof cell, "%4zu  %-*s %5d %6.1f %11s  %-16s", rank + 1, name_width,
                  table.Name(engine).c_str(), total.games(), total.points(), wdl.c_str(),
                  elo_text(elo_estimate(total)).c_str());
    text += cell;
    // Columns follow the ranking, so column k is the engine ranked k, and the engine's own cell
    // shows "---".
    for (const int opponent : ranking) {
      const MatchScore& score = table.Against(engine, opponent);
      char points[32];
      std::snprintf(points, sizeof points, "%.1f/%d", score.points(), score.games());
      std::snprintf(cell, sizeof cell, " %7s", opponent == engine ? "---" : points);
      text += cell;
    }
    text += "\n";
  }
  return text;
}
