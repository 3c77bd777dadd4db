// The regular-expression compiler: parses the pattern twice, once to measure the program and once
// to write it, in the node layout the matcher (re_parser_match.cpp) runs. The either-order
// operator || is rewritten in the pattern text while measuring, and the result measured again.
#include "language/re_parser.hpp"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "platform/exceptions.hpp"
#include "platform/string_table.hpp"

namespace kiv {
namespace {

// Flags carried upwards by each parsed item.
constexpr int kHasWidth = 1;  // always consumes at least one character
constexpr int kSimple = 2;    // one node that matches exactly one character

constexpr int kMaxGroups = 9;

int HexValue(Byte c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(Byte c) { return c >= '0' && c <= '9'; }

void FillClassTable(Byte table[256], const char* members) {
  for (const char* m = members; *m != 0; ++m) table[static_cast<Byte>(*m)] = 1;
}

}  // namespace

TREParser::TREParser() : Program(256, 0) {
  Program[0] = kRENoProgram;
  Pieces.fill(-1);
}

TREParser::~TREParser() = default;

void TREParser::Error(int id) {
  ErrorId = id;
  ErrorPos = ParsePos;
  throw Exception(LoadStr(id));
}

bool TREParser::Compile(const std::string& pattern) {
  if (!pattern.empty() && pattern == LastPattern) return true;
  CodeSize = 0;
  CodePos = 0;
  LastPattern = pattern;
  Pattern = pattern;
  PatternLen = static_cast<std::int32_t>(Pattern.size());
  ParsePos = 0;
  ErrorId = SRENoErrors;
  ErrorPos = 0;
  try {
    CompilePasses();
    return true;
  } catch (const Exception&) {
    // Nothing half-written may stay runnable: Execute refuses a program without its magic byte.
    LastPattern.clear();
    Program.assign(256, 0);
    Program[0] = kRENoProgram;
    CodeSize = 0;
    CodePos = 0;
    hasStartSet_ = false;
    startChar_ = -1;
    leadingRepeat_ = 0;
    choicePoint_.clear();
    joinPoint_.clear();
    altFilter_.clear();
    branchSet_.clear();
    branchSets_.clear();
    leadingAlternation_ = 0;
    pointCounters_.clear();
    return false;
  }
}

void TREParser::CompilePasses() {
  if (PatternLen == 0) Error(SREInvalidParameter);
  // A rewrite changes the text after parts of it were measured, so the rewritten text is
  // measured again; a text without || needs one pass.
  int rewrites = 0;
  while (SizingPass()) {
    if (++rewrites > 8) Error(SRETooComplex);
  }
  Program.assign(static_cast<std::size_t>(CodeSize) + 256, 0);
  Program[0] = kREMagic;
  ParsePos = 0;
  Sizing = false;
  ParenCount = 1;
  CodePos = 1;
  CounterCount = 0;  // the emitted counter numbers must start where the program's own do
  int flags = 0;
  Reg(false, flags);
  ComputeStartSet();
  ComputeMatchPlan();
}

bool TREParser::SizingPass() {
  rewritten_ = false;
  ParsePos = 0;
  ParenCount = 1;
  CodeSize = 0;
  CodePos = 0;
  CounterCount = 0;
  Sizing = true;
  int flags = 0;
  Reg(false, flags);
  return rewritten_;
}

// One pattern character with escapes decoded. `inner` is true inside a class or quoted text,
// where an escape cut short by the end of the pattern is an error; elsewhere it gives NUL.
Byte TREParser::DecodeChar(bool inner) {
  if (AtEnd()) Error(SREUnexpectedEnd);
  Byte c = Peek();
  ++ParsePos;
  if (c != '\\') return c;
  if (AtEnd()) {
    if (inner) Error(SREUnexpectedEnd);
    return 0;
  }
  c = Peek();
  if (c >= '0' && c <= '7') {
    int value = 0;
    for (int digits = 0; digits < 3 && !AtEnd() && Peek() >= '0' && Peek() <= '7'; ++digits) {
      value = value * 8 + (Peek() - '0');
      ++ParsePos;
    }
    // Three octal digits reach 511; a character is one byte.
    if (value > 255) Error(SREInvalidRange);
    return static_cast<Byte>(value);
  }
  ++ParsePos;
  switch (TKiv_lower(c)) {
    case 'n': return kCR;
    case 'r': return kLF;
    case 't': return kTAB;
    case 'f': return 12;
    case 'b': return 8;
    case 'x': {
      const int high = AtEnd() ? -1 : HexValue(Peek());
      if (high < 0) Error(SREHexDigitExpected);
      ++ParsePos;
      int value = high;
      const int low = AtEnd() ? -1 : HexValue(Peek());
      if (low >= 0) {
        value = value * 16 + low;
        ++ParsePos;
      }
      return static_cast<Byte>(value);
    }
    default: return c;
  }
}

// An alternation, inside a group when `paren` is set; returns its first node.
int TREParser::Reg(bool paren, int& flags) {
  flags = kHasWidth;
  int ret = -1;
  int parno = 0;
  if (paren) {
    if (ParenCount > kMaxGroups) Error(SRETooManySubExpressions);
    parno = ParenCount++;
    ret = Node(static_cast<Byte>(opOpen + parno));
  }
  int branchStart = ParsePos;
  int branchParens = ParenCount;
  int branchFlags = 0;
  bool oneGroup = false;
  const int first = Branch(branchFlags, oneGroup);
  if (ret >= 0) {
    Tail(ret, first);
  } else {
    ret = first;
  }
  // Branches are linked from the last one, so that a long alternation is linked in linear time.
  int last = first;
  while (!AtEnd() && Peek() == '|') {
    if (Sizing && PeekAt(ParsePos + 1) == '|') {
      RewriteEitherOrder(branchStart, branchParens, branchFlags, oneGroup);
      continue;
    }
    if ((branchFlags & kHasWidth) == 0) flags &= ~kHasWidth;
    ++ParsePos;
    branchStart = ParsePos;
    branchParens = ParenCount;
    const int br = Branch(branchFlags, oneGroup);
    Tail(last, br);
    last = br;
  }
  if ((branchFlags & kHasWidth) == 0) flags &= ~kHasWidth;
  const int ender = Node(paren ? static_cast<Byte>(opClose + parno) : static_cast<Byte>(opEnd));
  Tail(last, ender);
  if (!Sizing) {
    for (int br = ret; br != 0; br = NextOf(br)) OpTail(br, ender);
  }
  if (paren) {
    if (AtEnd() || Peek() != ')') Error(SREUnmatchedParenthesis);
    ++ParsePos;
  } else if (!AtEnd()) {
    if (Peek() == ')') Error(SREUnmatchedParenthesis);
    Error(SREInternalError);
  }
  return ret;
}

// One branch: a chain of pieces headed by a branch node. `oneGroup` tells whether the branch is
// a single group without a repeat, which the either-order rewrite need not wrap again.
int TREParser::Branch(int& flags, bool& oneGroup) {
  flags = 0;
  const int ret = Node(opBranch);
  int chain = -1;
  int pieces = 0;
  bool lastBare = false;
  while (!AtEnd() && Peek() != '|' && Peek() != ')') {
    int pieceFlags = 0;
    bool bare = false;
    const int latest = Piece(pieceFlags, bare);
    flags |= pieceFlags & kHasWidth;
    if (chain >= 0) Tail(chain, latest);
    chain = latest;
    ++pieces;
    lastBare = bare;
  }
  if (chain < 0) Node(opNothing);
  oneGroup = pieces == 1 && lastBare;
  return ret;
}

// A||B becomes ((A B?)|(B A?)), A and B each wrapped in a group unless already one group.
void TREParser::RewriteEitherOrder(int aStart, int aParens, int& aFlags, bool& aIsGroup) {
  const int aEnd = ParsePos;
  ParsePos += 2;
  const int bStart = ParsePos;
  const int bParens = ParenCount;
  int bFlags = 0;
  bool bIsGroup = false;
  Branch(bFlags, bIsGroup);
  const int bEnd = ParsePos;
  std::string a = Pattern.substr(static_cast<std::size_t>(aStart), static_cast<std::size_t>(aEnd - aStart));
  std::string b = Pattern.substr(static_cast<std::size_t>(bStart), static_cast<std::size_t>(bEnd - bStart));
  int aGroups = bParens - aParens;
  int bGroups = ParenCount - bParens;
  if (!aIsGroup) {
    a = "(" + a + ")";
    ++aGroups;
  }
  if (!bIsGroup) {
    b = "(" + b + ")";
    ++bGroups;
  }
  // Both operands appear twice, inside three new groups; count them now, so that a chain of
  // rewrites stops before the text doubles again.
  ParenCount = aParens + 3 + 2 * (aGroups + bGroups);
  if (ParenCount > kMaxGroups + 1) Error(SRETooManySubExpressions);
  const std::string joined = "((" + a + b + "?)|(" + b + a + "?))";
  Pattern.replace(static_cast<std::size_t>(aStart), static_cast<std::size_t>(bEnd - aStart), joined);
  PatternLen = static_cast<std::int32_t>(Pattern.size());
  ParsePos = aStart + static_cast<std::int32_t>(joined.size());
  aFlags = aFlags & bFlags & kHasWidth;
  aIsGroup = true;
  rewritten_ = true;
}

// An atom and its repeat operator, if any. `bareGroup` is set for a group without a repeat.
int TREParser::Piece(int& flags, bool& bareGroup) {
  int atomFlags = 0;
  bool group = false;
  const int ret = Atom(atomFlags, group);
  bareGroup = false;
  const Byte op = Peek();
  if (AtEnd() || (op != '*' && op != '+' && op != '?' && op != '{')) {
    flags = atomFlags;
    bareGroup = group;
    return ret;
  }
  if (op == '{') {
    flags = atomFlags;
    CountedRepeat(ret, flags);
  } else {
    if ((atomFlags & kHasWidth) == 0 && op != '?') Error(SREInvalidRepeat);
    flags = op == '+' ? kHasWidth : 0;
    const bool simple = (atomFlags & kSimple) != 0;
    if (op == '*' && simple) {
      InsertGap(ret, 3);
      WriteNode(ret, opStar);
    } else if (op == '*') {
      // x* : a branch that runs x and loops back to itself, or takes nothing.
      InsertGap(ret, 3);
      WriteNode(ret, opBranch);
      OpTail(ret, Node(opBack));
      OpTail(ret, ret);
      Tail(ret, Node(opBranch));
      Tail(ret, Node(opNothing));
    } else if (op == '+' && simple) {
      InsertGap(ret, 3);
      WriteNode(ret, opPlus);
    } else if (op == '+') {
      // x+ : x, then a branch that loops back to x or takes nothing.
      const int next = Node(opBranch);
      Tail(ret, next);
      Tail(Node(opBack), ret);
      Tail(next, Node(opBranch));
      Tail(ret, Node(opNothing));
    } else {
      // x? : a branch of x or nothing.
      InsertGap(ret, 3);
      WriteNode(ret, opBranch);
      Tail(ret, Node(opBranch));
      const int nothing = Node(opNothing);
      Tail(ret, nothing);
      OpTail(ret, nothing);
    }
    ++ParsePos;
  }
  if (!AtEnd() && (Peek() == '*' || Peek() == '+' || Peek() == '?')) Error(SRENestedRepeat);
  return ret;
}

// {n}, {n,}, {,m}, {n,m} after the atom at `atom`. Each construct is wrapped in a one-way branch
// so that walking its next chain from the front reaches its exit without entering the loop.
int TREParser::OpenCountedLoop(int atom, int lo, int& counter, int& x) {
  // A branch before the atom, a counter loaded with lo, the atom, then the counter's decrement.
  counter = NewCounter();
  InsertGap(atom, 9);
  WriteNode(atom, opBranch);
  WriteCounterNode(atom + 3, opSetCount, counter, lo);
  x = atom + 9;
  Tail(atom + 3, x);
  const int dec = CounterNode(opDecCount, counter, 0);
  Tail(x, dec);
  return dec;
}

void TREParser::CountedRepeat(int atom, int& flags) {
  if ((flags & kHasWidth) == 0) Error(SREInvalidRepeat);
  ++ParsePos;
  auto number = [this](int& out) {
    bool any = false;
    int value = 0;
    while (!AtEnd() && IsDigit(Peek())) {
      any = true;
      if (value <= kREMaxRepeat) value = value * 10 + (Peek() - '0');
      ++ParsePos;
    }
    if (value > kREMaxRepeat) Error(SREInvalidRange);
    out = value;
    return any;
  };
  int lo = 0;
  int hi = 0;
  const bool hasLo = number(lo);
  bool comma = false;
  bool hasHi = false;
  if (!AtEnd() && Peek() == ',') {
    comma = true;
    ++ParsePos;
    hasHi = number(hi);
  }
  if (AtEnd() || Peek() != '}' || (!hasLo && !hasHi)) Error(SREInvalidRange);
  if (!comma) {
    hi = lo;
  } else if (!hasHi) {
    hi = -1;  // no upper bound
  }
  if (hi >= 0 && hi < lo) Error(SREInvalidRange);
  ++ParsePos;
  // {0}, {1}, {0,} and an upper bound of 0 leave the atom to occur once, as the dialect has it.
  if ((!comma && lo <= 1) || (lo == 0 && hi < 0) || hi == 0 || (lo == 1 && hi == 1)) return;
  flags = lo >= 1 ? kHasWidth : 0;

  if (lo >= 1 && hi == lo) {
    // Exactly lo: load, then x, decrement, loop while the counter is not 0.
    int c1 = 0;
    int x = 0;
    const int dec = OpenCountedLoop(atom, lo, c1, x);
    const int test = CounterNode(opTestCount, c1, 0);
    Tail(dec, test);
    const int back = Node(opBack);
    Tail(test, back);
    Tail(back, x);
    const int exit = Node(opNothing);
    Tail(atom, exit);
  } else if (lo >= 1 && hi < 0) {
    // At least lo: loop while the counter is above 0, then loop or leave at will.
    int c1 = 0;
    int x = 0;
    const int dec = OpenCountedLoop(atom, lo, c1, x);
    const int test = CounterNode(opIfCount, c1, 0);
    Tail(dec, test);
    const int required = Node(opBack);
    Tail(test, required);
    Tail(required, x);
    const int again = Node(opBranch);
    Tail(Node(opBack), x);
    const int leave = Node(opBranch);
    Tail(again, leave);
    const int exit = Node(opNothing);
    Tail(leave, exit);
    Tail(atom, exit);
  } else if (lo >= 1) {
    // Between lo and hi: c1 counts the required occurrences, c2 all of them.
    const int c1 = NewCounter();
    const int c2 = NewCounter();
    InsertGap(atom, 15);
    WriteNode(atom, opBranch);
    WriteCounterNode(atom + 3, opSetCount, c1, lo);
    WriteCounterNode(atom + 9, opSetCount, c2, hi);
    const int x = atom + 15;
    Tail(atom + 3, atom + 9);
    Tail(atom + 9, x);
    const int dec1 = CounterNode(opDecCount, c1, 0);
    Tail(x, dec1);
    const int dec2 = CounterNode(opDecCount, c2, 0);
    Tail(dec1, dec2);
    const int test1 = CounterNode(opIfCount, c1, 0);
    Tail(dec2, test1);
    const int required = Node(opBack);
    Tail(test1, required);
    Tail(required, x);
    const int test2 = CounterNode(opIfNoCount, c2, 0);
    const int full = Node(opNothing);
    Tail(test2, full);
    const int again = Node(opBranch);
    Tail(Node(opBack), x);
    const int leave = Node(opBranch);
    Tail(again, leave);
    const int exit = Node(opNothing);
    Tail(leave, exit);
    Tail(full, exit);
    Tail(atom, exit);
  } else {
    // At most hi: a branch of x or nothing, taken again while the counter is above 0.
    const int c2 = NewCounter();
    InsertGap(atom, 12);
    WriteNode(atom, opBranch);
    WriteCounterNode(atom + 3, opSetCount, c2, hi);
    WriteNode(atom + 9, opBranch);
    const int loop = atom + 9;
    const int x = atom + 12;
    Tail(atom + 3, loop);
    const int dec = CounterNode(opDecCount, c2, 0);
    Tail(x, dec);
    const int test = CounterNode(opIfCount, c2, 0);
    Tail(dec, test);
    const int back = Node(opBack);
    Tail(test, back);
    Tail(back, loop);
    const int full = Node(opNothing);
    const int leave = Node(opBranch);
    Tail(loop, leave);
    const int exit = Node(opNothing);
    Tail(leave, exit);
    Tail(full, exit);
    Tail(atom, exit);
  }
}

int TREParser::NewCounter() {
  if (CounterCount > 255) Error(SRETooComplex);
  return CounterCount++;
}

int TREParser::ClassAtom(bool negate, const Byte* table) {
  const int ret = Node(negate ? opAnyBut : opAnyOf);
  for (int i = 0; i < 256; ++i) Emit(table[i]);
  return ret;
}

int TREParser::Atom(int& flags, bool& group) {
  flags = 0;
  group = false;
  const Byte c = Peek();
  switch (c) {
    case '^': ++ParsePos; return Node(opLineStart);
    case '$': ++ParsePos; return Node(opLineEnd);
    case '.':
      ++ParsePos;
      flags = kHasWidth | kSimple;
      return Node(opAny);
    case '[': {
      ++ParsePos;
      bool negate = false;
      if (!AtEnd() && Peek() == '^') {
        negate = true;
        ++ParsePos;
      }
      Byte table[256] = {};
      int members = 0;
      while (!AtEnd() && Peek() != ']') {
        const Byte lo = DecodeChar(true);
        Byte hi = lo;
        if (!AtEnd() && Peek() == '-') {
          ++ParsePos;
          if (AtEnd() || Peek() == ']') Error(SREInvalidRange);
          hi = DecodeChar(true);
          if (hi < lo) Error(SREInvalidRange);
        }
        for (int m = lo; m <= hi; ++m) table[m] = 1;
        ++members;
      }
      if (AtEnd() || members == 0) Error(SREUnmatchedBracket);
      ++ParsePos;
      flags = kHasWidth | kSimple;
      return ClassAtom(negate, table);
    }
    case '(': {
      ++ParsePos;
      int groupFlags = 0;
      const int ret = Reg(true, groupFlags);
      flags = groupFlags & kHasWidth;
      group = true;
      return ret;
    }
    case '|':
    case ')': Error(SREInternalError);
    case '*':
    case '+':
    case '?': Error(SREInvalidRepeat);
    case '"': {
      ++ParsePos;
      std::string text;
      bool hasNul = false;
      for (;;) {
        if (AtEnd()) Error(SREQuoteExpected);
        if (Peek() == '"') {
          ++ParsePos;
          break;
        }
        const Byte ch = DecodeChar(true);
        hasNul = hasNul || ch == 0;
        text.push_back(static_cast<char>(ch));
      }
      const int ret = Node(opExactly);
      // A NUL ends a literal: a text holding one compiles to the empty literal, which never
      // matches (it must not match the end of the text, where the stream reads as NUL).
      if (!hasNul) {
        for (const char ch : text) Emit(static_cast<Byte>(ch));
      }
      Emit(0);
      flags = kHasWidth | (text.size() == 1 ? kSimple : 0);
      return ret;
    }
    case '\\': {
      const Byte e = PeekAt(ParsePos + 1);
      const char* set = nullptr;
      switch (TKiv_lower(e)) {
        case 'd': set = "0123456789"; break;
        case 's': set = "\r \n\f\t\b"; break;
        case 'w': set = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"; break;
        default: break;
      }
      if (set != nullptr && ParsePos + 1 < PatternLen) {
        ParsePos += 2;
        Byte table[256] = {};
        FillClassTable(table, set);
        flags = kHasWidth | kSimple;
        return ClassAtom(e >= 'A' && e <= 'Z', table);
      }
      break;
    }
    default: break;
  }
  const Byte ch = DecodeChar(false);
  const int ret = Node(opExactly);
  Emit(ch);
  Emit(0);
  flags = kHasWidth | kSimple;
  return ret;
}

int TREParser::Node(Byte op) {
  if (Sizing) {
    CodeSize += 3;
    return 0;
  }
  EnsureRoom(3);
  const int ret = CodePos;
  Program[static_cast<std::size_t>(CodePos++)] = op;
  Program[static_cast<std::size_t>(CodePos++)] = 0;
  Program[static_cast<std::size_t>(CodePos++)] = 0;
  return ret;
}

int TREParser::CounterNode(Byte op, int counter, int value) {
  const int ret = Node(op);
  Emit(static_cast<Byte>(counter));
  Emit(static_cast<Byte>(value & 0xFF));
  Emit(static_cast<Byte>((value >> 8) & 0xFF));
  return ret;
}

void TREParser::Emit(Byte b) {
  if (Sizing) {
    ++CodeSize;
    return;
  }
  EnsureRoom(1);
  Program[static_cast<std::size_t>(CodePos++)] = b;
}

// The measured size is exact, but the buffer grows rather than ever being written past.
void TREParser::EnsureRoom(int count) {
  const std::size_t need = static_cast<std::size_t>(CodePos) + static_cast<std::size_t>(count);
  if (need > Program.size()) Program.resize(std::max(Program.size() * 2, need + 256), 0);
}

void TREParser::InsertGap(int at, int count) {
  if (Sizing) {
    CodeSize += count;
    return;
  }
  EnsureRoom(count);
  Byte* p = Program.data();
  std::memmove(p + at + count, p + at, static_cast<std::size_t>(CodePos - at));
  std::memset(p + at, 0, static_cast<std::size_t>(count));
  CodePos += count;
}

void TREParser::WriteNode(int at, Byte op) {
  if (Sizing) return;
  Program[static_cast<std::size_t>(at)] = op;
  Program[static_cast<std::size_t>(at) + 1] = 0;
  Program[static_cast<std::size_t>(at) + 2] = 0;
}

void TREParser::WriteCounterNode(int at, Byte op, int counter, int value) {
  if (Sizing) return;
  WriteNode(at, op);
  Program[static_cast<std::size_t>(at) + 3] = static_cast<Byte>(counter);
  Program[static_cast<std::size_t>(at) + 4] = static_cast<Byte>(value & 0xFF);
  Program[static_cast<std::size_t>(at) + 5] = static_cast<Byte>((value >> 8) & 0xFF);
}

// Links the last node of the chain starting at `p` to `val`.
void TREParser::Tail(int p, int val) {
  if (Sizing) return;
  int scan = p;
  for (int guard = 0;; ++guard) {
    const int next = NextOf(scan);
    if (next == 0) break;
    if (guard > CodePos) Error(SREInternalError);
    scan = next;
  }
  const int offset = Program[static_cast<std::size_t>(scan)] == opBack ? scan - val : val - scan;
  // Offsets are 16 bits; a longer jump cannot be written.
  if (offset <= 0 || offset > 0xFFFF) Error(SRETooComplex);
  Program[static_cast<std::size_t>(scan) + 1] = static_cast<Byte>(offset >> 8);
  Program[static_cast<std::size_t>(scan) + 2] = static_cast<Byte>(offset & 0xFF);
}

// Tail on the operand of a branch node; nothing for other nodes.
void TREParser::OpTail(int p, int val) {
  if (Sizing || Program[static_cast<std::size_t>(p)] != opBranch) return;
  Tail(p + 3, val);
}

// The characters a match can start with, when the program's first consuming node tells them;
// the search then skips other positions without running the program.
void TREParser::ComputeStartSet() {
  hasStartSet_ = false;
  startChar_ = -1;
  leadingRepeat_ = 0;
  leadingAlternation_ = 0;
  startSet_.fill(false);
  const Byte* p = Program.data();
  int scan = 1;
  for (int guard = 0; guard < 32; ++guard) {
    const Byte op = p[scan];
    if (op == opBranch) {
      const int next = NextOf(scan);
      if (next != 0 && p[next] == opBranch) {
        leadingAlternation_ = scan;  // its alternatives' first tests may give the set (match plan)
        return;
      }
      scan += 3;
    } else if (op > opOpen && op <= opOpen + kMaxGroups) {
      scan = NextOf(scan);
      if (scan == 0) return;
    } else {
      break;
    }
  }
  if (p[scan] == opStar || p[scan] == opPlus) leadingRepeat_ = scan;
  int node = scan;
  if (p[scan] == opPlus) node = scan + 3;
  switch (p[node]) {
    case opExactly:
      if (p[node + 3] != 0) startSet_[p[node + 3]] = true;
      break;
    case opAny:
      startSet_.fill(true);
      startSet_[kCR] = false;
      break;
    case opAnyOf:
      for (int c = 0; c < 256; ++c) startSet_[static_cast<std::size_t>(c)] = p[node + 3 + c] != 0;
      break;
    case opAnyBut:
      for (int c = 0; c < 256; ++c) startSet_[static_cast<std::size_t>(c)] = p[node + 3 + c] == 0;
      break;
    case opLineStart: startSet_[kCR] = true; break;
    default: return;
  }
  hasStartSet_ = true;
  const auto members = std::count(startSet_.begin(), startSet_.end(), true);
  if (members == 1)
    startChar_ = static_cast<int>(std::find(startSet_.begin(), startSet_.end(), true) - startSet_.begin());
}


// Numbers the choice points, and finds for each the loop counters that some path from it reads
// before loading them again (those that steer what it can still match): a backward data flow over
// the program's nodes.
void TREParser::ComputeMatchPlan() {
  const Byte* p = Program.data();
  choicePoint_.assign(static_cast<std::size_t>(CodePos) + 1, -1);
  joinPoint_.assign(static_cast<std::size_t>(CodePos) + 1, 0);
  pointCounters_.clear();
  // Where the run can go from a node (a repeat's operand is not run as a node of its own).
  auto successors = [&](int at, int out[2]) {
    const Byte op = p[at];
    const int next = NextOf(at);
    int n = 0;
    switch (op) {
      case opEnd: break;
      case opBranch:
        out[n++] = at + 3;
        if (next != 0 && p[next] == opBranch) out[n++] = next;
        break;
      case opTestCount:
        out[n++] = at + 6;
        out[n++] = at + 9;
        break;
      case opIfCount:
      case opIfNoCount:
        out[n++] = next;
        out[n++] = next + 3;
        break;
      default:
        if (next != 0) out[n++] = next;
        break;
    }
    int kept = 0;
    for (int k = 0; k < n; ++k) {
      if (out[k] > 0 && out[k] < CodePos) out[kept++] = out[k];
    }
    return kept;
  };
  // The nodes the run can reach, found by following the links: the layout alone does not tell
  // where every node starts (a literal NUL character takes two bytes).
  std::vector<int> nodes;
  {
    std::vector<char> seen(static_cast<std::size_t>(CodePos) + 1, 0);
    std::vector<int> todo{1};
    seen[1] = 1;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      nodes.push_back(at);
      int out[2];
      const int n = successors(at, out);
      for (int k = 0; k < n; ++k) {
        if (seen[static_cast<std::size_t>(out[k])] != 0) continue;
        seen[static_cast<std::size_t>(out[k])] = 1;
        todo.push_back(out[k]);
      }
    }
    std::sort(nodes.begin(), nodes.end());
  }
  std::vector<int> indexOf(static_cast<std::size_t>(CodePos) + 16, -1);
  for (std::size_t i = 0; i < nodes.size(); ++i) indexOf[static_cast<std::size_t>(nodes[i])] = static_cast<int>(i);
  std::vector<int> predecessors(nodes.size(), 0);
  for (const int at : nodes) {
    int out[2];
    const int n = successors(at, out);
    for (int k = 0; k < n; ++k) ++predecessors[static_cast<std::size_t>(indexOf[static_cast<std::size_t>(out[k])])];
  }
  // The choice points: alternations of more than one branch and one-character repeats; and the
  // nodes where paths join (the end of an alternation, the head of a loop), so that what follows
  // a join runs once a position however many ways lead there.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int at = nodes[i];
    const Byte op = p[at];
    const int next = NextOf(at);
    const bool choice = (op == opBranch && next != 0 && p[next] == opBranch) || op == opStar || op == opPlus;
    const bool join = !choice && op != opEnd && predecessors[i] >= 2;
    if (!choice && !join) continue;
    choicePoint_[static_cast<std::size_t>(at)] = static_cast<std::int32_t>(pointCounters_.size());
    joinPoint_[static_cast<std::size_t>(at)] = join ? 1 : 0;
    pointCounters_.emplace_back();
  }
  if (CounterCount > 0) {
    std::vector<std::bitset<256>> live(nodes.size());
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t i = nodes.size(); i-- > 0;) {
        const int at = nodes[i];
        const Byte op = p[at];
        std::bitset<256> in;
        int out[2];
        const int n = successors(at, out);
        for (int k = 0; k < n; ++k) in |= live[static_cast<std::size_t>(indexOf[static_cast<std::size_t>(out[k])])];
        if (op == opSetCount) in.reset(p[at + 3]);
        if (op == opDecCount || op == opTestCount || op == opIfCount || op == opIfNoCount) in.set(p[at + 3]);
        if (in != live[i]) {
          live[i] = in;
          changed = true;
        }
      }
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const std::int32_t point = choicePoint_[static_cast<std::size_t>(nodes[i])];
      if (point < 0) continue;
      for (int c = 0; c < 256; ++c) {
        if (live[i].test(static_cast<std::size_t>(c))) pointCounters_[static_cast<std::size_t>(point)].push_back(static_cast<Byte>(c));
      }
    }
  }
  // Each alternative's first test, and what each repeat is followed by.
  altFilter_.assign(static_cast<std::size_t>(CodePos) + 1, TAltFilter{});
  for (const int at : nodes) {
    const int next = NextOf(at);
    if (p[at] == opStar || p[at] == opPlus) {
      altFilter_[static_cast<std::size_t>(at)] = FirstTest(next);
    } else if (p[at] == opBranch && next != 0 && p[next] == opBranch) {
      for (int alt = at; alt != 0 && p[alt] == opBranch; alt = NextOf(alt)) {
        altFilter_[static_cast<std::size_t>(alt)] = FirstTest(alt + 3);
      }
    }
  }
  // For an alternation whose every alternative starts with a fixed test: the characters any of
  // them can start with, so that a position where none can is passed over at once.
  branchSet_.assign(static_cast<std::size_t>(CodePos) + 1, -1);
  branchSets_.clear();
  for (const int at : nodes) {
    const int next = NextOf(at);
    if (p[at] != opBranch || next == 0 || p[next] != opBranch) continue;
    if (branchSet_[static_cast<std::size_t>(at)] >= 0) continue;  // a later part of a chain seen before
    std::array<bool, 256> set{};
    bool fixed = true;
    for (int alt = at; fixed && alt != 0 && p[alt] == opBranch; alt = NextOf(alt)) {
      const TAltFilter& f = altFilter_[static_cast<std::size_t>(alt)];
      if (f.Kind == TAltFilter::kChar) {
        set[f.Char] = true;
      } else if (f.Kind == TAltFilter::kNode) {
        const Byte op = p[f.Node];
        for (int c = 0; c < 256; ++c) {
          const bool member = op == opAny ? c != kCR : (p[f.Node + 3 + c] != 0) == (op == opAnyOf);
          if (member) set[static_cast<std::size_t>(c)] = true;
        }
      } else {
        fixed = false;
      }
    }
    if (!fixed) continue;
    const auto index = static_cast<std::int32_t>(branchSets_.size());
    branchSets_.push_back(set);
    for (int alt = at; alt != 0 && p[alt] == opBranch; alt = NextOf(alt)) branchSet_[static_cast<std::size_t>(alt)] = index;
  }
  if (!hasStartSet_ && leadingAlternation_ != 0 && branchSet_[static_cast<std::size_t>(leadingAlternation_)] >= 0) {
    const auto& set = branchSets_[static_cast<std::size_t>(branchSet_[static_cast<std::size_t>(leadingAlternation_)])];
    std::copy(set.begin(), set.end(), startSet_.begin());
    hasStartSet_ = true;
    if (std::count(set.begin(), set.end(), true) == 1)
      startChar_ = static_cast<int>(std::find(set.begin(), set.end(), true) - set.begin());
  }
  // The start positions skipped by the leading repeat's marks must be those of a plain point.
  if (leadingRepeat_ != 0 &&
      !pointCounters_[static_cast<std::size_t>(choicePoint_[static_cast<std::size_t>(leadingRepeat_)])].empty()) {
    leadingRepeat_ = 0;
  }
}

// Walks from `node` over what neither consumes nor can fail (group marks, single alternatives,
// empty nodes, loops back) to the first test.
TREParser::TAltFilter TREParser::FirstTest(int node) const {
  const Byte* p = Program.data();
  TAltFilter f;
  int n = node;
  for (int guard = 0; guard < 64 && n > 0 && n < CodePos; ++guard) {
    const Byte op = p[n];
    const int after = NextOf(n);
    if (op == opNothing || op == opBack || (op > opOpen && op <= opOpen + kMaxGroups) ||
        (op > opClose && op <= opClose + kMaxGroups)) {
      n = after;
      continue;
    }
    if (op == opBranch && (after == 0 || p[after] != opBranch)) {
      n += 3;
      continue;
    }
    if (op == opExactly && p[n + 3] != 0) {
      f.Kind = TAltFilter::kChar;
      f.Char = p[n + 3];
    } else if (op == opLineStart || op == opLineEnd) {
      f.Kind = TAltFilter::kChar;
      f.Char = kCR;
    } else if (op == opAny || op == opAnyOf || op == opAnyBut) {
      f.Kind = TAltFilter::kNode;
      f.Node = n;
    } else if ((op == opStar || op == opPlus) &&
               pointCounters_[static_cast<std::size_t>(choicePoint_[static_cast<std::size_t>(n)])].empty()) {
      f.Kind = TAltFilter::kRepeat;
      f.Node = n;
    } else if (op == opBranch) {
      f.Kind = TAltFilter::kBranch;
      f.Node = n;
    }
    break;
  }
  return f;
}

}  // namespace kiv
