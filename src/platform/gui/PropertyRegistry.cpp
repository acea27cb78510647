// The registry of published properties, and the layer's own classes in it.
#include "platform/gui/PropertyRegistry.h"

#include "platform/graphics/Fonts.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace nv {

namespace {

// Keeps one list of published properties, each paired with a test for the class that owns it, and
// answers look-ups by scanning that list from its end, so that a later registration wins. The list
// is built on first use: Entries() registers the layer's own classes before it hands the list out.
// ResolvePropertyPath walks a dotted path by one look-up per segment, and SetPropertyText writes
// through the place it finds. Look-ups answer pointers into the list's vector, which hold only
// until the next registration, so use them at once.
struct TEntry
{
  std::function<bool(const TObject &)> Matches;
  TPublishedProperty Property;
};

void PublishLayerClasses();

bool LayerPublished = false;

std::vector<TEntry> &Entries()
{
  static std::vector<TEntry> List;
  // The layer's own classes come first, so that the program's classes,
  // registered later, override them.
  if (!LayerPublished) {
    // Set before the call, not after: PublishLayerClasses registers through
    // RegisterPublishedProperty, which calls Entries() again. That inner call must find the flag
    // set, or the two would call each other without end.
    LayerPublished = true;
    PublishLayerClasses();
  }
  return List;
}

void PublishLayerClasses()
{
  // The cast picks the non-const Font(), whose reference the publisher turns into the pointer that
  // TPublishedProperty::Font answers.
  Publish<TControl>()
      .Text("Hint", &TControl::Hint, &TControl::SetHint)
      .Font("Font", static_cast<TFont &(TControl::*)()>(&TControl::Font));
  // The controls that show their text as a caption, and those that hold
  // it as their content.
  const auto Caption = [](auto Publisher) {
    Publisher.Text("Caption", &TControl::Caption, &TControl::SetCaption);
  };
  Caption(Publish<TCustomForm>());
  Caption(Publish<TButton>());
  Caption(Publish<TLabel>());
  Caption(Publish<TCheckBox>());
  Caption(Publish<TRadioButton>());
  Caption(Publish<TCustomGroupBox>());
  Caption(Publish<TCustomPanel>());
  Caption(Publish<TSpeedButton>());
  Publish<TEdit>().Text("Text", &TControl::Text, &TControl::SetText);
  Publish<TComboBox>()
      .Text("Text", &TControl::Text, &TControl::SetText)
      .Strings("Items", &TComboBox::Items);
  Publish<TCustomListBox>().Strings("Items", &TCustomListBox::Items);
  Publish<TRadioGroup>().Strings("Items", &TRadioGroup::Items);
  Publish<TCommonDialog>().Text("Title", &TCommonDialog::Title, &TCommonDialog::SetTitle);
  Publish<TOpenDialog>().Text("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
  Publish<TCustomAction>()
      .Text("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption)
      .Text("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
}

// "Columns[0]" -> "Columns" and Index 0; Indexed false without brackets.
// An index that is no whole number is -1.
std::string SplitSegment(const std::string &Segment, bool &Indexed, int &Index)
{
  const std::size_t Open = Segment.find('[');
  Indexed = Open != std::string::npos;
  Index = -1;
  if (!Indexed)
    return Segment;
  const std::size_t Close = Segment.find(']', Open);
  // For "Columns[12]" Open is 7 and Close is 10, so two characters from 8 are taken: "12". Without
  // a closing bracket the rest of the segment counts as the number.
  const std::string Number =
      Segment.substr(Open + 1, Close == std::string::npos ? std::string::npos : Close - Open - 1);
  // Nine digits at most keep the value at 999999999 or below, which fits an int, so atoi cannot
  // overflow. A sign or a blank also leaves Index at -1.
  if (!Number.empty() && Number.size() < 10 &&
      Number.find_first_not_of("0123456789") == std::string::npos)
    Index = std::atoi(Number.c_str());
  return Segment.substr(0, Open);
}

} // namespace

void RegisterPublishedProperty(std::function<bool(const TObject &)> Matches,
                               TPublishedProperty Property)
{
  Entries().push_back(TEntry{std::move(Matches), std::move(Property)});
}

const TPublishedProperty *FindPublishedProperty(const TObject &Object, const std::string &Name)
{
  const std::vector<TEntry> &List = Entries();
  for (auto It = List.rbegin(); It != List.rend(); ++It)
    if (SameText(It->Property.Name, Name) && It->Matches(Object))
      return &It->Property;
  return nullptr;
}

std::vector<const TPublishedProperty *> PublishedProperties(const TObject &Object)
{
  std::vector<const TPublishedProperty *> Found;
  const std::vector<TEntry> &List = Entries();
  for (auto It = List.rbegin(); It != List.rend(); ++It) {
    const TPublishedProperty &P = It->Property;
    // Going from the newest entry back, the first match of a name is the one that
    // FindPublishedProperty answers. Only matching entries enter Found, so a property of an
    // unrelated class hides nothing.
    const bool Overridden = std::any_of(Found.begin(), Found.end(), [&P](const auto *F) {
      return SameText(F->Name, P.Name);
    });
    if (!Overridden && It->Matches(Object))
      Found.push_back(&P);
  }
  return Found;
}

TPropertyTarget ResolvePropertyPath(TComponent &Form, const std::string &Path)
{
  // In "PVTracks.Columns[0].Caption" the form publishes no PVTracks, so FindComponent supplies the
  // component; its Columns gives item 0, and that item's Caption is the answer.
  TObject *Current = &Form;
  std::size_t Start = 0;
  while (Start <= Path.size()) {
    const std::size_t Dot = Path.find('.', Start);
    const std::string Segment =
        Path.substr(Start, Dot == std::string::npos ? std::string::npos : Dot - Start);
    // The last segment moves Start past the end and stops the loop. After a trailing dot Start
    // equals the size, so one more, empty segment is read and the path fails.
    Start = Dot == std::string::npos ? Path.size() + 1 : Dot + 1;
    bool Indexed = false;
    int Index = -1;
    const std::string Name = SplitSegment(Segment, Indexed, Index);
    if (Name.empty())
      return {};
    // Published properties are tried before components, so on the form a property hides a
    // component of the same name.
    const TPublishedProperty *P = FindPublishedProperty(*Current, Name);
    if (!P) {
      // Only the form itself names its components.
      TComponent *Named = Current == &Form ? Form.FindComponent(Name) : nullptr;
      if (!Named)
        return {};
      Current = Named;
      continue;
    }
    switch (P->Kind) {
    case TPropertyKind::String:
    case TPropertyKind::Strings:
    case TPropertyKind::Font:
      // A value property ends the walk; what follows it in the path is not read.
      return TPropertyTarget{Current, P};
    case TPropertyKind::Collection: {
      TCollection *C = P->Collection(*Current);
      TCollectionItem *Item = Indexed && C ? C->Items(Index) : nullptr;
      if (!Item)
        return {};
      Current = Item;
      break;
    }
    case TPropertyKind::Object:
      Current = P->Object(*Current);
      if (!Current)
        return {};
      break;
    }
  }
  // The path ran out on an object, as "BBOk" alone does, without naming a value property.
  return {};
}

bool SetPropertyText(TComponent &Form, const std::string &Path, const std::string &Value)
{
  const TPropertyTarget Target = ResolvePropertyPath(Form, Path);
  // A path may also lead to a Strings or Font property, whose SetText is empty; calling that would
  // throw, so the kind is tested first.
  if (!Target || Target.Property->Kind != TPropertyKind::String)
    return false;
  Target.Property->SetText(*Target.Object, Value);
  return true;
}

} // namespace nv
