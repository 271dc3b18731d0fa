/*
 * Shows a game tree as a three-column table. Each row holds a move number, red's move and black's
 * move. The start position and comments fill rows spanning the table, and side variations follow
 * in rows one level deeper. ShowRecord rebuilds the rows only when the tree or its revision
 * changes, then highlights the current node's cell. Each move cell keeps its TreeNode pointer in
 * Qt::UserRole. NodeAt reads that pointer back for clicks, the context menu and IndexOf. Column
 * widths are measured after each rebuild, and the black column is stretched again on every resize.
 */
#include "app/move_list_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include "app/info_panel.h"
#include "game/comment_marks.h"
#include "game/move_symbols.h"
#include "game/notation.h"
#include "game/review_note.h"

namespace {

constexpr int NUMBER_COLUMN = 0;
constexpr int RED_COLUMN = 1;
constexpr int BLACK_COLUMN = 2;
constexpr int NUMBER_COLUMN_WIDTH = 56;
constexpr int MOVE_COLUMN_WIDTH = 96;
constexpr int CELL_PADDING = 12;     // the cell's margins and some air
constexpr int ROW_HEIGHT = 20;       // the panel font's 12 pixels and some air
constexpr int INDENT_PER_LEVEL = 2;  // spaces before a variation's move number, per depth
const QColor VARIATION_BACKGROUND(238, 242, 230);
const QColor COMMENT_COLOUR(90, 90, 150);
const QColor CURRENT_BACKGROUND(255, 214, 120);
const QString START_TEXT = QStringLiteral("开局");

// The indent is spaces in the text itself: depth 2 gives four spaces.
QString Indent(int depth) {
  return QString(depth * INDENT_PER_LEVEL, QLatin1Char(' '));
}

// True when the node or any ancestor starts a variation, that is, when the node is off the main
// line.
bool InVariation(const TreeNode* node) {
  for (; node != nullptr; node = node->parent) {
    if (node->starts_variation()) return true;
  }
  return false;
}

}  // namespace

// Builds the rows: walks a line, ending a row after a move with a comment or variations, which
// follow in rows of their own, one level deeper.
struct CMoveListView::Layout {
  CMoveListView* view;
  // With black first, every ply shifts by one so black's moves land in the black column.
  int first_side;
  Notation notation;

  // Each new row gets three cells that are enabled only (not selectable or editable), so later
  // code can set text on any cell. Variation rows get a tint, which Highlight restores from the
  // number cell.
  int NewRow(int depth) {
    const int row = view->rowCount();
    view->insertRow(row);
    for (int column = NUMBER_COLUMN; column <= BLACK_COLUMN; ++column) {
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled);
      if (depth > 0) item->setBackground(VARIATION_BACKGROUND);
      view->setItem(row, column, item);
    }
    return row;
  }

  // A reviewed move's mark with the engine's better move: "？(车一平二)"; empty otherwise.
  static QString ReviewText(const std::string& comment) {
    const std::optional<ReviewNote> note = ReadReviewNote(comment);
    if (!note || note->mark == ReviewMark::NONE) return QString();
    return QString::fromStdString(ReviewMarkText(note->mark) + "(" + note->better + ")");
  }

  void CommentRow(const std::string& comment, int depth) {
    const int row = NewRow(depth);
    // The comment spans all three columns, so FitMoveColumns skips its row. Its tooltip shows text
    // that a narrow row cuts off.
    view->setSpan(row, NUMBER_COLUMN, 1, BLACK_COLUMN + 1);
    QTableWidgetItem* item = view->item(row, NUMBER_COLUMN);
    item->setText(Indent(depth) + QString::fromStdString(comment));
    item->setForeground(COMMENT_COLOUR);
    item->setToolTip(QString::fromStdString(comment));
  }

  // The moves from `start` on; `board` is the position before it.
  void Line(const TreeNode* start, GuiBoard board, int depth) {
    int row = -1;
    QTableWidgetItem* last = nullptr;
    for (const TreeNode* node = start; node != nullptr; node = node->main_child()) {
      // Plies are counted from red's first move. With black first, the first node's ply 1 stays 1,
      // an odd ply, so it goes in black's column of move 1.
      const int ply = node->ply - 1 + (first_side == SIDE_BLACK ? 1 : 0);
      const bool red = ply % 2 == 0;
      // A row opens on each red move, and whenever no row is open: a line's first move, or a move
      // after a comment or variations. A black move in a fresh row gets "…" in red's cell.
      if (red || row < 0) {
        row = NewRow(depth);
        view->item(row, NUMBER_COLUMN)
            ->setText(Indent(depth) + QString::number(ply / 2 + 1) + QLatin1Char('.'));
        if (!red) view->item(row, RED_COLUMN)->setText(QStringLiteral("…"));
      }
      QTableWidgetItem* item = view->item(row, red ? RED_COLUMN : BLACK_COLUMN);
      QString text = QString::fromStdString(MoveText(board, node->move, notation)).trimmed();
      // A variation's first move opens a parenthesis, which this walk closes after its last move.
      if (node == start && depth > 0) text.prepend(QLatin1Char('('));
      text += QString::fromStdString(nags_text(node->nags));
      const QString review = ReviewText(node->comment);
      text += review;
      item->setText(text);
      if (!review.isEmpty()) item->setToolTip(text);  // the column may be too narrow for it
      // The cell keeps the node's address; NodeAt turns it back into a pointer.
      item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
      last = item;
      // Black's move fills the row, so the next move opens a new one.
      if (!red) row = -1;

      // The alternatives to a main-line move are its parent's other children, from children[1] on.
      // A variation's own first move does not list them, or its siblings would be listed again.
      const bool varied = !node->starts_variation() && node->parent->children.size() > 1;
      // The review's note stands beside the move and the drawing on the board; only the player's
      // own words get a row.
      const std::string comment = comment_words(node->comment);
      if (!comment.empty() || varied) {
        row = -1;
        if (!comment.empty()) CommentRow(comment, depth);
        if (varied) {
          // Each alternative starts from the same board, the position before this move, one level
          // deeper.
          for (size_t i = 1; i < node->parent->children.size(); ++i) {
            Line(node->parent->children[i].get(), board, depth + 1);
          }
        }
      }
      // The board is moved on by hand: the from square is emptied and the piece is set on the
      // target, over any captured piece.
      board.squares[node->move.from] = 0;
      board.squares[node->move.to] = node->move.piece;
    }
    if (depth > 0 && last != nullptr) last->setText(last->text() + QLatin1Char(')'));
  }
};

CMoveListView::CMoveListView(QWidget* parent) : QTableWidget(0, 3, parent) {
  setObjectName(QStringLiteral("MoveList"));
  setHorizontalHeaderLabels({QString(), QStringLiteral("红方"), QStringLiteral("黑方")});
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
  setShowGrid(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The arrow keys belong to the window's history commands, not to this list.
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(false);
  setFont(PanelFont());
  horizontalHeader()->setFont(PanelFont());
  setColumnWidth(NUMBER_COLUMN, NUMBER_COLUMN_WIDTH);
  // Both move columns start at this least width, and FitMoveColumns can only widen them.
  move_widths_[0] = move_widths_[1] = MOVE_COLUMN_WIDTH;
  setColumnWidth(RED_COLUMN, MOVE_COLUMN_WIDTH);
  connect(this, &QTableWidget::itemClicked, this, [this](QTableWidgetItem* item) {
    if (const TreeNode* node = NodeAt(item)) emit NodeChosen(node);
  });
  connect(this, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* item) {
    if (const TreeNode* node = NodeAt(item)) emit CommentEditChosen(node);
  });
  // Alt+1 to Alt+6 in the order of the symbols' NAGs, Alt+0 to clear.
  for (const NagChoice& choice : move_symbol_choices()) {
    auto* key = new QAction(QString::fromUtf8(choice.name), this);
    // Key_0 plus the NAG gives Alt+n for NAG n, so the symbol with NAG 3 gets Alt+3.
    key->setShortcut(QKeySequence(Qt::ALT | (Qt::Key_0 + choice.nag)));
    key->setObjectName(QStringLiteral("symbolKey%1").arg(choice.nag));
    connect(key, &QAction::triggered, this,
            [this, nag = choice.nag] { emit SymbolChosen(nullptr, nag); });
    symbol_keys_.append(key);
  }
  auto* clear = new QAction(QStringLiteral("清除着法符号"), this);
  clear->setShortcut(QKeySequence(Qt::ALT | Qt::Key_0));
  clear->setObjectName(QStringLiteral("symbolKey0"));
  connect(clear, &QAction::triggered, this, [this] { emit SymbolChosen(nullptr, 0); });
  symbol_keys_.append(clear);
}

// Cells with no stored pointer (numbers, comments, empty cells) give an invalid variant, so 0 and
// nullptr.
const TreeNode* CMoveListView::NodeAt(const QTableWidgetItem* item) {
  if (item == nullptr) return nullptr;
  return reinterpret_cast<const TreeNode*>(item->data(Qt::UserRole).value<quintptr>());
}

void CMoveListView::ShowRecord(const GameRecord& record) {
  // Moving through the game without changing the tree only moves the highlight; the rows are
  // rebuilt only for another tree or a new revision.
  if (&record.Tree() != listed_tree_ || record.Tree().revision() != listed_revision_) {
    Rebuild(record);
  }
  const QModelIndex shown = IndexOf(record.Current());
  Highlight(shown.isValid() ? item(shown.row(), shown.column()) : nullptr);
}

void CMoveListView::SetNotation(Notation notation) {
  if (notation == notation_) return;
  notation_ = notation;
  // Clearing listed_tree_ makes the next ShowRecord rebuild the rows.
  listed_tree_ = nullptr;  // listed in another notation
}

void CMoveListView::Rebuild(const GameRecord& record) {
  // setRowCount(0) deletes every item, so the highlighted one is forgotten first and Highlight
  // won't touch it.
  current_item_ = nullptr;
  setRowCount(0);
  // Spans are part of the table, not the items, so they are cleared too.
  clearSpans();
  listed_tree_ = &record.Tree();
  listed_revision_ = record.Tree().revision();
  Layout layout{this, record.FirstSide(), notation_};
  // The first row stands for the start position, with the comment before the first move.
  const int start = layout.NewRow(0);
  setSpan(start, NUMBER_COLUMN, 1, BLACK_COLUMN + 1);
  const TreeNode* root = record.Tree().root();
  QTableWidgetItem* start_item = item(start, NUMBER_COLUMN);
  const std::string words = comment_words(root->comment);
  start_item->setText(words.empty()
                          ? START_TEXT
                          : START_TEXT + QStringLiteral("  ") + QString::fromStdString(words));
  start_item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(root)));
  // The main line starts from the game's start position, at depth 0.
  if (root->main_child() != nullptr) layout.Line(root->main_child(), record.Moves().start(), 0);
  FitMoveColumns();
}

void CMoveListView::FitMoveColumns() {
  // Wide enough for every move with its review (in bold, as the shown move is); comments span
  // the row and do not count.
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  move_widths_[0] = move_widths_[1] = MOVE_COLUMN_WIDTH;
  for (int row = 0; row < rowCount(); ++row) {
    // Spanning rows (the start and comments) are skipped.
    if (columnSpan(row, NUMBER_COLUMN) > 1) continue;
    for (int column : {RED_COLUMN, BLACK_COLUMN}) {
      if (const QTableWidgetItem* cell = item(row, column)) {
        int& width = move_widths_[column - RED_COLUMN];
        // Each column grows to its widest cell plus padding and never shrinks below
        // MOVE_COLUMN_WIDTH.
        width = std::max(width, metrics.horizontalAdvance(cell->text()) + CELL_PADDING);
      }
    }
  }
  StretchLastColumn();
}

void CMoveListView::StretchLastColumn() {
  setColumnWidth(RED_COLUMN, move_widths_[0]);
  // The last column reaches the list's edge, but never gets narrower than its moves.
  const int rest = viewport()->width() - columnWidth(NUMBER_COLUMN) - move_widths_[0];
  setColumnWidth(BLACK_COLUMN, std::max(move_widths_[1], rest));
}

void CMoveListView::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  StretchLastColumn();
}

void CMoveListView::Highlight(QTableWidgetItem* shown) {
  if (shown == current_item_) return;
  if (current_item_ != nullptr) {
    // The row's own background: the number cell's, but the start row (its own number cell) has
    // none.
    current_item_->setBackground(current_item_->column() == NUMBER_COLUMN
                                     ? QBrush()
                                     : item(current_item_->row(), NUMBER_COLUMN)->background());
    current_item_->setFont(font());
  }
  current_item_ = shown;
  if (shown == nullptr) return;
  shown->setBackground(CURRENT_BACKGROUND);
  QFont bold = font();
  bold.setBold(true);
  shown->setFont(bold);
  scrollToItem(shown);
}

QModelIndex CMoveListView::IndexOf(const TreeNode* node) const {
  // A null node finds nothing; otherwise it would match the first cell with no pointer.
  for (int row = 0; row < rowCount() && node != nullptr; ++row) {
    for (int column = NUMBER_COLUMN; column <= BLACK_COLUMN; ++column) {
      if (NodeAt(item(row, column)) == node) return model()->index(row, column);
    }
  }
  return {};
}

QList<QAction*> CMoveListView::MenuActions(const QTableWidgetItem* item) {
  const TreeNode* node = NodeAt(item);
  if (node == nullptr) return {};
  QList<QAction*> actions;
  // The actions are made for this one menu, parented to the view; contextMenuEvent deletes them
  // afterwards.
  auto* edit = new QAction(QStringLiteral("编辑注释"), this);
  auto* erase = new QAction(QStringLiteral("删除注释"), this);
  erase->setEnabled(!comment_words(node->comment).empty());
  connect(edit, &QAction::triggered, this, [this, node] { emit CommentEditChosen(node); });
  connect(erase, &QAction::triggered, this, [this, node] { emit CommentDeleteChosen(node); });
  actions << edit << erase;
  if (node->parent != nullptr) {  // the start has no move to mark
    for (const std::vector<NagChoice>* group : {&move_symbol_choices(), &position_mark_choices()}) {
      auto* separator = new QAction(this);
      separator->setSeparator(true);
      actions << separator;
      for (const NagChoice& choice : *group) {
        auto* symbol = new QAction(QString::fromUtf8(choice.name), this);
        symbol->setCheckable(true);
        // An entry is checked when the node already carries that NAG.
        symbol->setChecked(std::find(node->nags.begin(), node->nags.end(), choice.nag) !=
                           node->nags.end());
        if (group == &move_symbol_choices()) {
          // Only move symbols show their shortcut, matching the Alt keys made in the constructor.
          symbol->setShortcut(QKeySequence(Qt::ALT | (Qt::Key_0 + choice.nag)));
        }
        connect(symbol, &QAction::triggered, this,
                [this, node, nag = choice.nag] { emit SymbolChosen(node, nag); });
        actions << symbol;
      }
    }
  }
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  actions << separator;
  auto* promote = new QAction(QStringLiteral("升为主线"), this);
  auto* remove = new QAction(QStringLiteral("删除变着"), this);
  // Both are enabled only off the main line.
  promote->setEnabled(InVariation(node));
  remove->setEnabled(InVariation(node));
  connect(promote, &QAction::triggered, this, [this, node] { emit PromoteChosen(node); });
  connect(remove, &QAction::triggered, this, [this, node] { emit DeleteChosen(node); });
  return actions << promote << remove;
}

void CMoveListView::contextMenuEvent(QContextMenuEvent* event) {
  const QList<QAction*> actions = MenuActions(itemAt(event->pos()));
  if (actions.isEmpty()) return;
  QMenu menu(this);
  menu.addActions(actions);
  menu.exec(event->globalPos());
  // The menu does not own these actions, so they are deleted here once exec returns.
  qDeleteAll(actions);
}
