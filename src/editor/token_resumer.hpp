// Which tokens a highlighting pass may take up again at a line start inside them, without going
// back to where they began: a keystroke inside a block comment of a million lines then re-reads a
// few lines instead of the whole comment.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "language/kiv_parser.hpp"

namespace kiv {

// The loop that reads the body of every token of one value: a body character group and an end
// of one to four character groups, tried before each body character.
struct TResumableLoop {
  const TKiv_CharGroup* Body = nullptr;
  std::array<const TKiv_CharGroup*, TEndElement::kMaxGroups> End{};
  int Count = 0;
  bool Include = false;
};

// A token of a resumable value that covers a line start (the character before it a CR, the token
// begun before that CR) is read there by its loop and by nothing else, so reading on from that
// line start with the loop gives what reading the whole token gives. The value's tokens come
// from one loop only (a word's handler or one token rule, no OnCustomParse element anywhere) and
// are no containers; no word holds a CR; and no other loop can read across a line end and then
// refuse its token (that refusal could depend on text after the line the pass resumes at). When
// no token changes the scanner's states (Stateless), every token boundary has the same scanner
// state, so a pass may go on after a token it resumed; otherwise the states at the token's end
// are known only where the token is known to be one already read, up to its end, by an earlier
// pass. The analysis is made once per pass, when first asked.
class TTokenResumer {
 public:
  explicit TTokenResumer(const TKivParser* parser) : parser_(parser) {}

  // The loop of the value's tokens, or null when a pass may not resume inside them.
  const TResumableLoop* LoopOf(Byte value) {
    if (!analysed_) Analyse();
    if (!resumable_.Has(value)) return nullptr;
    for (const auto& [v, loop] : loops_)
      if (v == value) return &loop;
    return nullptr;
  }
  // No token changes the scanner's states (valid once LoopOf was asked).
  bool Stateless() const { return stateless_; }

 private:
  void Analyse();

  const TKivParser* parser_;
  bool analysed_ = false;
  bool stateless_ = false;
  TByteSet resumable_;
  std::vector<std::pair<Byte, TResumableLoop>> loops_;  // a few values at most
};

// Reads on with `loop` from the stream's position, as the scanner's loop does inside a token:
// the end is tried before each body character. True when the token ends (the end matched, the
// text ended); false when a character is neither end nor body (the scanner then refuses the whole
// token). `atLineEnd(line)` is asked each time the reading crosses the end of `line`; when it
// answers true the reading stops there, and `stoppedAt` is that line.
template <class AtLineEnd>
bool ReadOnInside(const TResumableLoop& loop, TEdStream& s, AtLineEnd atLineEnd, TLine*& stoppedAt) {
  stoppedAt = nullptr;
  while (!s.yyeof()) {
    {
      TLine* line = s.Line;
      const std::int32_t offset = s.LineOffset;
      const CharIndex position = s.Position;
      int i = 0;
      for (; i < loop.Count; ++i) {
        if (s.yyeof() || !loop.End[static_cast<std::size_t>(i)]->ContainsChar(s.GetYYchar())) break;
        s.yyadvance();
      }
      if (i == loop.Count) {
        if (!loop.Include) {
          s.Line = line;
          s.LineOffset = offset;
          s.Position = position;
        }
        return true;
      }
      s.Line = line;
      s.LineOffset = offset;
      s.Position = position;
    }
    if (!loop.Body->ContainsChar(s.GetYYchar())) return false;
    TLine* before = s.Line;
    s.yyadvance();
    if (s.Line != before && atLineEnd(before)) {
      stoppedAt = before;
      return true;
    }
  }
  return true;
}

}  // namespace kiv
