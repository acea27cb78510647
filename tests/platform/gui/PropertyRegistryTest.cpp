/*
 * Writes texts into a form through property paths such as "PVTracks.Columns[0].Caption" and reads
 * them back through the ordinary getters. TFDocument supplies the named components, TTrackView a
 * collection of six items, and both the view and its item class publish their properties when the
 * first view is built. The second test goes below the path setter to the resolved property
 * entries, to check fonts and how a derived class overrides its base.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Fonts.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PropertyRegistry.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Collections.h"

#include <memory>
#include <string>

namespace nv {
namespace {

// A tree grid's columns, as a component of the program publishes them.
class TColumn : public TCollectionItem
{
public:
  using TCollectionItem::TCollectionItem;
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value) { FCaption = Value; }

private:
  std::string FCaption;
};

// The factory given to Columns makes TColumn items, which is what allows the static_cast in
// Column.
class TTrackView : public TCustomControl
{
public:
  explicit TTrackView(TComponent *AOwner)
      : TCustomControl(AOwner), Columns([](TCollection *C) { return new TColumn(C); })
  {
    // A static local is initialised once per process, so later views do not register the
    // properties again. It runs in the constructor, before a path can be resolved against a view.
    static const bool Published = [] {
      Publish<TColumn>().Text("Caption", &TColumn::Caption, &TColumn::SetCaption);
      Publish<TTrackView>().Collection("Columns", &TTrackView::Columns);
      return true;
    }();
    (void)Published;
    // Six items make index 5 the last valid one and 6 the first that a path must refuse.
    for (int I = 0; I < 6; ++I)
      Columns.Add();
  }
  TColumn &Column(int I) { return *static_cast<TColumn *>(Columns.Items(I)); }
  TCollection Columns;
};

class TFDocument : public TForm
{
public:
  explicit TFDocument(TComponent *AOwner) : TForm(AOwner)
  {
    // The names given here, not the C++ member names, are what the paths look up: "BBOk",
    // "PVTracks" and "APrint".
    Ok = new TButton(this);
    Ok->SetName("BBOk");
    Ok->SetParent(this);
    Tracks = new TTrackView(this);
    Tracks->SetName("PVTracks");
    Tracks->SetParent(this);
    Print = new TAction(this);
    Print->SetName("APrint");
  }
  TButton *Ok;
  TTrackView *Tracks;
  TAction *Print;
};

TEST(PublishedProperties, PathsReachTheTextsOfTheFormItsComponentsAndTheirItems)
{
  std::unique_ptr<TFDocument> Form(CreateForm<TFDocument>(nullptr));
  struct TCase
  {
    const char *Path;
    bool Set;
  };
  for (const TCase &C :
       {TCase{"Caption", true}, TCase{"BBOk.Caption", true}, TCase{"bbok.hint", true},
        TCase{"APrint.Caption", true}, TCase{"PVTracks.Columns[0].Caption", true},
        TCase{"PVTracks.Columns[5].Caption", true},
        // Not there, not a text, or not reachable this way:
        TCase{"PVTracks.Columns[6].Caption", false}, TCase{"PVTracks.Columns[-1].Caption", false},
        TCase{"PVTracks.Columns[x].Caption", false}, TCase{"PVTracks.Columns.Caption", false},
        TCase{"PVTracks.Columns", false}, TCase{"BBNo.Caption", false}, TCase{"BBOk", false},
        TCase{"BBOk.Left", false}, TCase{"BBOk.OnClick", false},
        TCase{"BBOk.APrint.Caption", false}, TCase{"", false}, TCase{".Caption", false},
        TCase{"BBOk.Font", false}}) {
    SCOPED_TRACE(C.Path);
    // The path doubles as the value written, so the texts read back below show which path reached
    // which object. "bbok.hint" gets through in lower case, so names match without regard to case.
    EXPECT_EQ(SetPropertyText(*Form, C.Path, C.Path), C.Set);
  }
  EXPECT_EQ(Form->Caption(), "Caption");
  EXPECT_EQ(Form->Ok->Caption(), "BBOk.Caption");
  EXPECT_EQ(Form->Ok->Hint(), "bbok.hint");
  EXPECT_EQ(Form->Print->Caption(), "APrint.Caption");
  EXPECT_EQ(Form->Tracks->Column(0).Caption(), "PVTracks.Columns[0].Caption");
  EXPECT_EQ(Form->Tracks->Column(5).Caption(), "PVTracks.Columns[5].Caption");
  // A path ends at the first property that takes a value.
  EXPECT_TRUE(SetPropertyText(*Form, "BBOk.Caption.Anything", "OK"));
  EXPECT_EQ(Form->Ok->Caption(), "OK");
}

TEST(PublishedProperties, FontsAndListsAreFoundByKindAndTheLatestClassWins)
{
  std::unique_ptr<TFDocument> Form(CreateForm<TFDocument>(nullptr));
  const TPropertyTarget Font = ResolvePropertyPath(*Form, "BBOk.Font");
  ASSERT_TRUE(Font);
  EXPECT_EQ(Font.Property->Kind, TPropertyKind::Font);
  // The entry's Font function yields the object's own font, so renaming it shows on the button
  // without a setter call.
  Font.Property->Font(*Font.Object)->SetName("Arial");
  EXPECT_EQ(Form->Ok->Font().Name(), "Arial");
  EXPECT_EQ(FindPublishedProperty(*Form->Ok, "Items"), nullptr);

  // A class registered later overrides a property of its base.
  struct TShouting : TButton
  {
    using TButton::TButton;
  };
  // The setter is a lambda on TButton that adds "!", so a result with the mark proves that the
  // derived class's entry was used.
  Publish<TShouting>().Text("Caption", &TButton::Caption,
                            [](TButton &B, const std::string &V) { B.SetCaption(V + "!"); });
  TShouting Loud(nullptr);
  FindPublishedProperty(Loud, "caption")->SetText(Loud, "Stop");
  EXPECT_EQ(Loud.Caption(), "Stop!");
  // The same lookup on a plain TButton still finds the base entry: "Go" stays "Go", with no mark
  // added.
  FindPublishedProperty(*Form->Ok, "Caption")->SetText(*Form->Ok, "Go");
  EXPECT_EQ(Form->Ok->Caption(), "Go");
}

} // namespace
} // namespace nv
