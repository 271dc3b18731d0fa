#pragma once
// The engines a tournament in the program can take: Tervalo, the program's own tervalo (the
// one place where its playing levels will be offered beside it), and every engine of 引擎管理.

#include <QList>
#include <QString>

#include "app/engine_list.h"
#include "game/match/engine_driver.h"

struct Entrant {
  QString name;  // as the window lists it and the game file names it
  EngineSetup setup;
};

// The name the program's own engine takes part under.
extern const QString BUILT_IN_ENTRANT;

// The program's own engine: tervalo beside the program (installed), or in the build's cli/;
// empty when there is none.
QString TervaloProgram();

// Tervalo first, then the engines of the list in its order.
QList<Entrant> TournamentEntrants(const EngineList& engines);
