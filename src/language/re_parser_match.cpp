// The regular-expression matcher: tries start positions one after another and runs the compiled
// program at each by backtracking over the character stream, with the open choices on a stack of
// its own. A choice point met again at a position where it already failed fails at once.
#include <algorithm>
#include <cstring>

#include "language/re_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/string_table.hpp"

namespace kiv {

// Why remembering failures is exact: whether the program succeeds from a node at a position
// depends only on the text and on the loop counters still to be tested (the piece log only
// records). A state that failed once fails again, and the first success ends the search, so
// skipping such states changes no result. Every loop of the program consumes a character in
// each round, so no state is met again while it is still being explored.

std::int32_t TREParser::PiecePos(std::int32_t index) const {
  if (index < 0 || index >= kREMaxPieces) throw Exception(LoadStr(SREIndexRangeError));
  return Pieces[static_cast<std::size_t>(index)];
}

void TREParser::ReleaseSearchMemory() {
  visited_.Release();
  std::vector<TJob>().swap(jobs_);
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
  visited_.Begin(static_cast<int>(pointCounters_.size()), std::max(s.Size, s.Position));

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
    if (leadingRepeat_ != 0) {
      const CharIndex before = s.Position;
      if (!SkipExplored(forward)) return false;
      if (s.Position != before) continue;  // the start set is looked at again
    }
    const TSnapshot start = Save();
    Group1Mark = -1;
    std::fill(Pieces.begin(), Pieces.begin() + piecesHigh_, -1);
    piecesHigh_ = 0;
    PieceCount = 0;
    if (MatchAt()) return true;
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

// Every match starts with the same one-character repeat, reached without consuming anything. A
// start whose repeat would begin its tries at a position already explored cannot match: the
// stream moves over such starts at once. False when no start is left (the stream then stands at
// the end of the text, or at its start searching backwards, as after the last attempt).
bool TREParser::SkipExplored(bool forward) {
  TEdStream& s = *Stream;
  const int point = choicePoint_[static_cast<std::size_t>(leadingRepeat_)];
  const CharIndex least = Program[static_cast<std::size_t>(leadingRepeat_)] == opPlus ? 1 : 0;
  const CharIndex from = s.Position + least;
  if (!visited_.Marked(point, from)) return true;
  if (forward) {
    const CharIndex free = visited_.NextUnmarked(point, from) - least;
    s.SetYYpos(std::min(free, s.Size));
    return free <= s.Size;
  }
  const CharIndex free = visited_.PrevUnmarked(point, from) - least;
  s.SetYYpos(std::max<CharIndex>(free, 0));
  return free >= 0;
}

void TREParser::Record(CharIndex pos) {
  Pieces[static_cast<std::size_t>(PieceCount)] = pos;
  if (PieceCount >= piecesHigh_) piecesHigh_ = PieceCount + 1;
  if (PieceCount > kREMaxPieces - 2) Error(SREIndexRangeError);
  ++PieceCount;
}

void TREParser::PushJob(TJobKind kind, std::int32_t node, std::int32_t aux) {
  jobs_.push_back(TJob{Save(), node, aux, static_cast<std::int16_t>(PieceCount),
                       static_cast<std::int16_t>(Group1Mark), kind});
}

// A choice the compiler did not number: the program was changed after it was compiled.
void TREParser::NotCompiledProgram() { Error(SREInternalError); }

bool TREParser::MarkKeyedState(int point, CharIndex pos) {
  const std::vector<Byte>& counters = pointCounters_[static_cast<std::size_t>(point)];
  keyBuffer_.resize(counters.size());
  for (std::size_t i = 0; i < counters.size(); ++i) {
    // Below zero every counter test answers alike, and a decrement keeps it there.
    keyBuffer_[i] = std::max<std::int32_t>(Counters[counters[i]], -1);
  }
  return visited_.MarkKeyed(point, pos, keyBuffer_.data(), static_cast<int>(keyBuffer_.size()));
}

bool TREParser::MatchAt() {
  jobs_.clear();
  int scan = 1;
  for (;;) {
    if (RunChain(scan)) return true;
    if (!Backtrack(scan)) return false;
  }
}

// Runs the nodes from `scan` on until the end node (true) or a test that fails (false).
bool TREParser::RunChain(int scan) {
  TEdStream& s = *Stream;
  const Byte* p = Program.data();
  for (;;) {
    if (scan == 0) Error(SREInternalError);  // every chain ends in the end node
    ++Steps;
    const Byte op = p[scan];
    int next = NextOf(scan);
    if (static_cast<std::size_t>(scan) < joinPoint_.size() && joinPoint_[static_cast<std::size_t>(scan)] != 0) {
      const int point = choicePoint_[static_cast<std::size_t>(scan)];
      if (!MarkState(point, !pointCounters_[static_cast<std::size_t>(point)].empty(), s.Position)) return false;
    }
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
      case opBranch:
        if (next == 0 || p[next] != opBranch) {
          next = scan + 3;  // a single alternative
          break;
        }
        {
          const int alt = FirstLiveAlternative(scan);
          if (alt == 0 || !Visit(scan)) return false;
          const int after = NextOf(alt);
          if (after != 0 && p[after] == opBranch) PushJob(TJobKind::Branch, after, 0);
          next = alt + 3;
        }
        break;
      case opStar:
      case opPlus:
        if (!EnterRepeat(scan)) return false;
        break;
      case opSetCount:
      case opDecCount: {
        const Byte index = p[scan + 3];
        const std::int32_t old = Counters[index];
        PushJob(TJobKind::Counter, index, old);  // backtracking must find the counter as it was
        Counters[index] = op == opSetCount ? (p[scan + 4] | (p[scan + 5] << 8)) : old - 1;
        break;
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
}

// Takes up the most recent open choice: puts back the stream, the piece log and the counters it
// found, and sets `scan` where the run goes on. False when no choice is left.
bool TREParser::Backtrack(int& scan) {
  const Byte* p = Program.data();
  while (!jobs_.empty()) {
    TJob& top = jobs_.back();
    if (top.Kind == TJobKind::Repeat) {
      // The repeat's next lower count: the job stays on the stack while counts are left.
      Restore(top.At);
      Stream->yyretard();
      if (!NextRepeatTry(top.Node, top.Aux)) {
        jobs_.pop_back();
        continue;
      }
      PieceCount = top.Pieces;
      Group1Mark = top.Mark;
      scan = NextOf(top.Node);
      if (Stream->Position > top.Aux) {
        top.At = Save();
      } else {
        jobs_.pop_back();
      }
      return true;
    }
    const TJob job = top;
    jobs_.pop_back();
    if (job.Kind == TJobKind::Counter) {
      Counters[static_cast<std::size_t>(job.Node)] = job.Aux;
      continue;
    }
    Restore(job.At);
    PieceCount = job.Pieces;
    Group1Mark = job.Mark;
    const int alt = FirstLiveAlternative(job.Node);
    if (alt == 0) continue;
    const int after = NextOf(alt);
    if (after != 0 && p[after] == opBranch) PushJob(TJobKind::Branch, after, 0);
    scan = alt + 3;
    return true;
  }
  return false;
}

// Whether what the filter describes can start at the stream's position: its first test (reached
// without consuming anything) holds here, its leading repeat was not explored from here, or one
// of its alternatives can start (looked at one alternation deep).
bool TREParser::CanStart(const TAltFilter& f, int depth) {
  TEdStream& s = *Stream;
  switch (f.Kind) {
    case TAltFilter::kChar: return !s.yyeof() && s.GetYYchar() == f.Char;
    case TAltFilter::kNode: return OneMatches(f.Node);
    case TAltFilter::kRepeat: {
      const int point = choicePoint_[static_cast<std::size_t>(f.Node)];
      if (Program[static_cast<std::size_t>(f.Node)] == opPlus) {
        return OneMatches(f.Node + 3) && !visited_.Marked(point, s.Position + 1);
      }
      return !visited_.Marked(point, s.Position);
    }
    case TAltFilter::kBranch: return depth >= 1 || FirstLiveAlternative(f.Node, depth + 1) != 0;
    default: return true;
  }
}

// The first alternative, from the branch node `branch` on along its chain, that can start at the
// stream's position (the others are passed over without being entered); 0 when none is left.
int TREParser::FirstLiveAlternative(int branch, int depth) {
  const Byte* p = Program.data();
  const std::int32_t set = branchSet_[static_cast<std::size_t>(branch)];
  if (set >= 0) {
    TEdStream& s = *Stream;
    ++Steps;
    if (s.yyeof() || !branchSets_[static_cast<std::size_t>(set)][s.GetYYchar()]) return 0;
  }
  // Below the first level only a few alternatives are looked at: the filter must stay cheap.
  int budget = depth > 0 ? 16 : -1;
  for (int alt = branch; alt != 0 && p[alt] == opBranch; alt = NextOf(alt)) {
    ++Steps;
    if (budget == 0) return alt;
    --budget;
    if (CanStart(altFilter_[static_cast<std::size_t>(alt)], depth)) return alt;
  }
  return 0;
}

namespace {

// The characters a one-character node takes, as a test the run loops inline.
struct TTakeAny {
  bool operator()(Byte c) const { return c != kCR; }
};
struct TTakeClass {
  const Byte* table;
  bool want;
  bool operator()(Byte c) const { return (table[c] != 0) == want; }
};
struct TTakeChar {
  Byte want;
  bool operator()(Byte c) const { return c == want; }
};

}  // namespace

bool TREParser::OneMatches(int operand) {
  TEdStream& s = *Stream;
  const Byte* p = Program.data();
  if (s.yyeof()) return false;
  const Byte c = s.GetYYchar();
  switch (p[operand]) {
    case opAny: return c != kCR;
    case opAnyOf: return p[operand + 3 + c] != 0;
    case opAnyBut: return p[operand + 3 + c] == 0;
    case opExactly: return p[operand + 3] != 0 && c == p[operand + 3];
    default: Error(SREInternalError);
  }
}

// Moves over the run of characters `take` accepts, marking each position as a count whose
// rest is about to be tried; stops at the run's end or at a position marked before (whose
// counts and all longer ones were tried then). Returns the highest count's end position not yet
// tried (below the start when there is none) and leaves the stream there.
template <typename Take>
CharIndex TREParser::ExtendRun(Take take, int point, bool keyed) {
  TEdStream& s = *Stream;
  for (;;) {
    const CharIndex q = s.Position;
    if (!MarkState(point, keyed, q)) {
      s.yyretard();
      return q - 1;
    }
    if (s.yyeof() || !take(s.GetYYchar())) return q;
    s.yyadvance();
    ++Steps;
  }
}

// A one-character repeat is entered: records its piece, takes the fewest characters it needs
// and then as many as it can, and leaves the stream at the first count to try, the rest of the
// counts on the stack. False when no count is left to try.
bool TREParser::EnterRepeat(int scan) {
  TEdStream& s = *Stream;
  const Byte* p = Program.data();
  Record(s.Position);
  const int operand = scan + 3;
  if (p[scan] == opPlus) {
    if (!OneMatches(operand)) return false;
    s.yyadvance();
  }
  const CharIndex first = s.Position;
  const int point = choicePoint_[static_cast<std::size_t>(scan)];
  const bool keyed = !pointCounters_[static_cast<std::size_t>(point)].empty();
  // Explored from here before: every count was tried then.
  if (!keyed && visited_.Marked(point, first)) return false;
  CharIndex top = first - 1;
  switch (p[operand]) {
    case opAny: top = ExtendRun(TTakeAny{}, point, keyed); break;
    case opAnyOf: top = ExtendRun(TTakeClass{p + operand + 3, true}, point, keyed); break;
    case opAnyBut: top = ExtendRun(TTakeClass{p + operand + 3, false}, point, keyed); break;
    case opExactly:
      if (p[operand + 3] == 0) {  // the empty literal takes nothing
        if (!MarkState(point, keyed, first)) return false;
        top = first;
      } else {
        top = ExtendRun(TTakeChar{p[operand + 3]}, point, keyed);
      }
      break;
    default: Error(SREInternalError);
  }
  if (top < first || !NextRepeatTry(scan, first)) return false;
  // The lower counts stay open on the stack.
  if (s.Position > first) PushJob(TJobKind::Repeat, scan, first);
  return true;
}

// With the stream at the highest count not yet tried: steps down past counts where what follows
// the repeat cannot start, and leaves the stream at the one to try; false when none is left.
bool TREParser::NextRepeatTry(int scan, CharIndex first) {
  TEdStream& s = *Stream;
  const TAltFilter& rest = altFilter_[static_cast<std::size_t>(scan)];
  for (;;) {
    ++Steps;
    if (s.Position < first) return false;
    if (CanStart(rest, 0)) return true;
    if (s.Position == first) return false;
    s.yyretard();
  }
}

}  // namespace kiv
