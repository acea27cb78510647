// Helpers of the MusicXML import tests: documents written around a few
// measures, the import of a text, and lookups of the items it makes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/import/NvXmlImport.h"
#include "model/import/NvXmlTags.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Streams.h"

namespace nv::test {

// Imports Xml into Score.
inline void ImportText(TNvScore &Score, const std::string &Xml)
{
  TMemoryStream Stream(std::vector<uint8_t>(Xml.begin(), Xml.end()));
  ImportMusicXML(Score, Stream);
}

// A score-partwise document with one part "P1" whose measures are Measures
// (the measure elements themselves).
inline std::string OnePart(const std::string &Measures)
{
  return "<?xml version=\"1.0\"?><score-partwise version=\"4.0\"><part-list>"
         "<score-part id=\"P1\"><part-name>One</part-name></score-part></part-list>"
         "<part id=\"P1\">" +
         Measures + "</part></score-partwise>";
}

// One measure of 4/4 with divisions Divisions holding Body after its
// attributes.
inline std::string Measure(const std::string &Body, int Divisions = 1)
{
  return "<measure number=\"1\"><attributes><divisions>" + std::to_string(Divisions) +
         "</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" + Body +
         "</measure>";
}

// A note of the given step and octave, duration and type, and extra
// elements (placed after the type).
inline std::string Note(const std::string &Step, int Octave, int Duration, const std::string &Type,
                        const std::string &Extra = "")
{
  return "<note><pitch><step>" + Step + "</step><octave>" + std::to_string(Octave) +
         "</octave></pitch><duration>" + std::to_string(Duration) + "</duration><type>" + Type +
         "</type>" + Extra + "</note>";
}

// The items of a measure or column of one type.
template <class T = TNvItem, class TContainer>
std::vector<T *> ItemsOf(TContainer &Container, uint8_t Type)
{
  std::vector<T *> Found;
  for (TNvItem *Item : Container.Items())
    if (Item->ItemType() == Type)
      Found.push_back(static_cast<T *>(Item));
  return Found;
}

inline std::vector<TNvNote *> NotesOf(TNvMeasure &Measure)
{
  return ItemsOf<TNvNote>(Measure, itNote);
}

template <class T = TNvMark> std::vector<T *> AttachedOf(TNvAttachingItem &Item, uint8_t Type)
{
  std::vector<T *> Found;
  for (int I = 0; I < Item.ItemCount(); ++I)
    if (Item.GetItem(I)->ItemType() == Type)
      Found.push_back(static_cast<T *>(Item.GetItem(I)));
  return Found;
}

inline TNvMeasure &MeasureOf(TNvScore &Score, int Part, int Index)
{
  return *Score.GetPiece(0)->GetPart(Part)->GetMeasure(Index);
}

// Pitch byte: MusicXML octave + 1 in the high nibble, step in the low one.
constexpr uint8_t PitchOf(int Step, int Octave)
{
  return static_cast<uint8_t>((Octave + 1) * 16 + Step);
}

// Call raises E with Message.
template <class E, class TCall> void ExpectError(TCall Call, const std::string &Message)
{
  try {
    Call();
    ADD_FAILURE() << "no error";
  } catch (const E &Error) {
    EXPECT_EQ(Error.Message(), Message);
  }
}

} // namespace nv::test
