// The object roots of the program: TObject (virtual destruction and a class
// name), TPersistent (copying between objects through Assign/AssignTo) and
// TComponent (an owner that frees the components it owns, a name, a component
// state with the loading flag, and removal notifications), plus the
// sender-first event types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace nv {

class TObject;

// Events: the sender comes first; an event is "assigned" when the
// std::function is not empty. `var` arguments are references in A.
using TNotifyEvent = std::function<void(TObject *Sender)>;
template <class... A> using TEvent = std::function<void(TObject *Sender, A...)>;
// An event that answers a value (an Integer or a String).
template <class R, class... A> using TFuncEvent = std::function<R(TObject *Sender, A...)>;

class TObject
{
public:
  TObject() = default;
  TObject(const TObject &) = delete;
  TObject &operator=(const TObject &) = delete;
  virtual ~TObject() = default;

  // The unqualified C++ class name of the object's dynamic type ("TNvNote").
  std::string ClassName() const;
};

class TPersistent : public TObject
{
public:
  // Copies Source into this object. The default asks the source to copy
  // itself into this one (AssignTo); a class that knows how to copy from a
  // source overrides Assign and falls back to this for other sources.
  virtual void Assign(const TPersistent &Source);

protected:
  // Copies this object into Dest. The default raises EConvertError
  // "Cannot assign a <this class> to a <Dest class>".
  virtual void AssignTo(TPersistent &Dest) const;
  // Raises EConvertError naming Source and this object's class.
  [[noreturn]] void AssignError(const TPersistent *Source) const;
};

enum TOperation
{
  opInsert,
  opRemove
};

enum TComponentStateFlag : std::uint32_t
{
  csLoading = 1u << 0,    // stored or design-time values are being applied
  csReading = 1u << 1,    // properties are being read from a stream
  csWriting = 1u << 2,    // properties are being written
  csDestroying = 1u << 3, // the component (or its owner) is being destroyed
  csDesigning = 1u << 4,
  csFreeNotification = 1u << 5, // some component asked to be told when this one dies
};

// A set of TComponentStateFlag values.
class TComponentState
{
public:
  constexpr TComponentState() = default;
  constexpr TComponentState(std::uint32_t Bits) : FBits(Bits) {}
  constexpr bool Contains(TComponentStateFlag Flag) const { return (FBits & Flag) != 0; }
  constexpr void Include(TComponentStateFlag Flag) { FBits |= Flag; }
  constexpr void Exclude(TComponentStateFlag Flag) { FBits &= ~static_cast<std::uint32_t>(Flag); }
  constexpr std::uint32_t Bits() const { return FBits; }
  constexpr bool operator==(const TComponentState &) const = default;

private:
  std::uint32_t FBits = 0;
};

// A component with an owner. The owner keeps its components in a list and
// frees them (last first) when it is destroyed; a component freed before its
// owner leaves the owner's list. Components that must know when another one
// dies (and are not its siblings) register with FreeNotification.
//
// Destruction order: ~TComponent marks the component and its owned tree
// csDestroying, tells the free-notification partners (opRemove), frees the
// owned components, then leaves its owner (which tells the owner and its
// components, opRemove). A derived destructor that wants csDestroying set
// while it runs calls Destroying() first.
class TComponent : public TPersistent
{
public:
  explicit TComponent(TComponent *AOwner);
  ~TComponent() override;

  TComponent *Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // The owned component at Index, nullptr when out of range.
  TComponent *Components(int Index) const;
  // This component's position in its owner's list, -1 without an owner.
  int ComponentIndex() const;
  // The owned component with this name (compared without ASCII case), or nullptr.
  TComponent *FindComponent(const std::string &AName) const;

  // Takes AComponent into this component's list (it leaves its old owner
  // first) and sends Notification(AComponent, opInsert) to this component.
  // Raises EComponentError, moving nothing, when an owned component already
  // has AComponent's name.
  void InsertComponent(TComponent *AComponent);
  // Takes AComponent out of the list without freeing it; this component and
  // its components receive Notification(AComponent, opRemove).
  void RemoveComponent(TComponent *AComponent);
  // Frees every owned component, last first.
  void DestroyComponents();

  const std::string &Name() const { return FName; }
  // Names are unique within an owner (compared without ASCII case): a name
  // that another component of the owner has raises EComponentError and the
  // name stays as it was. The empty name is never taken.
  virtual void SetName(const std::string &NewName);
  std::intptr_t Tag() const { return FTag; }
  void SetTag(std::intptr_t Value) { FTag = Value; }

  TComponentState ComponentState() const { return FComponentState; }
  bool IsLoading() const { return FComponentState.Contains(csLoading); }
  // Sets csLoading on this component and its owned components; Loaded() ends it.
  void BeginLoading();
  // Called after stored values have been applied; clears csLoading here and
  // in the owned components. Overrides call the base first.
  virtual void Loaded();
  // Sets csDestroying on this component and, once, on its owned components.
  void Destroying();

  // Asks to be told (Notification(this-to-die, opRemove)) when AComponent is
  // freed, and tells AComponent the same about this one. Siblings under one
  // owner already hear of each other through the owner.
  void FreeNotification(TComponent *AComponent);
  void RemoveFreeNotification(TComponent *AComponent);

protected:
  // Tells this component that AComponent was inserted or is being removed.
  // The base forwards to the owned components and drops a free notification
  // of a removed component; overrides clear their references, then call it.
  virtual void Notification(TComponent *AComponent, TOperation Operation);
  void SetComponentState(TComponentStateFlag Flag, bool On);

private:
  void InsertOwned(TComponent *AComponent);
  void RemoveOwned(TComponent *AComponent);
  void DropFreeNotify(TComponent *AComponent);

  TComponent *FOwner = nullptr;
  std::vector<TComponent *> FComponents;   // owned; freed by DestroyComponents
  std::vector<TComponent *> FFreeNotifies; // partners of FreeNotification, not owned
  std::string FName;
  std::intptr_t FTag = 0;
  TComponentState FComponentState;
};

} // namespace nv
