// Notes, rests, grace groups, ties and effects: defaults, deep copies and
// their stored records.
#include "model/items/NvNotes.h"

#include <algorithm>

#include "model/NvRoutins.h"
#include "model/native/NvRecordReader.h"
#include "platform/rtl/Numeric.h"

namespace nv {

// Clamps the two halves of the byte on their own, so a step too high does not spill into the
// octave: 0x9F has octave 9 and step 15, which become 8 and 6, giving 0x86.
uint8_t ClampPitch(uint8_t Pitch)
{
  const uint8_t Step = std::min<uint8_t>(Pitch & 0x0F, kMaxPitchStep);
  const uint8_t Octave = std::min<uint8_t>(Pitch >> 4, kMaxPitchOctave);
  return static_cast<uint8_t>(Octave * 16 + Step);
}

// ------------------------------------------------------------ TNvItemHost

namespace {

bool IsNoteType(uint8_t Type)
{
  return Type == itNote || Type == itNoteHead;
}

} // namespace

TNvItemHost::~TNvItemHost()
{
  // Emptied in the destructor's body, while FItems is still a live list that ItemDestroyed can
  // remove from.
  FItems.Clear();
}

void TNvItemHost::AssignItems(const TNvItemHost &Source)
{
  // Copying from itself would free the very items that are to be copied.
  if (&Source == this)
    return;
  FItems.Clear();
  TNvListSuspension Attach(FItems, false);
  // The loop adds nothing to the list itself: the factory gets this host as owner, and ItemCreated
  // attaches the copy. Assign is virtual, so a copied host brings its own items along.
  for (const TNvItem *Item : Source.FItems)
    if (TNvItem *Copy = CreateItemOfKind(Item->ItemType(), this))
      Copy->Assign(*Item);
}

void TNvItemHost::ReadItems(TStream &Stream, const TNvAcceptItem &Accept)
{
  TNvListSuspension Attach(FItems, false);
  ReadItemEntries(Stream, *this, "Error item", Accept);
}

// ------------------------------------------------------- TNvAttachingItem

void TNvAttachingItem::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source); // raises unless Source is of this class
  // The base call comes first so that a source of another class stops the copy before the own
  // items are freed.
  const auto &Item = dynamic_cast<const TNvAttachingItem &>(Source);
  FFontName = Item.FFontName;
  AssignItems(Item);
}

void TNvAttachingItem::ReadAttachingRecord(TStream &Stream)
{
  // Both gated parts come from one stream, so they must be read in stored order, items before font
  // name. Without gate 2 the font name stays as it was.
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    if (R.Has(1))
      ReadItems(R.Stream());
    if (R.Has(2))
      ReadShortString(R.Stream(), FFontName);
  });
}

// ---------------------------------------------------------------- TNvNote

TNvNote::TNvNote(TNvItemOwner *AOwner) : TNvAttachingItem(AOwner)
{
  SetItemType(itNote);
  // The setters below write at fixed offsets in the record, so its size is set before them.
  SetRecordSize(kBlockSize);
  SetVelocity(64);
  SetStemLength(20);
  SetColor(0);
}

void TNvNote::LoadFromStream(TStream &Stream)
{
  ReadAttachingRecord(Stream);
  SetPitch(ClampPitch(Pitch()));
  // Head kind 1 implies a small note, so the flag is added to whatever flags the record held.
  if (HeadKind() == 1)
    SetFlags(Flags() | nfSmall);
  // The address is not stored, so it is derived again from the staff and voice byte after each
  // load.
  VoiceAddress = LoadedVoiceAddress(StaffVoice());
}

// --------------------------------------------------------------- TNvPause

uint8_t RestGlyph(int Value, int HooksBeyond128th)
{
  switch (Value) {
  case 64:
    return 'N';
  case 32:
    return 'O';
  case 16:
    return 'P';
  case 8:
    return 'Q';
  case 4:
    // Two hooks give 'T'; seven are cut to three and give 'U'.
    return HooksBeyond128th > 0 ? static_cast<uint8_t>('R' + std::min(HooksBeyond128th, 3)) : 'R';
  default:
    // Any value not listed ends here as a quarter, even 512, so halves and longer rests must be
    // sorted out by the caller.
    return 'M';
  }
}

TNvPause::TNvPause(TNvItemOwner *AOwner) : TNvAttachingItem(AOwner)
{
  SetItemType(itRest);
  SetRecordSize(kBlockSize);
  SetSize(100);
  SetColor(0);
}

void TNvPause::LoadFromStream(TStream &Stream)
{
  ReadAttachingRecord(Stream);
  VoiceAddress = LoadedVoiceAddress(StaffVoice());
}

// ----------------------------------------------------------- TNvVorschlag

TNvVorschlag::TNvVorschlag(TNvItemOwner *AOwner) : TNvItemHost(AOwner)
{
  SetItemType(itVorschlag);
  SetRecordSize(kBlockSize);
}

TNvNote *TNvVorschlag::GetNote(int Index) const
{
  // Also nullptr when the item at Index is not a note.
  return dynamic_cast<TNvNote *>(Items().Items(Index));
}

void TNvVorschlag::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source); // raises unless Source is a grace group
  AssignItems(dynamic_cast<const TNvVorschlag &>(Source));
}

void TNvVorschlag::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    // Only notes are grace notes; any other entry is skipped.
    if (R.Has(1))
      ReadItems(R.Stream(), IsNoteType);
  });
  if (StreamDocumentVersion(Stream) <= 1025) {
    // Older documents stored no starts: the notes follow one another.
    uint16_t Start = 0;
    // Needs the lengths just read: notes of 32, 32 and 64 ticks get starts 0, 32 and 64. GetNote
    // is used unchecked because the filter above admits only note types.
    for (int I = 0; I < NoteCount(); ++I) {
      TNvNote *Note = GetNote(I);
      Note->SetStart(Start);
      Start = WrapU16(int64_t(Start) + Note->Length());
    }
  }
  VoiceAddress = LoadedVoiceAddress(StaffVoice());
}

// ---------------------------------------------------------------- TNvLiga

TNvLiga::TNvLiga(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itLiga);
  SetRecordSize(kBlockSize);
  SetColor(0);
}

void TNvLiga::NormalizeShape()
{
  if (Flags() & lfFromStemEnd)
    return;
  const bool Below = Flags() & lfBelow;
  // A curve without an owning note counts as stem up.
  const TNvNote *Note = Owner() ? dynamic_cast<const TNvNote *>(Owner()->OwnerAsItem()) : nullptr;
  const bool StemDown = Note && (Note->Flags() & TNvNote::nfStemDown);
  auto Near = [](int16_t X) { return X >= -16 && X <= 16; };
  // Only offsets within 16 units of 0 are replaced. A start of 10 becomes 32 above an up-stem note
  // and 0 otherwise; an end of -5 becomes -32 below and 0 above. A start of 100 stays. The results
  // 32 and -32 lie outside the window, so a second call with the same flags changes nothing.
  if (Near(StartX()))
    SetStartX(Below || StemDown ? 0 : 32);
  if (Near(EndX()))
    SetEndX(Below ? -32 : 0);
}

// -------------------------------------------------------------- TNvEffect

TNvEffect::TNvEffect(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itEffect);
  SetRecordSize(kBlockSize);
  SetVelocity(64);
}

void TNvEffect::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), nullptr);
  // An effect has no gated parts, only its fixed record, whose pitch needs the same clamp as a
  // note's.
  SetPitch(ClampPitch(Pitch()));
}

} // namespace nv
