#pragma once
// The window "引擎赛": a tournament of Tervalo and the engines of 引擎管理, a round robin
// (循环赛) or a gauntlet (车轮战, one engine against each of the others; two engines make a
// match either way), in rounds, each move at a fixed depth or on a clock, from the openings of
// a PGN collection or walks through a book, several games at once. It is no modal dialog: the
// main window stays in use. Above, the settings, checked as they are typed (a time is taken
// to the millisecond as written, or refused with a message) and kept in config.ini; below, the
// crosstable, filled as the games end, and the games under way and finished: a click on a
// running game shows it on the main board, on a finished one opens it in the move list.
// 开始 starts afresh, 停止 stops (the games under way are dropped and their engines end), 继续
// goes on from the games the game file holds, after 停止 or after the program was closed.

#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "app/engine_list.h"
#include "app/qt_process_host.h"
#include "app/tournament_settings.h"
#include "game/match/tournament.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CTournamentWindow : public QWidget, private TournamentListener {
  Q_OBJECT
 public:
  explicit CTournamentWindow(const EngineList& engines, QWidget* parent = nullptr);
  // Ends the engines of a tournament under way at once.
  ~CTournamentWindow() override;

  // Offers the engines of the list again (after 引擎管理), keeping those chosen.
  void ShowEntrants();
  // The tournament the controls describe. False with *error, for the user, when they
  // describe none.
  bool Settings(TournamentSettings* settings, QString* error);
  // What the controls show, as config.ini keeps it.
  TournamentChoices Choices() const;

  void StartTournament();     // 开始
  void StopTournament();      // 停止
  void ContinueTournament();  // 继续

  // How long the engines may take to start, to stop and to quit.
  void SetTimeouts(const EngineTimeouts& timeouts) { timeouts_ = timeouts; }
  const Tournament& Runner() const { return tournament_; }
  // The games' and the crosstable's rows, for the tests.
  QTableWidget* Games() const { return games_; }
  QTableWidget* Crosstable() const { return crosstable_; }
  // Clicks on the row of game `number`; false when it has none.
  bool ClickGame(int number);

  // Asked before 开始 empties a game file that holds games; tests answer without a box.
  using ReplaceQuestion = bool (*)(QWidget* parent, const QString& text);
  static void SetReplaceQuestion(ReplaceQuestion question);

 signals:
  // A running game was clicked: its text so far (UTF-8, as a game file holds it).
  void WatchRequested(int number, const QString& text);
  // A move of a running game was played; `moves` is the whole game so far.
  void LiveMove(int number, const std::vector<Move>& moves, int first_side);
  // A running game has ended: its whole text.
  void LiveEnded(int number, const QString& text);
  // A finished game was clicked: its text.
  void OpenRequested(const QString& text);

 protected:
  // Closing stops a tournament under way; it can be continued later.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ShowChoices(const TournamentChoices& choices);
  // What is wrong with the controls as they stand, empty when nothing; shown under them.
  QString Check() const;
  void ShowCheck();
  void UpdateButtons();
  // The rows of the games under way go: they are played again.
  void DropLiveRows();
  bool Begin(const std::vector<PlayedGame>& played);
  bool ReadOpenings(const TournamentSettings& settings, std::vector<MatchOpening>* openings,
                    QString* error) const;
  // The row of game `number`, made in number order when it has none.
  int RowOf(int number);
  void ShowRow(int number, const QString& red, const QString& black, const QString& result,
               int plies, const QString& reason);
  void ShowTable();
  void ShowProgress();
  QString LiveText(const LiveGame& game) const;

  void GameStarted(const LiveGame& game) override;
  void MovePlayed(const LiveGame& game) override;
  void GameFinished(const LiveGame& game, const MatchGameRecord& record) override;
  void TournamentFinished() override;
  void TournamentFailed(const std::string& error) override;

  const EngineList& engines_;
  EngineTimeouts timeouts_;
  QString seed_;  // of the book's walks of the tournament started last
  QtProcessHost host_;
  Tournament tournament_;
  std::map<int, LiveGame> live_;  // the games under way, by number
  std::vector<int> numbers_;      // the game of each row

  QComboBox* kind_;
  QListWidget* entrants_;
  QComboBox* gauntlet_;
  QLabel* gauntlet_label_;
  QSpinBox* rounds_;
  QComboBox* limit_;
  QSpinBox* depth_;
  QLineEdit* time_;
  QLineEdit* increment_;
  QLabel* time_label_;
  QLabel* increment_label_;
  QLineEdit* openings_path_;
  QSpinBox* plies_;
  QSpinBox* concurrency_;
  QLineEdit* pgn_path_;
  QLabel* check_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* continue_;
  QTableWidget* crosstable_;
  QTableWidget* games_;
  QLabel* progress_;
};
