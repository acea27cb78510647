// Published properties: for each class, the properties that a language file
// may set by name, and the sub-objects that a property path goes through.
// Only text-bearing properties are published (a caption, hint or text, a
// string list such as Items, a font), so a path can never reach a control's
// bounds, state or events. A path ("Caption", "BBOk.Caption",
// "PVTracks.Columns[0].Caption") is resolved from a form: a segment names a
// published property of the current object, or, on the form itself, one of
// its components (FindComponent); "[i]" picks a collection's item.
//
// The layer's own classes are registered on first use; a class of the
// program registers its own properties with Publish<T>() once, before its
// objects are translated (for instance from its constructor, guarded by a
// static flag). A property of a class overrides one of the same name of a
// class registered before it; register base classes first.
#pragma once

#include "platform/rtl/Classes.h"

#include <functional>
#include <string>
#include <vector>

namespace nv {

class TCollection;
class TFont;
class TStringList;

enum class TPropertyKind
{
  String,     // a text: GetText and SetText
  Strings,    // a string list: Strings
  Font,       // a font: Font
  Collection, // items by index: Collection
  Object      // an object the path goes on through: Object
};

struct TPublishedProperty
{
  std::string Name;
  TPropertyKind Kind = TPropertyKind::String;
  std::function<std::string(TObject &)> GetText;
  std::function<void(TObject &, const std::string &)> SetText;
  std::function<TStringList *(TObject &)> Strings;
  std::function<TFont *(TObject &)> Font;
  std::function<TCollection *(TObject &)> Collection;
  std::function<TObject *(TObject &)> Object;
};

// Adds a property for the objects that Matches accepts (objects of a class).
void RegisterPublishedProperty(std::function<bool(const TObject &)> Matches,
                               TPublishedProperty Property);

// The property of that name (compared without case) that Object publishes,
// nullptr when none.
const TPublishedProperty *FindPublishedProperty(const TObject &Object, const std::string &Name);

// Every property that Object publishes, one per name (the one that
// FindPublishedProperty finds), in no particular order.
std::vector<const TPublishedProperty *> PublishedProperties(const TObject &Object);

// Registers the published properties of class T.
template <class T> class TPublisher
{
public:
  template <class G, class S> TPublisher &Text(const std::string &Name, G Get, S Set)
  {
    TPublishedProperty P = Named(Name, TPropertyKind::String);
    P.GetText = [Get](TObject &O) { return std::string(std::invoke(Get, Cast(O))); };
    P.SetText = [Set](TObject &O, const std::string &V) { std::invoke(Set, Cast(O), V); };
    return Add(std::move(P));
  }
  template <class A> TPublisher &Strings(const std::string &Name, A Access)
  {
    TPublishedProperty P = Named(Name, TPropertyKind::Strings);
    P.Strings = [Access](TObject &O) -> TStringList * { return &std::invoke(Access, Cast(O)); };
    return Add(std::move(P));
  }
  template <class A> TPublisher &Font(const std::string &Name, A Access)
  {
    TPublishedProperty P = Named(Name, TPropertyKind::Font);
    P.Font = [Access](TObject &O) -> TFont * { return &std::invoke(Access, Cast(O)); };
    return Add(std::move(P));
  }
  template <class A> TPublisher &Collection(const std::string &Name, A Access)
  {
    TPublishedProperty P = Named(Name, TPropertyKind::Collection);
    P.Collection = [Access](TObject &O) -> TCollection * { return &std::invoke(Access, Cast(O)); };
    return Add(std::move(P));
  }
  // Access answers a pointer (nullptr: the path ends without effect).
  template <class A> TPublisher &Object(const std::string &Name, A Access)
  {
    TPublishedProperty P = Named(Name, TPropertyKind::Object);
    P.Object = [Access](TObject &O) -> TObject * { return std::invoke(Access, Cast(O)); };
    return Add(std::move(P));
  }

private:
  static T &Cast(TObject &O) { return dynamic_cast<T &>(O); }
  static TPublishedProperty Named(const std::string &Name, TPropertyKind Kind)
  {
    TPublishedProperty P;
    P.Name = Name;
    P.Kind = Kind;
    return P;
  }
  TPublisher &Add(TPublishedProperty P)
  {
    RegisterPublishedProperty(
        [](const TObject &O) { return dynamic_cast<const T *>(&O) != nullptr; }, std::move(P));
    return *this;
  }
};

template <class T> TPublisher<T> Publish()
{
  return TPublisher<T>();
}

// Where a property path leads: the object and its value property (String,
// Strings or Font); empty when the path reaches none.
struct TPropertyTarget
{
  TObject *Object = nullptr;
  const TPublishedProperty *Property = nullptr;
  explicit operator bool() const { return Object && Property; }
};
TPropertyTarget ResolvePropertyPath(TComponent &Form, const std::string &Path);

// Sets a text property by path; false (nothing set) when the path leads to
// no text property.
bool SetPropertyText(TComponent &Form, const std::string &Path, const std::string &Value);

} // namespace nv
