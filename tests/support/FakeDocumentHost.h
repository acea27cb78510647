// A document host for tests: it records the score's events as they arrive,
// each with its sender and owner, and answers the questions with fixed
// values the test may change.
#pragma once

#include <string>
#include <vector>

#include "model/NvDocumentHost.h"

namespace nv::test {

struct TRecordedEvent
{
  std::string Name; // "AddItem", "ItemChanged", "Changed", ...
  TObject *Sender = nullptr;
  TObject *Owner = nullptr;
};

class TFakeDocumentHost : public INvDocumentHost
{
public:
  std::vector<TRecordedEvent> Events;
  // When set, DeleteItem raises, to show that the score shields itself.
  bool ThrowOnDelete = false;

  // The events as "Name(Class,Owner)" texts: the sender's class name and
  // "nil" or the owner's class name.
  std::vector<std::string> Names() const;
  // The events of one name only.
  std::vector<TRecordedEvent> Named(const std::string &Name) const;

  void ScoreChanged(TObject *Sender) override { Add("Changed", Sender); }
  void AddItem(TObject *Sender, TObject *Owner) override { Add("AddItem", Sender, Owner); }
  void DeleteItem(TObject *Sender, TObject *Owner) override;
  void ItemChanged(TObject *Sender, TObject *Owner) override { Add("ItemChanged", Sender, Owner); }
  void Recalculated(TObject *Sender) override { Add("Recalculate", Sender); }
  void ActiveWindowChanged(TObject *Sender) override { Add("ActiveWindowChanged", Sender); }

private:
  void Add(const char *Name, TObject *Sender, TObject *Owner = nullptr)
  {
    Events.push_back({Name, Sender, Owner});
  }
};

} // namespace nv::test
