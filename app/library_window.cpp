/*
 * Builds the 棋库 window and answers its buttons: a row of library commands, a grid of filter
 * fields, a sortable table backed by GameTableModel, and a status line. Enter in a filter field,
 * 查找, 搜索局面 and 清除 all end in List, which turns the fields into a GameFilter, asks the control's
 * open GameLibrary, then fills the model and the status line. Commands that change the library
 * (new, open, bundled, import) go through LibraryControl, and LibraryChanged refreshes the path
 * line and the list. Export reads the selected rows' ids, gets each game's text from the library
 * and writes them to one file.
 */
#include "app/library_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/game_file_filter.h"
#include "app/game_table_model.h"
#include "app/library_control.h"
#include "app/message_box.h"
#include "engine/text/text_encoding.h"

namespace {

const QSize WINDOW_SIZE(960, 600);
const QString PGN_FILTER = QStringLiteral("棋谱文件 (*.pgn);;所有文件 (*)");

// The object name lets the button be found by name (findChild) without keeping a member for it.
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

// The labels, combo box, table and model are made in the initializer list with the window as
// parent, so Qt deletes them with it. The filter fields are made further down by AddFilter, before
// the connect calls that loop over them.
CLibraryWindow::CLibraryWindow(LibraryControl* control, QWidget* parent)
    : QWidget(parent, Qt::Window),
      control_(control),
      path_(new QLabel(this)),
      status_(new QLabel(this)),
      result_(new QComboBox(this)),
      table_(new QTableView(this)),
      model_(new GameTableModel(this)) {
  setObjectName(QStringLiteral("libraryWindow"));
  setWindowTitle(QStringLiteral("棋库"));
  resize(WINDOW_SIZE);
  path_->setObjectName(QStringLiteral("libraryPath"));
  status_->setObjectName(QStringLiteral("libraryStatus"));

  auto* commands = new QHBoxLayout;
  commands->addWidget(path_, 1);
  QPushButton* create = Button(QStringLiteral("新建棋库..."), "newLibrary", this);
  QPushButton* open = Button(QStringLiteral("打开棋库..."), "openLibrary", this);
  QPushButton* bundled = Button(QStringLiteral("自带棋库"), "bundledLibrary", this);
  QPushButton* import = Button(QStringLiteral("导入棋谱..."), "importGames", this);
  QPushButton* export_games = Button(QStringLiteral("导出所选..."), "exportGames", this);
  for (QPushButton* button : {create, open, bundled, import, export_games}) {
    commands->addWidget(button);
  }

  // Each filter takes two grid columns, its label and its field, so four filters fill columns 0 to
  // 7 on each of the two rows.
  auto* filters = new QGridLayout;
  player_ = AddFilter(filters, QStringLiteral("棋手"), "playerFilter", 0, 0);
  red_ = AddFilter(filters, QStringLiteral("红方"), "redFilter", 0, 1);
  black_ = AddFilter(filters, QStringLiteral("黑方"), "blackFilter", 0, 2);
  event_ = AddFilter(filters, QStringLiteral("赛事"), "eventFilter", 0, 3);
  date_from_ = AddFilter(filters, QStringLiteral("日期从"), "dateFrom", 1, 0);
  date_to_ = AddFilter(filters, QStringLiteral("到"), "dateTo", 1, 1);
  ecco_ = AddFilter(filters, QStringLiteral("ECCO"), "eccoFilter", 1, 2);
  text_ = AddFilter(filters, QStringLiteral("文字"), "textFilter", 1, 3);
  date_from_->setPlaceholderText(QStringLiteral("1990"));
  date_to_->setPlaceholderText(QStringLiteral("2005-12-31"));
  result_->setObjectName(QStringLiteral("resultFilter"));
  // The item data -1 means no result filter; Filter() tests for a negative value. The other items
  // carry the GameResult's integer value, which Filter() casts back.
  result_->addItem(QStringLiteral("全部结果"), -1);
  for (GameResult result : {GameResult::RED_WINS, GameResult::DRAW, GameResult::BLACK_WINS}) {
    result_->addItem(QString::fromUtf8(result_words(result)), static_cast<int>(result));
  }
  // Four filters end at column 7 (field column 2 * 3 + 1), so the result box and the action
  // buttons go in column 8 on rows 0 and 1.
  constexpr int ACTION_COLUMN = 8;  // after four filters of a label and a field each
  filters->addWidget(result_, 0, ACTION_COLUMN);
  QPushButton* find = Button(QStringLiteral("查找"), "findGames", this);
  QPushButton* search = Button(QStringLiteral("搜索局面"), "searchPosition", this);
  QPushButton* clear = Button(QStringLiteral("清除"), "clearFilters", this);
  auto* actions = new QHBoxLayout;
  actions->addWidget(find);
  actions->addWidget(search);
  actions->addWidget(clear);
  filters->addLayout(actions, 1, ACTION_COLUMN);
  find->setDefault(true);

  table_->setObjectName(QStringLiteral("libraryGames"));
  table_->setModel(model_);
  table_->setSortingEnabled(true);
  // The list starts with the newest games on top; clicking a header sorts by that column instead.
  table_->sortByColumn(GameTableModel::DATE, Qt::DescendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The rows cannot be edited in place, so a double click opens the game rather than starting an
  // edit.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(GameTableModel::DATE, 90);
  table_->setColumnWidth(GameTableModel::RED, 140);
  table_->setColumnWidth(GameTableModel::BLACK, 140);
  table_->setColumnWidth(GameTableModel::RESULT, 50);
  table_->setColumnWidth(GameTableModel::EVENT, 300);
  table_->setColumnWidth(GameTableModel::ECCO, 50);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(commands);
  layout->addLayout(filters);
  layout->addWidget(table_, 1);
  layout->addWidget(status_);

  // Enter in any filter field runs the same search as the 查找 button.
  for (QLineEdit* edit : {player_, red_, black_, event_, date_from_, date_to_, ecco_, text_}) {
    connect(edit, &QLineEdit::returnPressed, this, &CLibraryWindow::FindGames);
  }
  connect(find, &QPushButton::clicked, this, &CLibraryWindow::FindGames);
  connect(search, &QPushButton::clicked, this, &CLibraryWindow::SearchPosition);
  // Resetting the result box to index 0 selects 全部结果, so after clearing, the list shows every game
  // in the library.
  connect(clear, &QPushButton::clicked, this, [this] {
    for (QLineEdit* edit : {player_, red_, black_, event_, date_from_, date_to_, ecco_, text_}) {
      edit->clear();
    }
    result_->setCurrentIndex(0);
    FindGames();
  });
  // The row's position_ply is zero or more when the game passed through a searched position, so
  // the game then opens at that position rather than at its start.
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const GameRow& row = model_->Row(index.row());
    control_->OpenGame(row.id, row.position_ply >= 0);
  });
  connect(create, &QPushButton::clicked, this, [this] {
    // The overwrite prompt is turned off, so picking an existing file asks no question. ".db" is
    // added when the name lacks it: "games" becomes "games.db".
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("新建棋库"), QString(),
                                                      QStringLiteral("棋库 (*.db)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty()) {
      control_->OpenLibrary(
          path.endsWith(QStringLiteral(".db")) ? path : path + QStringLiteral(".db"), true);
    }
  });
  connect(open, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开棋库"), QString(),
                                                      QStringLiteral("棋库 (*.db);;所有文件 (*)"));
    // An empty path means the dialog was cancelled, so nothing changes.
    if (!path.isEmpty()) {
      control_->OpenLibrary(path, false);
    }
  });
  connect(bundled, &QPushButton::clicked, this, [this] { control_->OpenBundledLibrary(); });
  // Files go to the control, which does the import, so the window needs no import logic of its
  // own.
  connect(import, &QPushButton::clicked, this, [this] {
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("导入棋谱"),
                                                            QString(), GAME_FILE_FILTERS);
    if (!files.isEmpty()) {
      control_->ImportFiles(files);
    }
  });
  // The selection is checked first, so an empty selection never brings up the save dialog.
  connect(export_games, &QPushButton::clicked, this, [this] {
    if (table_->selectionModel()->selectedRows().isEmpty()) {
      ShowMessageBox(this, QStringLiteral("请先在表中选择要导出的对局"));
      return;
    }
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出对局"), QString(), PGN_FILTER);
    if (!path.isEmpty()) {
      ExportSelected(path);
    }
  });
  LibraryChanged();
}

// Puts the label at grid column 2 * column and the field just right of it: column 3 gives label
// column 6 and field column 7. The clear button lets a single filter be emptied quickly.
QLineEdit* CLibraryWindow::AddFilter(QGridLayout* grid, const QString& label, const char* name,
                                     int row, int column) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setClearButtonEnabled(true);
  grid->addWidget(new QLabel(label, this), row, 2 * column);
  grid->addWidget(edit, row, 2 * column + 1);
  return edit;
}

// Text filters are trimmed, so stray spaces do not narrow the search. The date fields go to
// date_number untrimmed. The result stays unset unless a single result is chosen.
GameFilter CLibraryWindow::Filter() const {
  GameFilter filter;
  filter.player = player_->text().trimmed().toStdString();
  filter.red = red_->text().trimmed().toStdString();
  filter.black = black_->text().trimmed().toStdString();
  filter.event = event_->text().trimmed().toStdString();
  filter.text = text_->text().trimmed().toStdString();
  filter.ecco = ecco_->text().trimmed().toStdString();
  filter.date_from = date_number(date_from_->text().toStdString());
  filter.date_to = date_number(date_to_->text().toStdString());
  if (const int result = result_->currentData().toInt(); result >= 0) {
    filter.result = static_cast<GameResult>(result);
  }
  return filter;
}

bool CLibraryWindow::FindGames() {
  return List(Filter(), false);
}

// The position search keeps every other filter and adds the board's position, so the two narrow
// each other.
bool CLibraryWindow::SearchPosition() {
  GameFilter filter = Filter();
  filter.has_position = true;
  filter.position = control_->ShownPosition();
  return List(filter, true);
}

// With no open library the table is emptied and the status line shows why, falling back to 没有打开棋库
// when the control gives no reason. Find runs on the GUI thread and blocks it, hence the wait
// cursor around it. A failed query also empties the table, so old rows never appear next to an
// error.
bool CLibraryWindow::List(const GameFilter& filter, bool position) {
  std::vector<GameRow> rows;
  std::string error;
  if (!control_->Library().IsOpen()) {
    model_->SetRows({});
    status_->setText(control_->Problem().isEmpty() ? QStringLiteral("没有打开棋库")
                                                   : control_->Problem());
    return false;
  }
  setCursor(Qt::WaitCursor);
  const bool found = control_->Library().Find(filter, &rows, &error);
  unsetCursor();
  if (!found) {
    model_->SetRows({});
    status_->setText(QString::fromStdString(error));
    return false;
  }
  // The count is taken before the rows are moved into the model, which leaves the vector empty.
  const int count = static_cast<int>(rows.size());
  model_->SetRows(std::move(rows));
  status_->setText(position
                       ? QStringLiteral("%1 局到过棋盘上的局面（双击打开，停在该局面）").arg(count)
                       : QStringLiteral("%1 局").arg(count));
  return true;
}

// The path line marks a read-only library with （只读）. The list is then rebuilt with whatever
// filters are in the fields.
void CLibraryWindow::LibraryChanged() {
  const GameLibrary& library = control_->Library();
  if (!library.IsOpen()) {
    path_->setText(QStringLiteral("棋库：没有打开"));
  } else {
    path_->setText(QStringLiteral("棋库：") + QString::fromStdString(library.Path()) +
                   (library.IsReadOnly() ? QStringLiteral("（只读）") : QString()));
  }
  FindGames();
}

// All games are gathered before anything is written, so a game the library cannot give aborts the
// export with its error and leaves the target untouched.
bool CLibraryWindow::ExportSelected(const QString& path) {
  QList<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    rows.append(index.row());
  }
  // Sorting the row numbers writes the games in table order, not in the order they were clicked.
  std::sort(rows.begin(), rows.end());
  std::string file;
  for (int row : rows) {
    std::string text;
    std::string error;
    if (!control_->Library().GameText(model_->Row(row).id, &text, &error)) {
      ShowMessageBox(this, QString::fromStdString(error));
      return false;
    }
    // Each game's text is followed by a newline, so games in the file are separated by a line
    // break.
    file += text + "\n";
  }
  // Written beside the target and renamed over it: a failure leaves any earlier file whole.
  const std::string bytes = utf8_to_gbk(file);
  QSaveFile out(path);
  // A short write counts as a failure too, and commit is reached only after the full write.
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !out.commit()) {
    ShowMessageBox(this, QStringLiteral("导出失败：%1（%2）").arg(path, out.errorString()));
    return false;
  }
  // The count is the number of selected rows, which equals the games written, since any failure
  // returns earlier.
  status_->setText(QStringLiteral("已导出 %1 局到 %2").arg(rows.size()).arg(path));
  return true;
}
