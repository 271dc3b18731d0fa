// 另存为: the game as PGN with its moves in Chinese, WXF or ICCS notation, or as XQF (its main
// line), the file type chosen by the dialog's filter.

#include <QDateTime>
#include <QFileDialog>

#include "app/hanborel_app.h"
#include "app/main_frame.h"
#include "app/settings.h"

namespace {

struct SaveFormat {
  QString filter;
  QString suffix;
  Notation notation;  // of a PGN file
};

const SaveFormat SAVE_FORMATS[] = {
    {QStringLiteral("PGN 棋谱，中文记谱 (*.pgn)"), QStringLiteral("pgn"), Notation::CHINESE},
    {QStringLiteral("PGN 棋谱，WXF 记谱 (*.pgn)"), QStringLiteral("pgn"), Notation::WXF},
    {QStringLiteral("PGN 棋谱，ICCS 记谱 (*.pgn)"), QStringLiteral("pgn"), Notation::ICCS},
    {QStringLiteral("XQF 棋谱 (*.xqf)"), QStringLiteral("xqf"), Notation::CHINESE},
};

const SaveFormat& FormatOf(const QString& filter) {
  for (const SaveFormat& format : SAVE_FORMATS) {
    if (format.filter == filter) return format;
  }
  return SAVE_FORMATS[0];
}

}  // namespace

void CHanborelApp::OnFileSaveAs() {
  QFileDialog dialog(frame_, QStringLiteral("另存为"), RememberedFolder(FileFolder::GAMES));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList filters;
  for (const SaveFormat& format : SAVE_FORMATS) filters.append(format.filter);
  dialog.setNameFilters(filters);
  // The notation the moves are shown in comes first.
  const SaveFormat& shown = SAVE_FORMATS[static_cast<int>(display_notation)];
  dialog.selectNameFilter(shown.filter);
  dialog.setDefaultSuffix(shown.suffix);
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog](const QString& filter) { dialog.setDefaultSuffix(FormatOf(filter).suffix); });
  QString name = DefaultGameFileName(QDateTime::currentDateTime());
  name.chop(3);
  dialog.selectFile(name + shown.suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  RememberFolder(FileFolder::GAMES, path);
  SaveGameFile(path, FormatOf(dialog.selectedNameFilter()).notation);
  UpdateCommandUi();
}
