// config.ini: reading with and without a file, writing the window values and the rest, and
// files written by hand or by other programs.

#include <QtTest>

#include "app/level_setting.h"
#include "app/settings.h"
#include "engine/engine.h"
#include "engine/search/time_control.h"

class TestSettings : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void NoFileReadsZeroEverywhere();
  void ChangesAreWrittenAndReadBack();
  void WindowValuesAreWrittenOnTheirOwn();
  void KeysMatchWithoutRegardToBlanksAndCase();
  void KeepsWhatItDoesNotKnow();
  void BadValuesReadAsZero();
  void WindowValuesBeyondAnyScreenReadAsMissing();
  void LevelIsKeptByNameAndABadOneIsRefused();

 private:
  void WriteFile(const QByteArray& text);
  QByteArray ReadFile();

  // One temporary folder serves every test of this object; init deletes its config.ini, so each
  // test starts with no file unless it writes one with WriteFile.
  QTemporaryDir folder_;
  // The working directory from before init, which cleanup restores so the process does not stay
  // inside a folder that is deleted with the object.
  QString previous_folder_;
};

void TestSettings::init() {
  QVERIFY(folder_.isValid());
  // The result is ignored because a missing file is the normal case.
  QFile::remove(folder_.filePath("config.ini"));
  previous_folder_ = QDir::currentPath();
  // LoadSettings and SaveSettings find config.ini in the current directory, so each test's files
  // land in the temporary folder.
  QVERIFY(QDir::setCurrent(folder_.path()));
  // Whatever an earlier test left in memory must be overwritten by LoadSettings.
  time_settings = TimeControlSettings{7, 7, 7, 7, 7, 7, 7, 7, 7};
  time_loss = false;
  time_odds = TimeOdds{true, 7, 7, 7, 7};
  search_threads = 7;
  board_scheme = {2, 2, 2, 2, 3};
  window_settings = {7, 7, 7, 7, 7, 7};
  // NOVICE differs from the STRONGEST that a missing LEVEL key reads as, and the sevens match no
  // value a read produces, so every check after LoadSettings proves the value came from the read.
  play_level = Level::NOVICE;
}

void TestSettings::cleanup() {
  QDir::setCurrent(previous_folder_);
}

// QVERIFY in a void helper returns only from the helper, so the calling test goes on; the QFile
// closes and flushes as it leaves scope, before the test calls LoadSettings.
void TestSettings::WriteFile(const QByteArray& text) {
  QFile file(folder_.filePath("config.ini"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A file that cannot be opened reads as an empty array, so a missing config.ini compares like an
// empty one.
QByteArray TestSettings::ReadFile() {
  QFile file(folder_.filePath("config.ini"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSettings::NoFileReadsZeroEverywhere() {
  LoadSettings();
  const TimeControlSettings& t = time_settings;
  for (int value : {t.style, t.total_time, t.total_moves, t.first_time, t.first_moves,
                    t.second_time, t.second_moves, t.increment, t.operation}) {
    QCOMPARE(value, 0);
  }
  // A file without the time-odds and time-loss keys: equal times, and a flag loses.
  QVERIFY(!time_odds.on);
  QVERIFY(time_loss);
  QCOMPARE(search_threads, default_thread_count());  // the machine's cores, at most eight
  QCOMPARE(int(board_scheme.board), 0);
  QCOMPARE(int(board_scheme.piece_set), 0);
  QCOMPARE(int(board_scheme.background), 0);
  QCOMPARE(int(board_scheme.size), 0);
  QCOMPARE(int(board_scheme.location), 0);
  QCOMPARE(window_settings.width, 0);
  QCOMPARE(window_settings.info_height, 0);
  // A stored width of 0 counts as no window position, so MainWindowRect falls back to the default
  // size.
  QCOMPARE(MainWindowRect().size(), QSize(DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT));
  // With no LEVEL key the engine plays at full strength.
  QCOMPARE(play_level, Level::STRONGEST);
  QVERIFY(!QFile::exists(folder_.filePath("config.ini")));  // reading creates nothing
}

void TestSettings::ChangesAreWrittenAndReadBack() {
  LoadSettings();
  time_settings = TimeControlSettings{3, 600, 40, 3600, 40, 1800, 20, 300, 50};
  time_odds = TimeOdds{true, 120, 1800, 900, 500};
  time_loss = false;
  search_threads = 3;
  board_scheme = {1, 2, 1, 2, 3};
  SaveSettings();
  // The negative x of -20 reads back unchanged, so a window partly off the left edge is not
  // treated as missing.
  SaveWindowSettings(QRect(-20, 30, 1000, 700), QSize(250, 180));

  time_settings = TimeControlSettings{};
  time_odds = TimeOdds{};
  // Each value is set to differ from what was saved, so only a read from the file can restore the
  // saved one.
  time_loss = true;
  search_threads = 1;
  board_scheme = {};
  window_settings = {};
  LoadSettings();
  QVERIFY(time_odds.on);
  QCOMPARE(time_odds.total_time, 120);
  QCOMPARE(time_odds.first_time, 1800);
  QCOMPARE(time_odds.second_time, 900);
  QCOMPARE(time_odds.increment, 500);
  QVERIFY(!time_loss);
  const TimeControlSettings& t = time_settings;
  QCOMPARE(t.style, 3);
  QCOMPARE(t.total_time, 600);
  QCOMPARE(t.total_moves, 40);
  QCOMPARE(t.first_time, 3600);
  QCOMPARE(t.first_moves, 40);
  QCOMPARE(t.second_time, 1800);
  QCOMPARE(t.second_moves, 20);
  QCOMPARE(t.increment, 300);
  QCOMPARE(t.operation, 50);
  QCOMPARE(search_threads, 3);
  QCOMPARE(int(board_scheme.board), 1);
  QCOMPARE(int(board_scheme.piece_set), 2);
  QCOMPARE(int(board_scheme.background), 1);
  QCOMPARE(int(board_scheme.size), 2);
  QCOMPARE(int(board_scheme.location), 3);
  QCOMPARE(MainWindowRect(), QRect(-20, 30, 1000, 700));
  QCOMPARE(window_settings.info_width, 250);
  QCOMPARE(window_settings.info_height, 180);

  // Each key is written once, in its section.
  const QByteArray text = ReadFile();
  // STYLE is a key in two sections, so a count of 2 shows that neither was written twice.
  QCOMPARE(text.count("STYLE="), 2);  // TIME and CHESSMAN
  QVERIFY(text.contains("[CHESSBOARD]\nBOARD=1\n"));
  QVERIFY(text.contains("[ENGINE]\nTHREADS=3\n"));
  QVERIFY(text.contains("[WINDOWINFOPOS]\nPOSCX=250\nPOSCY=180\n"));
}

void TestSettings::WindowValuesAreWrittenOnTheirOwn() {
  WriteFile("[TIME]\nSTYLE=2\n[CHESSSIZE]\nSIZE=1\n");
  LoadSettings();
  TimeControlSettings changed = time_settings;
  changed.style = 3;  // changed in memory, not yet saved
  time_settings = changed;
  SaveWindowSettings(QRect(5, 6, 700, 500), QSize(200, 100));
  LoadSettings();
  QCOMPARE(time_settings.style, 2);
  QCOMPARE(int(board_scheme.size), 1);
  QCOMPARE(MainWindowRect(), QRect(5, 6, 700, 500));
}

// The file uses CRLF line ends and puts blanks and lower case in section names, key names and
// around the equals signs, and every one of these must still match.
void TestSettings::KeysMatchWithoutRegardToBlanksAndCase() {
  WriteFile(
      "[CHESSBOARD]\r\nBOARD =2\r\n"
      "[ background ]\r\n GROUD = 1\r\n"
      "[chessman]\r\nstyle=2\r\n"
      "[WINDOWPOS]\r\nPOSX=10\r\nPOSY =20\r\nPOSCX=800\r\nPOSCY = 600\r\n");
  LoadSettings();
  QCOMPARE(int(board_scheme.board), 2);
  QCOMPARE(int(board_scheme.background), 1);
  QCOMPARE(int(board_scheme.piece_set), 2);
  QCOMPARE(MainWindowRect(), QRect(10, 20, 800, 600));

  // Writing replaces those lines rather than adding second copies.
  board_scheme.board = 0;
  SaveSettings();
  const QByteArray text = ReadFile();
  // Both "BOARD =2" and "BOARD=0" would count here, so 1 shows the hand-written line was replaced
  // in place.
  QCOMPARE(text.count("\nBOARD"), 1);
  QVERIFY(text.contains("\nBOARD=0"));
  // The key sits under the section written as "[ background ]", and that section is still found
  // when writing rather than added a second time.
  QCOMPARE(text.count("GROUD"), 1);
}

void TestSettings::KeepsWhatItDoesNotKnow() {
  WriteFile("; written by hand\n[EXTRA]\nNAME=value\n\n[TIME]\nSTYLE=2\nOTHER=5\n");
  LoadSettings();
  SaveSettings();
  const QByteArray text = ReadFile();
  // The comment, the unknown section and its key stay first and in their order.
  QVERIFY(text.startsWith("; written by hand\n[EXTRA]\nNAME=value\n"));
  QVERIFY(text.contains("OTHER=5"));
  // Saving updates the existing TIME section, keeping its unknown OTHER key, instead of adding
  // another one.
  QCOMPARE(text.count("[TIME]"), 1);
}

void TestSettings::BadValuesReadAsZero() {
  WriteFile(
      "[TIME]\nSTYLE=abc\nINCREMENT=12 ; comment\nOPERATION=99999999999999\n"
      "[CHESSSIZE]\nSIZE=7\n[OUTPUT]\nLOCATION=-1\n[CHESSBOARD]\nBOARD\n"
      "[WINDOWPOS]\nPOSCX=0\nPOSCY=600\n[ENGINE]\nTHREADS=65\n");
  LoadSettings();
  QCOMPARE(time_settings.style, 0);
  // Text after the number is dropped, so "12 ; comment" reads as 12.
  QCOMPARE(time_settings.increment, 12);
  // A number too large for an int reads as 0 instead of being cut down.
  QCOMPARE(time_settings.operation, 0);
  QCOMPARE(search_threads, default_thread_count());  // beyond the most threads
  QCOMPARE(int(board_scheme.size), 0);               // no pictures for size 7
  // LOCATION=-1 reads as 0, and so does the BOARD line, which has no equals sign.
  QCOMPARE(int(board_scheme.location), 0);
  QCOMPARE(int(board_scheme.board), 0);
  // POSCX=0 makes the stored window missing even though POSCY=600 is valid.
  QCOMPARE(MainWindowRect().size(), QSize(DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT));
}

void TestSettings::WindowValuesBeyondAnyScreenReadAsMissing() {
  // Found by fuzzing: a corner at the largest int overflowed the window rectangle's right edge.
  WriteFile(
      "[WINDOWPOS]\nPOSX=2147483647\nPOSY=-2147483648\nPOSCX=2147483647\nPOSCY=600\n"
      "[WINDOWINFOPOS]\nPOSCX=99999999\nPOSCY=300\n");
  LoadSettings();
  // One bad value drops the whole main window rectangle to the default at 0,0.
  QCOMPARE(MainWindowRect(), QRect(0, 0, DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT));
  // The info width of 99999999 reads as 0 while the info height of 300 is kept, so each info value
  // is checked on its own.
  QCOMPARE(window_settings.info_width, 0);
  QCOMPARE(window_settings.info_height, 300);
}

void TestSettings::LevelIsKeptByNameAndABadOneIsRefused() {
  LoadSettings();
  play_level = Level::ADVANCED;
  SaveSettings();
  QVERIFY(ReadFile().contains("[ENGINE]\nTHREADS="));
  // The level is stored by its lowercase name.
  QVERIFY(ReadFile().contains("\nLEVEL=advanced\n"));
  play_level = Level::STRONGEST;
  LoadSettings();
  QCOMPARE(play_level, Level::ADVANCED);

  // Written by hand: the shown names read too; anything else plays at full strength, with a
  // message that names the value and the levels there are.
  const struct {
    const char* text;
    Level level;
    bool refused;
  } cases[] = {
      {"master", Level::MASTER, false},        {" 入门 ", Level::BEGINNER, false},
      {"特级大师", Level::GRANDMASTER, false}, {"grandmaster", Level::GRANDMASTER, false},
      {"", Level::STRONGEST, false},           {"expert", Level::STRONGEST, true},
      {"Master", Level::STRONGEST, true},      {"3", Level::STRONGEST, true},
  };
  for (const auto& c : cases) {
    QString refusal;
    // LevelFromSetting fills refusal only for refused text. An empty value gives STRONGEST without
    // a message, blanks around a name are ignored, and the case must match exactly, so "Master" is
    // refused.
    QCOMPARE(LevelFromSetting(QString::fromUtf8(c.text), &refusal), c.level);
    QCOMPARE(!refusal.isEmpty(), c.refused);
    if (c.refused) {
      QVERIFY2(refusal.contains(QString::fromUtf8(c.text)), qPrintable(refusal));
      // The message lists the levels, and "beginner" stands for that list.
      QVERIFY2(refusal.contains("beginner"), qPrintable(refusal));
    }
  }
  WriteFile("[ENGINE]\nLEVEL=expert\n");
  // ignoreMessage fails the test if LoadSettings does not log this warning, and keeps the warning
  // out of the output.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("LEVEL=expert is not a level"));
  LoadSettings();
  QCOMPARE(play_level, Level::STRONGEST);
  QCOMPARE(ReadFile(), QByteArray("[ENGINE]\nLEVEL=expert\n"));  // reading changes nothing
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
