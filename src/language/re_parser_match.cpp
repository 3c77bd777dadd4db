// The regular-expression matcher: tries start positions one after another and runs the compiled
// program at each by recursive backtracking over the character stream. Choice points put back
// the stream, the piece count and the group-1 mark; counter nodes put back their counter.
#include <algorithm>
#include <cstring>

#include "language/re_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/string_table.hpp"

namespace kiv {

std::int32_t TREParser::PiecePos(std::int32_t index) const {
  if (index < 0 || index >= kREMaxPieces) throw Exception(LoadStr(SREIndexRangeError));
  return Pieces[static_cast<std::size_t>(index)];
}

int TREParser::NextOf(int p) const {
  const Byte* prog = Program.data();
  const int offset = (prog[p + 1] << 8) | prog[p + 2];
  if (offset == 0) return 0;
  return prog[p] == opBack ? p - offset : p + offset;
}

bool TREParser::Execute(TEdStream* stream, bool forward) {
  ErrorId = 0;
  Stream = stream;
  if (CodeSize == 0 || Program.empty() || Program[0] != kREMagic || stream == nullptr) {
    Error(SREInvalidParameter);
  }
  TEdStream& s = *stream;
  // A stream that was never placed cannot move, and a search over it would never end.
  if (s.Line == nullptr && !s.yyeof()) Error(SREInvalidParameter);
  Steps = 0;
  depth_ = 0;
  stepBudget_ =
      StepLimit > 0 ? StepLimit : kREBaseSteps + kREStepsPerChar * static_cast<std::int64_t>(s.Size);

  if (!forward && s.yyeof()) {
    if (s.Position == 0) return false;
    s.yyretard();
  }
  SearchStart = s.Position;
  for (;;) {
    if (hasStartSet_) {
      if (forward) {
        if (!SkipToStart()) return false;
      } else {
        while (s.yyeof() || !startSet_[s.GetYYchar()]) {
          if (s.Position == 0) return false;
          s.yyretard();
        }
      }
    }
    const TSnapshot start = Save();
    Group1Mark = -1;
    std::fill(Pieces.begin(), Pieces.begin() + piecesHigh_, -1);
    piecesHigh_ = 0;
    PieceCount = 0;
    if (Match(1)) return true;
    Restore(start);
    if (forward) {
      if (s.yyeof()) return false;
      s.yyadvance();
    } else {
      if (s.Position == 0) return false;
      s.yyretard();
    }
  }
}

// Moves the stream forwards to the next character that can start a match, reading the stored
// lines directly; false at the end of the text, where the stream then stands.
bool TREParser::SkipToStart() {
  TEdStream& s = *Stream;
  while (s.Line != nullptr) {
    TLine* line = s.Line;
    const Byte* text = line->Text();
    const std::int32_t length = line->Length;
    std::int32_t offset = s.LineOffset;
    if (startChar_ >= 0) {
      const void* hit =
          offset < length ? std::memchr(text + offset, startChar_, static_cast<std::size_t>(length - offset))
                          : nullptr;
      offset = hit != nullptr ? static_cast<std::int32_t>(static_cast<const Byte*>(hit) - text) : length;
    } else {
      while (offset < length && !startSet_[text[offset]]) ++offset;
    }
    s.Position += offset - s.LineOffset;
    s.LineOffset = offset;
    if (offset < length) return true;
    if (line->Next == nullptr) return false;  // at the end of the text, as yyadvance leaves it
    s.Line = line->Next;
    s.LineOffset = 0;
  }
  return false;
}

void TREParser::Record(CharIndex pos) {
  Pieces[static_cast<std::size_t>(PieceCount)] = pos;
  if (PieceCount >= piecesHigh_) piecesHigh_ = PieceCount + 1;
  if (PieceCount > kREMaxPieces - 2) Error(SREIndexRangeError);
  ++PieceCount;
}

bool TREParser::Match(int scan) {
  if (++depth_ > MaxDepth) Error(SRETooComplex);
  const bool matched = MatchChain(scan);
  --depth_;
  return matched;
}

// Runs the chain of nodes from `scan`; recursion happens only where something must be put back.
bool TREParser::MatchChain(int scan) {
  TEdStream& s = *Stream;
  const Byte* p = Program.data();
  while (scan != 0) {
    if (++Steps > stepBudget_) Error(SRETooComplex);
    const Byte op = p[scan];
    int next = NextOf(scan);
    switch (op) {
      case opEnd: {
        const auto at = static_cast<std::size_t>(PieceCount);
        Pieces[at] = Pieces[at + 1] = Pieces[at + 2] = s.Position;
        piecesHigh_ = std::max(piecesHigh_, PieceCount + 3);
        return true;
      }
      case opLineStart:
        if (s.yyeof() || s.GetYYchar() != kCR) return false;
        s.yyadvance();
        break;
      case opLineEnd:
        if (s.yyeof() || s.GetYYchar() != kCR) return false;
        Record(s.Position);
        break;
      case opAny:
        if (s.yyeof() || s.GetYYchar() == kCR) return false;
        Record(s.Position);
        s.yyadvance();
        break;
      case opAnyOf:
        if (s.yyeof() || p[scan + 3 + s.GetYYchar()] == 0) return false;
        Record(s.Position);
        s.yyadvance();
        break;
      case opAnyBut:
        if (s.yyeof() || p[scan + 3 + s.GetYYchar()] != 0) return false;
        Record(s.Position);
        s.yyadvance();
        break;
      case opExactly: {
        const Byte* text = p + scan + 3;
        if (*text == 0) return false;  // the empty literal (a NUL) never matches
        const CharIndex start = s.Position;
        for (; *text != 0; ++text) {
          if (s.yyeof() || s.GetYYchar() != *text) return false;
          s.yyadvance();
        }
        Record(start);
        break;
      }
      case opNothing:
      case opBack: break;
      case opBranch: {
        if (next == 0 || p[next] != opBranch) {
          next = scan + 3;  // a single alternative
          break;
        }
        const TSnapshot at = Save();
        const std::int32_t pieces = PieceCount;
        const std::int32_t mark = Group1Mark;
        do {
          if (Match(scan + 3)) return true;
          Restore(at);
          PieceCount = pieces;
          Group1Mark = mark;
          scan = NextOf(scan);
        } while (scan != 0 && p[scan] == opBranch);
        return false;
      }
      case opStar:
      case opPlus: {
        // A following literal's first character must come next: skip counts where it does not.
        const int look = (next != 0 && p[next] == opExactly) ? p[next + 3] : -1;
        Record(s.Position);
        const std::int32_t pieces = PieceCount;
        const std::int32_t mark = Group1Mark;
        const int minimum = op == opStar ? 0 : 1;
        int n = CountRepeat(scan + 3);
        if (n < minimum) return false;
        TSnapshot at = Save();
        for (;;) {
          if (++Steps > stepBudget_) Error(SRETooComplex);
          if (look < 0 || (!s.yyeof() && s.GetYYchar() == look)) {
            if (Match(next)) return true;
            PieceCount = pieces;
            Group1Mark = mark;
            Restore(at);
          }
          if (--n < minimum) return false;
          s.yyretard();
          at = Save();
        }
      }
      case opSetCount:
      case opDecCount: {
        const auto index = static_cast<std::size_t>(p[scan + 3]);
        const std::int32_t old = Counters[index];
        Counters[index] = op == opSetCount ? (p[scan + 4] | (p[scan + 5] << 8)) : old - 1;
        if (Match(next)) return true;
        Counters[index] = old;  // backtracking must find the counter as it was
        return false;
      }
      case opTestCount: next = Counters[p[scan + 3]] != 0 ? scan + 6 : scan + 9; break;
      case opIfCount: next = Counters[p[scan + 3]] > 0 ? next : next + 3; break;
      case opIfNoCount: next = Counters[p[scan + 3]] <= 0 ? next : next + 3; break;
      default:
        if (op > opOpen && op <= opOpen + 9) {
          Record(s.Position);
          if (op == opOpen + 1) Group1Mark = PieceCount;
        } else if (op > opClose && op <= opClose + 9) {
          // Closing group 1 collapses the pieces recorded inside it to its first one.
          if (op == opClose + 1) {
            if (Group1Mark >= 0 && Group1Mark + 1 < PieceCount) PieceCount = Group1Mark + 1;
            Group1Mark = -1;
          }
        } else {
          Error(SREInvalidParameter);
        }
        break;
    }
    scan = next;
  }
  Error(SREInternalError);  // every chain ends in the end node
}

namespace {

// Moves the stream over the run of characters that satisfy `take`, reading the stored lines
// directly; returns the run's length.
template <typename Take>
int ScanRun(TEdStream& s, Take take) {
  int n = 0;
  while (s.Line != nullptr) {
    TLine* line = s.Line;
    const Byte* text = line->Text();
    const std::int32_t length = line->Length;
    const std::int32_t begin = s.LineOffset;
    std::int32_t offset = begin;
    while (offset < length && take(text[offset])) ++offset;
    n += offset - begin;
    s.Position += offset - begin;
    s.LineOffset = offset;
    if (offset < length || line->Next == nullptr) break;
    s.Line = line->Next;
    s.LineOffset = 0;
  }
  return n;
}

}  // namespace

// How many times in a row the single-character node at `operand` matches; the stream moves
// over them.
int TREParser::CountRepeat(int operand) {
  TEdStream& s = *Stream;
  const Byte* p = Program.data();
  int n = 0;
  switch (p[operand]) {
    case opAny: n = ScanRun(s, [](Byte c) { return c != kCR; }); break;
    case opAnyOf: {
      const Byte* table = p + operand + 3;
      n = ScanRun(s, [table](Byte c) { return table[c] != 0; });
      break;
    }
    case opAnyBut: {
      const Byte* table = p + operand + 3;
      n = ScanRun(s, [table](Byte c) { return table[c] == 0; });
      break;
    }
    case opExactly: {
      const Byte want = p[operand + 3];
      if (want != 0) n = ScanRun(s, [want](Byte c) { return c == want; });
      break;
    }
    default: Error(SREInternalError);
  }
  Steps += n;
  if (Steps > stepBudget_) Error(SRETooComplex);
  return n;
}

}  // namespace kiv
