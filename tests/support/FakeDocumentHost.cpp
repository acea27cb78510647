/*
 * Gives tests the recorded events as short texts or as copies picked by name, and records a
 * deletion before raising on request.
 */
#include "support/FakeDocumentHost.h"

#include "platform/rtl/Exceptions.h"

namespace nv::test {

std::vector<std::string> TFakeDocumentHost::Names() const
{
  std::vector<std::string> Result;
  for (const TRecordedEvent &E : Events) {
    std::string Text = E.Name + "(" + (E.Sender ? E.Sender->ClassName() : "nil");
    // These three events are recorded without an owner, so their text ends at the sender: with
    // null pointers, "Changed(nil)" but "AddItem(nil,nil)".
    if (E.Name != "Changed" && E.Name != "Recalculate" && E.Name != "ActiveWindowChanged")
      Text += std::string(",") + (E.Owner ? E.Owner->ClassName() : "nil");
    Result.push_back(Text + ")");
  }
  return Result;
}

std::vector<TRecordedEvent> TFakeDocumentHost::Named(const std::string &Name) const
{
  std::vector<TRecordedEvent> Result;
  for (const TRecordedEvent &E : Events)
    if (E.Name == Name)
      Result.push_back(E);
  return Result;
}

void TFakeDocumentHost::DeleteItem(TObject *Sender, TObject *Owner)
{
  // Recorded first, so the event stays in the list when the call raises.
  Add("DeleteItem", Sender, Owner);
  if (ThrowOnDelete)
    throw Exception("host failed");
}

} // namespace nv::test
