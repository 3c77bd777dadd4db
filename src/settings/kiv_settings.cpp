// The settings object: defaults, accessors, keyword tables, sharing and the style fonts.
#include "settings/kiv_settings.hpp"

#include <algorithm>

#include "platform/exceptions.hpp"
#include "platform/format.hpp"

namespace kiv {

// Holds an editor's settings and shares the fonts made from them among registered sites. The first
// AddRef makes the fonts, the last Release frees them, and a change of the supplying font factory
// in between remakes them. The format entries only point at fonts that the object's own font array
// holds, so both must be updated together. Edits to font fields or formats reach the fonts at the
// next RefreshResources.
std::unique_ptr<TPlatformFont> MakeFont(TFontFactory& factory, const std::string& faceName, std::int32_t size,
                                        TFontStyles style, Byte charSet, std::int32_t pixelsPerInch) {
  TFontDesc desc;
  desc.Name = faceName;
  desc.Size = size;
  // Only these four style bits reach the font description; others in a format's style are masked
  // off.
  desc.Style = static_cast<TFontStyles>(style & (fbBold | fbItalic | fbUnderline | fbStrikeout));
  desc.CharSet = charSet;
  desc.PixelsPerInch = pixelsPerInch;
  return factory.CreateFont(desc);
}

TKiv_Settings::TKiv_Settings()
    : keyController_(std::make_unique<TKeyboardActionContoller>()),
      autoReplace_(std::make_unique<TAutoReplace>()),
      templates_(std::make_unique<TCodeTemplates>()) {
  // The handler captures this object, and the destructor detaches it before anything else is torn
  // down.
  gutterFont_.SetOnChange([this](TKivFont& sender) { GutterFontChange(sender); });
  Reset();
}

TKiv_Settings::~TKiv_Settings() {
  gutterFont_.SetOnChange(nullptr);
  FreeResources();
  FreeMarks();
}

void TKiv_Settings::Reset() {
  // Fonts go first because the format entries pointing at them are overwritten below. They are not
  // remade here: registered sites get fonts again through RefreshResources.
  FreeResources();
  LanguageName = "<Custom language>";
  SampleText.clear();
  for (auto& e : editableEntries_) e = TEditableEntry{};
  formats_.fill(fmt_DEFAULT);
  styleMap_.fill(0);
  keywordTrie_.reset();
  keywordTables_.reset();
  formats_[0] = fmt_DEFAULT_ON;
  OptionFlags = kDefaultOptionFlags;
  WrapAtColumn = 0;
  IndentStep = 1;
  WrapOverrideMarks = ">|:";
  Gutter = 34;
  SelTextColor = clHighlightText;
  SelTextBack = clHighlight;
  MarginColor = clWhite;
  Margin = 2;
  GutterColor = clBtnFace;
  RightMargin = 80;
  MarginColorDefault = false;
  SelTextColorDefault = false;
  SelTextBackDefault = false;
  GutterColorDefault = false;
  FontName = "Courier New";
  FontSize = 10;
  FontCharSet = DEFAULT_CHARSET;
  tabStops_.fill(-1);
  defTabStop_ = 4;
  // Assign copies names and bindings only, so a handler set on this key map survives a reset.
  keyController_->Assign(defKeyController());
  autoReplace_->Clear();
  templates_->Reset();
}

void TKiv_Settings::SetOptions(TKivOptions options) {
  // Bits that belong to no option are kept. If the word holds 0x2, it is still there after any
  // option set is stored.
  std::uint32_t carried = 0;
  for (std::uint32_t bit : kKivOptionFlag) carried |= bit;
  OptionFlags = (OptionFlags & ~carried) | OptionsToFlags(options);
}

void TKiv_Settings::SetTabStop(int index, std::int32_t column) {
  if (index < 0 || index >= kMaxTabStops) throw EKiv(Format("Tab stop index out of range (%d)", index));
  tabStops_[static_cast<std::size_t>(index)] = column;
}

// Reading out of range gives -1, the same value Reset stores for an unset stop, whereas writing
// out of range raises.
std::int32_t TKiv_Settings::GetTabStop(int index) const {
  if (index < 0 || index >= kMaxTabStops) return -1;
  return tabStops_[static_cast<std::size_t>(index)];
}

void TKiv_Settings::SetFormatEntry(Byte index, const TFormatEntry& entry) {
  TFormatEntry& target = formats_[index];
  // The handle belongs to this object's font array, so the incoming one, perhaps from another
  // settings object, is discarded.
  const TPlatformFont* own = target.FontHandle;
  target = entry;
  target.FontHandle = own;
  // The default style is the font of plain text and of every fill: it must always get one.
  if (index == 0 && target.InUse == 0) target.InUse = 1;
}

bool TKiv_Settings::GetHasActiveSites() const {
  return std::any_of(formats_.begin(), formats_.end(),
                     [](const TFormatEntry& e) { return e.InUse != 0 && e.ActiveSite; });
}

TEditableEntry TKiv_Settings::GetEditableEntry(int index) const {
  // Indexes run from 1, so entry 1 sits in array element 0.
  if (index < 1 || index > kEditableEntryCount) return TEditableEntry{};
  return editableEntries_[static_cast<std::size_t>(index - 1)];
}

std::string TKiv_Settings::StyleName(Byte style) const {
  for (const TEditableEntry& entry : editableEntries_) {
    // The first empty name ends the list; entries after it are not searched. An unlisted style 5
    // comes back as "#5".
    if (entry.Name.empty()) break;
    if (entry.StyleIndex == style) return entry.Name;
  }
  return style == 0 ? std::string("Plain") : "#" + std::to_string(style);
}

void TKiv_Settings::SetEditableEntry(int index, const TEditableEntry& entry) {
  if (index < 1 || index > kEditableEntryCount)
    throw EKiv(Format("Editable style index out of range (%d)", index));
  TEditableEntry& target = editableEntries_[static_cast<std::size_t>(index - 1)];
  target.Name = entry.Name.substr(0, TEditableEntry::kMaxNameLength);
  target.StyleIndex = entry.StyleIndex;
}

void TKiv_Settings::DefineKeywordTable(const TByteSet& states, const std::string& charSet,
                                       const TStrings& words, bool caseSensitive) {
  // The kiv:: prefix selects the free function; without it the name would resolve to this member.
  // If it raises, the trie is not rebuilt.
  kiv::DefineKeywordTable(keywordTables_, states, charSet, words, caseSensitive);
  InvalidateKeywordTrie();
}

// The trie is rebuilt at once, not merely marked stale, so errors from duplicate words surface in
// this call.
void TKiv_Settings::InvalidateKeywordTrie() { BuildKeywordTrie(keywordTables_.get(), keywordTrie_); }

void TKiv_Settings::GutterFontChange(TKivFont&) {
  // A site may release itself while it repaints, so walk a copy of the list.
  for (TSettingsSite* site : Sites()) {
    try {
      site->SiteInvalidate();
    } catch (...) {
      // One site's failure must not keep the others from repainting.
    }
  }
}

// ---- Sharing.

void TKiv_Settings::AddRef(TSettingsSite& site) {
  // A site has one entry however often it registers, and refCount_ is the sum of the entry counts.
  // Registering one site twice gives one entry with Count 2 and needs two releases.
  auto it = std::find_if(sites_.begin(), sites_.end(), [&](const TSiteEntry& e) { return e.Site == &site; });
  if (it == sites_.end())
    sites_.push_back(TSiteEntry{&site, 1});
  else
    ++it->Count;
  ++refCount_;
  // The first registration makes the resources; a later one only when it brings the first font
  // factory.
  if (refCount_ == 1 || (resourcesMade_ && resourceFactory_ == nullptr && CurrentFactory() != nullptr))
    RefreshResources();
}

void TKiv_Settings::Release(TSettingsSite& site) {
  auto it = std::find_if(sites_.begin(), sites_.end(), [&](const TSiteEntry& e) { return e.Site == &site; });
  // An unknown site is ignored before the total is touched, so a surplus release cannot take away
  // another site's registration.
  if (it == sites_.end()) return;
  --refCount_;
  if (--it->Count == 0) sites_.erase(it);
  if (refCount_ == 0)
    FreeResources();
  else if (resourcesMade_ && CurrentFactory() != resourceFactory_)
    // The site whose factory made the fonts has gone: the remaining ones get fonts of their own.
    RefreshResources();
}

std::vector<TSettingsSite*> TKiv_Settings::Sites() const {
  std::vector<TSettingsSite*> sites;
  sites.reserve(sites_.size());
  for (const auto& e : sites_) sites.push_back(e.Site);
  return sites;
}

int TKiv_Settings::RegistrationsOf(const TSettingsSite& site) const {
  for (const auto& e : sites_)
    if (e.Site == &site) return e.Count;
  return 0;
}

TSettingsSite* TKiv_Settings::FontSite() const {
  // Registration order decides: the earliest site that offers a factory supplies it for all.
  for (const auto& e : sites_)
    if (e.Site->SiteFontFactory() != nullptr) return e.Site;
  return nullptr;
}

TFontFactory* TKiv_Settings::CurrentFactory() const {
  TSettingsSite* site = FontSite();
  return site ? site->SiteFontFactory() : nullptr;
}

std::int32_t TKiv_Settings::ReferencePixelsPerInch() const {
  // An explicit output resolution wins, then the printer's while printing, then the factory's
  // screen value, and finally the default. The result is therefore positive even if the factory
  // reports 0.
  if (OutputPixelsPerInch > 0) return OutputPixelsPerInch;
  if (Printing && PrinterPixelsPerInch > 0) return PrinterPixelsPerInch;
  TFontFactory* factory = CurrentFactory();
  const std::int32_t ppi = factory ? factory->ScreenPixelsPerInch() : kScreenPixelsPerInch;
  return ppi > 0 ? ppi : kScreenPixelsPerInch;
}

// ---- Resources.

void TKiv_Settings::RefreshResources() {
  // Without registered sites nothing is made, which is why AddRef raises the count before calling
  // this.
  if (refCount_ <= 0) return;
  FreeResources();
  MakeResources();
}

void TKiv_Settings::MakeResources() {
  TFontFactory* factory = CurrentFactory();
  const std::int32_t ppi = ReferencePixelsPerInch();
  for (int i = 0; i < kStyleCount; ++i) {
    TFormatEntry& e = formats_[static_cast<std::size_t>(i)];
    if (e.InUse == 0) continue;
    auto& font = fonts_[static_cast<std::size_t>(i)];
    font.reset();
    e.FontHandle = nullptr;
    // Without a factory the handles stay null, yet resourcesMade_ is still set below. AddRef uses
    // that combination to notice the first site that brings a factory.
    if (!factory) continue;
    font = MakeFont(*factory, FontName, FontSize, e.Style, FontCharSet, ppi);
    e.FontHandle = font.get();
  }
  resourceFactory_ = factory;
  resourcesMade_ = true;

  // Old marks go even when no new ones follow, so switching off kivoShowAllChars drops them at the
  // next refresh.
  FreeMarks();
  if (!factory || !HasOption(kivoShowAllChars)) return;
  eolMark_ = std::make_unique<TMarkGlyph>(MakeMarkGlyph(*factory, FontSize, ppi, kiv_EOL_MARK_CHAR, false));
  tabMark_ = std::make_unique<TMarkGlyph>(MakeMarkGlyph(*factory, FontSize, ppi, kiv_TAB_MARK_CHAR, true));
  returnMark_ =
      std::make_unique<TMarkGlyph>(MakeMarkGlyph(*factory, FontSize, ppi, kiv_RETURN_MARK_CHAR, true));
  placement_.GlyphAdvances.assign(TCharPlacement::kGlyphCapacity, 0);
  placement_.CaretPositions.assign(TCharPlacement::kGlyphCapacity, 0);
}

void TKiv_Settings::FreeResources() {
  // Every font goes, also one whose entry has since been marked unused: none may outlive its
  // handle's owner or be lost when the entry is overwritten.
  for (int i = 0; i < kStyleCount; ++i) {
    // The handle is cleared before its font is destroyed, so the entry does not point at a freed
    // font.
    formats_[static_cast<std::size_t>(i)].FontHandle = nullptr;
    fonts_[static_cast<std::size_t>(i)].reset();
  }
  resourceFactory_ = nullptr;
  resourcesMade_ = false;
}

void TKiv_Settings::FreeMarks() {
  eolMark_.reset();
  returnMark_.reset();
  tabMark_.reset();
  placement_.GlyphAdvances = {};
  placement_.CaretPositions = {};
}

}  // namespace kiv
