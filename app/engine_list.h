#pragma once
// The engines the user has added in 引擎管理: for each its name, program, arguments, working
// folder, protocol and the options it reported with the values the user gave them. They are
// kept in "engines.ini" beside config.ini (the current folder), written through a temporary
// file so that a failed write leaves the old list whole.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "game/match/engine_driver.h"
#include "game/match/engine_protocol.h"

// How the program learns the engine's protocol: fixed, or by trying UCCI and then UCI.
enum class ProtocolChoice { UCCI, UCI, DETECT };

struct EngineConfig {
  QString name;  // as the engine calls itself, or as the user renamed it; unique in the list
  QString author;
  QString program;
  QStringList arguments;
  QString folder;  // where it starts; empty: the program's own folder
  ProtocolChoice protocol = ProtocolChoice::DETECT;
  std::vector<EngineOption> options;  // as it reported them
  QMap<QString, QString> values;      // the options the user set, sent before each game

  bool operator==(const EngineConfig& other) const;
};

class EngineList {
 public:
  // The file beside config.ini.
  static QString DefaultPath();

  // Reads the file; a missing file is an empty list. False with *error for a file that cannot
  // be read; entries without a program are left out.
  bool Load(const QString& path, QString* error);
  bool Save(const QString& path, QString* error) const;

  const QList<EngineConfig>& Engines() const { return engines_; }
  // Their names in list order, as the dialogs offer them.
  QStringList Names() const;
  // The engine of this name, or nullptr.
  const EngineConfig* Find(const QString& name) const;
  // Adds the engine, or replaces the one at `index` (-1: add). Its name is made unique with a
  // number behind it when another engine has it.
  void Put(EngineConfig config, int index = -1);
  void Remove(int index);

 private:
  QList<EngineConfig> engines_;
};

const char* protocol_choice_name(ProtocolChoice choice);

// How the driver starts the engine: a relative program path is read from the current folder,
// and the engine starts in its own folder unless another is given; the values the user set
// are its options.
EngineSetup SetupOf(const EngineConfig& config);
