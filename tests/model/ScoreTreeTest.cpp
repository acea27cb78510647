// The document tree below the score: building a part, the events of
// additions and changes, the lists and their indexes, the part and voice
// setters, measures and columns, and deep copies.
#include <stdexcept>

#include "ScoreFixture.h"
#include "model/items/NvMark.h"

namespace nv::test {
namespace {

using Strings = std::vector<std::string>;

// Takes Score, View, Host and MakePart from the fixture; the class of its own gives these tests
// their suite name.
class ScoreTreeTest : public ScoreFixture
{
};

TEST_F(ScoreTreeTest, AddPartBuildsMeasureKeyClefStaffAndVoiceOnAFreeChannel)
{
  TNvPiece *Piece = Score.AddPiece();
  // Channel 1 is taken on purpose, so that the new part has to move on to channel 2.
  Piece->AddPart()->SetChannel(1);
  Score.SetFontScale(80);
  Score.NewMarkColor = 0x123456;
  Score.NewMarkFont = 1;
  // The logs are emptied and the count is read after the setup, so what follows measures AddPart
  // alone.
  Host.Events.clear();
  View.Calls.clear();
  const int Before = Score.RecalculationCount();

  TNvPart *Part = Score.AddPart();

  ASSERT_NE(Part, nullptr);
  EXPECT_EQ(Part->GetIndex(), 1);
  EXPECT_EQ(Part->Channel(), 2);
  // The order is part of the contract with the host: the part is announced before its staff, and
  // the staff before its voice. The measure, clef and key signature raise no event of their own.
  // The recalculation comes last, when the tree is complete, because the whole construction runs
  // under the update lock.
  EXPECT_EQ(Host.Names(),
            (Strings{"AddItem(TNvPart,nil)", "ItemChanged(TNvPart,nil)", "AddItem(TNvStaff,nil)",
                     "AddItem(TNvVoice,nil)", "Recalculate(TNvScore)", "Changed(TNvScore)"}));
  EXPECT_EQ(Score.RecalculationCount(), Before + 1) << "one recalculation, at the end";
  EXPECT_EQ(Score.UpdateLock(), 0);

  ASSERT_EQ(Part->MeasureCount(), 1);
  TNvMeasure *Measure = Part->GetMeasure(0);
  ASSERT_EQ(Measure->ItemCount(), 2);
  // The clef stands first and the key signature second, and both take size, colour and font from
  // the score's settings made above.
  auto *Clef = dynamic_cast<TNvMark *>(Measure->GetItem(0));
  auto *Key = dynamic_cast<TNvMark *>(Measure->GetItem(1));
  ASSERT_TRUE(Clef && Key);
  EXPECT_EQ(Clef->ItemType(), itClef);
  EXPECT_EQ(Clef->Kind(), 1) << "treble";
  EXPECT_EQ(Key->ItemType(), itKeySignature);
  for (TNvMark *Mark : {Clef, Key}) {
    EXPECT_EQ(Mark->Size(), 80);
    EXPECT_EQ(Mark->Color(), 0x123456u);
    EXPECT_EQ(Mark->FontIndex(), 1);
  }
  ASSERT_EQ(Part->StaffCount(), 1);
  EXPECT_EQ(Part->GetStaff(0)->VoiceCount(), 1);
  EXPECT_EQ(Part->VoiceCount(), 1);

  // The cursor of the active view moves to the new part, index 1, and the active voice becomes the
  // part's first one.
  EXPECT_EQ(View.CursorState.Part, 1);
  EXPECT_EQ(View.ActiveVoice, Part->GetStaff(0)->GetVoice(0));
  EXPECT_NE(std::find(View.Calls.begin(), View.Calls.end(), "SetPart(1)"), View.Calls.end());
}

TEST_F(ScoreTreeTest, AddPartWithoutAPieceReleasesTheLock)
{
  // The early return has to give back the lock it took. A lock left at 1 would hold back every
  // later recalculation.
  EXPECT_EQ(Score.AddPart(), nullptr);
  EXPECT_EQ(Score.UpdateLock(), 0);
  TNvScore Lonely;
  EXPECT_EQ(Lonely.AddPart(), nullptr) << "no active view";
}

TEST_F(ScoreTreeTest, AddPartReleasesTheLockWhenAHandlerFails)
{
  Score.AddPiece();
  // The exception of the host's handler reaches the caller, but the lock has to be released on the
  // way out. Whether the half-built part stays in the piece is not checked here.
  Score.OnAddItem = [](TObject *, TObject *) { throw std::runtime_error("host"); };
  EXPECT_THROW(Score.AddPart(), std::runtime_error);
  EXPECT_EQ(Score.UpdateLock(), 0);
}

TEST_F(ScoreTreeTest, FindFreeChannelSkipsNineAndTheChannelsInUse)
{
  // The search begins at 1 and passes over 9, the percussion channel. With 1 to 8 taken by other
  // parts the answer is 10, and when 10 to 15 are taken as well it is 0. The asking part is left
  // out of the count, so it can keep the channel it has.
  TNvPiece *Piece = Score.AddPiece();
  TNvPart *Asking = Piece->AddPart();
  EXPECT_EQ(Piece->FindFreeChannel(Asking), 1);
  Asking->SetChannel(1);
  EXPECT_EQ(Piece->FindFreeChannel(Asking), 1) << "its own channel does not count";
  for (int Channel = 1; Channel <= 8; ++Channel)
    Piece->AddPart()->SetChannel(static_cast<uint8_t>(Channel));
  EXPECT_EQ(Piece->FindFreeChannel(Asking), 10);
  for (int Channel = 10; Channel <= 15; ++Channel)
    Piece->AddPart()->SetChannel(static_cast<uint8_t>(Channel));
  EXPECT_EQ(Piece->FindFreeChannel(Asking), 0);
}

TEST(ScoreTree, CreatingWithoutAnOwnerRaisesAndEntersNothing)
{
  // Turns the exception into its text, so that each case is a plain comparison and a missing
  // exception shows up as readable words.
  auto Message = [](auto Create) {
    try {
      Create();
    } catch (const Exception &E) {
      return E.Message();
    }
    return std::string("no exception");
  };
  // Hosts see these texts, and they do not follow the class names: a staff speaks of the Line, a
  // voice of the Voice, a column of the Piece. They are compared letter by letter.
  EXPECT_EQ(Message([] { TNvPiece::Create(nullptr); }), "Is not owner of the Score");
  EXPECT_EQ(Message([] { TNvPart::Create(nullptr); }), "Is not owner of the Piece");
  EXPECT_EQ(Message([] { TNvStaff::Create(nullptr); }), "Is not owner of the Line");
  EXPECT_EQ(Message([] { TNvVoice::Create(nullptr); }), "Is not owner of the Voice");
  EXPECT_EQ(Message([] { TNvMeasure::Create(nullptr); }), "Is not owner of the measure");
  EXPECT_EQ(Message([] { TNvColumn::Create(nullptr); }), "Is not owner of the Piece");
}

TEST_F(ScoreTreeTest, InsertingAStaffAtTheFrontRenumbersTheOthers)
{
  TNvPart *Part = MakePart(2);
  TNvStaff *Old0 = Part->GetStaff(0);
  TNvStaff *Old1 = Part->GetStaff(1);
  Host.Events.clear();
  // The staves behind the gap are renumbered first, each with an ItemChanged, and the new staff is
  // announced after that. A handler of AddItem therefore already finds the final indexes.
  TNvStaff *New = Part->AddStaff(0);
  EXPECT_EQ(New->GetIndex(), 0);
  EXPECT_EQ(Old0->GetIndex(), 1);
  EXPECT_EQ(Old1->GetIndex(), 2);
  ASSERT_GE(Host.Events.size(), 3u);
  EXPECT_EQ(Host.Events[0].Name, "ItemChanged");
  EXPECT_EQ(Host.Events[0].Sender, Old0);
  EXPECT_EQ(Host.Events[1].Sender, Old1);
  EXPECT_EQ(Host.Events[2].Name, "AddItem");
  EXPECT_EQ(Host.Events[2].Sender, New);
  // AddStaff creates no voice, so the first voice of the part is still that of the old first
  // staff, which now has index 1.
  EXPECT_EQ(Part->GetVoice(0), Old0->GetVoice(0)) << "the flat list follows the staves";
}

TEST_F(ScoreTreeTest, ChannelIsClampedAndUnchangedValuesRaiseNothing)
{
  TNvPart *Part = MakePart();
  Host.Events.clear();
  // 20 is cut to 15, the highest MIDI channel counted from zero. Setting 15 afterwards is no
  // change and stays silent, as does setting the name to itself.
  Part->SetChannel(20);
  EXPECT_EQ(Part->Channel(), 15);
  EXPECT_EQ(Host.Names(),
            (Strings{"Recalculate(TNvScore)", "ItemChanged(TNvPart,nil)", "Changed(TNvPart)"}));
  Host.Events.clear();
  Part->SetChannel(15);
  Part->SetName(Part->Name());
  EXPECT_TRUE(Host.Events.empty());
}

TEST_F(ScoreTreeTest, VolumeAndPanReachAPlayingViewAsValidControllerMessages)
{
  TNvPart *Part = MakePart();
  TNvVoice *Voice = Part->GetStaff(0)->GetVoice(0);
  // A message's status byte is 0xB0 plus the channel, so the voice on channel 3 sends 0xB3, while
  // the part, still on channel 0, sends 0xB0. Controller 7 is volume and 10 is pan.
  Voice->SetChannel(3);
  struct Sent
  {
    TObject *Sender;
    int Status, Data1, Data2;
  };
  std::vector<Sent> Messages;
  View.PlayShort = [&](TObject *S, uint8_t M, uint8_t D1, uint8_t D2, int Vst, bool Show) {
    EXPECT_EQ(Vst, 0);
    EXPECT_TRUE(Show);
    Messages.push_back({S, M, D1, D2});
  };
  View.IsPlaying = true;
  Voice->SetVolume(100);
  // MIDI data bytes have seven bits, so 255 has to arrive as 127.
  Voice->SetVolume(255);
  Voice->SetPan(200);
  // A pan of 255 is a value of its own and goes out as the centre, 63. It must be recognised
  // before the limit is applied, or it would become 127 like the 200 above.
  Voice->SetPan(255);
  Part->SetVolume(90);
  ASSERT_EQ(Messages.size(), 5u);
  struct Expect
  {
    int Status, Data1, Data2;
  };
  const Expect Table[] = {
      {0xB3, 7, 100}, {0xB3, 7, 127}, {0xB3, 10, 127}, {0xB3, 10, 63}, {0xB0, 7, 90}};
  for (size_t I = 0; I < Messages.size(); ++I) {
    EXPECT_EQ(Messages[I].Status, Table[I].Status) << I;
    EXPECT_EQ(Messages[I].Data1, Table[I].Data1) << I;
    EXPECT_EQ(Messages[I].Data2, Table[I].Data2) << I;
  }
  EXPECT_EQ(Messages[0].Sender, Voice);
  EXPECT_EQ(Messages[4].Sender, Part);

  // When nothing plays, the change is stored and reported to the host, but no message goes to the
  // view.
  View.IsPlaying = false;
  Host.Events.clear();
  Voice->SetVolume(1);
  EXPECT_EQ(Messages.size(), 5u);
  EXPECT_EQ(Host.Names(), (Strings{"ItemChanged(TNvVoice,nil)", "Changed(TNvVoice)"}));
}

TEST_F(ScoreTreeTest, BankWritersNotifyInTheirOwnOrder)
{
  TNvPart *Part = MakePart();
  Host.Events.clear();
  // Each half of a bank number has a flag in its top bit: bit 15 for the high byte, bit 7 for the
  // low one. The other seven bits are the value, so 0x8583 holds high 5 and low 3, while 0x0503
  // has the digits but no flags and counts as having no high half.
  Part->SetBank(0x8000 | (5 << 8));
  EXPECT_EQ(Host.Names(), (Strings{"Recalculate(TNvScore)", "Changed(TNvScore)"}));
  Host.Events.clear();
  Part->GetStaff(0)->GetVoice(0)->SetBank(0x0083);
  // The voice reports itself and recalculates afterwards; the part recalculates first and the
  // sender of its Changed is the score. Hosts may depend on either order, so the two are kept
  // apart.
  EXPECT_EQ(Host.Names(), (Strings{"Changed(TNvVoice)", "Recalculate(TNvScore)"}));
  const TNvBankSelect Bank = DecodeBank(0x8583);
  EXPECT_TRUE(Bank.HasHigh && Bank.HasLow);
  EXPECT_EQ(Bank.High, 5);
  EXPECT_EQ(Bank.Low, 3);
  EXPECT_FALSE(DecodeBank(0x0503).HasHigh);
}

TEST_F(ScoreTreeTest, DeletionHandlersCannotBreakTheTeardown)
{
  TNvPart *Part = MakePart(2);
  // These handlers run inside destructors, where an escaping exception would end the program. It
  // has to be caught there, and the removal from the list and the renumbering must still take
  // place.
  Host.ThrowOnDelete = true;
  delete Part->GetStaff(0);
  EXPECT_EQ(Part->StaffCount(), 1);
  EXPECT_EQ(Part->GetStaff(0)->GetIndex(), 0);
  Host.Events.clear();
  delete Score.GetPiece(0);
  EXPECT_EQ(Score.PieceCount(), 0);
  // One staff was deleted before the log was cleared, so one staff with its voice is left. The
  // part's measure goes too, but raises no DeleteItem.
  EXPECT_EQ(Host.Named("DeleteItem").size(), 4u) << "voice, staff, part, piece";
}

TEST_F(ScoreTreeTest, ListsAnswerNothingOutOfRange)
{
  TNvPart *Part = MakePart();
  TNvPiece *Piece = Score.GetPiece(0);
  TNvStaff *Staff = Part->GetStaff(0);
  TNvMeasure *Measure = Part->GetMeasure(0);
  // The lists here hold one element at most, so 1 is the first index past the end, and -1 tests
  // the lower bound.
  for (int Index : {-1, 1, 1000}) {
    EXPECT_EQ(Score.GetPiece(Index), nullptr);
    EXPECT_EQ(Score.GetItem(Index), nullptr);
    EXPECT_EQ(Piece->GetPart(Index), nullptr);
    EXPECT_EQ(Piece->GetColumn(Index), nullptr);
    EXPECT_EQ(Part->GetStaff(Index), nullptr);
    EXPECT_EQ(Part->GetMeasure(Index), nullptr);
    EXPECT_EQ(Part->GetItem(Index), nullptr);
    EXPECT_EQ(Part->GetVoice(Index), nullptr);
    EXPECT_EQ(Staff->GetVoice(Index), nullptr);
    EXPECT_EQ(Measure->GetItem(Index), nullptr);
  }
  EXPECT_EQ(Part->ItemCount(), 0);
}

TEST_F(ScoreTreeTest, MeasuresAndColumnsKeepTheirBlocksAndIndexes)
{
  TNvPart *Part = MakePart();
  TNvMeasure *First = Part->GetMeasure(0);
  TNvMeasure *Second = Part->AddMeasure();
  EXPECT_EQ(First->OwnerType(), 8);
  EXPECT_EQ(First->TypeByte(), 8);
  EXPECT_EQ(TNvMeasure::BlockSize, 24);
  EXPECT_EQ(TNvColumn::BlockSize, 36);
  EXPECT_EQ(Second->Previous(), First);
  // Deleting a measure closes the gap: the second one moves to index 0 and has no previous measure
  // any more.
  delete First;
  EXPECT_EQ(Second->GetIndex(), 0);
  EXPECT_EQ(Second->Previous(), nullptr);

  // Byte 4 gets the type of another item. Validation must restore 8, the type of a measure, so
  // that a stored block cannot make the object pass for something else.
  Second->Block().SetU8(4, itNote); // a damaged stored block
  Second->ValidateBlock();
  EXPECT_EQ(Second->TypeByte(), 8);
  EXPECT_EQ(Second->OwnerType(), 8) << "the owner type never comes from the block";

  TNvColumn *Column = Score.GetPiece(0)->AddColumn();
  // The beats are in the high byte and the beat unit in the low one. A unit of zero makes no
  // usable signature, so the whole word is cleared rather than half of it repaired.
  Column->Block().SetU16(14, 0x0300); // 3/0
  Column->Block().SetU8(17, 9);
  Column->ValidateBlock();
  EXPECT_EQ(Column->TimeSignature(), 0);
  EXPECT_EQ(Column->BarlinePenStyle(), 0);
}

// A staff's changes of the lines it shows follow the measures they stand
// in when a measure before or among them leaves the part; a change in the
// measure gone shows from the next measure's start unless that measure
// makes its own. A tablature staff takes none.
TEST_F(ScoreTreeTest, StaffLineChangesFollowTheirMeasures)
{
  TNvPart *Part = MakePart();
  // MakePart gives one measure, so the part now has five, with indexes 0 to 4.
  for (int I = 0; I < 4; ++I)
    Part->AddMeasure();
  TNvStaff &Staff = *Part->GetStaff(0);
  ASSERT_TRUE(Staff.ChangeLinesFrom({2, 100, 3, 0}));
  ASSERT_TRUE(Staff.ChangeLinesFrom({3, 0, 4, 0b10}));
  ASSERT_TRUE(Staff.ChangeLinesFrom({4, 50, 9, 0})); // more than the body: five
  using Changes = std::vector<TNvStaffLines>;
  // The list begins with an entry for measure 0 with the five lines of the body, though nobody
  // asked for it, so each later position has a change before it to refer to. The last request, for
  // nine lines, is cut to five.
  EXPECT_EQ(Staff.LineChanges(),
            (Changes{{0, 0, 5, 0}, {2, 100, 3, 0}, {3, 0, 4, 0b10}, {4, 50, 5, 0}}));
  // A change holds from its own tick on: at tick 99 of measure 2 the change at 100 is not yet in
  // force.
  EXPECT_EQ(Staff.LinesAt(2, 99)->Lines, 5);
  delete Part->GetMeasure(1);
  EXPECT_EQ(Staff.LineChanges(),
            (Changes{{0, 0, 5, 0}, {1, 100, 3, 0}, {2, 0, 4, 0b10}, {3, 50, 5, 0}}));
  // Measure 1 now holds the change to three lines at tick 100. It would move to the start of the
  // next measure, but that one has its own change at tick 0, so the three lines disappear and the
  // four-line change takes index 1.
  delete Part->GetMeasure(1); // the next measure makes its own change
  EXPECT_EQ(Staff.LineChanges(), (Changes{{0, 0, 5, 0}, {1, 0, 4, 0b10}, {2, 50, 5, 0}}));
  // Three measures are left and the last is removed. Its change at tick 50 is kept, now at tick 0
  // of index 2, where a measure added later would find it.
  delete Part->GetMeasure(2); // the last change moves to a measure not there
  EXPECT_EQ(Staff.LineChanges(), (Changes{{0, 0, 5, 0}, {1, 0, 4, 0b10}, {2, 0, 5, 0}}));

  TNvStaff &Tab = *Part->AddStaff();
  // This byte makes the staff a tablature. Such a staff does not even get the entry for measure 0,
  // so LinesAt gives null and callers have to check for it.
  Tab.Block().SetU8(2, 1);
  EXPECT_FALSE(Tab.ChangeLinesFrom({1, 0, 3, 0}));
  EXPECT_TRUE(Tab.LineChanges().empty());
  EXPECT_EQ(Tab.LinesAt(1, 0), nullptr);
}

TEST_F(ScoreTreeTest, MeasureCopiesAreIndependent)
{
  TNvPart *Part = MakePart();
  TNvMeasure *Source = Part->GetMeasure(0);
  Source->TickSpacing() = {1, 2, 3};
  Source->StaffFlags() = {1};
  auto *Mark = dynamic_cast<TNvMark *>(CreateItemOfKind(itTempo, Source));
  Mark->SetStart(128);
  TNvMeasure *Copy = Part->AddMeasure();
  Copy->Assign(*Source);
  EXPECT_EQ(Copy->TickSpacing(), Source->TickSpacing());
  // Changing the copy shows that the spacing is held by value: the source must still have its 1.
  Copy->TickSpacing()[0] = 9;
  EXPECT_EQ(Source->TickSpacing()[0], 1);
  EXPECT_TRUE(Copy->StaffFlags().empty()) << "per-staff flags are not copied";
  ASSERT_EQ(Copy->ItemCount(), 1);
  EXPECT_NE(Copy->GetItem(0), Mark);
  EXPECT_EQ(dynamic_cast<TNvMark *>(Copy->GetItem(0))->Start(), 128);
  // The copied mark belongs to the new measure, not to the one it was copied from.
  EXPECT_EQ(Copy->GetItem(0)->Owner(), Copy);
}

TEST_F(ScoreTreeTest, ColumnRecordNeverAnswersAnIndexOutsideTheRecords)
{
  TNvPiece *Piece = Score.AddPiece();
  // Made-up addresses serve as records, since they are compared and never followed.
  TNvCalcColumn *Records[3] = {reinterpret_cast<TNvCalcColumn *>(0x10),
                               reinterpret_cast<TNvCalcColumn *>(0x20),
                               reinterpret_cast<TNvCalcColumn *>(0x30)};
  Piece->ColumnRecords().assign(Records, Records + 3);
  struct Case
  {
    int Index, Built, Placed;
    TNvCalcColumn *Expected;
  };
  // An index past the placed columns is brought back to the last placed one: 5 with three placed
  // gives record 2. With five placed, index 3 stays as it is, but only three records are held, so
  // the answer is null. Nothing built, nothing placed or a negative index also gives null.
  const Case Table[] = {
      {5, 3, 3, Records[2]}, {1, 3, 3, Records[1]}, {2, 0, 3, nullptr},
      {1, 3, 0, nullptr},    {-1, 3, 3, nullptr},   {3, 3, 5, nullptr}, // beyond the records held
  };
  for (const Case &C : Table) {
    Piece->BuiltColumns = C.Built;
    Piece->PlacedColumns = C.Placed;
    EXPECT_EQ(Piece->ColumnRecord(C.Index), C.Expected) << C.Index << " " << C.Built << C.Placed;
  }
  // The made-up addresses are taken out before the fixture destroys the piece, so nothing can
  // treat them as real records.
  Piece->ColumnRecords().clear();
}

TEST_F(ScoreTreeTest, PartCopyIsDeep)
{
  TNvPart *Source = MakePart(2);
  Source->SetName("Violin");
  Source->SetVstName("Synth");
  Source->Spacing().SystemIndent = {4, 5};
  // TotalTranspose adds up the second numbers of the pairs: 2 and -5 give -3.
  Source->Transpositions() = {{0, 2}, {0, -5}};
  CreateItemOfKind(itText, Source);
  TNvPart *Copy = Score.GetPiece(0)->AddPart();
  Copy->Assign(*Source);
  EXPECT_EQ(Copy->Name(), "Violin");
  EXPECT_EQ(Copy->VstName(), "") << "the plug-in name is not copied";
  EXPECT_EQ(Copy->Spacing(), Source->Spacing());
  EXPECT_EQ(Copy->TotalTranspose(), -3);
  EXPECT_EQ(Copy->StaffCount(), 2);
  EXPECT_EQ(Copy->VoiceCount(), 2);
  EXPECT_EQ(Copy->MeasureCount(), 1);
  EXPECT_EQ(Copy->ItemCount(), 1);
  // The copied voices have to lead back to the new part; a link to the source would dangle once
  // the source is deleted.
  EXPECT_EQ(Copy->GetStaff(1)->GetVoice(0)->Part(), Copy);
}

TEST_F(ScoreTreeTest, PieceCopyKeepsItsTitle)
{
  TNvPiece *Source = MakePart()->Piece();
  Source->SetTitle("First");
  Source->Block().SetU16(4, 90);
  Source->AddColumn();
  TNvPiece *Copy = Score.AddPiece();
  // A title is set before Assign, so the test can tell a title that was kept from one that was
  // never there. The tempo, 90, does come across with the block, while the index stays 1, the
  // copy's own place in the score.
  Copy->SetTitle("Second");
  Copy->Assign(*Source);
  EXPECT_EQ(Copy->Title(), "Second");
  EXPECT_EQ(Copy->Tempo(), 90);
  EXPECT_EQ(Copy->PartCount(), 1);
  EXPECT_EQ(Copy->ColumnCount(), 1);
  EXPECT_EQ(Copy->GetIndex(), 1);
}

} // namespace
} // namespace nv::test
