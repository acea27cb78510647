/*
 * Implements class names, assignment between objects and the ownership tree of components.
 * Assignment goes from the destination to the source's AssignTo and, when that is not overridden,
 * back to the destination to raise the error. The component lists hold plain pointers, so the code
 * stays sound only while owner pointer, owned list and free-notification lists change together.
 * Insertions, removals and destruction therefore go through a few small private helpers.
 */
#include "platform/rtl/Classes.h"

#include "platform/rtl/FilePaths.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace nv {

namespace {

void EraseFirst(std::vector<TComponent *> &List, const TComponent *Item)
{
  auto It = std::find(List.begin(), List.end(), Item);
  if (It != List.end())
    List.erase(It);
}

} // namespace

// ---------------------------------------------------------------- TObject

std::string TObject::ClassName() const
{
  // Since TObject is polymorphic, typeid gives the dynamic type; while a base constructor or
  // destructor runs, that is the base.
  const char *Mangled = typeid(*this).name();
  int Status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void *)> Demangled(
      abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status), std::free);
  std::string Name = (Status == 0 && Demangled) ? Demangled.get() : Mangled;
  // Drop the namespace qualification of the class itself (not of template arguments).
  const std::size_t Template = Name.find('<');
  // Searching backwards from the first '<' keeps qualifiers inside template arguments:
  // "nv::TFoo<std::string>" finds the "::" at 2, erases four characters and leaves
  // "TFoo<std::string>". Without a '<', Template is npos and the whole name is searched.
  const std::size_t Scope = Name.rfind("::", Template);
  if (Scope != std::string::npos)
    Name.erase(0, Scope + 2);
  return Name;
}

// ------------------------------------------------------------ TPersistent

void TPersistent::Assign(const TPersistent &Source)
{
  Source.AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent &Dest) const
{
  // The destination raises the error, so that its ClassName() ends the message and this object is
  // the named source.
  Dest.AssignError(this);
}

void TPersistent::AssignError(const TPersistent *Source) const
{
  const std::string SourceName = Source ? Source->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + SourceName + " to a " + ClassName());
}

// ------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent *AOwner)
{
  // The owner gets opInsert while only the TComponent part exists: derived constructors have not
  // run and the name is still empty, so no name clash can arise here.
  if (AOwner)
    AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
  Destroying();
  // Tell the partners last first; each drops this component from its list
  // (also when an override of Notification forgets to call the base).
  while (!FFreeNotifies.empty()) {
    TComponent *Partner = FFreeNotifies.back();
    // The partner leaves the list before it is called, so its own RemoveFreeNotification finds
    // nothing here and the loop always shrinks.
    FFreeNotifies.pop_back();
    Partner->Notification(this, opRemove);
    Partner->DropFreeNotify(this);
  }
  DestroyComponents();
  // An owner that is freeing this component has already cleared FOwner, so this runs only for a
  // component freed on its own.
  if (FOwner)
    FOwner->RemoveComponent(this);
}

TComponent *TComponent::Components(int Index) const
{
  if (Index < 0 || Index >= ComponentCount())
    return nullptr;
  return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const
{
  if (!FOwner)
    return -1;
  const auto &List = FOwner->FComponents;
  auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : static_cast<int>(It - List.begin());
}

TComponent *TComponent::FindComponent(const std::string &AName) const
{
  if (AName.empty())
    return nullptr;
  for (TComponent *C : FComponents)
    if (SameText(C->FName, AName))
      return C;
  return nullptr;
}

void TComponent::SetName(const std::string &NewName)
{
  // The check comes before the assignment, so a refused name changes nothing. The empty name skips
  // it, and the component itself is passed over so that it may change the case of its own name.
  if (FOwner && !NewName.empty())
    for (const TComponent *Sibling : FOwner->FComponents)
      if (Sibling != this && SameText(Sibling->FName, NewName))
        throw EComponentError("A component named " + NewName + " already exists");
  FName = NewName;
}

void TComponent::InsertComponent(TComponent *AComponent)
{
  if (!AComponent || AComponent == this || AComponent->FOwner == this)
    return;
  // Checked before the old owner lets go, so a clash leaves the component where it was.
  if (FindComponent(AComponent->FName))
    throw EComponentError("A component named " + AComponent->FName + " already exists");
  if (AComponent->FOwner)
    AComponent->FOwner->RemoveComponent(AComponent);
  InsertOwned(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
  if (!AComponent || AComponent->FOwner != this)
    return;
  // Sent while AComponent is still in the list, so it receives the notification about itself too.
  Notification(AComponent, opRemove);
  RemoveOwned(AComponent);
}

void TComponent::DestroyComponents()
{
  // Take each component out of the list before freeing it, so that its own
  // removal finds nothing to do and nothing is freed twice.
  while (!FComponents.empty()) {
    TComponent *Instance = FComponents.back();
    // The flag marks a component that somebody asked to hear about. Only then is the removal
    // announced through the tree; the others leave silently, which spares a walk over all
    // components for each one freed.
    if (Instance->FComponentState.Contains(csFreeNotification))
      RemoveComponent(Instance);
    else
      RemoveOwned(Instance);
    delete Instance;
  }
}

void TComponent::BeginLoading()
{
  FComponentState.Include(csLoading);
  for (TComponent *C : FComponents)
    C->BeginLoading();
}

void TComponent::Loaded()
{
  FComponentState.Exclude(csLoading);
  // Index loop: a Loaded override may add or free components.
  for (std::size_t I = 0; I < FComponents.size(); ++I)
    if (FComponents[I]->IsLoading())
      FComponents[I]->Loaded();
}

void TComponent::Destroying()
{
  // Ends the descent at a subtree that is already marked, as when an owner's destruction reaches a
  // component before its own destructor repeats the call.
  if (FComponentState.Contains(csDestroying))
    return;
  FComponentState.Include(csDestroying);
  for (TComponent *C : FComponents)
    C->Destroying();
}

void TComponent::FreeNotification(TComponent *AComponent)
{
  if (!AComponent || AComponent == this)
    return;
  // Siblings are not listed, as their common owner passes removals on; they only get the flag,
  // which makes DestroyComponents announce them.
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      // Registers the other direction. The mutual calls stop at the third one, which finds its
      // partner already listed: A adds B, B adds A, A finds B.
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
  if (!AComponent)
    return;
  DropFreeNotify(AComponent);
  AComponent->DropFreeNotify(this);
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
  if (Operation == opRemove && AComponent)
    RemoveFreeNotification(AComponent);
  // Last first, re-checking the bound: a handler may free components.
  for (std::size_t I = FComponents.size(); I > 0; --I)
    if (I <= FComponents.size())
      FComponents[I - 1]->Notification(AComponent, Operation);
}

void TComponent::SetComponentState(TComponentStateFlag Flag, bool On)
{
  if (On)
    FComponentState.Include(Flag);
  else
    FComponentState.Exclude(Flag);
}

void TComponent::InsertOwned(TComponent *AComponent)
{
  // The list grows first: if push_back throws, the component does not point to an owner that fails
  // to list it.
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::RemoveOwned(TComponent *AComponent)
{
  AComponent->FOwner = nullptr;
  EraseFirst(FComponents, AComponent);
}

void TComponent::DropFreeNotify(TComponent *AComponent)
{
  EraseFirst(FFreeNotifies, AComponent);
}

} // namespace nv
