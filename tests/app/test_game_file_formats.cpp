// The program's side of the game file formats: XQF files opened from the command and dropped on
// the window, 另存为 in each notation and as XQF, and the notation the move list, the engine's
// lines and 复制棋谱 write moves in (视图 › 记谱方式, kept in config.ini).

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/command_ids.h"
#include "app/engine_text.h"
#include "app/info_panel.h"
#include "app/move_list_view.h"
#include "app/save_question.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "game/pgn_file.h"
#include "game/xqf_file.h"

using namespace app_fixture;

namespace {

const QString XQF_SAMPLE = QStringLiteral(HANBOREL_TESTDATA "/xqf/SAMPLE.XQF");

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drags `path` over the window and drops it there; whether the window took the drag.
bool DropOn(QWidget* window, const QString& path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  const QPoint centre = window->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  return drop.isAccepted();
}

// Answers the 另存为 dialog as soon as it is up: picks the filter with `filter_index` as a user
// does, names the file `name` (without an extension) and saves. The filters it offered and the
// one it had chosen go to the two lists.
void AnswerSaveAs(int filter_index, const QString& name, QStringList* offered, QString* chosen) {
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      AnswerSaveAs(filter_index, name, offered, chosen);
      return;
    }
    *offered = dialog->nameFilters();
    *chosen = dialog->selectedNameFilter();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    types->setCurrentIndex(filter_index);
    emit types->activated(filter_index);
    emit types->textActivated(types->itemText(filter_index));
    dialog->selectFile(QDir::current().filePath(name));
    static_cast<QDialog*>(dialog)->accept();  // as the save button does
  });
}

}  // namespace

class TestGameFileFormats : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void OpensXqfFiles();
  void DroppedGameFilesOpen();
  void SavesXqfAndSaysWhatItCannotHold();
  void SaveAsOffersEveryNotationAndXqf();
  void NotationOfTheMoveListAndTheEngineLines();
  void CopiedGamesUseTheShownNotation();

 private:
  QStringList ListTexts();

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestGameFileFormats::initTestCase() {
  folder_ = EnterScratchFolder();
  QVERIFY(StartProgram(app_));
}

void TestGameFileFormats::cleanupTestCase() {
  EndProgram(app_);
}

void TestGameFileFormats::init() {
  UseTestLimits();
  app_->OnNotation(Notation::CHINESE);
  PlayEngine().set_game_start_position(initial_position);
  app_->OnNewGame();
  messages.clear();
}

void TestGameFileFormats::cleanup() {
  PlayEngine().set_game_start_position(initial_position);
  app_->OnNewGame();
}

QStringList TestGameFileFormats::ListTexts() {
  CMoveListView* list = app_->Frame()->InfoPanel()->MovePage();
  QStringList texts;
  for (int row = 1; row < list->rowCount(); ++row) {
    for (int column = 1; column <= 2; ++column) {
      if (CMoveListView::NodeAt(list->item(row, column)))
        texts.append(list->item(row, column)->text());
    }
  }
  return texts;
}

void TestGameFileFormats::OpensXqfFiles() {
  QVERIFY(app_->OpenGameFile(XQF_SAMPLE));
  QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
  QCOMPARE(game_record->MoveCount(), 75);
  QCOMPARE(QString::fromStdString(game_record->RedName()), QStringLiteral("许银川"));
  QCOMPARE(ListTexts().first(), QStringLiteral("炮八平五"));
  QCOMPARE(ListTexts().size(), 75);
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), game_record->Board().squares));
  QCOMPARE(app_->Frame()->RecentFiles().first(), QFileInfo(XQF_SAMPLE).absoluteFilePath());
  QVERIFY(!app_->GameChanged());

  // A cut file opens with the moves before the cut and says so.
  const QString cut = QDir::current().filePath(QStringLiteral("cut.xqf"));
  QFile file(cut);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(FileBytes(XQF_SAMPLE).left(0x600));
  file.close();
  QVERIFY(app_->OpenGameFile(cut));
  QVERIFY(game_record->MoveCount() > 0 && game_record->MoveCount() < 75);
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains(QStringLiteral("文件不完整")), qPrintable(messages[0]));
}

void TestGameFileFormats::DroppedGameFilesOpen() {
  QMainWindow* window = app_->Frame();
  QVERIFY(DropOn(window, XQF_SAMPLE));
  QCOMPARE(game_record->MoveCount(), 75);

  // A PGN file too; anything else is not taken.
  const QString pgn = QDir::current().filePath(QStringLiteral("dropped.PGN"));
  QFile file(pgn);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("1. C2.5 H8+7\n");
  file.close();
  QVERIFY(DropOn(window, pgn));
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(!DropOn(window, QDir::current().filePath(QStringLiteral("notes.txt"))));
  QCOMPARE(game_record->MoveCount(), 2);

  // A changed game is asked about first, as 打开棋局 does: here the answer keeps it.
  QVERIFY(PlayByClicks(*app_, LegalMove(game_record->SideToMove())));
  SetSaveQuestionHook([](QWidget*) { return SaveAnswer::CANCEL; });
  QVERIFY(DropOn(window, XQF_SAMPLE));
  SetSaveQuestionHook(DropChangedGame);
  QCOMPARE(game_record->MoveCount(), 3);
}

void TestGameFileFormats::SavesXqfAndSaysWhatItCannotHold() {
  QVERIFY(app_->OpenGameFile(XQF_SAMPLE));
  const QString path = QDir::current().filePath(QStringLiteral("copy.xqf"));
  QVERIFY(app_->SaveGameFile(path));
  QVERIFY(messages.isEmpty());
  QVERIFY(FileBytes(path).startsWith(QByteArray("XQ\x0a", 3)));
  QVERIFY(!app_->GameChanged());
  Engine reader;  // of its own, so the program's game stays as it is
  GameRecord again(&reader);
  const LoadResult result = LoadGame(again, path.toStdString());
  QCOMPARE(result.moves_read, 75);

  // With a variation the file holds less than the game: the user is told, and the game is
  // still a changed one.
  app_->ShowRecordNode(game_record->Tree().root()->main_child());
  QVERIFY(PlayByClicks(*app_, LegalMove(SIDE_BLACK)));
  QVERIFY(game_record->Tree().HasVariations());
  QVERIFY(app_->SaveGameFile(path));
  QCOMPARE(messages, QStringList{QStringLiteral("XQF 文件只保存了主线，变着没有写入")});
  QVERIFY(app_->GameChanged());
}

void TestGameFileFormats::SaveAsOffersEveryNotationAndXqf() {
  QVERIFY(app_->OpenGameFile(XQF_SAMPLE));
  const QStringList filters = {
      QStringLiteral("PGN 棋谱，中文记谱 (*.pgn)"), QStringLiteral("PGN 棋谱，WXF 记谱 (*.pgn)"),
      QStringLiteral("PGN 棋谱，ICCS 记谱 (*.pgn)"), QStringLiteral("XQF 棋谱 (*.xqf)")};
  struct Case {
    int filter;
    const char* file;
    QByteArray start;  // of the file's bytes after the tags
  };
  const Case cases[] = {
      {1, "as-wxf.pgn", "C8.5"}, {2, "as-iccs.pgn", "B2-E2"}, {3, "as-xqf.xqf", ""}};
  app_->OnNotation(Notation::ICCS);
  for (const Case& c : cases) {
    QStringList offered;
    QString chosen;
    const QString name = QString::fromLatin1(c.file).section(QLatin1Char('.'), 0, 0);
    AnswerSaveAs(c.filter, name, &offered, &chosen);
    app_->Frame()->Action(ID_FILE_SAVE_AS)->trigger();
    QCOMPARE(offered, filters);
    QCOMPARE(chosen, filters[2]);  // the notation shown comes first
    const QByteArray bytes = FileBytes(QDir::current().filePath(QLatin1String(c.file)));
    QVERIFY2(!bytes.isEmpty(), c.file);
    if (c.start.isEmpty()) {
      QVERIFY(bytes.startsWith("XQ"));
    } else {
      QVERIFY2(bytes.contains("\n1.  " + c.start), bytes.constData());
    }
    Engine reader;
    GameRecord again(&reader);
    QCOMPARE(
        LoadGame(again, QDir::current().filePath(QLatin1String(c.file)).toStdString()).moves_read,
        75);
  }
}

void TestGameFileFormats::NotationOfTheMoveListAndTheEngineLines() {
  for (const GuiMove& move : {GuiMove{4, 0, 72, 42}, GuiMove{-3, 0, 79, 67}}) {
    QVERIFY(PlayByClicks(*app_, move));
  }
  PvInfo info{};
  info.depth = 5;
  info.count = 2;
  info.side = SIDE_RED;
  info.moves[0] = make_move_word(70, 62, KNIGHT, 0);
  info.moves[1] = make_move_word(89, 88, ROOK, 0);
  struct Case {
    int command;
    QStringList list;
    QString line;  // the moves of an engine line
  };
  const Case cases[] = {
      {ID_NOTATION_WXF, {"C2.5", "H8+7"}, "H2+3 R9+1 "},
      {ID_NOTATION_ICCS, {"H2-E2", "H9-G7"}, "H0-G2 I9-I8 "},
      {ID_NOTATION_CHINESE, {"炮二平五", "马８进７"}, "马二进三 车９进１ "},
  };
  for (const Case& c : cases) {
    app_->Frame()->Action(c.command)->trigger();
    QCOMPARE(ListTexts(), c.list);
    QVERIFY(app_->Frame()->Action(c.command)->isChecked());
    QVERIFY(PvLine(info).endsWith(c.line + QLatin1Char('\n')));
  }

  // Kept in config.ini for the next start.
  app_->Frame()->Action(ID_NOTATION_WXF)->trigger();
  SaveSettings();
  display_notation = Notation::CHINESE;
  LoadSettings();
  QCOMPARE(display_notation, Notation::WXF);
}

void TestGameFileFormats::CopiedGamesUseTheShownNotation() {
  for (const GuiMove& move : {GuiMove{4, 0, 72, 42}, GuiMove{-3, 0, 79, 67}}) {
    QVERIFY(PlayByClicks(*app_, move));
  }
  app_->OnNotation(Notation::WXF);
  app_->Frame()->Action(ID_COPY_GAME)->trigger();
  const QString text = QGuiApplication::clipboard()->text();
  QVERIFY2(text.contains(QStringLiteral("[Format \"WXF\"]\n1.  C2.5    H8+7 \n")),
           qPrintable(text));
  app_->OnNewGame();
  QVERIFY(app_->PasteText(text.toUtf8()));
  QCOMPARE(game_record->MoveCount(), 2);
}

QTEST_MAIN(TestGameFileFormats)
#include "test_game_file_formats.moc"
