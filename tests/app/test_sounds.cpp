// The synthesized board sounds: proper WAVE data, short, audible, distinct, and a player that
// works without a sound device.

#include <QtTest>
#include <cmath>

#include "app/sounds.h"

namespace {

uint32_t Little(const QByteArray& data, int offset, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(data[offset + i]);
  return value;
}

}  // namespace

class TestSounds : public QObject {
  Q_OBJECT
 private slots:
  void WaveData_data();
  void WaveData();
  void SoundsDiffer();
  void PlayerNeverFails();
};

void TestSounds::WaveData_data() {
  QTest::addColumn<int>("id");
  QTest::newRow("check") << int(SOUND_CHECK);
  QTest::newRow("select") << int(SOUND_SELECT);
  QTest::newRow("capture") << int(SOUND_CAPTURE);
  QTest::newRow("move") << int(SOUND_MOVE);
}

void TestSounds::WaveData() {
  QFETCH(int, id);
  const QByteArray wave = SynthesizeSound(static_cast<SoundId>(id));
  QVERIFY(wave.size() > 44);
  QCOMPARE(wave.left(4), QByteArray("RIFF"));
  QCOMPARE(Little(wave, 4, 4), uint32_t(wave.size() - 8));
  QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
  QCOMPARE(Little(wave, 20, 2), 1u);  // PCM
  QCOMPARE(Little(wave, 22, 2), 1u);  // mono
  QCOMPARE(Little(wave, 24, 4), uint32_t(SOUND_SAMPLE_RATE));
  QCOMPARE(Little(wave, 28, 4), uint32_t(SOUND_SAMPLE_RATE * 2));
  QCOMPARE(Little(wave, 34, 2), 16u);
  QCOMPARE(wave.mid(36, 4), QByteArray("data"));
  const uint32_t bytes = Little(wave, 40, 4);
  QCOMPARE(bytes, uint32_t(wave.size() - 44));

  const int samples = static_cast<int>(bytes / 2);
  const double seconds = static_cast<double>(samples) / SOUND_SAMPLE_RATE;
  QVERIFY2(seconds >= 0.05 && seconds <= 0.8, qPrintable(QString::number(seconds)));
  int peak = 0;
  for (int i = 0; i < samples; ++i) {
    peak = std::max(peak, std::abs(static_cast<int16_t>(Little(wave, 44 + 2 * i, 2))));
  }
  QVERIFY(peak > 8000);   // clearly audible
  QVERIFY(peak < 30000);  // and not clipped
  // Both ends are silent, so playing the sound does not click.
  QVERIFY(std::abs(static_cast<int16_t>(Little(wave, 44, 2))) < 200);
  QVERIFY(std::abs(static_cast<int16_t>(Little(wave, 44 + 2 * (samples - 1), 2))) < 200);
}

void TestSounds::SoundsDiffer() {
  const QByteArray sounds[4] = {SynthesizeSound(SOUND_CHECK), SynthesizeSound(SOUND_SELECT),
                                SynthesizeSound(SOUND_CAPTURE), SynthesizeSound(SOUND_MOVE)};
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) QVERIFY(sounds[i] != sounds[j]);
  }
  QCOMPARE(SynthesizeSound(SOUND_MOVE), sounds[3]);  // the same sound every time
}

void TestSounds::PlayerNeverFails() {
  // The tests run without a sound device: playing must silently do nothing.
  SoundPlayer player;
  for (SoundId id : {SOUND_CHECK, SOUND_SELECT, SOUND_CAPTURE, SOUND_MOVE}) player.Play(id);
  player.Play(static_cast<SoundId>(0));
}

QTEST_MAIN(TestSounds)
#include "test_sounds.moc"
