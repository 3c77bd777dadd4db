// The text's format beside its bytes: the code page it is read in, its line-end style, its
// byte-order mark, and the character steps of UTF-8 text (the commands, typing and the mouse
// move by whole characters; indexes stay byte positions). Loading finds the format and saving
// writes it back (custom_kiv_text_io.cpp).
#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "platform/code_page.hpp"

namespace kiv {

void TCustomKiv::SetCodePage(TCodePage codePage) {
  store_->CodePage = codePage;
  // A repaint or re-wrap may attach or release editors; walk a copy.
  const auto editors = store_->Editors;
  for (TTextStoreClient* e : editors) e->StoreFormatChanged();
}

void TCustomKiv::StoreFormatChanged() { FollowCodePage(); }

void TCustomKiv::FollowCodePage() {
  const TCodePage codePage = GetCodePage();
  if (codePage == shownCodePage_) return;
  shownCodePage_ = codePage;
  pendingSequence_.clear();
  // Columns and widths count otherwise now: the rows are measured and cut again.
  paintedMaxLength_ = 0;
  // Identifiers may take the bytes from 0x80 on now, or no longer: the text is highlighted anew.
  if (GetCurrentParser() != nullptr) InvalidateFormats();
  if (GetWordWrap()) ReformatAllLines();
  if (!caretPastEOL_) caretColumn_ = ColumnOfIndex(selection_.End);
  AddChangeReason(kivrcOPTIONS);
  FullRepaint();
  Host().Invalidate();
}

void TCustomKiv::SetLineEndStyle(TLineEndStyle style) {
  const bool changed = style != store_->LineEnds || store_->MixedLineEnds;
  store_->LineEnds = style;
  if (store_->MixedLineEnds)
    for (TLine* l = store_->Buffer; l != nullptr; l = l->Next) l->Flags &= static_cast<std::uint16_t>(~lfLineEndMask);
  store_->MixedLineEnds = false;
  // The file would be written otherwise: the text is to be saved again.
  if (changed) SetModified(true);
}

CharIndex TCustomKiv::NextCharIndex(CharIndex index) {
  const CharIndex n = store_->NumChars;
  if (index >= n) return n;
  if (index < 0) return 0;
  if (!Utf8()) return index + 1;
  const TLineInfo info = InfoFromIndex(index);
  const std::int32_t offset = index - info.LineStart;
  if (info.Line == nullptr || offset >= info.Line->Length) return index + 1;
  return info.LineStart + Utf8NextCharEnd(info.Line->Text(), info.Line->Length, offset);
}

CharIndex TCustomKiv::PrevCharIndex(CharIndex index) {
  index = std::min(index, store_->NumChars);
  if (index <= 0) return 0;
  if (!Utf8()) return index - 1;
  // The line of the character before the index.
  const TLineInfo info = InfoFromIndex(index - 1);
  const std::int32_t offset = index - info.LineStart;
  if (info.Line == nullptr || offset <= 0 || offset > info.Line->Length) return index - 1;
  return info.LineStart + Utf8PrevCharStart(info.Line->Text(), info.Line->Length, offset);
}

CharIndex TCustomKiv::CharStartIndex(CharIndex index) {
  if (!Utf8() || index <= 0 || index >= store_->NumChars) return std::clamp(index, 0, store_->NumChars);
  const TLineInfo info = InfoFromIndex(index);
  const std::int32_t offset = index - info.LineStart;
  if (info.Line == nullptr || offset >= info.Line->Length) return index;
  return info.LineStart + Utf8CharStart(info.Line->Text(), info.Line->Length, offset);
}

bool TCustomKiv::CollectTypedByte(Byte& key) {
  typedSequence_.clear();
  if (!Utf8() || (key < 0x80 && pendingSequence_.empty())) {
    pendingSequence_.clear();
    return true;
  }
  if (!pendingSequence_.empty() && IsUtf8Continuation(key)) {
    pendingSequence_ += static_cast<char>(key);
  } else {
    // A character cut short by another one is dropped: a host sends whole characters.
    pendingSequence_.assign(1, static_cast<char>(key));
    if (key < 0x80) {
      pendingSequence_.clear();
      return true;
    }
  }
  const auto* bytes = reinterpret_cast<const Byte*>(pendingSequence_.data());
  const int length = Utf8SequenceLength(bytes, pendingSequence_.size());
  if (length == 0) {
    // Either more bytes are to come, or the byte begins no character: it is typed alone.
    const Byte lead = bytes[0];
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const bool canGrow = lead >= 0xC2 && lead < 0xF5 && pendingSequence_.size() < expected;
    if (canGrow) {
      Byte probe[4] = {lead, 0x80, 0x80, 0x80};
      if (lead == 0xE0) probe[1] = 0xA0;
      if (lead == 0xF0) probe[1] = 0x90;
      std::copy(bytes, bytes + pendingSequence_.size(), probe);
      if (Utf8SequenceLength(probe, expected) != 0) return false;
    }
    typedSequence_ = pendingSequence_.substr(0, 1);
    pendingSequence_.clear();
    key = static_cast<Byte>(typedSequence_[0]);
    return true;
  }
  typedSequence_ = pendingSequence_;
  pendingSequence_.clear();
  key = static_cast<Byte>(typedSequence_[0]);
  return true;
}

}  // namespace kiv
