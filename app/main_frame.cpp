/*
 * Builds the main window around the board view: the info panel as a dock, the menus, three
 * toolbars, the status bar, the recent-file list, dropped game files, printing and closing. Every
 * menu entry is made by AddAction, which files it in actions_ under its command number. The
 * toolbars and the view toggles look entries up there, so BuildMenus must run before
 * BuildToolBars, BuildStatusBar and BindToggle. Only a few actions are connected in this file; the
 * rest carry their command number as data and object name. The recent list is two parallel lists,
 * a path and a game index per entry, kept equal in length and mirrored to the application profile.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>

#include "app/board_view.h"
#include "app/command_ids.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/book_row_dialog.h"
#include "app/engine_text.h"
#include "app/icons.h"
#include "app/info_panel.h"
#include "app/level_setting.h"
#include "app/settings.h"
#include "game/handicap.h"

namespace {

// The profile group that holds the recent list, with keys File1, Game1, File2 and so on.
const QString RECENT_GROUP = QStringLiteral("Recent File List");

// Any value that is not bottom, left or top, including an unknown one, docks the panel on the
// right.
Qt::DockWidgetArea AreaOfLocation(int location) {
  switch (location) {
    case PANEL_BOTTOM:
      return Qt::BottomDockWidgetArea;
    case PANEL_LEFT:
      return Qt::LeftDockWidgetArea;
    case PANEL_TOP:
      return Qt::TopDockWidgetArea;
    default:
      return Qt::RightDockWidgetArea;
  }
}

// A QSettings store named Hanborel for both organization and application, where the recent list is
// kept.
QSettings ApplicationProfile() {
  return QSettings(QStringLiteral("Hanborel"), QStringLiteral("Hanborel"));
}

// The game file a drag carries: one local file named .pgn or .xqf; empty for anything else.
QString DraggedGameFile(const QMimeData* mime) {
  // Only a drag of exactly one local file is taken; several files, or a remote URL, are refused.
  if (mime == nullptr || mime->urls().size() != 1 || !mime->urls().first().isLocalFile()) {
    return QString();
  }
  const QString path = mime->urls().first().toLocalFile();
  // The suffix is lowercased first, so GAME.PGN and game.Xqf pass as well.
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("pgn") || suffix == QLatin1String("xqf") ? path : QString();
}

}  // namespace

// The order of the Build calls matters: the toolbars and every BindToggle look actions up by
// command in actions_, which BuildMenus fills.
CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), view_(new CHanborelView(this)), info_panel_(new CInfoPanel(this)) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowIcon(ApplicationIcon());
  setCentralWidget(view_);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  setAcceptDrops(true);

  BuildMenus();
  BuildToolBars();
  BuildStatusBar();

  // The panel's preferred size comes from the saved window settings, so it comes back at its last
  // size.
  info_panel_->SetPreferredSize(QSize(window_settings.info_width, window_settings.info_height));
  connect(info_panel_, &CInfoPanel::BookRowActivated, this, &CMainFrame::OnBookRowActivated);
  // The panel is docked where the board scheme says, and its menu entry then shows and hides it.
  DockInfoPanel(board_scheme.location);
  BindToggle(ID_VIEW_INFO_PANEL, info_panel_);

  // The history and control bars appear once the window is up (ShowLateBars).
  history_bar_->hide();
  // They are hidden before the window is shown, which keeps them out of the first layout until
  // ShowLateBars.
  control_bar_->hide();

  // Empty paths are skipped so gaps in the profile make no blank entries. A missing game key reads
  // as -1, keeping both lists the same length.
  QSettings profile = ApplicationProfile();
  profile.beginGroup(RECENT_GROUP);
  for (int i = 1; i <= RECENT_FILES; ++i) {
    const QString path = profile.value(QStringLiteral("File%1").arg(i)).toString();
    if (path.isEmpty()) continue;
    recent_files_.append(path);
    recent_games_.append(profile.value(QStringLiteral("Game%1").arg(i), -1).toInt());
  }
  UpdateRecentMenu();
}

// The command number is stored as the action's data and object name, and the action is filed in
// actions_ so toolbars reuse the same action. Its icon is hidden in menus but still shows on
// toolbar buttons.
QAction* CMainFrame::AddAction(QMenu* menu, int command, const QString& text) {
  auto* action = new QAction(CommandIcon(command), text, this);
  action->setData(command);
  action->setObjectName(QString::number(command));
  action->setIconVisibleInMenu(false);
  menu->addAction(action);
  actions_.insert(command, action);
  return action;
}

void CMainFrame::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  AddAction(file, ID_NEW_GAME, QStringLiteral("新棋局(&N)"));
  QMenu* handicaps = file->addMenu(QStringLiteral("让子开局(&H)"));
  AddAction(handicaps, ID_HANDICAP_NONE, QStringLiteral("不让子"));
  // Red's presets come first, then black's, each after a separator. The command is the side's
  // first id plus the preset's index, so black's third preset is ID_HANDICAP_BLACK_FIRST + 2,
  // labelled 黑 plus the preset's name.
  for (int side : {SIDE_RED, SIDE_BLACK}) {
    handicaps->addSeparator();
    for (size_t i = 0; i < HANDICAP_PRESET_COUNT; ++i) {
      const int first = side == SIDE_RED ? ID_HANDICAP_RED_FIRST : ID_HANDICAP_BLACK_FIRST;
      AddAction(handicaps, first + static_cast<int>(i),
                (side == SIDE_RED ? QStringLiteral("红") : QStringLiteral("黑")) +
                    QString::fromUtf8(HANDICAP_PRESETS[i].name));
    }
  }
  AddAction(file, ID_FILE_OPEN, QStringLiteral("打开棋局(&O)..."))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  AddAction(file, ID_FILE_SAVE, QStringLiteral("保存棋局(&S)..."))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  AddAction(file, ID_FILE_SAVE_AS, QStringLiteral("另存为(&A)..."))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  file->addSeparator();
  AddAction(file, ID_LIBRARY, QStringLiteral("棋库(&L)..."))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  AddAction(file, ID_SAVE_TO_LIBRARY, QStringLiteral("保存到棋库"));
  AddAction(file, ID_SAVE_FINISHED_TO_LIBRARY, QStringLiteral("对局结束时自动保存到棋库"))
      ->setCheckable(true);
  file->addSeparator();
  QAction* print = AddAction(file, ID_FILE_PRINT, QStringLiteral("打印(&P)..."));
  print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(print, &QAction::triggered, this, &CMainFrame::OnPrint);
  AddAction(file, ID_PRINT_STUDY, QStringLiteral("打印棋谱(&T)..."));
  AddAction(file, ID_EXPORT_STUDY, QStringLiteral("导出棋谱 PDF(&D)..."));
  file->addSeparator();
  // The recent entries start blank; UpdateRecentMenu sets their text and hides the unused ones.
  // The index check skips a slot that no longer has a file.
  for (int i = 0; i < RECENT_FILES; ++i) {
    QAction* recent = AddAction(file, ID_FILE_MRU_FIRST + i, QString());
    connect(recent, &QAction::triggered, this, [this, i] {
      if (i < recent_files_.size()) emit RecentFileChosen(recent_files_[i], recent_games_[i]);
    });
  }
  file->addSeparator();
  connect(AddAction(file, ID_APP_EXIT, QStringLiteral("退出(&X)")), &QAction::triggered, this,
          &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
  AddAction(edit, ID_COPY_POSITION, QStringLiteral("复制局面"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  AddAction(edit, ID_COPY_GAME, QStringLiteral("复制棋谱"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  AddAction(edit, ID_EDIT_PASTE, QStringLiteral("粘贴"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  edit->addSeparator();
  AddAction(edit, ID_POSITION_SETUP, QStringLiteral("编辑局面..."));
  AddAction(edit, ID_GAME_INFO, QStringLiteral("棋局信息(&I)..."))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));

  QMenu* control = menuBar()->addMenu(QStringLiteral("控制(&C)"));
  AddAction(control, ID_COMPUTER_RED, QStringLiteral("电脑思考红方"))->setCheckable(true);
  AddAction(control, ID_COMPUTER_BLACK, QStringLiteral("电脑思考黑方"))->setCheckable(true);
  AddAction(control, ID_AUTO_PLAY, QStringLiteral("自动对战"))->setCheckable(true);
  control->addSeparator();
  AddAction(control, ID_TAKE_BACK, QStringLiteral("悔棋"));
  AddAction(control, ID_MOVE_NOW, QStringLiteral("立即出步"));
  AddAction(control, ID_FORCE_DIFFERENT_MOVE, QStringLiteral("强制变招"));
  AddAction(control, ID_HINT, QStringLiteral("提示"));
  control->addSeparator();
  AddAction(control, ID_HISTORY_FIRST, QStringLiteral("第一步"))->setShortcut(Qt::Key_Home);
  AddAction(control, ID_HISTORY_PREVIOUS, QStringLiteral("前一步"))
      ->setShortcuts({QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_Up)});
  AddAction(control, ID_HISTORY_NEXT, QStringLiteral("下一步"))
      ->setShortcuts({QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Down)});
  AddAction(control, ID_HISTORY_LAST, QStringLiteral("最后一步"))->setShortcut(Qt::Key_End);

  QMenu* settings = menuBar()->addMenu(QStringLiteral("设置(&S)"));
  AddAction(settings, ID_USE_BOOK, QStringLiteral("使用开局库"))->setCheckable(true);
  AddAction(settings, ID_PONDER, QStringLiteral("后台思考"))->setCheckable(true);
  QMenu* level = settings->addMenu(QStringLiteral("难度"));
  // An action group is exclusive by default, so checking one level unchecks the one before.
  auto* levels = new QActionGroup(this);
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    QAction* action = AddAction(level, ID_LEVEL_FIRST + i, LevelName(static_cast<Level>(i)));
    action->setCheckable(true);
    levels->addAction(action);
  }
  settings->addSeparator();
  AddAction(settings, ID_TIME_SETTINGS, QStringLiteral("时钟设置..."));
  AddAction(settings, ID_ENGINE_SETTINGS, QStringLiteral("引擎设置..."));
  AddAction(settings, ID_SEARCH_THREADS, QStringLiteral("线程数..."));
  AddAction(settings, ID_MAKE_BOOK, QStringLiteral("制作开局库..."));
  settings->addSeparator();
  AddAction(settings, ID_BOARD_SCHEME, QStringLiteral("棋盘方案..."));
  // The linker entry leads to the engine manager.
  AddAction(settings, ID_SCREEN_LINKER, QStringLiteral("连线器"));

  QMenu* engines = menuBar()->addMenu(QStringLiteral("引擎(&N)"));
  AddAction(engines, ID_ENGINE_MANAGER, QStringLiteral("引擎管理..."));
  AddAction(engines, ID_CHOOSE_PLAYERS, QStringLiteral("对局双方..."));
  AddAction(engines, ID_TOURNAMENT, QStringLiteral("引擎赛..."));
  QMenu* analysis = menuBar()->addMenu(QStringLiteral("分析(&A)"));
  AddAction(analysis, ID_ANALYSIS_MODE, QStringLiteral("分析模式"))->setCheckable(true);
  AddAction(analysis, ID_REVIEW_GAME, QStringLiteral("分析整局..."));
  analysis->addSeparator();
  AddAction(analysis, ID_ANALYSIS_SETTINGS, QStringLiteral("分析设置..."));

  QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
  AddAction(view, ID_VIEW_STANDARD_BAR, QStringLiteral("标准工具条"));
  AddAction(view, ID_VIEW_HISTORY_BAR, QStringLiteral("棋局工具条"));
  AddAction(view, ID_VIEW_CONTROL_BAR, QStringLiteral("控制工具条"));
  AddAction(view, ID_VIEW_STATUS_BAR, QStringLiteral("状态栏"));
  AddAction(view, ID_VIEW_INFO_PANEL, QStringLiteral("对弈信息"));
  view->addSeparator();
  QMenu* notation = view->addMenu(QStringLiteral("记谱方式"));
  // Same exclusive grouping: one notation is checked at a time.
  auto* notations = new QActionGroup(this);
  for (const auto& [command, text] : {std::pair{ID_NOTATION_CHINESE, QStringLiteral("中文")},
                                      {ID_NOTATION_WXF, QStringLiteral("WXF")},
                                      {ID_NOTATION_ICCS, QStringLiteral("ICCS")}}) {
    QAction* action = AddAction(notation, command, text);
    action->setCheckable(true);
    notations->addAction(action);
  }
  view->addSeparator();
  connect(AddAction(view, ID_FLIP_UP_DOWN, QStringLiteral("上下翻转")), &QAction::triggered, view_,
          &CHanborelView::FlipUpDown);
  connect(AddAction(view, ID_FLIP_LEFT_RIGHT, QStringLiteral("左右翻转")), &QAction::triggered,
          view_, &CHanborelView::FlipLeftRight);

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  connect(AddAction(help, ID_APP_ABOUT, QStringLiteral("关于 Hanborel(&A)...")),
          &QAction::triggered, this, &CMainFrame::OnAbout);
}

void CMainFrame::BuildToolBars() {
  // A zero in a button list makes a separator; any other number is looked up in actions_, so the
  // toolbar shows the same action as the menu, with its icon.
  auto bar = [this](const QString& title, const char* name, std::initializer_list<int> buttons) {
    QToolBar* toolbar = addToolBar(title);
    toolbar->setObjectName(QLatin1String(name));
    toolbar->setIconSize(QSize(16, 16));
    for (int command : buttons) {
      if (command == 0) {
        toolbar->addSeparator();
      } else {
        toolbar->addAction(actions_.value(command));
      }
    }
    return toolbar;
  };
  standard_bar_ = bar(QStringLiteral("标准工具条"), "standardBar",
                      {ID_NEW_GAME, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FLIP_UP_DOWN,
                       ID_FLIP_LEFT_RIGHT, ID_MOVE_NOW, ID_TAKE_BACK});
  history_bar_ = bar(QStringLiteral("棋局工具条"), "historyBar",
                     {ID_HISTORY_FIRST, ID_HISTORY_PREVIOUS, ID_HISTORY_NEXT, ID_HISTORY_LAST});
  control_bar_ =
      bar(QStringLiteral("控制工具条"), "controlBar", {ID_COMPUTER_RED, ID_COMPUTER_BLACK});
  BindToggle(ID_VIEW_STANDARD_BAR, standard_bar_);
  BindToggle(ID_VIEW_HISTORY_BAR, history_bar_);
  BindToggle(ID_VIEW_CONTROL_BAR, control_bar_);
}

// The status line gets stretch factor 1 and takes the free width. The level label is a permanent
// widget, so it stays at the right end.
void CMainFrame::BuildStatusBar() {
  status_line_ = new QLabel(this);
  status_line_->setObjectName(QStringLiteral("status_line"));
  status_line_->setFont(PanelFont());
  statusBar()->addWidget(status_line_, 1);
  level_label_ = new QLabel(this);
  level_label_->setObjectName(QStringLiteral("level_label"));
  level_label_->setFont(PanelFont());
  statusBar()->addPermanentWidget(level_label_);
  BindToggle(ID_VIEW_STATUS_BAR, statusBar());
}

// The action starts checked. Its triggered(bool) shows or hides the widget. The reverse link keeps
// the check mark right when a bar or the panel is closed or shown by itself. For the dock it reads
// isVisible() at the signal rather than the signal's argument.
void CMainFrame::BindToggle(int command, QWidget* widget) {
  QAction* action = actions_.value(command);
  action->setCheckable(true);
  action->setChecked(true);
  connect(action, &QAction::triggered, widget, &QWidget::setVisible);
  // The bars and the panel can also be closed or shown by themselves.
  if (auto* toolbar = qobject_cast<QToolBar*>(widget)) {
    connect(toolbar, &QToolBar::visibilityChanged, action, &QAction::setChecked);
  } else if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
    connect(dock, &QDockWidget::visibilityChanged, action,
            [action, dock] { action->setChecked(dock->isVisible()); });
  }
}

// addDockWidget also moves a panel that is already docked. A floating panel is docked back. The
// panel is then sized along the axis that matters: its width when docked left or right, its height
// when docked top or bottom.
void CMainFrame::DockInfoPanel(int location) {
  const Qt::DockWidgetArea area = AreaOfLocation(location);
  const bool was_floating = info_panel_->isFloating();
  addDockWidget(area, info_panel_);
  if (was_floating) info_panel_->setFloating(false);
  const QSize size = info_panel_->sizeHint();
  const bool beside = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
  resizeDocks({info_panel_}, {beside ? size.width() : size.height()},
              beside ? Qt::Horizontal : Qt::Vertical);
}

// Shows the two bars hidden in the constructor; their visibilityChanged links set the View menu's
// check marks.
void CMainFrame::ShowLateBars() {
  history_bar_->show();
  control_bar_->show();
}

// ---- Engine reports -----------------------------------------------------------------------

void CMainFrame::OnPvReady(const PvInfo& info) {
  // When a sink is set it takes each principal variation instead of the panel.
  if (pv_sink_) {
    pv_sink_(info);
    return;
  }
  info_panel_->AppendEngineText(PvLine(info));
}

void CMainFrame::OnStatusReady(const SearchStats& stats) {
  status_line_->setText(StatusLine(stats));
}

void CMainFrame::OnBookReady(const BookList& /*list*/) {
  // The book page shows the book's moves for the position on the board whoever is to move, and
  // the game control fills it at every change; a think's own look at the book adds nothing.
}

void CMainFrame::ClearInfo() {
  info_panel_->ClearEngineText();
  ClearStatus();
}

void CMainFrame::NewGameFrame() {
  info_panel_->ClearEngineText();
  ClearStatus();
}

void CMainFrame::ShowLevel(Level level) {
  level_label_->setText(QStringLiteral("难度：") + LevelName(level));
}

void CMainFrame::ClearStatus() {
  status_line_->clear();
}

// ---- Printing, about, book rows -----------------------------------------------------------

void CMainFrame::PrintBoard(QPrinter& printer) {
  // If the printer cannot be opened for painting, nothing is printed. The board is scaled by the
  // smaller of the two ratios, so it fits the page without distortion: a 600×660 view on a
  // 4800×6800 page gives min(8, 10.3) = 8.
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const QRect area(QPoint(0, 0), view_->size());
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const double scale = std::min(page.width() / area.width(), page.height() / area.height());
  painter.scale(scale, scale);
  view_->Paint(painter, area);
  painter.end();
}

void CMainFrame::OnPrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintBoard(printer);
}

void CMainFrame::OnAbout() {
  CAboutDlg dialog(this);
  dialog.exec();
}

// Opens the dialog for the activated row of the panel's book page, modally.
void CMainFrame::OnBookRowActivated(int row) {
  CBookRowDlg dialog(info_panel_->BookPage(), row, this);
  dialog.exec();
}

// ---- Recent files -------------------------------------------------------------------------

void CMainFrame::AddRecentFile(const QString& path, int game) {
  // Paths are stored absolute, so the same file reached by another relative path matches its
  // entry. An existing entry is removed and the file goes first, then both lists are trimmed to
  // RECENT_FILES together.
  const QString full = QFileInfo(path).absoluteFilePath();
  const qsizetype old = recent_files_.indexOf(full);
  if (old >= 0) {
    recent_files_.removeAt(old);
    recent_games_.removeAt(old);
  }
  recent_files_.prepend(full);
  recent_games_.prepend(game);
  while (recent_files_.size() > RECENT_FILES) {
    recent_files_.removeLast();
    recent_games_.removeLast();
  }
  // Every slot is rewritten, and unused ones are removed, so no stale keys from a longer list stay
  // behind. A game index of -1 is not stored, and reading back gives -1 through the default.
  QSettings profile = ApplicationProfile();
  profile.beginGroup(RECENT_GROUP);
  for (int i = 0; i < RECENT_FILES; ++i) {
    const QString file_key = QStringLiteral("File%1").arg(i + 1);
    const QString game_key = QStringLiteral("Game%1").arg(i + 1);
    if (i < recent_files_.size()) {
      profile.setValue(file_key, recent_files_[i]);
    } else {
      profile.remove(file_key);
    }
    if (i < recent_files_.size() && recent_games_[i] >= 0) {
      profile.setValue(game_key, recent_games_[i]);
    } else {
      profile.remove(game_key);
    }
  }
  UpdateRecentMenu();
}

// Looks the file up by absolute path like AddRecentFile; -1 when it is not in the list or no game
// index was kept.
int CMainFrame::RecentGame(const QString& path) const {
  const qsizetype at = recent_files_.indexOf(QFileInfo(path).absoluteFilePath());
  return at >= 0 ? recent_games_[at] : -1;
}

// Entries get a 1-based mnemonic such as "&1 path", and a stored game index shows 1-based too:
// index 0 shows as 第 1 局.
void CMainFrame::UpdateRecentMenu() {
  for (int i = 0; i < RECENT_FILES; ++i) {
    QAction* action = actions_.value(ID_FILE_MRU_FIRST + i);
    const bool used = i < recent_files_.size();
    action->setVisible(used);
    if (!used) continue;
    QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(recent_files_[i]);
    if (recent_games_[i] >= 0) text += QStringLiteral("（第 %1 局）").arg(recent_games_[i] + 1);
    action->setText(text);
  }
}

// ---- Dropped game files -------------------------------------------------------------------

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Accepting only a single game file gives the refused cursor for any other drag. The move
  // handler repeats the test so the drag stays accepted while it moves over the window.
  if (!DraggedGameFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
  if (!DraggedGameFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// The frame only emits the path; opening the game is left to whatever is connected to
// GameFileDropped.
void CMainFrame::dropEvent(QDropEvent* event) {
  const QString path = DraggedGameFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  emit GameFileDropped(path);
}

// ---- Closing ------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A guard that says no cancels the close, and the window settings are then not saved.
  if (close_guard_ && !close_guard_()) {
    event->ignore();
    return;
  }
  // The frame's position but the client's size: that is what move() and resize() take back at
  // the next start, so the window does not grow by its title bar each time.
  const QWidget* panel = info_panel_->widget();
  // The saved panel size is that of the dock's inner widget, not the dock with its title bar.
  SaveWindowSettings(QRect(frameGeometry().topLeft(), size()), panel->size());
  QMainWindow::closeEvent(event);
}
