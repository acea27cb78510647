// The error of a load that kept what it read: the document opens with it,
// and the message says what is missing or damaged. Any other load error
// leaves no document.
#pragma once

#include "platform/rtl/Exceptions.h"

namespace nv {

class ENvPartlyRead : public Exception
{
public:
  using Exception::Exception;
};

} // namespace nv
