/*
 * Builds the dockable info panel as a tab widget with three pages. The engine tab is a splitter of
 * two read-only text pages; the second page stays hidden until ShowSecondEngineText is called. The
 * book tab is a file-path line over a three-column read-only table. The game tab is a game-info
 * label over the move list and the comment box. AppendEngineText adds text to the end of the first
 * page and scrolls to it. ShowBookRows rebuilds the table from a BookList in list order, and a
 * double click on a row is passed on as BookRowActivated with that row's index.
 */
#include "app/info_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/comment_box.h"
#include "app/engine_text.h"
#include "app/move_list_view.h"

namespace {

// Both engine pages get this colour, and ClearEngineText sets it again each time it empties the
// first page.
const QColor ENGINE_PAGE_BACKGROUND(215, 251, 254);
constexpr int PANEL_FONT_PIXELS = 12;
constexpr int MOVE_COLUMN_WIDTH = 60;
constexpr int SCORE_COLUMN_WIDTH = 50;
constexpr int QUALITY_COLUMN_WIDTH = 50;
// sizeHint falls back to this when no usable preferred size has been set.
const QSize DEFAULT_PANEL_SIZE(300, 200);

const QString BOOK_FILE_CAPTION = QStringLiteral("开局库：");
// SetBookFile shows this whole line for an empty path, in place of the caption followed by the
// path.
const QString NO_BOOK_FILE = QStringLiteral("开局库：没有找到 openingbook.bin");

// A line that shows as much of a long path as fits, cut in the middle, the whole path in its
// tool tip; it never widens the panel.
class ElidedPathLabel : public QLabel {
 public:
  explicit ElidedPathLabel(QWidget* parent) : QLabel(parent) {
    // An Ignored horizontal policy keeps the text's width out of the layout's size hint, so a long
    // path cannot widen the dock; Fixed keeps the line one text line high.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  // The uncut text is kept so that each resize can elide again from the whole path; eliding from
  // text() would start from characters already cut away.
  void SetFullText(const QString& text) {
    full_text_ = text;
    setToolTip(text);
    Elide();
  }

 protected:
  // The base handler runs first, and then the text is cut again to the new width().
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Elide();
  }

 private:
  // Cutting in the middle keeps both the start of the path and the file name at its end visible.
  void Elide() { setText(fontMetrics().elidedText(full_text_, Qt::ElideMiddle, width())); }
  QString full_text_;
};

// QPalette::Base is the colour behind a text edit's text; only this page's own palette is changed.
void SetBackground(QTextEdit* page) {
  QPalette palette = page->palette();
  palette.setColor(QPalette::Base, ENGINE_PAGE_BACKGROUND);
  page->setPalette(palette);
}

void SetUpEnginePage(QTextEdit* page, const QString& name) {
  page->setObjectName(name);
  page->setReadOnly(true);
  // A long line wraps at the page's edge: a scroll bar would hide its end.
  page->setLineWrapMode(QTextEdit::WidgetWidth);
  // With WidgetWidth wrapping, no line is wider than the page, so a horizontal scroll bar would
  // never be needed.
  page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SetBackground(page);
}

}  // namespace

// The families are tried in the order listed; a size in pixels, not points, keeps the text the
// same height whatever the screen's DPI.
QFont PanelFont() {
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("AR PL UKai CN")});
  font.setPixelSize(PANEL_FONT_PIXELS);
  return font;
}

// Members are built in their declaration order with tabs_ first, so every child created in this
// list can take tabs_ as its parent.
CInfoPanel::CInfoPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("棋局信息框"), parent),
      tabs_(new QTabWidget(this)),
      engine_page_(new QTextEdit(tabs_)),
      second_engine_page_(new QTextEdit(tabs_)),
      book_page_(new QTableWidget(0, 3, tabs_)),
      move_page_(new CMoveListView(tabs_)),
      comment_box_(new CCommentBox(tabs_)),
      book_file_(new ElidedPathLabel(tabs_)),
      game_info_(new QLabel(tabs_)) {
  setObjectName(QStringLiteral("infoPanel"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);

  SetUpEnginePage(engine_page_, QStringLiteral("engineInfo"));
  SetUpEnginePage(second_engine_page_, QStringLiteral("engineInfo2"));
  auto* engine_tab = new QSplitter(Qt::Horizontal, tabs_);
  // Neither engine column can be dragged down to zero width.
  engine_tab->setChildrenCollapsible(false);
  engine_tab->addWidget(engine_page_);
  engine_tab->addWidget(second_engine_page_);
  // The page stays hidden until ShowSecondEngineText shows it; HideSecondEnginePage hides it
  // again.
  second_engine_page_->hide();

  book_page_->setObjectName(QStringLiteral("bookInfo"));
  book_page_->setHorizontalHeaderLabels(
      {QStringLiteral("走法"), QStringLiteral("分数"), QStringLiteral("优劣")});
  book_page_->setShowGrid(true);
  book_page_->setSelectionBehavior(QAbstractItemView::SelectRows);
  book_page_->setSelectionMode(QAbstractItemView::SingleSelection);
  // With no edit triggers, a double click selects the whole row and emits cellDoubleClicked, which
  // is used for activation below.
  book_page_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  book_page_->setMouseTracking(true);
  book_page_->verticalHeader()->hide();
  // Columns can be dragged into another order; setColumnWidth uses logical indices, so each width
  // stays with its column.
  book_page_->horizontalHeader()->setSectionsMovable(true);
  book_page_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  book_page_->setColumnWidth(0, MOVE_COLUMN_WIDTH);
  book_page_->setColumnWidth(1, SCORE_COLUMN_WIDTH);
  book_page_->setColumnWidth(2, QUALITY_COLUMN_WIDTH);
  // These header items exist because setHorizontalHeaderLabels created them above; without labels,
  // horizontalHeaderItem would return null.
  book_page_->horizontalHeaderItem(1)->setToolTip(QStringLiteral("开局库对局中走这步的比例（%）"));
  book_page_->horizontalHeaderItem(2)->setToolTip(
      QStringLiteral("棋谱批注（!、?、=）优先；没有批注时看开局库的对局：走这步的一方"
                     "只胜或和过为“优”，只负或和过为“差”，有胜有负或只和过为“中”"));
  // The clicked column is ignored. The row number matches the entry's index in the last BookList
  // shown, because ShowBookRows fills rows in list order and the table has no sorting.
  connect(book_page_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { emit BookRowActivated(row); });

  book_file_->setObjectName(QStringLiteral("bookFile"));
  // Starts with the no-book line until the engine reports a path.
  SetBookFile(QString());
  auto* book_tab = new QWidget(tabs_);
  auto* book_layout = new QVBoxLayout(book_tab);
  book_layout->setContentsMargins(0, 0, 0, 0);
  book_layout->setSpacing(2);
  book_layout->addWidget(book_file_);
  // The stretch factor of 1 gives the table all the spare height under the path line.
  book_layout->addWidget(book_page_, 1);

  game_info_->setObjectName(QStringLiteral("gameInfo"));
  game_info_->setWordWrap(true);
  game_info_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Ignored width plus word wrap makes long player and event text wrap instead of widening the
  // dock.
  game_info_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* game_tab = new QWidget(tabs_);
  auto* game_layout = new QVBoxLayout(game_tab);
  game_layout->setContentsMargins(0, 0, 0, 0);
  game_layout->setSpacing(2);
  game_layout->addWidget(game_info_);
  // The move list takes all the spare height; the comment box stays at the bottom at its natural
  // height.
  game_layout->addWidget(move_page_, 1);
  game_layout->addWidget(comment_box_);

  tabs_->addTab(engine_tab, QStringLiteral("引擎信息"));
  tabs_->addTab(book_tab, QStringLiteral("开局库信息"));
  tabs_->addTab(game_tab, QStringLiteral("棋谱"));
  const QFont font = PanelFont();
  for (QWidget* widget : {static_cast<QWidget*>(tabs_), static_cast<QWidget*>(engine_page_),
                          static_cast<QWidget*>(second_engine_page_),
                          static_cast<QWidget*>(book_page_), static_cast<QWidget*>(book_file_),
                          static_cast<QWidget*>(game_info_), static_cast<QWidget*>(comment_box_)}) {
    widget->setFont(font);
  }
  // The tab widget becomes the dock's content only after all three tabs are built.
  setWidget(tabs_);
}

QSize CInfoPanel::sizeHint() const {
  // A default QSize is (-1, -1), which fails the test and gives 300 x 200; a stored (40, 400) also
  // fails, on its width.
  const QSize size =
      preferred_.width() > 50 && preferred_.height() > 50 ? preferred_ : DEFAULT_PANEL_SIZE;
  return size;
}

void CInfoPanel::AppendEngineText(const QString& text) {
  // Working on a copy of the cursor moved to End keeps appending at the end, even after the user
  // clicks elsewhere in the page. The text goes in as given, so the caller supplies any line
  // break.
  QTextCursor cursor = engine_page_->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  engine_page_->setTextCursor(cursor);
  engine_page_->ensureCursorVisible();
}

void CInfoPanel::ClearEngineText() {
  SetBackground(engine_page_);
  engine_page_->clear();
}

void CInfoPanel::ShowSecondEngineText(const QString& text) {
  second_engine_page_->show();
  // Skipping an unchanged text avoids setPlainText, which would reset the page's cursor, selection
  // and scroll position on every repeated report.
  if (second_engine_page_->toPlainText() != text) second_engine_page_->setPlainText(text);
}

void CInfoPanel::HideSecondEnginePage() {
  second_engine_page_->hide();
  second_engine_page_->clear();
}

void CInfoPanel::SetGameInfo(const QString& text) {
  game_info_->setText(text);
}

void CInfoPanel::SetBookFile(const QString& path) {
  // The cast holds because the constructor created book_file_ as an ElidedPathLabel.
  static_cast<ElidedPathLabel*>(book_file_)
      ->SetFullText(path.isEmpty() ? NO_BOOK_FILE : BOOK_FILE_CAPTION + path);
}

void CInfoPanel::ShowBookRows(const BookList& list) {
  // Setting the row count to zero deletes the old rows and their items, so each row is inserted
  // fresh at index i.
  book_page_->setRowCount(0);
  for (int i = 0; i < list.count; ++i) {
    const BookListEntry& entry = list.entries[i];
    book_page_->insertRow(i);
    // The table takes ownership of each new item. The move text is formed for the side stored in
    // the list.
    book_page_->setItem(i, 0, new QTableWidgetItem(BriefText(entry.move, list.side)));
    book_page_->setItem(i, 1, new QTableWidgetItem(QString::number(entry.percent)));
    book_page_->setItem(i, 2, new QTableWidgetItem(BookQualityText(entry.quality)));
  }
}
