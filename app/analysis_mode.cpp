#include "app/analysis_mode.h"

#include <QStringList>

#include "app/engine_text.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/thread_priority.h"
#include "engine/game_interface.h"
#include "engine/think.h"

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

AnalysisMode::AnalysisMode(CMainFrame* frame) : frame_(frame) {}

AnalysisMode::~AnalysisMode() {
  Stop();
  if (on_) frame_->SetPvSink(nullptr);  // a line still on its way must not come here
}

void AnalysisMode::SetOn(bool on) {
  if (on == on_) return;
  Stop();
  on_ = on;
  if (on) {
    frame_->SetPvSink([this](const PvInfo& info) { ShowLine(info); });
  } else {
    frame_->SetPvSink(nullptr);
    frame_->ClearInfo();
  }
}

void AnalysisMode::Start(int side, int lines) {
  Stop();
  side_ = side;
  lines_ = lines;
  for (QString& line : shown_) line.clear();
  frame_->ClearInfo();
  held_.Hold();
  SearchLimits limits;
  limits.untimed = 1;
  limits.report_depth = 1;
  set_search_limits(limits);
  thread_ = std::thread([side, lines] {
    LowerThreadPriority();
    Move move = NO_MOVE;
    choose_lines(side, lines, &move);
  });
}

void AnalysisMode::Stop() {
  if (!thread_.joinable()) return;
  stop_engine_thread(thread_);
  held_.Restore();
}

QString AnalysisMode::PageText() const {
  QStringList lines;
  for (const QString& line : shown_)
    if (!line.isEmpty()) lines.append(line);
  return lines.join(QLatin1Char('\n'));
}

void AnalysisMode::ShowLine(const PvInfo& info) {
  // A line of a search stopped for an earlier position may still arrive: it must start with a
  // move of the side now to move, legal in the position now searched.
  if (!thread_.joinable() || info.side != side_ || info.line < 1 || info.line > lines_ ||
      info.count < 1 || check_human_move(side_, info.moves[0]) == MoveVerdict::ILLEGAL) {
    return;
  }
  shown_[info.line - 1] = AnalysisLineText(info);
  CInfoPanel* panel = frame_->InfoPanel();
  panel->ClearEngineText();
  panel->AppendEngineText(PageText() + QLatin1Char('\n'));
}
