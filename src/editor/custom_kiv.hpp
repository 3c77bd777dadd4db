// TCustomKiv, the editor control: it owns (or shares) a text store and shows it highlighted, and
// is driven by messages from its host through WndProc, also sending messages to itself so that
// every property change, from code, the options dialog or a highlighter, runs through one place.
//
// The class is large; its implementation is split by concern, one file each:
//   custom_kiv.cpp           construction, properties, highlighter slots, DoChange, settings refresh
//   custom_kiv_messages.cpp  WndProc and the private control messages (KM_*)
//   custom_kiv_columns.cpp   index walks, columns and tabs, pixels, words, metrics, tab and
//                            wrap properties
//   ../render/custom_kiv_paint.cpp, ../render/custom_kiv_scroll.cpp  painting and scrolling
// Later concerns (highlight pipeline, editing, undo, commands, search, bookmarks, wrapping,
// loading and saving) go into custom_kiv_<concern>.cpp files of their own.
// The private hooks near the end of the class are where those concerns plug into the frame.
#pragma once
#pragma GCC visibility push(default)

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/kiv_caret_control.hpp"
#include "editor/kiv_messages.hpp"
#include "editor/kiv_published.hpp"
#include "editor/kiv_types.hpp"
#include "editor/skip_table.hpp"
#include "editor/text_writers.hpp"
#include "platform/font.hpp"
#include "platform/geometry.hpp"
#include "platform/image_list.hpp"
#include "platform/memory_stream.hpp"
#include "platform/platform_services.hpp"
#include "platform/shift_state.hpp"
#include "platform/string_list.hpp"
#include "platform/window_host.hpp"
#include "settings/kiv_settings.hpp"
#include "text/ed_stream.hpp"
#include "text/index_walks.hpp"
#include "text/line_track.hpp"
#include "text/object_list.hpp"
#include "text/tab_columns.hpp"
#include "text/tab_expansion.hpp"
#include "text/text_store.hpp"
#include "text/undo_stack.hpp"
#include "text/word_tests.hpp"

namespace kiv {

class TCustomKivParser;
class TREParser;
class TUndoStack;
class TKivStrings;
class TTemplatePopup;
class TMacroKeywords;
// ---- Painting types (render/render_data.hpp) ----
struct TRenderData;
struct TLineDrawData;
class TKivPainter;
// ---- Clipboard, drag and drop (render/custom_kiv_clipboard.cpp, render/custom_kiv_dragdrop.cpp) ----
class TKivDropTarget;
class TKivDataObject;

// What happens to a component an editor refers to.
enum TOperation : std::uint8_t { opInsert, opRemove };

constexpr int kParserSlots = 6;

class TCustomKiv : public TKivPublished,
                   public TWindowClient,
                   public TTextStoreClient,
                   public TSettingsSite,
                   public TUndoClient {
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
  // Another editor of the store frees lines: a pending line among them becomes `replacement`.
  void StoreLinesFreeing(const TLine* first, const TLine* last, TLine* replacement) override;
  // The text's code page changed.
  void StoreFormatChanged() override;
  // Settings site: what the settings objects this editor registers with ask of it.
  void SiteInvalidate() override;
  TFontFactory* SiteFontFactory() override { return services_.Fonts; }

  // ---- Component model ------------------------------------------------------------------------
  // Design mode, set by a design-time host before it sets properties.
  bool Designing() const { return designing_; }
  // Entering design mode revokes the window's drop target; leaving it registers it again.
  void SetDesigning(bool designing);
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
  // The registry store of the editor's host (null when it offers none): the highlighters
  // attached to the editor keep their styles there.
  TRegistryStore* HostRegistry() const { return services_.Registry; }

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
  // ---- Options dialog (src/dialogs/options_dialog.cpp) ----
  // Cleared in the options dialog's preview: a change of this editor's font (its FontChanged and
  // font-change message) is not copied into the settings object, which the dialog writes itself.
  bool CopyFontToSettings = true;
  // ---- end of options dialog ----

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
  // True after any change of the text since it was loaded or saved (SetModified(false)); undoing
  // back to that state makes it false again. Independent of whether undo records are kept.
  bool GetModified();
  void SetModified(bool value);
  bool InsMode() const { return insMode_; }
  void SetInsMode(bool value);
  TSelLineStyle GetSelLineStyle() const { return store_->SelLineStyle; }
  void SetSelLineStyle(TSelLineStyle style) { store_->SetSelLineStyle(style); }

  // ---- Undo and redo (custom_kiv_undo.cpp) -----------------------------------------------------
  std::shared_ptr<TUndoStack> MakeUnDoStack() const;
  std::int32_t GetUndoMemUsed() const;
  // Builds a record and logs it; `arg` is a selection start, a group kind or id; `value` a
  // selection end or a marker tag; `text` (kind 1) is copied.
  void PushDoUndoOp(std::int32_t kind, std::int32_t arg, std::int32_t value, const Byte* text = nullptr,
                    std::int32_t textLength = 0);
  // The logging entry point (see the types in custom_kiv_undo.cpp).
  void DoUndoNotify(std::int32_t type, std::int32_t kind, const Byte* data = nullptr,
                    std::int32_t dataLength = -1);
  // Type 4, kind 1: starts capturing the import of `data`, keeping a copy of its bytes from its
  // position to its end (the position is left as it was). Other types as above, without data.
  void DoUndoNotify(std::int32_t type, std::int32_t kind, TStream& data);
  void UndoTransBegin(std::int32_t id);
  void UndoTransEnd(std::int32_t id);
  void DoUndo() override;
  void DoReDo() override;
  bool UndoEnabled() const { return undoEnabled_; }
  bool UndoReplaying() const { return undoReplaying_; }
  bool CapturePending() const { return capturePending_; }

  // ---- Editing operations (custom_kiv_edit.cpp) -----------------------------------------------
  // Inserts at the (empty) selection; count -1 means up to the NUL, otherwise `count` bytes (NUL
  // included) are inserted. Returns the characters stored; all or nothing.
  std::int32_t InsertSel(const Byte* text, std::int32_t count);
  std::int32_t InsertSel(const std::string& text) {
    return InsertSel(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int32_t>(text.size()));
  }
  // Replaces the selection with the NUL-terminated text (null deletes it) as one undo step; all
  // or nothing: when it fails (a raising OnTextChange), the text and the log are as they were.
  // The string form inserts every byte of the string, NUL included.
  void DoReplaceSel(const Byte* text);
  void DoReplaceSel(const std::string& text) {
    ReplaceSelection(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int32_t>(text.size()));
  }
  // Fill characters from one column to another; inserted at once unless `onlyBuild`.
  std::string FormPadding(std::int32_t fromColumn, std::int32_t toColumn, bool onlyBuild);
  void DoIndent(std::int32_t count, std::int32_t flags);
  void DoUndent(std::int32_t count);
  TPoint GetCPos();
  void SetCPos(TPoint pos);
  void SelectAll();
  void ClearSelection();
  // The characters of [start, end) of the text, line ends as stored (CR).
  std::string GetTextRange(CharIndex start, CharIndex end);
  // The store's range marks.
  TObjectList& RangeMarks() const { return *store_->RangeMarks; }

  // ---- Commands and keyboard (custom_kiv_keyboard.cpp, custom_kiv_commands.cpp) ---------------
  // Key input arrives as WM_KEYDOWN / WM_SYSKEYDOWN, WM_CHAR and WM_KEYUP / WM_SYSKEYUP with the
  // virtual key or the character in WParam; the modifiers are read from the host's key state.
  // A key-down goes to the code templates, then the auto-replace list, then the key map, whose
  // recognised sequences run ExecuteCommand; a character that no key-down consumed is typed.
  //
  // Performs an editor command (TCommandAction, 0..45; other codes do nothing); `data` is not
  // used; `extend` keeps the selection's anchor where a movement command moves the caret.
  virtual void ExecuteCommand(ActionCode code, std::int32_t data, bool extend);
  // Rebuilds the movement keys from the key map in use: the keys that begin a sequence bound to a
  // movement command or to Backspace. Shift with one of them extends the selection instead of
  // reaching the key map as part of the stroke.
  void MakeMoveSet();
  bool IsMoveKey(Byte virtualKey) const { return moveKeys_.test(virtualKey); }
  // Set while the last key-down was consumed: the character that follows it is not typed.
  bool CommandHandled() const { return commandHandled_; }
  // Shift was down at the last key-down.
  bool ShiftHeld() const { return shiftHeld_; }
  // Prints the text lines of the selection (printing: render/custom_kiv_print.cpp).
  virtual void PrintSelection();
  // Gives the editor's window the keyboard focus.
  void SetFocus() { Host().SetFocus(); }

  // ---- Template firing and the pop-up list (template_firing.cpp, template_popup.*) -----------
  // The fire handler of the current settings' templates and auto-replace list: replaces `name`,
  // which ends at the caret, with `text` (for an empty name, the selection). OnTemplateEvent
  // (templates) and OnAutoReplace (auto-replace) may change the text; for auto-replace the
  // word-boundary rule and OnAutoReplace may refuse the fire, which then changes nothing.
  void TemplateFire(TMacroKeywords& sender, const std::string& name, std::string& text);
  // The pop-up list of templates this editor opened last, or null; it may be hidden.
  TTemplatePopup* TemplatePopup() const { return templatePopup_.get(); }

  // ---- Bookmarks, marks and line tracks (custom_kiv_bookmarks.cpp) ---------------------------
  // Line numbers here count from 1 (0 counts as 1). Numbered bookmarks 0..9: an index above 9
  // raises "Bookmark index range error". Line -1 means the caret's line and column.
  void SetBookmark(std::int32_t index, std::int32_t line, std::int32_t column);
  void JumpToBookmark(std::int32_t index);
  bool IsBookmarkSet(std::int32_t index, std::int32_t& line, std::int32_t& column);
  void ClearBookmark(std::int32_t index);
  // Named bookmarks (names compared without regard to case).
  void AddCustomBookmark(const std::string& name, CharIndex position);
  bool GotoCustomBookmark(const std::string& name);
  void RemoveCustomBookmark(const std::string& name);
  CharIndex HasCustomBookmark(const std::string& name) const;  // -1 when there is none
  // Names with their positions as objects, in a list owned by the text store.
  TStrings& GetCustBMList();
  void CustomBookmarksToStream(TStream& stream) const;
  void CustomBookmarksFromStream(TStream& stream);
  // Range marks. A handle that is not (or no longer) a mark of this text finds nothing: the
  // queries answer false, 0 or -1 (positions) and the setters change nothing.
  virtual TRangeMarkId AddMark(CharIndex start, std::int32_t length, std::int32_t userData);
  void RemoveMark(TRangeMarkId mark);
  bool IsMarkIDValid(TRangeMarkId mark) const;
  // The mark at the range, when it overlaps [start, start + length].
  virtual bool IsMarkPresent(CharIndex start, std::int32_t length, TRangeMarkId& mark) const;
  bool NextMark(TRangeMarkId& mark) const;
  bool PrevMark(TRangeMarkId& mark) const;
  TRangeMarkId GetFirstMark() const;  // 0 when there is none
  TRangeMarkId GetLastMark() const;
  virtual CharIndex GetMarkStartPos(TRangeMarkId mark) const;
  virtual CharIndex GetMarkEndPos(TRangeMarkId mark) const;
  virtual void SetMarkStartPos(TRangeMarkId mark, CharIndex index);
  virtual void SetMarkEndPos(TRangeMarkId mark, CharIndex index);
  // Lines and columns from 1; columns are tab-expanded.
  bool GetMarkExtents(TRangeMarkId mark, std::int32_t& startLine, std::int32_t& startColumn,
                      std::int32_t& endLine, std::int32_t& endColumn);
  void SetMarkExtents(TRangeMarkId mark, std::int32_t startLine, std::int32_t startColumn,
                      std::int32_t endLine, std::int32_t endColumn);
  std::int32_t GetMarkUserData(TRangeMarkId mark) const;
  void SetMarkUserData(TRangeMarkId mark, std::int32_t data);
  void ClearCustomMarks();
  // Line tracks: identifiers that follow their line. An identifier this editor does not know
  // (never handed out, or its track is gone) raises "Invalid track ID (%d)".
  TTrackId AddLineTrack(std::int32_t line, std::int32_t data);  // -1 when there is no such line
  void RemoveLineTrack(TTrackId id);
  bool IsLineTrackIDValid(TTrackId id) const;
  std::int32_t GetLineTrackData(TTrackId id) const;
  void SetLineTrackData(TTrackId id, std::int32_t data);
  TTrackId GetFirstLineTrackID() const;  // -1 when there is none
  TTrackId NextLineTrackID(TTrackId id) const;
  void ClearLineTracks();
  std::int32_t LineTrackIDToLineNo(TTrackId id) const;
  TTrackId GetFirstTrackIDOnLine(std::int32_t line);
  // Gutter glyphs 1..16 and line colours (-1 none); a missing line is ignored.
  std::uint16_t GetLineGlyph(std::int32_t line);
  void SetLineGlyph(std::int32_t line, std::uint16_t glyphs);
  void AddLineGlyph(std::int32_t glyph, std::int32_t line);
  void RemoveLineGlyph(std::int32_t glyph, std::int32_t line);
  bool LineHasGlyph(std::int32_t glyph, std::int32_t line);
  TColor GetLineColor(std::int32_t line);
  void SetLineColor(std::int32_t line, TColor color);
  TColor GetLineTextColor(std::int32_t line);
  void SetLineTextColor(std::int32_t line, TColor color);

  // ---- Line re-wrapping (custom_kiv_wrap.cpp) --------------------------------------------------
  // Cuts the text lines from the one holding `first` (null: the first) to the one holding `last`
  // (null: the last) again under the wrap options, carrying styles, decorations and tracks over.
  void UpdateFormat(TLine* first, TLine* last);
  // The wrap width in characters.
  std::int32_t WrapWidth() const;
  // While a canvas is set, re-wrapping measures with the fonts made for that canvas's resolution
  // (the plain-text font and the cell width it gives) instead of the screen's, so that lines are
  // cut as they come out on it: a page render sets its page canvas here for the time it renders
  // and null afterwards. The canvas is used, not owned.
  void SetWrapMeasureCanvas(TCanvas* canvas) { wrapMeasureCanvas_ = canvas; }
  TCanvas* WrapMeasureCanvas() const { return wrapMeasureCanvas_; }

  // ---- Export and import (custom_kiv_export.cpp) -----------------------------------------------
  // Export flags: 1 plain text with CR LF, 2 RTF, 4 HTML, 8 LF line ends; 2 wins over 4, 4 over 8.
  static constexpr Byte kExportCRLF = 1;
  static constexpr Byte kExportRTF = 2;
  static constexpr Byte kExportHTML = 4;
  static constexpr Byte kExportUNIX = 8;
  // Write the selection at the stream's position; HTML and RTF highlight the whole text first.
  void DoExport(TStream& stream, Byte flags);
  void DoExportUNIX(TStream& stream);
  // The selection with its line ends as loaded (the lines' own, else LineEndStyle): sfKEEP.
  void DoExportKept(TStream& stream);
  void DoExportHTML(TStream& stream);
  void DoExportRTF(TStream& stream);
  // Replaces the selection with the stream's bytes from its position to its end, as one undo
  // step; the flag is accepted and not used.
  void DoImport(TStream& stream, bool flag = false);
  // Reduces pasted HTML to what the source kinds ask for.
  static void ProcessTextFormat(std::string& text, TSourceTypes sourceTypes);
  // Printed and exported as the document's title; LoadFromFile and SaveToFile set it to the file
  // name when kivoTitleAsFilename is set.
  std::string DocumentTitle;
  // The HTML header's date and contact address; a null date source writes today's date in the
  // locale's short form.
  std::function<std::string()> ExportDateText;
  std::string ExportContactAddress = "kiv@localhost";

  // ---- Text access, loading and saving (custom_kiv_text_io.cpp) ---------------------------------
  // Replace the whole text. A failed load leaves the text, the highlighter and redrawing as they
  // were; a successful one clears the undo log and the Modified flag and selects (0, 0).
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  // Write the whole text in SaveFormat. Saving to a file replaces it only when the whole text
  // was written (a temporary file renamed over it).
  void SaveToStream(TStream* stream);
  void SaveToStream(TStream& stream) { SaveToStream(&stream); }
  void SaveToFile(const std::string& fileName);
  // Stored characters (a line end counting one) and the store's undo log.
  std::int32_t GetNumChars() const { return store_ != nullptr ? store_->NumChars : 0; }
  const std::shared_ptr<TUndoStack>& GetUndoStack() const { return store_->UndoStack; }
  // Characters of the whole text read out in SelLineStyle (a line end counting two with lsCRLF).
  std::int32_t GetTextLen();
  // Copy at most size - 1 bytes and a NUL into the buffer; return the bytes copied.
  std::int32_t GetTextBuf(char* buffer, std::int32_t size);
  std::int32_t GetSelTextBuf(char* buffer, std::int32_t size);
  // The whole text / the selection in SelLineStyle.
  std::string GetText();
  std::string GetSelText();
  void SetTextBuf(const char* text);
  void SetSelTextBuf(const char* text);
  void SetSelText(const std::string& text);
  // Empties the text and the undo log.
  void Clear();
  // The text as a list of its lines.
  TKivStrings& Lines();
  void SetLines(const TStrings& lines);

  // ---- Text format: code page, line ends, byte-order mark (custom_kiv_text_format.cpp) --------
  // Character indexes, offsets, lengths and the selection count bytes in every code page (so the
  // store, the scanner, undo and the stored forms are the same for all). In UTF-8 text a
  // character is a code point of one to four bytes, or one invalid byte shown as a stand-in and
  // kept: caret moves, deletion, word moves, the mouse and the column and pixel conversions step
  // over whole characters (an index inside a sequence belongs to its character), and a column is
  // a cell (two for an East Asian wide character).
  //
  // The code page the text is read in: the text's own (every editor of the store shares it),
  // else the current settings' (TKiv_Settings::CodePage).
  TCodePage GetCodePage() const { return store_->CodePage ? *store_->CodePage : currentSettings_->CodePage; }
  // Gives the text a code page of its own; the editors of the store re-measure and repaint.
  void SetCodePage(TCodePage codePage);
  bool Utf8() const { return GetCodePage() == cpUTF8; }
  // While set, LoadFromStream (and everything that loads through it) gives the text the code
  // page it finds: UTF-8 for a UTF-8 byte-order mark or text that is valid UTF-8 (ASCII is),
  // else Windows-1252. Off at first: the code page in force stays.
  bool DetectCodePage = false;
  // The text's line-end style: what the last load found (the most frequent of a mixed text;
  // CR LF for a text without line ends until one is set), and what saving with sfKEEP writes.
  // Setting it drops the lines' own line ends, so the whole text is written in the style.
  TLineEndStyle GetLineEndStyle() const { return store_->LineEnds; }
  void SetLineEndStyle(TLineEndStyle style);
  // The loaded text had more than one style of line end (lines keep their own).
  bool HasMixedLineEnds() const { return store_->MixedLineEnds; }
  // The text came with a UTF-8 byte-order mark: saving with sfKEEP in UTF-8 writes it.
  bool GetByteOrderMark() const { return store_->ByteOrderMark; }
  void SetByteOrderMark(bool value) { store_->ByteOrderMark = value; }
  // The index after the character at `index` / where the character before it starts (one byte
  // away outside UTF-8); clamped to the text.
  CharIndex NextCharIndex(CharIndex index);
  CharIndex PrevCharIndex(CharIndex index);
  // The start of the character that holds `index`.
  CharIndex CharStartIndex(CharIndex index);

  // ---- Clipboard (render/custom_kiv_clipboard.cpp) ----------------------------------------------
  // Through the host's clipboard; without one they do nothing. A copy empties the clipboard, then
  // puts each format of ClipCopyFormats in an open and close of its own: CF_TEXT (CR LF line ends
  // and a NUL) and "Rich Text Format". A cut copies and deletes as one undo step. A paste reads
  // CF_TEXT, or "HTML Format" when there is no text or OnDataDrop leaves only stHTML, and inserts
  // it as one undo step. Cut and paste do nothing while ReadOnly; a cut or copy of an empty
  // selection leaves the clipboard as it was.
  void DoCutSelection();
  void DoCopySelection();
  void DoPasteSelection();
  // Send WM_CUT, WM_COPY and WM_PASTE, whose handlers also bring the caret into view, notify and
  // repaint.
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  // The numbers of "Rich Text Format" and "HTML Format" on this editor's clipboard (0 without one).
  TClipFormat RtfClipFormat() const { return cfRTF_; }
  TClipFormat HtmlClipFormat() const { return cfHTML_; }

  // ---- Window creation (custom_kiv_window.cpp) -------------------------------------------------
  // The window is made with a frame (none, or with BorderStyle single a plain line, or a sunken
  // edge while Ctl3D is on), the scroll bars of ScrollBars, the flat bars when FlatScrollBars is on
  // and the host has them, and, except at design time, the drop target registered and the shell's
  // file drops taken while kivoProcessDroppedFiles is set. RecreateWnd makes it again so.
  bool GetCtl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);
  // What the window was last made with.
  TWindowFrame WindowFrame() const;

  // ---- Drag and drop (render/custom_kiv_dragdrop.cpp, render/kiv_drop_target.*, ----------------
  //      render/kiv_drag_source.*)
  // The editor is a drop target for text, HTML and file lists, a drag source for its selection
  // (StartOleDrag; the mouse starts it with kivoOLEDragSource), and takes the shell's file drops
  // (WM_DROPFILES) while kivoProcessDroppedFiles is set. A drop is described by TSourceTypes that
  // OnDataDrop may change; a drop of text inserts it at DropIndex, moving or copying, as one undo
  // step; file names go to OnFilesDropped.
  //
  // The drop target's handler: `text` as the drop delivered it, `kinds` the chosen kind with the
  // control kinds, `source` the dragged data. `result` is the effect the drop had: none when no
  // text went in (nothing, ReadOnly, or a drop onto the editor's own selection), copy when only
  // OnFilesDropped took the names, else `effect`.
  virtual void OnTextDropped(std::string text, TDropEffect effect, TSourceTypes kinds, TDropEffect& result,
                             TDataObject* source);
  // Shows where a drop at the screen point would go (DropPoint, DropIndex, the drag caret) and
  // scrolls when the point is near an edge.
  void OLE_SHOWPOS(std::int32_t x, std::int32_t y);
  // Runs a drag of the selection through the host's drag service (copy only while ReadOnly, else
  // move or copy) and answers the effect; a move elsewhere deletes the selection, a drop inside
  // the editor selects the text where it went. Nothing (none) without a service or a selection.
  TDropEffect StartOleDrag();
  // Where the current drag is over the editor, in client coordinates.
  TPoint DropPoint() const { return dropPoint_; }
  // The data of the last drag this editor started (null before the first); a drop of it onto
  // the editor is a move or copy within it.
  TKivDataObject* OwnDataObject() const { return ownDataObject_.get(); }
  // The editor's drop target (registered with the drag service when the window is made).
  TKivDropTarget& DropTarget() const { return *dropTarget_; }
  // Raises OnFilesDropped with the shell's dropped files (WM_DROPFILES); the point is (-1, -1)
  // when the drop lay outside the client area.
  void FilesDropped(const std::vector<std::string>& files, TPoint atPoint);

  // ---- Search and replace (custom_kiv_search.cpp) -----------------------------------------------
  // Search flags: KM_FINDTEXT's first parameter and SearchFlags.
  static constexpr std::uint16_t kSearchDirect = 0x08;  // search at once; without it the dialog opens
  static constexpr std::uint16_t kSearchMatchCase = 0x10;
  static constexpr std::uint16_t kSearchRegex = 0x20;
  static constexpr std::uint16_t kSearchWholeWord = 0x40;
  static constexpr std::uint16_t kSearchBackward = 0x80;  // toward the start of the text
  // The last search: its text and flags (FindNext repeats it), whether it was a regular
  // expression, and where the last match found through the dialogs starts (-1 when none).
  std::string SearchText;
  std::uint16_t SearchFlags = 0;
  bool RegexMode = false;
  CharIndex LastFound = -1;
  // The KM_FINDTEXT handler. With kSearchDirect: -1 when nothing is found, else the match's
  // start (a regular expression's match is also selected and read with GetFindRESection; a plain
  // one leaves the selection). Without it the find dialog opens (-1).
  std::intptr_t DoFindText(std::uint16_t flags, const std::string& text);
  // The KM_REPLACETEXT handler: opens the replace dialog.
  void DoReplaceText(std::uint16_t flags);
  // The dialogs' requests: find next, and replace (with a confirmation per occurrence) or
  // replace all.
  void DoFindMessage(TFindDialog& dialog);
  void DoReplaceMessage(TFindDialog& dialog);
  // Programmatic searches. FindText: true when found, `position` the match's start (without
  // kSearchDirect in `flags` the dialog opens instead). FindNext repeats the last search directly
  // and selects the match; nothing found reports it (DoFindNotFound). FindReplace finds and
  // selects the next match and gives the replacement that belongs to it, without replacing.
  bool FindText(const std::string& text, CharIndex& position, std::uint16_t flags);
  bool FindNext(CharIndex& position);
  bool FindReplace(const std::string& findText, const std::string& replaceText, CharIndex& position,
                   std::string& replacement, std::uint16_t flags);
  // The replacement for the current regular-expression match: %n is section n, %% a percent
  // sign, and \n, \t, \x41, \101 ... escapes.
  std::string FormReplaceText(const std::string& pattern);
  // Replaces every plain match from `start` on that ends at or before `limit` with `replaceText`
  // as one undo step; returns how many. `stream` is the one searched.
  std::int32_t DoReplaceAll(CharIndex start, CharIndex limit, TEdStream& stream, bool wholeWord, bool matchCase,
                            const std::string& replaceText, const std::string& findText);
  // Replaces every match of `findText` (plain, or a regular expression with kSearchRegex, whose
  // replacement may refer to its sections) from the selection's start to the end of the text, or
  // with kSearchBackward from the start of the text to the selection's end, as one undo step;
  // returns how many. Nothing found is reported (DoFindNotFound) for a regular expression only.
  std::int32_t ReplaceAll(const std::string& findText, const std::string& replaceText, std::uint16_t flags);
  // Section boundaries of the last regular-expression match: 0 is its start, the count its end
  // (a larger n is taken as the count).
  std::int32_t GetFindRESectionCount() const;
  CharIndex GetFindRESection(std::int32_t n) const;
  // Nothing was found: OnSearchFail, or a message box.
  void DoFindNotFound(const std::string& text);
  // The run of characters around `index` in its line that carry one style byte: where it starts
  // and its text (at most 4095 characters); empty at or beyond the line's end and on a line
  // without style bytes (`start` is then `index`).
  void TokenTextAtPos(CharIndex index, CharIndex& start, std::string& text);
  static constexpr std::int32_t kMaxTokenText = 4095;
  // The range of the last match any search found (-1, -1 before the first).
  TChRange LastMatch() const { return lastMatch_; }
  // The dialogs, once made (null before).
  TFindDialog* FindDialog() const { return findDialog_.get(); }
  TFindDialog* ReplaceDialog() const { return replaceDialog_.get(); }
  // ---- end of search and replace -----------------------------------------------------------------
  // ---- Text streams and token gathering (custom_kiv_text_streams.cpp) -------------------------
  // A new stream over the text, owned by the caller, placed at `index`: -1 is the caret (the end
  // of the selection), other negative values 0, values past the end the end (on the last stored
  // line, LineOffset = its Length).
  std::unique_ptr<TEdStream> GetTextStream(CharIndex index);
  // Token gathering: while it is on and OnTokenSeen is assigned, each highlighting pass copies
  // every token's text before it reports the token, and GetGatheredTokenText gives the text of
  // the most recent one (otherwise the empty string). Off at first.
  bool GetTokenGathering() const { return tokenGathering_; }
  void SetTokenGathering(bool on) { tokenGathering_ = on; }
  std::string GetGatheredTokenText() const;
  // The buffer the pass copies token text into (custom_kiv_highlight.cpp).
  std::string& GatheredTokenBuffer() { return gatheredTokenText_; }
  // ---- end of text streams and token gathering ------------------------------------------------

  // ---- Metrics --------------------------------------------------------------------------------
  std::int32_t CellWidth() const { return cellWidth_; }
  std::int32_t LineHeight() const { return lineHeight_; }
  std::int32_t VisibleColumns() const { return visibleColumns_; }
  std::int32_t VisibleRows() const { return visibleRows_; }
  std::int32_t LeftColumn() const { return leftColumn_; }
  // The x where text begins: the gutter (when shown) plus the margin.
  std::int32_t LeftRefPoint() const;
  // The text font's row height without and with the extra pixels per row.
  std::int32_t BaseLineHeight() const { return baseLineHeight_; }
  std::int32_t LHExtra() const { return lhExtra_; }
  // True when the text font's "i" and "W" have the same advance; columns are then fixed cells.
  bool FixedPitch() const { return fixedPitch_; }
  // The advance of characters beyond the first 300 of a fixed-pitch run.
  std::int32_t WideCellWidth() const { return wideCellWidth_; }

  // ==== Columns, tabs and wrapping (custom_kiv_columns.cpp) ===================================
  // Coordinates: character indexes; stored lines (0-based numbers) with offsets in them; columns
  // (character cells, a TAB reaching its stop); pixels measured with each style's font; text
  // lines, which word wrap spreads over several stored lines (continuation pieces).
  //
  // The reference point: the store's TopLine with this editor's TopLineNo and TopCharIndex.
  // Every walk below starts from it (or the store's last lookup), so lookups near the view are
  // short; it is recomputed from TopLineNo when an edit cleared TopLine, or when another editor
  // sharing the store set it for its own view. TopLine is null until FixRefPoint has run.
  TLine* TopLine() const { return store_->TopLineOwner == this ? store_->TopLine : nullptr; }
  LineNumber TopLineNo() const { return refPoint_.TopLineNo; }
  CharIndex TopCharIndex() const { return refPoint_.TopCharIndex; }
  void FixRefPoint();
  TLineInfo InfoFromIndex(CharIndex index);
  void InfoFromIndex(CharIndex index, TLine*& line, LineNumber& lineNo, CharIndex& lineStart);
  TLine* LineFromIndex(CharIndex index, CharIndex& lineStart);
  TLine* LineFromLineIndex(std::int32_t n, CharIndex& start, std::int32_t& count) const;
  std::int32_t OffsetIntoLine(CharIndex index);
  std::int32_t GetLongestLineLength() const;

  // Tab stops of the settings in use, and how the text's code page counts columns.
  TTabSettings TabSettings() const {
    TTabSettings tabs = CurrentSettings().TabSettings();
    tabs.Utf8 = Utf8();
    return tabs;
  }
  std::int32_t NextTabStop(std::int32_t column) const;
  std::int32_t CharOffsetToColumn(std::int32_t offset, const TLine* line) const;
  std::int32_t ColumnToCharOffset(std::int32_t column, const TLine* line) const;
  // Rows (stored lines) count from 1 here; the offset of the first from 0, the column of the
  // second from 1.
  std::int32_t CharOffsetToCurrentViewColumn(std::int32_t offset, std::int32_t row) const;
  std::int32_t CurrentViewColumnToCharOffset(std::int32_t column, std::int32_t row) const;
  // Unwrapped coordinates: text lines and offsets in them count from 1, as do view columns and
  // rows. An offset past its text line's end stays at that end.
  void UnwrappedToCurrentView(std::int32_t textLine, std::int32_t offset, std::int32_t& column,
                              std::int32_t& row) const;
  void CurrentViewToUnwrapped(std::int32_t row, std::int32_t column, std::int32_t& offset,
                              std::int32_t& textLine) const;
  // The character index of a column (from 1) of a text line (from 1). The columns run on across
  // the text line's pieces, as if it were one line; a column past its end gives the end.
  CharIndex UnwrappedCharOffset(std::int32_t textLine, std::int32_t column) const;
  // True when stored line `lineNo` (0-based) continues the text line of the line before it.
  bool IsLineWrapped(std::int32_t lineNo) const;
  // Fills the editor's tab-expansion buffers for one line (painting and the pixel conversions
  // read them); `selection` in character indexes, `lineStart` the line's first index.
  const TTabExpansion& ExpandTabs(const TLine* line, TChRange selection, CharIndex lineStart);
  const TTabExpansion& Expansion() const { return expansion_; }

  // Pixels. Text starts at LeftRefPoint with column LeftColumn. XCoordToColumn never gives a
  // column left of LeftColumn (so never below 0); ColumnToXCoord gives -1 for a column left of it.
  std::int32_t XCoordToColumn(std::int32_t x, const TLine* line);
  std::int32_t ColumnToXCoord(std::int32_t column, const TLine* line);
  CharIndex IndexFromPos(TPoint point);
  void PosFromIndex(CharIndex index, TPoint& point);
  // The line PosFromIndex reached last (null on the virtual line or for an empty text).
  TLine* PosLine() const { return posLine_; }

  // Words, with the application's character tests when it gave them.
  bool IsWordChar(Byte c) const;
  bool IsWordStart(Byte c) const;
  // In UTF-8 text bytes from 0x80 on are word characters, whatever the tests say (TWordTests).
  TWordTests WordTests() const { return TWordTests{fn_CharIsInWord, fn_CharStartsWord, Utf8()}; }
  // Where the word before the caret starts (never after the caret) / where the next word starts.
  CharIndex WordBefore();
  CharIndex WordAfter();
  // OnWordBreakProc when assigned, else the default rule.
  std::int32_t DoWordBreakTest(const Byte* text, std::int32_t position, std::int32_t code,
                               std::int32_t length) const;
  // Sets the mouse cursor, unless the current one is an application's.
  void SetToCursor(TCursor cursor);

  // The caret column kept for vertical moves, and whether the caret stands past its line's end.
  std::int32_t CaretColumn() const { return caretColumn_; }
  bool CaretPastEOL() const { return caretPastEOL_; }
  TKiv_CaretControl& CaretControl() const { return *caretControl_; }
  // ==== end of columns, tabs and wrapping =====================================================

  // ---- Painting (render/custom_kiv_paint.cpp, render/kiv_painter.*) ----------------------------
  // Rows are drawn only where their line carries a repaint bit, unless a full repaint was asked
  // for. DoPaint renders to the screen, a printer or a page canvas as the request says; Paint
  // (the window client's) builds the screen request, then places the caret.
  void DoPaint(TRenderData& renderData);
  // Recomputes the font metrics and the cell advances; run by the next DoPaint after a font
  // change, and directly by printing.
  void FontChanged();
  void DrawFocusLine(TCanvas& dc);
  // The default drawing of a range mark: a red zigzag along the rectangle's bottom.
  void DoSpellHighlight(TCanvas& dc, const TRect& rect);
  // Lays out `count` characters of a fixed-pitch run in CellAdvances (the first 300 in cells of
  // CellWidth, the rest in WideCellWidth) and returns the run's width.
  std::int32_t AdjustCells(std::int32_t count);
  const std::int32_t* CellAdvances() const { return cellAdvances_.data(); }
  std::int32_t GetLineHeight() const { return lineHeight_; }
  std::int32_t GetLHExtra() const { return lhExtra_; }
  // Extra pixels per row until the next font change; repaints.
  void SetLHExtra(std::int32_t value);
  // Colours of a disabled and of a read-only control; a change repaints when it shows.
  TColor GetDisabledFgColor() const { return disabledFgColor_; }
  void SetDisabledFgColor(TColor value);
  TColor GetDisabledBgColor() const { return disabledBgColor_; }
  void SetDisabledBgColor(TColor value);
  bool GetDisabledClrChange() const { return disabledClrChange_; }
  void SetDisabledClrChange(bool value);
  bool GetDisabledBgApply() const { return disabledBgApply_; }
  void SetDisabledBgApply(bool value);
  bool GetDisabledFgApply() const { return disabledFgApply_; }
  void SetDisabledFgApply(bool value);
  TColor GetReadOnlyFgColor() const { return readOnlyFgColor_; }
  void SetReadOnlyFgColor(TColor value);
  TColor GetReadOnlyBgColor() const { return readOnlyBgColor_; }
  void SetReadOnlyBgColor(TColor value);
  bool GetReadOnlyClrChange() const { return readOnlyClrChange_; }
  void SetReadOnlyClrChange(bool value);
  bool GetReadOnlyBgApply() const { return readOnlyBgApply_; }
  void SetReadOnlyBgApply(bool value);
  bool GetReadOnlyFgApply() const { return readOnlyFgApply_; }
  void SetReadOnlyFgApply(bool value);
  // Stores ReadOnly; repaints when read-only colouring is on.
  void SetReadOnly(bool value);
  // The gutter pictures: bookmarks and stop signs, the application's glyphs (the same strip
  // until it gives its own; SetUserGlyphs copies the list and repaints) and the wrap glyph.
  const TImageList& GutterGlyphs() const;
  const TImageList& GetUserGlyphs() const;
  void SetUserGlyphs(const TImageList& glyphs);
  const TImageList& WrapGlyph() const;
  TMarkDrawHook GetMarkDrawHook() const { return markDrawHook_; }
  void SetMarkDrawHook(TMarkDrawHook hook);
  // Range marks are drawn on printed pages too.
  bool PrintMarks = false;
  // Rebuilds the style fonts of the settings in use; ReleaseFormats does nothing (printing calls
  // FontChanged, ReleaseFormats and RegisterFormats around its output).
  void RegisterFormats();
  void ReleaseFormats() {}
  bool GetVisible() const { return visible_; }
  void SetVisible(bool value);
  // While a drag is over the control the caret stands at the drop position (drag and drop sets
  // it); false ends it.
  void SetDragCaret(bool dragOver, CharIndex dropIndex);
  bool DragCaretShown() const { return dragCaret_; }
  CharIndex DropIndex() const { return dropIndex_; }
  // Set while a printer or page render runs (printing).
  bool Printing() const { return printing_; }

  // ---- Printing (render/custom_kiv_print.cpp, render/kiv_print_layout.*) ----------------------
  // The part of the page that printing uses: at construction the printer's page, or 2550 x 3300
  // (a letter page at 300 dpi) without a printer.
  void SetPrintRect(const TRect& rect) { printRect_ = rect; }
  const TRect& GetPrintRect() const { return printRect_; }
  // Print jobs of their own, titled DocumentTitle: the whole text; the text lines first..last
  // (from 1). PrintSelection (with the commands above) prints the text lines that hold the
  // selection (the caret's line when it is empty).
  void Print();
  void PrintLines(std::int32_t first, std::int32_t last);
  // The same into the job the application has open, from `y` on its current page (a negative y
  // starts a new page first); `y` becomes the position below the last printed row. The
  // selection's variant does nothing when the selection is empty.
  void PrintInline(std::int32_t& y);
  void PrintSelectionInLine(std::int32_t& y);
  // Draws page `page` (from 1) of the printed layout into `rect` of `canvas` (a print preview);
  // true when the text continues after that page.
  bool RenderPage(TCanvas& canvas, const TRect& rect, std::int32_t page);
  // The header's date item; a null source writes the local date and time now in their short
  // forms, joined by " - ".
  std::function<std::string()> PrintDateText;

  // ---- Scrolling and caret visibility (render/custom_kiv_scroll.cpp) --------------------------
  // Scrolls so that the caret at `index` is visible.
  void CaretInView(CharIndex index);
  // Moves the view to a column and line (clamped, each only while its bar is visible). With
  // `dragScroll`, while the mouse is captured outside the text, a host timer scrolls on one line
  // or column per tick, moving the caret along.
  void NewScrollPos(std::int32_t column, std::int32_t line, bool dragScroll, bool repaint);
  // The client size less a visible flat vertical (horizontal) bar.
  std::int32_t Get_ClientWidth() const;
  std::int32_t Get_ClientHeight() const;
  // Take effect only when the host offers flat bars (the style only while they are on).
  void SetFlatScrollBars(bool value);
  void SetFlatScrollStyle(TFlatScrollStyle value);
  // Vertical scroll positions exchanged with the window are divided by this.
  std::int32_t VerticalScale() const;
  bool AutoScrolling() const { return autoScrolling_; }
  static constexpr std::uint32_t kAutoScrollTimer = 0x4B53;
  static constexpr std::uint32_t kAutoScrollInterval = 40;
  // One line down (up) through the line-scroll message; true: the wheel was taken.
  virtual bool DoMouseWheelDown();
  virtual bool DoMouseWheelUp();

  // ---- Mouse and selection (custom_kiv_mouse.cpp) ----------------------------------------------
  // The window's mouse messages (WndProc) come here. A press places the caret and starts a
  // selection that moves extend; Shift+press extends the selection; a double click selects a word
  // and a triple click a line (both keep what they selected while the mouse moves on from it); a
  // press left of the text selects a line, one in the gutter reports its line (OnGutterClick); a
  // press on hyperlink text reports the link (OnHyperlinkClick); a press inside the selection may
  // start a drag of it (DoStartDrag); the right-margin and wrap-column markers, where they stand
  // beyond the end of a line, can be dragged to another column. The mouse is captured from the
  // press to the release; losing the focus or the capture ends what the mouse was doing. While
  // the mouse is held outside the text the view scrolls on a host timer. Coordinates are client
  // pixels.
  virtual void MouseDown(TMouseButton button, TShiftState shift, std::int32_t x, std::int32_t y);
  virtual void MouseMove(TShiftState shift, std::int32_t x, std::int32_t y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, std::int32_t x, std::int32_t y);
  // Puts the caret at `index` and starts a mouse selection; over hyperlink text it also calls
  // OnHyperlinkClick with the link's run of text (crossing lines) and its style byte.
  void SelectAtPos(std::int32_t x, std::int32_t y, CharIndex index);
  // Selects the word at the caret, or the one before it; on a line without words the selection
  // becomes empty at the line's start.
  void DoSelectWord();
  // The style byte of the character under the last mouse position (a line end is none), 255
  // when there is none.
  std::int32_t GetTokenAtCursorPos();
  // The style byte at `index`; 0 when its line has no style bytes or the index lies beyond it.
  Byte GetTokenAtCharPos(CharIndex index);
  // The run of characters around the character under the last mouse position that carry its
  // style byte, across lines; empty when there is no character there.
  std::string GetTokenTextAtCursorPos();
  // Runs of text handed out (hyperlinks, token texts) are cut as TokenTextAtPos cuts its token:
  // a whole text in one style would otherwise be copied on every click.
  static constexpr std::int32_t kMaxRunText = kMaxTokenText;

  // The state of the mouse handling.
  // Clicks of one sequence: 1, 2 (double), 3 (triple), 4 (acts as a single click).
  std::int32_t ClickCount() const { return clickCount_; }
  std::uint32_t LastClickTime() const { return lastClickTime_; }
  // Clicks closer than this (milliseconds) belong to one sequence; the host's at construction.
  std::uint32_t DoubleClickTime() const { return doubleClickTime_; }
  void SetDoubleClickTime(std::uint32_t ms) { doubleClickTime_ = ms; }
  LineNumber LastClickLine() const { return lastClickLine_; }
  bool MouseSelecting() const { return mouseSelecting_; }
  bool DragPending() const { return dragPending_; }
  bool Dragging() const { return dragging_; }
  bool MarkerDragging() const { return markerDragging_; }
  bool DraggingRightMargin() const { return draggingRightMargin_; }
  // The column the dragged marker stands at, and the x of its line (-1 while it is not shown).
  std::int32_t MarkerColumn() const { return markerColumn_; }
  std::int32_t MarkerX() const;
  bool OverMarker() const { return overMarker_; }
  bool OverHyperlink() const { return overHyperlink_; }
  TPoint LastMousePos() const { return lastMouse_; }
  // The column and the row's y of the last click or selecting move.
  TPoint ClickCell() const { return clickCell_; }
  // ---- end of mouse and selection ---------------------------------------------------------------

  // ---- Published properties -------------------------------------------------------------------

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
  // The caret beyond its line's end (caret-after-end-of-line mode), at `column`.
  void SetCaretPastEOL(bool pastEOL, std::int32_t column) {
    caretPastEOL_ = pastEOL;
    caretColumn_ = column;
  }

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
  // Key input (custom_kiv_keyboard.cpp): the platform's handling fires OnKeyDown, OnKeyPress and
  // OnKeyUp first. A key or character set to 0 is consumed.
  virtual void KeyDown(std::uint16_t& key, TShiftState shift);
  virtual void KeyPress(Byte& key);
  virtual void KeyUp(std::uint16_t& key, TShiftState shift);
  // The next selection change keeps CaretColumn and CaretPastEOL as a command or a mouse click
  // set them for the caret it places (in caret-after-end-of-line mode; see ApplySelection).
  void CaretStateSet() { caretStateSet_ = true; }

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
  // ---- Mouse hooks (custom_kiv_mouse.cpp) ----
  // A press inside the selection was followed by a move while kivoOLEDragSource is set: runs a
  // drag of the selection (copy only while ReadOnly, else move or copy; Dragging is set while it
  // runs) and answers true. Without a drag service it runs none and answers false, and the press
  // then selects text from where it went down, as it does without the option
  // (render/custom_kiv_dragdrop.cpp: StartOleDrag).
  virtual bool DoStartDrag();
  void SetDragging(bool value) { dragging_ = value; }

 private:
  // Message handlers (custom_kiv_messages.cpp).
  void KmSelection(TMessage& m);
  void KmOptions(TMessage& m);
  void KmUpdateLock(TMessage& m);
  void KmTopLine(TMessage& m);
  void KmLeftColumn(TMessage& m);
  void KmExportBuffer(TMessage& m);
  void KmImport(TMessage& m);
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
  void WmKeyDown(TMessage& m);
  void WmChar(TMessage& m);
  void WmKeyUp(TMessage& m);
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
  bool caretPastEOL_ = false;

  // Columns, tabs and wrapping.
  // Run widths for the pixel conversions.
  std::int32_t RunWidth(const TPlatformFont* font, const Byte* text, std::int32_t count) const;
  std::int32_t PartWidth(const TPlatformFont* font, const Byte* text, std::int32_t count) const;
  std::int32_t CharAdvance(const TPlatformFont* font, Byte c, std::int32_t indexInRun) const;
  const TPlatformFont* RunFont(Byte style) const;
  // End of the measuring run that starts at `column` of the expansion `e`.
  static std::int32_t RunEnd(const TTabExpansion& e, std::int32_t column);
  // An expansion by characters (UTF-8): the advance of one column (a wide character's on its
  // first), and the width of columns [from, to) of one run without the overhang.
  std::int32_t ColumnAdvance(const TPlatformFont* font, const TTabExpansion& e, std::int32_t column,
                             std::int32_t indexInRun) const;
  std::int32_t ColumnsWidth(const TPlatformFont* font, const TTabExpansion& e, std::int32_t from,
                            std::int32_t to) const;
  TTabExpansion expansion_;
  // The pixel conversions expand into their own buffers, so that measuring while a row is being
  // painted leaves the row's expansion (and its selection columns) as painting made it.
  TTabExpansion measureExpansion_;
  TLine* posLine_ = nullptr;
  std::int32_t baseLineHeight_ = 17;
  std::int32_t lhExtra_ = 0;
  std::int32_t wideCellWidth_ = 8;
  std::unique_ptr<TKiv_CaretControl> caretControl_;

  TChangeReasons changeReasons_;
  TChangeReasons reportedReasons_;
  bool fullRepaint_ = false;
  TLine* pendingLine_ = nullptr;
  // Set while one insertion goes in chunk after chunk: each chunk lands at the end of the last
  // one's new, not yet highlighted lines, so the re-scan pending from the first chunk reaches it
  // and need not run between chunks (where a chunk may end inside a comment).
  bool continuingInsert_ = false;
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

  // Undo capture.
  bool undoEnabled_ = true;
  bool undoReplaying_ = false;
  bool capturePending_ = false;
  bool inTransReplay_ = false;
  std::int32_t captureKind_ = 0;
  TChRange captureSel_;
  std::string captureOldText_;
  bool hasCaptureOldText_ = false;
  std::string captureNewData_;
  bool hasCaptureNewData_ = false;
  std::unique_ptr<TMemoryStream> captureNewStream_;  // the bytes of a stream import
  // Starts capturing a stream import whose bytes the capture takes over.
  void StartStreamCapture(std::unique_ptr<TMemoryStream> bytes);
  void PushStreamGroup(TChRange before, const std::string* removed, std::unique_ptr<TMemoryStream> inserted,
                       TChRange after);
  // Inserts `count` raw bytes at the (empty) selection in chunks, line ends normalised.
  void ImportBytes(const Byte* data, std::int64_t count);
  TExportRange SelectionExportRange();
  std::shared_ptr<TKivStrings> lines_;
  std::string indentBuffer_;
  // ---- Block shifts in the undo log (custom_kiv_undo.cpp) ----
  // A line a block indent or undent changed: its start before the change, the characters put in
  // or taken out there, and where a removal's characters sit in the collected bytes.
  struct TShiftLine {
    CharIndex Start;
    std::int32_t Count;
    std::uint32_t BytesAt;
  };
  // Logs a block indent (`bytes` the indent) or undent (`bytes` the removed characters) as one
  // compact group; `lines` in the order they were changed, the last line first.
  void PushShiftGroup(bool indent, const std::vector<TShiftLine>& lines, const std::string& bytes);
  // Undoes or redoes a logged block shift on the store, then highlights the lines it changed.
  void ReplayShift(const TUndoRecord& record, bool undo);
  // ---- Replace All in the undo log (custom_kiv_undo.cpp) ----
  // One replacement of a Replace All: where it was made (the earlier ones made), the text it
  // took out, the text it put in (null: the common one) and how many characters that became.
  struct TLoggedReplacement {
    CharIndex Start;
    std::string Removed;
    const std::string* Inserted;
    std::int32_t StoredLength;
  };
  // Logs the replacements of a Replace All (in the order made) as one compact group.
  void PushReplaceGroup(const std::vector<TLoggedReplacement>& done, const std::string* common);
  void ReplayReplace(const TUndoRecord& record, bool undo);
  // Runs `shift`; when it fails, logs the lines it changed before failing (or, when even that
  // fails, clears the log, which no longer matches the text) and passes the failure on.
  template <class Fn>
  void LogShiftOnFailure(bool indent, const std::vector<TShiftLine>& lines, const std::string& bytes, Fn&& shift) {
    try {
      shift();
    } catch (...) {
      try {
        PushShiftGroup(indent, lines, bytes);
      } catch (...) {
        DoUndoNotify(8, 0);
      }
      throw;
    }
  }
  // Undo replay helpers (custom_kiv_undo.cpp).
  void PushEditGroup(std::int32_t groupKind, TChRange before, const std::string* removed,
                     const std::string* inserted, TChRange after);
  void BadTransactionLog();
  void UndoStepFailed();
  void ReplayUndoLog(const std::function<void()>& steps);
  void UpdateModifiedAfterReplay();
  // Editing internals (custom_kiv_edit.cpp): the one place the line list changes. Replaces
  // [start, end) with `count` normalised characters; `maxInPlace` bounds the line length up to
  // which an insertion without CR is made inside the line.
  void ReplaceStoreRange(CharIndex start, CharIndex end, const Byte* run, std::int32_t count, int maxInPlace);
  void KeepTopLineAbove(std::int32_t delta);
  void DeleteSelectionRange(TChRange range);
  // MaxLength kept up to date without a walk over the text on every change: the lines are counted
  // by length, so that when the last line of the longest length goes the next length is found
  // in the counts. The counts are rebuilt by one walk after a change made elsewhere.
  void BeginLengthChange();
  void DropLength(std::int32_t length);
  void AddLength(std::int32_t length);
  void EndLengthChange();
  std::uint32_t lengthCountGeneration_ = 0;
  std::vector<std::int32_t> lengthCount_;
  // Highlights every line of [start, end] that a block operation left without styles.
  void RehighlightBlock(CharIndex start, CharIndex end);
  // Drops the pending line when it is one RehighlightBlock will highlight.
  void LeavePendingToBlock();
  void TextEdited(CharIndex start, std::int32_t extent, TLine* line = nullptr, LineNumber lineNo = 0,
                  CharIndex lineStart = 0);

  // ---- Editing: failures of handlers, whole replacements, block re-wrapping (custom_kiv_edit.cpp)
  // One editing operation's scope. Inside it a failing highlighting pass (an OnTokenSeen handler
  // raising, a highlighter error) leaves the text as the edit made it and its undo log complete:
  // the failure is kept and raised by Finish at the end of the operation. With `keepTextChange`
  // (block operations, undo and redo, which do not take back what they did) an OnTextChange
  // raising is kept the same way; otherwise it makes the replacement fail and be taken back.
  // Scopes nest; only the outermost raises.
  class TOperationScope {
   public:
    TOperationScope(TCustomKiv& editor, bool keepTextChange);
    ~TOperationScope();
    TOperationScope(const TOperationScope&) = delete;
    TOperationScope& operator=(const TOperationScope&) = delete;
    void Finish();

   private:
    TCustomKiv& editor_;
    bool outerKeepTextChange_;
  };
  // Keeps the exception being handled, unless one is kept already (the first is reported).
  void KeepHandlerError();
  int operationDepth_ = 0;
  bool keepTextChange_ = false;
  std::exception_ptr keptError_;
  // The pending line was set by a failed pass for the next pass to finish its lines.
  bool pendingIsRepair_ = false;
  // Replaces the selection with `count` bytes of `text` (-1: up to the NUL; null text: nothing)
  // as one undo step; all or nothing.
  void ReplaceSelection(const Byte* text, std::int32_t count);
  // After a failed replacement: the characters from `start` up to the last `suffix` characters of
  // the text become `old` again. Handler failures meanwhile are ignored.
  void RestoreReplaced(CharIndex start, CharIndex suffix, const std::string& old);
  // Set while a block operation shifts its lines: the edits leave re-wrapping to the operation,
  // which re-wraps the block once at its end (with the re-split when an edit asked for one).
  bool holdRewrap_ = false;
  bool heldResplit_ = false;
  // Re-wraps the text lines from the one holding `first` to the one starting at
  // `lastLineStart` (re-splitting over-long lines when `resplit`), after a block operation.
  void RewrapBlock(CharIndex first, CharIndex lastLineStart, bool resplit);
  // One line of a block operation: removes the `removed` characters at `start` (which are
  // `logged`), or inserts `logged` there when `removed` is 0; logs the step once it is done.
  // The line is added to `shifted` (an undent's removed characters to `removedBytes`) for the
  // block's one log group.
  void BlockEdit(CharIndex start, std::int32_t removed, const std::string& logged,
                 std::vector<TShiftLine>& shifted, std::string& removedBytes);
  // Writes the whole text in SaveFormat (custom_kiv_text_io.cpp); the undo log is not touched.
  void WriteText(TStream& stream);
  // Bookmarks, marks and tracks (custom_kiv_bookmarks.cpp).
  TRangeMark* MarkOf(TRangeMarkId id) const;
  void BindMarkNotifications();
  // Makes the store's named bookmarks report freed ones to this editor (when `force`, or when
  // the editor they reported to is gone).
  void BindBookmarkFree(bool force = false);
  void DoBookmarkFree(const std::string& name);
  void DoTrackAdd(TTrackId id);
  void DoTrackRemove(TTrackId id);
  TTrackItem* TrackOf(TTrackId id) const;  // raises for an unknown identifier
  // Stored line n - 1 (n from 1, 0 counts as 1), or null when there is none.
  TLine* StoredLine(std::int32_t n, CharIndex* start = nullptr);
  // The first stored line of `line`'s text line, when word wrap is on.
  TLine* TextLineStart(TLine* line) const;
  // The edits tell the named bookmarks (custom_kiv_bookmarks.cpp).
  void BookmarksAdding(std::int32_t count, CharIndex position);
  void BookmarksRemoving(std::int32_t count, CharIndex position);
  // Everything was deleted: numbered and named bookmarks go.
  void BookmarksTextEmptied();
  TLineTrackManager trackManager_;
  // Re-wrapping (custom_kiv_wrap.cpp). After an edit of the lines first..last (first at
  // `lineNo`, starting at `lineStart`): re-wraps their text lines when word wrap is on, and
  // re-splits those of them holding a stored line longer than the re-split length when it is off
  // and `resplit` (no other text line is looked at). The line and its place are moved to the
  // first stored line of the first text line.
  void RewrapAfterEdit(TLine*& first, TLine* last, LineNumber& lineNo, CharIndex& lineStart, bool resplit);
  // UpdateFormat with the start index of `first` when the caller knows it (-1 otherwise).
  void UpdateFormatFrom(TLine* first, TLine* last, CharIndex firstStart);
  // Of the text lines from the one starting at `line` (at index `start`, -1 when not known) to
  // the one holding `last`, re-splits each that holds a stored line longer than the re-split
  // length.
  void ResplitLongLines(TLine* line, const TLine* last, CharIndex start);
  // The line list changed: cached lookups are dropped, the length counts stay valid.
  void LinesChanged();
  TCanvas* wrapMeasureCanvas_ = nullptr;

  // ---- Search and replace (custom_kiv_search.cpp) -----------------------------------------------
  // The search stream placed at `index` (clamped to the text) over the store in use.
  TEdStream& SearchStream(CharIndex index);
  TREParser& Regex();
  // Compiles the pattern; on failure shows the pattern error box and answers false.
  bool CompileSearchPattern(const std::string& pattern);
  void ShowPatternError(const std::string& pattern, const std::string& message, std::int32_t errorPos);
  // Runs the regular expression from the search stream; on success the match is lastMatch_. An
  // error shows the pattern error box and sets `failed`. The search operations free the
  // engine's explored states when they end, not after each run.
  bool ExecuteSearchPattern(const std::string& pattern, bool forward, bool& failed);
  void OpenSearchDialog(bool replace, const std::string& text);
  std::uint16_t DialogSearchFlags(const TFindDialog& dialog) const;
  void ReplaceSteps(TFindDialog& dialog, bool confirm);
  TModalResult ConfirmReplace(const TFindDialog& dialog, const std::string& findText,
                              const std::string& replacement);
  std::int32_t RegexReplaceAll(const std::string& pattern, const std::string& replacePattern, bool forward);
  // Applies (start, length, replacement) in ascending order as one undo step of kind 21, with
  // `common` as every match's replacement when given.
  struct TReplacement {
    CharIndex Start;
    std::int32_t Length;
    std::string Text;
  };
  std::int32_t ApplyReplacements(std::vector<TReplacement>& matches, const std::string* common, TChRange before);
  TSkipTable skipTable_;
  std::unique_ptr<TEdStream> searchStream_;
  // The regular-expression engine is the core's own; it is made and freed where it is known.
  struct TREParserDelete {
    void operator()(TREParser* parser) const;
  };
  std::unique_ptr<TREParser, TREParserDelete> regex_;
  std::unique_ptr<TFindDialog> findDialog_;
  std::unique_ptr<TFindDialog> replaceDialog_;
  TChRange lastMatch_{-1, -1};
  bool replacing_ = false;  // a replace request is being carried out (a confirmation box is up)
  // ---- end of search and replace -----------------------------------------------------------------
  // ---- Token gathering (custom_kiv_text_streams.cpp) ----
  bool tokenGathering_ = false;
  std::string gatheredTokenText_;
  // ---- end of token gathering ----

  // ---- Commands and keyboard (custom_kiv_keyboard.cpp, custom_kiv_commands.cpp) ---------------
  // The modifiers the host holds down now.
  TShiftState KeyShiftState() const;
  // Types one character (Return included): overwrite, auto-indent.
  void TypeCharacter(Byte c);
  // Return with auto-indent: the indentation of the caret's line, -1 for none.
  std::int32_t MeasureIndentation(CharIndex caret);
  // Tab as padding to the next tab stop, or (smart) to the next word start of a line above.
  void TabPadding(bool smart);
  // The caret's line: its first stored line and start, and where its line break is.
  struct TCaretLine {
    TLine* Line = nullptr;  // null on the empty line after a final CR and in an empty text
    LineNumber LineNo = 0;  // that empty line counts as the line after the last stored one
    CharIndex Start = 0;
    CharIndex End = 0;  // the offset of the line break, or of the line's end when it has none
    std::int32_t EndColumn = 0;
  };
  TCaretLine CaretLineOf(CharIndex index);
  std::int32_t ColumnOfIndex(CharIndex index);
  // The character at `index`, 0 at the end of the text.
  Byte CharAtIndex(CharIndex index);
  // Moves the caret for a movement command; the anchor stays with `extend`.
  void MoveCaret(CharIndex caret, bool extend);
  // The caret placed in `target` (vertical moves): at the remembered column with column tracking
  // on a fixed-pitch font, else under the caret's x position; in caret-after-end-of-line mode at
  // CaretColumn, or past the end of `target` when CaretColumn lies beyond it.
  CharIndex VerticalTarget(const TCaretLine& from, CharIndex caret, const TCaretLine& target, bool eolMode);
  void CmdLeft(bool extend);
  void CmdRight(bool extend);
  void CmdLineHome(bool extend);
  void CmdLineEnd(bool extend);
  void CmdUp(bool extend);
  void CmdDown(bool extend);
  void CmdPage(bool down, bool extend);
  void CmdDocEnd(bool extend);
  void CmdDelete();
  void CmdBackspace(bool extend);
  void CmdBlockIndent(bool indent);
  void CmdDeleteLine();
  void CmdDeleteWord(bool next);
  // Backspace and PageUp .. Down (8, 33 .. 40) until the settings-changed refresh reads the map.
  std::bitset<256> moveKeys_{(1ULL << 8) | (0xFFULL << 33)};
  bool commandHandled_ = false;
  bool shiftHeld_ = false;
  bool caretStateSet_ = false;

  // ---- Text format (custom_kiv_text_format.cpp) ----
  // The code page the lines were last measured and wrapped in; FollowCodePage catches up with a
  // change (of the text's own, of the settings', of the settings in use).
  TCodePage shownCodePage_ = cpWindows1252;
  void FollowCodePage();
  // UTF-8 arrives one WM_CHAR a byte: a lead byte waits in pendingSequence_ for the rest of its
  // character, which is then typed whole (typedSequence_, whose first byte KeyPress receives).
  // False while the character is incomplete.
  bool CollectTypedByte(Byte& key);
  std::string pendingSequence_;
  std::string typedSequence_;
  // ---- end of text format ----

  // ---- Template firing and the pop-up list (template_firing.cpp, template_popup.*) -----------
  // A list's answer to a key-down: true when a name before the caret fired; `handled` when the
  // key is used up (fired with ConsumeKey, or the pop-up opened).
  bool MacroKeyPressed(TMacroKeywords& list, std::uint16_t key, bool& handled, TShiftState shift);
  // Opens the pop-up list of `list` at the caret, with `seed` (the word before the caret, lower
  // case) selected; false when the host makes no list boxes.
  bool ShowTemplatePopup(TMacroKeywords& list, CharIndex caret, const std::string& seed);
  // Closes the pop-up as when it loses the focus, and frees it.
  void CloseTemplatePopup();
  std::shared_ptr<TTemplatePopup> templatePopup_;
  // Set by TemplateFire when auto-replace refused a fire: the key then takes its normal effect.
  bool fireRefused_ = false;

  // Handlers this editor gives to shared objects (a settings object's key map) hold a weak
  // reference to this, so that a handler left behind after the editor is gone does nothing.
  std::shared_ptr<TCustomKiv*> self_;

  // ---- Painting and scrolling state (render/) -------------------------------------------------
  friend class TKivPainter;
  // Message handlers (render/custom_kiv_paint.cpp, render/custom_kiv_scroll.cpp).
  void WmPaint(TMessage& m);
  void WmEraseBkgnd(TMessage& m);
  void WmScroll(TMessage& m, bool vertical);
  void EmLineScroll(TMessage& m);
  void WmMouseWheel(TMessage& m);
  // True when the timer was the auto-scroll timer.
  bool AutoScrollTimer(TMessage& m);
  void AutoScrollStep();
  void StopAutoScroll();
  // Moves the view; `applyColumn`/`applyLine` say which coordinate is taken.
  void SetViewPosition(std::int32_t column, std::int32_t line, bool applyColumn, bool applyLine);
  // The text line number of TopLine under word wrap, kept between paints.
  std::int32_t FirstTextLineNumber();
  void RepaintIfShown(bool shows);
  bool fontsChanged_ = true;
  bool scrollBarsDirty_ = false;
  bool printing_ = false;
  bool visible_ = true;
  bool dragCaret_ = false;
  CharIndex dropIndex_ = 0;
  std::vector<std::int32_t> cellAdvances_;
  mutable std::unique_ptr<TImageList> gutterGlyphs_;
  mutable std::unique_ptr<TImageList> userGlyphs_;
  mutable std::unique_ptr<TImageList> wrapGlyph_;
  // Kept between paints for its buffers; made and freed by the painting code.
  std::unique_ptr<TKivPainter, void (*)(TKivPainter*)> painter_{nullptr, nullptr};
  TColor disabledFgColor_ = clBlack;
  TColor disabledBgColor_ = clSilver;
  bool disabledClrChange_ = true;
  bool disabledBgApply_ = true;
  bool disabledFgApply_ = false;
  TColor readOnlyFgColor_ = clSilver;
  TColor readOnlyBgColor_ = clWhite;
  bool readOnlyClrChange_ = false;
  bool readOnlyBgApply_ = true;
  bool readOnlyFgApply_ = true;
  TMarkDrawHook markDrawHook_ = nullptr;
  std::int32_t renderWidth_ = 0;  // of the last DoPaint's target, for page headers
  // The widest tab-expanded row painted since the text was replaced; the horizontal bar's range
  // is the wider of it and the store's MaxLength.
  std::int32_t paintedMaxLength_ = 0;
  std::int32_t HorizontalExtent() const { return std::max(store_->MaxLength, paintedMaxLength_); }
  // Which bars the host was told the window has (-1: not yet).
  int barsShown_ = -1;
  bool hBarWasVisible_ = false;
  bool vBarWasVisible_ = false;
  bool autoScrolling_ = false;
  // ---- Printing state (render/custom_kiv_print.cpp) -------------------------------------------
  friend class TKivPrintLayout;
  // A page render in progress: its canvas and the page's size (this control's own, so that a
  // render changes no other control's metrics).
  struct TPageRender {
    TCanvas* Canvas = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
  };
  TPageRender pageRender_;
  TRect printRect_;
  TRect DefaultPrintRect() const;
  // A print call: a job of its own (`job`) or into the open one from *y; text lines first..last
  // with `lineRange`.
  void PrintText(bool job, bool lineRange, std::int32_t first, std::int32_t last, std::int32_t* y);
  // The text lines (from 1) that hold the selection, as a print range.
  void SelectionLines(std::int32_t& first, std::int32_t& last);
  // Metrics and style fonts for an output target of the given size whose text starts at `textStart`.
  void OutputMetrics(std::int32_t width, std::int32_t height, std::int32_t textStart);
  // After every print or render: screen metrics and fonts again, every line repainted; the first
  // error of these steps is kept in `failure` unless it holds one already.
  void RestoreScreenOutput(std::exception_ptr& failure);
  // The text line number cache of FirstTextLineNumber.
  const TLine* numberedTop_ = nullptr;
  LineNumber numberedTopNo_ = -1;
  CharIndex numberedTopIndex_ = -1;
  std::int32_t numberedTopTextLine_ = 0;

  // ---- Clipboard, edit-control messages, window creation, drag and drop -----------------------
  // (render/custom_kiv_clipboard.cpp, custom_kiv_edit_messages.cpp, custom_kiv_window.cpp,
  // render/custom_kiv_dragdrop.cpp)
  void WmClipboard(TMessage& m);
  // True when the application's handler took a notch of the wheel.
  bool WheelTaken(const TMouseWheelUpDownEvent& handler);
  void EditControlMessage(TMessage& m);
  void WmDropFiles(TMessage& m);
  // Makes the window's parts: frame, bars, flat bars, drop target; the clipboard formats once.
  void CreateWindowParts();
  void RegisterDropTarget();
  void RevokeDropTarget();
  // A paste's text: what the clipboard holds in the kind chosen; false when nothing is pasted.
  bool ClipboardText(TSourceTypes& kinds, std::string& text);
  bool IsOwnData(const TDataObject* source) const;
  // Ends a drop of the editor's own data: closes the lines update and the transaction it opened.
  void CloseOwnDrop();
  // The drag is no longer over the editor: Dragging off, the caret back at the selection.
  void EndDropState();
  friend class TKivDropTarget;
  TClipFormat cfRTF_ = 0;
  TClipFormat cfHTML_ = 0;
  bool ctl3D_ = true;
  bool windowMade_ = false;
  std::unique_ptr<TKivDropTarget, void (*)(TKivDropTarget*)> dropTarget_{nullptr, nullptr};
  std::unique_ptr<TKivDataObject, void (*)(TKivDataObject*)> ownDataObject_{nullptr, nullptr};
  TPoint dropPoint_{-1, -1};
  // A drag this editor started is running; what a drop of it here left open and inserted.
  bool ownDragRunning_ = false;
  bool ownDropOpen_ = false;
  bool ownDropInserted_ = false;
  TChRange ownDropRange_;
  // ---- Mouse and selection state (custom_kiv_mouse.cpp) ---------------------------------------
  // What a mouse selection keeps whole while it is extended: a double click's word, a triple
  // click's or a margin click's line.
  enum class TSelectUnit : std::uint8_t { Char, Word, Line };
  void WmMouse(TMessage& m);
  bool TakesMouse() const;
  void WmLButtonDblClk(TShiftState shift, std::int32_t x, std::int32_t y);
  TShiftState MouseShiftState(std::uintptr_t keys) const;
  // Ends what the mouse was doing (the focus or the capture went, or the button was released
  // where the control did not see it); a marker drag is cancelled.
  void EndMouseOperations();
  void StartMouseSelection(TSelectUnit unit);
  // The selection a mouse selection (or a drag from elsewhere) reaches at p: the anchor stays,
  // a word or line the selection began with stays whole.
  TKivSelPair MouseSelectionTo(TPoint p);
  void SelectTextLine(TLine* line, CharIndex lineStart);
  void MouseAutoScroll(std::int32_t x, std::int32_t y);
  // The dragged marker follows the mouse at x; repaints when its line moves.
  void MarkerFollowMouse(std::int32_t x);
  void FinishMarkerDrag(bool apply);
  void UpdateMouseCursor(std::int32_t x, std::int32_t y);
  void SetMouseCursor(TCursor cursor);
  void NoteClickCell(std::int32_t x, std::int32_t y);
  // The caret column and past-the-end flag for a click at x on the line of `index`, kept by the
  // selection change that must follow at once.
  void PlaceCaretColumn(std::int32_t x, CharIndex index);
  // The column whose cell holds x (left of the text: LeftColumn).
  std::int32_t CellColumn(std::int32_t x) const;
  // The stored line shown in the row at y, with its number and first index; null outside the
  // rows or below the text.
  TLine* LineAtY(std::int32_t y, LineNumber& lineNo, CharIndex& lineStart);
  // The character under the point (a line end is none): its line, the line's number and start,
  // and its offset.
  bool CharUnder(TPoint p, TLine*& line, LineNumber& lineNo, CharIndex& lineStart, std::int32_t& offset);
  bool HyperlinkUnder(TPoint p, TLine*& line, CharIndex& lineStart, std::int32_t& offset);
  // 0: no marker at the point; 1: the right margin; 2: the wrap column.
  int MarkerUnder(std::int32_t x, std::int32_t y);
  bool InSelection(CharIndex index) const;
  // The run of `style` around offset `offset` of `line`, across lines, at most kMaxRunText long.
  static std::string RunText(const TLine* line, std::int32_t offset, Byte style);
  // Paint draws the dragged marker's line over the rows it drew (the whole view while it shows).
  bool MarkerLineShown() const { return MarkerX() >= 0; }
  void DrawMarkerLine(TCanvas& canvas) const;
  std::int32_t clickCount_ = 4;
  std::uint32_t lastClickTime_ = 0;
  std::uint32_t doubleClickTime_ = 500;
  LineNumber lastClickLine_ = -1;
  bool mouseSelecting_ = false;
  bool dragPending_ = false;
  bool dragging_ = false;
  bool markerDragging_ = false;
  bool draggingRightMargin_ = false;
  bool markerShown_ = false;
  bool overMarker_ = false;
  bool overHyperlink_ = false;
  std::int32_t markerColumn_ = 0;
  TPoint lastMouse_;
  TPoint clickCell_;
  // Where a pending drag's button went down, for a selection from there when no drag runs.
  CharIndex pressIndex_ = 0;
  TSelectUnit selectUnit_ = TSelectUnit::Char;
  TChRange unitRange_;
};

}  // namespace kiv

#pragma GCC visibility pop
