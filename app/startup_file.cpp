#include "app/startup_file.h"

#include "app/hanborel_app.h"

bool OpenStartupFile(CHanborelApp& app, const QStringList& files) {
  // A game brought back from a crash is not dropped for it unasked.
  if (files.isEmpty() || !app.ReadyToOpenGame()) return false;
  return app.OpenGameFile(files.first());
}
