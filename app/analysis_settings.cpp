#include "app/analysis_settings.h"

#include "app/ini_file.h"
#include "engine/multipv.h"

AnalysisSettings analysis_settings;

namespace {

constexpr const char* SECTION = "ANALYSIS";

// A key the file lacks (read as 0 where 0 is no allowed value) or one out of range keeps the
// default.
int Ranged(const IniFile& ini, const char* key, int low, int high, int fallback) {
  const int value = ini.ReadInt(SECTION, key);
  return value >= low && value <= high ? value : fallback;
}

}  // namespace

void ReadAnalysisSettings(const IniFile& ini) {
  const AnalysisSettings defaults;
  AnalysisSettings& s = analysis_settings;
  s.engine = ini.ReadString(SECTION, "ENGINE");
  s.lines = Ranged(ini, "LINES", MIN_MULTI_PV, MAX_MULTI_PV, defaults.lines);
  s.review_depth =
      Ranged(ini, "REVIEW_DEPTH", MIN_REVIEW_DEPTH, MAX_REVIEW_DEPTH, defaults.review_depth);
  s.review_seconds = Ranged(ini, "REVIEW_SECONDS", 0, MAX_REVIEW_SECONDS, defaults.review_seconds);
  s.mistake = Ranged(ini, "MISTAKE", 1, MAX_LOSS_THRESHOLD, defaults.mistake);
  s.blunder = Ranged(ini, "BLUNDER", 1, MAX_LOSS_THRESHOLD, defaults.blunder);
  if (s.blunder < s.mistake) s.blunder = s.mistake;
}

void WriteAnalysisSettings(IniFile& ini) {
  const AnalysisSettings& s = analysis_settings;
  ini.WriteString(SECTION, "ENGINE", s.engine);
  ini.WriteInt(SECTION, "LINES", s.lines);
  ini.WriteInt(SECTION, "REVIEW_DEPTH", s.review_depth);
  ini.WriteInt(SECTION, "REVIEW_SECONDS", s.review_seconds);
  ini.WriteInt(SECTION, "MISTAKE", s.mistake);
  ini.WriteInt(SECTION, "BLUNDER", s.blunder);
}
