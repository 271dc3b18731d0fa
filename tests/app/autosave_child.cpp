// Not a test: the program the autosave test kills. It plays two moves, waits until the game is
// copied to its autosave slot, says "saved" on its standard output and waits to be killed. The
// test gives it its working folder and XDG_DATA_HOME.

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "app/autosave.h"
#include "app/hanborel_app.h"
#include "app/message_box.h"

namespace {

GuiMove MoveOf(int from, int to) {
  const GuiBoard& board = game_record->Board();
  return GuiMove{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                 static_cast<int8_t>(to)};
}

void Ignore(QWidget*, const QString&) {}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  SetMessageBoxHook(Ignore);
  CHanborelApp hanborel;
  if (!hanborel.InitInstance()) return 1;
  hanborel.OnHumanMove(MoveOf(72, 42));  // 炮二平五
  hanborel.OnHumanMove(MoveOf(79, 67));  // 马８进７
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!QFile::exists(hanborel.AutosaveSlot()->Path())) return;
    poll.stop();
    std::printf("saved\n");
    std::fflush(stdout);
  });
  poll.start(10);
  return application.exec();
}
