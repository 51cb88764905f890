/*
 * Writes small sound files to a scratch folder and checks what the clip loader makes of them:
 * rate, channels, length, pitch when played, and the result for unusable input. The fixture
 * generates the files with libsndfile, so no binary test data is needed and each test picks its
 * own format. Damaged files are made by cutting or replacing the bytes of a generated one. A last
 * test builds clips straight from float samples, without files.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>

#include "audio_test_util.h"
#include "platform/audio/audio_voice.h"
#include "platform/core/log.h"

namespace ng {
namespace {

namespace fs = std::filesystem;
using namespace audiotest;

// A scratch folder per test, removed afterwards.
class ClipFiles : public ::testing::Test {
 protected:
  // The test name and the process id both go into the folder name, so tests run in parallel
  // processes do not delete each other's files.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("ng_audio_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes a 441 Hz tone at half amplitude and returns its path, even when opening fails; the
  // failure is then recorded by the EXPECT.
  std::string write(const std::string& name, int format, int channels, int rate, float seconds) {
    std::string path = (dir / name).string();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return path;
    std::vector<float> s(static_cast<size_t>(seconds * rate) * channels);
    // Samples are interleaved, so the integer division i / channels gives the frame number and
    // both channels of a stereo file carry the same wave.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2.0 * M_PI * 441.0 * double(i / channels) / rate);
    // This call counts frames, not samples: half a second of 48000 Hz stereo is 48000 floats but
    // 24000 frames.
    sf_writef_float(f, s.data(), static_cast<sf_count_t>(s.size() / channels));
    sf_close(f);
    return path;
  }
  std::string writeBytes(const std::string& name, const std::string& bytes) {
    std::string path = (dir / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir;
};

TEST_F(ClipFiles, ReadsWavAndOggAtTheirOwnRates) {
  struct Case {
    const char* name;
    int format, channels, rate;
  };
  for (Case c : {Case{"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050},
                 Case{"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000},
                 Case{"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100},
                 Case{"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 32000}}) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto clip = AudioClip::fromFile(write(c.name, c.format, c.channels, c.rate, 0.5f), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
  }
}

// The file's rate has to be taken into account in playback, or the tone would shift away from 441
// Hz whenever the device rate differs. The first 0.05 s is rendered and dropped before measuring.
TEST_F(ClipFiles, FileClipPlaysAtItsPitch) {
  auto clip = AudioClip::load(write("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 1.0f));
  ASSERT_NE(clip, nullptr);
  auto device = loopback();
  AudioVoice v;
  v.setDevice(device.get());
  v.setClip(clip);
  v.play();
  renderLeft(*device, 0.05f);
  EXPECT_NEAR(frequency(renderLeft(*device, 0.3f), kRate), 441.0f, 2.0f);
}

TEST_F(ClipFiles, BadFilesGiveOneLineAndNoClip) {
  std::string wav = write("good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.2f);
  std::string head;
  {
    std::ifstream in(wav, std::ios::binary);
    head.assign(std::istreambuf_iterator<char>(in), {});
  }
  head.resize(44);  // a header and no samples
  std::string noise(300, '\x5a');
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"missing", (dir / "nothing-here.wav").string()},
      {"text", writeBytes("notes.ogg", "this is not a sound at all\n")},
      {"noise with a wav header", writeBytes("noise.wav", "RIFF\x10\0\0\0WAVEfmt " + noise)},
      {"empty", writeBytes("empty.wav", "")},
      {"header only", writeBytes("header.wav", head)},
  };
  // The log capture is made anew for each case, so the count of one line applies to each file by
  // itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    EXPECT_EQ(AudioClip::load(c.path), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(c.path));
  }
}

// One second is 22050 samples of two bytes. Keeping 22050 bytes after the 44-byte header leaves
// 11025 samples, or 0.5 s, although the header still announces the full length.
TEST_F(ClipFiles, TruncatedFileKeepsWhatIsThere) {
  std::string wav = write("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1.0f);
  fs::resize_file(wav, 44 + 22050);  // half the samples
  auto clip = AudioClip::load(wav);
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
}

TEST(AudioClip, FromSamples) {
  auto c = AudioClip::fromSamples("ramp", {0.0f, 0.5f, -2.0f, 1.0f}, 2, 8000);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->frames(), 2);
  EXPECT_EQ(c->samples()[1], 16384);
  EXPECT_EQ(c->samples()[2], -32767);  // clipped
  EXPECT_FLOAT_EQ(c->length(), 2.0f / 8000.0f);

  // Six channels, a zero rate and an empty sample list are each refused with a null clip and one
  // log line.
  LogCapture log;
  EXPECT_EQ(AudioClip::fromSamples("six", {0, 0, 0, 0, 0, 0}, 6, 8000), nullptr);
  EXPECT_EQ(AudioClip::fromSamples("norate", {0}, 1, 0), nullptr);
  EXPECT_EQ(AudioClip::fromSamples("empty", {}, 1, 8000), nullptr);
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.contains("'six'"));
}

}  // namespace
}  // namespace ng
