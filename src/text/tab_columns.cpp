// Columns and tab stops.
#include "text/tab_columns.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/code_page.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "text/string_scanner.hpp"

namespace kiv {

namespace {
// Columns beyond this are refused in the notation: no line can reach them.
constexpr std::int64_t kMaxNotationColumn = 65535;

// The column of byte `end` of a UTF-8 line that is not plain ASCII: the cells of the characters
// that end at or before it (a character that holds `end` is not counted).
std::int32_t Utf8Columns(const TTabSettings& tabs, const TLine* line, std::int32_t end) {
  const Byte* t = line->Text();
  const std::int32_t length = line->Length;
  std::int32_t col = 0;
  for (std::int32_t i = 0; i < end;) {
    if (t[i] == kTAB) {
      col = NextTabStop(tabs, col);
      ++i;
      continue;
    }
    // The decoder sees the bytes up to the line's end, not just up to `end`, so a character that
    // straddles `end` is decoded whole and then left out by the break below.
    const TUtf8Char c = DecodeUtf8(t + i, static_cast<std::size_t>(length - i));
    if (i + c.Length > end) break;
    col += c.Valid ? CharCells(c.CodePoint) : 1;
    i += c.Length;
  }
  return col;
}

// Looks at the first `bytes` bytes alone. When they are plain ASCII the single-byte path gives the
// same columns without decoding, even if wider characters follow later in the line.
bool Utf8Line(const TTabSettings& tabs, const TLine* line, std::int32_t bytes) {
  return tabs.Utf8 && !IsAscii(line->Text(), static_cast<std::size_t>(bytes));
}
}  // namespace

// With stops 4, 8, 12, -1 and a default width of 4, a TAB at column 5 skips the 4 and goes to 8;
// at column 12 no explicit stop is left, so the default gives 4 + 12 - 0 = 16.
std::int32_t NextTabStop(const TTabSettings& tabs, std::int32_t column) {
  if (column < 0) column = 0;
  if (tabs.TabStops != nullptr) {
    const TTabStops& t = *tabs.TabStops;
    int i = 0;
    while (i < kMaxTabStops && t[i] > 0 && t[i] <= column) ++i;
    if (i < kMaxTabStops && t[i] > column) return t[i];
  }
  // From the limit on, the capped result below would not lie past `column`, so the TAB moves by
  // one instead; INT32_MAX stays put rather than overflow.
  if (column >= kMaxTabColumn) return column < INT32_MAX ? column + 1 : column;
  // The width is at least 1 to keep the remainder from dividing by zero, and 64 bits wide because
  // a huge stored width plus the column could overflow 32.
  const std::int64_t w = std::max<std::int32_t>(1, tabs.DefTabStop);
  return static_cast<std::int32_t>(std::min<std::int64_t>(w + column - (column % w), kMaxTabColumn));
}

std::int32_t CharOffsetToColumn(const TTabSettings& tabs, const TLine* line, std::int32_t offset) {
  if (line == nullptr || offset <= 0) return 0;
  if (Utf8Line(tabs, line, std::min<std::int32_t>(offset, line->Length))) {
    // Without TABs, an offset at or past the end leaves out the trailing CR of a line that has a
    // successor: "abc" plus CR, offset 4, gives column 3.
    if (!line->HasTab() && offset >= line->Length)
      return Utf8Columns(tabs, line, line->Length) - ((line->EndsWithCR() && line->Next != nullptr) ? 1 : 0);
    return Utf8Columns(tabs, line, std::min<std::int32_t>(offset, line->Length));
  }
  if (!line->HasTab()) {
    if (offset < line->Length) return offset;
    return line->Length - ((line->EndsWithCR() && line->Next != nullptr) ? 1 : 0);
  }
  const std::int32_t n = std::min<std::int32_t>(offset, line->Length);
  std::int32_t col = 0;
  for (std::int32_t i = 0; i < n; ++i) col = line->Text()[i] == kTAB ? NextTabStop(tabs, col) : col + 1;
  return col;
}

// A column inside a TAB gives the character after it: for "a", TAB, "b" with width 4, column 2 is
// passed when the TAB jumps from 1 to 4, so the result is offset 2, the "b".
std::int32_t ColumnToCharOffset(const TTabSettings& tabs, const TLine* line, std::int32_t column) {
  if (line == nullptr || column <= 0) return 0;
  if (Utf8Line(tabs, line, line->Length)) {
    // Characters are walked whole, so the offset is always a character's start; a column inside
    // a wide character gives the character after it.
    const Byte* t = line->Text();
    const std::int32_t length = line->Length;
    std::int32_t off = 0;
    std::int32_t col = 0;
    while (off < length && col < column) {
      if (t[off] == kTAB) {
        col = NextTabStop(tabs, col);
        ++off;
        continue;
      }
      const TUtf8Char c = DecodeUtf8(t + off, static_cast<std::size_t>(length - off));
      col += c.Valid ? CharCells(c.CodePoint) : 1;
      off += c.Length;
    }
    if (off < length) return off;
    // At the end, as for single-byte text, but never inside the last character.
    std::int32_t end = length - (line->EndsWithCR() ? 1 : 0);
    if (line->HasTab() || line->Next != nullptr) end = length - 1;
    // The clamp covers an empty line, where the end computed above can be -1.
    return Utf8CharStart(t, length, std::max(end, 0));
  }
  // Single-byte text without TABs has one column per byte, so the column is the offset until the
  // end is reached. Past it, a line with a successor gives its last byte, and the last line gives
  // its end, before a trailing CR.
  if (!line->HasTab()) {
    if (column < line->Length) return column;
    if (line->Next != nullptr) return line->Length - 1;
    return line->Length - (line->EndsWithCR() ? 1 : 0);
  }
  std::int32_t off = 0;
  std::int32_t col = 0;
  while (off < line->Length && col < column) {
    col = line->Text()[off] == kTAB ? NextTabStop(tabs, col) : col + 1;
    ++off;
  }
  return off >= line->Length ? line->Length - 1 : off;
}

void TextToTabColumns(const std::string& text, TTabStops& stops) {
  TTabStops parsed;
  // Parsing fills a local array, so an exception leaves the caller's stops alone; the -1 entries
  // left over mark the end of the list.
  parsed.fill(-1);
  TStringScanner s(text);
  int count = 0;
  std::int64_t previous = 0;
  for (;;) {
    while (!s.yyeof() && (s.yychar() == ' ' || s.yychar() == ';')) s.yyadvance();
    if (s.yyeof()) break;
    // Checked once separators are skipped and more text is found, so 32 columns followed by blanks
    // still pass.
    if (count == kMaxTabStops) throw EKiv(Format("Too many tab stops - maximum of %d", kMaxTabStops));
    if (s.yychar() < '0' || s.yychar() > '9') throw EKiv("Tab stop column value expected");
    std::int64_t c = 0;
    while (!s.yyeof() && s.yychar() >= '0' && s.yychar() <= '9') {
      c = c * 10 + (s.yychar() - '0');
      // Testing after each digit stops a long run of digits well before the 64-bit value could
      // overflow.
      if (c > kMaxNotationColumn)
        throw EKiv(Format("Tab column must be <= %lld", static_cast<long long>(kMaxNotationColumn)));
      s.yyadvance();
    }
    // Comes before the lower bound, so "5 1" is reported as out of order and a lone "1" as too
    // small.
    if (c <= previous && count > 0) throw EKiv("Tab columns must be in order and unique");
    if (c <= 1) throw EKiv("Tab column must be > 1");
    // The notation counts from 1, the stops from 0. As c is at least 2 here, the stored stop is at
    // least 1, and NextTabStop needs that because its search ends at a stop of 0.
    parsed[static_cast<std::size_t>(count++)] = static_cast<std::int32_t>(c - 1);
    previous = c;
  }
  stops = parsed;
}

// Undoes the parser's shift by one: 4, 8, 12, -1 becomes "5 9 13". The index bound matters when
// all 32 stops are set and no -1 follows.
std::string TabColumnsAsText(const TTabStops& stops) {
  std::string out;
  for (int i = 0; i < kMaxTabStops && stops[static_cast<std::size_t>(i)] >= 0; ++i)
    out += Format(i == 0 ? "%d" : " %d", stops[static_cast<std::size_t>(i)] + 1);
  return out;
}

}  // namespace kiv
