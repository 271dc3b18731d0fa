/*
 * Turns the engine's English reasons for refusing a position into Chinese sentences by searching a
 * fixed table of pairs; a reason not in the table comes back unchanged.
 */
#include "game/refusal_text.h"

#include <cstring>

namespace {

// One pair: the engine's reason exactly as it is spelled, and the sentence shown in its place.
struct Translation {
  const char* reason;
  const char* text;
};

// Word for word the texts of engine/board/game_interface.cpp.
constexpr Translation TRANSLATIONS[] = {
    {"Red has more than one king", "红方只能有一个帅"},
    {"Red has more than 2 rooks", "红方的车多于两个"},
    {"Red has more than 2 knights", "红方的马多于两个"},
    {"Red has more than 2 cannons", "红方的炮多于两个"},
    {"Red has more than 2 advisors", "红方的仕多于两个"},
    {"Red has more than 2 elephants", "红方的相多于两个"},
    {"Red has more than 5 pawns", "红方的兵多于五个"},
    {"Black has more than one king", "黑方只能有一个将"},
    {"Black has more than 2 rooks", "黑方的车多于两个"},
    {"Black has more than 2 knights", "黑方的马多于两个"},
    {"Black has more than 2 cannons", "黑方的炮多于两个"},
    {"Black has more than 2 advisors", "黑方的士多于两个"},
    {"Black has more than 2 elephants", "黑方的象多于两个"},
    {"Black has more than 5 pawns", "黑方的卒多于五个"},
    {"the Red king stands outside its palace", "红帅不在九宫之内"},
    {"the Black king stands outside its palace", "黑将不在九宫之内"},
    {"a Red advisor stands off the advisor points", "红仕只能放在九宫的五个仕位上"},
    {"a Black advisor stands off the advisor points", "黑士只能放在九宫的五个士位上"},
    {"a Red elephant stands off the elephant points", "红相只能放在本方的七个相位上"},
    {"a Black elephant stands off the elephant points", "黑象只能放在本方的七个象位上"},
    {"a Red pawn stands where no pawn can get", "红兵放在了兵走不到的地方"},
    {"a Black pawn stands where no pawn can get", "黑卒放在了卒走不到的地方"},
    {"Red has no king", "红方没有帅"},
    {"Black has no king", "黑方没有将"},
    {"the kings face each other", "将帅不能照面"},
    {"Black is in check with Red to move", "轮到红方走棋，黑方却正被将军"},
    {"Red is in check with Black to move", "轮到黑方走棋，红方却正被将军"},
    {"a square holds an unknown piece code", "棋盘上有不认识的棋子"},
};

}  // namespace

// The table is searched front to back, and the first entry whose reason matches gives the text.
std::string refusal_text(const char* reason) {
  for (const Translation& translation : TRANSLATIONS) {
    // Matching is exact and case-sensitive, so any change of wording in an engine reason makes it
    // fall through to the English text.
    if (std::strcmp(translation.reason, reason) == 0) return translation.text;
  }
  return reason;
}
