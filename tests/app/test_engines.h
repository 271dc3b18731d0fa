#pragma once
// The other engines the tests start: tervalo itself, the scripted fake engine (its one argument
// picks how it misbehaves) and any program, each named in the engine list as the test says.

#include <QString>
#include <QStringList>
#include <utility>

#include "app/engine_list.h"

inline EngineConfig TestEngine(const QString& name, const QString& program, QStringList arguments,
                               ProtocolChoice protocol) {
  EngineConfig config;
  config.name = name;
  config.program = program;
  config.arguments = std::move(arguments);
  config.protocol = protocol;
  return config;
}

#ifdef TERVALO_BINARY
inline EngineConfig Tervalo(const char* name, ProtocolChoice protocol) {
  return TestEngine(QString::fromLatin1(name), QStringLiteral(TERVALO_BINARY), {}, protocol);
}
#endif

#ifdef FAKE_ENGINE_BINARY
inline EngineConfig Fake(const char* mode, ProtocolChoice protocol = ProtocolChoice::UCCI) {
  return TestEngine(QString::fromLatin1(mode), QStringLiteral(FAKE_ENGINE_BINARY),
                    {QString::fromLatin1(mode)}, protocol);
}
#endif
