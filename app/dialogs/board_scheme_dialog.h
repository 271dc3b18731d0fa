#pragma once
// "界面方案设置": background, piece size, info-panel location, board picture, piece set and
// sound, each a group of radio buttons named after its choice ("backgroundMarble", "sizeSmall",
// "panelLeft", "board2", "pieces3"; the check box "soundOn").

#include <QDialog>

#include "app/settings.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;

class CBoardSchemeDlg : public QDialog {
  Q_OBJECT
 public:
  CBoardSchemeDlg(const BoardScheme& scheme, bool sound_on, QWidget* parent = nullptr);

  // The values chosen (the ones given until the user changes them).
  BoardScheme Scheme() const;
  bool SoundOn() const;

 private:
  QButtonGroup* AddGroup(QGridLayout* grid, const QString& title,
                         std::initializer_list<std::pair<const char*, QString>> buttons, int value);

  QButtonGroup* background_;
  QButtonGroup* size_;
  QButtonGroup* location_;
  QButtonGroup* board_;
  QButtonGroup* piece_set_;
  QCheckBox* sound_;
};
