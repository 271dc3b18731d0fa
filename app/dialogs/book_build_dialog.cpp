/*
 * Runs build_book on a worker thread and shows its progress. The constructor points the request's
 * progress and cancelled callbacks at the mutex-guarded progress_ and the atomic cancel_asked_.
 * The first show starts the thread, and a timer copies progress_ into the labels. Reject while
 * running only raises the flag; the worker's end is queued back as Finished, which joins the
 * thread, stores the result and closes the dialog.
 */
#include "app/dialogs/book_build_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <system_error>

#include "app/thread_priority.h"

namespace {

// The labels are refreshed from the builder's progress every 100 ms while it runs.
constexpr int REFRESH_MS = 100;

QString PhaseText(BookBuildPhase phase) {
  switch (phase) {
    case BOOK_PHASE_PARSING:
      return QStringLiteral("读取棋谱");
    case BOOK_PHASE_MERGING:
      return QStringLiteral("合并排序文件，写入开局库");
    default:
      return QStringLiteral("完成");
  }
}

}  // namespace

CBookBuildDlg::CBookBuildDlg(BookBuildRequest request, QWidget* parent)
    : QDialog(parent),
      request_(std::move(request)),
      phase_(new QLabel(this)),
      games_(new QLabel(this)),
      records_(new QLabel(this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this)),
      refresh_(new QTimer(this)) {
  setObjectName(QStringLiteral("book_build"));
  setWindowTitle(QStringLiteral("制作开局库"));
  setModal(true);
  phase_->setObjectName(QStringLiteral("phase"));
  games_->setObjectName(QStringLiteral("games"));
  records_->setObjectName(QStringLiteral("records"));
  cancel_->setObjectName(QStringLiteral("cancel"));
  auto* busy = new QProgressBar(this);
  busy->setRange(0, 0);  // the collection's size in games is not known beforehand
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &CBookBuildDlg::reject);

  auto* layout = new QVBoxLayout(this);
  for (QWidget* widget : {static_cast<QWidget*>(phase_), static_cast<QWidget*>(games_),
                          static_cast<QWidget*>(records_), static_cast<QWidget*>(busy),
                          static_cast<QWidget*>(buttons)}) {
    layout->addWidget(widget);
  }
  setMinimumWidth(360);

  // Both callbacks run on the builder's thread. progress only copies into progress_ under the
  // mutex, and cancelled only reads the atomic flag, so all widget work stays on the GUI thread.
  request_.progress = [this](const BookBuildProgress& progress) {
    std::lock_guard<std::mutex> lock(progress_mutex_);
    progress_ = progress;
  };
  request_.cancelled = [this] { return cancel_asked_.load(); };
  connect(refresh_, &QTimer::timeout, this, &CBookBuildDlg::ShowProgress);
  ShowProgress();
}

CBookBuildDlg::~CBookBuildDlg() {
  // A build still running when the dialog is destroyed is told to stop and waited for, because its
  // callbacks capture this.
  if (worker_.joinable()) {
    cancel_asked_ = true;
    worker_.join();
  }
}

void CBookBuildDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent can come again after the dialog is hidden and shown again; started_ keeps it to one
  // build.
  if (started_) return;
  started_ = true;
  try {
    worker_ = std::thread([this] {
      LowerThreadPriority();
      const int result = build_book(request_, &stats_);
      // Finished is queued to the dialog's thread, so it runs there after build_book has returned,
      // not on the worker.
      QMetaObject::invokeMethod(
          this, [this, result] { Finished(result); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // std::thread throws when no thread can be started. The build then ends as BOOK_BUILD_FAILED,
    // queued so that done runs after showEvent has returned.
    QMetaObject::invokeMethod(
        this, [this] { Finished(BOOK_BUILD_FAILED); }, Qt::QueuedConnection);
    return;
  }
  refresh_->start(REFRESH_MS);
}

void CBookBuildDlg::ShowProgress() {
  BookBuildProgress progress;
  {
    std::lock_guard<std::mutex> lock(progress_mutex_);
    progress = progress_;
  }
  phase_->setText(
      QStringLiteral("阶段：%1")
          .arg(cancel_asked_.load() ? QStringLiteral("正在取消……") : PhaseText(progress.phase)));
  games_->setText(QStringLiteral("已读棋局：%1").arg(progress.games));
  records_->setText(QStringLiteral("走法记录：%1").arg(progress.records));
}

void CBookBuildDlg::reject() {
  // With no thread to stop, either before the start or once Finished has joined it, the dialog
  // closes as usual.
  if (!worker_.joinable()) {
    QDialog::reject();
    return;
  }
  // The dialog stays open; it closes from Finished once the builder has seen the flag and
  // returned.
  cancel_asked_ = true;
  cancel_->setEnabled(false);
  ShowProgress();
}

void CBookBuildDlg::Finished(int result) {
  if (worker_.joinable()) worker_.join();
  refresh_->stop();
  result_ = result;
  ShowProgress();
  // Only BOOK_BUILT accepts. A cancelled, empty or failed build rejects, with its code kept in
  // result_.
  done(result == BOOK_BUILT ? QDialog::Accepted : QDialog::Rejected);
}

QString BookBuildMessage(int result, const BookBuildStats& stats, const QString& collection) {
  switch (result) {
    case BOOK_BUILT:
      return QStringLiteral("开局库制作完成：读入 %1 局，%2 步；开局库共有 %3 个局面。")
          .arg(stats.games)
          .arg(stats.moves)
          .arg(stats.unique_positions);
    case BOOK_BUILD_CANCELLED:
      return QStringLiteral("开局库制作已取消，原来的开局库保持不变。");
    case BOOK_BUILD_NO_INPUT:
      return QStringLiteral("无法读取棋谱文件：%1").arg(collection);
    case BOOK_BUILD_EMPTY:
      return QStringLiteral("棋谱文件中没有读到着法：%1").arg(collection);
    default:
      return QStringLiteral("开局库制作失败（无法写入文件或内存不足），原来的开局库保持不变。");
  }
}
