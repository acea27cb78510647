// Loading a file into a score: the file is read whole first (so that a
// missing, unreadable or oversized file leaves the score as it was), then the
// reader of its format runs under the update lock, whose release lays the
// document out once.
#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "model/import/NvMidiImport.h"
#include "model/import/NvXmlImport.h"
#include "model/native/NvDocumentReader.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Memory.h"
#include "platform/rtl/Streams.h"

namespace nv {

namespace {

constexpr TNvDocumentFormat kNativeFormat = {".sfd", LoadNativeDocument, false, false};
// The MusicXML import fits its notation to the file's page itself, so the
// first page does not grow to the first system as it does for MIDI.
constexpr TNvDocumentFormat kMusicXMLFormat = {".xml", ImportMusicXML, false, true};
constexpr TNvDocumentFormat kMidiFormat = {".mid", ImportMIDI, true, false};

// The readers chosen by extension: MIDI (".mid", ".midi", ".rmi", ".kar":
// importing) and MusicXML (".xml", ".musicxml" and the compressed ".mxl":
// the playback setup after the layout). A file with any other extension is
// read by what it
// holds (FormatOfContent).
constexpr std::array<TNvDocumentFormat, 8> kFormats = {
    kNativeFormat,
    // MusicXML import (model/import/NvXmlImport.h).
    kMusicXMLFormat,
    TNvDocumentFormat{".musicxml", ImportMusicXML, false, true},
    TNvDocumentFormat{".mxl", ImportMusicXML, false, true, UnpackCompressedMusicXML},
    // MIDI import (model/import/NvMidiImport.h); ".rmi" is the RIFF-wrapped form.
    kMidiFormat,
    TNvDocumentFormat{".midi", ImportMIDI, true, false},
    TNvDocumentFormat{".kar", ImportMIDI, true, false},
    TNvDocumentFormat{".rmi", ImportMIDI, true, false},
};

bool StartsWith(std::span<const uint8_t> Bytes, std::string_view Text, size_t At = 0)
{
  return Bytes.size() >= At + Text.size() &&
         std::equal(Text.begin(), Text.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(At),
                    [](char A, uint8_t B) { return static_cast<uint8_t>(A) == B; });
}

// The reader of a file with an unknown extension, told by its first bytes:
// an XML declaration or a score-partwise element (after a byte-order mark
// and blanks) is MusicXML, "MThd" or a RIFF RMID file is MIDI, anything
// else goes to the native reader, whose own check answers for it.
const TNvDocumentFormat &FormatOfContent(std::span<const uint8_t> Bytes)
{
  if (StartsWith(Bytes, "MThd") || (StartsWith(Bytes, "RIFF") && StartsWith(Bytes, "RMID", 8)))
    return kMidiFormat;
  size_t At = StartsWith(Bytes, "\xEF\xBB\xBF") ? 3 : 0;
  while (At < Bytes.size() &&
         (Bytes[At] == ' ' || Bytes[At] == '\t' || Bytes[At] == '\r' || Bytes[At] == '\n'))
    ++At;
  if (StartsWith(Bytes, "<?xml", At) || StartsWith(Bytes, "<score-partwise", At))
    return kMusicXMLFormat;
  return kNativeFormat;
}

const TNvDocumentFormat *FormatOfExtension(const std::string &FileName)
{
  const std::string Extension = ExtractFileExt(FileName);
  for (const TNvDocumentFormat &Format : kFormats)
    if (SameText(Extension, Format.Extension))
      return &Format;
  return nullptr;
}

std::vector<uint8_t> ReadWholeFile(const std::string &FileName)
{
  if (!FileExists(FileName))
    throw EFOpenError("Cannot open file \"" + FileName + "\". The file does not exist");
  TFileStream File(FileName, fmOpenRead);
  std::vector<uint8_t> Bytes = File.ReadAtMost(kMaxDocumentFileSize + 1);
  if (static_cast<int64_t>(Bytes.size()) > kMaxDocumentFileSize)
    throw EFOpenError("Cannot open file \"" + FileName + "\". The file is too large");
  return Bytes;
}

// The fault of a load or of its layout as the error the caller shows: out of
// memory says so in words, with the file and what this process may use.
[[noreturn]] void RaiseLoadFault(std::exception_ptr Fault, const std::string &FileName)
{
  try {
    std::rethrow_exception(Fault);
  } catch (const std::bad_alloc &) {
    throw Exception(NotEnoughMemoryMessage("open \"" + FileName + "\""));
  }
}

} // namespace

const TNvDocumentFormat &DocumentFormatOf(const std::string &FileName,
                                          std::span<const uint8_t> Content)
{
  const TNvDocumentFormat *Format = FormatOfExtension(FileName);
  return Format ? *Format : FormatOfContent(Content);
}

void LoadDocumentFile(TNvScore &Score, const std::string &FileName)
{
  std::vector<uint8_t> Bytes = ReadWholeFile(FileName);
  const TNvDocumentFormat &Format = DocumentFormatOf(FileName, Bytes);
  TMemoryStream Data(Format.Unpack ? Format.Unpack(Bytes) : std::move(Bytes));
  // Whatever fails, the lock is released (laying out what was read), and
  // the first fault of the reader or of that layout is raised after it.
  std::exception_ptr Fault;
  Score.HoldLayoutFaults(true);
  Score.BeginUpdate();
  try {
    Score.ClearDocument();
    Score.Recalculate(0);
    Score.Importing = Format.Import;
    Format.Load(Score, Data);
  } catch (...) {
    Fault = std::current_exception();
  }
  try {
    Score.LaidOut = false;
    Score.EndUpdate();
    if (Format.PlaybackSetup) {
      Score.BuildDynamics();
      Score.ApplyDynamicsToVelocities();
      Score.RealizeOrnaments();
    }
  } catch (...) {
    if (!Fault)
      Fault = std::current_exception();
  }
  Score.Importing = false;
  Score.HoldLayoutFaults(false);
  if (std::exception_ptr Layout = Score.TakeLayoutFault(); !Fault)
    Fault = Layout;
  if (Fault)
    RaiseLoadFault(Fault, FileName);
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
