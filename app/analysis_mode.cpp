#include "app/analysis_mode.h"

#include <QStringList>

#include "app/analysis_settings.h"
#include "app/engine_list.h"
#include "app/engine_text.h"
#include "app/external_analysis.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/record_moves.h"

namespace {

const QString BUILT_IN = QStringLiteral("Tervalo");
const QColor ARROW_COLOUR(230, 110, 0, 160);
// The best line's arrow, and how much thinner each later line's is, in pixels.
constexpr int BEST_ARROW_WIDTH = 11;
constexpr int ARROW_WIDTH_STEP = 2;

}  // namespace

QString AnalysisLineText(const PvInfo& info) {
  QString text =
      QStringLiteral("%1. 深度 %2  分数 %3  ")
          .arg(info.line)
          .arg(info.depth, 2)
          .arg((info.score > 0 ? QStringLiteral("+") : QString()) + QString::number(info.score), 6);
  int side = info.side;
  for (int i = 0; i < info.count; ++i, side ^= 1) text += BriefText(info.moves[i], side);
  return text;
}

AnalysisMode::AnalysisMode(CMainFrame* frame, const EngineList& engines, Engine* engine)
    : frame_(frame), engines_(engines), engine_(engine) {}

AnalysisMode::~AnalysisMode() {
  blockSignals(true);  // the program is closing: nobody asks for the arrows of a dying analysis
  Stop();
  if (on_) frame_->SetPvSink(nullptr);  // a line still on its way must not come here
  delete external_.data();              // its engine is asked to quit, and killed if it does not
}

void AnalysisMode::SetOn(bool on) {
  if (on == on_) return;
  Stop();
  on_ = on;
  if (on) {
    frame_->SetPvSink([this](const PvInfo& info) { ShowLine(info); });
    UseChosenEngine();
  } else {
    frame_->SetPvSink(nullptr);
    ClearArrows();
    EndExternal();
    note_.clear();
    frame_->ClearInfo();
  }
}

void AnalysisMode::UseChosenEngine() {
  EndExternal();
  note_.clear();
  chosen_ = analysis_settings.engine;
  if (chosen_.isEmpty()) return;
  const EngineConfig* config = engines_.Find(chosen_);
  if (config == nullptr) {
    note_ = QStringLiteral("引擎 %1 已不在引擎列表中，改由 %2 分析").arg(chosen_, BUILT_IN);
    return;
  }
  external_ = new ExternalAnalysis(*config, timeouts_, frame_);
  connect(external_, &ExternalAnalysis::Line, this, &AnalysisMode::ShowLine);
  connect(external_, &ExternalAnalysis::SingleLine, this, [this] {
    note_ = QStringLiteral("该引擎只提供一条分析线");
    ShowPage();
  });
  connect(external_, &ExternalAnalysis::Failed, this, &AnalysisMode::ExternalFailed);
  external_->Start();  // last: a program that does not start ends analysis at once
}

void AnalysisMode::EndExternal() {
  if (!external_) return;
  external_->disconnect(this);
  external_->Quit();
  external_ = nullptr;
}

void AnalysisMode::ExternalFailed(const QString& reason) {
  const QString message =
      QStringLiteral("分析引擎 %1 %2，分析模式已关闭").arg(external_->Name(), reason);
  SetOn(false);
  emit Failed(message);
}

QString AnalysisMode::EngineName() const {
  return external_ ? external_->Name() : BUILT_IN;
}

void AnalysisMode::Start(int side, int lines) {
  Stop();
  if (on_ && chosen_ != analysis_settings.engine) {
    UseChosenEngine();
    if (!on_) return;  // the engine did not start
  }
  side_ = side;
  lines_ = lines;
  for (QString& line : shown_) line.clear();
  ClearArrows();
  frame_->ClearInfo();
  ShowPage();
  if (external_) {
    std::string fen;
    const std::vector<std::string> moves = RecordIccsMoves(&fen);
    external_->Analyse(engine_->position(), fen, moves, side, lines);
    return;
  }
  // Limits of its own and no book (a book move has no line and no score to show); the game's
  // settings stay as they are.
  SearchRequest request;
  request.side = side;
  request.lines = lines;
  request.limits.untimed = 1;
  request.limits.report_depth = 1;
  engine_->start_search(request, nullptr);
  searching_ = true;
}

void AnalysisMode::Stop() {
  ClearArrows();  // they belong to the position the search leaves
  if (external_) external_->Stop();
  if (!searching_) return;
  engine_->stop();
  engine_->wait_search();
  searching_ = false;
}

bool AnalysisMode::Searching() const {
  return searching_ || (external_ && external_->Searching());
}

QString AnalysisMode::PageText() const {
  QStringList lines;
  if (!note_.isEmpty()) lines.append(note_);
  for (const QString& line : shown_)
    if (!line.isEmpty()) lines.append(line);
  return lines.join(QLatin1Char('\n'));
}

void AnalysisMode::ShowPage() {
  CInfoPanel* panel = frame_->InfoPanel();
  panel->ClearEngineText();
  const QString text = PageText();
  if (!text.isEmpty()) panel->AppendEngineText(text + QLatin1Char('\n'));
}

void AnalysisMode::ShowLine(const PvInfo& info) {
  // A line of a search stopped for an earlier position may still arrive: it must start with a
  // move of the side now to move, legal in the position now searched.
  if (!Searching() || info.side != side_ || info.line < 1 || info.line > lines_ || info.count < 1 ||
      engine_->check_human_move(side_, info.moves[0]) == MoveVerdict::ILLEGAL) {
    return;
  }
  shown_[info.line - 1] = AnalysisLineText(info);
  ShowPage();
  first_moves_[info.line - 1] = info.moves[0];
  emit ArrowsChanged();  // the tips carry the scores, which change with every line
}

void AnalysisMode::ClearArrows() {
  bool had = false;
  for (Move& move : first_moves_) {
    had = had || move != NO_MOVE;
    move = NO_MOVE;
  }
  if (had) emit ArrowsChanged();
}

std::vector<EngineArrow> AnalysisMode::Arrows() const {
  std::vector<EngineArrow> arrows;
  for (int i = 0; i < lines_ && i < MAX_MULTI_PV; ++i) {
    const Move move = first_moves_[i];
    if (move == NO_MOVE) continue;
    arrows.push_back({move_from(move), move_to(move), ARROW_COLOUR,
                      std::max(2, BEST_ARROW_WIDTH - ARROW_WIDTH_STEP * i), shown_[i]});
  }
  return arrows;
}
