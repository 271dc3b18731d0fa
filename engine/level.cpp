#include "engine/level.h"

namespace {

// Each level sees further and throws away less than the one below it. One ply is worth some
// 150 to 350 Elo at these depths (more at the shallow end) and a margin 100 points wider some
// 200, so the levels step by a share of a ply and a few tens of points: 220 to 370 Elo apart
// as matches between them measure (docs/strength.md). The full strength has no limits of its
// own.
constexpr LevelPlay levels[LEVEL_COUNT] = {
    {900, 3, 80, 60000, 5, 130},    // beginner: sees most two-move tactics, strays often
    {1200, 4, 50, 150000, 4, 110},  // novice
    {1500, 5, 30, 400000, 4, 80},   // intermediate
    {1800, 6, 20, 800000, 3, 50},   // advanced
    {2100, 7, 60, 3000000, 2, 20},  // master
    {2400, 9, 0, 6000000, 2, 10},   // grandmaster: a step between master and the full strength
    {0, 0, 0, 0, 1, 0},             // strongest: the engine as it is
};

constexpr const char* keys[LEVEL_COUNT] = {"beginner", "novice",      "intermediate", "advanced",
                                           "master",   "grandmaster", "strongest"};

constexpr int WEAKEST = static_cast<int>(Level::BEGINNER);
constexpr int STRONGEST_LIMITED = static_cast<int>(Level::GRANDMASTER);

}  // namespace

const LevelPlay& level_play(Level level) {
  return levels[static_cast<int>(level)];
}

int level_move_depth(const LevelPlay& play, uint32_t random) {
  constexpr uint32_t PERCENT = 100;
  return play.depth + (random % PERCENT < static_cast<uint32_t>(play.deeper) ? 1 : 0);
}

int lowest_level_elo() {
  return levels[WEAKEST].elo;
}

int highest_level_elo() {
  return levels[STRONGEST_LIMITED].elo;
}

Level level_for_elo(int elo) {
  int chosen = WEAKEST;
  for (int i = WEAKEST; i <= STRONGEST_LIMITED; ++i)
    if (levels[i].elo <= elo) chosen = i;
  return static_cast<Level>(chosen);
}

const char* level_key(Level level) {
  return keys[static_cast<int>(level)];
}

bool level_from_key(const std::string& key, Level* level) {
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    if (key == keys[i]) {
      *level = static_cast<Level>(i);
      return true;
    }
  }
  return false;
}

int pick_line(const int* scores, int count, int margin, uint32_t random) {
  // A line's weight: one more than the points it stays above the margin's floor, so that the
  // best line always weighs the most and a line at the floor still may be played.
  const int floor = scores[0] - margin;
  uint64_t total = 0;
  int candidates = 0;
  while (candidates < count && scores[candidates] >= floor)
    total += static_cast<uint64_t>(scores[candidates++] - floor) + 1;
  if (candidates == 0) return 0;
  uint64_t draw = random % total;
  for (int i = 0; i < candidates; ++i) {
    const uint64_t weight = static_cast<uint64_t>(scores[i] - floor) + 1;
    if (draw < weight) return i;
    draw -= weight;
  }
  return 0;
}
