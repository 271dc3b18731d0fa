/*
 * Sets up and runs a match between two engines through a MatchRunner and shows its progress.
 * BuildControls lays out the choice of engines, games, per-move limit, openings and output file;
 * StartMatch turns them into MatchSettings through Settings(), which resolves each engine choice
 * with EngineOf and reads openings from a PGN file or a .bin book, then hands them to runner_. The
 * runner's GameFinished, MatchFinished and MatchFailed signals add result rows, refresh the score
 * line and unlock the controls that UpdateButtons locks while a match runs.
 */
#include "app/dialogs/match_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/message_box.h"
#include "app/settings.h"

namespace {

// Item 0 of both engine lists; EngineOf reads any higher index i as entry i - 1 of the engine
// list.
const QString TERVALO_ITEM = QStringLiteral("Tervalo（内置）");
constexpr int DEFAULT_GAMES = 20;
constexpr int DEFAULT_DEPTH = 4;
constexpr int DEFAULT_SECONDS = 60;
constexpr int DEFAULT_PLIES = 8;
constexpr int MS_PER_SECOND = 1000;
enum Limit { DEPTH_LIMIT, CLOCK_LIMIT };

QSpinBox* Spin(QWidget* parent, int low, int high, int value) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  spin->setValue(value);
  return spin;
}

}  // namespace

// Looks for an executable tervalo first in the application's folder, then in ../cli beside it, and
// returns the first one's canonical path; empty when neither is executable.
QString CMatchDlg::TervaloProgram() {
  const QDir folder(QCoreApplication::applicationDirPath());
  for (const QString& path : {folder.filePath(QStringLiteral("tervalo")),
                              folder.filePath(QStringLiteral("../cli/tervalo"))}) {
    if (QFileInfo(path).isExecutable()) return QFileInfo(path).canonicalFilePath();
  }
  return QString();
}

CMatchDlg::CMatchDlg(const EngineList& engines, QWidget* parent)
    : QDialog(parent), engines_(engines) {
  setWindowTitle(QStringLiteral("引擎对战"));
  BuildControls();
  connect(&runner_, &MatchRunner::GameFinished, this, &CMatchDlg::ShowGame);
  connect(&runner_, &MatchRunner::MatchFinished, this, &CMatchDlg::UpdateButtons);
  connect(&runner_, &MatchRunner::MatchFailed, this, [this](const QString& reason) {
    UpdateButtons();
    ShowMessageBox(this, reason);
  });
  UpdateButtons();
}

void CMatchDlg::BuildControls() {
  first_ = new QComboBox(this);
  second_ = new QComboBox(this);
  for (QComboBox* box : {first_, second_}) {
    box->addItem(TERVALO_ITEM);
    // Names() follows the built-in item, so row i of a box stands for entry i - 1 of Engines();
    // both must list the engines in the same order.
    box->addItems(engines_.Names());
  }
  // The second engine defaults to the first listed one; with no engines both boxes stay on
  // Tervalo.
  if (second_->count() > 1) second_->setCurrentIndex(1);
  games_ = Spin(this, 1, 10000, DEFAULT_GAMES);
  limit_ = new QComboBox(this);
  limit_->addItems({QStringLiteral("固定深度"), QStringLiteral("时钟")});
  depth_ = Spin(this, 1, 62, DEFAULT_DEPTH);
  seconds_ = Spin(this, 1, 36000, DEFAULT_SECONDS);
  seconds_->setSuffix(QStringLiteral(" 秒"));
  increment_ = Spin(this, 0, 600, 0);
  increment_->setPrefix(QStringLiteral("+ "));
  increment_->setSuffix(QStringLiteral(" 秒/步"));
  auto* limit_row = new QHBoxLayout;
  limit_row->addWidget(limit_);
  limit_row->addWidget(depth_);
  limit_row->addWidget(seconds_);
  limit_row->addWidget(increment_);
  // Only the controls of the chosen limit are shown: depth for 固定深度, seconds and increment for 时钟.
  auto show_limit = [this] {
    const bool clock = limit_->currentIndex() == CLOCK_LIMIT;
    depth_->setVisible(!clock);
    seconds_->setVisible(clock);
    increment_->setVisible(clock);
  };
  connect(limit_, &QComboBox::currentIndexChanged, this, show_limit);
  show_limit();

  openings_path_ = new QLineEdit(this);
  openings_path_->setPlaceholderText(
      QStringLiteral("PGN 棋谱或开局库 (.bin)；空：每局从初始局面开始"));
  plies_ = Spin(this, 1, 200, DEFAULT_PLIES);
  plies_->setSuffix(QStringLiteral(" 步"));
  auto* browse_openings = new QPushButton(QStringLiteral("浏览..."), this);
  connect(browse_openings, &QPushButton::clicked, this, [this] {
    const QString shown = openings_path_->text();
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("开局"), shown.isEmpty() ? RememberedFolder(FileFolder::GAMES) : shown,
        QStringLiteral("PGN (*.pgn);;开局库 (*.bin)"));
    if (path.isEmpty()) return;
    openings_path_->setText(path);
    RememberFolder(FileFolder::GAMES, path);
  });
  auto* openings_row = new QHBoxLayout;
  openings_row->addWidget(openings_path_, 1);
  openings_row->addWidget(browse_openings);
  openings_row->addWidget(plies_);

  pgn_path_ = new QLineEdit(QDir::current().filePath(QStringLiteral("match.pgn")), this);
  auto* browse_pgn = new QPushButton(QStringLiteral("浏览..."), this);
  connect(browse_pgn, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("对局棋谱"), pgn_path_->text(), QStringLiteral("PGN (*.pgn)"));
    if (path.isEmpty()) return;
    pgn_path_->setText(path);
    RememberFolder(FileFolder::GAMES, path);
  });
  auto* pgn_row = new QHBoxLayout;
  pgn_row->addWidget(pgn_path_, 1);
  pgn_row->addWidget(browse_pgn);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("引擎一："), first_);
  form->addRow(QStringLiteral("引擎二："), second_);
  form->addRow(QStringLiteral("局数："), games_);
  form->addRow(QStringLiteral("每步："), limit_row);
  form->addRow(QStringLiteral("开局："), openings_row);
  form->addRow(QStringLiteral("保存棋谱："), pgn_row);

  results_ = new QTableWidget(0, 5, this);
  results_->setHorizontalHeaderLabels({QStringLiteral("局"), QStringLiteral("红方"),
                                       QStringLiteral("黑方"), QStringLiteral("结果"),
                                       QStringLiteral("说明")});
  results_->horizontalHeader()->setStretchLastSection(true);
  results_->verticalHeader()->hide();
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("summary"));

  start_ = new QPushButton(QStringLiteral("开始"), this);
  stop_ = new QPushButton(QStringLiteral("停止"), this);
  continue_ = new QPushButton(QStringLiteral("继续"), this);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  connect(start_, &QPushButton::clicked, this, &CMatchDlg::StartMatch);
  connect(stop_, &QPushButton::clicked, this, [this] {
    runner_.Stop();
    UpdateButtons();
  });
  connect(continue_, &QPushButton::clicked, this, [this] {
    runner_.Continue();
    UpdateButtons();
  });
  connect(close, &QPushButton::clicked, this, &CMatchDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {start_, stop_, continue_, close}) buttons->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(results_, 1);
  layout->addWidget(summary_);
  layout->addLayout(buttons);
  resize(620, 560);
}

bool CMatchDlg::EngineOf(const QComboBox* box, EngineConfig* config, QString* error) const {
  if (box->currentIndex() > 0) {
    *config = engines_.Engines()[box->currentIndex() - 1];
    return true;
  }
  *config = EngineConfig{};
  config->name = QStringLiteral("Tervalo");
  config->program = TervaloProgram();
  config->protocol = ProtocolChoice::UCCI;
  // The built-in engine is usable only when TervaloProgram found it; this error is then the one
  // StartMatch shows.
  if (config->program.isEmpty()) {
    *error = QStringLiteral("找不到程序旁边的 tervalo");
    return false;
  }
  return true;
}

bool CMatchDlg::BookOpenings(const std::string& path, int count,
                             std::vector<MatchOpening>* openings, std::string* error) const {
  // The seed is random on each call and has its lowest bit set, so it is never zero.
  return book_openings(path, plies_->value(), count, QRandomGenerator::global()->generate64() | 1,
                       openings, error);
}

bool CMatchDlg::Settings(MatchSettings* settings, QString* error) const {
  *settings = MatchSettings{};
  if (!EngineOf(first_, &settings->first, error) || !EngineOf(second_, &settings->second, error))
    return false;
  // Two engines of one name are told apart in the game file.
  if (settings->first.name == settings->second.name) {
    settings->first.name += QStringLiteral(" 1");
    settings->second.name += QStringLiteral(" 2");
  }
  settings->games = games_->value();
  if (limit_->currentIndex() == CLOCK_LIMIT) {
    settings->limits.clock = true;
    // Example: 60 seconds plus 2 per move become 60000 and 2000 ms; the cast to long long comes
    // before the multiplication.
    settings->limits.time_ms = static_cast<long long>(seconds_->value()) * MS_PER_SECOND;
    settings->limits.increment_ms = static_cast<long long>(increment_->value()) * MS_PER_SECOND;
  } else {
    // Depth mode sets only depth; the clock fields keep what MatchSettings{} gave them.
    settings->limits.depth = depth_->value();
  }
  const QString openings = openings_path_->text().trimmed();
  if (!openings.isEmpty()) {
    // encodeName gives the path in the local file-name encoding for the std::string readers.
    const std::string path = QFile::encodeName(openings).toStdString();
    std::string why;
    const bool read = openings.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)
                          ? BookOpenings(path, (settings->games + 1) / 2, &settings->openings, &why)
                          : read_pgn_openings(path, plies_->value(), &settings->openings, &why);
    if (!read) {
      *error = QStringLiteral("开局不能使用：%1").arg(QString::fromStdString(why));
      return false;
    }
  }
  settings->pgn_path = pgn_path_->text().trimmed();
  if (settings->pgn_path.isEmpty()) {
    *error = QStringLiteral("请选择保存棋谱的文件");
    return false;
  }
  return true;
}

void CMatchDlg::StartMatch() {
  MatchSettings settings;
  QString error;
  // Settings are read before the runner starts; either failure shows its error and leaves the
  // previous results in the table.
  if (!Settings(&settings, &error) || !runner_.Start(settings, &error)) {
    ShowMessageBox(this, error);
    return;
  }
  // The old rows are cleared only once the runner has started.
  results_->setRowCount(0);
  ShowScore();
  UpdateButtons();
}

void CMatchDlg::UpdateButtons() {
  const bool running = runner_.Running();
  start_->setEnabled(!running);
  stop_->setEnabled(running);
  // 继续 needs a stopped match that has played at least one game and is not finished.
  continue_->setEnabled(!running && runner_.GamesPlayed() > 0 && !runner_.Finished());
  // Every setting is locked while a match runs, so the controls keep showing the settings being
  // played.
  for (QWidget* control :
       std::initializer_list<QWidget*>{first_, second_, games_, limit_, depth_, seconds_,
                                       increment_, openings_path_, plies_, pgn_path_})
    control->setEnabled(!running);
}

void CMatchDlg::ShowGame(int round, const QString& red, const QString& black, const QString& result,
                         const QString& reason) {
  const int row = results_->rowCount();
  results_->insertRow(row);
  const QStringList cells{QString::number(round), red, black, result, reason};
  for (int column = 0; column < cells.size(); ++column)
    results_->setItem(row, column, new QTableWidgetItem(cells[column]));
  results_->scrollToBottom();
  ShowScore();
}

void CMatchDlg::ShowScore() {
  const MatchScore& score = runner_.Score();
  const EloEstimate elo = elo_estimate(score);
  QString elo_text = QStringLiteral("-");
  // Before any game the Elo shows "-". An infinite estimate shows as +∞ or -∞, any other as the
  // estimate ± its 95% error, to one decimal.
  if (score.games() > 0) {
    elo_text = std::isinf(elo.elo)
                   ? QStringLiteral("%1∞").arg(elo.elo > 0 ? '+' : '-')
                   : QStringLiteral("%1 ± %2").arg(elo.elo, 0, 'f', 1).arg(elo.error95, 0, 'f', 1);
  }
  summary_->setText(
      QStringLiteral("%1 对 %2：%3 局  胜 %4  和 %5  负 %6  得分 %7（%8%）  Elo %9")
          .arg(first_->currentText(), second_->currentText())
          .arg(score.games())
          .arg(score.wins)
          .arg(score.draws)
          .arg(score.losses)
          .arg(score.points())
          .arg(score.games() ? 100.0 * score.points() / score.games() : 0.0, 0, 'f', 1)
          .arg(elo_text));
}

void CMatchDlg::reject() {
  // A running match is stopped before the dialog closes, whether by 关闭, the window's close button
  // or Escape, since each of these calls reject.
  runner_.Stop();
  QDialog::reject();
}
