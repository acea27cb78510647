// Tuplets as the notation rules see them: the span of a tuplet mark, the
// tuplet that covers a tick of a voice, and the side of its bracket.
#include "model/NvRoutins.h"
#include "model/items/NvMark.h"
#include "model/notation/NvNotationShared.h"

namespace nv {

int TupletSpanOf(const TNvMark &Tuplet)
{
  return TupletSpan(Tuplet.Kind(), Tuplet.Value());
}

namespace {

bool Covers(const TNvMark &Tuplet, int Tick)
{
  return Tuplet.Start() <= Tick && Tick < Tuplet.Start() + TupletSpanOf(Tuplet);
}

TNvMark *AsTuplet(TNvItem *Item)
{
  return Item->ItemType() == itTuplet ? ItemCast<TNvMark>(Item) : nullptr;
}

} // namespace

TNvMark *FindTuplet(const TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick)
{
  for (int I = 0; I < Measure.ItemCount(); ++I) {
    TNvMark *Tuplet = AsTuplet(Measure.GetItem(I));
    if (Tuplet && notation::SameVoice(Tuplet->VoiceAddress, Address) && Covers(*Tuplet, Tick))
      return Tuplet;
  }
  return nullptr;
}

void notation::SetTupletSide(TNvMark &Tuplet, const TNvVoiceAddress &Address, bool SameStaff,
                             int Tick, bool Below)
{
  if (!Covers(Tuplet, Tick))
    return;
  if (SameStaff ? SameVoiceStaff(Tuplet.VoiceAddress, Address)
                : SameVoice(Tuplet.VoiceAddress, Address))
    Tuplet.SetFlags(WithBits(Tuplet.Flags(), kTupletBelow, Below));
}

void notation::SetTupletSides(TNvMeasure &Measure, const TNvVoiceAddress &Address, bool SameStaff,
                              int Tick, bool Below)
{
  for (TNvItem *Item : Measure.Items())
    if (TNvMark *Tuplet = AsTuplet(Item))
      SetTupletSide(*Tuplet, Address, SameStaff, Tick, Below);
}

} // namespace nv
