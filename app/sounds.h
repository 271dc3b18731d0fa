#pragma once
// The four board sounds: synthesized here as PCM WAVE data and played asynchronously through
// QSoundEffect. Without an audio device nothing is played and nothing is reported.

#include <QByteArray>
#include <QObject>
#include <QTemporaryDir>
#include <array>
#include <memory>

class QSoundEffect;

enum SoundId : int {
  SOUND_CHECK = 159,    // a move gives check
  SOUND_SELECT = 160,   // a piece is selected
  SOUND_CAPTURE = 161,  // a move captures
  SOUND_MOVE = 162,     // any other move
};

constexpr int SOUND_SAMPLE_RATE = 22050;

// A complete WAVE file: 16-bit mono PCM at SOUND_SAMPLE_RATE.
QByteArray SynthesizeSound(SoundId id);

// Where the board view sends its sounds; tests put a recorder here.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void Play(SoundId id) = 0;
};

class SoundPlayer : public QObject, public SoundSink {
  Q_OBJECT
 public:
  explicit SoundPlayer(QObject* parent = nullptr);
  ~SoundPlayer() override;
  void Play(SoundId id) override;
  bool HasDevice() const { return has_device_; }

 private:
  bool has_device_ = false;
  std::unique_ptr<QTemporaryDir> files_;  // QSoundEffect plays files, not memory
  std::array<QSoundEffect*, 4> effects_{};
};
