#pragma once
// The dialog "引擎对战": two engines (the program's own tervalo, or engines of 引擎管理), the
// number of games, a fixed depth or a clock for each side, openings (the first plies of the
// games of a PGN collection, or walks through an opening book), and the PGN file the games go to.
// 开始 starts the match, 停止 stops it (the game under way is dropped) and 继续 plays on; the table
// lists each game as it ends, under it the score from the first engine's side with its Elo
// difference and 95 % error bar.

#include <QDialog>

#include "app/engine_list.h"
#include "app/match_runner.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CMatchDlg : public QDialog {
  Q_OBJECT
 public:
  CMatchDlg(const EngineList& engines, QWidget* parent = nullptr);

  // The match the controls describe; false with *error when they describe none.
  bool Settings(MatchSettings* settings, QString* error) const;
  // Starts a new match as the controls describe it (开始).
  void StartMatch();

  MatchRunner* Runner() { return &runner_; }
  QTableWidget* Results() const { return results_; }
  QLabel* Summary() const { return summary_; }
  QSpinBox* Games() const { return games_; }
  QSpinBox* Depth() const { return depth_; }
  QComboBox* Engine(int index) const { return index == 0 ? first_ : second_; }
  QLineEdit* PgnPath() const { return pgn_path_; }
  QLineEdit* OpeningsPath() const { return openings_path_; }

  // The program's own engine: tervalo beside the program (installed), or in the build's cli/.
  static QString TervaloProgram();

  void reject() override;

 private:
  void BuildControls();
  void UpdateButtons();
  void ShowGame(int round, const QString& red, const QString& black, const QString& result,
                const QString& reason);
  void ShowScore();
  bool EngineOf(const QComboBox* box, EngineConfig* config, QString* error) const;
  // Up to `count` walks through the book at `path`, of the plies the dialog gives.
  bool BookOpenings(const std::string& path, int count, std::vector<MatchOpening>* openings,
                    std::string* error) const;

  const EngineList& engines_;
  MatchRunner runner_;
  QComboBox* first_;
  QComboBox* second_;
  QSpinBox* games_;
  QComboBox* limit_;
  QSpinBox* depth_;
  QSpinBox* seconds_;
  QSpinBox* increment_;
  QLineEdit* openings_path_;
  QSpinBox* plies_;
  QLineEdit* pgn_path_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* continue_;
  QTableWidget* results_;
  QLabel* summary_;
};
