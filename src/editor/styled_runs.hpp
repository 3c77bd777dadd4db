// The characters of an export range as runs of one token value, text line by text line: the walk
// the styled writers (the HTML5 page, terminal colours) consume, so that none of them re-reads
// the lines its own way. A text line stored in several pieces comes as one line, and a UTF-8
// character is never cut between runs of different values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "editor/text_writers.hpp"
#include "text/line.hpp"

namespace kiv {

// A sink offers
//   void Run(const Byte* text, std::size_t count, Byte value);  // characters of one token value
//   void LineEnd();                                               // after each line end
// The line-end CR is not part of a run. Consecutive runs may have the same value (a stored piece
// ended between them); a sink joins them. Lines without token values come as value 0.
template <typename Sink>
void WalkStyledRuns(const TExportRange& range, Sink& sink) {
  CharIndex left = range.Count;
  std::int32_t from = range.StartOffset;
  Byte last = 0;
  auto continuation = [](Byte c) { return (c & 0xC0) == 0x80; };
  for (const TLine* l = range.First; l != nullptr && left > 0; l = l->Next, from = 0) {
    const std::int32_t avail = l->Length - from;
    if (avail <= 0) continue;
    const auto n = static_cast<std::int32_t>(std::min<CharIndex>(avail, left));
    left -= n;
    const bool lineEnd = n == avail && l->EndsWithCR();
    const std::int32_t end = lineEnd ? from + n - 1 : from + n;
    const Byte* text = l->Text();
    const Byte* styles = l->Styles();
    std::int32_t i = from;
    // The rest of a character the previous piece ended inside keeps that piece's value.
    std::int32_t j = i;
    while (j < end && continuation(text[j])) ++j;
    if (j > i) {
      sink.Run(text + i, static_cast<std::size_t>(j - i), last);
      i = j;
    }
    if (styles == nullptr) {
      if (i < end) {
        sink.Run(text + i, static_cast<std::size_t>(end - i), 0);
        last = 0;
      }
    } else {
      while (i < end) {
        const Byte value = styles[i];
        std::int32_t e = i + 1;
        while (e < end && (styles[e] == value || continuation(text[e]))) ++e;
        sink.Run(text + i, static_cast<std::size_t>(e - i), value);
        last = value;
        i = e;
      }
    }
    if (lineEnd) sink.LineEnd();
  }
}

}  // namespace kiv
