// A project tree as the document tab shows it: pieces, parts, staves and
// voices in a property view with six columns (Name, Instrument, Channel,
// Mute, Volume, Pan), on a form of its own.
#pragma once

#include <gtest/gtest.h>

#include "components/grids/KaPropertyView.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace nv {
// GoogleTest finds PrintTo by argument-dependent lookup, so it stands in nv and not in nv::test. A
// null variant prints empty quotes without AsString being called on it.
inline void PrintTo(const TVariant &V, std::ostream *Out)
{
  *Out << "variant(" << int(V.VarType()) << ", \"" << (V.IsNull() ? "" : V.AsString()) << "\")";
}
} // namespace nv

namespace nv::test {

using namespace KaPropertyView;

// Slots of the value columns.
enum TTrackSlot
{
  // Slots count from 0 and the Name column has none, so a slot is one less than the index of its
  // column: slMute is 2, while the column captioned M is column 3.
  slInstrument,
  slChannel,
  slMute,
  slVolume,
  slPan
};

// Appends the six columns in table order. The view has to come without columns of its own, because
// the drop-down list below is filled by column index.
inline void ConfigureTrackView(TKaPropertyView &View)
{
  View.SetDefaultRowHeight(18);
  View.SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                               goRangeSelect, goColSizing, goEditing, goAlwaysShowEditor});
  View.SetAutoExpand(true);
  View.SetShowButtons(true);
  View.SetColCount(6);
  struct TDef
  {
    const char *Caption;
    int Width;
    TEditType Type;
    TEditStyle Style;
    bool ChooseOnly;
    int ButtonWidth;
    const char *Hint;
  };
  // The order of the rows is the order of the columns and must follow TTrackSlot: row 0 is the
  // name, and row k + 1 describes slot k.
  static const TDef Defs[6] = {{"Name", 128, etString, esReadOnly, false, -1, ""},
                               {"Ins", 24, etString, esEllipsis, true, -1, "Instrument"},
                               {"Ch", 24, etString, esDropDown, true, -1, "Channel"},
                               {"M", 20, etBoolean, esEdit, false, -1, "Mute"},
                               {"Vol", 24, etInteger, esEllipsis, false, 16, "Volume"},
                               {"Pan", 24, etInteger, esEllipsis, false, 16, "Pan"}};
  for (const TDef &D : Defs) {
    TKaPropertyColumn *C = View.Columns().Add();
    C->SetCaption(D.Caption);
    C->SetWidth(D.Width);
    C->SetEditType(D.Type);
    C->SetEditStyle(D.Style);
    C->SetChooseOnly(D.ChooseOnly);
    C->SetButtonWidth(D.ButtonWidth);
    C->SetHint(D.Hint);
  }
  // Column 2 is Ch. Its list gets the texts "0" to "15", and TFTrackTree::Add stores a node's
  // channel as text too, so the value of a cell equals an entry of the list.
  for (int Channel = 0; Channel < 16; ++Channel)
    View.Columns().Items(2)->DropDownList().Add(std::to_string(Channel));
}

class TFTrackTree : public TForm
{
public:
  explicit TFTrackTree(TComponent *AOwner) : TForm(AOwner)
  {
    SetBounds(0, 0, 360, 420);
    SetCaption("Tracks");
    View = new TKaPropertyView(this);
    View->SetName("PVTracks");
    View->SetParent(this);
    View->SetBounds(0, 0, 340, 400);
    ConfigureTrackView(*View);
    // The cast is unchecked: it relies on the view passing the changed node, and not itself, as
    // Sender.
    View->OnChangeData = [this](TObject *Sender) {
      Changes.push_back(static_cast<TKaPropertyNode *>(Sender));
    };
    View->OnEditButtonClick = [this](TObject *) { ++ButtonClicks; };
  }

  // Two pieces, each of two parts with one staff of two voices.
  void Fill()
  {
    // Auto-expansion stays off while the nodes are added and comes back on only once the tree is
    // complete.
    View->SetAutoExpand(false);
    int Channel = 0;
    for (int P = 1; P <= 2; ++P) {
      TKaPropertyNode *Piece = Add(nullptr, "Piece " + std::to_string(P), Channel);
      Pieces.push_back(Piece);
      for (int Q = 1; Q <= 2; ++Q) {
        TKaPropertyNode *Part = Add(Piece, "Part " + std::to_string(Q), Channel);
        TKaPropertyNode *Staff = Add(Part, "Staff", Channel);
        // Only voices advance the channel, so a piece, part or staff shares the channel of its
        // first voice. Piece 2 gets channel 4 and its voices get 4 to 7.
        for (int V = 1; V <= 2; ++V)
          Voices.push_back(Add(Staff, "Voice " + std::to_string(V), Channel++));
      }
    }
    // Drops whatever the handler recorded while the values were being set, so a test sees only its
    // own changes.
    Changes.clear();
    View->SetAutoExpand(true);
  }

  // A null parent makes a piece at the top level. Apart from caption and channel, the nodes start
  // out alike.
  TKaPropertyNode *Add(TKaPropertyNode *Parent, const std::string &Caption, int Channel)
  {
    TKaPropertyNode *N = View->AddNode(Parent, Caption, nullptr, esEdit);
    N->SetValue(slInstrument, TVariant("Piano"));
    N->SetValue(slChannel, TVariant(std::to_string(Channel)));
    N->SetValue(slMute, TVariant(false));
    N->SetValue(slVolume, TVariant(100));
    N->SetValue(slPan, TVariant(64));
    return N;
  }

  // The grid row of a node.
  int RowOf(const TKaPropertyNode *Node) const { return View->FixedRows() + Node->RowIndex(); }

  TKaPropertyView *View = nullptr;
  std::vector<TKaPropertyNode *> Pieces;
  // Filled in tree order, so Voices[k] has channel k: Voices[5] is Voice 2 in Part 1 of Piece 2.
  std::vector<TKaPropertyNode *> Voices;
  std::vector<TKaPropertyNode *> Changes;
  int ButtonClicks = 0;
};

struct TrackTreeFixture : testing::Test
{
  // View is bound through Form, so Form has to stay declared before it: members are initialised in
  // the order of their declaration.
  TrackTreeFixture() : Form(CreateForm<TFTrackTree>(nullptr)), View(*Form->View)
  {
    Form->Fill();
    Form->Show();
    Application().ProcessMessages();
  }
  // Makes a cell current (as a click would) and answers its editor.
  void Select(const TKaPropertyNode *Node, int ACol)
  {
    View.SetCol(ACol);
    View.SetRow(Form->RowOf(Node));
    Application().ProcessMessages();
  }
  // Halves are cut to whole pixels: a cell from 128 to 153 has its centre at 140.
  TPoint CellCentre(int ACol, int ARow) const
  {
    const TRect R = View.CellRect(ACol, ARow);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }

  std::unique_ptr<TFTrackTree> Form;
  TKaPropertyView &View;
};

} // namespace nv::test
