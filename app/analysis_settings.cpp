/*
 * Holds the program-wide analysis_settings and carries them to and from the ANALYSIS section of an
 * IniFile, each field under the same key name both ways.
 */
#include "app/analysis_settings.h"

#include "app/ini_file.h"
#include "engine/multipv.h"

AnalysisSettings analysis_settings;

namespace {

constexpr const char* SECTION = "ANALYSIS";

}  // namespace

void ReadAnalysisSettings(const IniFile& ini) {
  // A default-built struct supplies every fallback, so the defaults live only in the member
  // initializers.
  const AnalysisSettings defaults;
  AnalysisSettings& s = analysis_settings;
  s.engine = ini.ReadString(SECTION, "ENGINE");
  s.second_engine = ini.ReadString(SECTION, "SECOND_ENGINE");
  s.lines = ini.ReadInt(SECTION, "LINES", MIN_MULTI_PV, MAX_MULTI_PV, defaults.lines);
  s.review_depth = ini.ReadInt(SECTION, "REVIEW_DEPTH", MIN_REVIEW_DEPTH, MAX_REVIEW_DEPTH,
                               defaults.review_depth);
  s.review_seconds =
      ini.ReadInt(SECTION, "REVIEW_SECONDS", 0, MAX_REVIEW_SECONDS, defaults.review_seconds);
  s.mistake = ini.ReadInt(SECTION, "MISTAKE", 1, MAX_LOSS_THRESHOLD, defaults.mistake);
  s.blunder = ini.ReadInt(SECTION, "BLUNDER", 1, MAX_LOSS_THRESHOLD, defaults.blunder);
  // Keeps the blunder threshold at or above the mistake threshold: MISTAKE=400 with BLUNDER=300
  // reads as 400 for both.
  if (s.blunder < s.mistake) s.blunder = s.mistake;
  // A missing key would read as 0: a config.ini of an earlier version keeps the arrows on.
  const QString arrows = ini.ReadString(SECTION, "ARROWS");
  // Any non-empty text other than "0" reads as on, so "1" and "yes" both keep the arrows.
  s.arrows = arrows.isEmpty() ? defaults.arrows : arrows != QStringLiteral("0");
}

void WriteAnalysisSettings(IniFile& ini) {
  const AnalysisSettings& s = analysis_settings;
  ini.WriteString(SECTION, "ENGINE", s.engine);
  ini.WriteString(SECTION, "SECOND_ENGINE", s.second_engine);
  ini.WriteInt(SECTION, "LINES", s.lines);
  ini.WriteInt(SECTION, "REVIEW_DEPTH", s.review_depth);
  ini.WriteInt(SECTION, "REVIEW_SECONDS", s.review_seconds);
  ini.WriteInt(SECTION, "MISTAKE", s.mistake);
  ini.WriteInt(SECTION, "BLUNDER", s.blunder);
  ini.WriteInt(SECTION, "ARROWS", s.arrows ? 1 : 0);
}
