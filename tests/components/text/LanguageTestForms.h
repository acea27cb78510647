// The forms that the language tests translate: a dialog with a caption,
// buttons, a label inside a panel, a track list with six columns and a
// header, a list, a font and a hint, each under the name its texts use.
#pragma once

#include "components/text/KaLanguage.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PropertyRegistry.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Collections.h"

#include <string>

namespace nv::test {

class TTestColumn : public TCollectionItem
{
public:
  using TCollectionItem::TCollectionItem;
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value) { FCaption = Value; }

private:
  std::string FCaption;
};

class TTestTrackList : public TCustomControl
{
public:
  explicit TTestTrackList(TComponent *AOwner)
      : TCustomControl(AOwner), Columns([](TCollection *C) { return new TTestColumn(C); })
  {
    static const bool Published = [] {
      Publish<TTestColumn>().Text("Caption", &TTestColumn::Caption, &TTestColumn::SetCaption);
      Publish<TTestTrackList>()
          .Collection("Columns", &TTestTrackList::Columns)
          .Object("Header", [](TTestTrackList &L) -> TObject * { return L.Header; });
      return true;
    }();
    (void)Published;
    for (int I = 0; I < 6; ++I)
      Column(I).SetCaption("Column " + std::to_string(I + 1));
    Header = new TLabel(this);
    Header->SetCaption("Tracks");
  }
  TTestColumn &Column(int I)
  {
    while (Columns.Count() <= I)
      Columns.Add();
    return *static_cast<TTestColumn *>(Columns.Items(I));
  }
  TCollection Columns;
  TLabel *Header = nullptr;
};

// A control whose published text refuses the value "bad".
class TStrictControl : public TCustomControl
{
public:
  explicit TStrictControl(TComponent *AOwner) : TCustomControl(AOwner)
  {
    static const bool Published = [] {
      Publish<TStrictControl>().Text("Strict", &TStrictControl::Strict, &TStrictControl::SetStrict);
      return true;
    }();
    (void)Published;
  }
  const std::string &Strict() const { return FStrict; }
  void SetStrict(const std::string &Value)
  {
    if (Value == "bad")
      throw Exception("refused");
    FStrict = Value;
  }

private:
  std::string FStrict = "strict";
};

template <class T> T *Make(TForm *Form, const std::string &Name, TWinControl *Parent = nullptr)
{
  T *C = new T(Form);
  C->SetName(Name);
  C->SetParent(Parent ? Parent : Form);
  return C;
}

class TFTestDialog : public TForm
{
public:
  explicit TFTestDialog(TComponent *AOwner) : TForm(AOwner)
  {
    Translator = new TKaFormLanguage(this);
    Translator->SetName("FLTestDialog");
    // Every copy finds the same record, as the document tab's do.
    Translator->SetFormName("FTestDialog");
    SetCaption("Test dialog");
    Ok = Make<TButton>(this, "BBOk");
    Ok->SetCaption("OK");
    Ok->SetLeft(10);
    Top = Make<TPanel>(this, "PTop");
    Title = Make<TLabel>(this, "LTitle", Top);
    Title->SetCaption("Title");
    Title->SetHint("Title hint");
    Tracks = Make<TTestTrackList>(this, "PVTracks");
    Kinds = Make<TComboBox>(this, "CBKinds");
    Kinds->Items().Add("Kind");
    Names = Make<TListBox>(this, "LBNames");
    Names->Items().Add("Name");
    Text = Make<TLabel>(this, "MText");
    Text->SetCaption("Text");
    Text->Font().SetName("Arial");
    Text->Font().SetSize(10);
    Text->Font().SetStyle({fsBold});
    Text->Font().SetColor(clRed);
    NameEdit = Make<TEdit>(this, "EName");
    Strict = Make<TStrictControl>(this, "PStrict");
  }
  TKaFormLanguage *Translator;
  TButton *Ok;
  TPanel *Top;
  TLabel *Title;
  TTestTrackList *Tracks;
  TComboBox *Kinds;
  TListBox *Names;
  TLabel *Text;
  TEdit *NameEdit;
  TStrictControl *Strict;
};

// A form of which the program shows several copies at once.
class TFFileEditor : public TForm
{
public:
  explicit TFFileEditor(TComponent *AOwner) : TForm(AOwner)
  {
    Translator = new TKaFormLanguage(this);
    SetCaption("Built-in");
  }
  TKaFormLanguage *Translator;
};

} // namespace nv::test
