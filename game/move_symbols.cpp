#include "game/move_symbols.h"

#include <algorithm>

namespace {

bool is_move_symbol(int nag) {
  return nag >= NAG_GOOD && nag <= NAG_DUBIOUS;
}

bool is_position_mark(int nag) {
  return nag >= 10 && nag <= 19;
}

const NagChoice* choice_of(int nag) {
  for (const std::vector<NagChoice>* list : {&move_symbol_choices(), &position_mark_choices()}) {
    for (const NagChoice& choice : *list) {
      if (choice.nag == nag) {
        return &choice;
      }
    }
  }
  return nullptr;
}

}  // namespace

const std::vector<NagChoice>& move_symbol_choices() {
  static const std::vector<NagChoice> choices = {
      {NAG_GOOD, "!", "好棋 !"},          {NAG_MISTAKE, "?", "错着 ?"},
      {NAG_BRILLIANT, "!!", "妙着 !!"},   {NAG_BLUNDER, "??", "败着 ??"},
      {NAG_INTERESTING, "!?", "有趣 !?"}, {NAG_DUBIOUS, "?!", "疑问 ?!"},
  };
  return choices;
}

const std::vector<NagChoice>& position_mark_choices() {
  // Red stands where the chess marks put White.
  static const std::vector<NagChoice> choices = {
      {10, "=", "均势 ="},     {13, "∞", "局势不明 ∞"}, {14, "⩲", "红稍优 ⩲"},
      {15, "⩱", "黑稍优 ⩱"},   {16, "±", "红优 ±"},     {17, "∓", "黑优 ∓"},
      {18, "+−", "红胜势 +−"}, {19, "−+", "黑胜势 −+"},
  };
  return choices;
}

std::string nag_symbol(int nag) {
  const NagChoice* choice = choice_of(nag);
  return choice != nullptr ? choice->symbol : "$" + std::to_string(nag);
}

int nag_of_symbol(std::u32string_view symbol) {
  std::u32string plain;
  for (char32_t c : symbol) {
    plain += c == U'！' ? U'!' : c == U'？' ? U'?' : c;
  }
  static constexpr std::u32string_view SYMBOLS[] = {U"!", U"?", U"!!", U"??", U"!?", U"?!"};
  for (int i = 0; i < 6; ++i) {
    if (plain == SYMBOLS[i]) {
      return NAG_GOOD + i;
    }
  }
  return 0;
}

std::vector<int> toggled_nag(const std::vector<int>& nags, int nag) {
  const bool had = std::find(nags.begin(), nags.end(), nag) != nags.end();
  std::vector<int> result;
  for (int kept : nags) {
    const bool same_group = (is_move_symbol(kept) && is_move_symbol(nag)) ||
                            (is_position_mark(kept) && is_position_mark(nag));
    if (kept != nag && !same_group) {
      result.push_back(kept);
    }
  }
  if (!had) {
    result.push_back(nag);
  }
  return result;
}

int move_symbol_of(const std::vector<int>& nags) {
  const auto found = std::find_if(nags.begin(), nags.end(), is_move_symbol);
  return found == nags.end() ? 0 : *found;
}

std::string nags_text(const std::vector<int>& nags) {
  std::string text;
  const int symbol = move_symbol_of(nags);
  if (symbol != 0) {
    text += nag_symbol(symbol);
  }
  for (int nag : nags) {
    if (nag != symbol && choice_of(nag) != nullptr) {
      text += nag_symbol(nag);
    }
  }
  return text;
}
