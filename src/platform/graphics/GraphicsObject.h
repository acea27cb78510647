// The base of fonts, pens and brushes: a persistent value with change
// notification. Writers compare first and raise OnChange (the object as
// sender) only for a real change.
#pragma once

#include "platform/rtl/Classes.h"

namespace nv {

template <class TSelf, class TData> class TGraphicsObject : public TPersistent
{
public:
  const TData &Data() const { return FData; }
  void SetData(const TData &Data)
  {
    if (FData == Data)
      return;
    FData = Data;
    Changed();
  }
  // Copies another object of the same class; other sources as TPersistent does.
  void Assign(const TPersistent &Source) override
  {
    if (const auto *Same = dynamic_cast<const TSelf *>(&Source))
      SetData(Same->FData);
    else
      TPersistent::Assign(Source);
  }

  TNotifyEvent OnChange;

protected:
  template <class T> void Set(T TData::*Field, const T &Value)
  {
    if (FData.*Field == Value)
      return;
    FData.*Field = Value;
    Changed();
  }
  void Changed()
  {
    if (OnChange)
      OnChange(this);
  }
  TData FData;
};

} // namespace nv
