/*
 * Turns a match verdict, or an engine failure, into English or Chinese text. verdict_text first
 * tries the fixed words of a rule ending. Endings that carry an engine name, a move or a ply count
 * go to named_ending instead, and claimed draws get a prefix. failure_text looks up a fault's
 * words and appends the failure's detail for the two faults whose phrases are left open.
 */
#include "game/match/match_wording.h"

#include <optional>

namespace {

// One text in each language.
struct Words {
  const char* english;
  const char* chinese;

  std::string in(Wording wording) const { return wording == Wording::CHINESE ? chinese : english; }
};

// The faults whose words go on with the failure's detail.
bool takes_detail(EngineFault fault) {
  // Only these two phrases end in a space or a colon, ready for the detail that failure_text
  // appends.
  return fault == EngineFault::CANNOT_START || fault == EngineFault::NO_GREETING;
}

Words failure_words(EngineFault fault) {
  switch (fault) {
    case EngineFault::CANNOT_START:
      return {"cannot start ", "无法启动："};
    case EngineFault::ENDED_AT_START:
      return {"ended as soon as it started", "启动后即退出"};
    case EngineFault::NO_GREETING:
      return {"did not answer ", "没有应答 "};
    case EngineFault::NO_PROTOCOL:
      return {"answered neither ucci nor uci", "既不应答 UCCI 也不应答 UCI"};
    case EngineFault::NOT_READY:
      return {"did not answer isready", "没有应答 isready"};
    case EngineFault::CRASHED:
      // CRASHED, and any value no case names, falls through to the words after the switch.
      break;
    case EngineFault::SILENT:
      return {"stopped answering", "超时未出着"};
    case EngineFault::ONLY_INFO:
      return {"reported without end and never moved", "只输出信息而不出着"};
    case EngineFault::INFO_FLOOD:
      return {"flooded its output", "输出信息过多"};
    case EngineFault::LONG_LINE:
      return {"wrote an overlong line", "输出了过长的一行"};
    case EngineFault::IGNORED_STOP:
      return {"did not move after stop", "收到 stop 后未出着"};
    case EngineFault::NOT_READY_TO_GO:
      return {"was not ready", "未就绪"};
  }
  return {"crashed", "程序意外退出"};
}

// The words of a rule that ended the game; nullopt for the endings whose words hold a name or a
// number.
std::optional<Words> rule_words(Ending ending) {
  switch (ending) {
    case Ending::CHECKMATE:
      return Words{"checkmate", "将死"};
    case Ending::STALEMATE:
      return Words{"no legal move", "困毙"};
    case Ending::PERPETUAL_CHECK:
      return Words{"perpetual check", "长将判负"};
    case Ending::PERPETUAL_CHASE:
      return Words{"perpetual chase", "长捉判负"};
    case Ending::REPETITION:
      return Words{"repetition", "重复局面判和"};
    case Ending::NO_CAPTURE:
      return Words{"100 plies without a capture", "连续 100 着未吃子判和"};
    case Ending::NO_ATTACKERS:
      return Words{"neither side can cross the river", "双方均无过河子力判和"};
    case Ending::FALSE_DRAW_CLAIM:
      return Words{"false draw claim", "提和不成立判负"};
    default:
      return std::nullopt;
  }
}

// An engine's act or fault, or the move limit.
std::string named_ending(const MatchVerdict& verdict, Wording wording) {
  const bool chinese = wording == Wording::CHINESE;
  const std::string& who = verdict.engine;
  switch (verdict.ending) {
    case Ending::RESIGNED:
      return who + (chinese ? " 认输" : " resigned");
    case Ending::ILLEGAL_MOVE:
      return who + (chinese ? " 走了非法着法 " : " played the illegal move ") + verdict.move;
    case Ending::OUT_OF_TIME:
      return who + (chinese ? " 超时判负" : " lost on time");
    case Ending::ENGINE_FAULT:
      // The engine name comes before the fault's own text, e.g. a NOT_READY fault reads "<name>
      // did not answer isready".
      return who + " " + failure_text(verdict.failure, wording);
    case Ending::MOVE_LIMIT:
      return chinese ? "达到 " + std::to_string(verdict.plies) + " 着上限判和"
                     : "move limit of " + std::to_string(verdict.plies) + " plies";
    // From verdict_text only Ending::NONE reaches this branch, because every rule ending is worded
    // by rule_words first.
    default:
      return chinese ? "未结束" : "unfinished";
  }
}

}  // namespace

std::string failure_text(const EngineFailure& failure, Wording wording) {
  const std::string text = failure_words(failure.fault).in(wording);
  return takes_detail(failure.fault) ? text + failure.detail : text;
}

std::string verdict_text(const MatchVerdict& verdict, Wording wording) {
  const std::optional<Words> rule = rule_words(verdict.ending);
  if (!rule) return named_ending(verdict, wording);
  // An unclaimed rule ending, or a false claim whose words already say so, gets the bare rule
  // words.
  if (!verdict.claimed || verdict.ending == Ending::FALSE_DRAW_CLAIM) return rule->in(wording);
  // A draw claim the rules uphold outright, or one that a repetition rules on.
  const bool upheld =
      verdict.ending == Ending::NO_CAPTURE || verdict.ending == Ending::NO_ATTACKERS;
  // Only NO_CAPTURE and NO_ATTACKERS are called upheld; any other claimed rule ending gets the
  // neutral prefix, e.g. "draw claim: perpetual check".
  const Words prefix =
      upheld ? Words{"draw claim upheld: ", "提和成立："} : Words{"draw claim: ", "提和："};
  return prefix.in(wording) + rule->in(wording);
}
