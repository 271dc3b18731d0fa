/*
 * Parses the words of protocol commands. split_words breaks a line into words, parse_integer and
 * number_after read bounded decimal numbers, parse_position splits a position command into a FEN
 * and move words, and parse_switch reads on and off values. Each returns false on failure;
 * number_after and parse_position also give a reason.
 */
#include "cli/protocol_words.h"

#include <cerrno>
#include <cstdlib>

#include "engine/board/fen.h"

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool parse_integer(const std::string& word, long long low, long long high, long long* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(word.c_str(), &end, 10);
  // Trailing text such as "12x" fails the end check, and overflow fails on ERANGE. A sign is
  // accepted, so "-3" passes when low allows it.
  if (*end != '\0' || errno == ERANGE || value < low || value > high) return false;
  *out = value;
  return true;
}

bool number_after(const std::vector<std::string>& words, size_t* i, long long low, long long high,
                  long long* out, std::string* reason) {
  // *i indexes the keyword. On success it is moved to the number, so the caller's next step goes
  // past it; when the number is missing, *i stays at the keyword.
  const std::string& keyword = words[*i];
  if (*i + 1 >= words.size()) {
    *reason = keyword + " needs a number";
    return false;
  }
  ++*i;
  if (!parse_integer(words[*i], low, high, out)) {
    *reason = "bad number for " + keyword + ": " + words[*i];
    return false;
  }
  return true;
}

bool parse_position(const std::vector<std::string>& words, std::string* fen,
                    std::vector<std::string>* moves, std::string* reason) {
  size_t i = 1;
  if (i < words.size() && words[i] == "startpos") {
    *fen = START_FEN;
    ++i;
  } else if (i < words.size() && words[i] == "fen") {
    fen->clear();
    // The FEN words up to "moves" or the end are joined with single spaces.
    for (++i; i < words.size() && words[i] != "moves"; ++i)
      *fen += (fen->empty() ? "" : " ") + words[i];
    if (fen->empty()) {
      *reason = "position fen needs a FEN";
      return false;
    }
  } else {
    *reason = "position needs startpos or fen";
    return false;
  }
  moves->clear();
  if (i < words.size()) {
    // Only startpos can reach here with another word, because the fen branch stops only at "moves"
    // or the end.
    if (words[i] != "moves") {
      *reason = "unexpected '" + words[i] + "' after startpos";
      return false;
    }
    // "moves" with nothing after it gives an empty move list.
    moves->assign(words.begin() + static_cast<long>(i) + 1, words.end());
  }
  return true;
}

bool parse_switch(const std::string& word, bool* on) {
  if (word == "true" || word == "on") {
    *on = true;
    return true;
  }
  if (word == "false" || word == "off") {
    *on = false;
    return true;
  }
  return false;
}
