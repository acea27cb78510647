/*
 * Exercises component ownership, naming, notification and loading, then assignment between
 * persistent objects and the event types. The component tests build small trees of TProbe objects
 * that append what happens to them to one vector, so comparing that vector checks both which calls
 * came and in what order. The log is cleared before a step of interest, because the setup writes
 * entries too. It is declared before the probes since their destructors still write to it.
 */
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

// A component that writes what happens to it into a shared log.
class TProbe : public TComponent
{
public:
  TProbe(TComponent *AOwner, std::string AName, std::vector<std::string> &ALog,
         bool ForwardNotifications = true)
      : TComponent(AOwner), FLog(ALog), FForward(ForwardNotifications)
  {
    // SetName throws EComponentError when a sibling already has the name, so the probes of one
    // owner need distinct names.
    SetName(AName);
  }
  ~TProbe() override
  {
    // This entry precedes the notices that leaving the owner causes, as those come from the base
    // destructor. The suffix appears for children freed by their owner, which marks them first,
    // and not after a direct delete.
    FLog.push_back("free " + Name() +
                   (ComponentState().Contains(csDestroying) ? " destroying" : ""));
  }
  void Loaded() override
  {
    // The base call passes Loaded on to the owned components, so they log before this one does.
    TComponent::Loaded();
    FLog.push_back("loaded " + Name());
  }
  TComponent *Watched = nullptr; // a reference cleared on removal

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override
  {
    // The pointer is cleared before the base is called or skipped, so it works with either value
    // of FForward.
    if (Operation == opRemove && AComponent == Watched)
      Watched = nullptr;
    FLog.push_back(Name() + (Operation == opInsert ? " +" : " -") + AComponent->Name());
    if (FForward)
      TComponent::Notification(AComponent, Operation);
  }

private:
  std::vector<std::string> &FLog;
  bool FForward;
};

using Log = std::vector<std::string>;

TEST(Component, OwnerFreesChildrenLastFirstAndAChildFreedFirstLeavesTheList)
{
  Log L;
  auto *Owner = new TProbe(nullptr, "owner", L);
  auto *A = new TProbe(Owner, "a", L);
  auto *B = new TProbe(Owner, "b", L);
  auto *C = new TProbe(Owner, "c", L);
  ASSERT_EQ(Owner->ComponentCount(), 3);
  EXPECT_EQ(B->ComponentIndex(), 1);
  EXPECT_EQ(Owner->Components(3), nullptr);
  EXPECT_EQ(Owner->Components(-1), nullptr);

  L.clear();
  delete B; // the owner and its remaining children hear of it; b leaves the list
  // After the destructor's own entry the owner hears first, then the remaining children from last
  // to first.
  EXPECT_EQ(L, (Log{"free b", "owner -b", "c -b", "a -b"}));
  ASSERT_EQ(Owner->ComponentCount(), 2);
  EXPECT_EQ(Owner->Components(0), A);
  EXPECT_EQ(Owner->Components(1), C);
  EXPECT_EQ(C->ComponentIndex(), 1);

  L.clear();
  delete Owner; // each child once, last first, already marked as destroying
  // No "a -c" follows "free c destroying": siblings are not told of each other while their owner
  // frees them.
  EXPECT_EQ(L, (Log{"free owner", "free c destroying", "free a destroying"}));
}

TEST(Component, InsertComponentMovesAComponentBetweenOwners)
{
  Log L;
  TProbe First(nullptr, "first", L), Second(nullptr, "second", L);
  auto *Child = new TProbe(&First, "child", L);
  L.clear();
  Second.InsertComponent(Child); // the owners and their components hear of it
  // Each owner hears before the child, and the child is told of its own removal and insertion.
  EXPECT_EQ(L, (Log{"first -child", "child -child", "second +child", "child +child"}));
  EXPECT_EQ(Child->Owner(), &Second);
  EXPECT_EQ(First.ComponentCount(), 0);
  EXPECT_EQ(Second.FindComponent("CHILD"), Child); // names compare without case
  EXPECT_EQ(Second.FindComponent("other"), nullptr);
  First.RemoveComponent(Child); // not its owner: nothing happens
  EXPECT_EQ(Child->Owner(), &Second);
  Second.RemoveComponent(Child);
  // Removal ends the ownership but not the component, which now has to be freed by hand.
  EXPECT_EQ(Child->Owner(), nullptr);
  delete Child;
}

TEST(Component, NamesAreUniqueWithinAnOwnerAndAMissingNameFindsNothing)
{
  Log L;
  TProbe Owner(nullptr, "owner", L), Other(nullptr, "other", L);
  auto *Ok = new TProbe(&Owner, "BBOk", L);
  auto *Cancel = new TProbe(&Owner, "BBCancel", L);
  // The clash is found without regard to case, and the refused call keeps the old name.
  EXPECT_THROW(Cancel->SetName("bbok"), EComponentError);
  EXPECT_EQ(Cancel->Name(), "BBCancel");
  Cancel->SetName("BBCancel"); // its own name again
  Ok->SetName("");             // unnamed components never clash
  Cancel->SetName("");
  // Both components are unnamed here, yet the empty name matches neither.
  EXPECT_EQ(Owner.FindComponent(""), nullptr);
  Ok->SetName("BBOk");
  auto *Stranger = new TProbe(&Other, "BBOK", L);
  // The clash must be found before anything moves, so that Stranger stays with its old owner.
  EXPECT_THROW(Owner.InsertComponent(Stranger), EComponentError);
  EXPECT_EQ(Stranger->Owner(), &Other);
  EXPECT_EQ(Owner.FindComponent("BBOk"), Ok);
  EXPECT_EQ(Owner.FindComponent("BBNo"), nullptr);
}

TEST(Component, FreeNotificationClearsReferencesAcrossOwnersInBothDirections)
{
  for (bool Forward : {true, false}) {
    // An override that does not call the base must not leave a dangling partner.
    SCOPED_TRACE(Forward ? "override calls the base" : "override skips the base");
    Log L;
    TProbe View(nullptr, "view", L, Forward);
    auto *Score = new TProbe(nullptr, "score", L);
    View.Watched = Score;
    // Neither probe has an owner, so this registration is the only reason View hears of the
    // deletion.
    View.FreeNotification(Score);
    delete Score;
    EXPECT_EQ(View.Watched, nullptr);

    auto *Other = new TProbe(nullptr, "other", L);
    // This time the call is made on the component that dies, the reverse of the case above.
    Other->FreeNotification(&View);
    Other->RemoveFreeNotification(&View);
    L.clear();
    delete Other; // no longer partners: View hears nothing
    EXPECT_EQ(L, (Log{"free other"}));
  }
}

TEST(Component, LoadingFlagCoversTheOwnedTreeUntilLoaded)
{
  Log L;
  TProbe Form(nullptr, "form", L);
  auto *Score = new TProbe(&Form, "score", L);
  Form.BeginLoading();
  EXPECT_TRUE(Form.IsLoading());
  EXPECT_TRUE(Score->ComponentState().Contains(csLoading));
  L.clear();
  Form.Loaded();
  EXPECT_FALSE(Form.IsLoading());
  EXPECT_FALSE(Score->IsLoading());
  EXPECT_EQ(L, (Log{"loaded score", "loaded form"}));
}

class TShape : public TPersistent
{
public:
  int Size = 0;
};

class TCircle : public TShape
{
protected:
  void AssignTo(TPersistent &Dest) const override
  {
    // The cast gives null for a destination that is no TShape, which then falls through to the
    // base and its EConvertError.
    if (auto *Square = dynamic_cast<TShape *>(&Dest); Square && Square != this) {
      Square->Size = Size;
      return;
    }
    TShape::AssignTo(Dest);
  }
};

class TLabel : public TPersistent
{
};

TEST(Persistent, AssignUsesTheSourcesAssignToAndNamesBothClassesWhenItCannot)
{
  TCircle Circle;
  Circle.Size = 4;
  TShape Shape;
  // The source does the work: Circle.AssignTo(Shape) copies the size, so TShape needs to know
  // nothing of circles.
  Shape.Assign(Circle);
  EXPECT_EQ(Shape.Size, 4);

  TLabel Label;
  try {
    // TShape has no AssignTo of its own, so the base refuses and names the source class before the
    // destination.
    Label.Assign(Shape);
    FAIL() << "no error";
  } catch (const EConvertError &E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TShape to a TLabel");
  }
  EXPECT_THROW(Label.Assign(Circle), EConvertError); // the circle knows shapes only
  EXPECT_EQ(Circle.ClassName(), "TCircle");
}

TEST(Events, AreAssignedWhenSetAndTakeTheSenderFirst)
{
  TNotifyEvent OnChanged;
  EXPECT_FALSE(OnChanged);
  TObject *Seen = nullptr;
  OnChanged = [&](TObject *Sender) { Seen = Sender; };
  TShape Sender;
  OnChanged(&Sender);
  EXPECT_EQ(Seen, &Sender);

  // A `var` argument and an answer.
  TFuncEvent<int, int, std::string &> OnGetTerms = [](TObject *, int Kind, std::string &Data) {
    Data = "rit.";
    return Kind + 1;
  };
  std::string Data;
  EXPECT_EQ(OnGetTerms(nullptr, 2, Data), 3);
  EXPECT_EQ(Data, "rit.");
}

} // namespace
} // namespace nv
