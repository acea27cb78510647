// A view over a score that the layout lays out: two pieces, the first with
// a two-staff part (a voice of the upper staff crossing to the lower one, a
// grace group, a fermata, an empty measure) and a one-staff part with a
// rest, broken into systems of two measures and onto two pages; the second
// piece follows on the second page; a linked text at the top of the page.
// Expected cursor places are read from the layout records, so that the
// tests say where the cursor goes in terms of systems and pages.
#pragma once

#include <string>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvPageObjects.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "platform/graphics/Fonts.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

namespace nv::test {

// Where the cursor stands, as the tables give it.
struct TCursorPlace
{
  int Page, Piece, Part, Staff, Voice, Measure, Position;
  bool operator==(const TCursorPlace &) const = default;
};

inline std::ostream &operator<<(std::ostream &Out, const TCursorPlace &P)
{
  return Out << "{page " << P.Page << ", piece " << P.Piece << ", part " << P.Part << ", staff "
             << P.Staff << ", voice " << P.Voice << ", measure " << P.Measure << ", tick "
             << P.Position << "}";
}

class LaidOutScoreFixture : public ViewFixture
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  // Piece 0, part 0: staff 0 with voices A (0) and B (1, crossing to staff
  // 1, where it is voice 1 after C); part 1: staff 0 with voice D.
  // Six measures of 4/4, systems of two, a page break after measure 3.
  // Measure 0 has a fermata over A's third quarter, measure 1 a grace group
  // before A's half note; measure 3 of part 0 is empty; D has a half rest
  // in measure 2. Piece 1: one part, one voice, two measures of two halves.
  LaidOutScoreFixture()
  {
    Score.Page().SetPaperSize(TNvPaperSize::A4);
    Score.SetAutoMeasure(false);
    Score.BeginUpdate();
    TNvPiece *First = Score.AddPiece();
    First->Block().SetU16(6, 0x0404);
    TNvPart *Upper = First->AddPart();
    TNvStaff *S0 = Upper->AddStaff();
    TNvStaff *S1 = Upper->AddStaff();
    A = S0->AddVoice();
    B = S0->AddVoice();
    C = S1->AddVoice();
    B->SetSecondStaff(S1);
    TNvPart *Lower = First->AddPart();
    D = Lower->AddStaff()->AddVoice();
    for (int M = 0; M < 6; ++M) {
      Upper->AddMeasure();
      Lower->AddMeasure();
      First->AddColumn();
    }
    First->GetColumn(1)->Block().SetU8(12, 1);  // system break
    First->GetColumn(3)->Block().SetU16(10, 1); // page break
    First->GetColumn(5)->Block().SetU8(12, 1);
    for (int M = 0; M < 6; ++M) {
      TNvMeasure &U = *Upper->GetMeasure(M);
      if (M != 3) {
        if (M == 1) {
          AddNote(U, *A, 0, 0, 128);
          AddNote(U, *A, 0, 128, 128);
          auto *Grace = new TNvVorschlag(&U);
          Grace->SetStart(256);
          Grace->SetStaffVoice(MakeStaffVoice(0, 0));
          Grace->VoiceAddress = Address(*A, 0);
          AddNote(*Grace, *A, 0, 256, 64);
          AddNote(U, *A, 0, 256, 256);
          AddNote(U, *B, 1, 0, 256); // on the lower staff
          AddNote(U, *B, 0, 256, 256);
        } else {
          for (int Q = 0; Q < 4; ++Q)
            AddNote(U, *A, 0, Q * 128, 128);
          AddNote(U, *B, 0, 0, 256);
          AddNote(U, *B, 0, 256, 256);
        }
        AddNote(U, *C, 1, 0, 512);
      }
      if (M == 0) {
        Fermata = static_cast<TNvMark *>(CreateItemOfKind(itFermata, &U));
        Fermata->SetStart(256);
        Fermata->SetFlags(0x10); // over the note
        Fermata->SetStaffVoice(MakeStaffVoice(0, 0));
        Fermata->VoiceAddress = Address(*A, 0);
      }
      SortByTime(U);
      TNvMeasure &L = *Lower->GetMeasure(M);
      if (M == 2) {
        AddNote(L, *D, 0, 0, 256);
        HalfRest = new TNvPause(&L);
        HalfRest->SetStart(256);
        HalfRest->SetValue(256);
        HalfRest->SetLength(256);
        HalfRest->VoiceAddress = Address(*D, 0);
        HalfRest->SetStaffVoice(MakeStaffVoice(0, 0));
      } else
        AddNote(L, *D, 0, 0, 512);
    }
    Link = new TNvText(&Score);
    Link->Lines().Add("Notes");
    Link->SetLinkText("http://example.org/notes");
    Link->SetX(240); // 30 by 30 pixels into the page's top margin
    Link->SetY(240);
    TNvPiece *Second = Score.AddPiece();
    Second->Block().SetU16(6, 0x0404);
    E = Second->AddPart()->AddStaff()->AddVoice();
    for (int M = 0; M < 2; ++M) {
      Second->GetPart(0)->AddMeasure();
      AddNote(*Second->GetPart(0)->GetMeasure(M), *E, 0, 0, 256);
      AddNote(*Second->GetPart(0)->GetMeasure(M), *E, 0, 256, 256);
    }
    Score.EndUpdate();
    View->SetScore(&Score);
    View->Invalidations.clear();
  }

  static TNvVoiceAddress Address(const TNvVoice &Voice, int Staff)
  {
    TNvVoiceAddress Result;
    Result.Part = static_cast<uint8_t>(Voice.Part()->GetIndex());
    Result.Voice = static_cast<uint16_t>(Voice.FlatIndex());
    Result.Staff = static_cast<uint8_t>(Staff);
    Result.StaffVoice = static_cast<uint8_t>(Voice.GetIndex(Voice.Part()->GetStaff(Staff)));
    return Result;
  }

  // A note of Voice on Staff (its own or its second) at Tick.
  static TNvNote &AddNote(TNvItemOwner &Owner, const TNvVoice &Voice, int Staff, int Tick,
                          int Value, uint8_t Pitch = 5 * 16 + 4)
  {
    auto *Note = new TNvNote(&Owner);
    Note->SetStart(static_cast<uint16_t>(Tick));
    Note->SetValue(static_cast<uint16_t>(Value));
    Note->SetLength(static_cast<uint16_t>(Value));
    Note->SetPitch(Pitch);
    Note->VoiceAddress = Address(Voice, Staff);
    Note->SetStaffVoice(MakeStaffVoice(static_cast<uint8_t>(Staff), Note->VoiceAddress.StaffVoice));
    return *Note;
  }

  TCursorPlace Place() const
  {
    const TNvViewCursor &C = View->Cursor();
    return {C.Page, C.Piece, C.Part, C.Staff, C.Voice, C.Measure, C.Position};
  }
  void PutCursor(const TCursorPlace &P)
  {
    View->SetCursorPosition(P.Page, P.Piece, P.Part, P.Measure, P.Staff, P.Voice, P.Position,
                            View->PitchLine());
  }

  TNvCalcPage &PageAt(int Index) { return *Score.PageRecords().at(static_cast<size_t>(Index)); }
  TNvCalcColumn &Column(int Piece, int Measure)
  {
    return *Score.GetPiece(Piece)->ColumnRecords().at(static_cast<size_t>(Measure));
  }

  // The layout, page by page: systems with their piece and measures, and
  // the staff lines with their staves.
  std::string Describe()
  {
    std::string Out = "pages " + std::to_string(Score.PageCount);
    for (int P = 0; P < Score.PageCount; ++P) {
      const TNvCalcPage &Page = PageAt(P);
      Out += " | page " + std::to_string(P) + (Page.NoMusic ? " empty" : "");
      for (const TNvCalcSystem *System : Page.Systems.InUse()) {
        Out += " [piece " + std::to_string(System->Piece ? System->Piece->GetIndex() : -1) + ":";
        for (const TNvCalcColumn *Col : System->Columns)
          Out += " " + std::to_string(Col->MeasureIndex);
        Out += "]";
      }
      Out += " lines " + std::to_string(Page.Lines.Count());
    }
    return Out;
  }

  TNvVoice *A = nullptr;
  TNvVoice *B = nullptr;
  TNvVoice *C = nullptr;
  TNvVoice *D = nullptr;
  TNvVoice *E = nullptr;
  TNvMark *Fermata = nullptr;
  TNvPause *HalfRest = nullptr;
  TNvText *Link = nullptr;
};

} // namespace nv::test
