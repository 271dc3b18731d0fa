/*
 * Lists the engines a tournament can take. The program's own engine comes first, found as an
 * executable beside the application or in a sibling cli folder. Each engine of the given list
 * follows in its order, each made into a setup by SetupOf.
 */
#include "app/tournament_entrants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

const QString BUILT_IN_ENTRANT = QStringLiteral("Tervalo（内置）");

QString TervaloProgram() {
  const QDir folder(QCoreApplication::applicationDirPath());
  for (const QString& path : {folder.filePath(QStringLiteral("tervalo")),
                              folder.filePath(QStringLiteral("../cli/tervalo"))}) {
    // The first executable candidate is taken, and its canonical path resolves the "../" of the
    // second one.
    if (QFileInfo(path).isExecutable()) return QFileInfo(path).canonicalFilePath();
  }
  return QString();
}

QList<Entrant> TournamentEntrants(const EngineList& engines) {
  EngineConfig tervalo;
  tervalo.name = BUILT_IN_ENTRANT;
  tervalo.program = TervaloProgram();  // empty when it is missing, which the window refuses
  tervalo.protocol = ProtocolChoice::UCCI;
  QList<Entrant> entrants{{tervalo.name, SetupOf(tervalo)}};
  for (const EngineConfig& config : engines.Engines())
    entrants.append({config.name, SetupOf(config)});
  return entrants;
}
