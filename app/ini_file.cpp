/*
 * Keeps the whole profile as a list of raw byte lines, so any text the program does not change is
 * written back exactly as it was read. A reader finds the first header that matches the section,
 * then the first KEY= line before the next header, and parses the text after that line's first
 * '='. A writer rewrites that key line in place, inserts a new key after the section's last
 * non-blank line, or appends a new section at the end. Load must come first, since lines_ is
 * otherwise empty. Save ends every line with LF alone.
 */
#include "app/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <charconv>

namespace {

// A trimmed line that starts with '[' and contains ']' is a header, and text after the ']' is
// ignored: "[ENGINE] ;x" names ENGINE. "[ENGINE" without a ']' is treated as an ordinary line.
bool IsSectionHeader(const QByteArray& line, QByteArray* name) {
  const QByteArray text = line.trimmed();
  if (!text.startsWith('[')) return false;
  const int close = text.indexOf(']');
  if (close < 0) return false;
  *name = text.mid(1, close - 1).trimmed();
  return true;
}

bool SameName(const QByteArray& a, const QByteArray& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Leading decimal integer of a value, as the profile reader takes it ("12 ;comment" is 12).
int ParseInt(const QByteArray& value) {
  const QByteArray text = value.trimmed();
  const char* first = text.constData();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  int result = 0;
  const auto [end, error] = std::from_chars(first, last, result);
  if (error != std::errc() || end == first) return 0;
  return result;
}

}  // namespace

void IniFile::Load(const QString& path) {
  lines_.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray data = file.readAll();
  for (QByteArray line : data.split('\n')) {
    // Lines from CRLF files lose their '\r'; Save then writes them back with LF only.
    if (line.endsWith('\r')) line.chop(1);
    lines_.append(line);
  }
  while (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

int IniFile::FindSection(const QByteArray& section) const {
  QByteArray name;
  for (int i = 0; i < lines_.size(); ++i) {
    if (IsSectionHeader(lines_[i], &name) && SameName(name, section)) return i;
  }
  return -1;
}

int IniFile::FindKey(int section_line, const QByteArray& key) const {
  QByteArray name;
  for (int i = section_line + 1; i < lines_.size(); ++i) {
    if (IsSectionHeader(lines_[i], &name)) break;
    const int equals = lines_[i].indexOf('=');
    if (equals > 0 && SameName(lines_[i].left(equals), key)) return i;
  }
  return -1;
}

int IniFile::SectionEnd(int section_line) const {
  QByteArray name;
  int end = section_line + 1;
  for (int i = section_line + 1; i < lines_.size(); ++i) {
    if (IsSectionHeader(lines_[i], &name)) break;
    // Trailing blank lines stay below an inserted key. Example: header, key, blank line, next
    // header gives an end just after the key, so a new key goes before the blank line.
    if (!lines_[i].trimmed().isEmpty()) end = i + 1;
  }
  return end;
}

const QByteArray* IniFile::Value(const QByteArray& section, const QByteArray& key) const {
  const int section_line = FindSection(section);
  if (section_line < 0) return nullptr;
  const int key_line = FindKey(section_line, key);
  return key_line < 0 ? nullptr : &lines_[key_line];
}

int IniFile::ReadInt(const QByteArray& section, const QByteArray& key) const {
  const QByteArray* line = Value(section, key);
  // The value starts after the first '=', so "A=1=2" reads as 1.
  return line ? ParseInt(line->mid(line->indexOf('=') + 1)) : 0;
}

int IniFile::ReadInt(const QByteArray& section, const QByteArray& key, int low, int high,
                     int fallback) const {
  const int value = ReadInt(section, key);
  return value >= low && value <= high ? value : fallback;
}

QString IniFile::ReadString(const QByteArray& section, const QByteArray& key) const {
  const QByteArray* line = Value(section, key);
  return line ? QString::fromUtf8(line->mid(line->indexOf('=') + 1).trimmed()) : QString();
}

void IniFile::WriteInt(const QByteArray& section, const QByteArray& key, int value) {
  WriteValue(section, key, QByteArray::number(value));
}

void IniFile::WriteString(const QByteArray& section, const QByteArray& key, const QString& value) {
  QByteArray text = value.toUtf8();
  text.replace('\n', ' ').replace('\r', ' ');
  WriteValue(section, key, text.trimmed());
}

void IniFile::WriteValue(const QByteArray& section, const QByteArray& key,
                         const QByteArray& value) {
  const QByteArray line = key.trimmed() + '=' + value;
  int section_line = FindSection(section);
  if (section_line < 0) {
    // Puts a blank line before the new header unless the file already ends with one.
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QByteArray());
    lines_.append('[' + section.trimmed() + ']');
    lines_.append(line);
    return;
  }
  const int key_line = FindKey(section_line, key);
  if (key_line >= 0) {
    // The whole line is replaced, so the key is written with the caller's spelling and any text
    // after the old value is dropped.
    lines_[key_line] = line;
  } else {
    lines_.insert(SectionEnd(section_line), line);
  }
}

bool IniFile::Save(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QByteArray& line : lines_) {
    file.write(line);
    file.write("\n");
  }
  return file.commit();
}
