/*
 * Holds the message; what() points into it, valid while the exception lives.
 */
#include "platform/rtl/Exceptions.h"

#include <utility>

namespace nv {

Exception::Exception(std::string message) : FMessage(std::move(message))
{
}

const char *Exception::what() const noexcept
{
  return FMessage.c_str();
}

} // namespace nv
