// TCustomKiv, the editor control: it owns (or shares) a text store and shows it highlighted, and
// is driven by messages from its host through WndProc, also sending messages to itself so that
// every property change, from code, the options dialog or a highlighter, runs through one place.
//
// The class is large; its implementation is split by concern, one file each:
//   custom_kiv.cpp           construction, properties, highlighter slots, DoChange, settings refresh
//   custom_kiv_messages.cpp  WndProc and the private control messages (KM_*)
// Later concerns (highlight pipeline, editing, undo, commands, search, bookmarks, wrapping,
// loading and saving, painting, scrolling) go into custom_kiv_<concern>.cpp files of their own.
// The private hooks near the end of the class are where those concerns plug into the frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/kiv_messages.hpp"
#include "editor/kiv_types.hpp"
#include "platform/font.hpp"
#include "platform/geometry.hpp"
#include "platform/platform_services.hpp"
#include "platform/string_list.hpp"
#include "platform/window_host.hpp"
#include "settings/kiv_settings.hpp"
#include "text/ed_stream.hpp"
#include "text/index_walks.hpp"
#include "text/object_list.hpp"
#include "text/tab_columns.hpp"
#include "text/text_store.hpp"
#include "text/word_tests.hpp"

namespace kiv {

class TCustomKivParser;
class TUndoStack;

// What happens to a component an editor refers to.
enum TOperation : std::uint8_t { opInsert, opRemove };

class TCustomKiv;
using TNotifyEvent = std::function<void(TCustomKiv& sender)>;
using TAutoReplaceEvent = std::function<void(TCustomKiv& sender, TEdStream& iStream, const std::string& replaceItem,
                                             std::string& replaceWith, bool& canReplace)>;
using TBookmarkEvent = std::function<void(TCustomKiv& sender, std::int32_t index)>;
using TKeyboardActionEvent = std::function<void(TCustomKiv& sender, ActionCode& actionCode)>;
using TCustomBookmarkFreeEvent = std::function<void(TCustomKiv& sender, const std::string& bmName)>;
using TFileDropEvent = std::function<void(TCustomKiv& sender, TStrings& fileList, TPoint atPoint)>;
using TGutterClick = std::function<void(TCustomKiv& sender, std::int32_t lineNo)>;
using THyperEvent = std::function<void(TCustomKiv& sender, const std::string& hyperData, std::int32_t hyperType)>;
using TSearchFailEvent = std::function<void(TCustomKiv& sender, const std::string& searchString)>;
using TSpellWordEvent = std::function<void(TCustomKiv& sender, const std::string& spellWord, bool& result)>;
using TMacroFireEvent =
    std::function<void(TCustomKiv& sender, const std::string& templateName, std::string& replacement)>;
using TTextEvent = std::function<void(TCustomKiv& sender, CharIndex start, std::int32_t extent)>;
using TTokenSeenEvent = std::function<void(TCustomKiv& sender, std::int32_t& tokenValue, CharIndex extentStart,
                                           CharIndex extentEnd)>;
using TLineTrackEvent = std::function<void(TCustomKiv& sender, std::int32_t trackId)>;
using TMultiClickEvent = std::function<void(TCustomKiv& sender, TPoint clickPos, CharIndex charOffset)>;
// Range marks reach applications as opaque ids.
using TMarkChangeEvent = std::function<void(TCustomKiv& sender, TRangeMarkId aMark)>;
using TMarkDrawEvent = std::function<void(TCustomKiv& sender, TCanvas& aDC, const TRect* aRect, TRangeMarkId aMark)>;
using THeaderFooterEvent =
    std::function<void(TCustomKiv& sender, TCanvas& renderCanvas, TRect& renderRect, bool& transparentText)>;

constexpr int kParserSlots = 6;

class TCustomKiv : public TWindowClient, public TTextStoreClient, public TSettingsSite {
 public:
  // The services stay the host's; they must outlive the editor. A null Host is not allowed.
  explicit TCustomKiv(const TPlatformServices& services);
  ~TCustomKiv() override;
  TCustomKiv(const TCustomKiv&) = delete;
  TCustomKiv& operator=(const TCustomKiv&) = delete;

  // ---- Window client --------------------------------------------------------------------------
  void WndProc(TMessage& message) override;
  void Paint(TCanvas& canvas) override;
  // Sends a message to this control and returns its result.
  virtual std::intptr_t Int_Perform(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  // Text store client: the store asks its editors to repaint.
  void StoreRepaint() override;
  // Settings site: what the settings objects this editor registers with ask of it.
  void SiteInvalidate() override;
  TFontFactory* SiteFontFactory() override { return services_.Fonts; }

  // ---- Component model ------------------------------------------------------------------------
  // Design mode, set by a design-time host before it sets properties.
  bool Designing() const { return designing_; }
  void SetDesigning(bool designing) { designing_ = designing; }
  // Set by a host that reads the editor's properties from a stored form; Loaded ends it.
  bool Loading() const { return loading_; }
  void BeginLoading() { loading_ = true; }
  bool Destroying() const { return destroying_; }
  // Called by the host after it has set the stored properties (and after the highlighters'
  // own Loaded): attaches the highlighters in the slots and registers with the settings in use.
  virtual void Loaded();
  // A highlighter this editor holds is going away (its destructor calls this with opRemove).
  virtual void Notification(TCustomKivParser& component, TOperation operation);

  // ---- Highlighter slots ----------------------------------------------------------------------
  TCustomKivParser* GetParser(int slot) const;  // slot 1..6; null for an empty slot or a bad index
  void InstallNewParser(int slot, TCustomKivParser* parser);
  int GetActiveParser() const { return activeParser_; }
  void SetActiveParser(int n);
  TCustomKivParser* GetCurrentParser() const { return GetParser(activeParser_); }
  // The LanguageName of each non-empty slot's settings, slots 1 to 6; the list is the editor's.
  TStrings& GetLanguageNames();

  // The settings object in use: the active highlighter's, or the editor's own.
  TKiv_Settings& CurrentSettings() const { return *currentSettings_; }
  bool UsesOwnSettings() const { return currentSettings_ == ownSettings_.get(); }

  // Binds the current settings' shared key map, templates and auto-replace list to this editor
  // (the latter two through BindTemplates), so that a settings object shared by several editors
  // reports to the focused one.
  void SetUI();
  // Refreshes every editor that shares the current settings; with `rescan` the text is scanned
  // again, with `refreshFonts` the settings' fonts are remade first.
  void ShowChangesInUI(bool refreshFonts, bool rescan);
  // Opens the options dialog of the active highlighter.
  void ModifyProperties();

  // ---- Change notification --------------------------------------------------------------------
  // Fires one OnChange with the collected reasons, unless updates are locked, redraw is off or the
  // control is loading or being destroyed (the reasons then wait for the next call that gets
  // through).
  virtual void DoChange();
  // The reasons of the batch being reported; read them in OnChange. DoChange clears the
  // collection before it calls the handler, so reasons a handler adds wait for the next batch.
  TChangeReasons ChangeReasons() const { return reportedReasons_; }
  // The reasons collected since the last report.
  TChangeReasons PendingChangeReasons() const { return changeReasons_; }
  void AddChangeReason(TChangeReason reason) { changeReasons_.Include(reason); }
  bool UpdateLocked() const { return updateLocked_; }
  bool RedrawEnabled() const { return redrawEnabled_; }
  // The first line that must be scanned again before the next change notification, or null.
  TLine* PendingLine() const { return pendingLine_; }

  // ---- Highlight update pipeline (custom_kiv_highlight.cpp) -------------------------------------
  // Makes `line` the pending line; a non-null line gets lfParsePending and a pass runs at once.
  void ParseRequired(TLine* line);
  // Highlights from the first line on (export brings the whole text up to date with it).
  void ParseAllRequired();
  // One highlighting pass from a restart point before the pending line to the first line after it
  // whose token values came out unchanged. Clears the pending line whatever happens.
  void ParseText();
  // Marks the visible lines (and three more) for repaint.
  void ScreenInvalid();
  // A restart point is sought at most this many lines back along a run of one anchor value; a
  // line start inside the run is as safe a restart point as the run's own start.
  static constexpr int kMaxRestartRunLines = 16;

  // ---- Text and selection ---------------------------------------------------------------------
  TTextStore& TextStore() const { return *store_; }
  const std::shared_ptr<TTextStore>& SharedTextStore() const { return store_; }
  TRefPoint& RefPoint() { return refPoint_; }
  TChRange Selection() const { return selection_; }
  void SetSelection(CharIndex start, CharIndex end);  // KM_SELECTION set with notification
  virtual CharIndex GetSelLength() const;
  virtual CharIndex GetSelStart() const;
  virtual void SetSelLength(CharIndex count);
  virtual void SetSelStart(CharIndex index);
  bool GetModified();
  void SetModified(bool value);
  bool InsMode() const { return insMode_; }
  void SetInsMode(bool value);
  TSelLineStyle GetSelLineStyle() const { return store_->SelLineStyle; }
  void SetSelLineStyle(TSelLineStyle style) { store_->SetSelLineStyle(style); }

  // ---- Metrics --------------------------------------------------------------------------------
  std::int32_t CellWidth() const { return cellWidth_; }
  std::int32_t LineHeight() const { return lineHeight_; }
  std::int32_t VisibleColumns() const { return visibleColumns_; }
  std::int32_t VisibleRows() const { return visibleRows_; }
  std::int32_t LeftColumn() const { return leftColumn_; }
  // The x where text begins: the gutter (when shown) plus the margin.
  std::int32_t LeftRefPoint() const;

  // ---- Published properties -------------------------------------------------------------------
  std::string About;     // design-time hook; no effect
  std::string Settings;  // design-time hook; no effect
  TKiv_ClipFormats ClipCopyFormats{kivTEXT, kivRTF};
  TSaveFormat SaveFormat = sfTEXT;
  TCursor HyperCursor = crDefault;
  TKiv_PropEdPages VisiblePropEdPages = kAllPropEdPages;
  bool ReadOnly = false;
  bool WantTab = true;
  bool WantReturns = true;
  bool HideSelection = true;
  bool FlatScrollBars = false;
  TFlatScrollStyle FlatScrollBarStyle = TFlatScrollStyle::fssFLAT;
  TCharTest fn_CharIsInWord;
  TCharTest fn_CharStartsWord;

  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  TScrollStyle GetScrollBars() const { return scrollBars_; }
  virtual void SetScrollBars(TScrollStyle value);
  bool GetShowFocusLine() const { return showFocusLine_; }
  void SetShowFocusLine(bool value);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool value);

  const TFontDesc& GetFont() const { return font_; }
  void SetFont(const TFontDesc& font);

  std::int32_t GetGutter() const;
  void SetGutter(std::int32_t value);
  TColor GetGutterColor() const;
  void SetGutterColor(TColor value);
  std::int32_t GetMargin() const;
  void SetMargin(std::int32_t value);
  TColor GetMarginColor() const;
  void SetMarginColor(TColor value);
  TColor GetSelTextColor() const;
  void SetSelTextColor(TColor value);
  TColor GetSelTextBack() const;
  void SetSelTextBack(TColor value);
  std::int32_t GetRightMargin() const;
  void SetRightMargin(std::int32_t value);
  std::int32_t GetIndentStep() const;
  void SetIndentStep(std::int32_t value);
  std::string GetWrapOverride() const;
  void SetWrapOverride(const std::string& value);
  TColor Getdef_TextColor() const;
  void Setdef_TextColor(TColor value);
  TColor Getdef_BackColor() const;
  void Setdef_BackColor(TColor value);
  TFontStyles Getdef_FontStyle() const;
  void Setdef_FontStyle(TFontStyles value);
  std::string GetTabColumns() const;
  void SetTabColumns(const std::string& text);
  std::int32_t GetDefTabStop() const;  // TabDefault
  void SetDefTabStop(std::int32_t value);
  std::uint16_t GetWrapColumn() const;  // WrapAtColumn
  void SetWrapColumn(std::uint16_t value);

  TKivOptions GetOptions() const;
  void SetOptions(TKivOptions options);
  bool GetWordWrap() const;
  void SetWordWrap(bool value);
  // True when stored line `line` (0-based) exists and the column of its last character is at
  // least `column` (0-based).
  bool IsCaretWithinLine(std::int32_t column, std::int32_t line) const;
  // True when the font is fixed-pitch and kivoCaretAfterEOL is set.
  bool CanProcessCaretAfterEOL() const;

  // Format and map entries of the current settings; SetMapEntry writes only a changed value.
  TFormatEntry GetFormatEntry(Byte index) const;
  void SetFormatEntry(Byte index, const TFormatEntry& entry);
  Byte GetMapEntry(Byte tokenValue) const;
  void SetMapEntry(Byte tokenValue, Byte styleIndex);
  // The current settings' auto-replace list and code templates; the setters copy into them.
  TAutoReplace& GetAutoReplace() const { return CurrentSettings().AutoReplace(); }
  void SetAutoReplace(const TAutoReplace& value) { CurrentSettings().AutoReplace().Assign(value); }
  TCodeTemplates& GetTemplates() const { return CurrentSettings().Templates(); }
  void SetTemplates(const TCodeTemplates& value) { CurrentSettings().Templates().Assign(value); }
  // The current settings' gutter font; setting copies the font and repaints.
  const TKivFont& GetGutterFont() const;
  void SetGutterFont(const TKivFont& font);

  // A fixed informational text; setting it has no effect.
  static std::string Version();
  void SetVersion(const std::string&) {}

  // ---- Events ---------------------------------------------------------------------------------
  TAutoReplaceEvent OnAutoReplace;
  TBookmarkEvent OnBookmarkClear;
  TBookmarkEvent OnBookmarkSet;
  TNotifyEvent OnChange;
  TKeyboardActionEvent OnCommandRecognised;
  TCustomBookmarkFreeEvent OnCustomBookmarkFree;
  TFileDropEvent OnFilesDropped;
  TGutterClick OnGutterClick;
  THyperEvent OnHyperlinkClick;
  TNotifyEvent OnHyperlinkHover;
  TSearchFailEvent OnSearchFail;
  TSpellWordEvent OnSpellWord;
  TMacroFireEvent OnTemplateEvent;
  TTextEvent OnTextChange;
  TTokenSeenEvent OnTokenSeen;
  TLineTrackEvent OnTrackAdd;
  TLineTrackEvent OnTrackFree;
  TMultiClickEvent OnTripleClick;
  TMarkChangeEvent OnMarkChange;
  TMarkChangeEvent OnMarkFree;
  TMarkDrawEvent OnDrawMark;
  THeaderFooterEvent OnPrintHeaderFooter;
  TKiv_WordBreakProc OnWordBreakProc;

 protected:
  const TPlatformServices& Services() const { return services_; }
  TWindowHost& Host() const { return *services_.Host; }
  // Tells the form designer that the form changed, at design time only.
  void DesignerModified();
  // Requests that every visible line be drawn again at the next paint.
  void FullRepaint();
  bool FullRepaintRequested() const { return fullRepaint_; }
  // Asks the next selection change to keep the remembered caret column (vertical caret moves);
  // the request holds for one change.
  void KeepCaretColumn() { keepColumn_ = true; }
  // Paints what is invalid now (the "repaint" of the operations).
  void Repaint();

  // ---- Hooks of later concerns ----------------------------------------------------------------
  // Each is called by the frame at the point where that concern acts; the frame's versions do
  // the simplest correct thing (usually nothing) until the concern is built.
  // Scans the text again from the pending line (highlight pipeline).
  virtual void ParseFromPendingLine();
  // Called at the end of every highlighting pass; a hook for descendants (highlight pipeline).
  virtual void PostProcess();
  // Frees every line's stored formats and makes the first line pending (highlight pipeline).
  virtual void InvalidateFormats();
  // Marks `line` and every later line for highlighting again (highlight pipeline).
  virtual void MarkLinesChanged(TLine* line);
  // Brings the caret into view (scrolling).
  virtual void CaretIntoView();
  // Updates the scroll bars to the text and the view (scrolling).
  virtual void UpdateScrollBars();
  // Scrolls so that `line` is the top line / `column` the left column (scrolling).
  virtual void ScrollToTopLine(std::int32_t line);
  virtual void ScrollToLeftColumn(std::int32_t column);
  // Splits the text lines again at the wrap width, all of them (wrapping).
  virtual void ReformatAllLines();
  // Rebuilds the set of movement commands from the key map (commands).
  virtual void RebuildMoveCommands();
  // Makes the current settings' templates and auto-replace list fire into this editor
  // (templates).
  virtual void BindTemplates();
  // Recomputes the character width and line height from the font (painting).
  virtual void RecomputeMetrics();
  // Called by the key map when a key sequence is complete (commands).
  virtual void KeyRecognised(ActionCode& actionCode);
  // Writes the selection in the format that `flags` selects (export).
  virtual void ExportSelection(TStream& stream, std::uintptr_t flags);
  // The window must be made again (border or scroll bar change).
  virtual void RecreateWnd();
  // Tells the platform whether files dropped from the shell are accepted (drag and drop).
  virtual void AcceptDroppedFiles(bool accept);

 private:
  // Message handlers (custom_kiv_messages.cpp).
  void KmSelection(TMessage& m);
  void KmOptions(TMessage& m);
  void KmUpdateLock(TMessage& m);
  void KmTopLine(TMessage& m);
  void KmLeftColumn(TMessage& m);
  void KmExportBuffer(TMessage& m);
  void KmSettingsChanged(TMessage& m);
  void KmSetStyles(TMessage& m);
  void KmGetStyles(TMessage& m);
  void KmUndoStack(TMessage& m);
  void KmTextStore(TMessage& m);
  void KmPendingLine(TMessage& m);
  void KmIdentify(TMessage& m);
  void WmSize(TMessage& m);
  void WmSetFocus(TMessage& m);
  void WmKillFocus(TMessage& m);
  void WmSetRedraw(TMessage& m);
  void WmGetDlgCode(TMessage& m);
  void CmFontChanged(TMessage& m);
  void CmEnabledChanged(TMessage& m);

  // Visible columns and rows from the client size and the metrics.
  void RecomputeVisibleArea();
  // Applies a new selection: clamps, repaints the lines of both, notifies.
  void ApplySelection(TChRange requested, bool quiet);
  // Marks the lines holding [range.Start, range.End] for repaint.
  void MarkRangeForRepaint(TChRange range);
  // The first line, its number and the last line number of a KM_SETSTYLES/KM_GETSTYLES range;
  // false when the range holds no line.
  bool StylesRange(std::intptr_t pairParam, TLine*& first, std::int32_t& firstNo, std::int32_t& last) const;
  // Switches the settings in use after the active slot changed.
  void SwitchSettings(TKiv_Settings* next);
  void RememberOptions();
  bool WrapDiffers(const TKiv_Settings& s) const;
  // Uses another text store (KM_TEXTSTORE).
  void SetTextBuffer(std::shared_ptr<TTextStore> store);
  bool LineInStore(const TLine* line) const;
  // Stores a settings value and refreshes the editors that share it.
  template <typename T>
  void StoreSetting(T& field, T value, bool fullRepaint);

  TPlatformServices services_;
  std::shared_ptr<TTextStore> store_;
  std::unique_ptr<TKiv_Settings> ownSettings_;
  TKiv_Settings* currentSettings_ = nullptr;
  std::array<TCustomKivParser*, kParserSlots> parsers_{};
  int activeParser_ = 1;
  std::uint32_t rememberedOptions_ = 0;
  std::int32_t rememberedWrapColumn_ = 0;
  bool wrapChanged_ = false;
  bool reparseOnChange_ = true;

  TChRange selection_;
  TRefPoint refPoint_;
  std::int32_t leftColumn_ = 0;
  std::int32_t cellWidth_ = 8;
  std::int32_t lineHeight_ = 0;
  std::int32_t visibleColumns_ = 1;
  std::int32_t visibleRows_ = 1;
  std::int32_t clientWidth_ = 0;  // at the last size change, to tell when wrapping must follow it
  // The caret column remembered at the last selection change that did not keep it; vertical
  // caret moves keep it (KeepCaretColumn).
  std::int32_t caretColumn_ = 0;
  bool keepColumn_ = false;

  TChangeReasons changeReasons_;
  TChangeReasons reportedReasons_;
  bool fullRepaint_ = false;
  TLine* pendingLine_ = nullptr;
  bool updateLocked_ = false;
  bool redrawEnabled_ = true;
  bool insMode_ = true;
  bool showFocusLine_ = false;
  bool enabled_ = true;
  bool fixedPitch_ = true;
  TBorderStyle borderStyle_ = bsSingle;
  TScrollStyle scrollBars_ = ssBoth;
  TFontDesc font_;
  bool handlingFontChange_ = false;

  bool designing_ = false;
  bool loading_ = false;
  bool destroying_ = false;

  TStringList languageNames_;
  // Handlers this editor gives to shared objects (a settings object's key map) hold a weak
  // reference to this, so that a handler left behind after the editor is gone does nothing.
  std::shared_ptr<TCustomKiv*> self_;
};

}  // namespace kiv
