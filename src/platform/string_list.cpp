// String lists.
#include "platform/string_list.hpp"

#include <algorithm>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {

// Implements list operations twice over: generic ones written against the virtual members of the
// base class, and a vector-backed list that can keep itself sorted. Loading text or assigning goes
// through Add, so a sorted target puts each line in its place and applies its duplicate rule.
// Lookups and sorting share one virtual comparison, which is why changing the case rule has to
// reorder a sorted list.
int TStrings::Add(const std::string& s) {
  const int n = Count();
  Insert(n, s);
  return n;
}

int TStrings::AddObject(const std::string& s, void* object) {
  const int i = Add(s);
  // The index must be the one Add returned, since a sorted list may place the string anywhere.
  // When Add ignores a duplicate, the existing entry gets the new object.
  PutObject(i, object);
  return i;
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const { return CompareText(a, b); }

int TStrings::IndexOf(const std::string& s) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

void TStrings::SetText(const std::string& text) {
  BeginUpdate();
  Clear();
  std::size_t start = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      Add(text.substr(start, i - start));
      // Takes CR LF as one line end; otherwise the LF would add an empty line.
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Only text after the last line end is added here, so "a\r\nb" gives two lines and "a\r\n" gives
  // one, while "a\n\nb" keeps its empty middle line.
  if (start < n) Add(text.substr(start));
  EndUpdate();
}

std::string TStrings::GetText() const {
  std::string out;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    out += Get(i);
    out += "\r\n";
  }
  return out;
}

void TStrings::Assign(const TStrings& source) {
  // Without this test, Clear would empty the source before it was copied.
  if (&source == this) return;
  BeginUpdate();
  Clear();
  for (int i = 0; i < source.Count(); ++i) AddObject(source.Get(i), source.GetObject(i));
  EndUpdate();
}

void TStrings::SaveToStream(TStream& s) const {
  const std::string t = GetText();
  s.WriteBuffer(t.data(), static_cast<std::int32_t>(t.size()));
}

void TStrings::LoadFromStream(TStream& s) {
  const std::int64_t left = s.Size() - s.Position();
  std::string t(static_cast<std::size_t>(left > 0 ? left : 0), '\0');
  // The whole text is read before SetText clears the list, so a failed read leaves the old
  // contents in place.
  if (!t.empty()) s.ReadBuffer(t.data(), static_cast<std::int32_t>(t.size()));
  SetText(t);
}

void TStrings::SaveToFile(const std::string& path) const {
  TFileStream f(path, fmCreate);
  SaveToStream(f);
}

void TStrings::LoadFromFile(const std::string& path) {
  TFileStream f(path, fmOpenRead);
  LoadFromStream(f);
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EKiv(Format("List index out of bounds (%d)", index));
}

std::string TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::Put(int index, const std::string& s) {
  CheckIndex(index);
  // Changing a text in place could break the order that Find relies on.
  if (sorted_) throw EKiv("Operation not allowed on sorted list");
  items_[static_cast<std::size_t>(index)].text = s;
}

void* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(int index, void* object) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)].object = object;
}

void TStringList::Insert(int index, const std::string& s) {
  if (sorted_) throw EKiv("Operation not allowed on sorted list");
  // Unlike CheckIndex, this allows an index equal to Count, which appends.
  if (index < 0 || index > Count()) throw EKiv(Format("List index out of bounds (%d)", index));
  items_.insert(items_.begin() + index, Item{s, nullptr});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  // Only the stored pointer goes; the object it refers to is not freed.
  items_.erase(items_.begin() + index);
}

int TStringList::Add(const std::string& s) {
  if (!sorted_) {
    items_.push_back(Item{s, nullptr});
    return Count() - 1;
  }
  int index = 0;
  if (Find(s, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EKiv("String list does not allow duplicates");
  }
  // Inserts directly because Insert refuses sorted lists. Find gave the leftmost place, so an
  // accepted duplicate goes before its equals.
  items_.insert(items_.begin() + index, Item{s, nullptr});
  return index;
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
  if (caseSensitive_) return a.compare(b);
  return CompareText(a, b);
}

int TStringList::IndexOf(const std::string& s) const {
  if (!sorted_) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

// Continues leftwards after a match to reach the first equal entry. In a, b, b, c a search for b
// hits index 1, then rules out index 0 and returns 1. The list must already be in CompareStrings
// order.
bool TStringList::Find(const std::string& s, int& index) const {
  int lo = 0;
  int hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareStrings(items_[static_cast<std::size_t>(mid)].text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  index = lo;
  return found;
}

void TStringList::Sort() {
  // A stable sort keeps entries that compare equal in their earlier order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
}

void TStringList::SetSorted(bool sorted) {
  if (sorted && !sorted_) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool cs) {
  caseSensitive_ = cs;
  // The old order followed the other case rule, and a binary search over it could miss entries.
  if (sorted_) Sort();
}

}  // namespace kiv
