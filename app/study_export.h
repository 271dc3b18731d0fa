#pragma once
// The annotated game as a study to print or to save as PDF (打印棋谱, 导出棋谱 PDF): the players
// and event, then the main line in the notation shown, each move with its symbols, the words of
// its comment and its variations in brackets, and a board diagram (with the move's arrows and
// circles) after every move that has a comment, a symbol or a drawing, or after every N moves
// when N is chosen.

#include <QString>
#include <vector>

#include "game/game_record.h"
#include "game/notation.h"

class QPagedPaintDevice;
class QTextDocument;

struct StudyOptions {
  Notation notation = Notation::CHINESE;
  int diagram_every = 0;  // moves between diagrams; 0: after the annotated moves only
};

// Fills `document` with the study; returns the moves a diagram follows, in order.
std::vector<const TreeNode*> BuildStudyDocument(QTextDocument& document, const GameRecord& record,
                                                const StudyOptions& options);
// Lays the study out on `device` (a printer or a PDF writer), page after page.
void PrintStudy(QPagedPaintDevice& device, const GameRecord& record, const StudyOptions& options);
// Writes the study as a PDF file; false with `error` set when the file cannot be written.
bool ExportStudyPdf(const GameRecord& record, const StudyOptions& options, const QString& path,
                    QString* error);
