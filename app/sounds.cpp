#include "app/sounds.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr SoundId ALL_SOUNDS[4] = {SOUND_CHECK, SOUND_SELECT, SOUND_CAPTURE, SOUND_MOVE};

using Samples = std::vector<double>;

// A damped partial: frequency in Hz, amplitude, decay time constant in seconds.
struct Partial {
  double frequency;
  double amplitude;
  double decay;
};

// One struck body: a sum of damped partials with a short noise transient, the way a piece of
// wood or bronze rings when it is hit.
void Strike(Samples& out, double start, const std::vector<Partial>& partials, double noise,
            double noise_decay, uint32_t seed) {
  const int first = static_cast<int>(start * SOUND_SAMPLE_RATE);
  uint32_t random = seed;
  double low_passed = 0.0;
  for (int i = first; i < static_cast<int>(out.size()); ++i) {
    const double t = static_cast<double>(i - first) / SOUND_SAMPLE_RATE;
    double value = 0.0;
    for (const Partial& p : partials) {
      value += p.amplitude * std::exp(-t / p.decay) * std::sin(TWO_PI * p.frequency * t);
    }
    random = random * 1664525u + 1013904223u;
    const double white = static_cast<double>(random >> 8) / (1u << 24) * 2.0 - 1.0;
    low_passed += 0.35 * (white - low_passed);  // takes the hiss out of the click
    value += noise * std::exp(-t / noise_decay) * low_passed;
    out[i] += value;
  }
}

Samples Render(SoundId id) {
  switch (id) {
    case SOUND_SELECT: {  // a light tap of a fingernail on a wooden piece
      Samples s(static_cast<int>(0.09 * SOUND_SAMPLE_RATE));
      Strike(s, 0.0, {{1650, 0.6, 0.012}, {3900, 0.25, 0.006}, {900, 0.2, 0.02}}, 0.5, 0.002, 7);
      return s;
    }
    case SOUND_MOVE: {  // a wooden piece set down on a wooden board
      Samples s(static_cast<int>(0.16 * SOUND_SAMPLE_RATE));
      Strike(s, 0.0,
             {{180, 0.7, 0.03}, {520, 0.8, 0.025}, {1240, 0.35, 0.012}, {2300, 0.12, 0.006}}, 0.9,
             0.003, 11);
      return s;
    }
    case SOUND_CAPTURE: {  // one piece knocks the other off: two quick bright clacks
      Samples s(static_cast<int>(0.24 * SOUND_SAMPLE_RATE));
      Strike(s, 0.0, {{980, 0.5, 0.015}, {2450, 0.3, 0.008}, {3700, 0.15, 0.005}}, 0.8, 0.002, 3);
      Strike(s, 0.055, {{210, 0.6, 0.03}, {760, 0.9, 0.03}, {1900, 0.4, 0.014}, {3100, 0.2, 0.007}},
             1.0, 0.003, 5);
      return s;
    }
    case SOUND_CHECK: {  // a small bronze bell struck twice, the second note a fourth higher
      Samples s(static_cast<int>(0.75 * SOUND_SAMPLE_RATE));
      const auto bell = [](double f) {
        return std::vector<Partial>{{f * 0.5, 0.25, 0.35}, {f, 0.8, 0.30},
                                    {f * 1.19, 0.3, 0.18}, {f * 1.56, 0.25, 0.12},
                                    {f * 2.0, 0.2, 0.10},  {f * 2.74, 0.1, 0.05}};
      };
      Strike(s, 0.0, bell(784.0), 0.2, 0.002, 13);
      Strike(s, 0.14, bell(1046.5), 0.2, 0.002, 17);
      return s;
    }
  }
  return {};
}

void AppendLittleEndian(QByteArray& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

QByteArray WaveFile(const Samples& samples) {
  // Normalised to a comfortable level, with a few milliseconds of fade at both ends so that
  // neither end clicks.
  double peak = 0.0;
  for (double v : samples) peak = std::max(peak, std::abs(v));
  const double gain = peak > 0.0 ? 0.6 / peak : 0.0;
  const int fade = SOUND_SAMPLE_RATE / 200;
  const int count = static_cast<int>(samples.size());

  QByteArray data;
  data.reserve(count * 2);
  for (int i = 0; i < count; ++i) {
    double envelope = 1.0;
    if (i < fade / 5) envelope = static_cast<double>(i) / (fade / 5);
    if (count - 1 - i < fade) envelope = static_cast<double>(count - 1 - i) / fade;
    const long sample = std::lround(samples[i] * gain * envelope * 32767.0);
    AppendLittleEndian(data, static_cast<uint16_t>(static_cast<int16_t>(sample)), 2);
  }

  QByteArray wave("RIFF");
  AppendLittleEndian(wave, 36 + data.size(), 4);
  wave.append("WAVEfmt ");
  AppendLittleEndian(wave, 16, 4);  // format chunk size
  AppendLittleEndian(wave, 1, 2);   // PCM
  AppendLittleEndian(wave, 1, 2);   // mono
  AppendLittleEndian(wave, SOUND_SAMPLE_RATE, 4);
  AppendLittleEndian(wave, SOUND_SAMPLE_RATE * 2, 4);  // bytes per second
  AppendLittleEndian(wave, 2, 2);                      // bytes per frame
  AppendLittleEndian(wave, 16, 2);                     // bits per sample
  wave.append("data");
  AppendLittleEndian(wave, data.size(), 4);
  wave.append(data);
  return wave;
}

int SoundIndex(SoundId id) {
  return id - SOUND_CHECK;
}

}  // namespace

QByteArray SynthesizeSound(SoundId id) {
  return WaveFile(Render(id));
}

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {
  has_device_ = !QMediaDevices::defaultAudioOutput().isNull();
  if (!has_device_) return;
  files_ = std::make_unique<QTemporaryDir>();
  if (!files_->isValid()) return;
  for (SoundId id : ALL_SOUNDS) {
    const QString path = files_->filePath(QStringLiteral("%1.wav").arg(static_cast<int>(id)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(SynthesizeSound(id)) < 0) continue;
    file.close();
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(path));
    effects_[SoundIndex(id)] = effect;
  }
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::Play(SoundId id) {
  const int index = SoundIndex(id);
  if (index < 0 || index >= static_cast<int>(effects_.size())) return;
  if (QSoundEffect* effect = effects_[index]) effect->play();
}
