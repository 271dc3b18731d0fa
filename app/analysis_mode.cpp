#include "app/analysis_mode.h"

#include "app/analysis_settings.h"
#include "app/engine_list.h"
#include "app/engine_text.h"
#include "app/external_analysis.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/record_moves.h"

namespace {

const QString BUILT_IN = QStringLiteral("Tervalo");
// Each column's arrows: the first engine's orange, the second's violet, both apart from the
// green, red, blue and yellow a player draws with.
const QColor ARROW_COLOURS[MAX_ANALYSIS_ENGINES] = {QColor(230, 110, 0, 160),
                                                    QColor(140, 60, 210, 160)};
// The best line's arrow, and how much thinner each later line's is, in pixels.
constexpr int BEST_ARROW_WIDTH = 11;
constexpr int ARROW_WIDTH_STEP = 2;
constexpr int MIN_ARROW_WIDTH = 2;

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
  // Their engines are asked to quit, and killed if they do not.
  for (int i = 0; i < column_count_; ++i) delete columns_[i].external.data();
}

void AnalysisMode::SetOn(bool on) {
  if (on == on_) return;
  Stop();
  on_ = on;
  if (on) {
    frame_->SetPvSink([this](const PvInfo& info) {
      for (int i = 0; i < column_count_; ++i)
        if (!columns_[i].external) ShowLine(columns_[i], info);
    });
    UseChosenEngines();
  } else {
    frame_->SetPvSink(nullptr);
    EndExternals();
    frame_->ClearInfo();
    frame_->InfoPanel()->HideSecondEnginePage();
  }
}

void AnalysisMode::UseChosenEngines() {
  EndExternals();
  chosen_ = analysis_settings.engine;
  chosen_second_ = analysis_settings.second_engine;
  column_count_ = 1;
  columns_[0] = Column{};
  columns_[0].name = BUILT_IN;
  if (!chosen_.isEmpty()) {
    const EngineConfig* config = engines_.Find(chosen_);
    if (config != nullptr) {
      column_count_ = 0;
      AddExternal(*config);
    } else {
      columns_[0].note =
          QStringLiteral("引擎 %1 已不在引擎列表中，改由 %2 分析").arg(chosen_, BUILT_IN);
    }
  }
  // The second engine is one more process; the same engine twice would only show its lines twice.
  if (!chosen_second_.isEmpty() && chosen_second_ != chosen_) {
    const EngineConfig* config = engines_.Find(chosen_second_);
    if (config != nullptr) {
      AddExternal(*config);
    } else {
      columns_[0].note += (columns_[0].note.isEmpty() ? QString() : QStringLiteral("\n")) +
                          QStringLiteral("对比引擎 %1 已不在引擎列表中").arg(chosen_second_);
    }
  }
  // Started last: a program that does not start fails at once, and its column goes.
  for (const QPointer<ExternalAnalysis>& external : Externals())
    if (external && ColumnOf(external) != nullptr) external->Start();
}

void AnalysisMode::AddExternal(const EngineConfig& config) {
  Column& column = columns_[column_count_++];
  column = Column{};
  auto* external = new ExternalAnalysis(config, timeouts_, frame_);
  column.external = external;
  column.name = external->Name();
  connect(external, &ExternalAnalysis::Line, this, [this, external](const PvInfo& info) {
    if (Column* own = ColumnOf(external)) ShowLine(*own, info);
  });
  connect(external, &ExternalAnalysis::SingleLine, this, [this, external] {
    if (Column* own = ColumnOf(external)) own->note = QStringLiteral("该引擎只提供一条分析线");
    ShowPage();
  });
  connect(external, &ExternalAnalysis::Failed, this,
          [this, external](const QString& reason) { ExternalFailed(external, reason); });
}

void AnalysisMode::EndExternals() {
  for (int i = 0; i < column_count_; ++i) {
    ExternalAnalysis* external = columns_[i].external;
    if (external == nullptr) continue;
    external->disconnect(this);
    external->Quit();
  }
  column_count_ = 0;
}

std::vector<QPointer<ExternalAnalysis>> AnalysisMode::Externals() const {
  std::vector<QPointer<ExternalAnalysis>> externals;
  for (int i = 0; i < column_count_; ++i)
    if (columns_[i].external) externals.push_back(columns_[i].external);
  return externals;
}

AnalysisMode::Column* AnalysisMode::ColumnOf(const ExternalAnalysis* external) {
  for (int i = 0; i < column_count_; ++i)
    if (columns_[i].external == external) return &columns_[i];
  return nullptr;
}

void AnalysisMode::ExternalFailed(const ExternalAnalysis* external, const QString& reason) {
  Column* column = ColumnOf(external);
  if (column == nullptr) return;
  const QString name = column->name;
  if (column_count_ == 1) {
    SetOn(false);
    emit Failed(QStringLiteral("分析引擎 %1 %2，分析模式已关闭").arg(name, reason));
    return;
  }
  // The other engine analyses on alone.
  column->external->disconnect(this);
  column->external->Quit();
  for (Column* next = column + 1; next < columns_ + column_count_; ++next) *(next - 1) = *next;
  columns_[--column_count_] = Column{};
  ShowPage();
  emit ArrowsChanged();
  emit Failed(QStringLiteral("分析引擎 %1 %2，已停止它的分析").arg(name, reason));
}

QString AnalysisMode::EngineName() const {
  return column_count_ > 0 ? columns_[0].name : BUILT_IN;
}

QStringList AnalysisMode::EngineNames() const {
  QStringList names;
  for (int i = 0; i < column_count_; ++i) names.append(columns_[i].name);
  return names;
}

void AnalysisMode::Start(int side, int lines) {
  Stop();
  if (on_ &&
      (chosen_ != analysis_settings.engine || chosen_second_ != analysis_settings.second_engine)) {
    UseChosenEngines();
    if (!on_) return;  // the only engine did not start
  }
  side_ = side;
  lines_ = lines;
  frame_->ClearInfo();
  ShowPage();
  if (column_count_ > 0 && columns_[0].external == nullptr) {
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
  const std::vector<QPointer<ExternalAnalysis>> externals = Externals();
  if (externals.empty()) return;
  std::string fen;
  const std::vector<std::string> moves = RecordIccsMoves(&fen);
  for (const QPointer<ExternalAnalysis>& external : externals)
    if (external && ColumnOf(external) != nullptr)
      external->Analyse(engine_->position(), fen, moves, side, lines);
}

void AnalysisMode::Stop() {
  ClearLines();  // they belong to the position the searches leave
  for (int i = 0; i < column_count_; ++i)
    if (columns_[i].external) columns_[i].external->Stop();
  if (!searching_) return;
  engine_->stop();
  engine_->wait_search();
  searching_ = false;
}

bool AnalysisMode::ColumnSearching(const Column& column) const {
  return column.external ? column.external->Searching() : searching_;
}

bool AnalysisMode::Searching() const {
  for (int i = 0; i < column_count_; ++i)
    if (ColumnSearching(columns_[i])) return true;
  return false;
}

QString AnalysisMode::PageText(int column) const {
  if (column < 0 || column >= column_count_) return QString();
  const Column& shown = columns_[column];
  QStringList lines;
  if (column_count_ > 1) lines.append(QStringLiteral("【%1】").arg(shown.name));
  if (!shown.note.isEmpty()) lines.append(shown.note);
  for (const QString& line : shown.shown)
    if (!line.isEmpty()) lines.append(line);
  return lines.join(QLatin1Char('\n'));
}

void AnalysisMode::ShowPage() {
  CInfoPanel* panel = frame_->InfoPanel();
  panel->ClearEngineText();
  const QString text = PageText(0);
  if (!text.isEmpty()) panel->AppendEngineText(text + QLatin1Char('\n'));
  if (column_count_ > 1) {
    panel->ShowSecondEngineText(PageText(1));
  } else {
    panel->HideSecondEnginePage();
  }
}

void AnalysisMode::ShowLine(Column& column, const PvInfo& info) {
  // A line of a search stopped for an earlier position may still arrive: it must start with a
  // move of the side now to move, legal in the position now searched.
  if (!ColumnSearching(column) || info.side != side_ || info.line < 1 || info.line > lines_ ||
      info.count < 1 || engine_->check_human_move(side_, info.moves[0]) == MoveVerdict::ILLEGAL) {
    return;
  }
  column.shown[info.line - 1] = AnalysisLineText(info);
  ShowPage();
  column.first_moves[info.line - 1] = info.moves[0];
  emit ArrowsChanged();  // the tips carry the scores, which change with every line
}

void AnalysisMode::ClearLines() {
  bool had = false;
  for (int i = 0; i < column_count_; ++i) {
    Column& column = columns_[i];
    for (QString& line : column.shown) line.clear();
    for (Move& move : column.first_moves) {
      had = had || move != NO_MOVE;
      move = NO_MOVE;
    }
  }
  if (had) emit ArrowsChanged();
}

std::vector<EngineArrow> AnalysisMode::Arrows() const {
  std::vector<EngineArrow> arrows;
  for (int c = 0; c < column_count_; ++c) {
    const Column& column = columns_[c];
    // While two engines analyse, each tip says whose line it is.
    const QString owner = column_count_ > 1 ? QStringLiteral("%1：").arg(column.name) : QString();
    const size_t earlier = arrows.size();
    for (int i = 0; i < lines_ && i < MAX_MULTI_PV; ++i) {
      const Move move = column.first_moves[i];
      if (move == NO_MOVE) continue;
      EngineArrow arrow{move_from(move), move_to(move), ARROW_COLOURS[c],
                        std::max(MIN_ARROW_WIDTH, BEST_ARROW_WIDTH - ARROW_WIDTH_STEP * i),
                        owner + column.shown[i]};
      // A move the first engine chose too is drawn inside its arrow, so both colours show.
      for (size_t k = 0; k < earlier; ++k) {
        if (arrows[k].from == arrow.from && arrows[k].to == arrow.to)
          arrow.width = std::max(MIN_ARROW_WIDTH, arrows[k].width / 2);
      }
      arrows.push_back(arrow);
    }
  }
  return arrows;
}
