// Decoding of embedded sounds: WAV and Windows Media clips generated here
// come out in the mix's form with their source's rate, channels and length;
// damaged, oversized and protected payloads are refused with a message.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/audio/AudioDecoders.h"
#include "support/SoundClips.h"

namespace nv {
namespace {

constexpr double kSineRms = 0.5 * 32768 / M_SQRT2;

// Rising zero crossings of the left channel in [First, Last).
int RisingCrossings(const std::vector<int16_t> &Stereo, size_t First, size_t Last)
{
  int Count = 0;
  for (size_t F = First + 1; F < Last; ++F)
    Count += Stereo[2 * (F - 1)] < 0 && Stereo[2 * F] >= 0;
  return Count;
}

struct TForm
{
  int Rate;
  int Channels;
};

class WaveForms : public ::testing::TestWithParam<TForm>
{
};

TEST_P(WaveForms, DecodeToTheMixFormWithTheirOwnLength)
{
  const TForm Form = GetParam();
  const std::vector<uint8_t> Bytes = test::SineWave(0.5, Form.Rate, Form.Channels);
  const TAudioClip Clip = DecodeWave(Bytes.data(), Bytes.size());
  EXPECT_EQ(Clip.SourceRate, Form.Rate);
  EXPECT_EQ(Clip.SourceChannels, Form.Channels);
  EXPECT_EQ(Clip.SourceFrames, static_cast<uint64_t>(Form.Rate / 2));
  EXPECT_DOUBLE_EQ(Clip.Seconds(), 0.5);
  EXPECT_NEAR(static_cast<double>(Clip.Frames()), kAudioRate / 2.0, 2);
  const size_t Quarter = kAudioRate / 8;
  EXPECT_NEAR(test::LeftRms(Clip.Samples, Quarter, 3 * Quarter), kSineRms, kSineRms * 0.03);
  EXPECT_NEAR(RisingCrossings(Clip.Samples, Quarter, 3 * Quarter), 110, 2) << "440 Hz kept";
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, WaveForms,
                         ::testing::Values(TForm{44100, 2}, TForm{44100, 1}, TForm{8000, 1},
                                           TForm{48000, 2}, TForm{22050, 6}));

TEST(WaveDecoding, AClipAtTheMixRateKeepsItsSamples)
{
  const std::vector<float> Sine = test::Sine(0.1, kAudioRate, 2);
  const std::vector<uint8_t> Bytes = EncodeWave(Sine, kAudioRate, 2);
  const TAudioClip Clip = DecodeWave(Bytes.data(), Bytes.size());
  ASSERT_EQ(Clip.Samples.size(), Sine.size());
  for (size_t I = 0; I < Sine.size(); ++I)
    ASSERT_NEAR(Clip.Samples[I], Sine[I] * 32767, 2) << I;
}

TEST(WaveDecoding, ACutDataChunkGivesWhatItHolds)
{
  std::vector<uint8_t> Bytes = test::SineWave(1.0, kAudioRate, 2);
  Bytes.resize(Bytes.size() / 2);
  const TAudioClip Clip = DecodeWave(Bytes.data(), Bytes.size());
  EXPECT_NEAR(Clip.Seconds(), 0.5, 0.01) << "the header's frame count is not trusted";
}

class WindowsMediaForms : public ::testing::TestWithParam<TForm>
{
};

TEST_P(WindowsMediaForms, DecodeToTheMixForm)
{
  const TForm Form = GetParam();
  const std::vector<uint8_t> Bytes = test::SineWindowsMedia(1.0, Form.Rate, Form.Channels);
  const TAudioClip Clip = DecodeWindowsMedia(Bytes.data(), Bytes.size());
  EXPECT_EQ(Clip.SourceRate, Form.Rate);
  EXPECT_EQ(Clip.SourceChannels, Form.Channels);
  EXPECT_NEAR(Clip.Seconds(), 1.0, 0.1) << "the encoder pads its last frame";
  EXPECT_NEAR(static_cast<double>(Clip.Frames()), Clip.Seconds() * kAudioRate, 2);
  const size_t Quarter = kAudioRate / 4;
  EXPECT_NEAR(test::LeftRms(Clip.Samples, Quarter, 3 * Quarter), kSineRms, kSineRms * 0.1);
  EXPECT_NEAR(RisingCrossings(Clip.Samples, Quarter, 3 * Quarter), 220, 3);
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, WindowsMediaForms,
                         ::testing::Values(TForm{44100, 2}, TForm{22050, 1}, TForm{32000, 2}));

TEST(WindowsMediaDecoding, ACutOrScribbledClipDecodesWhatIsSound)
{
  const std::vector<uint8_t> Whole = test::SineWindowsMedia(2.0);
  std::vector<uint8_t> Cut(Whole.begin(), Whole.begin() + static_cast<long>(Whole.size() / 2));
  const TAudioClip Half = DecodeWindowsMedia(Cut.data(), Cut.size());
  EXPECT_GT(Half.Seconds(), 0.5);
  EXPECT_LT(Half.Seconds(), 1.5);

  // Noise over the packets: never a crash; what decodes is bounded by the
  // clip's own length.
  std::vector<uint8_t> Noisy = Whole;
  uint32_t Seed = 1;
  for (size_t I = Noisy.size() / 4; I < Noisy.size(); I += 7) {
    Seed = Seed * 1103515245 + 12345;
    Noisy[I] = static_cast<uint8_t>(Seed >> 16);
  }
  try {
    const TAudioClip Clip = DecodeWindowsMedia(Noisy.data(), Noisy.size());
    EXPECT_LT(Clip.Seconds(), 3.0);
  } catch (const EAudioError &E) {
    EXPECT_FALSE(E.Message().empty());
  }
}

// ------------------------------------------------------------ refusals

size_t Find(const std::vector<uint8_t> &Bytes, const void *What, size_t Size)
{
  for (size_t I = 0; I + Size <= Bytes.size(); ++I)
    if (std::memcmp(Bytes.data() + I, What, Size) == 0)
      return I;
  ADD_FAILURE() << "not found";
  return 0;
}

void PutLE(std::vector<uint8_t> &Bytes, size_t At, uint64_t Value, int Width)
{
  for (int I = 0; I < Width; ++I)
    Bytes[At + static_cast<size_t>(I)] = static_cast<uint8_t>(Value >> (8 * I));
}

uint64_t GetLE(const std::vector<uint8_t> &Bytes, size_t At, int Width)
{
  uint64_t V = 0;
  for (int I = Width - 1; I >= 0; --I)
    V = V << 8 | Bytes[At + static_cast<size_t>(I)];
  return V;
}

// A WAV clip with its format chunk's field at Offset (2: channels,
// 4: rate) set to Value.
std::vector<uint8_t> WaveWithFormat(size_t Offset, uint64_t Value, int Width)
{
  std::vector<uint8_t> Bytes = test::SineWave(0.2, 44100, 2);
  PutLE(Bytes, Find(Bytes, "fmt ", 4) + 8 + Offset, Value, Width);
  return Bytes;
}

// A Windows Media clip whose header holds one more object, of Guid.
std::vector<uint8_t> WindowsMediaWithObject(const uint8_t (&Guid)[16])
{
  std::vector<uint8_t> Bytes = test::SineWindowsMedia(0.5);
  std::vector<uint8_t> Object(Guid, Guid + 16);
  Object.resize(40);
  PutLE(Object, 16, Object.size(), 8);
  PutLE(Bytes, 16, GetLE(Bytes, 16, 8) + Object.size(), 8);
  PutLE(Bytes, 24, GetLE(Bytes, 24, 4) + 1, 4);
  Bytes.insert(Bytes.begin() + 30, Object.begin(), Object.end());
  return Bytes;
}

std::vector<uint8_t> WindowsMediaMarkedEncrypted()
{
  static const uint8_t kStreamProperties[] = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                              0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
  std::vector<uint8_t> Bytes = test::SineWindowsMedia(0.5);
  Bytes[Find(Bytes, kStreamProperties, 16) + 73] |= 0x80;
  return Bytes;
}

constexpr uint8_t kContentEncryption[16] = {0xFB, 0xB3, 0x11, 0x22, 0x23, 0xBD, 0xD2, 0x11,
                                            0xB4, 0xB7, 0x00, 0xA0, 0xC9, 0x55, 0xFC, 0x6E};
constexpr uint8_t kExtendedContentEncryption[16] = {0x14, 0xE6, 0x8A, 0x29, 0x22, 0x26, 0x17, 0x4C,
                                                    0xB9, 0x35, 0xDA, 0xE0, 0x7E, 0xE9, 0x28, 0x9C};

struct TRefusal
{
  const char *Name;
  bool Wave;
  std::vector<uint8_t> Bytes;
  const char *Says;
  TAudioLimits Limits = {};
};

TEST(AudioDecoding, PayloadsThatCannotBePlayedAreRefusedWithAMessage)
{
  std::vector<uint8_t> Noise(1000);
  for (size_t I = 0; I < Noise.size(); ++I)
    Noise[I] = static_cast<uint8_t>(I * 37 + 11);
  std::vector<uint8_t> RiffNoise = Noise;
  std::memcpy(RiffNoise.data(), "RIFF\x10\x00\x00\x00WAVE", 12);
  TAudioLimits Short;
  Short.MaxSeconds = 0.5;
  TAudioLimits Small;
  Small.MaxBytes = 1000;
  const std::vector<TRefusal> Cases = {
      {"empty WAV", true, {}, "not a WAV file"},
      {"noise as WAV", true, Noise, "not a WAV file"},
      {"noise behind a RIFF head", true, RiffNoise, "WAV"},
      {"Windows Media as WAV", true, test::SineWindowsMedia(0.2), "not a WAV file"},
      {"no channels", true, WaveWithFormat(2, 0, 2), "WAV"},
      {"300 channels", true, WaveWithFormat(2, 300, 2), "channels"},
      {"rate 1 Hz", true, WaveWithFormat(4, 1, 4), "sample rate"},
      {"rate 2^31-1 Hz", true, WaveWithFormat(4, 0x7FFFFFFF, 4), "sample rate"},
      {"WAV too long", true, test::SineWave(1.0), "longer than", Short},
      {"WAV too large", true, test::SineWave(1.0), "larger than", Small},
      {"empty Windows Media", false, {}, "Windows Media"},
      {"noise as Windows Media", false, Noise, "not a readable Windows Media"},
      {"WAV as Windows Media", false, test::SineWave(0.2), "not a readable Windows Media"},
      {"Windows Media too long", false, test::SineWindowsMedia(1.0), "longer than", Short},
      {"Windows Media too large", false, test::SineWindowsMedia(1.0), "larger than", Small},
      {"content encryption", false, WindowsMediaWithObject(kContentEncryption),
       "digital rights management"},
      {"extended content encryption", false, WindowsMediaWithObject(kExtendedContentEncryption),
       "digital rights management"},
      {"stream marked encrypted", false, WindowsMediaMarkedEncrypted(),
       "digital rights management"},
  };
  for (const TRefusal &C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      if (C.Wave)
        DecodeWave(C.Bytes.data(), C.Bytes.size(), C.Limits);
      else
        DecodeWindowsMedia(C.Bytes.data(), C.Bytes.size(), C.Limits);
      ADD_FAILURE() << "decoded";
    } catch (const EAudioError &E) {
      EXPECT_NE(E.Message().find(C.Says), std::string::npos) << E.Message();
    }
  }
}

TEST(AudioDecoding, AnUnprotectedHeaderIsNotTakenForProtection)
{
  const std::vector<uint8_t> Plain = test::SineWindowsMedia(0.2);
  EXPECT_FALSE(AsfContentIsProtected(Plain.data(), Plain.size()));
  // An object size beyond the header ends the walk without reading past it.
  std::vector<uint8_t> Lying = Plain;
  PutLE(Lying, 30 + 16, ~uint64_t{0}, 8);
  EXPECT_FALSE(AsfContentIsProtected(Lying.data(), Lying.size()));
  EXPECT_FALSE(AsfContentIsProtected(Lying.data(), 40));
}

TEST(AudioDecoding, AllClipsTogetherStayWithinOneBudget)
{
  // 1 MB: two clips of 2 s (353 KB each decoded), not a third.
  const uint64_t Old = SetAudioBudget(uint64_t{1} << 20);
  const std::vector<uint8_t> Bytes = test::SineWave(2.0);
  auto First = std::make_unique<TAudioClip>(DecodeWave(Bytes.data(), Bytes.size()));
  const TAudioClip Second = DecodeWave(Bytes.data(), Bytes.size());
  EXPECT_EQ(First->Reserved.Bytes(), First->Samples.capacity() * sizeof(int16_t));
  try {
    DecodeWave(Bytes.data(), Bytes.size());
    ADD_FAILURE() << "decoded beyond the budget";
  } catch (const EAudioError &E) {
    EXPECT_NE(E.Message().find("memory"), std::string::npos) << E.Message();
  }
  First.reset();
  EXPECT_NO_THROW(DecodeWave(Bytes.data(), Bytes.size())) << "a freed clip gives its share back";
  SetAudioBudget(Old);
}

TEST(AudioDecoding, ACancelledDecodingEnds)
{
  const std::vector<uint8_t> Bytes = test::SineWave(1.0);
  const std::atomic<bool> Cancel{true};
  EXPECT_THROW(DecodeWave(Bytes.data(), Bytes.size(), {}, &Cancel), EAudioError);
}

} // namespace
} // namespace nv
