/*
 * Shows a game collection as a sortable, filterable table and reports which game the user picked.
 * GamesModel reads rows straight from the collection's games, a QSortFilterProxyModel sorts them
 * and filters across every column, and Chosen() maps the selected view row back through the proxy
 * to the game's number in the collection. OK is enabled only while a row is selected.
 */
#include "app/dialogs/game_chooser_dialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

enum Column { NUMBER, RED, BLACK, RESULT, EVENT, DATE, COLUMNS };
const char* const HEADERS[] = {"序号", "红方", "黑方", "结果", "赛事", "日期"};
// NUMBER and RESULT are answered in data() before any tag lookup, so their empty names are never
// matched.
const char* const TAGS[] = {"", "Red", "Black", "", "Event", "Date"};
const QSize DIALOG_SIZE(640, 420);

// The collection's games as rows; the texts are read from the tags as they are shown, so that a
// collection of tens of thousands of games opens at once.
class GamesModel : public QAbstractTableModel {
 public:
  GamesModel(const GameCollection& collection, QObject* parent)
      : QAbstractTableModel(parent), games_(collection.games) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(games_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : COLUMNS;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const GameListing& game = games_[static_cast<size_t>(index.row())];
    switch (index.column()) {
      case NUMBER:
        // Returned as an int rather than text, so sorting by 序号 is numeric: row 0 shows 1, and 10
        // sorts after 9.
        return index.row() + 1;
      case RESULT:
        return QString::fromUtf8(result_words(game.result));
      default:
        // Each cell scans the game's tags from the start; a game without the tag shows an empty
        // cell.
        for (const GameFileTag& tag : game.tags) {
          if (tag.name == TAGS[index.column()]) return QString::fromStdString(tag.value);
        }
        return QString();
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return QString::fromUtf8(HEADERS[section]);
  }

 private:
  // A reference into the collection: the collection must outlive the model and so the dialog.
  const std::vector<GameListing>& games_;
};

}  // namespace

CGameChooserDlg::CGameChooserDlg(const GameCollection& collection, const QString& file_name,
                                 int current, QWidget* parent)
    : QDialog(parent),
      filtered_(new QSortFilterProxyModel(this)),
      games_(new QTableView(this)),
      filter_(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("选择棋局"));
  resize(DIALOG_SIZE);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("%1 有 %2 局棋：").arg(file_name).arg(collection.games.size()), this));

  filter_->setObjectName(QStringLiteral("filter"));
  filter_->setPlaceholderText(QStringLiteral("筛选：输入棋手、赛事、日期或结果"));
  filter_->setClearButtonEnabled(true);
  layout->addWidget(filter_);

  filtered_->setSourceModel(new GamesModel(collection, this));
  // Column -1 makes the filter match against every column, so a player's name, an event or a date
  // all find rows.
  filtered_->setFilterKeyColumn(-1);
  filtered_->setFilterCaseSensitivity(Qt::CaseInsensitive);

  games_->setObjectName(QStringLiteral("games"));
  games_->setModel(filtered_);
  games_->setSelectionBehavior(QAbstractItemView::SelectRows);
  games_->setSelectionMode(QAbstractItemView::SingleSelection);
  games_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  games_->setSortingEnabled(true);
  games_->sortByColumn(NUMBER, Qt::AscendingOrder);
  games_->verticalHeader()->hide();
  games_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(games_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(games_, &QTableView::doubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  // Nothing to take while the filter hides every game.
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  const auto enable_ok = [this, ok] { ok->setEnabled(Chosen() >= 0); };
  connect(games_->selectionModel(), &QItemSelectionModel::selectionChanged, this, enable_ok);
  // Filtering and sorting change the proxy's rows and can drop the selected one, so OK is
  // re-checked after each of these as well as on selection changes.
  connect(filtered_, &QAbstractItemModel::modelReset, this, enable_ok);
  connect(filtered_, &QAbstractItemModel::layoutChanged, this, enable_ok);
  connect(filtered_, &QAbstractItemModel::rowsRemoved, this, enable_ok);

  // The first game the filter leaves is at hand when none is chosen.
  connect(filter_, &QLineEdit::textChanged, this, [this, enable_ok](const QString& text) {
    filtered_->setFilterFixedString(text);
    // Example: with game 5 selected and a filter that leaves only games 12 and 30, the selection
    // is gone and the first row shown, game 12 when sorted by number, gets selected.
    if (Chosen() < 0 && filtered_->rowCount() > 0) games_->selectRow(0);
    enable_ok();
  });

  // An out-of-range current falls back to the first game; mapFromSource then finds where that game
  // sits in the sorted view.
  const int row = current >= 0 && current < static_cast<int>(collection.games.size()) ? current : 0;
  const QModelIndex shown = filtered_->mapFromSource(filtered_->sourceModel()->index(row, 0));
  games_->selectRow(shown.row());
  games_->scrollTo(shown);
  enable_ok();
}

int CGameChooserDlg::Chosen() const {
  const QModelIndexList rows = games_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  // selectedRows gives proxy indices; mapToSource turns the first into the game's row in the
  // collection, which is its number from 0.
  return filtered_->mapToSource(rows.first()).row();
}
