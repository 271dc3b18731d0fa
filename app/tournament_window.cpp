/*
 * Shows the tournament window: its settings form, the start, stop and continue buttons, a
 * crosstable and a list of games. The form's choices are checked and turned into
 * TournamentSettings, the openings are read, and the tournament object is started with any games
 * already in the game file. Each game row belongs to the game number at the same index in
 * numbers_, kept sorted. Games still being played are also held in live_ until they finish.
 * GameStarted, MovePlayed and GameFinished update those rows, and the window emits signals so that
 * the main board can watch a running game or open a finished one.
 */
#include "app/tournament_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/message_box.h"
#include "app/settings.h"
#include "app/tournament_entrants.h"

namespace {

const QString EVENT = QStringLiteral("引擎赛");
enum Kind { ROUND_ROBIN, GAUNTLET };
enum Limit { DEPTH_LIMIT, CLOCK_LIMIT };
enum GameColumn { NUMBER, RED, BLACK, RESULT, PLIES, REASON, GAME_COLUMNS };
enum TableColumn { RANK, ENGINE, GAMES, POINTS, WINS, DRAWS, LOSSES, ELO, TABLE_COLUMNS };

// 100 ms and 36000000 ms are the 0.1 s and 36000 s that Check's message names.
constexpr long long MIN_TIME_MS = 100, MAX_TIME_MS = 36000000;
constexpr long long MAX_INCREMENT_MS = 600000;
// Caps how many openings a book is walked for, however many games are scheduled.
constexpr int MAX_BOOK_WALKS = 10000;
// The program's engines are given this long beyond their clock, and this long for a move
// without one.
constexpr int MARGIN_MS = 1000;
constexpr int NO_CLOCK_ANSWER_MS = 60000;

// A namespace-level variable, so SetReplaceQuestion changes the question for every window, not
// just one. By default it is a Yes/No box, and only Yes counts as agreement.
CTournamentWindow::ReplaceQuestion replace_question = [](QWidget* parent, const QString& text) {
  return QMessageBox::question(parent, QStringLiteral("引擎赛"), text) == QMessageBox::Yes;
};

QSpinBox* Spin(QWidget* parent, int low, int high) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  return spin;
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QString PointsText(double points) {
  // Whole points print without decimals and others with one: 3.0 gives "3", 2.5 gives "2.5".
  return QString::number(points, 'f', points == std::floor(points) ? 0 : 1);
}

// No games give "-". An infinite estimate gives "+∞" or "-∞" with no error, and an infinite or NaN
// error prints "±∞" after the value, as in "+35 ±∞".
QString EloText(const MatchScore& score) {
  if (score.games() == 0) return QStringLiteral("-");
  const EloEstimate elo = elo_estimate(score);
  if (std::isinf(elo.elo)) return elo.elo > 0 ? QStringLiteral("+∞") : QStringLiteral("-∞");
  // Only values of zero and above get an explicit "+"; negative values carry their own minus from
  // the number format.
  const QString value = QStringLiteral("%1%2").arg(elo.elo >= 0 ? "+" : "").arg(elo.elo, 0, 'f', 0);
  if (std::isinf(elo.error95) || std::isnan(elo.error95)) return value + QStringLiteral(" ±∞");
  return value + QStringLiteral(" ± %1").arg(elo.error95, 0, 'f', 0);
}

QString ResultText(MatchResult result) {
  return QString::fromLatin1(result_text(result));
}

}  // namespace

void CTournamentWindow::SetReplaceQuestion(ReplaceQuestion question) {
  replace_question = question;
}

// The order matters. The controls must exist before the saved choices are shown. ShowEntrants must
// fill the gauntlet combo before ShowChoices can select a name in it. The saved seed is restored
// first so that Continue can reuse it.
CTournamentWindow::CTournamentWindow(const EngineList& engines, QWidget* parent)
    : QWidget(parent, Qt::Window), engines_(engines), tournament_(host_, *this) {
  setWindowTitle(EVENT);
  setObjectName(QStringLiteral("tournament"));
  BuildControls();
  const TournamentChoices choices = ReadTournamentChoices();
  seed_ = choices.seed;
  ShowEntrants();
  ShowChoices(choices);
  ShowTable();
  UpdateButtons();
}

CTournamentWindow::~CTournamentWindow() = default;

void CTournamentWindow::BuildControls() {
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("kind"));
  kind_->addItems({QStringLiteral("循环赛"), QStringLiteral("车轮战")});
  kind_->setToolTip(QStringLiteral("循环赛：每两个引擎之间都对局；车轮战：主将与其余每个引擎对局"));
  entrants_ = new QListWidget(this);
  entrants_->setObjectName(QStringLiteral("entrants"));
  entrants_->setMaximumHeight(120);
  gauntlet_ = new QComboBox(this);
  gauntlet_->setObjectName(QStringLiteral("gauntlet"));
  gauntlet_label_ = new QLabel(QStringLiteral("主将："), this);
  auto* kind_row = new QHBoxLayout;
  kind_row->addWidget(kind_);
  kind_row->addWidget(gauntlet_label_);
  kind_row->addWidget(gauntlet_, 1);

  rounds_ = Spin(this, 1, MAX_TOURNAMENT_ROUNDS);
  rounds_->setObjectName(QStringLiteral("rounds"));
  rounds_->setSuffix(QStringLiteral(" 轮"));
  rounds_->setToolTip(QStringLiteral("每轮每两个对局的引擎用同一开局各执红黑一局"));
  // The spin box clamps a saved concurrency to this range, which can be lower than the 64 the
  // settings file allows.
  concurrency_ = Spin(this, 1, std::max(1, QThread::idealThreadCount()));
  concurrency_->setObjectName(QStringLiteral("concurrency"));
  concurrency_->setSuffix(QStringLiteral(" 局"));
  auto* rounds_row = new QHBoxLayout;
  rounds_row->addWidget(rounds_);
  rounds_row->addWidget(new QLabel(QStringLiteral("同时进行："), this));
  rounds_row->addWidget(concurrency_);
  rounds_row->addStretch();

  limit_ = new QComboBox(this);
  limit_->setObjectName(QStringLiteral("limit"));
  limit_->addItems({QStringLiteral("固定深度"), QStringLiteral("时钟")});
  depth_ = Spin(this, 1, MAX_TOURNAMENT_DEPTH);
  depth_->setObjectName(QStringLiteral("depth"));
  time_ = new QLineEdit(this);
  time_->setObjectName(QStringLiteral("time"));
  increment_ = new QLineEdit(this);
  increment_->setObjectName(QStringLiteral("increment"));
  time_label_ = new QLabel(QStringLiteral("秒 +"), this);
  increment_label_ = new QLabel(QStringLiteral("秒/步"), this);
  auto* limit_row = new QHBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{limit_, depth_, time_, time_label_,
                                                         increment_, increment_label_})
    limit_row->addWidget(widget);
  limit_row->addStretch();

  openings_path_ = new QLineEdit(this);
  openings_path_->setPlaceholderText(
      QStringLiteral("PGN 棋谱或开局库 (.bin)；空：每局从初始局面开始"));
  plies_ = Spin(this, 1, MAX_OPENING_PLIES);
  plies_->setSuffix(QStringLiteral(" 步"));
  auto* browse_openings = new QPushButton(QStringLiteral("浏览..."), this);
  // The dialog opens at the typed path, or at the remembered games folder when nothing is typed.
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

  pgn_path_ = new QLineEdit(this);
  pgn_path_->setObjectName(QStringLiteral("pgn"));
  auto* browse_pgn = new QPushButton(QStringLiteral("浏览..."), this);
  // Overwrite is not confirmed here because StartTournament itself asks before clearing a game
  // file that already holds games, and Continue appends to it.
  connect(browse_pgn, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("对局棋谱"), pgn_path_->text(), QStringLiteral("PGN (*.pgn)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    pgn_path_->setText(path);
    RememberFolder(FileFolder::GAMES, path);
  });
  auto* pgn_row = new QHBoxLayout;
  pgn_row->addWidget(pgn_path_, 1);
  pgn_row->addWidget(browse_pgn);

  check_ = new QLabel(this);
  check_->setObjectName(QStringLiteral("check"));
  check_->setStyleSheet(QStringLiteral("color: #b00000"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("赛制："), kind_row);
  form->addRow(QStringLiteral("参赛引擎："), entrants_);
  form->addRow(QStringLiteral("轮数："), rounds_row);
  form->addRow(QStringLiteral("每步："), limit_row);
  form->addRow(QStringLiteral("开局："), openings_row);
  form->addRow(QStringLiteral("保存棋谱："), pgn_row);
  form->addRow(QString(), check_);

  start_ = new QPushButton(QStringLiteral("开始"), this);
  stop_ = new QPushButton(QStringLiteral("停止"), this);
  continue_ = new QPushButton(QStringLiteral("继续"), this);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  connect(start_, &QPushButton::clicked, this, &CTournamentWindow::StartTournament);
  connect(stop_, &QPushButton::clicked, this, &CTournamentWindow::StopTournament);
  connect(continue_, &QPushButton::clicked, this, &CTournamentWindow::ContinueTournament);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("progress"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(progress_, 1);
  for (QPushButton* button : {start_, stop_, continue_, close}) buttons->addWidget(button);

  crosstable_ = new QTableWidget(0, TABLE_COLUMNS, this);
  crosstable_->setObjectName(QStringLiteral("crosstable"));
  games_ = new QTableWidget(0, GAME_COLUMNS, this);
  games_->setObjectName(QStringLiteral("games"));
  games_->setHorizontalHeaderLabels({QStringLiteral("局"), QStringLiteral("红方"),
                                     QStringLiteral("黑方"), QStringLiteral("结果"),
                                     QStringLiteral("着数"), QStringLiteral("说明")});
  for (QTableWidget* table : {crosstable_, games_}) {
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
  }
  games_->setToolTip(QStringLiteral("点击进行中的对局在主棋盘上观看，点击已结束的对局打开棋谱"));
  connect(games_, &QTableWidget::cellClicked, this,
          [this](int row, int) { ClickGame(numbers_[static_cast<size_t>(row)]); });
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(crosstable_);
  split->addWidget(games_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(split, 1);
  resize(720, 760);

  // Each edit reruns ShowCheck, so the red message and the controls shown for the chosen kind and
  // limit stay current while the user types.
  for (QLineEdit* edit : {time_, increment_, openings_path_, pgn_path_})
    connect(edit, &QLineEdit::textChanged, this, &CTournamentWindow::ShowCheck);
  for (QComboBox* box : {kind_, limit_, gauntlet_})
    connect(box, &QComboBox::currentIndexChanged, this, &CTournamentWindow::ShowCheck);
  connect(entrants_, &QListWidget::itemChanged, this, &CTournamentWindow::ShowCheck);
}

// Rebuilds the entrant list and the gauntlet combo from the current engine list. Entrants stay
// ticked by name and the gauntlet stays selected by name. If that name is no longer listed, the
// combo is left on its first entry.
void CTournamentWindow::ShowEntrants() {
  QStringList chosen;
  for (int row = 0; row < entrants_->count(); ++row)
    if (entrants_->item(row)->checkState() == Qt::Checked) chosen << entrants_->item(row)->text();
  // On the first call nothing is listed yet, so the ticks come from the saved choices.
  if (entrants_->count() == 0) chosen = ReadTournamentChoices().engines;
  const QString gauntlet = gauntlet_->currentText();
  entrants_->clear();
  gauntlet_->clear();
  for (const Entrant& entrant : TournamentEntrants(engines_)) {
    auto* item = new QListWidgetItem(entrant.name, entrants_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(chosen.contains(entrant.name) ? Qt::Checked : Qt::Unchecked);
    gauntlet_->addItem(entrant.name);
  }
  gauntlet_->setCurrentText(gauntlet);
}

// ShowCheck is called directly because setting an index or text to its present value emits no
// change signal.
void CTournamentWindow::ShowChoices(const TournamentChoices& c) {
  kind_->setCurrentIndex(c.kind);
  gauntlet_->setCurrentText(c.gauntlet);
  rounds_->setValue(c.rounds);
  limit_->setCurrentIndex(c.limit);
  depth_->setValue(c.depth);
  time_->setText(c.time);
  increment_->setText(c.increment);
  openings_path_->setText(c.openings);
  plies_->setValue(c.plies);
  concurrency_->setValue(c.concurrency);
  pgn_path_->setText(c.pgn);
  ShowCheck();
}

// The texts are trimmed here, so Check, the saved choices and Settings all see the same values.
// seed_ travels along so that saving keeps it.
TournamentChoices CTournamentWindow::Choices() const {
  TournamentChoices c;
  c.kind = kind_->currentIndex();
  for (int row = 0; row < entrants_->count(); ++row)
    if (entrants_->item(row)->checkState() == Qt::Checked)
      c.engines << entrants_->item(row)->text();
  c.gauntlet = gauntlet_->currentText();
  c.rounds = rounds_->value();
  c.limit = limit_->currentIndex();
  c.depth = depth_->value();
  c.time = time_->text().trimmed();
  c.increment = increment_->text().trimmed();
  c.openings = openings_path_->text().trimmed();
  c.plies = plies_->value();
  c.concurrency = concurrency_->value();
  c.pgn = pgn_path_->text().trimmed();
  c.seed = seed_;
  return c;
}

// Returns the first problem as a message to show, or an empty string when the choices can be used.
// The limits are checked only under a clock. For example, "0.05" is 50 ms, below 100, and is
// refused.
QString CTournamentWindow::Check() const {
  const TournamentChoices c = Choices();
  long long ms = 0;
  if (c.limit == CLOCK_LIMIT && !MillisecondsOf(c.time, MIN_TIME_MS, MAX_TIME_MS, &ms))
    return QStringLiteral("每方用时“%1”不能使用：须是 0.1 到 36000 之间的秒数，最多三位小数")
        .arg(c.time);
  if (c.limit == CLOCK_LIMIT && !MillisecondsOf(c.increment, 0, MAX_INCREMENT_MS, &ms))
    return QStringLiteral("每步加秒“%1”不能使用：须是 0 到 600 之间的秒数，最多三位小数")
        .arg(c.increment);
  QStringList taking_part = c.engines;
  // In a gauntlet the chosen gauntlet engine counts even when it is not ticked. So gauntlet A plus
  // a ticked B makes two.
  if (c.kind == GAUNTLET && !taking_part.contains(c.gauntlet)) taking_part << c.gauntlet;
  if (taking_part.size() < 2) return QStringLiteral("请至少选择两个参赛引擎");
  if (c.pgn.isEmpty()) return QStringLiteral("请选择保存棋谱的文件");
  return QString();
}

void CTournamentWindow::ShowCheck() {
  const bool clock = limit_->currentIndex() == CLOCK_LIMIT;
  depth_->setVisible(!clock);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{time_, time_label_, increment_, increment_label_})
    widget->setVisible(clock);
  gauntlet_->setVisible(kind_->currentIndex() == GAUNTLET);
  gauntlet_label_->setVisible(kind_->currentIndex() == GAUNTLET);
  check_->setText(Check());
}

// Check runs first, so the later MillisecondsOf calls cannot fail. Each entrant must have a
// program; one without a program stops the call with an error. The openings are read last because
// a book's number of walks depends on the engines and rounds set above.
bool CTournamentWindow::Settings(TournamentSettings* settings, QString* error) {
  *error = Check();
  if (!error->isEmpty()) return false;
  const TournamentChoices c = Choices();
  *settings = TournamentSettings{};
  settings->kind = c.kind == GAUNTLET ? TournamentKind::GAUNTLET : TournamentKind::ROUND_ROBIN;
  // A gauntlet's engine plays first; the others follow in the list's order.
  const QList<Entrant> entrants = TournamentEntrants(engines_);
  // The first pass adds only the gauntlet engine and the second pass adds the ticked others. In a
  // round robin the first pass adds nothing.
  for (const bool first : {true, false}) {
    for (const Entrant& entrant : entrants) {
      const bool gauntlet = c.kind == GAUNTLET && entrant.name == c.gauntlet;
      if (gauntlet != first || (!gauntlet && !c.engines.contains(entrant.name))) continue;
      if (entrant.setup.command.program.empty()) {
        *error = QStringLiteral("找不到程序旁边的 tervalo");
        return false;
      }
      settings->engines.push_back(entrant.setup);
    }
  }
  settings->rounds = c.rounds;
  if (c.limit == CLOCK_LIMIT) {
    settings->limits.clock = true;
    // The results are ignored because Check has already accepted these same texts with the same
    // ranges.
    MillisecondsOf(c.time, MIN_TIME_MS, MAX_TIME_MS, &settings->limits.time_ms);
    MillisecondsOf(c.increment, 0, MAX_INCREMENT_MS, &settings->limits.increment_ms);
  } else {
    settings->limits.depth = c.depth;
  }
  settings->concurrency = c.concurrency;
  settings->margin_ms = MARGIN_MS;
  settings->no_clock_answer_ms = NO_CLOCK_ANSWER_MS;
  settings->timeouts = timeouts_;
  // encodeName gives the file name in the local 8-bit encoding that the std::string readers take.
  settings->pgn_path = QFile::encodeName(c.pgn).toStdString();
  settings->event = EVENT.toStdString();
  settings->date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
  settings->wording = Wording::CHINESE;
  return ReadOpenings(*settings, &settings->openings, error);
}

bool CTournamentWindow::ReadOpenings(const TournamentSettings& settings,
                                     std::vector<MatchOpening>* openings, QString* error) const {
  const QString path = openings_path_->text().trimmed();
  if (path.isEmpty()) return true;
  const std::string file = QFile::encodeName(path).toStdString();
  std::string why;
  bool read = false;
  // Only a ".bin" ending, in any case, is read as a book; any other path is read as a PGN
  // collection.
  if (path.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)) {
    // As many walks as pairs of games; the book is read through a handle of its own, so the
    // built-in engine may go on searching meanwhile.
    const MatchSchedule schedule(settings.kind, static_cast<int>(settings.engines.size()),
                                 settings.rounds, 1);
    // One walk serves two games, so 24 scheduled games give 12 walks and 30000 games give the cap
    // of 10000.
    const int walks = std::min(schedule.Games() / 2, MAX_BOOK_WALKS);
    // The walks are drawn with seed_, which is saved with the choices, so a continued tournament
    // draws its book openings with the same seed.
    read = book_openings(file, plies_->value(), walks, seed_.toULongLong(), openings, &why);
  } else {
    read = read_pgn_openings(file, plies_->value(), openings, &why);
  }
  if (!read) *error = QStringLiteral("开局不能使用：%1").arg(Text(why));
  return read;
}

// Does nothing while a tournament is running. If the game file can be read and already holds
// games, the user must agree before it is cleared. A file that cannot be read goes on without the
// question.
void CTournamentWindow::StartTournament() {
  if (tournament_.Running()) return;
  const QString pgn = pgn_path_->text().trimmed();
  std::vector<PlayedGame> played;
  std::string why;
  if (read_played_games(QFile::encodeName(pgn).toStdString(), &played, &why) && !played.empty() &&
      !replace_question(this, QStringLiteral("棋谱文件 %1 中已有 %2 局棋。重新开始将清空此文件，"
                                             "要重新开始吗？")
                                  .arg(pgn)
                                  .arg(played.size())))
    return;
  // The "| 1" makes the new seed odd, and so never zero.
  seed_ = QString::number(QRandomGenerator::global()->generate64() | 1);
  Begin({});
}

// Unlike Start, Continue needs the game file to be readable, since its games are passed on to be
// kept. It reuses the saved seed and draws a new one only when none is saved.
void CTournamentWindow::ContinueTournament() {
  if (tournament_.Running()) return;
  std::vector<PlayedGame> played;
  std::string why;
  const QString pgn = pgn_path_->text().trimmed();
  if (!read_played_games(QFile::encodeName(pgn).toStdString(), &played, &why)) {
    ShowMessageBox(this, QStringLiteral("无法读取棋谱文件 %1：%2").arg(pgn, Text(why)));
    return;
  }
  if (seed_.isEmpty()) seed_ = QString::number(QRandomGenerator::global()->generate64() | 1);
  Begin(played);
}

bool CTournamentWindow::Begin(const std::vector<PlayedGame>& played) {
  TournamentSettings settings;
  QString error;
  if (!Settings(&settings, &error)) {
    ShowMessageBox(this, error);
    return false;
  }
  // The choices are saved before starting, so they are kept even when the start fails.
  WriteTournamentChoices(Choices());
  live_.clear();
  numbers_.clear();
  games_->setRowCount(0);
  std::string why;
  if (!tournament_.Start(settings, played, &why)) {
    ShowMessageBox(this, Text(why));
    ShowTable();
    UpdateButtons();
    return false;
  }
  for (const PlayedGame& game : played) {
    // Games numbered beyond what the current settings schedule are left out of the list.
    if (game.number > tournament_.GamesScheduled()) continue;
    ShowRow(game.number, Text(game.red), Text(game.black), ResultText(game.result), game.plies,
            Text(game.termination));
  }
  ShowTable();
  UpdateButtons();
  return true;
}

// Rows of games still being played are removed because those games will not finish. Finished rows
// stay.
void CTournamentWindow::StopTournament() {
  tournament_.Stop();
  DropLiveRows();
  UpdateButtons();
}

// Each live game's row is found by its number in numbers_, and the row and the number are removed
// together so that the two stay aligned.
void CTournamentWindow::DropLiveRows() {
  for (const auto& [number, game] : live_) {
    const auto row = std::find(numbers_.begin(), numbers_.end(), number);
    games_->removeRow(static_cast<int>(row - numbers_.begin()));
    numbers_.erase(row);
  }
  live_.clear();
}

// Closing stops a running tournament first, then saves the choices.
void CTournamentWindow::closeEvent(QCloseEvent* event) {
  if (tournament_.Running()) StopTournament();
  WriteTournamentChoices(Choices());
  event->accept();
}

// Continue is offered only when the tournament is stopped and not finished. All setting controls
// are locked while it runs, so Choices and the game file path that ClickGame reads stay those of
// the running tournament.
void CTournamentWindow::UpdateButtons() {
  const bool running = tournament_.Running();
  start_->setEnabled(!running);
  stop_->setEnabled(running);
  continue_->setEnabled(!running && !tournament_.Finished());
  for (QWidget* control :
       std::initializer_list<QWidget*>{kind_, entrants_, gauntlet_, rounds_, limit_, depth_, time_,
                                       increment_, openings_path_, plies_, concurrency_, pgn_path_})
    control->setEnabled(!running);
  ShowProgress();
}

// Shows nothing until a schedule exists. Otherwise it shows games played out of scheduled, then
// finished, the number of games being played, or stopped, as in "已赛 5 / 24 局，2 局进行中".
void CTournamentWindow::ShowProgress() {
  if (tournament_.GamesScheduled() == 0) {
    progress_->clear();
    return;
  }
  const QString state = tournament_.Finished() ? QStringLiteral("，比赛结束")
                        : tournament_.Running() ? QStringLiteral("，%1 局进行中").arg(live_.size())
                                                : QStringLiteral("，已停止");
  progress_->setText(QStringLiteral("已赛 %1 / %2 局%3")
                         .arg(tournament_.GamesPlayed())
                         .arg(tournament_.GamesScheduled())
                         .arg(state));
}

// Binary search on the sorted numbers_. A number not yet listed gets a new row at its sorted
// place, with an empty item in every column so that ShowRow can set the text. For example, with
// {1, 2, 5}, number 3 gets row 2.
int CTournamentWindow::RowOf(int number) {
  const auto at = std::lower_bound(numbers_.begin(), numbers_.end(), number);
  const int row = static_cast<int>(at - numbers_.begin());
  if (at == numbers_.end() || *at != number) {
    numbers_.insert(at, number);
    games_->insertRow(row);
    for (int column = 0; column < GAME_COLUMNS; ++column)
      games_->setItem(row, column, new QTableWidgetItem);
    games_->item(row, NUMBER)->setText(QString::number(number));
  }
  return row;
}

void CTournamentWindow::ShowRow(int number, const QString& red, const QString& black,
                                const QString& result, int plies, const QString& reason) {
  const int row = RowOf(number);
  games_->item(row, RED)->setText(red);
  games_->item(row, BLACK)->setText(black);
  games_->item(row, RESULT)->setText(result);
  games_->item(row, PLIES)->setText(QString::number(plies));
  games_->item(row, REASON)->setText(reason);
}

// After the fixed columns there is one column per engine, in ranking order and headed by rank. The
// row engine's cell against each opponent reads points/games, such as "1.5/2", with a dash against
// itself.
void CTournamentWindow::ShowTable() {
  const ::Crosstable& table = tournament_.Table();
  const std::vector<int> ranking = table.Ranking();
  const int engines = table.Size();
  QStringList headers{QStringLiteral("名次"), QStringLiteral("引擎"), QStringLiteral("局数"),
                      QStringLiteral("积分"), QStringLiteral("胜"),   QStringLiteral("和"),
                      QStringLiteral("负"),   QStringLiteral("Elo")};
  for (int rank = 1; rank <= engines; ++rank) headers << QString::number(rank);
  crosstable_->setColumnCount(TABLE_COLUMNS + engines);
  crosstable_->setHorizontalHeaderLabels(headers);
  crosstable_->setRowCount(engines);
  for (int rank = 0; rank < engines; ++rank) {
    const int engine = ranking[static_cast<size_t>(rank)];
    const MatchScore total = table.Total(engine);
    QStringList cells{QString::number(rank + 1),      Text(table.Name(engine)),
                      QString::number(total.games()), PointsText(total.points()),
                      QString::number(total.wins),    QString::number(total.draws),
                      QString::number(total.losses),  EloText(total)};
    for (const int opponent : ranking) {
      const MatchScore& score = table.Against(engine, opponent);
      cells << (opponent == engine
                    ? QStringLiteral("—")
                    : QStringLiteral("%1/%2").arg(PointsText(score.points())).arg(score.games()));
    }
    for (int column = 0; column < cells.size(); ++column)
      crosstable_->setItem(rank, column, new QTableWidgetItem(cells[column]));
  }
  crosstable_->resizeColumnsToContents();
  ShowProgress();
}

// Builds a game text from the live game's start and moves so far, without a result, for the main
// board to open.
QString CTournamentWindow::LiveText(const LiveGame& game) const {
  MatchGameRecord record;
  record.event = EVENT.toStdString();
  record.date = tournament_.Settings().date;
  record.round = game.number;
  record.red = tournament_.Settings().engines[static_cast<size_t>(game.red)].name;
  record.black = tournament_.Settings().engines[static_cast<size_t>(game.black)].name;
  record.start = game.start;
  record.moves = game.moves;
  return Text(match_game_text(record, Wording::CHINESE));
}

// Returns false only for a number that has no row. A live game emits WatchRequested with its text
// so far. A finished game is looked up in the game file. When that lookup fails with an empty
// reason, the file was read but does not hold the game.
bool CTournamentWindow::ClickGame(int number) {
  if (!std::binary_search(numbers_.begin(), numbers_.end(), number)) return false;
  const auto live = live_.find(number);
  if (live != live_.end()) {
    emit WatchRequested(number, LiveText(live->second));
    return true;
  }
  std::string text, why;
  const QString pgn = pgn_path_->text().trimmed();
  if (!find_game_text(QFile::encodeName(pgn).toStdString(), number, &text, &why)) {
    ShowMessageBox(this, why.empty()
                             ? QStringLiteral("棋谱文件 %1 中没有第 %2 局").arg(pgn).arg(number)
                             : QStringLiteral("无法读取棋谱文件 %1：%2").arg(pgn, Text(why)));
    return true;
  }
  emit OpenRequested(Text(text));
  return true;
}

// The row starts with the engines' names from the settings and shows the game as in progress.
void CTournamentWindow::GameStarted(const LiveGame& game) {
  live_[game.number] = game;
  const auto& engines = tournament_.Settings().engines;
  ShowRow(game.number, Text(engines[static_cast<size_t>(game.red)].name),
          Text(engines[static_cast<size_t>(game.black)].name), QStringLiteral("进行中"),
          static_cast<int>(game.moves.size()), QString());
  ShowProgress();
}

// The whole snapshot replaces the old one, and LiveMove carries every move so far. The receiver in
// the game control plays only those moves past the ones its board already holds.
void CTournamentWindow::MovePlayed(const LiveGame& game) {
  live_[game.number] = game;
  games_->item(RowOf(game.number), PLIES)->setText(QString::number(game.moves.size()));
  emit LiveMove(game.number, game.moves, game.start.side);
}

// The game leaves live_ before ShowTable, so the progress no longer counts it as running. Its row
// is rewritten from the record, and LiveEnded carries the whole game text.
void CTournamentWindow::GameFinished(const LiveGame& game, const MatchGameRecord& record) {
  live_.erase(game.number);
  ShowRow(game.number, Text(record.red), Text(record.black), ResultText(record.verdict.result),
          static_cast<int>(record.moves.size()),
          Text(verdict_text(record.verdict, Wording::CHINESE)));
  ShowTable();
  emit LiveEnded(game.number, Text(match_game_text(record, Wording::CHINESE)));
}

void CTournamentWindow::TournamentFinished() {
  UpdateButtons();
}

// The rows of unfinished games are dropped and the buttons are updated before the modal message
// box appears.
void CTournamentWindow::TournamentFailed(const std::string& error) {
  DropLiveRows();
  UpdateButtons();
  ShowMessageBox(this, Text(error));
}
