// 视图 › 记谱方式: the notation of the move list, the engine's lines, the status line and the book
// page (kept in config.ini).

#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/move_list_view.h"

void CHanborelApp::OnNotation(Notation notation) {
  display_notation = notation;
  CMoveListView* list = frame_->InfoPanel()->MovePage();
  list->SetNotation(notation);
  list->ShowRecord(*game_record);
  UpdateCommandUi();
}
