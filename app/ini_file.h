#pragma once
// An INI-style profile file of [SECTION] headers and KEY=VALUE lines, read and written the way
// the classic private-profile calls do: section and key names match without regard to case or
// to blanks around them, the first of duplicate keys wins, and everything the program does not
// touch (other sections, comments, unknown keys) is kept as it stands when the file is written.

#include <QByteArray>
#include <QList>
#include <QString>

class IniFile {
 public:
  // Reads the file; a missing or unreadable file gives an empty profile.
  void Load(const QString& path);

  // The key's value as a decimal integer; 0 when the section, the key or a number is missing.
  int ReadInt(const QByteArray& section, const QByteArray& key) const;
  // The key's value when it lies in [low, high], else `fallback` (a missing key reads as 0, so
  // where 0 is no allowed value it keeps the fallback too).
  int ReadInt(const QByteArray& section, const QByteArray& key, int low, int high,
              int fallback) const;

  // Replaces the key's value, adding the key (and its section) when they are missing.
  void WriteInt(const QByteArray& section, const QByteArray& key, int value);

  // The key's value as UTF-8 text without the blanks around it; empty when it is missing.
  QString ReadString(const QByteArray& section, const QByteArray& key) const;
  // Like WriteInt; a line break in `value` would end the line, so it is written as a blank.
  void WriteString(const QByteArray& section, const QByteArray& key, const QString& value);

  // Writes through a temporary file that replaces the old one only when it is complete, so a
  // failed write leaves the previous file intact. Returns false on failure.
  bool Save(const QString& path) const;

 private:
  int FindSection(const QByteArray& section) const;            // line of the header, -1 if none
  int FindKey(int section_line, const QByteArray& key) const;  // line of the key, -1 if none
  int SectionEnd(int section_line) const;  // line after the section's last non-blank line
  const QByteArray* Value(const QByteArray& section, const QByteArray& key) const;
  void WriteValue(const QByteArray& section, const QByteArray& key, const QByteArray& value);

  QList<QByteArray> lines_;
};
