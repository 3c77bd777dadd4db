// The text store: the doubly linked list of stored lines, its counts, and the store's own
// plain-text export. The store has one line-end character, CR; whatever is inserted is
// normalised to it, and whatever is read out is rebuilt in the caller's line style.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/code_page.hpp"
#include "platform/stream.hpp"
#include "platform/string_list.hpp"
#include "platform/types.hpp"
#include "text/custom_bookmarks.hpp"
#include "text/line.hpp"
#include "text/line_end_scanner.hpp"

namespace kiv {

class TUndoStack;
class TObjectList;

// A pair of character indexes: start (anchor) then end (caret side), in either order.
struct TChRange {
  CharIndex Start = 0;
  CharIndex End = 0;
  bool operator==(const TChRange&) const = default;
};

// The range ordered so that Start <= End.
constexpr TChRange Normalise(TChRange r) { return r.Start <= r.End ? r : TChRange{r.End, r.Start}; }

enum TSelLineStyle : std::uint8_t { lsCRLF = 0, lsLF = 1 };

// The last index lookup, kept so that walks along the text (replace all, bookmark jumps) do not
// start again from the reference line each time. Valid while Generation matches the store's.
struct TLookupCache {
  TLine* Line = nullptr;
  LineNumber LineNo = 0;
  CharIndex LineStart = 0;
  std::uint32_t Generation = 0;
};

// What the store needs of an attached editor.
class TTextStoreClient {
 public:
  virtual ~TTextStoreClient() = default;
  virtual void StoreRepaint() = 0;
  // Another editor (or the store itself) is about to free the linked lines first..last; a null
  // `first` means every line. `replacement` is a line of the text that takes their place (it
  // may still be being linked in), or null. An editor that keeps a pointer to one of them drops
  // it now: after the edit it would point to freed memory.
  virtual void StoreLinesFreeing(const TLine* first, const TLine* last, TLine* replacement) {
    (void)first;
    (void)last;
    (void)replacement;
  }
  // The text's code page changed (every editor of the store reads it anew).
  virtual void StoreFormatChanged() {}
};

class TTextStore {
 public:
  TTextStore();
  ~TTextStore();
  TTextStore(const TTextStore&) = delete;
  TTextStore& operator=(const TTextStore&) = delete;

  TLine* Buffer = nullptr;   // first stored line; null for an empty text
  TLine* TopLine = nullptr;  // cached reference line for index lookups; null = recompute
  // The view (an editor) whose line number and index describe TopLine. Editors sharing the store
  // each keep their own; one that finds another's line here establishes its own again.
  const void* TopLineOwner = nullptr;
  std::vector<TTextStoreClient*> Editors;
  std::int32_t NumLines = 0;
  std::int32_t NumChars = 0;
  std::int32_t MaxLength = 1;
  // Tells stores apart for as long as the program runs (a freed store's number is never reused).
  const std::uint64_t Id;
  std::int16_t BookmarkCol[10] = {};
  TSelLineStyle SelLineStyle = lsCRLF;
  // The undo log. Shared ownership: editors sharing this store share its log, and an application
  // may give several stores one log; the log lives while anyone holds it.
  std::shared_ptr<TUndoStack> UndoStack;
  // The range marks over the text; created with the store.
  std::unique_ptr<TObjectList> RangeMarks;
  // The text changed since it was loaded or last saved.
  bool Modified = false;
  // The named bookmarks, and the list GetCustBMList fills for its caller.
  std::unique_ptr<TCustomBookmarks> Bookmarks = std::make_unique<TCustomBookmarks>();
  TStringList BookmarkList;
  // ---- Text format: code page, line ends, byte-order mark (custom_kiv_text_format.cpp) ----
  // The text's own code page, when the application gave it one or a load found it; without one
  // the editors read the text in their settings' code page.
  std::optional<TCodePage> CodePage;
  // The style of the text's line ends: what a load found (the most frequent; a line whose own
  // differs keeps it in its flags, line_end_scanner.hpp) and what saving with sfKEEP writes.
  TLineEndStyle LineEnds = leCRLF;
  // The text came with a UTF-8 byte-order mark, which saving with sfKEEP writes again.
  bool ByteOrderMark = false;
  // The text was loaded with more than one style of line end (its lines keep their own until
  // LineEnds is set anew).
  bool MixedLineEnds = false;

  void SetBuffer(TLine* line) { Buffer = line; }
  void SetTopLine(TLine* line) { TopLine = line; }
  void SetNumLines(std::int32_t n) { NumLines = n; }
  void SetNumChars(std::int32_t n) { NumChars = n; }
  void SetMaxLength(std::int32_t n) { MaxLength = n; }
  void SetSelLineStyle(TSelLineStyle s) { SelLineStyle = s; }
  void SetUndoStack(std::shared_ptr<TUndoStack> stack) { UndoStack = std::move(stack); }
  void SetBookmarkCol(Byte index, std::int16_t column);
  std::int16_t GetBookmarkCol(Byte index) const;

  void AttachEditor(TTextStoreClient* editor);
  void ReleaseEditor(TTextStoreClient* editor);
  void UpdateEditors();
  // Tells every attached editor but `by` that the lines first..last are about to be freed (see
  // TTextStoreClient::StoreLinesFreeing). Called once per edit, and only costs anything when
  // several editors share the store.
  void LinesFreeing(const TTextStoreClient* by, const TLine* first, const TLine* last, TLine* replacement) {
    if (Editors.size() < 2 && (Editors.empty() || Editors.front() == by)) return;
    for (TTextStoreClient* e : Editors)
      if (e != by) e->StoreLinesFreeing(first, last, replacement);
  }

  // Every stored line's characters in order; after a line ending in CR one LF when
  // SelLineStyle is lsCRLF. Nothing for an empty text.
  void ExportTextToStream(TStream& stream) const;

  // Replaces the whole text with `count` characters that are already normalised (CR is the only
  // line end). Text lines longer than kLineSplitLength are cut into continuation lines as a
  // multi-character insertion cuts them. Counts, MaxLength and TopLine are set; every line gets
  // the reparse and repaint flags; with `roomForStyles` (a highlighter will colour them) their
  // blocks have room for the style bytes.
  void SetNormalisedText(const Byte* text, std::int64_t count, bool roomForStyles = false);
  // The same for a text that comes in pieces (a load, chunk by chunk): the lines are cut exactly
  // as SetNormalisedText cuts the whole, and the store's text is replaced only by Finish. An
  // edit builds its new lines the same way and links them in itself (Release); with `continues`
  // the first of them continues a text line (the line before it has no CR). With `utf8` a text
  // line is cut before a UTF-8 character the cut would part (a stored line then holds a few
  // bytes fewer).
  class TBuilder {
   public:
    explicit TBuilder(bool roomForStyles = false, bool continues = false, bool utf8 = false)
        : roomForStyles_(roomForStyles), continues_(continues), utf8_(utf8) {}
    ~TBuilder();
    TBuilder(const TBuilder&) = delete;
    TBuilder& operator=(const TBuilder&) = delete;
    // EKiv "Not enough memory for operation" past the 2 GiB a text may hold; EOutOfMemory. With
    // `more` false this is the last piece: a text line it ends without CR is a line at once
    // rather than kept for the next piece.
    void Append(const Byte* text, std::size_t count, bool more = true);
    // The lines built, linked to each other only (the builder is empty afterwards).
    struct TLines {
      TLine* First = nullptr;
      TLine* Last = nullptr;
      std::int32_t Count = 0;
      std::int32_t MaxLength = 0;
    };
    TLines Release();
    // Replaces the store's text with the lines built (the builder is empty afterwards).
    void Finish(TTextStore& store);

   private:
    void Emit(const Byte* text, std::size_t count, bool hasTab, bool endsWithCR);
    // Where a stored line of `length` bytes without CR ends: `length`, or before a character.
    std::size_t CutAt(const Byte* piece, std::size_t length) const;
    bool roomForStyles_;
    TLine* head_ = nullptr;
    TLine* tail_ = nullptr;
    std::int32_t lines_ = 0;
    std::int32_t maxLength_ = 0;
    std::int64_t chars_ = 0;
    bool continues_ = false;  // the next line continues a text line cut without CR
    bool utf8_ = false;
    // The start of a text line that the next piece continues (less than a stored line).
    std::vector<Byte> pending_;
    bool pendingTab_ = false;
  };
  // Frees every line: Buffer and TopLine null, counts and MaxLength 0.
  void ClearLines();
  // The last stored line (walks from TopLine when it is set); null for an empty text.
  TLine* LastLine() const;

  // Changed on every change of the text (editing operations call TextChanged), so that cursors
  // and caches over the lines can tell that they must be placed again. The numbers come from one
  // sequence for all stores, so that a cache kept for one store never matches another (one that
  // took a freed store's place, or the store an editor switched to).
  std::uint32_t Generation = NextGeneration();
  void TextChanged() { Generation = NextGeneration(); }
  static std::uint32_t NextGeneration();
  TLookupCache LastLookup;
  // Every 256th line with its number and start, built on the first far lookup after a change so
  // that jumps across a long text cost a binary search and a short walk.
  std::vector<TLookupCache> Checkpoints;
  std::uint32_t CheckpointGeneration = 0;
};

// Line-list invariants, for tests and debug checks: true when the list agrees with the counts,
// every line has Length >= 1, CR only at line ends, and every line without a CR is the last or
// is followed by a continuation line. `why` receives the first broken rule.
bool CheckLineInvariants(const TTextStore& store, const char** why = nullptr);

// A small record of a view on a store; the editor itself does not use it.
class TTextView {
 public:
  TTextStore* TextStore = nullptr;
  std::int32_t TopLine = 0;
  TLine* VisLine = nullptr;
  void SetTextStore(TTextStore* s) { TextStore = s; }
  void SetTopLine(std::int32_t n) { TopLine = n; }
  void SetVisLine(TLine* l) { VisLine = l; }
};

}  // namespace kiv

#pragma GCC visibility pop
