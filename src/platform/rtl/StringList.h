// A list of UTF-8 strings, each with an attached object pointer and a 32-bit
// tag. The objects are not owned unless OwnsObjects is set. Lookups compare
// without case (Unicode case folding); out-of-range reads answer "" / nullptr
// / 0, and out-of-range writes and deletions do nothing. OnChange follows
// every change of the strings or their order (once per call, and once for
// all changes between BeginUpdate and EndUpdate).
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"

namespace nv {

class EStringListError : public Exception
{
public:
  using Exception::Exception;
};

enum TDuplicates
{
  dupIgnore,
  dupAccept,
  dupError
};

// Compares two UTF-8 strings without case (Unicode case folding): negative,
// zero or positive. (SameText of FilePaths.h folds ASCII only.)
int AnsiCompareText(const std::string &A, const std::string &B);
inline bool AnsiSameText(const std::string &A, const std::string &B)
{
  return AnsiCompareText(A, B) == 0;
}

class TStringList : public TPersistent
{
public:
  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TStringList() override;

  int Count() const { return FItems.Count(); }
  std::string Strings(int Index) const { return FItems.Items(Index).S; }
  TObject *Objects(int Index) const { return FItems.Items(Index).Object; }
  std::int32_t Tags(int Index) const { return FItems.Items(Index).Tag; }
  // In a sorted list SetString raises EStringListError (it would break the order).
  void SetString(int Index, const std::string &S);
  // An owned object that is replaced is freed.
  void SetObject(int Index, TObject *AObject);
  void SetTag(int Index, std::int32_t ATag);

  // Appends (or, when sorted, inserts at the sorted place); answers the index.
  // A sorted list treats an existing string by Duplicates: dupIgnore answers
  // the existing index and adds nothing, dupError raises EStringListError.
  int Add(const std::string &S) { return AddObject(S, nullptr); }
  int AddObject(const std::string &S, TObject *AObject, std::int32_t ATag = 0);
  // Adds Source's entries; their objects only when this list does not own its own.
  void AddStrings(const TStringList &Source);
  // Inserts before Index (appends when out of range); raises EStringListError
  // on a sorted list.
  void Insert(int Index, const std::string &S) { InsertObject(Index, S, nullptr); }
  void InsertObject(int Index, const std::string &S, TObject *AObject, std::int32_t ATag = 0);
  void Delete(int Index);
  void Clear();
  void Exchange(int Index1, int Index2);

  // The first entry equal to S without case, -1 when none.
  int IndexOf(const std::string &S) const;
  int IndexOfObject(const TObject *AObject) const;
  // Binary search of a sorted list: true when found; Index is the match or
  // the place where S would go.
  bool Find(const std::string &S, int &Index) const;

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  void Sort();
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  // Holds OnChange back until the matching EndUpdate, which raises it once
  // when anything changed.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  TNotifyEvent OnChange;

  // Every string followed by LineBreak ("\n" unless set).
  std::string Text() const;
  // Splits at CR LF, LF or a lone CR; a final line break adds no empty line.
  void SetText(const std::string &Value);
  const std::string &LineBreak() const { return FLineBreak; }
  void SetLineBreak(const std::string &Value) { FLineBreak = Value; }
  // Comma-separated; a string with a space, comma, quote or control
  // character is quoted with '"' and its quotes doubled.
  std::string CommaText() const;
  // Splits at commas and at spaces outside quotes.
  void SetCommaText(const std::string &Value);

  // Replaces the entries by another TStringList's strings, tags and (when
  // this list does not own its objects) object pointers, added as by
  // AddStrings; an owning list gets no objects, so no object is ever owned
  // twice. Other sources: TPersistent::Assign.
  void Assign(const TPersistent &Source) override;

private:
  struct TEntry
  {
    std::string S;
    TObject *Object = nullptr;
    std::int32_t Tag = 0;
  };
  void FreeObject(TObject *AObject);
  void Changed();
  void ReplaceByLines(const std::string &Value);
  void ReplaceByCommaText(const std::string &Value);
  // Runs Change as one update.
  template <class F> void Grouped(F &&Change);

  TList<TEntry> FItems;
  bool FSorted = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = dupIgnore;
  std::string FLineBreak = "\n";
  int FUpdateCount = 0;
  bool FChanged = false;
};

} // namespace nv
