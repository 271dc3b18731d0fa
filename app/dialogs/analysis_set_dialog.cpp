/*
 * Edits an AnalysisSettings in place. The constructor loads every control from the settings, and
 * accept copies all of them back before closing, so Cancel leaves the settings untouched. Both
 * engine boxes carry the engine name as item data, with an empty string for the first entry.
 */
#include "app/dialogs/analysis_set_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "engine/multipv.h"

namespace {

// Builds a spin box with an inclusive range, a start value and an optional unit suffix; QSpinBox
// clamps a start value outside the range.
QSpinBox* Spin(QWidget* parent, int low, int high, int value, const QString& suffix = QString()) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  spin->setValue(value);
  spin->setSuffix(suffix);
  return spin;
}

}  // namespace

CAnalysisSetDlg::CAnalysisSetDlg(AnalysisSettings& settings, const QStringList& engines,
                                 QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      engine_(new QComboBox(this)),
      second_engine_(new QComboBox(this)),
      lines_(Spin(this, MIN_MULTI_PV, MAX_MULTI_PV, settings.lines, QStringLiteral(" 条"))),
      arrows_(new QCheckBox(QStringLiteral("在棋盘上用箭头画出每条线路的第一步"), this)),
      depth_(Spin(this, MIN_REVIEW_DEPTH, MAX_REVIEW_DEPTH, settings.review_depth,
                  QStringLiteral(" 层"))),
      seconds_(Spin(this, 0, MAX_REVIEW_SECONDS, settings.review_seconds, QStringLiteral(" 秒"))),
      mistake_(Spin(this, 1, MAX_LOSS_THRESHOLD, settings.mistake, QStringLiteral(" 分"))),
      blunder_(Spin(this, 1, MAX_LOSS_THRESHOLD, settings.blunder, QStringLiteral(" 分"))) {
  setWindowTitle(QStringLiteral("分析设置"));
  // The lowest value, 0, is shown as 按深度 rather than as a number.
  seconds_->setSpecialValueText(QStringLiteral("按深度"));
  // The built-in engine has no name in the list: its entry's data is empty. An engine no longer
  // in the list is not offered; analysis falls back to Tervalo for it.
  engine_->addItem(QStringLiteral("Tervalo（内置）"), QString());
  for (const QString& name : engines) engine_->addItem(name, name);
  // findData gives -1 for a name not in the list, so max(0, …) falls back to the first entry, the
  // built-in engine.
  engine_->setCurrentIndex(std::max(0, engine_->findData(settings.engine)));
  second_engine_->setObjectName(QStringLiteral("secondEngine"));
  second_engine_->setToolTip(
      QStringLiteral("与分析模式的引擎同时分析：它的线路在引擎信息页的右栏，箭头另用一种颜色"));
  second_engine_->addItem(QStringLiteral("（无）"), QString());
  for (const QString& name : engines) second_engine_->addItem(name, name);
  // The same fallback applies here: an unknown or empty name selects （无）.
  second_engine_->setCurrentIndex(std::max(0, second_engine_->findData(settings.second_engine)));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("分析模式的引擎:"), engine_);
  form->addRow(QStringLiteral("对比引擎:"), second_engine_);
  form->addRow(QStringLiteral("分析模式的线路数:"), lines_);
  arrows_->setObjectName(QStringLiteral("analysisArrows"));
  arrows_->setChecked(settings.arrows);
  form->addRow(QString(), arrows_);
  form->addRow(QStringLiteral("分析整局每步深度:"), depth_);
  form->addRow(QStringLiteral("分析整局每步时间:"), seconds_);
  form->addRow(QStringLiteral("失误(？)损失超过:"), mistake_);
  form->addRow(QStringLiteral("败着(？？)损失超过:"), blunder_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void CAnalysisSetDlg::accept() {
  // Saved as the item data, not the shown text, so the built-in entry stores an empty name.
  settings_.engine = engine_->currentData().toString();
  settings_.second_engine = second_engine_->currentData().toString();
  settings_.lines = lines_->value();
  settings_.arrows = arrows_->isChecked();
  settings_.review_depth = depth_->value();
  settings_.review_seconds = seconds_->value();
  settings_.mistake = mistake_->value();
  // A blunder is at least a mistake.
  settings_.blunder = std::max(blunder_->value(), mistake_->value());
  QDialog::accept();
}
