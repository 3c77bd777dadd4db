// The highlight update pipeline: which lines are flagged for highlighting, where a pass restarts
// (found from the token values already stored and the highlighter's Anchor), how a pass drives the
// scanner token by token and re-reads container tokens, and when it stops because the rest of the
// text is known to be unchanged. Inside a long token whose reading can be taken up at a line start
// (token_resumer.hpp), a pass starts at the line before the pending one and stops at the first
// unchanged line after it that is still inside such a token, however long the token is.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "editor/custom_kiv.hpp"
#include "editor/token_resumer.hpp"
#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"

namespace kiv {

namespace {

struct TRestartPoint {
  TLine* Line;
  std::int32_t Offset;
  std::int32_t Counter;  // 0: the pending line; negative before it
  Byte Value;
};

// Moves `line` back to the first stored line of its text line (over continuation pieces).
void ToTextLineStart(TLine*& line, std::int32_t& counter) {
  while (line->IsContinuation() && line->Prev != nullptr) {
    line = line->Prev;
    --counter;
  }
}

// The restart point of a pass whose pending line is `pending`: the start of the text when the
// pending line is in the first text line; otherwise the walk goes back from the end of the text
// line before the pending one to a character whose value is an anchor value and then to
// the start of that run of values; a run that goes on for more than kMaxRestartRunLines text
// lines is left at a text line start (the line before it ends in the same value, so the context
// states of that value hold there). The pieces of a text line that word wrap or the line length
// cut are one line here: the point lies no later than the first piece of the pending line's text
// line, and never at a piece start inside a run, where a token begun on an earlier piece would
// be read from its middle.
TRestartPoint FindRestartPoint(TLine* pending, const TByteSet& anchor, int maxRunLines) {
  TLine* line = pending;
  std::int32_t counter = 0;
  ToTextLineStart(line, counter);
  // The first text line: from the start of the text (its pieces before the edit may hold the
  // start of a token the edit ends).
  if (line->Prev == nullptr) return {line, 0, counter, 0};
  line = line->Prev;
  --counter;
  // Without style bytes nothing is known before: the text line's start, with value 0.
  const auto unknownBefore = [](TLine* l, std::int32_t c) -> TRestartPoint {
    ToTextLineStart(l, c);
    return {l, 0, c, 0};
  };
  if (line->Styles() == nullptr) return unknownBefore(line, counter);
  if (anchor.Has(0) && !line->IsContinuation() && line->Styles()[0] == 0) return {line, 0, counter, 0};

  std::int32_t offset = line->Length - 1;
  Byte c = line->Styles()[offset];
  // The nearest anchor value (or the first character of the text).
  while (!anchor.Has(c)) {
    if (offset > 0) {
      c = line->Styles()[--offset];
      continue;
    }
    if (line->Prev == nullptr) break;
    if (line->Prev->Styles() == nullptr)
      return line->IsContinuation() ? unknownBefore(line, counter) : TRestartPoint{line, 0, counter, c};
    line = line->Prev;
    --counter;
    offset = line->Length - 1;
    c = line->Styles()[offset];
  }
  // Back to the start of its run.
  int runLines = 0;
  for (;;) {
    if (offset > 0) {
      if (line->Styles()[offset - 1] != c) break;
      --offset;
      continue;
    }
    TLine* prev = line->Prev;
    if (prev == nullptr) break;
    if (prev->Styles() == nullptr) {
      if (line->IsContinuation()) return unknownBefore(line, counter);
      break;
    }
    if (prev->Styles()[prev->Length - 1] != c) break;
    // Only text line starts count, and only they may end the walk.
    if (!line->IsContinuation() && ++runLines > maxRunLines) break;
    line = prev;
    --counter;
    offset = line->Length - 1;
  }
  return {line, offset, counter, c};
}

// The restart point of FindRestartPoint, moved before every line on which the scanner held what
// the stored values do not show (lfNoRestart): such a run of lines begins with the line that
// opened what it held, and the pass restarts before that line.
TRestartPoint FindSafeRestartPoint(TLine* pending, const TByteSet& anchor, int maxRunLines) {
  std::int32_t shift = 0;  // lines from the original pending line back to `pending`
  for (;;) {
    TRestartPoint r = FindRestartPoint(pending, anchor, maxRunLines);
    r.Counter += shift;
    if ((r.Line->Flags & lfNoRestart) == 0 || (r.Line->Prev == nullptr && r.Offset == 0)) return r;
    TLine* first = r.Line;
    std::int32_t back = r.Counter;
    while (first->Prev != nullptr && (first->Prev->Flags & lfNoRestart) != 0) {
      first = first->Prev;
      --back;
    }
    if (first->Prev == nullptr) return {first, 0, back, 0};
    pending = first;
    shift = back;
  }
}

// The value of the last token before the restart point whose value is not transparent, from the
// stored values; 0 (as at the start of the text) when none is found within a few lines.
Byte PreviousValueBefore(const TLine* line, std::int32_t offset, const TByteSet& transparent) {
  constexpr int kMostLines = 64;
  for (int lines = 0; line != nullptr && lines <= kMostLines; ++lines) {
    const Byte* styles = line->Styles();
    if (styles == nullptr) return 0;
    while (offset > 0) {
      const Byte v = styles[--offset];
      if (!transparent.Has(v)) return v;
    }
    line = line->Prev;
    if (line != nullptr) offset = line->Length;
  }
  return 0;
}

// Whether the line's new values hold one that is not transparent: then the previous token at its
// end is known from the line alone.
bool HoldsSignificantValue(const Byte* values, std::int32_t length, const TByteSet& transparent) {
  for (std::int32_t i = 0; i < length; ++i)
    if (!transparent.Has(values[i])) return true;
  return false;
}

// The index of the line's first character, from the nearest line whose start is known: this
// editor's reference line, the store's last lookup (normally the edited line, just after the
// restart line), or the first line. Two walks go out from the line at once, one back and one
// forward, so that the cost is the distance to the nearest of them, not to the start of the text.
// The store's reference line is used only when it is this editor's: editors sharing a store keep
// their own start indexes for it.
CharIndex StartIndexOf(const TTextStore& store, const TRefPoint& ref, const void* editor, const TLine* line) {
  const bool lookupValid =
      store.LastLookup.Generation == store.Generation && store.LastLookup.Line != nullptr;
  const TLine* lookup = lookupValid ? store.LastLookup.Line : nullptr;
  const TLine* top = store.TopLineOwner == editor ? store.TopLine : nullptr;
  const TLine* back = line;
  CharIndex backSum = 0;  // characters from back's start to line's start
  const TLine* ahead = line;
  CharIndex aheadSum = 0;  // characters from line's start to ahead's start
  for (;;) {
    if (back == top) return ref.TopCharIndex + backSum;
    if (back == lookup) return store.LastLookup.LineStart + backSum;
    if (back->Prev == nullptr) return backSum;
    back = back->Prev;
    backSum += back->Length;
    if (ahead != nullptr) {
      if (ahead == top) return ref.TopCharIndex - aheadSum;
      if (ahead == lookup) return store.LastLookup.LineStart - aheadSum;
      aheadSum += ahead->Length;
      ahead = ahead->Next;
    }
  }
}

// Fills `buffer` (at least `line->Length` bytes) with the line's style bytes, zeros without them.
void CopyStyles(Byte* buffer, const TLine* line) {
  if (line->Styles() != nullptr)
    std::memcpy(buffer, line->Styles(), line->Length);
  else
    std::memset(buffer, 0, line->Length);
}

// Writes `n` style bytes `v`. Most tokens are a few characters long: two overlapping word stores
// cover 4 to 16 bytes without the call of memset.
inline void FillStyles(Byte* to, Byte v, std::int32_t n) {
  if (n >= 8 && n <= 16) {
    const std::uint64_t word = 0x0101010101010101ull * v;
    std::memcpy(to, &word, 8);
    std::memcpy(to + n - 8, &word, 8);
  } else if (n >= 4 && n < 8) {
    const std::uint32_t word = 0x01010101u * v;
    std::memcpy(to, &word, 4);
    std::memcpy(to + n - 4, &word, 4);
  } else if (n < 4) {
    for (std::int32_t i = 0; i < n; ++i) to[i] = v;
  } else {
    std::memset(to, v, static_cast<std::size_t>(n));
  }
}

// What a finished pass leaves for the next one on the same thread: its scanner state (with the
// plain-start cache and an empty state stack) and its scratch buffer. A keystroke's pass then
// allocates nothing and builds no plain-start entry it built before; a pass started while
// another runs (from an event handler) finds nothing here and makes its own.
struct TPassSpare {
  std::unique_ptr<TKivScanState> State;
  Byte* Scratch = nullptr;
  std::size_t ScratchSize = 0;
  TPassSpare() = default;
  TPassSpare(const TPassSpare&) = delete;
  TPassSpare& operator=(const TPassSpare&) = delete;
  ~TPassSpare() { std::free(Scratch); }
};
thread_local TPassSpare passSpare;

// A scanner state as a new one stands, from the spare when there is one. ParseInit sets the rest
// at every restart.
std::unique_ptr<TKivScanState> TakeScanState() {
  std::unique_ptr<TKivScanState> s = std::move(passSpare.State);
  if (!s) return std::make_unique<TKivScanState>();
  s->NewStack();
  s->InContainer = false;
  s->WasInContainer = false;
  s->ContainerToken = 0;
  s->ContainerEnd = 0;
  s->SavedStates.Clear();
  s->LastValue = 0;
  s->Holding = false;
  s->Delimiter.clear();
  s->Registered = nullptr;
  return s;
}

// One highlighting pass. The scanner state is the pass's own when the highlighter is a
// TKivParser; any other highlighter is driven through its abstract operations.
class THighlightPass {
 public:
  THighlightPass(TCustomKiv& editor, TCustomKivParser& h)
      : editor_(editor),
        h_(h),
        kp_(dynamic_cast<TKivParser*>(&h)),
        ownState_(TakeScanState()),
        state_(*ownState_),
        stream_(&editor.TextStore()),
        gather_(&editor.TextStore()),
        gathering_(editor.GetTokenGathering() && editor.OnTokenSeen),
        resumer_(kp_) {
    stream_.Utf8 = editor.Utf8();
    if (passSpare.Scratch != nullptr) {
      scratch_ = std::exchange(passSpare.Scratch, nullptr);
      scratchSize_ = std::exchange(passSpare.ScratchSize, 0);
    }
  }
  ~THighlightPass() {
    if (passSpare.State == nullptr) passSpare.State = std::move(ownState_);
    // A buffer grown for one very long line is not kept.
    if (passSpare.Scratch == nullptr && scratchSize_ <= kKeptScratch) {
      passSpare.Scratch = std::exchange(scratch_, nullptr);
      passSpare.ScratchSize = scratchSize_;
    }
    std::free(scratch_);
  }
  THighlightPass(const THighlightPass&) = delete;
  THighlightPass& operator=(const THighlightPass&) = delete;

  void Run(TLine* pending) {
    // The pending line's text line is edited as a whole: a pass may stop only after its last
    // piece, so the line counter counts from there.
    TLine* first = pending;
    std::int32_t before = 0;
    ToTextLineStart(first, before);
    std::int32_t after = 0;
    for (const TLine* l = pending; !l->EndsWithCR() && l->Next != nullptr; l = l->Next) ++after;
    if (kp_ != nullptr && Resume(first, after - before)) return;
    const TByteSet anchor = kp_ != nullptr ? kp_->GetAnchor() : TByteSet{0};
    TRestartPoint r = FindSafeRestartPoint(pending, anchor, TCustomKiv::kMaxRestartRunLines);
    r.Counter -= after;
    restartValue_ = r.Value;
    if (kp_ != nullptr && kp_->UsesPreviousValue())
      restartPrevious_ = PreviousValueBefore(r.Line, r.Offset, kp_->Transparent);
    stream_.UseBuffer(r.Line, r.Offset,
                      StartIndexOf(editor_.TextStore(), editor_.RefPoint(), &editor_, r.Line));
    if (gathering_) gather_ = stream_;
    StartSignal();
    PrepareLine(r.Line, r.Offset, r.Counter);
    Init();
    ScanTokens();
    if (unflushed_ && !done_) LineEnd(false);
    Init();
  }

  // After a failure: the line from which a later pass must read again, so that the lines this
  // pass did not reach get what the change gives them (the pending line itself when the pass
  // had not got past it).
  TLine* Unfinished(TLine* pending) const { return line_ != nullptr && counter_ > 0 ? line_ : pending; }

 private:
  void StartSignal() {
    if (editor_.OnTokenSeen) {
      std::int32_t v = -1;
      editor_.OnTokenSeen(editor_, v, -1, -1);
    }
  }

  // A pass whose pending line follows a line that starts inside a resumable token (and whose
  // text before the pending line is at least a few characters long from that line start, so that
  // no look-ahead of the tokens before it reaches the edited text) reads on inside the token from
  // there. It stops inside the token at the end of an unchanged line after the pending one whose
  // next line also starts inside a token of that value, as the reading from there on is the one
  // the lines already hold; when the token ends before, the pass goes on as any other; when the
  // token is refused (a character neither body nor end), the pass restarts the usual way.
  // `pending` is the first stored line of the pending text line, `pieces` the number of stored
  // lines after it in that text line.
  bool Resume(TLine* pending, std::int32_t pieces) {
    TLine* line = pending->Prev;
    if (line == nullptr || !line->EndsWithCR()) return false;
    std::int32_t counter = -1 - pieces;
    CharIndex before = 0;  // characters from the line's start to the pending line
    for (;;) {
      if (line->Styles() == nullptr || (line->Flags & lfInsideToken) == 0) return false;
      before += line->Length;
      if (before >= kResumeMargin) break;
      line = line->Prev;
      --counter;
      if (line == nullptr) return false;
    }
    const Byte value = line->Styles()[0];
    const TResumableLoop* loop = resumer_.LoopOf(value);
    if (loop == nullptr) return false;
    // With states, the pass may stop only inside the very token it resumed (the states at its
    // end are those of the earlier pass), and the token must not end before.
    // Only every kTokenIdEvery-th line of a token holds its number: the pass reads on from the
    // nearest such line before (which may lie further back than the margin asks).
    const bool stateless = resumer_.Stateless();
    std::uint32_t id = 0;
    if (!stateless) {
      for (int back = 0;; ++back) {
        id = line->GetTokenId();
        if (id != 0) break;
        TLine* prev = line->Prev;
        if (back > 2 * kTokenIdEvery || prev == nullptr || !prev->EndsWithCR()) return false;
        line = prev;
        --counter;
        if (line->Styles() == nullptr || (line->Flags & lfInsideToken) == 0 || line->Styles()[0] != value)
          return false;
      }
    }

    const CharIndex start = StartIndexOf(editor_.TextStore(), editor_.RefPoint(), &editor_, line);
    stream_.UseBuffer(line, 0, start);
    std::int32_t lineCounter = counter;
    auto mayStopAfter = [&lineCounter, value, stateless, id](const TLine* l) {
      const std::int32_t c = lineCounter++;
      const TLine* next = l->Next;
      return c > 0 && l->Styles() != nullptr && (l->Flags & lfParsePending) == 0 && l->EndsWithCR() &&
             next->Styles() != nullptr && (next->Flags & lfInsideToken) != 0 && next->Styles()[0] == value &&
             (stateless || next->GetTokenId() == id);
    };
    TLine* stopAt = nullptr;
    if (!ReadOnInside(*loop, stream_, mayStopAfter, stopAt)) return false;
    if (stopAt == nullptr && !stateless) return false;

    restartValue_ = 0;
    if (gathering_) gather_.UseBuffer(line, 0, start);
    StartSignal();
    PrepareLine(line, 0, counter);
    Init();
    stopLine_ = stopAt;
    std::int32_t v = value;
    scannerValue_ = v;
    Gather(start, stream_.Position);
    if (editor_.OnTokenSeen) editor_.OnTokenSeen(editor_, v, start, stream_.Position);
    insideToken_ = v == value;
    tokenId_ = id;
    resumedId_ = id;
    Write(v, static_cast<std::int32_t>(stream_.Position - start), true);
    ScanTokens();
    if (unflushed_ && !done_) LineEnd(false);
    Init();
    return true;
  }

  void ScanTokens() {
    while (!stream_.yyeof() && !done_) {
      // Without a listener for single tokens, a run of plain one-character tokens (white space,
      // punctuation) is taken at once; it never reaches the line's last character, so the line
      // ends are met exactly as token by token. A short pass (a keystroke's) reads token by
      // token: setting up the runs for the scanner's states would cost it more than it saves.
      if (kp_ != nullptr && tokensRead_ >= kRunsAfterTokens && !editor_.OnTokenSeen) {
        tokenNested_ = state_.Nested();
        const std::int32_t plain = kp_->SkipPlainTokens(state_, &editor_, stream_);
        if (plain > 0) {
          Write(0, plain);
          if (stream_.yyeof()) break;
        }
      }
      TLine* tokLine = line_;
      const std::int32_t tokOffset = offset_;
      const std::int32_t tokCounter = counter_;
      const CharIndex tokIndex = stream_.Position;
      TLine* tokStreamLine = stream_.Line;
      const std::int32_t tokStreamOffset = stream_.LineOffset;

      std::int32_t length = 0;
      tokenNested_ = kp_ != nullptr && state_.Nested();
      std::int32_t value = NextToken(length, tokIndex);
      const bool opened = InContainer();
      Write(value, length);
      if (!opened) continue;

      // The container token is read again with the states of its entry; plain text inside it
      // keeps the container's value.
      if (!done_) Commit();
      Discard();
      done_ = false;
      stream_.Line = tokStreamLine;
      stream_.LineOffset = tokStreamOffset;
      stream_.Position = tokIndex;
      PrepareLine(tokLine, tokOffset, tokCounter);
      while (InContainer() && !stream_.yyeof() && !done_) {
        const CharIndex innerIndex = stream_.Position;
        tokenNested_ = state_.Nested();
        value = NextToken(length, innerIndex);
        if (value == 0) value = new_[offset_];
        Write(value, length);
      }
    }
  }

  bool InContainer() const { return kp_ != nullptr && state_.InContainer; }
  bool InBoundState() const { return kp_ != nullptr && kp_->InBoundState(state_); }

  void Init() {
    if (kp_ != nullptr)
      kp_->ParseInit(state_, restartValue_, restartPrevious_);
    else
      h_.ParseInit(restartValue_);
  }

  std::int32_t NextToken(std::int32_t& length, CharIndex tokIndex) {
    if (tokensRead_ < kRunsAfterTokens) ++tokensRead_;
    length = 0;
    std::int32_t value = kp_ != nullptr ? kp_->ParseStream(state_, &editor_, stream_, length)
                                        : h_.ParseStream(&editor_, stream_, length);
    if (length <= 0) {
      stream_.yyadvance();
      length = 1;
    }
    scannerValue_ = value;
    Gather(tokIndex, stream_.Position);
    if (editor_.OnTokenSeen) editor_.OnTokenSeen(editor_, value, tokIndex, stream_.Position);
    return value;
  }

  // With token gathering on, the token's text [start, end) goes into the editor's buffer, read
  // through a second stream that follows the first (a container's re-read moves it back).
  void Gather(CharIndex start, CharIndex end) {
    if (!gathering_) return;
    if (gather_.Position != start) gather_.SetYYpos(start);
    std::string& text = editor_.GatheredTokenBuffer();
    const std::int32_t n = static_cast<std::int32_t>(std::max<CharIndex>(0, end - start));
    text.resize(static_cast<std::size_t>(n));
    text.resize(static_cast<std::size_t>(gather_.Read(text.data(), n)));
  }

  // A line's new bytes are written into one scratch buffer and copied into the line's own style
  // block on commit, so that a pass over many lines allocates only when a line is longer.
  void PrepareLine(TLine* line, std::int32_t offset, std::int32_t counter) {
    line_ = line;
    offset_ = offset;
    counter_ = counter;
    const std::size_t need = line->Length > 0 ? line->Length : 1;
    if (scratch_ == nullptr || scratchSize_ < need) {
      std::free(scratch_);
      scratch_ = static_cast<Byte*>(std::malloc(need));
      if (scratch_ == nullptr) throw EOutOfMemory("Out of memory");
      scratchSize_ = need;
    }
    new_ = scratch_;
    CopyStyles(new_, line);
    unflushed_ = true;
    // A line whose start this pass does not read keeps what it knows about it.
    insideToken_ = offset > 0 && (line->Flags & lfInsideToken) != 0;
    tokenId_ = insideToken_ ? line->GetTokenId() : 0;
    lineNested_ = offset > 0 && (line->Flags & lfNoRestart) != 0;
  }

  // Writes a token of `length` characters from the current position; `begunBefore`: the token
  // began before the current line (a resumed token).
  void Write(std::int32_t value, std::int32_t length, bool begunBefore = false) {
    const Byte v = static_cast<Byte>(value);
    if (tokenNested_) lineNested_ = true;
    // Most tokens end inside their line: no line end to meet.
    if (const std::int32_t offset = offset_; length > 0 && length < line_->Length - offset && !done_) {
      FillStyles(new_ + offset, v, length);
      offset_ = offset + length;
      return;
    }
    const TLine* first = line_;
    const std::int32_t firstOffset = offset_;
    std::uint32_t id = 0;  // the lines inside this token share a number
    // Every kTokenIdEvery-th line inside the token holds the number: a token shorter than that
    // costs nothing and is read from its start.
    int linesInside = 0;
    while (length > 0 && !done_) {
      const std::int32_t n = std::min<std::int32_t>(length, line_->Length - offset_);
      FillStyles(new_ + offset_, v, n);
      if (tokenNested_) lineNested_ = true;
      offset_ += n;
      length -= n;
      if (offset_ >= line_->Length) {
        // The next line starts inside this token: remember whether a later pass may read on
        // from there (the token begun before the CR that ends this line).
        const bool inside = length > 0 && kp_ != nullptr && !InContainer() && !tokenNested_ &&
                            value == scannerValue_ &&
                            line_->EndsWithCR() &&
                            (begunBefore || line_ != first || firstOffset < line_->Length - 1) &&
                            resumer_.LoopOf(v) != nullptr;
        if (inside && id == 0 && !resumer_.Stateless())
          id = begunBefore && resumedId_ != 0 ? resumedId_ : NewTokenId();
        LineEnd(length > 0, inside, inside && ++linesInside % kTokenIdEvery == 0 ? id : 0);
      }
    }
  }

  // Drops the current line's new bytes.
  void Discard() { new_ = nullptr; }

  // The current line's new bytes become its style bytes.
  void Commit() {
    std::memcpy(AllocLineStyles(line_), new_, line_->Length);
    new_ = nullptr;
    line_->Flags = (line_->Flags & ~(lfReparse | lfParsePending | lfInsideToken | lfNoRestart)) | lfRepaint |
                   (insideToken_ ? lfInsideToken : 0) | (lineNested_ ? lfNoRestart : 0);
    line_->SetTokenId(insideToken_ ? tokenId_ : 0);
  }

  // The current line is left as it was, but what the pass found about its start holds.
  void Keep() {
    line_->Flags = (line_->Flags & ~(lfInsideToken | lfNoRestart)) | (insideToken_ ? lfInsideToken : 0) |
                   (lineNested_ ? lfNoRestart : 0);
    line_->SetTokenId(insideToken_ ? tokenId_ : 0);
    Discard();
  }

  void LineEnd(bool charsLeft, bool nextInside = false, std::uint32_t nextId = 0) {
    if (line_ == stopLine_) {
      // A resumed token reaches a line from which the stored values are known to hold.
      unflushed_ = false;
      if (line_->Styles() != nullptr && std::memcmp(new_, line_->Styles(), line_->Length) == 0)
        Keep();
      else
        Commit();
      done_ = true;
      return;
    }
    bool mayStop = false;
    // A pass stops only where a text line ends: inside one (between the pieces of a wrapped or
    // over-long line) the scanner's states need not be those of the earlier pass, even where the
    // values agree.
    const bool textLineEnd = line_->EndsWithCR() || line_->Next == nullptr;
    if (!InContainer() && textLineEnd && line_->Styles() != nullptr && new_ != nullptr) {
      const bool unchanged = std::memcmp(new_, line_->Styles(), line_->Length) == 0;
      mayStop = unchanged && counter_ > 0 && (line_->Flags & lfParsePending) == 0 &&
                (line_->Next == nullptr || line_->Next->Styles() != nullptr) && !InBoundState() &&
                // Nothing held now, and nothing held by the earlier pass on the next line.
                (kp_ == nullptr || (!state_.Nested() && (line_->Next == nullptr ||
                                                         (line_->Next->Flags & lfNoRestart) == 0))) &&
                (kp_ == nullptr || !kp_->UsesPreviousValue() ||
                 HoldsSignificantValue(new_, line_->Length, kp_->Transparent));
    }
    unflushed_ = false;
    if (mayStop && !charsLeft) {
      Keep();
      done_ = true;
      return;
    }
    Commit();
    if (line_->Next == nullptr) {
      done_ = true;
      return;
    }
    PrepareLine(line_->Next, 0, counter_ + 1);
    insideToken_ = nextInside;
    tokenId_ = nextInside ? nextId : 0;
  }

  // A number for a token over lines that no line holds yet.
  static std::uint32_t NewTokenId() {
    static std::atomic<std::uint32_t> last{0};
    std::uint32_t id = ++last;
    while (id == 0) id = ++last;
    return id;
  }

  // Characters from a resumed line's start to the pending line: more than any look-ahead of the
  // scanner past a token's end (an end of four characters).
  static constexpr CharIndex kResumeMargin = 4;
  // Lines of a token between two that hold its number: each number costs an entry in the line
  // extras table, and a keystroke reads up to about this many lines more.
  static constexpr int kTokenIdEvery = 16;
  // The largest scratch buffer left for the next pass.
  static constexpr std::size_t kKeptScratch = 64 * 1024;

  TCustomKiv& editor_;
  TCustomKivParser& h_;
  TKivParser* kp_;
  std::unique_ptr<TKivScanState> ownState_;
  TKivScanState& state_;
  TEdStream stream_;
  TEdStream gather_;  // reads the text of each token while token gathering is on
  bool gathering_;
  TTokenResumer resumer_;
  const TLine* stopLine_ = nullptr;  // a resumed pass stops at this line's end
  std::int32_t scannerValue_ = 0;    // the current token's value as the scanner gave it
  bool insideToken_ = false;         // the current line starts inside a resumable token
  std::uint32_t tokenId_ = 0;        // and the number of that token
  std::uint32_t resumedId_ = 0;      // the number of the token a resumed pass reads on in
  TLine* line_ = nullptr;
  std::int32_t offset_ = 0;
  std::int32_t counter_ = 0;
  Byte* new_ = nullptr;  // the current line's new bytes (in scratch_), null once committed or dropped
  Byte* scratch_ = nullptr;
  std::size_t scratchSize_ = 0;
  bool unflushed_ = false;
  bool done_ = false;
  // Tokens read so far (counted up to kRunsAfterTokens), after which plain runs are taken.
  static constexpr std::int32_t kRunsAfterTokens = 64;
  std::int32_t tokensRead_ = 0;
  Byte restartValue_ = 0;
  Byte restartPrevious_ = 0;  // the value of the token before the restart point
  bool tokenNested_ = false;  // the scanner held what values do not show when the token began
  bool lineNested_ = false;   // so it did at some token of the current line
};

}  // namespace

void TCustomKiv::ParseFromPendingLine() { ParseText(); }

void TCustomKiv::PostProcess() {}

void TCustomKiv::ParseText() {
  TCustomKivParser* h = GetCurrentParser();
  TLine* pending = pendingLine_;
  // The end of a pass, also when the scanner or an event handler raised.
  auto finish = [this] {
    pendingLine_ = nullptr;
    PostProcess();
    if (OnTokenSeen) {
      std::int32_t v = -2;
      OnTokenSeen(*this, v, -2, -2);
    }
  };
  const bool wasRepair = pendingIsRepair_;
  pendingIsRepair_ = false;
  TLine* unfinished = nullptr;
  try {
    if (pending != nullptr && h != nullptr && (pending->Flags & (lfReparse | lfParsePending)) != 0) {
      THighlightPass pass(*this, *h);
      try {
        pass.Run(pending);
      } catch (...) {
        unfinished = pass.Unfinished(pending);
        throw;
      }
    }
  } catch (...) {
    try {
      finish();
    } catch (...) {
      // The first failure is the one to report.
    }
    // The lines after the failure keep values the change may have made wrong: the next pass
    // starts where this one stopped. A pass that was such a repair and failed again without
    // getting past its start leaves it at that (a highlighter that fails there fails every time).
    if (unfinished != nullptr && !(wasRepair && unfinished == pending)) {
      unfinished->Flags |= lfParsePending;
      pendingLine_ = unfinished;
      pendingIsRepair_ = true;
    }
    if (operationDepth_ > 0) {
      KeepHandlerError();
      return;
    }
    throw;
  }
  try {
    finish();
  } catch (...) {
    if (operationDepth_ == 0) throw;
    KeepHandlerError();
  }
}

void TCustomKiv::ParseRequired(TLine* line) {
  // Lines a failed pass left unfinished are read before another pass takes the pending line.
  if (pendingIsRepair_ && pendingLine_ != nullptr && line != pendingLine_) ParseText();
  if (line != pendingLine_) pendingIsRepair_ = false;
  pendingLine_ = line;
  if (line == nullptr) return;
  line->Flags |= lfParsePending;
  ParseText();
}

void TCustomKiv::ParseAllRequired() {
  TLine* first = store_->Buffer;
  if (first == nullptr) return;
  if (pendingIsRepair_ && pendingLine_ != nullptr && first != pendingLine_) ParseText();
  if (first != pendingLine_) pendingIsRepair_ = false;
  pendingLine_ = first;
  first->Flags |= lfParsePending;
  ParseText();
}

void TCustomKiv::ScreenInvalid() {
  FixRefPoint();
  TLine* line = store_->TopLine;
  for (int i = 0; line != nullptr && i < visibleRows_ + 3; ++i, line = line->Next) line->Flags |= lfRepaint;
}

void TCustomKiv::InvalidateFormats() {
  for (TLine* line = store_->Buffer; line != nullptr; line = line->Next) {
    FreeLineStyles(line);
    line->Flags |= lfReparse;
  }
  pendingLine_ = store_->Buffer;
  pendingIsRepair_ = false;
}

void TCustomKiv::MarkLinesChanged(TLine* line) {
  if (destroying_) return;
  for (; line != nullptr; line = line->Next) line->Flags |= lfReparse;
}

}  // namespace kiv
