/*
 * Generates files that are oversized, cut short or unusual in structure and returns each as an
 * extension with its bytes. Native documents are built as records and passed through the document
 * writers, while MusicXML is put together as text, mostly by placing a body in a frame of one part
 * and one measure. Nothing is written to disk and the output depends only on the arguments, so a
 * case can be repeated exactly.
 */
#include "support/HostileFiles.h"

#include <string>
#include <vector>

#include "support/DocumentWriter.h"
#include "support/ItemRecordWriters.h"
#include "support/OldDocumentWriter.h"

namespace nv::test {

namespace {

// Copies by range, so zero bytes inside the data are kept.
std::string AsString(const std::vector<uint8_t> &Bytes)
{
  return std::string(Bytes.begin(), Bytes.end());
}

// Builds the smallest tree that can carry Items: one piece, one part, one staff with one voice,
// one measure. Part is a reference into D.Pieces, so no piece may be added while it is in use.
TDocumentRecord OneMeasureDocument(std::vector<TEntryBytes> Items)
{
  TDocumentRecord D;
  TPartRecord &Part = D.Pieces.emplace_back().Parts.emplace_back();
  Part.Staves.emplace_back().Voices.emplace_back();
  Part.Measures.emplace_back().Items = std::move(Items);
  return D;
}

const char kXmlHead[] = "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\">";
const char kPartList[] =
    "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>";
const char kAttributes[] = "<attributes><divisions>1</divisions><time><beats>4</beats>"
                           "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                           "</clef></attributes>";

// With one division per quarter, a duration of 1 is a quarter. A chord note shares the onset of
// the note before it, so it must not come first.
std::string Note(bool Chord, char Step, int Octave, const std::string &Inside = "")
{
  return std::string("<note>") + (Chord ? "<chord/>" : "") + "<pitch><step>" + Step +
         "</step><octave>" + std::to_string(Octave) +
         "</octave></pitch><duration>1</duration><type>quarter</type>" + Inside + "</note>";
}

// A score of one part whose first measure holds Body after its attributes.
THostileFile OnePartXml(const std::string &Body)
{
  return {".xml", std::string(kXmlHead) + kPartList + "<part id=\"P1\"><measure number=\"1\">" +
                      kAttributes + Body + "</measure></part></score-partwise>\n"};
}

// Seven letters, so indexes are taken modulo 7; index 7 would be the terminating zero.
const char kSteps[] = "CDEFGAB";

} // namespace

THostileFile OldMeasureOfNotes(int Count)
{
  TOldDocument D;
  TOldMeasure M;
  // Starts cycle through 0, 128, 256 and 384, so from the fifth note on the notes pile up on the
  // same four places.
  for (int I = 0; I < Count; ++I)
    M.Notes.push_back({OldNoteRecord(
        D.Version,
        {.Step = I % 7, .Octave = 4, .Start = (I % 4) * 128, .Value = 128, .Length = 128})});
  D.Parts.push_back(OldPart({OldStaff({M})}));
  return {".sfd", AsString(WriteOldDocumentBytes(D))};
}

THostileFile NativeSignsAtOneTick(int Count)
{
  std::vector<TEntryBytes> Items;
  for (int I = 0; I < Count; ++I) {
    TMarkRecord Clef;
    Clef.Block.U8(0, 1).U16(2, 256).U8(15, 100);
    Items.push_back(MarkEntry(2, 8, Clef));
    TMarkRecord Arpeggio;
    Arpeggio.Block.U16(2, 256).U8(15, 100);
    Items.push_back(MarkEntry(111, 8, Arpeggio));
  }
  // Two notes of length 256 follow the signs; the second starts at 256, the value both kinds of
  // sign carry.
  for (const uint16_t Start : {0, 256}) {
    TAttachingRecord Note;
    Note.Block = NoteBlock(0x50, Start, 256);
    Items.push_back(NoteEntry(3, Note));
  }
  return {".sfd", AsString(WriteDocument(OneMeasureDocument(std::move(Items))))};
}

THostileFile NativePartCount(int Count)
{
  TDocumentRecord D;
  // The parts are left as constructed, with no staves or measures added. Count must not be
  // negative, as the cast would turn it into a huge size.
  D.Pieces.emplace_back().Parts.resize(static_cast<size_t>(Count));
  return {".sfd", AsString(WriteDocument(D))};
}

THostileFile NativeCutInsideItsPiece()
{
  TAttachingRecord Note;
  Note.Block = NoteBlock(0x50, 0, 512);
  TDocumentRecord D = OneMeasureDocument({NoteEntry(3, Note)});
  TDocumentRecord UpToPieces = D;
  // The shortened copy is written only for its length, which tells where the pieces end in the
  // full document. Cutting 20 bytes before that point lands inside the piece, and stays right only
  // while both outputs begin alike.
  UpToPieces.Sections = 3;
  const size_t PiecesEnd = WriteDocument(UpToPieces).size();
  std::string Bytes = AsString(WriteDocument(D));
  Bytes.resize(PiecesEnd - 20);
  return {".sfd", Bytes};
}

THostileFile XmlChord(int Count)
{
  std::string Body;
  // Steps run C F B E A D G with octaves 1 6 4 2 7 5 3. Both cycles have length seven, so the
  // eighth note is C1 again and larger chords hold duplicates.
  for (int I = 0; I < Count; ++I)
    Body += Note(I > 0, kSteps[(I * 3) % 7], 1 + (I * 5) % 7);
  return OnePartXml(Body);
}

THostileFile XmlNotesInOneMeasure(int Count)
{
  std::string Body;
  // Four notes fill the bar; any further ones run past its end.
  for (int I = 0; I < Count; ++I)
    Body += Note(false, kSteps[I % 7], 4);
  return OnePartXml(Body);
}

THostileFile XmlTickNotesInOneMeasure(int Count)
{
  // This second attributes element raises the divisions from 1 to 128, so a duration of 1 is a
  // 128th of a quarter and 512 notes fill the bar.
  std::string Body = "<attributes><divisions>128</divisions></attributes>";
  for (int I = 0; I < Count; ++I)
    Body += std::string("<note><pitch><step>") + kSteps[I % 7] +
            "</step><octave>4</octave></pitch><duration>1</duration><type>128th</type></note>";
  return OnePartXml(Body);
}

THostileFile XmlScoreParts(int Count)
{
  std::string List = "<part-list>";
  std::string Parts;
  for (int I = 0; I < Count; ++I) {
    // The same id goes into the list and the part, so each entry finds its part.
    const std::string Id = "P" + std::to_string(I);
    List += "<score-part id=\"" + Id + "\"><part-name>x</part-name></score-part>";
    Parts += "<part id=\"" + Id +
             "\"><measure number=\"1\"><attributes><divisions>1</divisions>"
             "</attributes><note><rest/><duration>4</duration></note>"
             "</measure></part>";
  }
  return {".xml", std::string(kXmlHead) + List + "</part-list>" + Parts + "</score-partwise>\n"};
}

THostileFile XmlSlurStarts(int Count)
{
  std::string Slurs = "<notations>";
  // Numbers cycle from 1 to 6, so the seventh start reuses number 1 while that slur is still open;
  // no stop is written for any of them.
  for (int I = 0; I < Count; ++I)
    Slurs += "<slur type=\"start\" number=\"" + std::to_string(1 + I % 6) + "\"/>";
  Slurs += "</notations>";
  return OnePartXml(Note(false, 'C', 4) + Note(false, 'D', 4) + Note(false, 'E', 4) +
                    Note(false, 'F', 4, Slurs));
}

THostileFile XmlChordSymbols(int Count)
{
  std::string Body;
  // The symbols carry no offset or duration, so they all fall on the start of the bar.
  for (int I = 0; I < Count; ++I)
    Body += std::string("<harmony><root><root-step>") + kSteps[I % 7] +
            "</root-step></root><kind>major</kind></harmony>";
  return OnePartXml(Body + Note(false, 'C', 4));
}

THostileFile XmlWords(size_t Length)
{
  std::string Body = "<direction placement=\"above\"><direction-type><words>";
  Body.append(Length, 'a');
  Body += "</words></direction-type></direction>";
  return OnePartXml(Body + Note(false, 'C', 4));
}

THostileFile XmlTimewise()
{
  // Here the measure encloses the part, the reverse of the other scores, so the shared head with
  // its part-wise root cannot be used.
  return {".xml", "<?xml version=\"1.0\"?>\n<score-timewise version=\"3.1\">" +
                      std::string(kPartList) + "<measure number=\"1\"><part id=\"P1\">" +
                      kAttributes + Note(false, 'C', 4) + "</part></measure></score-timewise>\n"};
}

THostileFile XmlPartListNamingNoPart()
{
  // The empty list is the only oddity: the part itself is complete and closed.
  return {".xml", std::string(kXmlHead) + "<part-list/><part id=\"P1\"><measure number=\"1\">" +
                      kAttributes + Note(false, 'C', 4) + "</measure></part></score-partwise>\n"};
}

THostileFile XmlEndingBeforeItsFirstPart()
{
  // The root element is left open.
  return {".xml", std::string(kXmlHead) + kPartList};
}

THostileFile XmlCutInsideItsPart()
{
  THostileFile File = XmlNotesInOneMeasure(4);
  // The inner search finds the first note and the outer one, starting a character later, the
  // second. Keeping 12 characters from there leaves "<note><pitch", so the file ends in the middle
  // of a tag.
  File.Bytes.resize(File.Bytes.find("<note>", File.Bytes.find("<note>") + 1) + 12);
  return File;
}

} // namespace nv::test
