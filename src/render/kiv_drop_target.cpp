// The editor's drop target: the kinds a drag offers, the drop position while it moves, and the
// drop handed to the editor in one format.
#include "render/kiv_drop_target.hpp"

#include <algorithm>
#include <optional>

#include "editor/custom_kiv.hpp"
#include "platform/code_page.hpp"
#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// The characters of Windows-1252 bytes 0x80 .. 0x9F; 0 marks the five bytes without one, which
// stand for the C1 control of their own number.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char AnsiByte(std::uint32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if ((kHighControls[i] == 0 && c == 0x80u + static_cast<std::uint32_t>(i)) || (kHighControls[i] != 0 && c == kHighControls[i]))
      return static_cast<char>(0x80 + i);
  return '?';
}

std::string UpToNul(std::string text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

// The kinds of a drop that name where the data comes from (below stAsText) and those that say
// what to do with it.
constexpr std::uint32_t kSourceBits = (1u << stAsText) - 1;
constexpr TSourceTypes kControlKinds{stAsText, stFileDropEvent, stIgnore, stExtractHTML, stFullHTML};

}  // namespace

std::string UnicodeToAnsi(const std::string& utf16) {
  std::string out;
  out.reserve(utf16.size() / 2);
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const std::uint32_t unit = static_cast<Byte>(utf16[i]) | (static_cast<std::uint32_t>(static_cast<Byte>(utf16[i + 1])) << 8);
    if (unit == 0) break;
    // A surrogate pair is one character the code page has no byte for.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < utf16.size()) {
      const std::uint32_t next =
          static_cast<Byte>(utf16[i + 2]) | (static_cast<std::uint32_t>(static_cast<Byte>(utf16[i + 3])) << 8);
      if (next >= 0xDC00 && next <= 0xDFFF) i += 2;
    }
    out += AnsiByte(unit);
  }
  return out;
}

TKivDropTarget::TKivDropTarget(TCustomKiv& editor) : editor_(editor) {
  OnDrop = [&editor](std::string text, TDropEffect effect, TSourceTypes kinds, TDropEffect& result,
                     TDataObject* source) { editor.OnTextDropped(std::move(text), effect, kinds, result, source); };
}

TKivDropTarget::~TKivDropTarget() {
  try {
    Revoke();
  } catch (...) {
    // A service that fails to revoke while the editor goes away has nothing left to call.
  }
}

void TKivDropTarget::RegisterWith(TDragDropService& service) {
  service.RegisterDropTarget(this);
  service_ = &service;
}

void TKivDropTarget::Revoke() {
  if (service_ == nullptr) return;
  TDragDropService* service = service_;
  service_ = nullptr;
  service->RevokeDropTarget();
}

TDropEffect TKivDropTarget::GetDropEffect(TDragKeyState keys) { return (keys & mkControl) != 0 ? deCopy : deMove; }

TDropEffect TKivDropTarget::DragEnter(TDataObject& data, TDragKeyState keys, TPoint point) {
  data_ = &data;
  offeredKinds_.Clear();
  if (data.HasFormat(CF_UNICODETEXT)) offeredKinds_ += stUnicode;
  if (data.HasFormat(CF_TEXT)) offeredKinds_ += stText;
  if (editor_.HtmlClipFormat() != 0 && data.HasFormat(editor_.HtmlClipFormat())) offeredKinds_ += stHTML;
  if (data.HasFormat(CF_HDROP) && editor_.CurrentSettings().HasOption(kivoProcessDroppedFiles))
    offeredKinds_ += stFileNames;
  acceptsDrop_ = !offeredKinds_.Empty();
  if (!acceptsDrop_) return deNone;
  editor_.dragging_ = true;
  editor_.OLE_SHOWPOS(point.X, point.Y);
  return GetDropEffect(keys);
}

TDropEffect TKivDropTarget::DragOver(TDragKeyState keys, TPoint point) {
  // A refused drag shows no drop position.
  if (!acceptsDrop_) return deNone;
  editor_.OLE_SHOWPOS(point.X, point.Y);
  return GetDropEffect(keys);
}

void TKivDropTarget::DragLeave() {
  data_ = nullptr;
  acceptsDrop_ = false;
  editor_.EndDropState();
}

bool TKivDropTarget::TakeText(TDataObject& data, TSourceType kind, std::string& text) const {
  TDropObj drop;
  TStringList& list = drop.Lists[kind];
  std::optional<std::string> bytes;
  switch (kind) {
    case stHTML: bytes = data.GetData(editor_.HtmlClipFormat()); break;
    case stText: bytes = data.GetData(CF_TEXT); break;
    case stUnicode:
      bytes = data.GetData(CF_UNICODETEXT);
      // UTF-8 text takes the characters as they are; Windows-1252 what it has bytes for.
      if (bytes) bytes = editor_.Utf8() ? Utf16BytesToUtf8(*bytes) : UnicodeToAnsi(*bytes);
      break;
    case stFileNames:
      if (!data.HasFormat(CF_HDROP)) return false;
      for (const std::string& name : data.FileNames()) list.Add(name);
      drop.Lengths[kind] = static_cast<std::int32_t>(list.GetText().size());
      break;
    default: return false;
  }
  if (kind != stFileNames) {
    if (!bytes) return false;
    list.Add(UpToNul(std::move(*bytes)));
    drop.Lengths[kind] = static_cast<std::int32_t>(list.Get(0).size());
  }
  text = list.GetText().substr(0, static_cast<std::size_t>(drop.Lengths[kind]));
  return true;
}

TDropEffect TKivDropTarget::Drop(TDataObject& data, TDragKeyState keys, TPoint point) {
  data_ = &data;
  const TDropEffect effect = GetDropEffect(keys);
  // The drop lands where it is now, also when no move came before it.
  editor_.dropPoint_ = editor_.Host().ScreenToClient(point);
  editor_.dropIndex_ = std::clamp(editor_.IndexFromPos(editor_.dropPoint_), 0, editor_.GetNumChars());

  TSourceTypes kinds = offeredKinds_ + TSourceTypes{stAsText, stFileDropEvent};
  if (editor_.OnDataDrop) editor_.OnDataDrop(editor_, kinds);
  const TSourceTypes sources = TSourceTypes::FromBits(kinds.Bits() & kSourceBits) * offeredKinds_;
  const TSourceTypes control = kinds * kControlKinds;
  TDropEffect result = deNone;
  if (!sources.Empty() && !control.Contains(stIgnore)) {
    for (const TSourceType kind : {stHTML, stText, stUnicode, stFileNames}) {
      if (!sources.Contains(kind)) continue;
      std::string text;
      bool taken = false;
      try {
        taken = TakeText(data, kind, text);
      } catch (const Exception&) {
        taken = false;  // data that cannot be read is no drop
      }
      if (taken && OnDrop) {
        TSourceTypes handed = control;
        handed += kind;
        OnDrop(std::move(text), effect, handed, result, &data);
      }
      break;
    }
  }
  // Whatever the drop did, the drag is over.
  data_ = nullptr;
  acceptsDrop_ = false;
  editor_.EndDropState();
  return result;
}

}  // namespace kiv
