#pragma once
// The book builder at work: runs it on a thread of its own and shows how far it has come
// (phase, games read, records made) with a Cancel button. A big collection takes a while; the
// window stays responsive and a cancelled or failed build leaves the old book in place.

#include <QDialog>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/book/book_build.h"

class QLabel;
class QPushButton;
class QTimer;

class CBookBuildDlg : public QDialog {
  Q_OBJECT
 public:
  // The build of `request` (its progress and cancel calls are the dialog's) starts when the
  // dialog is shown, and the dialog closes when it ends.
  CBookBuildDlg(BookBuildRequest request, QWidget* parent = nullptr);
  ~CBookBuildDlg() override;

  // The builder's result (BookBuildResult) and figures, once the dialog has closed.
  int Result() const { return result_; }
  const BookBuildStats& Stats() const { return stats_; }

  // Cancel, Escape and closing the window ask the builder to stop; the dialog closes when it
  // has.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowProgress();
  void Finished(int result);

  BookBuildRequest request_;
  std::atomic<bool> cancel_asked_{false};  // the user asked the build to stop
  BookBuildStats stats_;
  std::thread worker_;
  std::mutex progress_mutex_;
  BookBuildProgress progress_{};
  int result_ = BOOK_BUILD_FAILED;
  bool started_ = false;

  QLabel* phase_;
  QLabel* games_;
  QLabel* records_;
  QPushButton* cancel_;
  QTimer* refresh_;
};

// One line for the user about a finished build.
QString BookBuildMessage(int result, const BookBuildStats& stats, const QString& collection);
