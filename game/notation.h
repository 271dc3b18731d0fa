#pragma once
// Move notations: Chinese (piece name, the file it stands on, a direction 进 advance, 退 retreat,
// 平 traverse, and a target: a distance or a file), WXF (the same four signs as letters and
// digits: C2.5, H8+7, +R.1) and ICCS coordinates (H2-E2). In Chinese and WXF files count from
// each player's right hand: Red writes Chinese numerals (file 8 is 一), Black full-width digits
// (file 0 is １); WXF writes digits 1-9 for both. Texts are UTF-8 inside the program.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/gui_move.h"

enum class Notation { CHINESE, WXF, ICCS };

// "Chinese", "WXF" or "ICCS": the value of a game file's Format tag.
const char* notation_name(Notation notation);
// The notation a name means ("chinese", "WXF", "iccs", ... in any case); nullopt for others.
std::optional<Notation> notation_of_name(std::string_view name);

// The text of a move of the game, `board` being the position before it, with the marks that
// tell like pieces on one file apart: 前/后 (+/- in WXF) for two, 一 二 三 ... (1 2 3 ...) from
// the most advanced for three or more. When two files each hold two pawns of the mover, the file
// number takes the place of the name (前七, +7), so that the text names one pawn. ICCS names
// the squares (H2-E2). Ends in one space; a move with piece 0 gives "".
std::string MoveText(const GuiBoard& board, GuiMove move, Notation notation = Notation::CHINESE);

// The text of a move without looking at a board (name, from-file, direction, target; no marks),
// for the engine's lines of play. Ends in one space.
std::string BriefMoveText(GuiMove move, Notation notation = Notation::CHINESE);

// The notation a move text is written in, told by its characters: ICCS squares, WXF's ASCII
// signs, anything else Chinese.
Notation notation_of_text(std::string_view text);

// Reads a move of `side` (1 Red, 0 Black) back in whichever notation it is written. Chinese:
// every form MoveText writes, also the middle mark 中 of three, traditional and variant glyphs
// (車 馬 進 後 ...), either side's names and numerals, and ASCII digits. WXF: what MoveText
// writes and the usual variants (E or B, H or N, R+ for +R, = for .). ICCS: h2e2 or H2-E2, in
// either case. The result has board[to] as the captured piece. Fails on text that names no
// piece of the side or a square off the board; legality is not tested here. Without a mark the
// most advanced piece on the named file is taken (the rear one for an advisor or elephant going
// forward).
std::optional<GuiMove> ParseMoveText(const GuiBoard& board, std::string_view text, int side);

// Every move the text may mean, in the order ParseMoveText prefers them. Players' files name a
// piece without a mark when only one of the like pieces on its file can make the move; the
// game-file reader keeps the legal one.
std::vector<GuiMove> ParseMoveCandidates(const GuiBoard& board, std::string_view text, int side);
