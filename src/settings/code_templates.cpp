// Code templates: defining and removing them, their stream form and the template text file.
#include "settings/code_templates.hpp"

#include "platform/atomic_file.hpp"
#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"
#include "platform/memory_stream.hpp"
#include "platform/shortcut.hpp"
#include "platform/stream_io.hpp"

namespace kiv {

namespace {

// The smallest stored entry: two empty short strings and an empty body.
constexpr std::int64_t kMinStoredEntry = 1 + 1 + 4;

constexpr bool IsLineEnd(Byte c) { return c == kCR || c == kLF; }
// What trimming removes from the ends of a name or description.
constexpr bool IsBlank(Byte c) { return c <= ' '; }

// Blanks here include control characters such as TAB, as IsBlank takes in every byte up to the
// space. A string of blanks only gives an empty result, since the second loop stops at `first`.
std::string Trim(const std::string& s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && IsBlank(Ch(s, first))) ++first;
  while (last > first && IsBlank(Ch(s, last - 1))) --last;
  return s.substr(first, last - first);
}

bool HasAny(const std::string& s, const char* chars) { return s.find_first_of(chars) != std::string::npos; }

bool HasSurroundingBlank(const std::string& s) {
  return !s.empty() && (IsBlank(Ch(s, 0)) || IsBlank(Ch(s, s.size() - 1)));
}

// Steps over one line end: CR LF, CR or LF.
void SkipLineEnd(const std::string& text, std::size_t& pos) {
  // CR LF counts as one end, while LF CR counts as two. At the end of the text, or on any other
  // character, `pos` stays where it is.
  if (pos < text.size() && Ch(text, pos) == kCR) {
    ++pos;
    if (pos < text.size() && Ch(text, pos) == kLF) ++pos;
  } else if (pos < text.size() && Ch(text, pos) == kLF) {
    ++pos;
  }
}

// Returns the position of the line end itself, which SkipLineEnd then steps over, or the text's
// size when the last line has no end.
std::size_t FindLineEnd(const std::string& text, std::size_t pos) {
  while (pos < text.size() && !IsLineEnd(Ch(text, pos))) ++pos;
  return pos;
}

// Refuses an entry that SetFileText would read back differently: a '|' or ']' would cut the name
// short, outer blanks would be trimmed, and a body line starting with '[' would open a new
// template. A '|' in the description is allowed, because only the first one in a header separates.
void CheckFileForm(const std::string& name, const TMacroEntry& entry) {
  const char* what = nullptr;
  if (HasAny(name, "]|\r\n"))
    what = "its name holds a ']', '|' or line break";
  else if (HasSurroundingBlank(name))
    what = "its name starts or ends with a blank";
  else if (HasAny(entry.Description, "]\r\n"))
    what = "its description holds a ']' or line break";
  else if (HasSurroundingBlank(entry.Description))
    what = "its description starts or ends with a blank";
  else if (!entry.Body.empty() && (entry.Body[0] == '[' || entry.Body.find("\r[") != std::string::npos))
    what = "a line of its body starts with '['";
  if (what != nullptr)
    throw EFileSaveError(Format("Template '%s' cannot be saved to a template file: %s", name.c_str(), what));
}

}  // namespace

TCodeTemplates::TCodeTemplates() {
  ConsumeKey = true;
  IndentBody = true;
  CaretMarker = true;
  ShowPopup = true;
}

void TCodeTemplates::Define(const std::string& name, const std::string& description,
                            const std::string& body) {
  // Adding under an existing name replaces that template in place.
  AddMacro(name, description, false, body);
}

// The name is looked up in lower case; one that is not in the list is ignored.
void TCodeTemplates::Remove(const std::string& name) {
  const int index = IndexOf(LowerCase(name));
  if (index >= 0) DeleteEntry(index);
}

// Looks the name up in the keyword tree, which is matched from a word's last character back, hence
// the reversed key. `body` is empty whenever the result is false.
bool TCodeTemplates::IsTemplateKnown(const std::string& name, std::string& body) const {
  body.clear();
  const std::string key = LowerCase(name);
  const std::string reversed(key.rbegin(), key.rend());
  std::int32_t length = 0;
  const TKeywordNode* node = MatchKeyword(reversed, length, false);
  // The match must cover the whole name: a template found for only the last 3 characters of a
  // 5-character name does not count.
  if (node == nullptr || static_cast<std::size_t>(length) != reversed.size() || node->Ends == nullptr)
    return false;
  const TMacroEntry* entry = EntryOfValue(node->Ends->Value);
  if (entry == nullptr) return false;
  body = entry->Body;
  return true;
}

// Copies by way of the stream form, so what a derived class adds in its SaveToStream and
// LoadFromStream is copied too. Assigning an object to itself does nothing.
void TCodeTemplates::Assign(const TKiv_Base& source) {
  const auto* templates = dynamic_cast<const TCodeTemplates*>(&source);
  if (templates == nullptr)
    throw Exception(Format("Cannot assign %s to %s", source.ClassName(), ClassName()));
  if (templates == this) return;
  TMemoryStream ms;
  templates->SaveToStream(ms);
  // Reading has to start from the beginning again, as writing left the position at the end.
  ms.SetPosition(0);
  LoadFromStream(ms);
}

// ---- The template text file ----

std::string TCodeTemplates::FileText() const {
  // All entries are checked before any text is built, so one unsuitable template stops the whole
  // save.
  for (int i = 0; i < Count(); ++i) CheckFileForm(NameAt(i), EntryAt(i));
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    const TMacroEntry& entry = EntryAt(i);
    text += '[';
    text += NameAt(i);
    text += " | ";
    text += entry.Description;
    text += "]\r\n";
    if (entry.Body.empty()) continue;
    // Every CR of the body ends a line, a final one included, so the body reads back as it is.
    std::size_t start = 0;
    // The body "a\rb" is written as two lines, "a" and "b"; "a\r" becomes "a" and an empty line,
    // which keeps its final CR apart from the line end that closes every body.
    for (;;) {
      const std::size_t cr = entry.Body.find('\r', start);
      text.append(entry.Body, start, cr == std::string::npos ? std::string::npos : cr - start);
      text += "\r\n";
      if (cr == std::string::npos) break;
      start = cr + 1;
    }
  }
  return text;
}

void TCodeTemplates::SaveToFile(const std::string& fileName) const {
  // Without an entry list nothing is written, and a file already there stays as it is.
  if (!HasEntryList()) return;
  // Built before the file is touched, so an exception from CheckFileForm leaves the old file
  // alone.
  const std::string text = FileText();
  WriteFileAtomically(
      fileName, [&text](TStream& s) { s.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size())); });
}

// Parses the whole text into `entries` first and replaces the current templates only afterwards.
// Text before the first '[' is skipped.
void TCodeTemplates::SetFileText(const std::string& text) {
  std::vector<TStoredEntry> entries;
  const std::size_t n = text.size();
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find('[', pos);
    if (open == std::string::npos) break;
    pos = open + 1;
    std::size_t start = pos;
    while (pos < n && !IsLineEnd(Ch(text, pos)) && text[pos] != ']' && text[pos] != '|') ++pos;
    TStoredEntry entry;
    entry.Name = LowerCase(Trim(text.substr(start, pos - start)));
    // The description is optional: "[name]" leaves it empty.
    if (pos < n && text[pos] == '|') {
      start = ++pos;
      while (pos < n && !IsLineEnd(Ch(text, pos)) && text[pos] != ']') ++pos;
      entry.Description = Trim(text.substr(start, pos - start));
    }
    // A header without ']' ends at its line end. Text after the ']' on the same line becomes the
    // first body line.
    if (pos < n && text[pos] == ']') ++pos;
    SkipLineEnd(text, pos);
    bool firstLine = true;
    // `pos` is at a line start on every pass but possibly the first, so a '[' further inside a
    // line stays part of the body.
    while (pos < n && text[pos] != '[') {
      const std::size_t end = FindLineEnd(text, pos);
      // The break goes in front of each line but the first, so the end of the last line is not
      // part of the body: "a\r\nb\r\n" gives "a\r\nb".
      if (!firstLine) entry.Body += "\r\n";
      entry.Body.append(text, pos, end - pos);
      firstLine = false;
      pos = end;
      SkipLineEnd(text, pos);
    }
    // Comes before Reset, so that an exception raised here leaves the current templates in place.
    CheckMacro(entry.Name, entry.Description);
    entries.push_back(std::move(entry));
  }
  Reset();
  // When a name occurs twice in the text, the later entry replaces the earlier one.
  for (const TStoredEntry& e : entries) AddMacro(e.Name, e.Description, false, e.Body);
}

void TCodeTemplates::LoadFromFile(const std::string& fileName) {
  if (!FileExists(fileName))
    throw EFOpenError(Format("Cannot open file \"%s\" for reading", fileName.c_str()));
  TMemoryStream ms;
  ms.LoadFromFile(fileName);
  SetFileText(ms.AsString());
}

// ---- The stream form ----

void TCodeTemplates::WriteTemplates(TStream& stream) const {
  SWriteLongint(stream, Count());
  for (int i = 0; i < Count(); ++i) {
    const TMacroEntry& entry = EntryAt(i);
    SWriteShortString(stream, NameAt(i));
    SWriteShortString(stream, entry.Description);
    SWriteString(stream, entry.Body);
  }
  SWriteString(stream, ShortCutToText(ActivationKey));
  SWriteBoolean(stream, Stored);
}

// Reads into a separate record and changes no member, so a stream that fails halfway does no harm
// to the list.
TCodeTemplates::TStoredTemplates TCodeTemplates::ReadTemplates(TStream& stream) {
  TStoredTemplates stored;
  const std::int32_t count = SReadLongint(stream);
  const std::int64_t left = stream.Size() - stream.Position();
  // Checked before the reserve below, so that a damaged count cannot ask for a huge allocation. An
  // entry takes at least 6 bytes: with 60 bytes left, a count of 11 is refused.
  if (count < 0 || count > left / kMinStoredEntry) throw EKiv(Format("Invalid template count (%d)", count));
  stored.Entries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TStoredEntry entry;
    entry.Name = SReadShortString(stream);
    entry.Description = SReadShortString(stream);
    entry.Body = SReadString(stream);
    stored.Entries.push_back(std::move(entry));
  }
  stored.ActivationKey = TextToShortCut(SReadString(stream));
  stored.Stored = SReadBoolean(stream);
  return stored;
}

void TCodeTemplates::ApplyTemplates(const TStoredTemplates& stored) {
  Reset();
  // Short strings keep names and descriptions within the limits, so no entry is refused here.
  for (const TStoredEntry& e : stored.Entries) AddMacro(e.Name, e.Description, false, e.Body);
  ActivationKey = stored.ActivationKey;
  Stored = stored.Stored;
}

void TCodeTemplates::SaveToStream(TStream& stream) const { WriteTemplates(stream); }

// The read is complete before ApplyTemplates starts and empties the list.
void TCodeTemplates::LoadFromStream(TStream& stream) { ApplyTemplates(ReadTemplates(stream)); }

}  // namespace kiv
