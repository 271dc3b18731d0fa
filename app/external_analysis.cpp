#include "app/external_analysis.h"

#include <algorithm>

#include "engine/board/attacks.h"
#include "engine/board/fen.h"
#include "engine/board/make_move.h"
#include "engine/board/position.h"
#include "game/match/match_wording.h"

namespace {

// The option analysis sets to the lines wanted, in any letter case.
constexpr const char* MULTI_PV_OPTION = "MultiPV";
// A mate in 0 moves (mated now); the engine's mate scores count down from it by plies.
constexpr int MATED_NOW = MATE_SCORE - 1;
// The pv is played out on the GUI tree from ply 0, below the scratch ply MAX_PLY that the
// legality test uses.
constexpr int MAX_PV_PLIES = std::min(PV_INFO_MOVES, MAX_PLY - 1);

// UCI "mate N": the side to move mates with its N-th move (N > 0) or is mated after -N moves.
int MateScore(int moves) {
  return moves > 0 ? MATED_NOW - (2 * moves - 1) : -(MATED_NOW - 2 * -moves);
}

}  // namespace

bool PvInfoOf(const SearchInfo& info, int side, const Position& searched, PvInfo* pv) {
  pv->depth = info.depth;
  pv->side = side;
  pv->nodes = static_cast<uint64_t>(std::max(0LL, info.nodes));
  pv->line = info.multipv > 0 ? info.multipv : 1;
  const int own = info.mate ? MateScore(info.score) : info.score;
  pv->score = side == SIDE_RED ? own : -own;
  // The moves are tried on a copy of the position searched.
  Position copy = searched;
  Position* tree = &copy;
  int count = 0;
  for (; count < static_cast<int>(info.pv.size()) && count < MAX_PV_PLIES; ++count) {
    const int mover = side ^ (count & 1);
    const Move move = iccs_move(tree, mover, info.pv[count]);
    if (move == NO_MOVE || !move_is_legal(tree, count, mover, move)) break;
    pv->moves[count] = move;
    make_move(tree, count, move, mover);
  }
  pv->count = count;
  return count > 0;
}

ExternalAnalysis::ExternalAnalysis(const EngineConfig& config, const EngineTimeouts& timeouts,
                                   QObject* parent)
    : QObject(parent), engine_(host_, timeouts), config_(config), name_(config.name) {
  EngineDriver::Handlers handlers;
  handlers.ready = [this] {
    if (searching_) Send();
  };
  handlers.info = [this](const SearchInfo& info) { Report(info); };
  handlers.failed = [this](const EngineFailure& failure) {
    emit Failed(QString::fromStdString(failure_text(failure, Wording::CHINESE)));
  };
  engine_.SetHandlers(std::move(handlers));
}

void ExternalAnalysis::Start() {
  engine_.Start(SetupOf(config_));
}

void ExternalAnalysis::Analyse(const Position& searched, const std::string& fen,
                               const std::vector<std::string>& moves, int side, int lines) {
  *searched_ = searched;
  fen_ = fen;
  moves_ = moves;
  side_ = side;
  lines_ = lines;
  searching_ = true;
  // While it is being started the position waits for Ready.
  if (engine_.Usable() || engine_.Thinking()) Send();
}

void ExternalAnalysis::Send() {
  const EngineOption* multi_pv = engine_.FindOption(MULTI_PV_OPTION);
  if (multi_pv != nullptr && multi_pv->type == EngineOption::Type::SPIN) {
    const long long low = std::max(1LL, multi_pv->min);
    const long long high = multi_pv->max >= low ? multi_pv->max : lines_;
    shown_lines_ = static_cast<int>(std::clamp<long long>(lines_, low, high));
    if (shown_lines_ != sent_lines_)
      engine_.SetOption(multi_pv->name, std::to_string(shown_lines_));
    sent_lines_ = shown_lines_;
  } else {
    shown_lines_ = 1;
    if (lines_ > 1 && !told_single_) {
      told_single_ = true;
      emit SingleLine();
    }
  }
  MoveLimits limits;
  limits.infinite = true;
  engine_.Go(fen_, moves_, side_, limits, SideClocks{}, 0);
}

void ExternalAnalysis::Report(const SearchInfo& info) {
  const int line = info.multipv > 0 ? info.multipv : 1;
  if (!searching_ || info.pv.empty() || line > shown_lines_) return;
  PvInfo pv;
  if (PvInfoOf(info, side_, *searched_, &pv)) emit Line(pv);
}

void ExternalAnalysis::Stop() {
  searching_ = false;
  engine_.Abandon();
}

void ExternalAnalysis::Quit() {
  searching_ = false;
  EngineDriver::Handlers handlers;
  handlers.gone = [this] { deleteLater(); };
  handlers.failed = [this](const EngineFailure&) { deleteLater(); };
  engine_.SetHandlers(std::move(handlers));
  if (!engine_.Running()) {
    deleteLater();
    return;
  }
  engine_.Quit();
}
