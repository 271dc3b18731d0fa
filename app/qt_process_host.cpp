#include "app/qt_process_host.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace {

// Output handed on in one go; the rest after the GUI's other events.
constexpr qint64 OUTPUT_PIECE = 16 * 1024;
// Once killed, the process is gone at once; this only reaps it.
constexpr int REAP_MS = 1000;
constexpr int START_MS = 10000;

class QtProcess final : public EngineProcess {
 public:
  QtProcess(QObject* host, ProcessListener* listener);
  // The QProcess and the timer may be emitting the signal that led here: they go later.
  ~QtProcess() override;

  bool Start(const ProcessCommand& command, std::string* error) override;
  void Write(std::string_view bytes) override;
  void Kill() override;
  void Close(std::string_view last_words, int grace_ms) override;
  void StartTimer(int ms) override { timer_->start(ms); }
  void StopTimer() override { timer_->stop(); }

 private:
  // Hands on a piece of the output; false when the listener has ended the process meanwhile.
  bool ReadPiece();
  void ReadOutput();
  void Ended();

  ProcessListener* listener_;
  QPointer<QProcess> process_;
  QPointer<QTimer> timer_;
  bool reporting_ = false;  // from Start until Kill
  bool reading_ = false;    // a read of the rest is queued
  // False once this is destroyed, which a listener may do while it is told something.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

QtProcess::QtProcess(QObject* host, ProcessListener* listener)
    : listener_(listener), process_(new QProcess(host)), timer_(new QTimer(host)) {
  timer_->setSingleShot(true);
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
    if (reporting_) listener_->ProcessTimer();
  });
  process_->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process_, &QProcess::readyReadStandardOutput, process_,
                   [this] { ReadOutput(); });
  QObject::connect(process_, &QProcess::finished, process_, [this] { Ended(); });
}

QtProcess::~QtProcess() {
  *alive_ = false;
  Kill();
  if (process_) {
    process_->disconnect();
    process_->deleteLater();
  }
  if (timer_) {
    timer_->disconnect();
    timer_->deleteLater();
  }
}

bool QtProcess::Start(const ProcessCommand& command, std::string* error) {
  Kill();
  QStringList arguments;
  for (const std::string& argument : command.arguments)
    arguments.append(QString::fromStdString(argument));
  process_->setProgram(QFile::decodeName(command.program.c_str()));
  process_->setArguments(arguments);
  process_->setWorkingDirectory(QFile::decodeName(command.folder.c_str()));
  process_->start(QIODevice::ReadWrite);
  if (!process_->waitForStarted(START_MS)) {
    *error = process_->errorString().toStdString();
    Kill();
    return false;
  }
  reporting_ = true;
  return true;
}

void QtProcess::Write(std::string_view bytes) {
  if (process_->state() == QProcess::NotRunning) return;
  process_->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

bool QtProcess::ReadPiece() {
  const QByteArray piece = process_->read(OUTPUT_PIECE);
  if (piece.isEmpty()) return true;
  const std::shared_ptr<bool> alive = alive_;
  listener_->ProcessOutput(std::string_view(piece.constData(), static_cast<size_t>(piece.size())));
  return *alive && reporting_;
}

void QtProcess::ReadOutput() {
  reading_ = false;
  if (!reporting_ || !ReadPiece()) return;
  if (process_->bytesAvailable() > 0 && !reading_) {
    reading_ = true;
    QTimer::singleShot(0, process_, [this, alive = alive_] {
      if (*alive) ReadOutput();
    });
  }
}

void QtProcess::Ended() {
  if (!reporting_) return;
  // What it wrote before it ended is read first.
  while (process_->bytesAvailable() > 0)
    if (!ReadPiece()) return;
  reporting_ = false;
  timer_->stop();
  listener_->ProcessEnded();
}

void QtProcess::Kill() {
  reporting_ = false;
  if (timer_) timer_->stop();
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->kill();
  process_->waitForFinished(REAP_MS);
}

void QtProcess::Close(std::string_view last_words, int grace_ms) {
  reporting_ = false;
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->write(last_words.data(), static_cast<qint64>(last_words.size()));
    process_->waitForBytesWritten(grace_ms);
    process_->closeWriteChannel();
    process_->waitForFinished(grace_ms);
  }
  Kill();
}

}  // namespace

std::unique_ptr<EngineProcess> QtProcessHost::NewProcess(ProcessListener* listener) {
  return std::make_unique<QtProcess>(this, listener);
}

void QtProcessHost::Post(std::function<void()> task) {
  QTimer::singleShot(0, this, std::move(task));
}
