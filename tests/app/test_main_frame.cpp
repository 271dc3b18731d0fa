// The main frame: the engine page's lines, the status line and the book list as the relays
// deliver them, the relay from the engine's threads, docking by LOCATION, the bars and their
// commands, printing the board, and the book-row editor.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>
#include <thread>

#include "app/command_ids.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/book_row_dialog.h"
#include "app/engine_relay.h"
#include "app/engine_text.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/settings.h"
#include "engine/engine.h"

// Registers PvInfo with Qt's meta-type system so that QTest::addColumn<PvInfo> and QFETCH can
// carry it inside a QVariant. The data-driven PvLine test depends on this.
Q_DECLARE_METATYPE(PvInfo)

namespace {

// 炮二平五 and 马８进７ from the initial position.
const Move RED_CANNON_TO_CENTRE = make_move_word(72, 42, 4, 0);
const Move BLACK_KNIGHT_OUT = make_move_word(79, 67, 3, 0);

// Builds a PvInfo whose moves are appended in the order listed, with count ending at the list's
// length. Callers keep the list within the capacity of info.moves.
PvInfo Pv(int depth, int score, int side, std::initializer_list<Move> moves) {
  // Value-initialised, so count starts at 0 and the loop fills info.moves from index 0. Fields not
  // set here stay zero.
  PvInfo info{};
  info.depth = depth;
  info.score = score;
  info.side = side;
  for (Move move : moves) info.moves[info.count++] = move;
  return info;
}

}  // namespace

// init gives each test a new frame that is already shown, and cleanup destroys it. Globals such as
// board_scheme and window_settings are reset in init because several tests change them and a new
// CMainFrame reads them.
class TestMainFrame : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void PvLine_data();
  void PvLine();
  void StatusLineLayout();
  void StatusLineScoreIsRedsAndMatesAreWords();
  void EnginePageWrapsLongLines();
  void BookRowsShowMoveScoreAndQuality();
  void ClearInfoEmptiesTheEnginePageAndTheStatusLine();
  void RelayDeliversReportsInOrder();
  void ReportsForAFrameThatHasGoneAreDropped();
  void DocksTheInfoPanelByLocation_data();
  void DocksTheInfoPanelByLocation();
  void ToolBarsCarryTheirCommands();
  void EveryCommandHasANumberOfItsOwn();
  void BarTogglesFollowTheBars();
  void PrintsTheBoardToPdf();
  void BookRowEditorWritesTheRowBack();
  void AboutBoxNamesTheVersion();
  void RecentFilesKeepFourNewestFirst();
  void ClosingWritesTheWindowRectangle();
  void InfoPanelStartsAtItsSavedSize();

 private:
  // The directory must outlive every test, because both the current directory and the config home
  // point into it.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CMainFrame> frame_;
};

void TestMainFrame::initTestCase() {
  // Relative paths used by the tests, such as board.pdf and the settings file, resolve inside this
  // scratch folder.
  folder_ = std::make_unique<QTemporaryDir>();
  QDir::setCurrent(folder_->path());
  // On Unix, Qt's per-user config location follows XDG_CONFIG_HOME. The recent-file list and other
  // saved settings therefore land in the scratch folder rather than the user's real profile.
  qputenv("XDG_CONFIG_HOME", folder_->path().toUtf8());
  // The hook receives the parent widget and the text and does nothing with either.
  SetMessageBoxHook([](QWidget*, const QString&) {});
}

void TestMainFrame::init() {
  // Both globals are reset before the frame is built, because a new CMainFrame reads them. Without
  // this, the docking location and info-panel size set by one test would carry into the next.
  board_scheme = {};
  window_settings = {};
  frame_ = std::make_unique<CMainFrame>();
  // The frame is shown so that visibility and viewport widths are real. EnginePageWrapsLongLines
  // relies on this.
  frame_->show();
}

void TestMainFrame::cleanup() {
  frame_.reset();
}

// The expected layout is a two-character depth, then "层:", then the score right-aligned in eight
// characters, then two spaces. Each move's text follows with its own trailing space, and the line
// ends with a newline. For example, depth 9 and score 35 give " 9层:" followed by "      35".
void TestMainFrame::PvLine_data() {
  QTest::addColumn<PvInfo>("info");
  QTest::addColumn<QString>("line");
  QTest::newRow("two moves from Red")
      << Pv(9, 35, SIDE_RED, {RED_CANNON_TO_CENTRE, BLACK_KNIGHT_OUT})
      << QStringLiteral(" 9层:      35  炮二平五 马８进７ \n");
  QTest::newRow("Black first, two-digit depth, negative score")
      << Pv(12, -1234, SIDE_BLACK, {BLACK_KNIGHT_OUT})
      << QStringLiteral("12层:   -1234  马８进７ \n");
  QTest::newRow("no moves") << Pv(7, 0, SIDE_RED, {}) << QStringLiteral(" 7层:       0  \n");
}

void TestMainFrame::PvLine() {
  QFETCH(PvInfo, info);
  QFETCH(QString, line);
  // The leading :: is needed because the test slot is also named PvLine and would otherwise hide
  // the free function.
  QCOMPARE(::PvLine(info), line);
  frame_->OnPvReady(info);
  frame_->OnPvReady(info);
  // Delivering the same report twice shows that the page appends each line after the earlier ones
  // rather than replacing them.
  QCOMPARE(frame_->InfoPanel()->EnginePage()->toPlainText(), line + line);
}

void TestMainFrame::StatusLineLayout() {
  // The status text is padded at the left by 69 spaces, and its fields are separated by three or
  // more spaces.
  frame_->OnStatusReady(SearchStats{SIDE_RED, 8, RED_CANNON_TO_CENTRE, 35, 1234});
  QCOMPARE(frame_->StatusPane()->text(),
           QString(69, QLatin1Char(' ')) + QStringLiteral("8   炮二平五    35   1234k "));
}

// The status line's score is from Red's side, as the engine page's lines are, and a mate says
// so in moves.
void TestMainFrame::StatusLineScoreIsRedsAndMatesAreWords() {
  // The expected mate texts match a move count of half the plies, rounded up. MATE_SCORE - 1 is 1
  // ply, so 1 move; MATE_SCORE - 2 is 2 plies, so 1 move; MATE_SCORE - 17 is 17 plies, so 9 moves.
  // A Black score is negated, so Black's mate reads as Red being mated.
  struct Case {
    int side;
    int score;  // the searching side's
    const char* shown;
  };
  const Case cases[] = {
      {SIDE_BLACK, 535, "-535"},
      {SIDE_BLACK, -535, "535"},
      {SIDE_RED, MATE_SCORE - 1, "1步杀棋"},
      {SIDE_RED, -(MATE_SCORE - 2), "1步被杀"},
      {SIDE_BLACK, MATE_SCORE - 17, "9步被杀"},  // Black mates: Red is mated
      {SIDE_BLACK, -32751, "9步杀棋"},
  };
  for (const Case& c : cases) {
    frame_->OnStatusReady(SearchStats{c.side, 8, BLACK_KNIGHT_OUT, c.score, 1234});
    // Splitting on three spaces leaves the score as the third part with leftover padding, such as
    // " 35", which is why the part is trimmed. value() yields an empty string rather than failing
    // if a part is missing.
    const QStringList parts = frame_->StatusPane()->text().trimmed().split(QStringLiteral("   "));
    QCOMPARE(parts.value(2).trimmed(), QString::fromUtf8(c.shown));
  }
}

void TestMainFrame::BookRowsShowMoveScoreAndQuality() {
  BookList list{};
  list.side = SIDE_BLACK;
  const int qualities[] = {BOOK_QUALITY_BAD, BOOK_QUALITY_EVEN, BOOK_QUALITY_GOOD,
                           BOOK_QUALITY_NONE};
  for (int quality : qualities) {
    // Rows get scores 10, 20, 30 and 40 in the order the qualities are listed.
    list.entries[list.count] = BookListEntry{quality, BLACK_KNIGHT_OUT, 10 * (list.count + 1)};
    ++list.count;
  }
  QTableWidget* rows = frame_->InfoPanel()->BookPage();
  frame_->InfoPanel()->ShowBookRows(list);
  frame_->InfoPanel()->ShowBookRows(list);  // in place of the rows shown, not beside them
  QCOMPARE(rows->rowCount(), 4);
  const QStringList expected = {QStringLiteral("差"), QStringLiteral("中"), QStringLiteral("优"),
                                QStringLiteral("未知")};
  for (int row = 0; row < 4; ++row) {
    QCOMPARE(rows->item(row, 0)->text(), QStringLiteral("马８进７ "));
    QCOMPARE(rows->item(row, 1)->text(), QString::number(10 * (row + 1)));
    QCOMPARE(rows->item(row, 2)->text(), expected[row]);
  }
}

// A long line wraps at the page's edge: nothing hides behind a scroll bar at the panel's width.
void TestMainFrame::EnginePageWrapsLongLines() {
  PvInfo info = Pv(20, 35, SIDE_RED, {});
  // Forty moves make the line far wider than the panel, so only wrapping can keep it within the
  // viewport.
  for (int i = 0; i < 40; ++i) {
    info.moves[info.count++] = i % 2 == 0 ? RED_CANNON_TO_CENTRE : BLACK_KNIGHT_OUT;
  }
  frame_->OnPvReady(info);
  QTextEdit* page = frame_->InfoPanel()->EnginePage();
  // Lets pending layout events run before sizes are read.
  QTest::qWait(0);
  QVERIFY(page->isVisible());
  QCOMPARE(page->horizontalScrollBar()->maximum(), 0);
  // The one-pixel allowance absorbs rounding between the document width and the viewport width.
  QVERIFY(page->document()->size().width() <= page->viewport()->width() + 1);
  QVERIFY(page->document()->lineCount() >= 1);
}

// Before a think and at a new game the engine's words go; the book page shows the position on
// the board and stays.
void TestMainFrame::ClearInfoEmptiesTheEnginePageAndTheStatusLine() {
  BookList list{};
  list.count = 1;
  list.entries[0].move = RED_CANNON_TO_CENTRE;
  list.side = SIDE_RED;
  frame_->InfoPanel()->ShowBookRows(list);
  // Both clearing functions go through the same steps. Each must empty the engine page and the
  // status line while leaving the single book row in place.
  for (void (CMainFrame::*clear)() : {&CMainFrame::NewGameFrame, &CMainFrame::ClearInfo}) {
    frame_->OnPvReady(Pv(7, 1, SIDE_RED, {RED_CANNON_TO_CENTRE}));
    frame_->OnStatusReady(SearchStats{SIDE_RED, 8, RED_CANNON_TO_CENTRE, 35, 1234});
    (frame_.get()->*clear)();
    QVERIFY(frame_->InfoPanel()->EnginePage()->toPlainText().isEmpty());
    QVERIFY(frame_->StatusPane()->text().isEmpty());
    QCOMPARE(frame_->InfoPanel()->BookPage()->rowCount(), 1);
  }
  // The engine page keeps its background colour after being cleared.
  QCOMPARE(frame_->InfoPanel()->EnginePage()->palette().color(QPalette::Base),
           QColor(215, 251, 254));
}

void TestMainFrame::RelayDeliversReportsInOrder() {
  EngineRelay relay(frame_.get());
  // The engine's side: reports from a search thread, shown on the GUI thread in their order.
  std::thread engine([&relay] {
    for (int depth = 7; depth <= 9; ++depth)
      relay.line(Pv(depth, depth, SIDE_RED, {RED_CANNON_TO_CENTRE}));
    relay.stats(SearchStats{SIDE_RED, 9, RED_CANNON_TO_CENTRE, 9, 500});
  });
  // The stats report is sent last, so waiting for its text also waits for the three lines sent
  // before it.
  QTRY_VERIFY(frame_->StatusPane()->text().endsWith(QStringLiteral("500k ")));
  engine.join();
  const QString text = frame_->InfoPanel()->EnginePage()->toPlainText();
  // Exactly three lines arrive, one per depth from 7 to 9, and the index checks confirm they
  // appear in the order sent.
  QCOMPARE(text.count(QStringLiteral("层:")), 3);
  QVERIFY(text.indexOf(QStringLiteral(" 7层")) < text.indexOf(QStringLiteral(" 8层")));
  QVERIFY(text.indexOf(QStringLiteral(" 8层")) < text.indexOf(QStringLiteral(" 9层")));
}

void TestMainFrame::ReportsForAFrameThatHasGoneAreDropped() {
  EngineRelay relay(frame_.get());
  std::thread engine([&relay] {
    relay.line(Pv(7, 0, SIDE_RED, {RED_CANNON_TO_CENTRE}));
    relay.book_list(BookList{});
  });
  engine.join();
  // Both reports are still queued when the frame is destroyed. The test passes as long as
  // processing them afterwards does not reach the destroyed frame.
  frame_.reset();  // before the GUI thread has shown them
  QCoreApplication::processEvents();
  QVERIFY(!frame_);
  frame_ = std::make_unique<CMainFrame>();  // for cleanup
}

void TestMainFrame::DocksTheInfoPanelByLocation_data() {
  QTest::addColumn<int>("location");
  QTest::addColumn<int>("area");
  // LOCATION values 0 to 3 map, in order, to the right, bottom, left and top dock areas.
  QTest::newRow("0 right") << 0 << int(Qt::RightDockWidgetArea);
  QTest::newRow("1 bottom") << 1 << int(Qt::BottomDockWidgetArea);
  QTest::newRow("2 left") << 2 << int(Qt::LeftDockWidgetArea);
  QTest::newRow("3 top") << 3 << int(Qt::TopDockWidgetArea);
}

void TestMainFrame::DocksTheInfoPanelByLocation() {
  QFETCH(int, location);
  QFETCH(int, area);
  // Moves the panel on the existing frame; the lines after this check the value a new frame reads
  // at construction.
  frame_->DockInfoPanel(location);
  QCOMPARE(int(frame_->dockWidgetArea(frame_->InfoPanel())), area);
  // A new window starts where config.ini puts it.
  board_scheme.location = static_cast<uint8_t>(location);
  CMainFrame fresh;
  QCOMPARE(int(fresh.dockWidgetArea(fresh.InfoPanel())), area);
}

// Commands are found by their numbers: two commands of one number would leave one of them
// unreachable (its handler connected to the other).
void TestMainFrame::EveryCommandHasANumberOfItsOwn() {
  QHash<int, QString> seen;
  for (QAction* action : frame_->findChildren<QAction*>()) {
    bool numbered = false;
    const int command = action->data().toInt(&numbered);
    // Separators, submenu holders and actions whose data is not a number are skipped.
    if (!numbered || action->isSeparator() || action->menu() != nullptr) continue;
    if (action->objectName() != QString::number(command)) continue;  // a tool bar's own
    QVERIFY2(
        !seen.contains(command),
        qPrintable(
            QStringLiteral("%1: %2 and %3").arg(command).arg(seen.value(command), action->text())));
    seen.insert(command, action->text());
  }
  // Equal sizes mean each registered command was found exactly once among the frame's actions.
  QCOMPARE(seen.size(), frame_->Commands().size());
}

void TestMainFrame::ToolBarsCarryTheirCommands() {
  auto commands = [](QToolBar* bar) {
    QList<int> ids;
    for (QAction* action : bar->actions())
      ids.append(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
  };
  QCOMPARE(commands(frame_->StandardBar()),
           (QList<int>{ID_NEW_GAME, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FLIP_UP_DOWN,
                       ID_FLIP_LEFT_RIGHT, ID_MOVE_NOW, ID_TAKE_BACK}));
  QCOMPARE(commands(frame_->HistoryBar()),
           (QList<int>{ID_HISTORY_FIRST, ID_HISTORY_PREVIOUS, ID_HISTORY_NEXT, ID_HISTORY_LAST}));
  QCOMPARE(commands(frame_->ControlBar()), (QList<int>{ID_COMPUTER_RED, ID_COMPUTER_BLACK}));
  for (QToolBar* bar : {frame_->StandardBar(), frame_->HistoryBar(), frame_->ControlBar()}) {
    for (QAction* action : bar->actions()) {
      if (action->isSeparator()) continue;
      const QPixmap icon = action->icon().pixmap(16, 16);
      // Every command on the bars must have an icon that renders at 16 by 16.
      QVERIFY2(!icon.isNull() && icon.width() == 16, qPrintable(action->text()));
    }
  }
  // The accelerators that act, and the screen linker that is offered.
  QCOMPARE(frame_->Action(ID_FILE_OPEN)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  QCOMPARE(frame_->Action(ID_FILE_SAVE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  QCOMPARE(frame_->Action(ID_FILE_PRINT)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  QVERIFY(frame_->Action(ID_SCREEN_LINKER)->isEnabled());
  QCOMPARE(frame_->Action(ID_SCREEN_LINKER)->text(), QStringLiteral("连线器"));
}

void TestMainFrame::BarTogglesFollowTheBars() {
  QVERIFY(frame_->HistoryBar()->isHidden());  // until the window is up
  frame_->ShowLateBars();
  // Each toggle starts checked once the late bars are shown, and triggering it unchecks it and
  // hides its bar.
  for (int command : {ID_VIEW_STANDARD_BAR, ID_VIEW_HISTORY_BAR, ID_VIEW_CONTROL_BAR,
                      ID_VIEW_INFO_PANEL, ID_VIEW_STATUS_BAR}) {
    QAction* toggle = frame_->Action(command);
    QVERIFY(toggle->isChecked());
    toggle->trigger();
    QVERIFY(!toggle->isChecked());
  }
  QVERIFY(frame_->StandardBar()->isHidden());
  QVERIFY(frame_->InfoPanel()->isHidden());
  // Showing the panel directly re-checks its toggle, so the toggle follows the panel's visibility
  // in both directions.
  frame_->InfoPanel()->show();
  QVERIFY(frame_->Action(ID_VIEW_INFO_PANEL)->isChecked());
}

void TestMainFrame::PrintsTheBoardToPdf() {
  const QString path = QDir::current().filePath(QStringLiteral("board.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  frame_->PrintBoard(printer);
  QFile pdf(path);
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  // A PDF file starts with the bytes "%PDF-".
  QVERIFY(pdf.read(5) == "%PDF-");
  QVERIFY(pdf.size() > 10000);  // the board picture, not an empty page
}

void TestMainFrame::BookRowEditorWritesTheRowBack() {
  QTableWidget* rows = frame_->InfoPanel()->BookPage();
  BookList list{};
  list.count = 2;
  list.side = SIDE_RED;
  list.entries[0] = {BOOK_QUALITY_GOOD, RED_CANNON_TO_CENTRE, 60};
  list.entries[1] = {BOOK_QUALITY_NONE, make_move_word(70, 62, 3, 0), 40};
  frame_->InfoPanel()->ShowBookRows(list);
  // Opens the editor on row 1, the row with no quality and a score of 40.
  CBookRowDlg editor(rows, 1);
  auto* move = editor.findChild<QLineEdit*>(QStringLiteral("move"));
  auto* score = editor.findChild<QLineEdit*>(QStringLiteral("score"));
  auto* quality = editor.findChild<QComboBox*>(QStringLiteral("quality"));
  QCOMPARE(move->text(), QStringLiteral("马二进三 "));
  QVERIFY(move->isReadOnly());
  QCOMPARE(score->text(), QStringLiteral("40"));
  QCOMPARE(quality->currentText(), QStringLiteral("未知"));
  QVERIFY(!editor.findChild<QLineEdit*>(QStringLiteral("frequency"))->isEnabled());
  score->setText(QStringLiteral("75"));
  // Choosing index 0 is written back to the row as "好".
  quality->setCurrentIndex(0);
  editor.accept();
  QCOMPARE(rows->item(1, 1)->text(), QStringLiteral("75"));
  QCOMPARE(rows->item(1, 2)->text(), QStringLiteral("好"));
  QCOMPARE(rows->item(0, 1)->text(), QStringLiteral("60"));  // the other row stays
}

void TestMainFrame::AboutBoxNamesTheVersion() {
  CAboutDlg about;
  QCOMPARE(about.findChild<QLabel*>(QStringLiteral("version"))->text(),
           QStringLiteral("Hanborel 1.0 版"));
}

void TestMainFrame::RecentFilesKeepFourNewestFirst() {
  // After a through e the list is e, d, c, b, and a has dropped out because only four are kept.
  // Adding b again moves it to the front instead of duplicating it, giving b, e, d, c.
  for (const char* name : {"a.pgn", "b.pgn", "c.pgn", "d.pgn", "e.pgn", "b.pgn"}) {
    frame_->AddRecentFile(QDir::current().filePath(QLatin1String(name)));
  }
  QStringList names;
  for (const QString& path : frame_->RecentFiles()) names.append(QFileInfo(path).fileName());
  QCOMPARE(names, (QStringList{"b.pgn", "e.pgn", "d.pgn", "c.pgn"}));
  // A frame built afterwards reads the saved list back, and its first recent-file command shows
  // the newest entry.
  CMainFrame next_run;  // the list is kept in the user's profile
  QCOMPARE(next_run.RecentFiles(), frame_->RecentFiles());
  QVERIFY(next_run.Action(ID_FILE_MRU_FIRST)->isVisible());
  QVERIFY(next_run.Action(ID_FILE_MRU_FIRST)->text().endsWith(QStringLiteral("b.pgn")));
}

void TestMainFrame::ClosingWritesTheWindowRectangle() {
  // With the settings file removed, any values LoadSettings reads can only have been written when
  // the frame closed.
  QFile::remove(SettingsPath());
  frame_->resize(870, 610);
  frame_->close();
  LoadSettings();
  QCOMPARE(window_settings.width, 870);
  QCOMPARE(window_settings.height, 610);
  const QSize panel = frame_->InfoPanel()->widget()->size();
  QCOMPARE(window_settings.info_width, panel.width());
  QCOMPARE(window_settings.info_height, panel.height());
}

void TestMainFrame::InfoPanelStartsAtItsSavedSize() {
  // The saved size is set before the frame is built, and the window is made large enough to hold a
  // panel 420 pixels wide.
  window_settings.info_width = 420;
  window_settings.info_height = 300;
  CMainFrame frame;
  frame.resize(1200, 700);
  frame.show();
  // Waits until the window is exposed so that layout has run before the panel's width is read.
  QVERIFY(QTest::qWaitForWindowExposed(&frame));
  QCOMPARE(frame.InfoPanel()->widget()->width(), 420);
}

// Creates the application and runs each private slot as a test. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainFrame)
#include "test_main_frame.moc"
