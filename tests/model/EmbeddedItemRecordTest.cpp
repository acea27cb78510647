// Stored records of sounds, MIDI data, user symbols and embedded objects:
// their gates, payloads that their records cannot hold, foreign entries in a
// symbol, deep copies, and the embedded object's change notification.
#include <gtest/gtest.h>

#include "model/items/NvNotes.h"
#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "model/items/NvSoundItems.h"
#include "model/items/NvUserSymbols.h"
#include "model/score/NvScore.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/AudioReader.h"
#include "support/PageItemWriters.h"
#include "support/SoundClips.h"

namespace nv {
namespace {

using namespace nv::test;

// A record goes through the writer and back into a sound. The gate and the count check touch only
// the audio: format and start come from the block and must survive in every case, even when the
// bytes are refused.
TEST(SoundRecord, GatesAndPayloadBounds)
{
  const std::vector<uint8_t> Wave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  struct Case
  {
    const char *Name;
    uint16_t Version;
    std::optional<uint64_t> StatedCount;
    bool Kept;
  };
  // Wave holds 12 bytes, so a stated count of 13 is the smallest one that is too large. The two
  // huge counts become negative when taken as signed 64-bit numbers, so a check that only compares
  // signed values would let them through.
  for (const Case &C : {Case{"version 1", 1, {}, false}, Case{"version 2", 2, {}, true},
                        Case{"count beyond the record", 2, 13, false},
                        Case{"count of 2^63", 2, uint64_t(1) << 63, false},
                        Case{"count of 2^64 - 1", 2, ~uint64_t(0), false}}) {
    SCOPED_TRACE(C.Name);
    TSoundRecord R;
    R.Block.U8(0, 1).U16(2, 384);
    R.Audio = Wave;
    R.StatedCount = C.StatedCount;
    auto SoundItem = LoadWritten<TNvSound>(C.Version, R, WriteSoundRecord);
    TNvSound &Sound = *SoundItem;
    EXPECT_EQ(Sound.Format(), 1);
    EXPECT_EQ(Sound.Start(), 384);
    EXPECT_EQ(Sound.Audio().Bytes(), C.Kept ? Wave : std::vector<uint8_t>());
  }
}

// The record is written with 1.5 seconds of sound, but version 1 keeps no audio, so the length is
// 0 rather than 1. The reader is still made and reports the empty data through its error text.
TEST(SoundPlayer, ARecordOfVersionOneHasNoLength)
{
  TSoundRecord R;
  R.Audio = SineWave(1.5);
  auto Sound = LoadWritten<TNvSound>(1, R, WriteSoundRecord);
  EXPECT_EQ(Sound->LengthSeconds(), 0);
  ASSERT_NE(Sound->Reader(), nullptr) << "format 0 has a reader, with nothing to play";
  EXPECT_NE(Sound->Reader()->Error(), "");
}

// One sound is taken through its formats in turn. After each change of format the length is asked
// for first, then the reader's class and its link to the output are checked, so a replaced reader
// must also be connected anew.
TEST(SoundPlayer, EachFormatGetsItsReaderConnectedToTheOutput)
{
  TNvSound Sound(nullptr);
  EXPECT_EQ(Sound.Reader(), nullptr);
  Sound.Audio().WriteBytes(SineWave(2.5));
  EXPECT_EQ(Sound.LengthSeconds(), 2) << "whole seconds";
  TAudioReader *Wave = Sound.Reader();
  ASSERT_NE(dynamic_cast<TWaveIn *>(Wave), nullptr);
  ASSERT_NE(Sound.Output(), nullptr);
  EXPECT_EQ(Sound.Output()->Input(), Wave);
  Sound.PreparePlayer();
  EXPECT_EQ(Sound.Reader(), Wave) << "a second call makes nothing new";

  // The stream is emptied first, so that the Windows Media bytes stand alone and do not mix with
  // those of the WAV file.
  Sound.Audio().Clear();
  Sound.Audio().WriteBytes(SineWindowsMedia(3.5));
  for (uint8_t Format : {TNvSound::sfWindowsMedia1, TNvSound::sfWindowsMedia2}) {
    Sound.SetFormat(Format);
    EXPECT_EQ(Sound.LengthSeconds(), 3);
    ASSERT_NE(dynamic_cast<TWMIn *>(Sound.Reader()), nullptr);
    EXPECT_EQ(Sound.Output()->Input(), Sound.Reader());
  }
  // Back to WAV: the Windows Media reader is replaced; its bytes are no WAV.
  Sound.SetFormat(TNvSound::sfWave);
  // The stream still holds the Windows Media bytes, so the new WAV reader finds nothing it can
  // play: the length falls from 3 to 0.
  EXPECT_EQ(Sound.LengthSeconds(), 0);
  ASSERT_NE(dynamic_cast<TWaveIn *>(Sound.Reader()), nullptr);
  EXPECT_EQ(Sound.Output()->Input(), Sound.Reader());
  EXPECT_NE(Sound.Reader()->Error().find("WAV"), std::string::npos);
}

// Formats 3 and 7 have no reader. Without an earlier reader the length is 0; with one, the old
// reader goes on answering, so the 1.2 seconds still count as 1 after the change to 7.
TEST(SoundPlayer, AnUnknownFormatGetsNoReaderAndKeepsOne)
{
  TNvSound Sound(nullptr);
  Sound.Audio().WriteBytes(SineWave(1.2));
  Sound.SetFormat(3);
  EXPECT_EQ(Sound.LengthSeconds(), 0);
  EXPECT_EQ(Sound.Reader(), nullptr);
  Sound.SetFormat(0);
  EXPECT_EQ(Sound.LengthSeconds(), 1);
  TAudioReader *Kept = Sound.Reader();
  Sound.SetFormat(7);
  EXPECT_EQ(Sound.LengthSeconds(), 1) << "the reader it had is left as it is";
  EXPECT_EQ(Sound.Reader(), Kept);
}

TEST(SoundRecord, AssignCopiesTheAudioBytes)
{
  TNvSound Source(nullptr);
  const std::vector<uint8_t> Bytes = {1, 2, 3, 4};
  Source.Audio().WriteBytes(Bytes);
  Source.SetStart(12);
  TNvSound Copy(nullptr);
  Copy.Assign(Source);
  // Assigning a sound to itself must not lose its audio, which would happen if the target were
  // emptied before the source was read.
  Copy.Assign(Copy);
  // Emptying the source afterwards shows that the copy owns its bytes: a shared stream would be
  // empty now too.
  Source.Audio().Clear();
  EXPECT_EQ(Copy.Audio().Bytes(), Bytes);
  EXPECT_EQ(Copy.Audio().Position(), 0);
  EXPECT_EQ(Copy.Start(), 12);
}

// The block states a length of 3 in each case, yet the length reported must be that of the bytes
// really kept. With one stored byte of the three, the whole message is dropped, not cut to one
// byte, and the length is 0.
TEST(MIDIEventRecord, LengthAlwaysMatchesTheBytesKept)
{
  struct Case
  {
    const char *Name;
    uint16_t Version;
    std::vector<uint8_t> Stored;
    std::vector<uint8_t> Kept;
  };
  const std::vector<uint8_t> Message = {0xB0, 7, 100};
  for (const Case &C :
       {Case{"version 1 keeps no bytes", 1, Message, {}}, Case{"version 2", 2, Message, Message},
        Case{"bytes missing", 2, {0xB0}, {}}}) {
    SCOPED_TRACE(C.Name);
    TMIDIEventRecord R;
    R.Block.U16(0, 96).U16(2, 3);
    R.Data = C.Stored;
    auto EventItem = LoadWritten<TNvMIDIEvent>(C.Version, R, WriteMIDIEventRecord);
    TNvMIDIEvent &Event = *EventItem;
    EXPECT_EQ(Event.Tick(), 96);
    EXPECT_EQ(Event.Data(), C.Kept);
    EXPECT_EQ(Event.DataLength(), C.Kept.size());
  }
}

TEST(MIDIEventRecord, SetDataAndAssignCopy)
{
  uint8_t Bytes[3] = {0xE0, 0x00, 0x40};
  TNvMIDIEvent Event(nullptr);
  Event.SetData(Bytes, 3);
  // Changing the caller's array after the call would show up in the event if it had kept the
  // pointer.
  Bytes[2] = 0;
  EXPECT_EQ(Event.DataLength(), 3);
  EXPECT_EQ(Event.Data(), (std::vector<uint8_t>{0xE0, 0x00, 0x40})) << "an independent copy";
  TNvMIDIEvent Copy(nullptr);
  Copy.Assign(Event);
  EXPECT_EQ(Copy.Data(), Event.Data());
  EXPECT_EQ(Copy.DataLength(), 3);
}

// Five entries are written and three kept, in their stored order. The two foreign ones stand
// between the text and the line, so a skip of the wrong length would spoil the objects after them.
TEST(UserSymbolRecord, KeepsPageObjectsAndSkipsEverythingElse)
{
  TTextRecord Text;
  Text.Lines = {"sym"};
  TUserSymbolRecord R;
  R.Block.U16(0, 640).U16(2, 320).U8(7, 9);
  R.Objects = {PageItemEntry(itText, 2, Text, WriteTextRecord),
               // a type of no class, its record 6 bytes long
               TEntryBytes{5, 6, 0, 0, 0, 1, 2, 3, 4, 5, 6},
               // a note: an item, but none a symbol draws
               BlockEntry(itNote, 1, TFixedBlock(kNoteBlock)),
               BlockEntry(itLine, 1, TFixedBlock(kLineBlock).I16(4, 80)),
               BlockEntry(itEllipse, 1, TFixedBlock(kRectangleBlock))};
  for (uint16_t Version : {1, 2}) {
    SCOPED_TRACE("version " + std::to_string(Version));
    TRecordWriter W;
    WriteUserSymbolRecord(W, Version, R);
    // This marker follows the record. Reading it back right after the load proves that the symbol
    // consumed its record exactly, also in version 1, which yields no objects.
    W.U8(0x77);
    TMemoryStream S = W.Stream();
    TNvUserSymbol Symbol;
    Symbol.LoadFromStream(S);
    EXPECT_EQ(S.ReadU8(), 0x77);
    EXPECT_EQ(Symbol.Width(), 640);
    EXPECT_EQ(Symbol.Height(), 320);
    EXPECT_EQ(Symbol.Block().U8(7), 9);
    ASSERT_EQ(Symbol.ObjectCount(), Version > 1 ? 3 : 0);
    if (Version > 1) {
      EXPECT_EQ(Symbol.GetObject(0)->ItemType(), itText);
      EXPECT_EQ(dynamic_cast<TNvText &>(*Symbol.GetObject(0)).Lines().Strings(0), "sym");
      EXPECT_EQ(Symbol.GetObject(1)->ItemType(), itLine);
      EXPECT_EQ(Symbol.GetObject(2)->ItemType(), itEllipse);
      EXPECT_EQ(Symbol.GetObject(0)->Owner(), &Symbol);
      // Deleting an object directly must also take it off the symbol's list; otherwise the Clear
      // below would free it a second time.
      delete Symbol.GetObject(1);
      EXPECT_EQ(Symbol.ObjectCount(), 2) << "a freed object leaves the symbol";
      Symbol.Clear();
      EXPECT_EQ(Symbol.ObjectCount(), 0);
    }
  }
}

// The block's offsets matter to the tests that shorten it: height is at 6, page at 8 and the flag
// for standing behind the music at 10.
TOleObjectRecord SampleOle()
{
  TOleObjectRecord R;
  R.Block.I16(0, 80).I16(2, 160).U16(4, 800).U16(6, 400).U16(8, 2).U8(10, 1);
  R.Aspect = 4;
  R.Storage = MakeCompoundFile();
  return R;
}

// A refused object does not fail the item: position, size and page are still read from the block,
// and only the container stays empty.
TEST(OleObjectRecord, ObjectsAreKeptAsBytesOrDropped)
{
  struct Case
  {
    const char *Name;
    uint16_t Version;
    size_t BlockSize;
    uint32_t Signature;
    std::vector<uint8_t> Storage;
    std::optional<uint32_t> StatedSize;
    bool Object;
  };
  const std::vector<uint8_t> Storage = MakeCompoundFile();
  // One changed byte at the start breaks the compound file's signature while its size stays right,
  // so only a look at the content can refuse it.
  std::vector<uint8_t> NoStorage = Storage;
  NoStorage[0] = 0;
  const uint32_t BDOC = TOleContainer::kStreamSignature;
  const Case Cases[] = {
      {"version 1", 1, 16, BDOC, Storage, {}, false},
      {"version 2", 2, 16, BDOC, Storage, {}, true},
      {"block of 20", 2, 20, BDOC, Storage, {}, true},
      {"block of 10", 2, 10, BDOC, Storage, {}, true},
      {"wrong signature", 2, 16, 0x434F4441, Storage, {}, false},
      {"size beyond the record", 2, 16, BDOC, Storage, 0xFFFFFF00u, false},
      {"not a compound file", 2, 16, BDOC, NoStorage, {}, false},
      {"too short for a compound file", 2, 16, BDOC, MakeCompoundFile(100), {}, false}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    TOleObjectRecord R = SampleOle();
    R.Block = R.Block.Resized(C.BlockSize);
    // The longer block gets a nonzero byte after the first 16. The object must still load, so the
    // surplus has to be passed over and not read as the start of what follows.
    if (C.BlockSize > 16)
      R.Block.U8(16, 0xEE);
    R.Signature = C.Signature;
    R.Storage = C.Storage;
    R.StatedSize = C.StatedSize;
    auto ObjectItem = LoadWritten<TNvOleObject>(C.Version, R, WriteOleObjectRecord);
    TNvOleObject &Object = *ObjectItem;
    EXPECT_EQ(Object.Container().HasObject(), C.Object);
    EXPECT_EQ(Object.X(), 80);
    // Fields past the end of a short block read as 0. The block of 10 bytes still holds the page
    // at 8 and 9 but ends just before the flag at 10, so that case expects page 2 and a flag that
    // is off.
    EXPECT_EQ(Object.Height(), C.BlockSize >= 8 ? 400 : 0);
    EXPECT_EQ(Object.Page(), C.BlockSize >= 10 ? 2 : 0);
    EXPECT_EQ(Object.BehindMusic(), C.BlockSize > 10);
    if (C.Object) {
      EXPECT_EQ(Object.Container().DrawAspect(), 4u);
      EXPECT_EQ(Object.Container().Storage(), Storage);
    }
  }
}

// The change count tells apart what notifies the score: loading does not, while assigning counts
// once, however many fields and bytes it copies.
TEST(OleObjectRecord, CopyCarriesTheObjectAndTellsTheScore)
{
  TNvScore Score;
  int Changes = 0;
  Score.OnChanged = [&](TObject *) { ++Changes; };
  TRecordWriter W;
  WriteOleObjectRecord(W, 2, SampleOle());
  auto *Source = new TNvOleObject(&Score);
  ASSERT_TRUE(ReadBack(*Source, W));
  EXPECT_EQ(Changes, 0) << "reading the object is no change";
  EXPECT_EQ(Source->OwningScore(), &Score);

  auto *Copy = new TNvOleObject(&Score);
  Copy->Assign(*Source);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Copy->Container().HasObject());
  EXPECT_EQ(Copy->Container().Storage(), Source->Container().Storage());
  EXPECT_EQ(Copy->Width(), 800);

  // A handler that changes the object again is not re-entered.
  Score.OnChanged = [&](TObject *) {
    ++Changes;
    Copy->Container().DestroyObject();
  };
  // The handler destroys the object again while this call is still notifying. That inner call must
  // stay silent: the count goes from 1 to 2, where a second notification would call the handler
  // again without end.
  Copy->Container().DestroyObject();
  EXPECT_EQ(Changes, 2);
  EXPECT_FALSE(Copy->Container().HasObject());
  TNvOleObject Loose(nullptr);
  EXPECT_EQ(Loose.OwningScore(), nullptr);
  // An object without a score has nobody to tell, so a change to its container must work with a
  // null owning score.
  Loose.Container().Assign(Source->Container());
  EXPECT_TRUE(Loose.Container().HasObject());
  // The handler refers to Changes and Copy, which are destroyed before Score because they were
  // declared after it. Without this reset, a change reported while the score is torn down would
  // use dead variables.
  Score.OnChanged = nullptr;
}

// Several types share a class, such as 33 to 35 or 205 to 207, so the class name alone is not
// enough: the item must also remember the exact type it was made from.
TEST(ItemFactory, MakesTheTextMediaAndPageObjectClasses)
{
  struct Case
  {
    uint8_t Type;
    const char *Class;
  };
  const Case Cases[] = {{31, "TNvChord"},      {33, "TNvLyric"},      {34, "TNvLyric"},
                        {35, "TNvLyric"},      {36, "TNvFrame"},      {119, "TNvBend"},
                        {161, "TNvOleObject"}, {200, "TNvText"},      {201, "TNvImage"},
                        {202, "TNvLine"},      {203, "TNvRectangle"}, {204, "TNvRectangle"},
                        {205, "TNvArc"},       {206, "TNvArc"},       {207, "TNvArc"},
                        {215, "TNvPageMark"},  {220, "TNvMIDIEvent"}, {221, "TNvSound"}};
  for (const Case &C : Cases) {
    std::unique_ptr<TNvItem> Item(CreateItemOfKind(C.Type, nullptr));
    // This must be an assertion that ends the test, since the next lines use the item and a type
    // the factory does not know would give null.
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->ClassName(), C.Class) << int(C.Type);
    EXPECT_EQ(Item->ItemType(), C.Type);
  }
}

} // namespace
} // namespace nv
