/*
 * Keeps the engine list as a text file of [engine] sections made of key=value lines, and turns one
 * entry into the setup the engine driver starts from. Load gathers whole sections first and then
 * hands each one that has a program to Put, so loaded names are made unique the same way as names
 * added later. Save writes the same keys back in the form Load reads. Options are stored one per
 * line with tab-separated parts, and user values as a name, a tab and the value. SetupOf resolves
 * the program path and start folder against the current folder.
 */
#include "app/engine_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// One [engine] section per engine; a field with several parts separates them by tabs (no
// protocol word holds a tab), so names and values may hold spaces, '=' and Chinese text.
const QString SECTION = QStringLiteral("[engine]");
const QChar PART = QLatin1Char('\t');

// Any other text, including "detect", an empty value or a misspelt word, falls back to DETECT.
ProtocolChoice ChoiceOf(const QString& text) {
  if (text == QLatin1String("ucci")) return ProtocolChoice::UCCI;
  if (text == QLatin1String("uci")) return ProtocolChoice::UCI;
  return ProtocolChoice::DETECT;
}

// The parts are type word, name, default, min, max, then each choice, so a spin-like option "Hash"
// with default 16 in 1..1024 and no choices becomes the type word followed by
// "\tHash\t16\t1\t1024".
QString OptionText(const EngineOption& option) {
  QStringList parts{QString::fromLatin1(option_type_name(option.type)),
                    QString::fromStdString(option.name),
                    QString::fromStdString(option.default_value), QString::number(option.min),
                    QString::number(option.max)};
  for (const std::string& choice : option.choices) parts << QString::fromStdString(choice);
  return parts.join(PART);
}

// Reverses OptionText: fewer than five parts, an unknown type word or an empty name rejects the
// line. A min or max that does not parse becomes 0, and every part from the sixth on is a choice.
bool ReadOption(const QString& text, EngineOption* option) {
  const QStringList parts = text.split(PART);
  if (parts.size() < 5 || !option_type_of(parts[0].toStdString(), &option->type)) return false;
  option->name = parts[1].toStdString();
  option->default_value = parts[2].toStdString();
  option->min = parts[3].toLongLong();
  option->max = parts[4].toLongLong();
  for (qsizetype i = 5; i < parts.size(); ++i) option->choices.push_back(parts[i].toStdString());
  return !option->name.empty();
}

bool SameOption(const EngineOption& a, const EngineOption& b) {
  return a.name == b.name && a.type == b.type && a.default_value == b.default_value &&
         a.min == b.min && a.max == b.max && a.choices == b.choices;
}

}  // namespace

// DETECT and any value outside the enum fall out of the switch to "detect".
const char* protocol_choice_name(ProtocolChoice choice) {
  switch (choice) {
    case ProtocolChoice::UCCI:
      return "ucci";
    case ProtocolChoice::UCI:
      return "uci";
    case ProtocolChoice::DETECT:
      break;
  }
  return "detect";
}

// The options must match in count and then pairwise in order; `values` is a QMap, so the order its
// lines were read in does not matter.
bool EngineConfig::operator==(const EngineConfig& other) const {
  if (options.size() != other.options.size()) return false;
  for (size_t i = 0; i < options.size(); ++i)
    if (!SameOption(options[i], other.options[i])) return false;
  return name == other.name && author == other.author && program == other.program &&
         arguments == other.arguments && folder == other.folder && protocol == other.protocol &&
         values == other.values;
}

// Resolved against the current folder at the time of the call, not at start-up.
QString EngineList::DefaultPath() {
  return QDir::current().filePath(QStringLiteral("engines.ini"));
}

bool EngineList::Load(const QString& path, QString* error) {
  // The list is emptied first, so a file that cannot be opened leaves an empty list behind, not
  // the previous one.
  engines_.clear();
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("无法读取引擎列表 %1：%2").arg(path, file.errorString());
    return false;
  }
  // Sections are collected here and put only at the end, because a section's name and program are
  // known only after all its lines are read, and Put may rename it or derive its name.
  QList<EngineConfig> read;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  // Null until the first [engine] line, so lines before it are skipped; it is retaken after each
  // append because appending may move the list's elements.
  EngineConfig* current = nullptr;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.trimmed() == SECTION) {
      read.append(EngineConfig{});
      current = &read.last();
      continue;
    }
    // The line splits at its first '='; only the key is trimmed, so the value keeps its spaces and
    // any later '='.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (current == nullptr || equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1);
    if (key == QLatin1String("name")) {
      current->name = value;
    } else if (key == QLatin1String("author")) {
      current->author = value;
    } else if (key == QLatin1String("program")) {
      current->program = value;
    } else if (key == QLatin1String("argument")) {
      // Repeated argument lines add up in file order.
      current->arguments << value;
    } else if (key == QLatin1String("folder")) {
      current->folder = value;
    } else if (key == QLatin1String("protocol")) {
      current->protocol = ChoiceOf(value);
    } else if (key == QLatin1String("option")) {
      EngineOption option;
      if (ReadOption(value, &option)) current->options.push_back(option);
    } else if (key == QLatin1String("value")) {
      // The name must be non-empty (tab > 0); a line without a tab is dropped, and a repeated name
      // replaces the earlier value.
      const qsizetype tab = value.indexOf(PART);
      if (tab > 0) current->values.insert(value.left(tab), value.mid(tab + 1));
    }
  }
  // Two sections both named "X" load as "X" and "X (2)"; a section without a name takes its
  // program's file name.
  for (EngineConfig& config : read)
    if (!config.program.isEmpty()) Put(std::move(config));
  return true;
}

bool EngineList::Save(const QString& path, QString* error) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *error = QStringLiteral("无法写入引擎列表 %1：%2").arg(path, file.errorString());
    return false;
  }
  QString text;
  for (const EngineConfig& config : engines_) {
    text += SECTION + QLatin1Char('\n');
    text += QStringLiteral("name=%1\nauthor=%2\nprogram=%3\n")
                .arg(config.name, config.author, config.program);
    for (const QString& argument : config.arguments) text += "argument=" + argument + '\n';
    text += QStringLiteral("folder=%1\nprotocol=%2\n")
                .arg(config.folder, QString::fromLatin1(protocol_choice_name(config.protocol)));
    for (const EngineOption& option : config.options) text += "option=" + OptionText(option) + '\n';
    for (auto value = config.values.cbegin(); value != config.values.cend(); ++value)
      text += "value=" + value.key() + PART + value.value() + '\n';
    // A blank line between sections; Load skips it because it has no '='.
    text += QLatin1Char('\n');
  }
  file.write(text.toUtf8());
  if (!file.commit()) {
    *error = QStringLiteral("无法写入引擎列表 %1：%2").arg(path, file.errorString());
    return false;
  }
  return true;
}

QStringList EngineList::Names() const {
  QStringList names;
  for (const EngineConfig& config : engines_) names << config.name;
  return names;
}

const EngineConfig* EngineList::Find(const QString& name) const {
  // Returns the first match in list order; Put keeps names unique, so there is at most one.
  for (const EngineConfig& config : engines_)
    if (config.name == name) return &config;
  return nullptr;
}

void EngineList::Put(EngineConfig config, int index) {
  // An empty name becomes the program's file name, e.g. "/engines/xq" gives "xq".
  if (config.name.isEmpty()) config.name = QFileInfo(config.program).fileName();
  const QString base = config.name;
  // Numbers from 2 go behind the base name until no other engine has it: with "E" and "E (2)"
  // taken, a new "E" becomes "E (3)". The engine at `index` does not count, so replacing an entry
  // under its own name keeps that name.
  for (int number = 2;; ++number) {
    const EngineConfig* same = Find(config.name);
    if (same == nullptr || (index >= 0 && same == &engines_[index])) break;
    config.name = QStringLiteral("%1 (%2)").arg(base).arg(number);
  }
  // Any index outside the list, -1 included, appends.
  if (index >= 0 && index < engines_.size()) {
    engines_[index] = std::move(config);
  } else {
    engines_.append(std::move(config));
  }
}

void EngineList::Remove(int index) {
  // An index outside the list is ignored.
  if (index >= 0 && index < engines_.size()) engines_.removeAt(index);
}

EngineSetup SetupOf(const EngineConfig& config) {
  EngineSetup setup;
  setup.name = config.name.toStdString();
  // A relative path is read from the current folder, before the engine moves to its own.
  QString program = config.program;
  // Only a path with a '/' is made absolute; a bare program name is passed on unchanged.
  if (program.contains(QLatin1Char('/'))) program = QFileInfo(program).absoluteFilePath();
  QString folder = config.folder;
  // A bare program name with no folder given leaves the folder empty.
  if (folder.isEmpty() && program.contains(QLatin1Char('/')))
    folder = QFileInfo(program).absolutePath();
  setup.command.program = QFile::encodeName(program).toStdString();
  for (const QString& argument : config.arguments)
    setup.command.arguments.push_back(argument.toStdString());
  setup.command.folder = QFile::encodeName(folder).toStdString();
  // DETECT maps to UCCI with `detect` set, so UCCI is the first protocol tried.
  setup.protocol =
      config.protocol == ProtocolChoice::UCI ? EngineProtocol::UCI : EngineProtocol::UCCI;
  setup.detect = config.protocol == ProtocolChoice::DETECT;
  for (auto value = config.values.cbegin(); value != config.values.cend(); ++value)
    setup.options.emplace_back(value.key().toStdString(), value.value().toStdString());
  return setup;
}
