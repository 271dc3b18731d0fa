#pragma once
// A game or position the player pastes: a FEN (the protocols' "position fen ... moves ..." and
// "position startpos moves ..." too), a line of ICCS moves played from the initial position
// ("h2e2 h9g7 ..."; move numbers and "h2-e2" are read as well), or a game text in any form the
// game-file reader takes (UTF-8, GBK or Big5; simplified or traditional glyphs).

#include <string_view>

#include "game/game_record.h"
#include "game/pgn_file.h"

// Replaces the game in `record`, the engine's position and the process-wide start position with
// the text's game, as loading a game file does (load_message words the result). When the text
// holds no position or game, or a position the engine refuses, nothing changes. Moves are read
// up to the first one that is not legal; the moves before it are kept.
LoadResult LoadPastedText(GameRecord& record, std::string_view bytes);
