#pragma once
// Playing levels for people. Below the full strength the engine searches a few best lines to a
// shallow depth and a small node count, and plays one of the lines that stand within the level's
// margin of the best, the better ones more often: its mistakes are the ones a player of that
// strength makes (a tactic past its horizon, a slightly worse plan), never a piece thrown away
// at the depth it saw. It still takes time over a move, as a person does.

#include <cstdint>
#include <string>

enum class Level { BEGINNER, NOVICE, INTERMEDIATE, ADVANCED, MASTER, GRANDMASTER, STRONGEST };
constexpr int LEVEL_COUNT = 7;

// How a level plays. The Elo figures are the rating a level stands for (what a protocol's
// UCI_Elo picks a level by), 300 apart: with the full strength taken as 2600, each is within
// 100 of where the matches between the levels put it.
struct LevelPlay {
  int elo;
  int depth;       // iterations at most
  int deeper;      // percent of moves searched one ply past `depth`, drawn move by move
  uint64_t nodes;  // nodes at most over all its lines
  int lines;       // best lines searched
  int margin;      // points below the best line that a played line may stand
};
// One ply more is worth several hundred Elo at a small depth: `deeper` sets a strength between
// two depths, as a player who looks further on some moves than on others.
const LevelPlay& level_play(Level level);
// The depth of one move at `play`: its depth, one more when `random` (any 32-bit value) falls in
// the level's share of deeper moves.
int level_move_depth(const LevelPlay& play, uint32_t random);

// A limited level's move takes at least this long (hundredths of a second) when the clock
// allows it: an instant answer looks careless, and it gives the player no rhythm.
constexpr uint32_t LEVEL_MIN_THINK = 100;

// The protocols' range of UCI_Elo: the weakest level's figure to the strongest limited one's.
int lowest_level_elo();
int highest_level_elo();
// The strongest limited level whose figure is at most `elo` (the weakest below its figure).
Level level_for_elo(int elo);

// The levels' names in the protocols and in config.ini: "beginner", "novice", "intermediate",
// "advanced", "master", "grandmaster", "strongest". False for any other text.
const char* level_key(Level level);
bool level_from_key(const std::string& key, Level* level);

// Which of `count` lines (scores best first, from the mover's view) to play: one within
// `margin` of the best, drawn with `random` (any 32-bit value) so that a line's chance grows
// with how close it stands to the best.
int pick_line(const int* scores, int count, int margin, uint32_t random);
