// Reads arbitrary bytes as an older native document (the input's first byte
// becomes 0xFA unless it is 0xF5) into a fresh score, with the fake view
// attached when the last byte is odd (the header's view calls) and without
// one otherwise, then deep-copies the score that was read. Errors with a
// message are the reader's answer to damage; anything else (a crash, a
// hang, a leak, an error without a message) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/native/NvDocumentReader.h"
#include "model/score/NvScore.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"
// The fuzz build links no test support: the fake view comes in whole.
#include "support/FakeScoreView.cpp"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The layout after the load measures text: the toolkit, headless.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  std::vector<std::uint8_t> bytes(data, data + size);
  if (!bytes.empty() && bytes[0] != nv::kOlderDocumentMark1)
    bytes[0] = nv::kOlderDocumentMark2;
  const bool WithView = size > 0 && (data[size - 1] & 1) != 0;
  nv::TNvScore score;
  nv::test::TFakeScoreView view;
  if (WithView)
    score.AttachWindow(&view);
  nv::TMemoryStream stream(std::move(bytes));
  try {
    nv::LoadNativeDocument(score, stream);
  } catch (const nv::Exception &) {
    // What was read before the damage stays loaded.
  }
  nv::TNvScore copy;
  copy.Assign(score);
  return 0;
}
