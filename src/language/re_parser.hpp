// The regular-expression engine behind find and replace: a two-pass compiler from the editor's
// pattern dialect to a byte program, and a backtracking matcher that runs the program over the
// text through a character stream and records a piece log for the replace text's %1, %2, ...
// The matcher remembers the states it has explored, so every search ends in time bounded by the
// program's size times the text's length, whatever the pattern.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "language/re_visited.hpp"
#include "platform/types.hpp"
#include "text/ed_stream.hpp"

namespace kiv {

// Opcodes of the program. A node is the opcode, a 16-bit next offset (high byte first) and its
// operand; counter nodes carry a 3-byte operand laid out like a second header.
enum TREOpcode : Byte {
  opEnd = 0,
  opLineStart = 1,
  opLineEnd = 2,
  opAny = 3,
  opAnyOf = 4,
  opAnyBut = 5,
  opBranch = 6,
  opBack = 7,
  opExactly = 8,
  opNothing = 9,
  opStar = 10,
  opPlus = 11,
  opOpen = 20,   // opOpen + n opens group n (1..9)
  opClose = 40,  // opClose + n closes group n
  opSetCount = 150,
  opDecCount = 152,
  opTestCount = 153,
  opIfCount = 154,
  opIfNoCount = 155,
};

constexpr Byte kREMagic = 0x9C;      // byte 0 of a compiled program
constexpr Byte kRENoProgram = 157;   // byte 0 before anything was compiled
constexpr int kREMaxPieces = 256;    // entries of the piece log a caller can read
constexpr int kREMaxRepeat = 65535;  // counted repeats load a 16-bit counter

class TREParser {
 public:
  TREParser();
  virtual ~TREParser();
  TREParser(const TREParser&) = delete;
  TREParser& operator=(const TREParser&) = delete;

  // Compiles `pattern`; true on success. An unchanged pattern is not compiled again. On failure
  // ErrorId and ErrorPos describe the error and nothing is left that Execute could run.
  bool Compile(const std::string& pattern);
  // Searches from the stream's position forwards or backwards; on success the stream stands at
  // the end of the match, which runs from PiecePos(0) to PiecePos(PieceCount). Errors raised
  // while matching (kiv::Exception) propagate.
  bool Execute(TEdStream* stream, bool forward);
  // Entry `index` (0..255) of the piece log of the last match.
  std::int32_t PiecePos(std::int32_t index) const;
  // Frees what the searches keep between calls (the explored states of a search over a long text
  // take a bit a position for each choice point); the pieces of the last match stay.
  void ReleaseSearchMemory();
  // Bytes kept between searches now.
  std::size_t SearchMemory() const { return visited_.MemoryUsed() + jobs_.capacity() * sizeof(TJob); }

  std::int32_t ParsePos = 0;
  std::int32_t PatternLen = 0;
  std::string Pattern;  // working copy; the either-order rewrite edits it
  std::string LastPattern;
  bool Sizing = false;
  std::vector<Byte> Program;
  // Two spare entries past the readable 256: the end node writes two entries beyond the count.
  std::array<std::int32_t, kREMaxPieces + 2> Pieces{};
  std::array<std::int32_t, 256> Counters{};
  std::int32_t CounterCount = 0;
  std::int32_t Group1Mark = -1;
  std::int32_t SearchStart = 0;
  std::int32_t ParenCount = 1;
  std::int32_t CodeSize = 0;
  std::int32_t CodePos = 0;
  std::int32_t PieceCount = 0;
  std::int32_t ErrorId = 0;
  std::int32_t ErrorPos = 0;
  TEdStream* Stream = nullptr;

  // Work done by the last Execute (nodes run and characters passed). A search explores each
  // choice point at each text position at most once (with the loop counters that steer it), so
  // this stays within a small multiple of the program's size times the text's length.
  std::int64_t Steps = 0;

 private:
  struct TSnapshot {
    TLine* Line;
    std::int32_t LineOffset;
    CharIndex Position;
  };

  // Compiler.
  [[noreturn]] void Error(int id);
  void CompilePasses();
  bool SizingPass();
  bool AtEnd() const { return ParsePos >= PatternLen; }
  Byte Peek() const { return ParsePos < PatternLen ? static_cast<Byte>(Pattern[ParsePos]) : 0; }
  Byte PeekAt(std::int32_t i) const { return i < PatternLen ? static_cast<Byte>(Pattern[i]) : 0; }
  Byte DecodeChar(bool inner);
  int Reg(bool paren, int& flags);
  int Branch(int& flags, bool& oneGroup);
  int Piece(int& flags, bool& bareGroup);
  int Atom(int& flags, bool& group);
  int ClassAtom(bool negate, const Byte* table);  // table: 256 membership bytes
  void CountedRepeat(int atom, int& flags);
  // Emits the start shared by the exact and the open counted repeats; returns the decrement node.
  int OpenCountedLoop(int atom, int lo, int& counter, int& x);
  void RewriteEitherOrder(int aStart, int aParens, int& aFlags, bool& aIsGroup);
  int NewCounter();
  int Node(Byte op);
  int CounterNode(Byte op, int counter, int value);
  void Emit(Byte b);
  void EnsureRoom(int count);
  void InsertGap(int at, int count);
  void WriteNode(int at, Byte op);
  void WriteCounterNode(int at, Byte op, int counter, int value);
  void Tail(int p, int val);
  void OpTail(int p, int val);
  void ComputeStartSet();

  // Matcher: backtracking with an explicit stack of the choices still open, so that neither
  // the text's length nor the pattern's nesting reaches the machine stack.
  enum class TJobKind : std::uint8_t { Branch, Repeat, Counter };
  struct TJob {
    TSnapshot At;
    std::int32_t Node;  // Branch: the next alternative; Repeat: the repeat node; Counter: index
    std::int32_t Aux;   // Repeat: where its fewest characters end; Counter: the old value
    std::int16_t Pieces;
    std::int16_t Mark;
    TJobKind Kind;
  };
  int NextOf(int p) const;
  bool MatchAt();
  bool RunChain(int scan);
  bool Backtrack(int& scan);
  bool EnterRepeat(int scan);
  bool NextRepeatTry(int scan, CharIndex first);
  template <typename Take>
  CharIndex ExtendRun(Take take, int point, bool keyed);
  bool OneMatches(int operand);
  // What an alternative (or what follows a repeat) meets first: a character, a one-character
  // node, a repeat whose marks tell whether it was explored from the position, or an alternation.
  struct TAltFilter {
    enum : Byte { kNone, kChar, kNode, kRepeat, kBranch };
    Byte Kind = kNone;
    Byte Char = 0;
    std::int32_t Node = 0;
  };
  bool CanStart(const TAltFilter& f, int depth);
  int FirstLiveAlternative(int branch, int depth = 0);
  TAltFilter FirstTest(int node) const;
  // Marks a choice point's state at `pos`; false when it was explored before.
  bool MarkState(int point, bool keyed, CharIndex pos) {
    return keyed ? MarkKeyedState(point, pos) : visited_.Mark(point, pos);
  }
  bool MarkKeyedState(int point, CharIndex pos);
  [[noreturn]] void NotCompiledProgram();
  // An alternation of more than one branch is entered: false when it already failed here.
  bool Visit(int scan) {
    const int point = scan < static_cast<int>(choicePoint_.size()) ? choicePoint_[static_cast<std::size_t>(scan)] : -1;
    if (point < 0) NotCompiledProgram();
    return MarkState(point, !pointCounters_[static_cast<std::size_t>(point)].empty(), Stream->Position);
  }
  bool SkipToStart();
  bool SkipExplored(bool forward);
  void Record(CharIndex pos);
  void PushJob(TJobKind kind, std::int32_t node, std::int32_t aux);
  TSnapshot Save() const { return {Stream->Line, Stream->LineOffset, Stream->Position}; }
  void Restore(const TSnapshot& s) {
    Stream->Line = s.Line;
    Stream->LineOffset = s.LineOffset;
    Stream->Position = s.Position;
  }
  // What the compiler leaves the matcher: the choice points (alternations with more than one
  // branch, repeats of one character), numbered, and the loop counters each one's future
  // depends on.
  void ComputeMatchPlan();

  bool hasStartSet_ = false;
  std::array<bool, 256> startSet_{};
  int startChar_ = -1;  // the one member of the start set, -1 when it has several or none
  bool rewritten_ = false;
  std::int32_t piecesHigh_ = 0;  // entries of Pieces written since the last reset
  std::vector<std::int32_t> choicePoint_;  // by program offset; -1 where there is none
  std::vector<Byte> joinPoint_;            // by program offset: 1 where paths join (marked on entry)
  // By program offset: of each alternative's branch node, what the alternative meets first; of
  // each repeat node, what follows the repeat.
  std::vector<TAltFilter> altFilter_;
  // By program offset of an alternation's branch nodes: the characters one of its alternatives
  // can start with (an index into branchSets_), -1 when some alternative's first test is not fixed.
  std::vector<std::int32_t> branchSet_;
  std::vector<std::array<bool, 256>> branchSets_;
  int leadingAlternation_ = 0;  // the alternation every match starts with, 0 when none
  std::vector<std::vector<Byte>> pointCounters_;  // by choice point: the counters it depends on
  std::vector<std::int32_t> keyBuffer_;
  int leadingRepeat_ = 0;  // a one-character repeat every match starts with, 0 when none
  std::vector<TJob> jobs_;
  TREVisited visited_;
};

}  // namespace kiv
