// The settings object: everything about how an editor looks and reacts that is not the text
// (style table and token map, editable style names, option word, margins, gutter, tab stops,
// fonts, keyword tables, key map), with its byte-exact stream form and the fonts of its styles.
//
// Sharing. This is the one object the editors share. Its owner (an editor for its private
// settings, a highlighter for the settings its script fills) holds it by std::unique_ptr and
// alone decides its lifetime. Every party that draws with it (each editor using it, and each
// editor a highlighter scans for) registers with AddRef(site) and leaves with Release(site).
// Registrations are counted per site; RefCount is their sum, so a site that leaves twice cannot
// take another's fonts away. The platform resources (one font per defined style, the
// show-all-characters marks) exist only while somebody is registered. They are made by the font
// factory of the earliest registered site that offers one, for ReferencePixelsPerInch; when that
// site leaves, the next site's factory remakes them, so editors of different hosts can share one
// object. The owner must see every site released before it destroys the object: registrations
// do not keep it alive.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/keywords.hpp"
#include "platform/byte_set.hpp"
#include "platform/code_page.hpp"
#include "platform/colors.hpp"
#include "platform/font.hpp"
#include "platform/font_factory.hpp"
#include "platform/string_list.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"
#include "settings/format_entry.hpp"
#include "settings/keyboard_action_controller.hpp"
#include "settings/keyword_definitions.hpp"
#include "settings/kiv_base.hpp"
#include "settings/kiv_font.hpp"
#include "settings/kiv_options.hpp"
#include "settings/mark_glyph.hpp"
#include "text/tab_columns.hpp"

namespace kiv {

// A party registered with a settings object (an editor). The object calls it back to repaint
// and asks it for the font service of its host.
class TSettingsSite {
 public:
  virtual ~TSettingsSite() = default;
  // Repaint: something every site draws with (the gutter font) has changed.
  virtual void SiteInvalidate() = 0;
  // The factory fonts for this site are made with; null when the site makes no fonts.
  virtual TFontFactory* SiteFontFactory() = 0;
};

// A new font of `faceName` at `size` points with the style bits (bold, italic, underline,
// strike-out; others ignored) and character set, for a device of `pixelsPerInch`.
std::unique_ptr<TPlatformFont> MakeFont(TFontFactory& factory, const std::string& faceName, std::int32_t size,
                                        TFontStyles style, Byte charSet, std::int32_t pixelsPerInch);

// The platform's character-placement result that painting fills in show-all-characters mode.
struct TCharPlacement {
  static constexpr std::int32_t kGlyphCapacity = 2048;
  std::int32_t StructSize = 36;
  std::int32_t GlyphCapacity = kGlyphCapacity;
  std::vector<std::int32_t> GlyphAdvances;   // kGlyphCapacity entries while allocated
  std::vector<std::int32_t> CaretPositions;  // kGlyphCapacity entries while allocated
};

class TKiv_Settings : public TKiv_Base {
 public:
  static constexpr int kEditableEntryCount = 25;
  static constexpr int kStyleCount = 256;
  // The version of a copy that is not inside a stored highlighter: every part is present.
  static constexpr std::int32_t kNoStreamVersion = 0x7FFFFFFF;
  // Stored forms of this version and below have no gutter font.
  static constexpr std::int32_t kLastVersionWithoutGutterFont = 50;

  TKiv_Settings();
  ~TKiv_Settings() override;
  TKiv_Settings(const TKiv_Settings&) = delete;
  TKiv_Settings& operator=(const TKiv_Settings&) = delete;

  const char* ClassName() const override { return "TKiv_Settings"; }
  void SaveToStream(TStream& stream) const override;
  // Replaces the settings with the stream's. The stream is read in full first, so a short or
  // malformed one raises and leaves the object as it was. On success the fonts are freed (not
  // remade: the owner calls RefreshResources).
  void LoadFromStream(TStream& stream) override;
  // The stream form's copy, and the code page, which the stream form does not hold.
  void Assign(const TKiv_Base& source) override;

  // Every stored value back to its default, the key map to a copy of the default map, the
  // auto-replace list cleared and the templates emptied. Frees the style fonts, the keyword
  // tables and the trie; the registrations, Printing, StreamVersion and the gutter font stay.
  // Fonts are not remade.
  void Reset();

  // ---- Plain values, read and written directly by editors, compiler, dialogs and styles.
  std::string SampleText;              // preview text of the options dialog
  std::string LanguageName;            // "<Custom language>"
  std::string WrapOverrideMarks;       // ">|:"
  Byte FontCharSet = DEFAULT_CHARSET;  // of the text font
  std::uint32_t OptionFlags = kDefaultOptionFlags;
  std::int32_t Margin = 2;        // left margin inside the text area
  std::int32_t RightMargin = 80;  // column of the visible right margin
  std::int32_t WrapAtColumn = 0;  // 0 wraps at the window edge
  std::int32_t Gutter = 34;       // gutter width
  std::int32_t IndentStep = 1;    // block indent step
  TColor MarginColor = clWhite;
  TColor GutterColor = clBtnFace;
  TColor SelTextColor = clHighlightText;
  TColor SelTextBack = clHighlight;
  std::string FontName;        // "Courier New"
  std::int32_t FontSize = 10;  // points
  // The matching colour follows the system default instead of the stored one.
  bool MarginColorDefault = false;
  bool SelTextColorDefault = false;
  bool SelTextBackDefault = false;
  bool GutterColorDefault = false;
  // Fonts are made for the printer while printing code has this set.
  bool Printing = false;
  std::int32_t PrinterPixelsPerInch = 300;
  // Set by printing code while it has published an output canvas of this resolution (0: none);
  // it then wins over the printer and the screen.
  std::int32_t OutputPixelsPerInch = 0;
  // Version of the enclosing stored form while one is saved or loaded; the gutter font is
  // stored only above 50.
  std::int32_t StreamVersion = kNoStreamVersion;
  // ---- Code page (code_page.hpp) ----
  // How the editors that use these settings read a text that has no code page of its own
  // (TCustomKiv::SetCodePage, loading with DetectCodePage). The stream form has no place for it
  // that older readers would skip (every stored highlighter holds that form), so it is not
  // stored: Assign copies it, LoadFromStream and Reset leave it. Windows-1252 at first.
  TCodePage CodePage = cpWindows1252;

  // ---- Options.
  bool HasOption(TKivOption o) const { return (OptionFlags & OptionFlag(o)) != 0; }
  TKivOptions GetOptions() const { return FlagsToOptions(OptionFlags); }
  // Replaces the bits the set carries; bits that carry no option are kept.
  void SetOptions(TKivOptions options);

  // ---- Default tab width: never below 1, however it is set or loaded.
  std::int32_t GetDefTabStop() const { return defTabStop_; }
  void SetDefTabStop(std::int32_t width) { defTabStop_ = width < 1 ? 1 : width; }

  // ---- Tab stops: columns 0-based and ascending, -1 = none.
  const TTabStops& TabStops() const { return tabStops_; }
  void SetTabStops(const TTabStops& stops) { tabStops_ = stops; }
  // An index outside 0..31 raises EKiv "Tab stop index out of range (%d)".
  void SetTabStop(int index, std::int32_t column);
  // -1 for an index outside 0..31.
  std::int32_t GetTabStop(int index) const;
  TTabSettings TabSettings() const { return TTabSettings{&tabStops_, defTabStop_}; }

  // ---- Style table and token map.
  const TFormatEntry& GetFormatEntry(Byte index) const { return formats_[index]; }
  // Copies every field except FontHandle, which stays the font this object made for the index
  // (the new style shows after RefreshResources). Entry 0, the default style, stays in use.
  void SetFormatEntry(Byte index, const TFormatEntry& entry);
  Byte GetMapEntry(Byte tokenValue) const { return styleMap_[tokenValue]; }
  void SetMapEntry(Byte tokenValue, Byte styleIndex) { styleMap_[tokenValue] = styleIndex; }
  // The style of a token value, for painting.
  const TFormatEntry& FormatOfToken(Byte tokenValue) const { return formats_[styleMap_[tokenValue]]; }
  const std::array<Byte, kStyleCount>& StyleMap() const { return styleMap_; }
  // True when a defined entry is a hyperlink style.
  bool GetHasActiveSites() const;
  bool HasActiveSites() const { return GetHasActiveSites(); }

  // ---- Editable styles, slots 1..25.
  // An empty entry for an index outside 1..25.
  TEditableEntry GetEditableEntry(int index) const;
  // The name is cut to 25 characters; an index outside 1..25 raises EKiv
  // "Editable style index out of range (%d)".
  void SetEditableEntry(int index, const TEditableEntry& entry);
  // The name users see for a style: that of the first editable entry that edits it (the list
  // ends at the first empty name); "Plain" for an unnamed style 0 and "#n" for any other unnamed
  // style n. Listings of highlighted text (reference outputs, `kiv tokens --names`) use it.
  std::string StyleName(Byte style) const;

  // ---- Keyword tables (see keyword_definitions.hpp) and their trie.
  // Defines the table, then rebuilds the trie (whose duplicate-word error then propagates, the
  // table staying defined).
  void DefineKeywordTable(const TByteSet& states, const std::string& charSet, const TStrings& words,
                          bool caseSensitive);
  void InvalidateKeywordTrie();
  const TKeywordTables* KeywordTables() const { return keywordTables_.get(); }
  int KeywordTableCount() const { return kiv::KeywordTableCount(keywordTables_.get()); }
  // Null until a table exists. The scanner sets its ActiveStates before matching.
  TKeywords* KeywordTrie() const { return keywordTrie_.get(); }

  // ---- Owned sub-objects.
  TAutoReplace& AutoReplace() { return *autoReplace_; }
  const TAutoReplace& AutoReplace() const { return *autoReplace_; }
  TCodeTemplates& Templates() { return *templates_; }
  const TCodeTemplates& Templates() const { return *templates_; }
  TKeyboardActionContoller& KeyController() { return *keyController_; }
  const TKeyboardActionContoller& KeyController() const { return *keyController_; }

  // ---- Gutter (line number) font; every change repaints the sites.
  TKivFont& GutterFont() { return gutterFont_; }
  const TKivFont& GutterFont() const { return gutterFont_; }
  void SetGutterFont(const TKivFont& font) { gutterFont_.Assign(font); }
  // Asks every registered site to repaint, in registration order; a site that raises is skipped.
  void GutterFontChange(TKivFont& sender);

  // ---- Sharing and resources.
  void AddRef(TSettingsSite& site);
  // Does nothing for a site that is not registered.
  void Release(TSettingsSite& site);
  std::int32_t RefCount() const { return refCount_; }
  // The registered sites in registration order.
  std::vector<TSettingsSite*> Sites() const;
  // Outstanding registrations of `site`.
  int RegistrationsOf(const TSettingsSite& site) const;
  // Remakes the resources while somebody is registered.
  void RefreshResources();
  // Makes a font for every defined style and, in show-all-characters mode, the marks and the
  // placement buffers. Without a site that offers a font factory nothing is made.
  void MakeResources();
  // Frees the style fonts; marks and placement buffers stay until the next MakeResources.
  void FreeResources();
  // The resolution fonts are made for: the published output canvas, else the printer while
  // Printing, else the screen of the factory fonts are made with.
  std::int32_t ReferencePixelsPerInch() const;

  const TMarkGlyph* EolMark() const { return eolMark_.get(); }
  const TMarkGlyph* ReturnMark() const { return returnMark_.get(); }
  const TMarkGlyph* TabMark() const { return tabMark_.get(); }
  TCharPlacement& Placement() { return placement_; }
  const TCharPlacement& Placement() const { return placement_; }

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override { return std::make_unique<TKiv_Settings>(); }

 private:
  struct TSiteEntry {
    TSettingsSite* Site;
    int Count;
  };
  // The earliest registered site that offers a font factory, or null.
  TSettingsSite* FontSite() const;
  TFontFactory* CurrentFactory() const;
  void FreeMarks();
  // Reads the stream form into `target` (a fresh object); true when it held the gutter font.
  static bool ReadStream(TStream& stream, TKiv_Settings& target);
  // Takes the stored state of `loaded`, a fresh object that ReadStream filled.
  void AdoptLoaded(TKiv_Settings& loaded, bool gutterRead);

  std::array<TEditableEntry, kEditableEntryCount> editableEntries_;
  std::int32_t defTabStop_ = 4;
  TTabStops tabStops_;
  std::unique_ptr<TKeyboardActionContoller> keyController_;
  std::unique_ptr<TAutoReplace> autoReplace_;
  std::unique_ptr<TCodeTemplates> templates_;
  std::array<Byte, kStyleCount> styleMap_{};
  std::array<TFormatEntry, kStyleCount> formats_;
  // The fonts behind formats_[i].FontHandle.
  std::array<std::unique_ptr<TPlatformFont>, kStyleCount> fonts_;
  // Whether MakeResources has run since the last FreeResources, and the factory it used.
  bool resourcesMade_ = false;
  TFontFactory* resourceFactory_ = nullptr;
  std::int32_t refCount_ = 0;
  std::unique_ptr<TKeywordTables> keywordTables_;
  std::unique_ptr<TKeywords> keywordTrie_;
  std::unique_ptr<TMarkGlyph> eolMark_;
  std::unique_ptr<TMarkGlyph> returnMark_;
  std::unique_ptr<TMarkGlyph> tabMark_;
  TCharPlacement placement_;
  TKivFont gutterFont_;
  std::vector<TSiteEntry> sites_;
};

}  // namespace kiv

#pragma GCC visibility pop
