// Line re-wrapping: the stored lines of a text line are joined and cut again under the wrap
// options (at the wrap width with word wrap on, into chunks of the re-split length without it),
// carrying style bytes, decorations and line tracks over, and keeping the store's counts, its
// reference line and the pending re-scan line in step.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/custom_kiv.hpp"
#include "editor/scope_guard.hpp"
#include "platform/byte_set.hpp"
#include "platform/code_page.hpp"
#include "platform/exceptions.hpp"
#include "text/line_track.hpp"

namespace kiv {
namespace {

// Without word wrap a text line stays whole below this length and is cut into pieces of it.
constexpr std::int32_t kWrapChunk = 2048;
// The narrowest wrap width, in characters.
constexpr std::int32_t kMinWrapWidth = 20;

struct TPieces {
  TLine* First = nullptr;
  TLine* Last = nullptr;
  std::int32_t Count = 0;
};

void FreePieces(TPieces& p) {
  EraseFromLine(p.First);
  p = TPieces{};
}

}  // namespace

std::int32_t TCustomKiv::WrapWidth() const {
  const std::int32_t column = CurrentSettings().WrapAtColumn;
  const std::int32_t w = column != 0 ? column : visibleColumns_ - 4;
  return std::max(w, kMinWrapWidth);
}

void TCustomKiv::LinesChanged() {
  const bool countsValid = lengthCountGeneration_ == store_->Generation;
  store_->TextChanged();
  if (countsValid) lengthCountGeneration_ = store_->Generation;
}

void TCustomKiv::ReformatAllLines() { UpdateFormat(nullptr, nullptr); }

void TCustomKiv::UpdateFormat(TLine* first, TLine* last) { UpdateFormatFrom(first, last, -1); }

void TCustomKiv::UpdateFormatFrom(TLine* first, TLine* last, CharIndex firstStart) {
  TTextStore& st = *store_;
  TKiv_Settings& s = CurrentSettings();
  TScopeExit clearFlag([this] { wrapChanged_ = false; });
  if (st.TopLine != nullptr && st.TopLineOwner != this) st.TopLine = nullptr;

  TByteSet overrides;
  for (char c : s.WrapOverrideMarks) overrides.Include(static_cast<Byte>(c));
  const bool wordWrap = s.HasOption(kivoWordWrap);
  const bool wrapOverride = s.HasOption(kivoWrapOverride);
  const TPlatformFont* font = fixedPitch_ ? nullptr : s.GetFormatEntry(0).FontHandle;
  std::int32_t cell = std::max(cellWidth_, 1);
  // On another device (a page being rendered) the plain-text font and the cells are that
  // device's, measured as the screen's metrics are.
  std::unique_ptr<TPlatformFont> deviceFont;
  if (wrapMeasureCanvas_ != nullptr && services_.Fonts != nullptr) {
    const std::int32_t ppi = wrapMeasureCanvas_->PixelsPerInch();
    const TFontStyles style = s.GetFormatEntry(0).Style;
    deviceFont = MakeFont(*services_.Fonts, s.FontName, s.FontSize, style, s.FontCharSet, ppi);
    const auto boldItalic = MakeFont(*services_.Fonts, s.FontName, s.FontSize, fbBold | fbItalic, s.FontCharSet, ppi);
    const bool fixed = boldItalic->CharWidth('i') == boldItalic->CharWidth('W');
    const auto plain = fixed ? MakeFont(*services_.Fonts, s.FontName, s.FontSize, 0, s.FontCharSet, ppi) : nullptr;
    cell = std::max(fixed ? plain->Metrics().AveCharWidth : boldItalic->Metrics().AveCharWidth, 1);
    font = fixed ? nullptr : deviceFont.get();
  }

  // The range: whole text lines.
  if (first != nullptr) {
    while (first->Prev != nullptr && !first->Prev->EndsWithCR()) {
      if (first == st.TopLine) st.TopLine = nullptr;
      first = first->Prev;
      if (firstStart >= 0) firstStart -= first->Length;
    }
    if (first == st.TopLine) st.TopLine = nullptr;
  } else {
    first = st.Buffer;
    firstStart = 0;
  }
  if (last != nullptr) {
    while (last->Next != nullptr && !last->EndsWithCR()) {
      if (last == st.TopLine) st.TopLine = nullptr;
      last = last->Next;
    }
    if (last == st.TopLine) st.TopLine = nullptr;
  }
  if (st.TopLine == nullptr) FixRefPoint();
  // The style bytes must be current before they are carried over.
  ParseRequired(pendingLine_);
  const std::int32_t linesBefore = st.NumLines;
  if (first == nullptr) return;

  const std::int32_t width = WrapWidth();
  const std::int32_t pixelLimit = cell * width;
  const std::int32_t defTab = std::max(s.GetDefTabStop(), 1);
  const std::int32_t spaceWidth = font != nullptr ? font->CharWidth(' ') : cell;
  const auto charWidth = [&](Byte c) { return font != nullptr ? font->CharWidth(c) : cell; };

  // The length of the piece from `off` of the joined text `j` (length `len`, `hasTab`).
  const auto measure = [&](const Byte* j, std::int32_t off, std::int32_t len, bool hasTab) -> std::int32_t {
    const std::int32_t rest = len - off;
    const std::int32_t n0 = std::min(rest, width);
    if (font == nullptr) {
      if (!hasTab) return n0;
      std::int32_t col = 0;
      std::int32_t k = 0;
      do {
        col = j[off + k] == kTAB ? NextTabStop(col) : col + 1;
        ++k;
      } while (col < width - defTab && k < rest);
      return k;
    }
    if (!hasTab) {
      std::int64_t w = 0;
      for (std::int32_t i = 0; i < n0; ++i) w += charWidth(j[off + i]);
      if (w < pixelLimit) {
        for (std::int32_t k = n0 + 1;; ++k) {
          if (k >= rest) return n0;
          w += charWidth(j[off + k - 1]);
          if (w > pixelLimit) return k - 1;
          if (w == pixelLimit) return k;
        }
      }
      for (std::int32_t k = n0 - 1; k > 0; --k) {
        w -= charWidth(j[off + k]);
        if (w <= pixelLimit) return k;
      }
      return n0;
    }
    // With tabs: runs that end at a TAB, at the end, or after every fifth character.
    std::int64_t x = 0;
    std::int32_t pos = off;
    const std::int32_t end = len;
    const auto runWidth = [&](std::int32_t a, std::int32_t b) {
      std::int64_t w = 0;
      for (std::int32_t i = a; i < b; ++i) w += charWidth(j[i]);
      return w;
    };
    while (pos < end) {
      if (j[pos] == kTAB) {
        const std::int32_t col = static_cast<std::int32_t>(x / cell);
        const std::int64_t tabWidth = static_cast<std::int64_t>(spaceWidth) * (NextTabStop(col) - col);
        if (x + tabWidth > pixelLimit) return pos - off;
        x += tabWidth;
        ++pos;
        continue;
      }
      std::int32_t runEnd = pos + 1;
      while (runEnd < end && j[runEnd] != kTAB && (runEnd - off) % 5 != 0) ++runEnd;
      const std::int64_t w = runWidth(pos, runEnd);
      if (x + w > pixelLimit) {
        std::int32_t k = runEnd;
        do {
          --k;
        } while (k > pos && x + runWidth(pos, k) >= pixelLimit);
        return k - off;
      }
      x += w;
      pos = runEnd;
    }
    return end - off;
  };

  // A UTF-8 text line that is not plain ASCII is measured by characters (cells, or each
  // character's width), and every cut falls between characters.
  const bool utf8 = Utf8();
  const auto measureUtf8 = [&](const Byte* j, std::int32_t off, std::int32_t len) -> std::int32_t {
    std::int32_t col = 0;
    std::int64_t x = 0;
    std::int32_t pos = off;
    while (pos < len) {
      std::int32_t n = 1;
      std::int32_t nextCol;
      std::int64_t w;
      if (j[pos] == kTAB) {
        nextCol = NextTabStop(col);
        w = static_cast<std::int64_t>(spaceWidth) * (nextCol - col);
      } else {
        const TUtf8Char c = DecodeUtf8(j + pos, static_cast<std::size_t>(len - pos));
        n = c.Length;
        const char32_t shown = c.Valid ? c.CodePoint : kReplacementChar;
        nextCol = col + CharCells(shown);
        w = font != nullptr ? font->CodePointWidth(shown) : 0;
      }
      const bool fits = font == nullptr ? nextCol <= width : x + w <= pixelLimit;
      if (!fits && pos > off) break;
      col = nextCol;
      x += w;
      pos += n;
      if (!fits) break;
    }
    return pos - off;
  };
  // A cut inside a UTF-8 character moves to its start (or, at the piece's start, its end).
  const auto charCut = [](const Byte* piece, std::int32_t rest, std::int32_t n) {
    if (n <= 0 || n >= rest) return n;
    const std::int32_t start = Utf8CharStart(piece, rest, n);
    return start > 0 ? start : Utf8NextCharEnd(piece, rest, 0);
  };

  if (firstStart < 0 && st.TopLine != nullptr) firstStart = LineStartIndex(first);
  BeginLengthChange();
  // The lines change from here on: lookups and cursors over them must be placed again (also when
  // a later text line fails and those before it stay re-wrapped). The length counts are kept in
  // step.
  bool linesDone = false;
  const auto finishLines = [this, &linesDone] {
    if (linesDone) return;
    linesDone = true;
    EndLengthChange();
    LinesChanged();
  };
  TScopeExit linesChanged(finishLines);
  bool pendingJoined = false;
  TLine* prev = first->Prev;
  TLine* line = first;
  bool topSeen = false;
  bool stop = false;
  std::vector<Byte> text;
  std::vector<Byte> styles;
  while (line != nullptr && !stop) {
    // Join the stored lines of one text line.
    TLine* end = line;
    std::size_t total = 0;
    bool allStyled = true;
    bool noRestart = false;  // a pass found the scanner holding what the values do not show
    bool hasTab = false;
    for (TLine* l = line;; l = l->Next) {
      total += l->Length;
      allStyled = allStyled && l->Styles() != nullptr;
      noRestart = noRestart || (l->Flags & lfNoRestart) != 0;
      hasTab = hasTab || l->HasTab();
      if (l == last) stop = true;
      end = l;
      if (l->EndsWithCR() || l->Next == nullptr) break;
    }
    TLine* after = end->Next;
    text.clear();
    styles.clear();
    text.reserve(total);
    if (allStyled) styles.reserve(total);
    for (TLine* l = line;; l = l->Next) {
      text.insert(text.end(), l->Text(), l->Text() + l->Length);
      if (allStyled) styles.insert(styles.end(), l->Styles(), l->Styles() + l->Length);
      if (l == end) break;
    }
    const std::int32_t len = static_cast<std::int32_t>(std::min<std::size_t>(total, INT32_MAX));

    // Cut it. The pieces are all made before the old lines go, so that a failure leaves the text
    // as it was.
    const bool whole = len < kWrapChunk && (!wordWrap || (wrapOverride && overrides.Has(text[0])));
    const bool chunks = !whole && len >= kWrapChunk && !wordWrap;
    const bool utf8Line = utf8 && !IsAscii(text.data(), static_cast<std::size_t>(len));
    TPieces pieces;
    try {
      std::int32_t off = 0;
      while (off < len) {
        const std::int32_t rest = len - off;
        std::int32_t n = rest;
        if (!whole) {
          if (chunks) {
            n = std::min(kWrapChunk, rest);
          } else {
            n = utf8Line ? measureUtf8(text.data(), off, len) : measure(text.data(), off, len, hasTab);
            if (n < rest) n = DoWordBreakTest(text.data() + off, n, 0, rest);
          }
          if (utf8Line) n = charCut(text.data() + off, rest, n);
        }
        // A break rule of the application's may answer anything; a stored line holds 1 to
        // kMaxLineLength characters.
        n = std::clamp(n, 1, std::min(rest, kMaxLineLength));
        TLine* piece = NewLine(text.data() + off, n);
        piece->Prev = pieces.Last;
        if (pieces.Last != nullptr)
          pieces.Last->Next = piece;
        else
          pieces.First = piece;
        pieces.Last = piece;
        ++pieces.Count;
        if (allStyled) std::memcpy(AllocLineStyles(piece), styles.data() + off, static_cast<std::size_t>(n));
        piece->Marks = pieces.Count == 1 ? 0 : lmContinuation;
        off += n;
      }
    } catch (...) {
      FreePieces(pieces);
      throw;
    }

    // The first piece takes the text line's attributes; the tracks of all its stored lines go
    // with it (a track follows its line, and the line is still there). The last keeps the line
    // end's own style.
    pieces.Last->Flags = static_cast<std::uint16_t>(pieces.Last->Flags | (end->Flags & lfLineEndMask));
    TLine* p = pieces.First;
    // What the last pass learnt about the text line goes with the values it carried: a pass
    // restarts before every piece of a text line on which the scanner held what the values do not
    // show, and may take a long token up again at the text line's start.
    if (allStyled) {
      for (TLine* q = p; q != nullptr; q = q->Next)
        if (noRestart) q->Flags |= lfNoRestart;
      if ((line->Flags & lfInsideToken) != 0) {
        p->Flags |= lfInsideToken;
        p->SetTokenId(line->GetTokenId());
      }
    }
    p->Marks = static_cast<std::uint16_t>(line->Marks & ~lmContinuation);
    p->SetGlyphs(line->GetGlyphs());
    p->SetLineColor(line->GetLineColor());
    p->SetLineTextColor(line->GetLineTextColor());
    TLineTrack* track = line->TakeTrack();
    for (TLine* l = line->Next; l != after; l = l->Next) {
      // A numbered bookmark on a later stored line stays on the text line.
      if ((p->Marks & lmBookmarkMask) == 0) p->Marks |= static_cast<std::uint16_t>(l->Marks & lmBookmarkMask);
      TLineTrack* t = l->TakeTrack();
      if (t == nullptr) continue;
      if (track == nullptr) {
        track = t;
      } else {
        track->TakeItemsOf(*t);
        delete t;
      }
    }
    MoveTrackTo(track, p);

    // Free the joined lines and link the pieces in their place.
    st.LinesFreeing(this, line, after != nullptr ? after->Prev : nullptr, pieces.First);
    for (TLine* l = line; l != after;) {
      TLine* next = l->Next;
      if (l == st.TopLine) {
        st.TopLine = nullptr;
        topSeen = true;
      }
      if (l == pendingLine_) pendingJoined = true;
      DropLength(l->Length);
      --st.NumLines;
      FreeLine(l);
      l = next;
    }
    for (TLine* l = pieces.First; l != nullptr; l = l->Next) AddLength(l->Length);
    st.NumLines += pieces.Count;
    pieces.First->Prev = prev;
    if (prev != nullptr)
      prev->Next = pieces.First;
    else
      st.Buffer = pieces.First;
    pieces.Last->Next = after;
    if (after != nullptr) after->Prev = pieces.Last;
    if (pendingJoined) {
      pendingLine_ = pieces.First;
      pendingJoined = false;
    }
    prev = pieces.Last;
    line = after;
  }
  finishLines();

  if (st.NumLines != linesBefore) {
    std::int32_t k = 0;
    for (TLine* l = line; l != nullptr && k <= visibleRows_; l = l->Next, ++k) l->Flags |= lfReparse;
    // A reference line after the range now has another number.
    if (st.TopLine != nullptr && !topSeen && firstStart >= 0 && firstStart < refPoint_.TopCharIndex)
      st.TopLine = nullptr;
  }
  if (st.TopLine == nullptr) FixRefPoint();
  UpdateScrollBars();
}

void TCustomKiv::RewrapAfterEdit(TLine*& first, TLine* last, LineNumber& lineNo, CharIndex& lineStart,
                                 bool resplit) {
  if (holdRewrap_) {
    // A block operation re-wraps once after its last line.
    heldResplit_ = heldResplit_ || resplit;
    return;
  }
  const bool wordWrap = GetWordWrap();
  // Without word wrap only a stored line longer than the chunk needs cutting, and the length
  // counts say exactly whether the text still holds one anywhere.
  const bool split = !wordWrap && resplit && store_->MaxLength > kWrapChunk;
  if (first == nullptr || (!split && !wordWrap)) return;
  // Lookups made while re-wrapping (the highlighting pass) must not use places from before the
  // edit.
  LinesChanged();
  TLine* f = first;
  while (f->Prev != nullptr && !f->Prev->EndsWithCR()) {
    f = f->Prev;
    if (lineStart >= 0) {
      lineStart -= f->Length;
      --lineNo;
    }
  }
  TLine* before = f->Prev;
  if (wordWrap)
    UpdateFormatFrom(f, last != nullptr ? last : first, lineStart);
  else
    ResplitLongLines(f, last != nullptr ? last : first, lineStart);
  first = before != nullptr ? before->Next : store_->Buffer;
  if (lineStart < 0) first = nullptr;
}

void TCustomKiv::ResplitLongLines(TLine* line, const TLine* last, CharIndex start) {
  // Only the edited text lines: an over-long stored line elsewhere was made by typing or a block
  // indent, which leave lines whole on purpose, and is cut when an edit reaches its text line.
  bool stop = false;
  while (line != nullptr && !stop) {
    TLine* end = line;
    CharIndex length = 0;
    bool tooLong = false;
    for (TLine* l = line;; l = l->Next) {
      tooLong = tooLong || l->Length > kWrapChunk;
      length += l->Length;
      stop = stop || l == last;
      end = l;
      if (l->EndsWithCR() || l->Next == nullptr) break;
    }
    TLine* after = end->Next;
    if (tooLong) UpdateFormatFrom(line, end, start);
    if (start >= 0) start += length;
    line = after;
  }
}

}  // namespace kiv
