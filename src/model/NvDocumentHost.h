// What the score asks of the document that holds it: the document tab
// answers the score's events (it builds the project tree from OnAddItem and
// friends, gives the dynamics and effect levels, the display text of links),
// and gives a new score its stored design values.
//
// INvDocumentHost has one operation per event; each default does what an
// unanswered event does, and GetTerms answers 0 (no instruction), so a text
// direction never turns into a tempo change or MIDI message by accident.
// ConnectDocumentHost wires the sixteen events a document tab handles (all
// but PageSizeChanged) to a host.
#pragma once

#include <string>

#include "model/NvScoreTypes.h"

namespace nv {

class TNvPart;
class TNvScore;
class TObject;
class TStringList;

class INvDocumentHost
{
public:
  virtual ~INvDocumentHost() = default;

  virtual void ScoreChanged(TObject *Sender) { (void)Sender; }
  virtual void AddItem(TObject *Sender, TObject *Owner) { (void)Sender, (void)Owner; }
  virtual void DeleteItem(TObject *Sender, TObject *Owner) { (void)Sender, (void)Owner; }
  virtual void ItemChanged(TObject *Sender, TObject *Owner) { (void)Sender, (void)Owner; }
  virtual void ItemMoved(TObject *Sender, TObject *Owner) { (void)Sender, (void)Owner; }
  virtual void GetChordText(TObject *Sender, PNvArrayOfByte Flags, TStringList *Text)
  {
    (void)Sender, (void)Flags, (void)Text;
  }
  virtual int GetChordLevel(TObject *Sender)
  {
    (void)Sender;
    return 0;
  }
  virtual void UndoChanged(TObject *Sender) { (void)Sender; }
  virtual void Recalculated(TObject *Sender) { (void)Sender; }
  // The level (0..127) or change that a mark stands for; 64 when unknown.
  virtual int GetDinamics(TObject *Sender, int ItemType, int Kind);
  // The realisation amount of a trill or tremolo; 0 when unknown.
  virtual int GetEffects(TObject *Sender, int ItemType, int Kind);
  // 0: the text carries no instruction.
  virtual int GetTerms(TObject *Sender, int Kind, const void *Text, int &Value1, int &Value2,
                       std::string &Data);
  virtual void ActiveWindowChanged(TObject *Sender) { (void)Sender; }
  virtual void GetInstrument(TObject *Sender, TNvPart *Part) { (void)Sender, (void)Part; }
  virtual int GetVSTHandle(TObject *Sender, const std::string &Name)
  {
    (void)Sender, (void)Name;
    return 0;
  }
  // The text to display for a link; the link itself by default.
  virtual std::string ParceLink(TObject *Sender, const std::string &Link)
  {
    (void)Sender;
    return Link;
  }

protected:
  INvDocumentHost() = default;
  INvDocumentHost(const INvDocumentHost &) = delete;
  INvDocumentHost &operator=(const INvDocumentHost &) = delete;
};

// Wires the score's events (all but PageSizeChanged) to Host, which must
// outlive the connection; DisconnectDocumentHost clears them again.
void ConnectDocumentHost(TNvScore &Score, INvDocumentHost &Host);
void DisconnectDocumentHost(TNvScore &Score);

// The stored values a document tab gives its score after construction,
// applied while the score is loading (so no recalculation runs): a grey
// page of 210 x 297 mm (custom paper, portrait, millimetres) with margins of
// 10 mm, a system interval of 12 mm and a line spacing of 1.5875 mm, Align
// 11, MaxUndo 32 and the score's defaults for the other properties.
void ApplyDocumentDefaults(TNvScore &Score);

} // namespace nv
