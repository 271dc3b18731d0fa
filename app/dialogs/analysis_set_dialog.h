#pragma once
// The dialog "分析设置": the engine of 分析模式 (Tervalo or one of 引擎管理) and the one of
// 引擎管理 that may analyse beside it (对比引擎), the number of
// lines analysis shows, whether their first moves are drawn as arrows, the review's depth or time
// per position, and the points a move may lose before the review marks it a mistake or a blunder.
// The settings change on OK only.

#include <QDialog>

#include "app/analysis_settings.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class CAnalysisSetDlg : public QDialog {
  Q_OBJECT
 public:
  // `engines`: the names of the engines of 引擎管理.
  CAnalysisSetDlg(AnalysisSettings& settings, const QStringList& engines,
                  QWidget* parent = nullptr);
  void accept() override;

  QComboBox* Engine() const { return engine_; }
  QComboBox* SecondEngine() const { return second_engine_; }
  QSpinBox* Lines() const { return lines_; }
  QCheckBox* Arrows() const { return arrows_; }
  QSpinBox* Depth() const { return depth_; }
  QSpinBox* Seconds() const { return seconds_; }
  QSpinBox* Mistake() const { return mistake_; }
  QSpinBox* Blunder() const { return blunder_; }

 private:
  AnalysisSettings& settings_;
  QComboBox* engine_;
  QComboBox* second_engine_;
  QSpinBox* lines_;
  QCheckBox* arrows_;
  QSpinBox* depth_;
  QSpinBox* seconds_;
  QSpinBox* mistake_;
  QSpinBox* blunder_;
};
