// The settings object's stream form: values, style table, token map, editable names, tab stops,
// fonts, keyword tables, the sub-objects' own forms and, in versions above 50, the gutter font.
// Loading reads into a fresh object and takes its state only once the whole stream has been read.
#include <cstdint>

#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/stream_io.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

// Counts that would fill more slots than the object has cannot come from any writer.
void CheckCount(std::int32_t count, std::int32_t most, const char* what) {
  // The limit itself is accepted: 256 format entries pass, 257 raise. A negative count would
  // otherwise skip its loop and shift the meaning of the bytes that follow.
  if (count < 0 || count > most)
    throw EKiv(Format("Invalid settings stream: %d %s (at most %d)", count, what, most));
}

// A count of items of at least `bytesPerItem` bytes each must fit in what is left of the stream.
void CheckFits(TStream& stream, std::int32_t count, std::int64_t bytesPerItem) {
  // Dividing what is left, rather than multiplying the count, cannot overflow. With 20 bytes left
  // and 8 per item the quotient is 2, so a count of 3 raises before a single item is read.
  if (count < 0 || count > (stream.Size() - stream.Position()) / bytesPerItem)
    throw EReadError("Stream read error");
}

void WriteFlag(TStream& s, bool v) { SWriteByte(s, v ? 1 : 0); }
bool ReadFlag(TStream& s) { return SReadByte(s) != 0; }

}  // namespace

// The fields carry no tags, so their order and widths are the format. ReadStream must consume
// exactly the same sequence; a field added or widened on one side alone misreads everything after
// it.
void TKiv_Settings::SaveToStream(TStream& s) const {
  SWriteString(s, SampleText);
  SWriteString(s, LanguageName);
  SWriteString(s, WrapOverrideMarks);

  SWriteLongint(s, static_cast<std::int32_t>(OptionFlags));
  SWriteLongint(s, Margin);
  SWriteLongint(s, RightMargin);
  SWriteLongint(s, WrapAtColumn);
  SWriteLongint(s, Gutter);
  SWriteLongint(s, IndentStep);
  SWriteLongint(s, MarginColor);
  SWriteLongint(s, GutterColor);
  SWriteLongint(s, SelTextColor);
  SWriteLongint(s, SelTextBack);
  SWriteLongint(s, defTabStop_);

  // The reader needs the count before the entries, hence two passes. Both must apply the same
  // InUse test, or the count and the entries disagree.
  std::int32_t inUse = 0;
  for (const auto& e : formats_)
    if (e.InUse != 0) ++inUse;
  SWriteLongint(s, inUse);
  for (int i = 0; i < kStyleCount; ++i) {
    const TFormatEntry& e = formats_[static_cast<std::size_t>(i)];
    if (e.InUse == 0) continue;
    // Unused styles leave gaps, so each entry carries its own index. FontHandle is not written,
    // since it refers to a font of this object alone.
    SWriteByte(s, static_cast<Byte>(i));
    SWriteByte(s, e.Style);
    SWriteLongint(s, e.Foreground);
    SWriteLongint(s, e.Background);
    WriteFlag(s, e.DefaultForeground);
    WriteFlag(s, e.DefaultBackground);
    WriteFlag(s, e.ActiveSite);
    SWriteLongint(s, e.InUse);
  }

  // Only nonzero mappings are stored, as pairs of token value and style index. A token value that
  // is left out keeps what the object being filled started with.
  std::int32_t mapped = 0;
  for (Byte b : styleMap_)
    if (b != 0) ++mapped;
  SWriteLongint(s, mapped);
  for (int i = 0; i < kStyleCount; ++i) {
    if (styleMap_[static_cast<std::size_t>(i)] == 0) continue;
    SWriteByte(s, static_cast<Byte>(i));
    SWriteByte(s, styleMap_[static_cast<std::size_t>(i)]);
  }

  // Slot numbers are not stored, so loading closes gaps: names in slots 1 and 3 come back in slots
  // 1 and 2.
  std::int32_t named = 0;
  for (const auto& e : editableEntries_)
    if (!e.Name.empty()) ++named;
  SWriteLongint(s, named);
  for (const auto& e : editableEntries_) {
    if (e.Name.empty()) continue;
    SWriteString(s, e.Name);
    SWriteByte(s, e.StyleIndex);
  }

  // Tab stops have no count in front; both sides rely on the fixed length of the array.
  for (std::int32_t stop : tabStops_) SWriteLongint(s, stop);

  SWriteString(s, FontName);
  SWriteLongint(s, FontSize);
  SWriteByte(s, FontCharSet);

  WriteFlag(s, MarginColorDefault);
  WriteFlag(s, SelTextColorDefault);
  WriteFlag(s, SelTextBackDefault);
  WriteFlag(s, GutterColorDefault);

  const int tables = KeywordTableCount();
  SWriteLongint(s, tables);
  // Dereferencing every slot below the count relies on occupied slots coming first.
  for (int t = 0; t < tables; ++t) {
    const TKeywordDefinitions& table = *(*keywordTables_)[static_cast<std::size_t>(t)];
    table.States.WriteTo(s);
    SWriteString(s, table.CharSet);
    // This flag takes a full Longint, unlike the one-byte flags above, and is read back at that
    // width.
    SWriteLongint(s, table.CaseSensitive ? 1 : 0);
    const TStrings& words = *table.Words;
    SWriteLongint(s, words.Count());
    for (int i = 0; i < words.Count(); ++i) {
      SWriteString(s, words.Get(i));
      SWriteLongint(s, TokenValueOf(words, i));
    }
  }

  autoReplace_->SaveToStream(s);
  templates_->SaveToStream(s);
  keyController_->SaveToStream(s);

  // The version is not written here, so the reader must already have a StreamVersion on the same
  // side of the limit: 50 omits the font, 51 includes it.
  if (StreamVersion > kLastVersionWithoutGutterFont) {
    SWriteString(s, gutterFont_.Name());
    SWriteLongint(s, gutterFont_.Size());
    SWriteByte(s, gutterFont_.CharSet());
    SWriteLongint(s, gutterFont_.Color());
    SWriteByte(s, gutterFont_.Style());
  }
}

// Fills `t` step by step, so an exception leaves it half read; that is why callers pass an object
// they can discard. The result tells whether a gutter font followed, which depends on
// `t.StreamVersion` being set beforehand.
bool TKiv_Settings::ReadStream(TStream& s, TKiv_Settings& t) {
  t.SampleText = SReadString(s);
  t.LanguageName = SReadString(s);
  t.WrapOverrideMarks = SReadString(s);

  t.OptionFlags = static_cast<std::uint32_t>(SReadLongint(s));
  t.Margin = SReadLongint(s);
  t.RightMargin = SReadLongint(s);
  t.WrapAtColumn = SReadLongint(s);
  t.Gutter = SReadLongint(s);
  t.IndentStep = SReadLongint(s);
  t.MarginColor = SReadLongint(s);
  t.GutterColor = SReadLongint(s);
  t.SelTextColor = SReadLongint(s);
  t.SelTextBack = SReadLongint(s);
  // Going through the setter keeps the minimum: a stored 0 becomes 1.
  t.SetDefTabStop(SReadLongint(s));

  const std::int32_t formats = SReadLongint(s);
  CheckCount(formats, kStyleCount, "format entries");
  for (std::int32_t n = 0; n < formats; ++n) {
    const Byte index = SReadByte(s);
    TFormatEntry e;
    e.Style = SReadByte(s);
    e.Foreground = SReadLongint(s);
    e.Background = SReadLongint(s);
    e.DefaultForeground = ReadFlag(s);
    e.DefaultBackground = ReadFlag(s);
    e.ActiveSite = ReadFlag(s);
    e.InUse = SReadLongint(s);
    t.SetFormatEntry(index, e);
  }

  const std::int32_t mapped = SReadLongint(s);
  CheckCount(mapped, kStyleCount, "style map entries");
  for (std::int32_t n = 0; n < mapped; ++n) {
    // The token is read in its own statement because an assignment evaluates its right side first;
    // with both reads in one expression the two bytes would change places.
    const Byte token = SReadByte(s);
    t.styleMap_[token] = SReadByte(s);
  }

  const std::int32_t named = SReadLongint(s);
  // The bound also keeps n + 1 within slots 1..25, outside which SetEditableEntry raises.
  CheckCount(named, kEditableEntryCount, "editable styles");
  for (std::int32_t n = 0; n < named; ++n) {
    TEditableEntry e;
    e.Name = SReadString(s);
    e.StyleIndex = SReadByte(s);
    t.SetEditableEntry(n + 1, e);
  }

  for (auto& stop : t.tabStops_) stop = SReadLongint(s);

  t.FontName = SReadString(s);
  t.FontSize = SReadLongint(s);
  t.FontCharSet = SReadByte(s);

  t.MarginColorDefault = ReadFlag(s);
  t.SelTextColorDefault = ReadFlag(s);
  t.SelTextBackDefault = ReadFlag(s);
  t.GutterColorDefault = ReadFlag(s);

  const std::int32_t tables = SReadLongint(s);
  CheckCount(tables, kMaxKeywordTables, "keyword tables");
  for (std::int32_t n = 0; n < tables; ++n) {
    const TByteSet states = TByteSet::ReadFrom(s);
    const std::string charSet = SReadString(s);
    const bool caseSensitive = SReadLongint(s) != 0;
    const std::int32_t count = SReadLongint(s);
    // A word takes at least its length and its value.
    CheckFits(s, count, 8);
    TStringList words;
    for (std::int32_t i = 0; i < count; ++i) {
      // Reading the word before the call fixes the order; two reads among the arguments of one
      // call could run in either order.
      const std::string word = SReadString(s);
      words.AddObject(word, TokenValueObject(SReadLongint(s)));
    }
    // Each call also rebuilds the trie, so overlapping states or a duplicate word raise here and
    // end the load. A table with states equal to an earlier one replaces it.
    t.DefineKeywordTable(states, charSet, words, caseSensitive);
  }

  t.autoReplace_->LoadFromStream(s);
  t.templates_->LoadFromStream(s);
  t.keyController_->LoadFromStream(s);

  if (t.StreamVersion <= kLastVersionWithoutGutterFont) return false;
  const std::string name = SReadString(s);
  const std::int32_t size = SReadLongint(s);
  const Byte charSet = SReadByte(s);
  const TColor color = SReadLongint(s);
  const Byte style = SReadByte(s);
  TKivFont& g = t.gutterFont_;
  g.SetName(name);
  g.SetSize(size);
  g.SetCharSet(charSet);
  g.SetColor(color);
  g.SetStyle(style);
  return true;
}

// The version must be copied before reading, since a fresh object would expect a gutter font. If
// ReadStream raises, only `loaded` is lost.
void TKiv_Settings::LoadFromStream(TStream& stream) {
  TKiv_Settings loaded;
  loaded.StreamVersion = StreamVersion;
  const bool gutterRead = ReadStream(stream, loaded);
  AdoptLoaded(loaded, gutterRead);
}

void TKiv_Settings::Assign(const TKiv_Base& source) {
  TKiv_Base::Assign(source);
  // The class is checked by the copy above.
  CodePage = static_cast<const TKiv_Settings&>(source).CodePage;
}

// Runs only after a complete read and leaves `loaded` partly moved from. Registrations, Printing,
// StreamVersion and CodePage are not taken over.
void TKiv_Settings::AdoptLoaded(TKiv_Settings& loaded, bool gutterRead) {
  // Handles of the old styles die with their fonts; the loaded entries have none.
  FreeResources();
  SampleText = std::move(loaded.SampleText);
  LanguageName = std::move(loaded.LanguageName);
  WrapOverrideMarks = std::move(loaded.WrapOverrideMarks);
  FontCharSet = loaded.FontCharSet;
  editableEntries_ = std::move(loaded.editableEntries_);
  OptionFlags = loaded.OptionFlags;
  defTabStop_ = loaded.defTabStop_;
  Margin = loaded.Margin;
  RightMargin = loaded.RightMargin;
  WrapAtColumn = loaded.WrapAtColumn;
  Gutter = loaded.Gutter;
  IndentStep = loaded.IndentStep;
  MarginColor = loaded.MarginColor;
  GutterColor = loaded.GutterColor;
  SelTextColor = loaded.SelTextColor;
  SelTextBack = loaded.SelTextBack;
  tabStops_ = loaded.tabStops_;
  styleMap_ = loaded.styleMap_;
  formats_ = loaded.formats_;
  // Handles are cleared so that no entry refers to a font this object does not own; they stay null
  // until resources are made again.
  for (auto& e : formats_) e.FontHandle = nullptr;
  FontName = std::move(loaded.FontName);
  FontSize = loaded.FontSize;
  MarginColorDefault = loaded.MarginColorDefault;
  SelTextColorDefault = loaded.SelTextColorDefault;
  SelTextBackDefault = loaded.SelTextBackDefault;
  GutterColorDefault = loaded.GutterColorDefault;
  // Tables and trie move together, so the trie still matches its tables and needs no rebuild.
  keywordTables_ = std::move(loaded.keywordTables_);
  keywordTrie_ = std::move(loaded.keywordTrie_);
  // Loaded in place, the sub-objects keep the editor bindings they were given.
  autoReplace_->Assign(*loaded.autoReplace_);
  templates_->Assign(*loaded.templates_);
  keyController_->Assign(*loaded.keyController_);
  // Without a stored gutter font the current one stays, rather than falling back to the default in
  // `loaded`. Assign keeps this object's change handler and notifies it once.
  if (gutterRead) gutterFont_.Assign(loaded.gutterFont_);
}

}  // namespace kiv
