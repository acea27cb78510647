// Cross-staff voices: a voice of one staff listed as a guest in a second
// staff of its part stands in both lists, once in the part's flat list,
// survives a copy of the part and is freed once.
#include "ScoreFixture.h"

namespace nv::test {
namespace {

class CrossStaffVoiceTest : public ScoreFixture
{
protected:
  // Staff 0 with voices A and B, staff 1 with voice C; B is a guest at the
  // front of staff 1.
  void SetUp() override
  {
    Part = MakePart(2);
    A = Part->GetStaff(0)->GetVoice(0);
    B = Part->GetStaff(0)->AddVoice();
    C = Part->GetStaff(1)->GetVoice(0);
    Host.Events.clear();
    ASSERT_TRUE(B->SetSecondStaff(Part->GetStaff(1), 0));
  }

  TNvPart *Part = nullptr;
  TNvVoice *A = nullptr;
  TNvVoice *B = nullptr;
  TNvVoice *C = nullptr;
};

TEST_F(CrossStaffVoiceTest, StandsInBothStavesAndOnceInTheFlatList)
{
  TNvStaff *Second = Part->GetStaff(1);
  EXPECT_EQ(Second->VoiceCount(), 2);
  EXPECT_EQ(Second->GetVoice(0), B);
  EXPECT_EQ(B->GetIndex(Second), 0);
  EXPECT_EQ(B->GetIndex(), 1) << "its index stays its place in its own staff";
  EXPECT_EQ(C->GetIndex(), 1);
  ASSERT_EQ(Part->VoiceCount(), 3);
  EXPECT_EQ(Part->GetVoice(0), A);
  EXPECT_EQ(Part->GetVoice(1), B);
  EXPECT_EQ(Part->GetVoice(2), C);
  EXPECT_EQ(B->FlatIndex(), 1);
  ASSERT_EQ(Host.Named("AddItem").size(), 1u);
  EXPECT_EQ(Host.Named("AddItem")[0].Sender, B);
  EXPECT_EQ(Host.Named("AddItem")[0].Owner, Second);
}

TEST_F(CrossStaffVoiceTest, OwnStaffAndForeignStavesAreRefused)
{
  EXPECT_FALSE(A->SetSecondStaff(Part->GetStaff(0)));
  TNvPart *Other = Score.GetPiece(0)->AddPart();
  EXPECT_FALSE(A->SetSecondStaff(Other->AddStaff()));
  EXPECT_EQ(A->SecondStaff(), nullptr);
}

TEST_F(CrossStaffVoiceTest, ACopyOfThePartKeepsTheLinkAtItsPlace)
{
  TNvPart *Copy = Score.GetPiece(0)->AddPart();
  Copy->Assign(*Part);
  TNvStaff *Second = Copy->GetStaff(1);
  ASSERT_EQ(Second->VoiceCount(), 2);
  TNvVoice *Guest = Second->GetVoice(0);
  EXPECT_NE(Guest, B);
  EXPECT_EQ(Guest->Staff(), Copy->GetStaff(0));
  EXPECT_EQ(Guest->SecondStaff(), Second);
  EXPECT_EQ(Guest->StoredSecondStaff(), 0) << "resolved links are cleared";
  EXPECT_EQ(Copy->VoiceCount(), 3);
}

TEST_F(CrossStaffVoiceTest, FreeingTheOwnStaffTakesTheGuestAlong)
{
  delete Part->GetStaff(0);
  TNvStaff *Left = Part->GetStaff(0);
  ASSERT_EQ(Left->VoiceCount(), 1);
  EXPECT_EQ(Left->GetVoice(0), C);
  EXPECT_EQ(Part->VoiceCount(), 1);
  EXPECT_EQ(C->FlatIndex(), 0);
}

TEST_F(CrossStaffVoiceTest, FreeingTheSecondStaffLeavesTheGuestAlive)
{
  TNvStaff *Second = Part->GetStaff(1);
  delete Second;
  EXPECT_EQ(B->SecondStaff(), nullptr);
  EXPECT_EQ(Part->GetStaff(0)->VoiceCount(), 2);
  EXPECT_EQ(Part->VoiceCount(), 2);
  // From the last voice to the first: C is freed, then the guest B leaves.
  const auto Deleted = Host.Named("DeleteItem");
  ASSERT_EQ(Deleted.size(), 3u);
  EXPECT_EQ(Deleted[0].Sender, C);
  EXPECT_EQ(Deleted[0].Owner, nullptr);
  EXPECT_EQ(Deleted[1].Sender, B);
  EXPECT_EQ(Deleted[1].Owner, static_cast<TObject *>(Second));
  EXPECT_EQ(Deleted[2].Sender, static_cast<TObject *>(Second));
}

// Stored links come from documents: one that names the voice's own staff or
// no staff at all leaves the voice on its own staff, listed once, freed once.
TEST_F(CrossStaffVoiceTest, StoredLinksToTheOwnStaffOrNowhereAreIgnored)
{
  TNvVoice *Self = Part->GetStaff(0)->AddVoice();
  Self->Block().SetU16(8, 1); // staff 0 + 1: its own staff
  TNvVoice *Nowhere = Part->GetStaff(1)->AddVoice();
  Nowhere->Block().SetU16(8, 9);
  Part->ResolveVoiceLinks();
  EXPECT_EQ(Self->SecondStaff(), nullptr);
  EXPECT_EQ(Nowhere->SecondStaff(), nullptr);
  EXPECT_EQ(Self->StoredSecondStaff(), 0);
  const TNvStaff *Own = Part->GetStaff(0);
  int Listed = 0;
  for (int I = 0; I < Own->VoiceCount(); ++I)
    Listed += Own->GetVoice(I) == Self;
  EXPECT_EQ(Listed, 1);
  EXPECT_EQ(Part->VoiceCount(), 5);
}

TEST_F(CrossStaffVoiceTest, AStoredLinkEntersTheSecondStaffAtItsPosition)
{
  TNvVoice *D = Part->GetStaff(0)->AddVoice();
  D->Block().SetU16(8, 2);
  D->Block().SetU16(10, 1);
  Part->ResolveVoiceLinks();
  EXPECT_EQ(D->SecondStaff(), Part->GetStaff(1));
  EXPECT_EQ(D->GetIndex(Part->GetStaff(1)), 1);
}

} // namespace
} // namespace nv::test
