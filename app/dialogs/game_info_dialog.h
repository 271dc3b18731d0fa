#pragma once
// "棋局信息": the game's tags. The players, event, site, date and round have fields of their own
// ("red", "black", "event", "site", "date", "round"), the result a list ("result"), and every
// other tag of the game a row of the table "otherTags", where tags can be changed, added
// (添加) and removed (删除). The start position's FEN tag is not shown: it belongs to the start.

#include <QDialog>
#include <QHash>
#include <vector>

#include "game/game_record.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

class CGameInfoDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CGameInfoDlg(const GameRecord& record, QWidget* parent = nullptr);

  // The game's tags with what the dialog holds: in the game's order, new ones at the end.
  std::vector<GameFileTag> Tags() const;
  GameResult Result() const;

  QLineEdit* Field(const QString& tag) const { return fields_.value(tag); }
  QComboBox* ResultBox() const { return result_; }
  QTableWidget* OtherTags() const { return others_; }

 private:
  void AddRow(const QString& name, const QString& value, int index);

  std::vector<GameFileTag> tags_;      // the game's, as the dialog found them
  QHash<QString, QLineEdit*> fields_;  // by tag name
  QHash<QString, QString> shown_;      // what each field showed at first
  QComboBox* result_;
  QTableWidget* others_;
};
