#pragma once
// Chinese move notation: piece name, the file it stands on, a direction (进 advance, 退 retreat,
// 平 traverse) and a target (a distance or a file). Files count from each player's right hand:
// Red writes Chinese numerals (file 8 is 一), Black full-width digits (file 0 is １). Texts are
// UTF-8 inside the program.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/gui_move.h"

// The text of a move of the game, `board` being the position before it, with the marks that
// tell like pieces on one file apart: 前/后 for two, 一 二 三 ... from the most advanced for
// three or more. When two files each hold two pawns of the mover, the file number takes the
// place of the name (前七进一), so that the text names one pawn. Ends in one space; a move with
// piece 0 gives "".
std::string MoveText(const GuiBoard& board, GuiMove move);

// The text of a move without looking at a board (name, from-file, direction, target), for the
// engine's lines of play. Ends in one space.
std::string BriefMoveText(GuiMove move);

// Reads a move of `side` (1 Red, 0 Black) back with the engine's notation reader: every form
// MoveText writes, also the middle mark 中 of three, traditional and variant glyphs (車 馬 進 後
// ...), either side's names and numerals, and ASCII digits. The result has board[to] as the
// captured piece. Fails on text that names no piece of the side or a square off the board;
// legality is not tested here. Without a mark the most advanced piece on the named file is
// taken (the rear one for an advisor or elephant going forward).
std::optional<GuiMove> ParseMoveText(const GuiBoard& board, std::string_view text, int side);

// Every move the text may mean, in the order ParseMoveText prefers them. Players' files name a
// piece without a mark when only one of the like pieces on its file can make the move; the
// game-file reader keeps the legal one.
std::vector<GuiMove> ParseMoveCandidates(const GuiBoard& board, std::string_view text, int side);
