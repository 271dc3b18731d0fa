#include "app/startup_file.h"

#include "app/hanborel_app.h"

bool OpenStartupFile(CHanborelApp& app, const QStringList& files) {
  if (files.isEmpty()) return false;
  return app.OpenGameFile(files.first());
}
