#pragma once
// Splitting a game file into its games without decoding it: a game starts at a tag line ("["
// at the start of a line) that follows move text, or that repeats a tag of the game before it
// (a game with tags and no moves). The bytes of GBK and Big5 never hold a line
// feed inside a character, so the split is safe before the encoding is known.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A game larger than this is handed on in pieces of this size (no real game comes near it), so
// that a file without line ends cannot fill the memory; the reader refuses such pieces.
constexpr size_t MAX_GAME_BYTES = 8u << 20;

// Calls game(bytes, bytes_read_so_far) for every game of the file in order; stops early when
// it returns false. False with `error` set when the file cannot be read.
bool for_each_game_in_file(const std::string& path,
                           const std::function<bool(std::string_view, uint64_t)>& game,
                           std::string* error);
