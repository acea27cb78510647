// The base of every error the program raises: a message text in UTF-8, shown
// by the application's default handler when nobody catches it. Units derive
// their own error classes from Exception.
#pragma once

#include <exception>
#include <string>

namespace nv {

class Exception : public std::exception
{
public:
  explicit Exception(std::string message);

  const std::string &Message() const noexcept { return FMessage; }
  const char *what() const noexcept override;

private:
  std::string FMessage;
};

// A stream delivered fewer bytes than asked for, or could not be positioned.
class EReadError : public Exception
{
public:
  using Exception::Exception;
};

// A stream took fewer bytes than given, or could not change its size.
class EWriteError : public Exception
{
public:
  using Exception::Exception;
};

// A file could not be opened or created; the message names the file.
class EFOpenError : public Exception
{
public:
  using Exception::Exception;
};

// A value could not be converted (unknown code page, number out of range).
class EConvertError : public Exception
{
public:
  using Exception::Exception;
};

// A component cannot take a name (another component of its owner has it).
class EComponentError : public Exception
{
public:
  using Exception::Exception;
};

// An operation that the object's present state does not allow (showing a
// visible window modally, a collection item index out of range).
class EInvalidOperation : public Exception
{
public:
  using Exception::Exception;
};

} // namespace nv
