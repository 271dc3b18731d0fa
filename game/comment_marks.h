#pragma once
// The drawing and the score a move's comment carries as embedded commands, in the form chess
// programs write them: "[%cal Rh2e2,Gb0c2]" arrows, "[%csl Ge0]" marked squares (a colour
// letter, then the points in ICCS letters and digits) and "[%eval 0.35]" the engine's score
// (pawns from Red's side, or "#3" / "#-3" for a mate in that many moves). The user's own words
// are the rest of the comment; other commands ("[%clk …]") and the note of an older review
// ("[评分 +35]") are kept as they were.

#include <optional>
#include <string>
#include <vector>

// The colours, by their letters: R red, G green, B blue, Y yellow.
constexpr const char* MARK_COLOURS = "GRBY";

struct BoardArrow {
  char colour = 'G';
  int from = 0;  // engine squares: file * 10 + rank
  int to = 0;
  bool operator==(const BoardArrow&) const = default;
};

struct MarkedSquare {
  char colour = 'G';
  int square = 0;
  bool operator==(const MarkedSquare&) const = default;
};

struct CommentEval {
  int centipawns = 0;  // from Red's side, when not a mate
  int mate = 0;        // moves to mate, negative when Black mates; 0 when no mate
  bool operator==(const CommentEval&) const = default;
};

struct CommentParts {
  std::string text;  // the user's words, without the commands
  std::vector<BoardArrow> arrows;
  std::vector<MarkedSquare> squares;
  std::optional<CommentEval> eval;
  std::string other_commands;  // commands of other kinds, as written
};

CommentParts split_comment(const std::string& comment);
// The comment of those parts: the commands first, then the words.
std::string join_comment(const CommentParts& parts);

// The user's words of `comment`, and `comment` with its words replaced by `text`.
std::string comment_words(const std::string& comment);
std::string with_comment_words(const std::string& comment, const std::string& text);

// `comment` with `arrow` drawn; an arrow between the same points is taken away when it has that
// colour and recoloured when it has another. The same for a marked square.
std::string with_toggled_arrow(const std::string& comment, const BoardArrow& arrow);
std::string with_toggled_square(const std::string& comment, const MarkedSquare& square);
// `comment` with its score set.
std::string with_eval(const std::string& comment, const CommentEval& eval);

// "h2" for an engine square.
std::string iccs_square_text(int square);
// "0.35", "-1.20", "#3", "#-2".
std::string eval_text(const CommentEval& eval);
