// The colour rule of symbols that belong to a voice by their staff and
// voice byte (tuplets, lyrics and staff texts, chord symbols, chord
// diagrams): grey under dsActiveVoice unless they stand in the cursor's
// voice.
#pragma once

#include "model/NvTypes.h"

namespace nv {

class TNvItem;
struct PagePaintContext;

// Under dsActiveVoice, whether the item stands outside the cursor's voice:
// its voice index in the staff (and with CompareStaff its staff index), its
// part's index and its piece's index against the cursor's.
bool GreyedStaffVoice(const PagePaintContext &Context, const TNvItem &Item,
                      const TNvVoiceAddress &Address, bool CompareStaff);

} // namespace nv
