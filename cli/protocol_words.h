#pragma once
// Reading the words of a protocol line (and the numbers of a command line), and the parts UCCI
// and UCI write alike.

#include <string>
#include <vector>

// The words of a line, split at spaces and tabs (a GUI on Windows may end lines with '\r').
std::vector<std::string> split_words(const std::string& line);

// A whole word as a decimal integer in [low, high], in a protocol line or on a command line.
bool parse_integer(const std::string& word, long long low, long long high, long long* out);

// The number after words[*i] (the keyword), in [low, high]; moves *i onto it. False with
// *reason set when it is missing or no such number.
bool number_after(const std::vector<std::string>& words, size_t* i, long long low, long long high,
                  long long* out, std::string* reason);

// "position {startpos | fen FEN} [moves M1 M2 ...]": words[0] is "position". The FEN is the
// words up to "moves" joined by spaces; "startpos" gives START_FEN.
bool parse_position(const std::vector<std::string>& words, std::string* fen,
                    std::vector<std::string>* moves, std::string* reason);

// "true"/"false" (also "on"/"off") of an option value.
bool parse_switch(const std::string& word, bool* on);
