// The editor's side of code templates and auto-replace: binding the shared lists to the focused
// editor, looking for a name that ends at the caret when an activation key goes down, replacing it
// with its body (indented, with the caret where the body marks it), and opening the pop-up list
// of templates when no name matches.
#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "editor/scope_guard.hpp"
#include "editor/template_popup.hpp"
#include "platform/char_case.hpp"
#include "text/line_breaks.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

// The body's line breaks as the store keeps them (CR), so that offsets in it are text offsets.
std::string NormaliseLineBreaks(const std::string& text) {
  if (text.empty()) return text;
  std::vector<Byte> out(text.size() + 1);
  const std::int32_t n = RTAdjustLineBreaks_FixedLen(out.data(), reinterpret_cast<const Byte*>(text.data()),
                                                     static_cast<std::int32_t>(text.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
}

}  // namespace

void TCustomKiv::BindTemplates() {
  TKiv_Settings& s = CurrentSettings();
  // Another editor's pop-up of these lists closes before they fire into this one.
  for (TMacroKeywords* list : {static_cast<TMacroKeywords*>(&s.Templates()), static_cast<TMacroKeywords*>(&s.AutoReplace())})
    if (auto popup = list->PopupBox.lock(); popup != nullptr && popup != templatePopup_ && popup->Showing())
      popup->EditorChanging();
  std::weak_ptr<TCustomKiv*> weak = self_;
  const TMacroKeywords::TFireEvent fire = [weak](TMacroKeywords& sender, const std::string& name,
                                                 std::string& text) {
    if (auto self = weak.lock()) (*self)->TemplateFire(sender, name, text);
  };
  s.Templates().OnFire = fire;
  s.AutoReplace().OnFire = fire;
}

bool TCustomKiv::MacroKeyPressed(TMacroKeywords& list, std::uint16_t key, bool& handled, TShiftState shift) {
  list.Seed.clear();
  handled = false;
  if (!list.IsActivateKey(key, shift)) return false;
  const CharIndex caret = std::clamp(selection_.End, 0, store_->NumChars);
  bool found = false;
  // Nothing lies before the start of the text: there no name is looked for.
  if (caret > 0) {
    const TLineInfo info = InfoFromIndex(caret - 1);
    TEdStream stream(store_.get());
    stream.UseBuffer(info.Line, caret - 1 - info.LineStart, info.LineStart);
    std::int32_t count = 0;
    std::int32_t startPos = 0;
    std::int32_t startOffset = 0;
    const TKeywordEnd* match = list.MatchStream(stream, false, false, count, startPos, startOffset);
    const TMacroEntry* entry = match != nullptr ? list.EntryOfValue(match->Value) : nullptr;
    found = entry != nullptr;
    if (found && list.OnFire) {
      const std::string name = GetTextRange(caret - count, caret);
      std::string text = entry->Body;
      // Read before the fire: its handlers may replace the settings this list belongs to.
      const bool consume = list.ConsumeKey;
      const TMacroKeywords::TFireEvent fire = list.OnFire;
      fireRefused_ = false;
      fire(list, name, text);
      handled = consume && !fireRefused_;
      return true;
    }
  }
  if (!list.ShowPopup || list.Count() == 0) return false;
  // The word before the caret, when the caret does not stand inside a word, seeds the pop-up.
  std::string seed;
  if (!found && caret > 0) {
    const Byte at = CharAtIndex(caret);
    if (!IsWordChar(at) && !IsWordStart(at)) {
      const TLineInfo info = InfoFromIndex(caret - 1);
      TEdStream stream(store_.get());
      stream.UseBuffer(info.Line, caret - 1 - info.LineStart, info.LineStart);
      for (CharIndex i = caret - 1;; --i) {
        const Byte c = stream.GetYYchar();
        if (!IsWordChar(c) && !IsWordStart(c)) break;
        seed += static_cast<char>(lower(c));
        if (i == 0) break;
        stream.yyretard();
      }
      std::reverse(seed.begin(), seed.end());
    }
  }
  list.Seed = seed;
  // The key has opened the pop-up: it is used up.
  handled = ShowTemplatePopup(list, caret, seed);
  return false;
}

bool TCustomKiv::ShowTemplatePopup(TMacroKeywords& list, CharIndex caret, const std::string& seed) {
  CloseTemplatePopup();
  auto popup = std::make_shared<TTemplatePopup>(*this, list, services_.Fonts);
  std::unique_ptr<TListBox> box = Host().CreateListBox(*popup, popup->BoxStyle());
  if (box == nullptr) return false;
  // The previous pop-up (hidden by now) goes; a new list box is made for every pop-up.
  templatePopup_ = popup;
  list.PopupBox = popup;
  popup->Open(std::move(box), caret, seed, Host().ClientSize());
  return true;
}

void TCustomKiv::CloseTemplatePopup() {
  // Only hidden here: the box may be in the middle of one of its own handlers. It is freed when
  // the next pop-up opens or the editor goes.
  if (templatePopup_ != nullptr) templatePopup_->TemplateBoxExit();
}

void TCustomKiv::TemplateFire(TMacroKeywords& sender, const std::string& name, std::string& text) {
  // The name ends at the caret, which normalising the selection would lose.
  const CharIndex caret = std::clamp(selection_.End, 0, store_->NumChars);
  selection_ = Normalise(selection_);
  if (&sender == &GetTemplates()) {
    if (OnTemplateEvent) OnTemplateEvent(*this, name, text);
  } else if (&sender == &GetAutoReplace()) {
    bool canReplace = true;
    // What is replaced: the name before the caret, or (a fire from the pop-up) the selection.
    const auto nameLength = static_cast<CharIndex>(name.size());
    const CharIndex nameStart = name.empty() ? selection_.Start : caret - nameLength;
    const CharIndex nameEnd = name.empty() ? selection_.End : caret;
    if (!name.empty() && IsWordChar(static_cast<Byte>(name.back())) && IsWordChar(CharAtIndex(nameEnd)))
      canReplace = false;
    if (nameStart > 0 && !text.empty() && IsWordStart(static_cast<Byte>(text[0])) &&
        IsWordChar(CharAtIndex(nameStart - 1)))
      canReplace = false;
    if (OnAutoReplace) {
      TEdStream stream(store_.get());
      const TLineInfo info = InfoFromIndex(std::max(nameStart, 0));
      if (info.Line != nullptr)
        stream.UseBuffer(info.Line, std::max(nameStart, 0) - info.LineStart, info.LineStart);
      OnAutoReplace(*this, stream, name, text, canReplace);
    }
    if (!canReplace) {
      fireRefused_ = true;
      return;
    }
  }
  // Exactly the name before the caret is replaced; a selection around it is not.
  const auto nameLength = static_cast<CharIndex>(name.size());
  if (nameLength > 0 && caret >= nameLength) {
    TKivSelPair pair{caret - nameLength, caret};
    Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
  }
  std::string body = NormaliseLineBreaks(text);
  if (sender.IndentBody && !body.empty()) {
    const std::int32_t indent = ColumnOfIndex(Normalise(selection_).Start);
    if (indent > 0) {
      std::string indented;
      indented.reserve(body.size());
      for (const char c : body) {
        indented += c;
        if (static_cast<Byte>(c) == kCR) indented.append(static_cast<std::size_t>(indent), ' ');
      }
      body = std::move(indented);
    }
  }
  std::size_t marker = std::string::npos;
  if (sender.CaretMarker) {
    marker = body.find('|');
    if (marker != std::string::npos) body.erase(marker, 1);
  }
  // Nothing replaced by nothing is no step to undo.
  if (body.empty() && selection_.Start == selection_.End) return;
  UndoTransBegin(kTransTemplate);
  TScopeExit closeTransaction([this] { UndoTransEnd(kTransTemplate); });
  if (marker == std::string::npos) {
    Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(body.c_str()));
    return;
  }
  const CharIndex start = Normalise(selection_).Start;
  Int_Perform(KM_REPLACESEL, kmQuiet, reinterpret_cast<std::intptr_t>(body.c_str()));
  AddChangeReason(kivrcTEXT);
  const CharIndex at = start + static_cast<CharIndex>(marker);
  SetSelection(at, at);
}

}  // namespace kiv
