// Enumerations and event types of the score document and its page setup.
// The item type codes and the view enumerations are in model/NvTypes.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/PrinterTypes.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvPart;
class TStringList;

// Rest filling of measures by the notation rules.
enum TNvAutoFillMeasure : uint8_t
{
  fmNone,
  fmFirst,
  fmAll,
  fmAuto
};

// Where a chord diagram's nut stands.
enum TNvFrameOrientation : uint8_t
{
  foTop,
  foLeft,
  foBottom,
  foRight
};

enum TNvTabulatureStyle : uint8_t
{
  tsSpecial,
  tsStandard
};

// The editing state shown in the views' status strip.
enum TNvAddState : uint8_t
{
  asOverwrite,
  asInsert
};

// Paper sizes of the page setup, in this order (the stored byte). Scoped,
// since the member names are plain words.
enum class TNvPaperSize : uint8_t
{
  Default,
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Ligal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  qr10X14,
  qr11X17,
  Note,
  Env9,
  Env10,
  Env11,
  Env12,
  Env14,
  CSheet,
  DSheet,
  ESheet,
  Custom,
};

// The score's events. Sender comes first; `var` arguments are references.
// OnAddItem, OnDeleteItem, OnItemChanged, OnItemMoved: (Sender, Owner).
using TNvOnChangeItem = TEvent<TObject *>;
using PNvArrayOfByte = const std::vector<uint8_t> *;
// GetChordText: (Sender, Flags, Text) - the host fills Text for a chord symbol.
using TNvGetChordTextEvent = TEvent<PNvArrayOfByte, TStringList *>;
using TNvGetChordLevelEvent = TFuncEvent<int>;
// OnGetDinamics, OnGetEffects: (Sender, ItemType, Kind) -> level or amount.
using TNvOnGetDinamicsEvent = TFuncEvent<int, int, int>;
// OnGetTerms: (Sender, Kind, Text, var Value1, var Value2, var Data) -> result.
using TNvOnGetTermsEvent = TFuncEvent<int, int, const void *, int &, int &, std::string &>;
using TNvOnGetInstrument = TEvent<TNvPart *>;
using TNvOnGetVSTHandle = TFuncEvent<int, const std::string &>;
using TNvOnParceLink = TFuncEvent<std::string, const std::string &>;

} // namespace nv
