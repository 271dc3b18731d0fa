/*
 * Builds the study as HTML in a QTextDocument and prints it. Writer walks the main line from the
 * root and advances its own GuiBoard by hand after each move. MoveHtml writes each move and
 * VariationHtml recurses into side lines. After annotated moves, or every diagram_every plies, an
 * off-screen CHanborelView renders the board into an image resource named diagramN.
 * BuildStudyDocument returns the nodes those diagrams follow, PrintStudy lays the document out on
 * a paged device, and ExportStudyPdf prints into a .part file that it renames to the target.
 */
#include "app/study_export.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include "app/board_view.h"
#include "game/comment_marks.h"
#include "game/move_symbols.h"

namespace {

constexpr int DIAGRAM_WIDTH = 240;  // points of the page's text
constexpr int PDF_RESOLUTION = 300;

QString Escaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

// The position after `node` with its drawing, as the board view paints it.
QImage DiagramOf(CHanborelView& view, const GuiBoard& board, const TreeNode& node) {
  const CommentParts parts = split_comment(node.comment);
  // The root has no move, so the start position is shown with an empty last move.
  view.ShowPosition(board, node.parent != nullptr ? node.move : GuiMove{});
  view.SetDrawing(parts.arrows, parts.squares);
  const BoardGeometry& g = view.Geometry();
  // The board's area plus its margins on both sides.
  const QRect area(0, 0, g.area.width() + 2 * BOARD_LEFT, g.area.height() + 2 * BOARD_TOP);
  QImage image(area.size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.Paint(painter, area);
  return image;
}

// Any comment text, arrow, circled square or move symbol counts.
bool Annotated(const TreeNode& node) {
  const CommentParts parts = split_comment(node.comment);
  return !parts.text.empty() || !parts.arrows.empty() || !parts.squares.empty() ||
         !nags_text(node.nags).empty();
}

// Holds references, so the document, record and options must outlive it; html is built up and
// given to the document only at the end of Write.
struct Writer {
  Writer(QTextDocument& target, const GameRecord& game, const StudyOptions& chosen)
      : document(target), record(game), options(chosen) {}

  QTextDocument& document;
  const GameRecord& record;
  const StudyOptions& options;
  CHanborelView view;
  std::vector<const TreeNode*> diagrams;
  QString html;

  QString MoveHtml(const GuiBoard& board, const TreeNode& node, bool numbered) {
    // Counts plies from Red's first move. With Red first, node.ply 1 gives 0 and "1. ", and
    // node.ply 4 gives 3 and "2... ". With Black first, node.ply 1 gives 1, a Black move.
    const int ply = node.ply - 1 + (record.FirstSide() == SIDE_BLACK ? 1 : 0);
    QString text;
    if (ply % 2 == 0) {
      text += QString::number(ply / 2 + 1) + QStringLiteral(". ");
    } else if (numbered) {
      text += QString::number(ply / 2 + 1) + QStringLiteral("... ");
    }
    // Trimmed before escaping, so no padding ends up inside the bold.
    text += QStringLiteral("<b>") +
            QString::fromStdString(MoveText(board, node.move, options.notation))
                .trimmed()
                .toHtmlEscaped() +
            Escaped(nags_text(node.nags)) + QStringLiteral("</b> ");
    const std::string words = comment_words(node.comment);
    if (!words.empty()) text += QStringLiteral("<i>") + Escaped(words) + QStringLiteral("</i> ");
    return text;
  }

  // A variation's moves in brackets, with the variations inside it.
  QString VariationHtml(const TreeNode* first, GuiBoard board) {
    QString text = QStringLiteral("(");
    // A variation's first move always carries its number.
    bool numbered = true;
    for (const TreeNode* node = first; node != nullptr; node = node->main_child()) {
      text += MoveHtml(board, *node, numbered);
      // After a commented move, the next one repeats its number.
      numbered = !comment_words(node->comment).empty();
      // The first node's siblings are the caller's variations, this one among them; writing them
      // here would recurse into itself.
      if (node != first) {
        // children[0] continues the line, and the rest are alternatives. They are written before
        // the board advances, so each starts from the position the move was played in.
        for (size_t i = 1; i < node->parent->children.size(); ++i) {
          text += VariationHtml(node->parent->children[i].get(), board);
          numbered = true;
        }
      }
      // The moving piece overwrites whatever stood on `to`, which is how captures leave the board.
      board.squares[node->move.from] = 0;
      board.squares[node->move.to] = node->move.piece;
    }
    return text.trimmed() + QStringLiteral(") ");
  }

  void AddDiagram(const GuiBoard& board, const TreeNode& node) {
    // Named by the count so far (diagram0, diagram1, …), so each resource name is unique.
    const QString name = QStringLiteral("diagram%1").arg(diagrams.size());
    document.addResource(QTextDocument::ImageResource, QUrl(name), DiagramOf(view, board, node));
    // The trailing <p> reopens a paragraph for the moves after the image.
    html += QStringLiteral("<p align=\"center\"><img src=\"%1\" width=\"%2\"></p><p>")
                .arg(name)
                .arg(DIAGRAM_WIDTH);
    diagrams.push_back(&node);
  }

  void Write() {
    html = QStringLiteral("<h2>") + Escaped(record.RedName()) + QStringLiteral(" — ") +
           Escaped(record.BlackName()) + QStringLiteral("</h2>");
    const std::string event = record.Tag("Event");
    // A "?" event is a placeholder and is left out.
    if (!event.empty() && event != "?") html += QStringLiteral("<p>") + Escaped(event) + "</p>";
    const TreeNode* root = record.Tree().root();
    GuiBoard board = record.Moves().start();
    html += QStringLiteral("<p>");
    if (Annotated(*root)) {
      const std::string words = comment_words(root->comment);
      if (!words.empty()) html += QStringLiteral("<i>") + Escaped(words) + QStringLiteral("</i>");
      AddDiagram(board, *root);
    }
    bool numbered = true;
    for (const TreeNode* node = root->main_child(); node != nullptr; node = node->main_child()) {
      html += MoveHtml(board, *node, numbered);
      numbered = false;
      for (size_t i = 1; i < node->parent->children.size(); ++i) {
        html += VariationHtml(node->parent->children[i].get(), board);
        numbered = true;
      }
      board.squares[node->move.from] = 0;
      board.squares[node->move.to] = node->move.piece;
      // Counted in plies: diagram_every 10 gives diagrams after plies 10, 20 and so on; the > 0
      // test also keeps the modulo off zero.
      const bool every = options.diagram_every > 0 && node->ply % options.diagram_every == 0;
      if (Annotated(*node) || every) {
        AddDiagram(board, *node);
        // After a diagram, the next move repeats its number.
        numbered = true;
      }
    }
    html += QStringLiteral(" ") + Escaped(result_token(record.Outcome().result)) +
            QStringLiteral("</p>");
    document.setHtml(html);
  }
};

}  // namespace

std::vector<const TreeNode*> BuildStudyDocument(QTextDocument& document, const GameRecord& record,
                                                const StudyOptions& options) {
  Writer writer(document, record, options);
  writer.Write();
  return writer.diagrams;
}

void PrintStudy(QPagedPaintDevice& device, const GameRecord& record, const StudyOptions& options) {
  QTextDocument document;
  BuildStudyDocument(document, record, options);
  document.print(&device);
}

bool ExportStudyPdf(const GameRecord& record, const StudyOptions& options, const QString& path,
                    QString* error) {
  // Written beside the target and renamed over it: a failure leaves an earlier file whole.
  const QString part = path + QStringLiteral(".part");
  {
    // Scoped so the writer finishes and closes the file before its size is checked.
    QPdfWriter writer(part);
    writer.setResolution(PDF_RESOLUTION);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(QString::fromStdString(record.RedName() + " — " + record.BlackName()));
    PrintStudy(writer, record, options);
  }
  // A missing or empty file counts as a failed write.
  if (QFileInfo(part).size() <= 0) {
    QFile::remove(part);
    *error = QStringLiteral("无法写入文件 %1").arg(path);
    return false;
  }
  // QFile::rename does not replace an existing file, so the target is removed first.
  QFile::remove(path);
  if (!QFile::rename(part, path)) {
    QFile::remove(part);
    *error = QStringLiteral("无法写入文件 %1").arg(path);
    return false;
  }
  return true;
}
