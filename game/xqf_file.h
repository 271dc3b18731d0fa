#pragma once
// XQF game files in the game record: reading every version, with the whole tree of moves, the
// comments and the header's strings as the tags a PGN file would carry (Title, Event, Date,
// Site, Red, Black, Result, Annotator, Author); and writing version 1.0, which holds the main
// line with its comments and the header but no variations.

#include <string>
#include <string_view>
#include <vector>

#include "game/game_record.h"
#include "game/pgn_file.h"
#include "game/xqf_format.h"

// Replaces the game in `record`, the engine's position and the process-wide start position with
// the file's game, as LoadGameText does for a PGN text. When nothing can be loaded (not an XQF
// file, a cut header, a start position the engine refuses) all of them stay as they were. A
// move that is not legal ends its line: on the main line it is the stop, in a variation a note;
// a file cut short keeps every move before the cut and says so in a note.
LoadResult LoadXqfGame(GameRecord& record, std::string_view bytes);

// The file's main line, tags and start without a record or the engine's position, as
// MainLineReader reads a PGN text (the game library's import, on any thread), with a FEN tag for
// a start other than the standard one. A move that is not legal on the main line is its stop;
// variations and comments only mark the line annotated.
GameMainLine ReadXqfMainLine(std::string_view bytes);

// The record's main line as an XQF 1.0 file; the header's strings come from the record's tags
// (Title, Event, Date, Site, Red, Black, Annotator, Author) and its result. False with *error
// when the start position does not fit XQF's piece table.
bool XqfFileBytes(const GameRecord& record, std::string* bytes, std::string* error);

// Writes XqfFileBytes to `path` as SaveGame writes a PGN file (a failure leaves any earlier
// file whole). False with *error on failure.
bool SaveXqfGame(const GameRecord& record, const std::string& path, std::string* error);
