/*
 * Builds the opening-explorer page: a header label over a moves table and a games table, filled
 * from a worker thread's answers. Every change of library or position goes through Ask, which
 * gives the question a new serial and hands the position to the worker. The answer comes back as a
 * queued call on the GUI thread, and Show drops it unless its serial is still the latest, then
 * keeps it in shown_ and rebuilds both tables. Rows carry their move or game id in item roles, and
 * a click on a move is decoded against shown_'s board, the position the rows were built from.
 */
#include "app/explorer_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/info_panel.h"
#include "app/library_text.h"
#include "game/notation.h"

namespace {

constexpr int RECENT_GAMES = 30;
constexpr int SHARES_ROLE = Qt::UserRole + 1;  // the bar's three counts
// From 23 to 41 is stored as 2341; the click handler splits it with / 100 and % 100, which needs
// square indices below 100.
constexpr int MOVE_ROLE = Qt::UserRole + 2;    // from * 100 + to
constexpr int GAME_ROLE = Qt::UserRole + 3;    // the game's id
const QColor RED_SHARE(200, 40, 40);
const QColor DRAW_SHARE(190, 190, 190);
const QColor BLACK_SHARE(40, 40, 40);
constexpr int BAR_MARGIN = 3;

// Red wins, draws and Black wins as three lengths of one bar, with the shares written on it.
class SharesDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The base paint draws the selection background first, so the bar goes on top of it.
    QStyledItemDelegate::paint(painter, option, index);
    const QList<QVariant> counts = index.data(SHARES_ROLE).toList();
    // Cells without three counts, and a move whose counts are all zero, get no bar; the zero check
    // also keeps the division below from failing.
    if (counts.size() != 3) {
      return;
    }
    const int total = counts[0].toInt() + counts[1].toInt() + counts[2].toInt();
    if (total == 0) {
      return;
    }
    const QRect bar = option.rect.adjusted(BAR_MARGIN, BAR_MARGIN, -BAR_MARGIN, -BAR_MARGIN);
    const QColor colours[] = {RED_SHARE, DRAW_SHARE, BLACK_SHARE};
    const QColor text_colours[] = {Qt::white, Qt::black, Qt::white};
    int x = bar.left();
    int done = 0;
    painter->save();
    for (int i = 0; i < 3; ++i) {
      done += counts[i].toInt();
      // Each end comes from the running total, so rounding never adds up and the last part ends
      // exactly at the bar's right: counts 1, 1, 1 on a width of 100 end at 33, 66 and 100.
      const int end = bar.left() + bar.width() * done / total;
      const QRect part(x, bar.top(), end - x, bar.height());
      painter->fillRect(part, colours[i]);
      // The rounded share, e.g. (1 * 100 + 1) / 3 = 33; the three labels need not sum to 100.
      const int percent = (counts[i].toInt() * 100 + total / 2) / total;
      const QString label = QString::number(percent) + QLatin1Char('%');
      // A label is drawn only when it fits in its part with two pixels to spare.
      if (painter->fontMetrics().horizontalAdvance(label) + 2 <= part.width()) {
        painter->setPen(text_colours[i]);
        painter->drawText(part, Qt::AlignCenter, label);
      }
      x = end;
    }
    painter->restore();
  }
};

// The tables are read-only, select one whole row at a time, and size rows to the font height plus
// 6.
QTableWidget* NewTable(const QStringList& headers, QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setHorizontalHeaderLabels(headers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  return table;
}

QTableWidgetItem* Item(const QString& text) {
  return new QTableWidgetItem(text);
}

}  // namespace

CExplorerPage::CExplorerPage(QWidget* parent)
    : QWidget(parent),
      header_(new QLabel(this)),
      moves_(NewTable({QStringLiteral("着法"), QStringLiteral("局数"),
                       QStringLiteral("红胜 和 黑胜"), QStringLiteral("年份")},
                      this)),
      games_(NewTable({QStringLiteral("日期"), QStringLiteral("红方"), QStringLiteral("黑方"),
                       QStringLiteral("结果"), QStringLiteral("赛事")},
                      this)) {
  setObjectName(QStringLiteral("libraryExplorer"));
  header_->setObjectName(QStringLiteral("explorerHeader"));
  header_->setWordWrap(true);
  moves_->setObjectName(QStringLiteral("explorerMoves"));
  games_->setObjectName(QStringLiteral("explorerGames"));
  // Only column 2, the shares column, draws the bar.
  moves_->setItemDelegateForColumn(2, new SharesDelegate(moves_));
  moves_->setColumnWidth(0, 72);
  moves_->setColumnWidth(1, 48);
  moves_->setColumnWidth(2, 130);
  games_->setColumnWidth(0, 78);
  games_->setColumnWidth(3, 40);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(header_);
  layout->addWidget(moves_, 3);
  layout->addWidget(games_, 2);
  for (QWidget* widget : {static_cast<QWidget*>(header_), static_cast<QWidget*>(moves_),
                          static_cast<QWidget*>(games_)}) {
    widget->setFont(PanelFont());
  }

  connect(moves_, &QTableWidget::cellClicked, this, [this](int row, int) {
    // The move comes from the row's first cell; its pieces are read from shown_'s board, not from
    // the position asked about last, so they match the row that was clicked.
    const int code = moves_->item(row, 0)->data(MOVE_ROLE).toInt();
    const int from = code / 100;
    const int to = code % 100;
    const GuiBoard& board = shown_.position.board;
    emit MoveChosen(GuiMove{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                            static_cast<int8_t>(to)});
  });
  connect(games_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // The id stored on the date cell is emitted with -1 as the ply.
    emit GameChosen(games_->item(row, 0)->data(GAME_ROLE).toLongLong(), -1);
  });
  worker_ = std::make_unique<ExplorerWorker>([this](const ExplorerAnswer& answer) {
    // Delivered on the worker's thread; the page takes it on its own. A page gone by then
    // drops it.
    QMetaObject::invokeMethod(
        this, [this, answer] { Show(answer); }, Qt::QueuedConnection);
  });
  // The first question goes out here; with no path the worker answers without a library and Show
  // writes "没有打开棋库".
  SetLibrary(QString(), QString());
}

CExplorerPage::~CExplorerPage() = default;

void CExplorerPage::SetLibrary(const QString& path, const QString& problem) {
  has_library_ = !path.isEmpty();
  problem_ = problem;
  worker_->SetLibrary(path.toStdString());
  Ask();
}

void CExplorerPage::ShowPosition(const GuiBoard& board, int side) {
  position_.board = board;
  position_.side = side;
  Ask();
}

void CExplorerPage::Refresh() {
  Ask();
}

void CExplorerPage::Ask() {
  // Serials start at 1, so an answer can never match the 0 that shown_ has before the first one.
  worker_->Ask(++asked_, position_, RECENT_GAMES);
}

void CExplorerPage::Show(const ExplorerAnswer& answer) {
  if (answer.serial != asked_) {
    return;  // a newer question is on its way
  }
  shown_ = answer;
  moves_->setRowCount(0);
  games_->setRowCount(0);
  // With a library the worker's error is shown; without one, the reason given to SetLibrary or the
  // default text.
  if (!answer.ok) {
    header_->setText(has_library_
                         ? QString::fromStdString(answer.error)
                         : (problem_.isEmpty() ? QStringLiteral("没有打开棋库") : problem_));
    emit Answered();
    return;
  }
  const ExplorerReport& report = answer.report;
  QString header;
  // The ECCO part appears only with a code; trimming drops the trailing space when the name is
  // empty, and a full-width space separates it from the count.
  if (!report.ecco.empty()) {
    header = QString::fromStdString(report.ecco + " " + report.ecco_name).trimmed() +
             QStringLiteral("　");
  }
  header += report.games > 0 ? QStringLiteral("棋库中 %1 局到过这个局面").arg(report.games)
                             : QStringLiteral("棋库中没有到过这个局面的对局");
  header_->setText(header);
  const GuiBoard& board = answer.position.board;
  for (const ExplorerMove& move : report.moves) {
    const int row = moves_->rowCount();
    moves_->insertRow(row);
    const GuiMove played{board.squares[move.from], board.squares[move.to],
                         static_cast<int8_t>(move.from), static_cast<int8_t>(move.to)};
    // Each move is written from the board before it is played.
    QTableWidgetItem* text = Item(QString::fromStdString(MoveText(board, played)).trimmed());
    text->setData(MOVE_ROLE, move.from * 100 + move.to);
    moves_->setItem(row, 0, text);
    moves_->setItem(row, 1, Item(QString::number(move.games)));
    QTableWidgetItem* shares = Item(QString());
    shares->setData(SHARES_ROLE, QList<QVariant>{move.red_wins, move.draws, move.black_wins});
    shares->setToolTip(QStringLiteral("红胜 %1　和 %2　黑胜 %3")
                           .arg(move.red_wins)
                           .arg(move.draws)
                           .arg(move.black_wins));
    moves_->setItem(row, 2, shares);
    moves_->setItem(
        row, 3,
        Item(move.dated_games > 0
                 ? QString::number((move.year_sum + move.dated_games / 2) / move.dated_games)
                 : QString()));
  }
  for (const GameRow& game : report.recent_games) {
    const int row = games_->rowCount();
    games_->insertRow(row);
    QTableWidgetItem* date = Item(DisplayDate(game));
    date->setData(GAME_ROLE, static_cast<qlonglong>(game.id));
    games_->setItem(row, 0, date);
    games_->setItem(row, 1, Item(QString::fromStdString(game.red)));
    games_->setItem(row, 2, Item(QString::fromStdString(game.black)));
    games_->setItem(row, 3, Item(ResultWord(game.result)));
    games_->setItem(row, 4, Item(QString::fromStdString(game.event)));
  }
  // Answered is emitted for both outcomes, only after the tables are filled.
  emit Answered();
}
