// The game control's side of annotating: the symbols and comments the 棋谱 page sets, the
// comment box, and the drawing the board makes with the right button. The record keeps all of
// it in the moves; here the commands reach it.

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "app/board_view.h"
#include "app/command_ids.h"
#include "app/comment_box.h"
#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/move_list_view.h"
#include "app/study_export.h"
#include "game/comment_marks.h"
#include "game/move_symbols.h"

void CHanborelApp::ConnectAnnotation() {
  CMoveListView* list = frame_->InfoPanel()->MovePage();
  CCommentBox* box = frame_->InfoPanel()->CommentBox();
  connect(list, &CMoveListView::SymbolChosen, this, &CHanborelApp::SetMoveSymbol);
  connect(list, &CMoveListView::CommentEditChosen, box, &CCommentBox::Edit);
  connect(list, &CMoveListView::CommentDeleteChosen, this,
          [this](const TreeNode* node) { SetCommentWords(node, QString()); });
  connect(box, &CCommentBox::CommentKept, this, &CHanborelApp::SetCommentWords);
  connect(frame_->Action(ID_PRINT_STUDY), &QAction::triggered, this, &CHanborelApp::OnPrintStudy);
  connect(frame_->Action(ID_EXPORT_STUDY), &QAction::triggered, this, &CHanborelApp::OnExportStudy);
  // The symbol keys work wherever the focus is in the window.
  frame_->addActions(list->SymbolKeys());
  // The right button's drawing belongs to the shown position's move (the start's comment before
  // the first move).
  connect(view_, &CHanborelView::ArrowDrawn, this, [this](BoardArrow arrow) {
    const TreeNode* node = game_record->Current();
    game_record->SetComment(node, with_toggled_arrow(node->comment, arrow));
  });
  connect(view_, &CHanborelView::SquareMarked, this, [this](MarkedSquare square) {
    const TreeNode* node = game_record->Current();
    game_record->SetComment(node, with_toggled_square(node->comment, square));
  });
  ShowAnnotation();
}

void CHanborelApp::ShowAnnotation() {
  CCommentBox* box = frame_->InfoPanel()->CommentBox();
  if (box->Edited() != nullptr && !game_record->Tree().Contains(box->Edited())) box->Drop();
  box->ShowNode(game_record->Current());
  const CommentParts parts = split_comment(game_record->Current()->comment);
  view_->SetDrawing(parts.arrows, parts.squares);
}

void CHanborelApp::SetMoveSymbol(const TreeNode* node, int nag) {
  if (node == nullptr) node = game_record->Current();
  if (node->parent == nullptr || !game_record->Tree().Contains(node)) return;
  std::vector<int> nags = node->nags;
  if (nag == 0) {
    std::erase_if(nags, [](int had) { return had >= NAG_GOOD && had <= NAG_DUBIOUS; });
  } else {
    nags = toggled_nag(nags, nag);
  }
  if (nags != node->nags) game_record->SetNags(node, std::move(nags));
}

void CHanborelApp::SetCommentWords(const TreeNode* node, const QString& words) {
  if (!game_record->Tree().Contains(node)) return;
  const std::string comment = with_comment_words(node->comment, words.toStdString());
  if (comment != node->comment) game_record->SetComment(node, comment);
}

namespace {

// How often a diagram comes, asked of the user; false when they cancel.
bool AskStudyOptions(QWidget* parent, Notation notation, StudyOptions* options) {
  bool ok = false;
  options->notation = notation;
  options->diagram_every = QInputDialog::getInt(
      parent, QStringLiteral("棋图"),
      QStringLiteral("每隔几步加一幅棋图（0：只在有注释、符号或标记的着法之后）："), 0, 0, 500, 1,
      &ok);
  return ok;
}

}  // namespace

void CHanborelApp::OnPrintStudy() {
  StudyOptions options;
  if (!AskStudyOptions(frame_, frame_->InfoPanel()->MovePage()->GetNotation(), &options)) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, frame_);
  if (dialog.exec() == QDialog::Accepted) PrintStudy(printer, *game_record, options);
}

void CHanborelApp::OnExportStudy() {
  StudyOptions options;
  if (!AskStudyOptions(frame_, frame_->InfoPanel()->MovePage()->GetNotation(), &options)) return;
  const QString path = QFileDialog::getSaveFileName(frame_, QStringLiteral("导出棋谱 PDF"),
                                                    QString(), QStringLiteral("PDF 文件 (*.pdf)"));
  if (path.isEmpty()) return;
  QString error;
  if (!ExportStudyPdf(*game_record, options, path, &error)) ShowMessageBox(frame_, error);
}
