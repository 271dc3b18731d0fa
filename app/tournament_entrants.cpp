#include "app/tournament_entrants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString BUILT_IN_ENTRANT = QStringLiteral("Tervalo（内置）");

QString TervaloProgram() {
  const QDir folder(QCoreApplication::applicationDirPath());
  for (const QString& path : {folder.filePath(QStringLiteral("tervalo")),
                              folder.filePath(QStringLiteral("../cli/tervalo"))}) {
    if (QFileInfo(path).isExecutable()) return QFileInfo(path).canonicalFilePath();
  }
  return QString();
}

QList<Entrant> TournamentEntrants(const EngineList& engines) {
  QList<Entrant> entrants;
  Entrant tervalo;
  tervalo.name = BUILT_IN_ENTRANT;
  tervalo.setup.name = BUILT_IN_ENTRANT.toStdString();
  tervalo.setup.command.program = QFile::encodeName(TervaloProgram()).toStdString();
  tervalo.setup.command.folder =
      QFile::encodeName(QFileInfo(TervaloProgram()).absolutePath()).toStdString();
  entrants.append(tervalo);
  for (const EngineConfig& config : engines.Engines())
    entrants.append({config.name, SetupOf(config)});
  return entrants;
}
