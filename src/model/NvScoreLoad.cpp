// Loading a file into a score: the file is read whole first (so that a
// missing, unreadable or oversized file leaves the score as it was), then the
// reader of its format runs under the update lock, whose release lays the
// document out once.
#include <array>

#include "model/NvDocumentReader.h"
#include "model/NvScore.h"
#include "model/import/NvMidiImport.h"
#include "model/import/NvXmlImport.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"

namespace nv {

namespace {

constexpr TNvDocumentFormat kNativeFormat = {".sfd", LoadNativeDocument, false, false};

// The readers chosen by extension. The MIDI (".mid", ".midi", ".rmi",
// ".kar": importing) and MusicXML (".xml": importing, then the playback
// setup) importers join this table; every other extension is read as a
// native document.
constexpr std::array<TNvDocumentFormat, 6> kFormats = {
    kNativeFormat,
    // MusicXML import (model/import/NvXmlImport.h).
    TNvDocumentFormat{".xml", ImportMusicXML, true, true},
    // MIDI import (model/import/NvMidiImport.h); ".rmi" is the RIFF-wrapped form.
    TNvDocumentFormat{".mid", ImportMIDI, true, false},
    TNvDocumentFormat{".midi", ImportMIDI, true, false},
    TNvDocumentFormat{".kar", ImportMIDI, true, false},
    TNvDocumentFormat{".rmi", ImportMIDI, true, false},
};

TMemoryStream ReadWholeFile(const std::string &FileName)
{
  if (!FileExists(FileName))
    throw EFOpenError("Cannot open file \"" + FileName + "\". The file does not exist");
  TFileStream File(FileName, fmOpenRead);
  std::vector<uint8_t> Bytes = File.ReadAtMost(kMaxDocumentFileSize + 1);
  if (static_cast<int64_t>(Bytes.size()) > kMaxDocumentFileSize)
    throw EFOpenError("Cannot open file \"" + FileName + "\". The file is too large");
  return TMemoryStream(std::move(Bytes));
}

} // namespace

const TNvDocumentFormat &DocumentFormatOf(const std::string &FileName)
{
  const std::string Extension = ExtractFileExt(FileName);
  for (const TNvDocumentFormat &Format : kFormats)
    if (SameText(Extension, Format.Extension))
      return Format;
  return kNativeFormat;
}

void LoadDocumentFile(TNvScore &Score, const std::string &FileName)
{
  TMemoryStream Data = ReadWholeFile(FileName);
  const TNvDocumentFormat &Format = DocumentFormatOf(FileName);
  Score.BeginUpdate();
  const auto Finish = [&Score, &Format] {
    Score.LaidOut = false;
    Score.EndUpdate();
    if (Format.PlaybackSetup) {
      Score.BuildDynamics();
      Score.ApplyDynamicsToVelocities();
      Score.RealizeOrnaments();
    }
    Score.Importing = false;
  };
  try {
    Score.ClearDocument();
    Score.Recalculate(0);
    Score.Importing = Format.Import;
    Format.Load(Score, Data);
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void TNvScore::LoadFromFile(const std::string &FileName)
{
  LoadDocumentFile(*this, FileName);
}

void TNvScore::LoadFromStream(TStream &Stream)
{
  LoadNativeDocument(*this, Stream);
}

} // namespace nv
