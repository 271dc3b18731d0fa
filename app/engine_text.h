#pragma once
// The texts the main frame shows for the engine's reports: a principal-variation line of the
// engine page, the status line, and the quality column of the book page.

#include <QString>

#include "engine/search/mailbox.h"

// Depth right-aligned in two places and "层:", two spaces, the score right-aligned in six, two
// spaces, then the moves in brief notation (BriefText) (sides alternating from the line's first
// side), each followed by its space, and a line feed.
QString PvLine(const PvInfo& info);

// 69 spaces, the depth, the best move in brief notation, the score and the speed in kilonodes
// per second with "k", three spaces between them. The score is from Red's side, as the engine
// page's lines have it.
QString StatusLine(const SearchStats& stats);

// A score from Red's side: the number, or a mate as "N步杀棋" (Red mates in N moves) and
// "N步被杀" (Red is mated in N).
QString ScoreText(int red_score);

// "差", "中", "优" for qualities 1-3, "未知" for any other.
QString BookQualityText(int quality);

// The brief notation of an engine move made by `side`, in the notation the user chose.
QString BriefText(Move move, int side);
