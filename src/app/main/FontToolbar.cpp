// The font toolbar MTSettings (band 5 of the cool bar, hidden at start): the
// note style, font name, size and scale fields, the style checks and the
// text colour. Only the size and scale change settings from the toolbar;
// the setters show every value. The toolbar layout is written at shut-down.
#include "app/main/FontToolbar.h"

#include <algorithm>

#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenu.h"
#include "components/text/Routins.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace nv {

namespace {

constexpr const char *StyleItems[4] = {"MIBold", "MIItalic", "MIUnderline", "MIStrikeOut"};
constexpr std::uint8_t StyleBits[4] = {pfsBold, pfsItalic, pfsUnderline, pfsStrikeOut};

TEdit *ToolbarEdit(TProgramFontToolbar &F, const char *Name, int Width)
{
  auto *E = new TEdit(&F);
  E->SetName(Name);
  E->SetWidth(Width);
  return E;
}

// The name is more than a label: ShowFontToolbarValues fetches the style and colour items again by
// it.
TKaMenuItem *NamedItem(TProgramFontToolbar &F, TKaMenuItem &Parent, const char *Name,
                       const char *Caption)
{
  auto *Item = new TKaMenuItem(&F);
  Item->SetName(Name);
  Item->SetCaption(Caption);
  Parent.Add(Item);
  return Item;
}

std::string IntText(int Value)
{
  return std::to_string(Value);
}

} // namespace

// Needs CBProgram, MTFile and MTEditors to exist already, as it places the new bar among them and
// copies its look from MTFile. The setters must not be called before it has run, since they
// refresh fields it creates.
void TProgramFontToolbar::BuildFontToolbar()
{
  CMNoteStyle = new TKaContextMenu(this);
  CMNoteStyle->SetName("CMNoteStyle");
  NamedItem(*this, *CMNoteStyle->Item(), "MINormal", "Normal");
  NamedItem(*this, *CMNoteStyle->Item(), "MIJass", "Jazz");

  MTSettings = new TKaMenu(this);
  MTSettings->SetName("MTSettings");
  MTSettings->SetParent(CBProgram);
  MTSettings->SetAlign(alLeft);
  MTSettings->SetLeft(100000); // after the program toolbar
  MTEditors->SetLeft(200000);  // the last band
  TKaMenuItem &Root = *MTSettings->Item();
  Root.SetOrientation(ioHorizontal);
  Root.SetMenuStyle(msToolbar);
  Root.SetColor(MTFile->Item()->Color());
  Root.SetButtonHeight(MTFile->Item()->ButtonHeight());
  Root.SetButtonWidth(MTFile->Item()->ButtonWidth());

  auto Field = [&](const char *Item, TEdit *Edit, TKaItemKind Kind) {
    TKaMenuItem *I = NamedItem(*this, Root, Item, "");
    I->SetKind(Kind);
    I->SetControl(Edit);
    return I;
  };
  ENoteStyle = ToolbarEdit(*this, "ENoteStyle", 70);
  ENoteStyle->SetReadOnly(true);
  Field("MINoteStyle", ENoteStyle, ikDropDown);
  EFontName = ToolbarEdit(*this, "EFontName", 120);
  Field("MIFontName", EFontName, ikDropDown);
  EFontSize = ToolbarEdit(*this, "EFontSize", 30);
  TKaMenuItem *Size = Field("MIFontSize", EFontSize, ikUpDown);
  // Size is captured by value, as the local pointer ends with this method; which half was hit is
  // asked only at the click.
  Size->OnDropDownClick = [this, Size](TObject *) { MIFontSizeDropDownClick(Size->UpDownHalf()); };
  EFontScale = ToolbarEdit(*this, "EFontScale", 36);
  TKaMenuItem *Scale = Field("MIFontScale", EFontScale, ikUpDown);
  Scale->OnDropDownClick = [this, Scale](TObject *) {
    MIFontScaleDropDownClick(Scale->UpDownHalf());
  };
  const char *StyleCaptions[4] = {"B", "I", "U", "S"};
  for (int I = 0; I < 4; ++I)
    NamedItem(*this, Root, StyleItems[I], StyleCaptions[I])->SetKind(ikCheckBox);
  NamedItem(*this, Root, "MITextColor", "A");
  MTSettings->SetVisible(false);
  // The fields are filled before their change handlers are attached, so the first values don't
  // pass through EFontSizeChange and EFontScaleChange.
  ShowFontToolbarValues();
  EFontSize->OnChange = [this](TObject *) { EFontSizeChange(); };
  EFontScale->OnChange = [this](TObject *) { EFontScaleChange(); };
}

void TProgramFontToolbar::ShowFontToolbarValues()
{
  // The fields show what the settings hold; their change handlers see the
  // same value and do nothing.
  const int Style = NoteStyle();
  // Styles 0 and 1 are the menu's first two items; from 12 on the item is Style - 10, so 12 means
  // the third item, if the menu has one. Other values leave the field's text as it was.
  if (Style == 0 || Style == 1)
    ENoteStyle->SetText(CMNoteStyle->Item()->GetItem(Style)->Caption());
  else if (Style >= 12 && Style - 10 < CMNoteStyle->Item()->GetCount())
    ENoteStyle->SetText(CMNoteStyle->Item()->GetItem(Style - 10)->Caption());
  EFontName->SetText(FontName());
  EFontName->Font().SetName(FontName());
  EFontSize->SetText(IntText(FontSize()));
  EFontScale->SetText(IntText(FontScale()));
  for (int I = 0; I < 4; ++I)
    MenuItem(StyleItems[I])->SetChecked((FontStyle() & StyleBits[I]) != 0);
  MenuItem("MITextColor")->Font().SetColor(TColor(TextColor()));
}

// The base class stores first, because the refresh reads the value back through the getters. The
// other setters below keep the same order.
void TProgramFontToolbar::SetNoteStyle(const std::int32_t &Value)
{
  TProgramSettings::SetNoteStyle(Value);
  ShowFontToolbarValues();
}

void TProgramFontToolbar::SetFontName(const std::string &Value)
{
  TProgramSettings::SetFontName(Value);
  ShowFontToolbarValues();
}

void TProgramFontToolbar::SetFontSize(const std::int32_t &Value)
{
  TProgramSettings::SetFontSize(Value);
  ShowFontToolbarValues();
}

void TProgramFontToolbar::SetFontScale(const std::int32_t &Value)
{
  TProgramSettings::SetFontScale(Value);
  ShowFontToolbarValues();
}

void TProgramFontToolbar::SetTextColor(const std::int32_t &Value)
{
  TProgramSettings::SetTextColor(Value);
  ShowFontToolbarValues();
}

void TProgramFontToolbar::SetFontStyle(std::uint8_t Flags)
{
  TProgramSettings::SetFontStyle(Flags);
  ShowFontToolbarValues();
}

// Stores through the base class so that the field isn't rewritten while the user types in it. Text
// that is no number counts as 10. The copy is updated too, so RestoreFontToolbar keeps a typed
// size.
void TProgramFontToolbar::EFontSizeChange()
{
  const int Size = StrToIntDefault(EFontSize->Text(), 10);
  if (Size == FontSize())
    return;
  TProgramSettings::SetFontSize(Size);
  FFontCopy.Size = Size;
}

void TProgramFontToolbar::EFontScaleChange()
{
  // A typed scale is kept as typed; the score keeps to its own range.
  const int Scale = StrToIntDefault(EFontScale->Text(), 100);
  if (Scale == FontScale())
    return;
  SetTypedFontScale(Scale);
  FFontCopy.Scale = Scale;
}

// Uses the setter that refreshes the field, whose change handler then finds the size already
// stored and returns. FFontCopy stays as it was, so RestoreFontToolbar undoes a clicked step.
void TProgramFontToolbar::MIFontSizeDropDownClick(int Half)
{
  SetFontSize(FontSize() + (Half == 0 ? 1 : -1));
}

void TProgramFontToolbar::MIFontScaleDropDownClick(int Half)
{
  SetFontScale(FontScale() + (Half == 0 ? 5 : -5));
}

void TProgramFontToolbar::CopyFontToolbar()
{
  // The values stand in the order of TFontToolbarCopy's fields; several of them are integers, so a
  // swap could still compile.
  FFontCopy = {NoteStyle(), TextColor(), FontStyle(), FontName(), FontSize(), FontScale()};
}

void TProgramFontToolbar::RestoreFontToolbar()
{
  // A local copy is taken because each setter refreshes the edits, and their change handlers can
  // write to FFontCopy while the restore is still under way.
  const TFontToolbarCopy Copy = FFontCopy;
  SetNoteStyle(Copy.NoteStyle);
  SetTextColor(Copy.TextColor);
  SetFontStyle(Copy.Style);
  SetFontName(Copy.Name);
  SetFontSize(Copy.Size);
  SetFontScale(Copy.Scale);
}

void TProgramFontToolbar::SaveToolbarLayout()
{
  TSettingsStore &S = SettingsStore();
  WriteRegInteger("FProgramModule", "ToolBar", CBProgram->Height(), S);
  const std::pair<const char *, TControl *> Bars[] = {{"ToolBarMenu", MMProgramModule},
                                                      {"ToolBarFile", MTFile},
                                                      {"ToolBarEdit", MTEdit},
                                                      {"ToolBarTools", MTTools},
                                                      {"ToolBarProgram", MTProgram}};
  // A bar at left 11 and top 2 is stored as "11,2"; MTSettings isn't in the list.
  for (const auto &[Name, Bar] : Bars)
    WriteRegString("FProgramModule", Name, IntText(Bar->Left()) + "," + IntText(Bar->Top()), S);
}

} // namespace nv
