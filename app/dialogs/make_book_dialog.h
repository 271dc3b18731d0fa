#pragma once
// "制作开局库": the book builder's parameters. 赢输比率 ("winLoseRatio", a number 0-100),
// 开局库制作赢棋比率 ("weightMode", an integer 1-3), 从开局库提取走法步数 ("bookWidth", an
// integer) and 棋谱路径 ("pgnPath", the game collection; "选择" ("choosePath") browses for it).
// OK refuses a value out of its range with a message and keeps the dialog open.

#include <QDialog>
#include <QString>

class QLineEdit;

// The path the dialog starts with: "c:" until the user has chosen a collection.
constexpr const char* UNCHOSEN_BOOK_PATH = "c:";

// The values persist while the program runs.
struct MakeBookValues {
  double win_lose_percent = 50;
  int weight_mode = 2;
  int book_width = 5;
  QString pgn_path = QString::fromLatin1(UNCHOSEN_BOOK_PATH);
};

class CMakeBookDlg : public QDialog {
  Q_OBJECT
 public:
  CMakeBookDlg(const MakeBookValues& values, QWidget* parent = nullptr);

  // Valid after OK.
  const MakeBookValues& Values() const { return values_; }

  void accept() override;

 private:
  void OnChoose();

  MakeBookValues values_;
  QLineEdit* ratio_;
  QLineEdit* mode_;
  QLineEdit* width_;
  QLineEdit* path_;
};
