/*
 * Builds the about box: the application icon at 64 pixels square beside the version line, the
 * opening book's licence credit below, and a single OK button that accepts the dialog.
 */
#include "app/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/icons.h"

namespace {
constexpr int ICON_PIXELS = 64;
// The bundled opening book is made from this collection; its licence asks for the credit in
// these words, with the licence named.
const QString BOOK_CREDIT = QStringLiteral(
    "开局库由以下棋谱制作：<br>"
    "Source: Chinese Chess Practical Dataset (CCPD), Yu-Han Tseng, 2026, licensed under "
    "Creative Commons Attribution 4.0 International (CC BY 4.0).<br>"
    "<a href=\"https://creativecommons.org/licenses/by/4.0/\">"
    "https://creativecommons.org/licenses/by/4.0/</a>");
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("aboutDialog"));
  setWindowTitle(QStringLiteral("关于 Hanborel"));
  auto* icon = new QLabel(this);
  icon->setPixmap(ApplicationIcon().pixmap(ICON_PIXELS, ICON_PIXELS));
  auto* text = new QLabel(QStringLiteral("Hanborel 1.0 版"), this);
  text->setObjectName(QStringLiteral("version"));
  auto* credit = new QLabel(BOOK_CREDIT, this);
  credit->setObjectName(QStringLiteral("bookCredit"));
  credit->setWordWrap(true);
  // Rich text lets the credit's line breaks and link render. With external links on, clicking the
  // link opens it with the desktop's default handler instead of emitting a signal.
  credit->setTextFormat(Qt::RichText);
  credit->setOpenExternalLinks(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addSpacing(12);
  // Stretch factor 1 lets the version text take the row's spare width.
  row->addWidget(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(credit);
  layout->addWidget(buttons);
}
