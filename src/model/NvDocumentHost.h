// What the score asks of the document that holds it: the document tab
// answers the score's events (it builds the project tree from OnAddItem and
// friends, gives the dynamics and effect levels, the display text of links),
// and gives a new score its stored design values.
//
// INvDocumentHost has one operation per event; each default does what an
// unanswered event does, but the dynamics and effects questions, which are
// answered as a document tab with the program's default settings answers
// them, and GetTerms, which answers 0 (no instruction), so a text direction
// never turns into a tempo change or MIDI message by accident.
// ConnectDocumentHost wires the sixteen events a document tab handles (all
// but PageSizeChanged) to a host.
#pragma once

#include <string>

#include "model/score/NvScoreTypes.h"

namespace nv {

class TNvPart;
class TNvScore;
class TObject;
class TStringList;

// The values behind the dynamics and effects answers: the program's
// Dinamics and Effects settings, at their defaults.
struct TNvDynamicsSettings
{
  // Levels (0..127) of the dynamics marks p, pp, ppp, mp, fp, mf, f, ff,
  // fff, sf, ef, fz, sfz (Kind 0..12).
  int Levels[13] = {54, 49, 44, 59, 64, 69, 74, 79, 84, 54, 74, 84, 94};
  int Crechendo = 20;  // level change of a crescendo hairpin
  int Diminuendo = 20; // and of a diminuendo
  int Accentus = 20;   // added by an accent
  int Bracket = -20;   // added under a slur
  int Tremolo = -20;   // added to tremolo repetitions
  int Staccato = 4;    // the shortening's exponent + 1
  int Arpeggio = 0;    // spreading speed
  int Fermata = 1;     // lengthening
  int ETremolo = 0;    // tremolo speed
  int ETrill = 0;      // trill speed
};

// The answer to the score's OnGetDinamics (ItemType, Kind) and to its
// OnGetEffects (ItemType) from Settings; 64 (dynamics) or 0 (effects) for
// what the settings do not cover.
int DynamicsAnswer(const TNvDynamicsSettings &Settings, int ItemType, int Kind);
int EffectsAnswer(const TNvDynamicsSettings &Settings, int ItemType);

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
  // The level (0..127) or change that a mark stands for: DynamicsAnswer of
  // the default settings.
  virtual int GetDinamics(TObject *Sender, int ItemType, int Kind);
  // The realisation speed of a trill or tremolo: EffectsAnswer of the
  // default settings.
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

// A host that answers every question with the defaults: what a document
// tab with the program's default settings does, for a score shown outside
// the program.
class TNvDefaultDocumentHost : public INvDocumentHost
{
public:
  TNvDefaultDocumentHost() = default;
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
