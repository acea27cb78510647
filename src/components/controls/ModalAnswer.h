// A modal form answered in the user's place: tests (and anyone who answers
// for the user) set a hook per form class that gives the modal result
// instead of showing the window.
#pragma once

#include <functional>

#include "platform/gui/Forms.h"

namespace nv {

template <class TF> std::function<TModalResult(TF &)> &ModalAnswer()
{
  static std::function<TModalResult(TF &)> Hook;
  return Hook;
}

// Shows Form modally, or hands it to the hook of its class.
template <class TF> TModalResult ShowModalForm(TF &Form)
{
  auto &Hook = ModalAnswer<TF>();
  return Hook ? Hook(Form) : Form.ShowModal();
}

} // namespace nv
