/*
 * Keeps strings with their objects and tags in FItems and reports changes through OnChange. Single
 * edits end in Changed, which either calls the handler or, inside an update, only sets FChanged.
 * Bulk operations run inside Grouped, whose nested updates collapse into one notification when the
 * outermost EndUpdate runs. Sorting, lookup and duplicate checks share AnsiCompareText, so the
 * order that Find relies on is the one that Sort produces.
 */
#include "platform/rtl/StringList.h"

#include <QString>

namespace nv {

namespace {

bool IsAscii(const std::string &S)
{
  // The unsigned type matters: where char is signed, bytes of 0x80 and above would be negative and
  // pass as ASCII.
  for (unsigned char C : S)
    if (C >= 0x80)
      return false;
  return true;
}

char AsciiLower(char C)
{
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

bool NeedsQuotes(const std::string &S)
{
  // An empty string needs no quotes between commas: a, an empty string and b are written as a,,b,
  // and ReplaceByCommaText reads the empty item back.
  if (S.empty())
    return false;
  for (unsigned char C : S)
    if (C <= ' ' || C == ',' || C == '"')
      return true;
  return false;
}

std::string Quoted(const std::string &S)
{
  std::string Result = "\"";
  for (char C : S) {
    Result += C;
    if (C == '"')
      Result += '"';
  }
  return Result + '"';
}

} // namespace

int AnsiCompareText(const std::string &A, const std::string &B)
{
  // Plain ASCII is compared bytewise without building two QStrings. "abc" against "ABD" gives -1
  // at the third character, and "ab" sorts before "abc" by length.
  if (IsAscii(A) && IsAscii(B)) {
    const std::size_t N = std::min(A.size(), B.size());
    for (std::size_t I = 0; I < N; ++I) {
      const char X = AsciiLower(A[I]), Y = AsciiLower(B[I]);
      if (X != Y)
        return static_cast<unsigned char>(X) < static_cast<unsigned char>(Y) ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
  }
  return QString::compare(QString::fromUtf8(A.data(), static_cast<qsizetype>(A.size())),
                          QString::fromUtf8(B.data(), static_cast<qsizetype>(B.size())),
                          Qt::CaseInsensitive);
}

TStringList::~TStringList()
{
  // The handler is dropped first so that Clear cannot call it with a list that is being destroyed.
  OnChange = nullptr;
  Clear();
}

void TStringList::Changed()
{
  if (FUpdateCount > 0)
    FChanged = true;
  else if (OnChange)
    OnChange(this);
}

void TStringList::EndUpdate()
{
  // An EndUpdate without a BeginUpdate is ignored, so the counter cannot go negative.
  if (FUpdateCount == 0 || --FUpdateCount > 0 || !FChanged)
    return;
  // Cleared before the call, so that changes the handler makes in an update of its own are
  // recorded afresh.
  FChanged = false;
  if (OnChange)
    OnChange(this);
}

template <class F> void TStringList::Grouped(F &&Change)
{
  BeginUpdate();
  try {
    Change();
  } catch (...) {
    // Keeps the counter balanced when Change throws; otherwise OnChange would stay held back.
    // Changes made up to then are still reported.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringList::FreeObject(TObject *AObject)
{
  if (FOwnsObjects)
    delete AObject;
}

void TStringList::SetString(int Index, const std::string &S)
{
  if (!FItems.InRange(Index))
    return;
  if (FSorted)
    throw EStringListError("Operation not allowed on sorted list");
  TEntry E = FItems.Items(Index);
  E.S = S;
  FItems.SetItem(Index, std::move(E));
  Changed();
}

void TStringList::SetObject(int Index, TObject *AObject)
{
  if (!FItems.InRange(Index))
    return;
  TEntry E = FItems.Items(Index);
  // Setting the same pointer again must not free the object the entry goes on using.
  if (E.Object != AObject)
    FreeObject(E.Object);
  E.Object = AObject;
  FItems.SetItem(Index, std::move(E));
  Changed();
}

// Unlike SetString and SetObject, this does not raise OnChange.
void TStringList::SetTag(int Index, std::int32_t ATag)
{
  if (!FItems.InRange(Index))
    return;
  TEntry E = FItems.Items(Index);
  E.Tag = ATag;
  FItems.SetItem(Index, std::move(E));
}

int TStringList::AddObject(const std::string &S, TObject *AObject, std::int32_t ATag)
{
  int Index = FItems.Count();
  // Find sets Index to the insertion place even when it answers false; an unsorted list skips it
  // and keeps Count, which appends. When a duplicate is turned away, AObject is neither stored nor
  // freed and stays with the caller.
  if (FSorted && Find(S, Index)) {
    if (FDuplicates == dupIgnore)
      return Index;
    if (FDuplicates == dupError)
      throw EStringListError("String list does not allow duplicates");
  }
  Index = FItems.Insert(Index, TEntry{S, AObject, ATag});
  Changed();
  return Index;
}

void TStringList::AddStrings(const TStringList &Source)
{
  // Adding a list to itself could raise Source.Count() with each round, so the loop might never
  // end.
  if (&Source == this)
    return;
  Grouped([&] {
    for (int I = 0; I < Source.Count(); ++I)
      AddObject(Source.Strings(I), FOwnsObjects ? nullptr : Source.Objects(I), Source.Tags(I));
  });
}

void TStringList::InsertObject(int Index, const std::string &S, TObject *AObject, std::int32_t ATag)
{
  if (FSorted)
    throw EStringListError("Operation not allowed on sorted list");
  FItems.Insert(Index, TEntry{S, AObject, ATag});
  Changed();
}

void TStringList::Delete(int Index)
{
  if (!FItems.InRange(Index))
    return;
  // The pointer is taken out before the entry goes, so the list no longer refers to the object
  // while it is being freed.
  TObject *Object = FItems.Items(Index).Object;
  FItems.Delete(Index);
  FreeObject(Object);
  Changed();
}

void TStringList::Clear()
{
  Grouped([&] {
    while (FItems.Count() > 0)
      Delete(FItems.Count() - 1);
  });
}

void TStringList::Exchange(int Index1, int Index2)
{
  if (FSorted)
    throw EStringListError("Operation not allowed on sorted list");
  if (!FItems.InRange(Index1) || !FItems.InRange(Index2) || Index1 == Index2)
    return;
  FItems.Exchange(Index1, Index2);
  Changed();
}

int TStringList::IndexOf(const std::string &S) const
{
  // Both paths give the first match, but the sorted one needs only a binary search.
  if (FSorted) {
    int Index = 0;
    return Find(S, Index) ? Index : -1;
  }
  for (int I = 0; I < FItems.Count(); ++I)
    if (AnsiSameText(FItems.Items(I).S, S))
      return I;
  return -1;
}

int TStringList::IndexOfObject(const TObject *AObject) const
{
  for (int I = 0; I < FItems.Count(); ++I)
    if (FItems.Items(I).Object == AObject)
      return I;
  return -1;
}

// In a, b, b, c a search for b tries the middle at 2, 1 and 0 and ends with Index 1. The entries
// must already be in AnsiCompareText order.
bool TStringList::Find(const std::string &S, int &Index) const
{
  // Lower bound, so that with duplicates the first equal entry is found.
  int Low = 0, High = FItems.Count();
  while (Low < High) {
    const int Mid = Low + (High - Low) / 2;
    if (AnsiCompareText(FItems.Items(Mid).S, S) < 0)
      Low = Mid + 1;
    else
      High = Mid;
  }
  Index = Low;
  return Low < FItems.Count() && AnsiCompareText(FItems.Items(Low).S, S) == 0;
}

void TStringList::SetSorted(bool Value)
{
  // Existing entries are sorted before FSorted is set, because from then on Find depends on the
  // order. Turning it off leaves the order as it is.
  if (Value && !FSorted)
    Sort();
  FSorted = Value;
}

void TStringList::Sort()
{
  FItems.Sort([](const TEntry &A, const TEntry &B) { return AnsiCompareText(A.S, B.S); });
  Changed();
}

std::string TStringList::Text() const
{
  std::string Result;
  for (const TEntry &E : FItems)
    Result += E.S + FLineBreak;
  return Result;
}

void TStringList::SetText(const std::string &Value)
{
  // The Clear inside is a nested update, so the handler sees only the finished list.
  Grouped([&] { ReplaceByLines(Value); });
}

void TStringList::ReplaceByLines(const std::string &Value)
{
  Clear();
  std::size_t Start = 0;
  while (Start < Value.size()) {
    std::size_t End = Value.find_first_of("\r\n", Start);
    if (End == std::string::npos) {
      Add(Value.substr(Start));
      break;
    }
    Add(Value.substr(Start, End - Start));
    // Steps over CR LF as one break: "a\r\nb\n" gives a and b, while "a\n\nb" keeps an empty line
    // between them.
    Start =
        End + ((Value[End] == '\r' && End + 1 < Value.size() && Value[End + 1] == '\n') ? 2 : 1);
  }
}

std::string TStringList::CommaText() const
{
  std::string Result;
  for (int I = 0; I < FItems.Count(); ++I) {
    const std::string &S = FItems.Items(I).S;
    if (I > 0)
      Result += ',';
    Result += NeedsQuotes(S) ? Quoted(S) : S;
  }
  return Result;
}

void TStringList::SetCommaText(const std::string &Value)
{
  Grouped([&] { ReplaceByCommaText(Value); });
}

void TStringList::ReplaceByCommaText(const std::string &Value)
{
  Clear();
  const std::size_t N = Value.size();
  auto IsBlank = [&](std::size_t I) { return static_cast<unsigned char>(Value[I]) <= ' '; };
  std::size_t I = 0;
  while (I < N && IsBlank(I))
    ++I;
  while (I < N) {
    std::string Item;
    // A doubled quote stands for one, so "x""y"z reads as x"yz. A missing closing quote takes the
    // rest of the text, commas included.
    if (Value[I] == '"') {
      ++I;
      while (I < N) {
        if (Value[I] == '"') {
          if (I + 1 < N && Value[I + 1] == '"') {
            Item += '"';
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        Item += Value[I++];
      }
      // Text glued to a closing quote belongs to the same item.
      while (I < N && Value[I] != ',' && !IsBlank(I))
        Item += Value[I++];
    } else {
      while (I < N && Value[I] != ',' && !IsBlank(I))
        Item += Value[I++];
    }
    Add(Item);
    // Blanks alone also separate items: a b gives two, and a , b gives two as well, because the
    // blanks around a comma are skipped.
    while (I < N && IsBlank(I))
      ++I;
    if (I < N && Value[I] == ',') {
      ++I;
      while (I < N && IsBlank(I))
        ++I;
      if (I == N)
        Add(""); // a trailing comma ends with an empty item
    }
  }
}

void TStringList::Assign(const TPersistent &Source)
{
  const auto *Other = dynamic_cast<const TStringList *>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  // Clear would empty the source before it could be copied.
  if (Other == this)
    return;
  Grouped([&] {
    Clear();
    AddStrings(*Other);
  });
}

} // namespace nv
