// The highlighter's stored form: the "Parser" property (version word, image size, compressed
// image of the settings object and every compiled table), its reader and writer, Assign through
// it, and the same form as a file. A stored highlighter arrives in files users pass around, so
// the reader checks every count, id and order before it trusts it, and a failed load leaves the
// highlighter reset rather than holding tables that point at groups or states never read.
#include <utility>
#include <vector>

#include "language/kiv_parser.hpp"
#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"
#include "platform/memory_stream.hpp"
#include "platform/stream_io.hpp"
#include "platform/string_table.hpp"

namespace kiv {
namespace {

// Bytes of a token state record's stored form.
constexpr std::int64_t kStateRecordSize = 3 * 32 + 3;
// Where an end element of the extensions stands, beside the states' tables 0..255.
constexpr std::uint16_t kDefaultTableCode = 256;
constexpr std::uint16_t kHandlerCode = 257;

[[noreturn]] void Invalid(const std::string& what) { throw EKiv("Invalid highlighter data: " + what); }

void CheckCount(std::int32_t count, std::int32_t most, const char* what) {
  if (count < 0 || count > most) Invalid(Format("%d %s (at most %d)", count, what, most));
}

// Keys of a list are written ascending; anything else is not a stored form of this system, and a
// repeated key would silently replace an entry.
void CheckAscending(int key, int& previous, const char* what) {
  if (key <= previous) Invalid(Format("%s entry %d out of order", what, key));
  previous = key;
}

// Restores the settings object's stream version however its loading or saving ends.
class TStreamVersionScope {
 public:
  TStreamVersionScope(TKiv_Settings& settings, std::int32_t version) : settings_(settings) {
    settings_.StreamVersion = version;
  }
  ~TStreamVersionScope() { settings_.StreamVersion = TKiv_Settings::kNoStreamVersion; }
  TStreamVersionScope(const TStreamVersionScope&) = delete;
  TStreamVersionScope& operator=(const TStreamVersionScope&) = delete;

 private:
  TKiv_Settings& settings_;
};

// Clears the compressor's stream pointers however the run ends: they point at the caller's
// streams, which do not outlive the call.
class TCompressorStreams {
 public:
  TCompressorStreams(TCompressor& c, TStream& in, TStream& out) : c_(c) {
    c_.UseStreams = true;
    c_.InputStream = &in;
    c_.OutputStream = &out;
  }
  ~TCompressorStreams() { c_.InputStream = c_.OutputStream = nullptr; }
  TCompressorStreams(const TCompressorStreams&) = delete;
  TCompressorStreams& operator=(const TCompressorStreams&) = delete;

 private:
  TCompressor& c_;
};

// ---- Writing.

class TImageWriter {
 public:
  TImageWriter(TStream& s, const TKiv_CharGroupManager& groups) : s_(s), groups_(groups) {}

  void Group(std::int32_t id) { groups_.GetCharSet(id).SaveToStream(s_); }

  void Handler(Byte isHandler, Byte isCustom, std::int32_t handlerId) {
    SWriteByte(s_, isHandler);
    if (isHandler == 0) return;
    SWriteByte(s_, isCustom);
    SWriteLongint(s_, handlerId);
  }

  void Element(const TRuleElement& e) {
    SWriteByte(s_, e.EndFirst);
    Group(e.GroupId);
    Handler(e.IsHandler, e.IsCustom, e.HandlerId);
  }

  void End(const TEndElement& e) {
    SWriteByte(s_, e.Include);
    Handler(e.IsHandler, e.IsCustom, e.HandlerId);
    if (e.IsHandler != 0) return;
    SWriteByte(s_, e.Count);
    for (int i = 0; i < e.Count; ++i) Group(e.GroupIds[static_cast<std::size_t>(i)]);
  }

  void Rule(const TTokenRule& r) {
    Element(r.Start);
    r.States.WriteTo(s_);
    Element(r.Body);
    End(r.End);
    SWriteByte(s_, r.Value);
  }

  // Occupied slots, each followed by the table's (always empty) list of extra ranges when
  // `extraRanges`.
  void Table(const TTokenTable& table, bool extraRanges) {
    SWriteLongint(s_, table.OccupiedCount());
    for (int c = 0; c < 256; ++c) {
      const TTokenRule* rule = table[static_cast<Byte>(c)];
      if (!rule) continue;
      SWriteByte(s_, static_cast<Byte>(c));
      Rule(*rule);
      if (extraRanges) SWriteLongint(s_, 0);
    }
  }

 private:
  TStream& s_;
  const TKiv_CharGroupManager& groups_;
};

// The extensions of version 52, after the fields of version 51: the transparent values, the
// conditions and effects of the token state records that have any, and which end elements hold
// the captured delimiter. A size in front lets a later version add fields behind them.
void WriteExtensions(TKivParser& p, TStream& image) {
  TMemoryStream block;
  p.Transparent.WriteTo(block);
  std::int32_t n = 0;
  for (const auto& r : p.TokenStates) n += r && r->Extended() ? 1 : 0;
  SWriteLongint(block, n);
  for (int v = 0; v < 256; ++v) {
    const TTokenStateRec* r = p.TokenStates[static_cast<std::size_t>(v)].get();
    if (!r || !r->Extended()) continue;
    SWriteByte(block, static_cast<Byte>(v));
    SWriteByte(block, r->Conditions);
    r->AfterValues.WriteTo(block);
    SWriteByte(block, r->Effects);
  }
  struct TMasked {
    std::uint16_t Where;  // 0..255 a state's table, kDefaultTableCode, kHandlerCode
    Byte Key;             // the slot's character or the handler's value
    Byte Mask;
  };
  std::vector<TMasked> ends;
  for (int v = 0; v < 256; ++v)
    if (const THandlerRule* h = p.Handlers[static_cast<std::size_t>(v)].get(); h && h->End.DelimiterMask != 0)
      ends.push_back({kHandlerCode, static_cast<Byte>(v), h->End.DelimiterMask});
  auto table = [&ends](const TTokenTable& t, std::uint16_t where) {
    for (int c = 0; c < 256; ++c)
      if (const TTokenRule* r = t[static_cast<Byte>(c)]; r && r->End.DelimiterMask != 0)
        ends.push_back({where, static_cast<Byte>(c), r->End.DelimiterMask});
  };
  table(p.DefaultTable, kDefaultTableCode);
  if (!p.NoStateTables)
    for (int st = 0; st < 256; ++st)
      if (const TTokenTable* t = p.StateTables[static_cast<std::size_t>(st)].get()) table(*t, static_cast<std::uint16_t>(st));
  SWriteLongint(block, static_cast<std::int32_t>(ends.size()));
  for (const TMasked& e : ends) {
    SWriteWord(block, e.Where);
    SWriteByte(block, e.Key);
    SWriteByte(block, e.Mask);
  }
  SWriteLongint(image, static_cast<std::int32_t>(block.Size()));
  block.Seek(0, soBeginning);
  image.CopyFrom(block, block.Size());
}

void WriteImage(TKivParser& p, TStream& image, std::uint16_t storedVersion) {
  {
    TStreamVersionScope version(p.Settings(), storedVersion);
    p.Settings().SaveToStream(image);
  }
  p.Keywords->SaveToStream(image);
  TImageWriter w(image, p.Keywords->Groups);

  std::int32_t n = 0;
  for (const auto& h : p.Handlers) n += h ? 1 : 0;
  SWriteLongint(image, n);
  for (int v = 0; v < 256; ++v) {
    const THandlerRule* h = p.Handlers[static_cast<std::size_t>(v)].get();
    if (!h) continue;
    SWriteByte(image, static_cast<Byte>(v));
    w.Element(h->Body);
    w.End(h->End);
  }

  w.Table(p.DefaultTable, false);

  // An empty entry counts as different, so that a highlighter that was only reset keeps its
  // empty entries.
  auto differs = [&p](const TByteSet& c) { return c.Empty() || !(c == p.StartStates); };
  n = 0;
  for (const auto& c : p.ContextStates) n += differs(c) ? 1 : 0;
  SWriteLongint(image, n);
  for (int v = 0; v < 256; ++v) {
    const TByteSet& c = p.ContextStates[static_cast<std::size_t>(v)];
    if (!differs(c)) continue;
    SWriteByte(image, static_cast<Byte>(v));
    c.WriteTo(image);
  }

  n = 0;
  for (const auto& r : p.TokenStates) n += r ? 1 : 0;
  SWriteLongint(image, n);
  for (int v = 0; v < 256; ++v) {
    const TTokenStateRec* r = p.TokenStates[static_cast<std::size_t>(v)].get();
    if (!r) continue;
    SWriteByte(image, static_cast<Byte>(v));
    r->ValidStates.WriteTo(image);
    r->EnterStates.WriteTo(image);
    r->LeaveStates.WriteTo(image);
    SWriteByte(image, r->IsContainer);
    SWriteByte(image, r->NoChange);
    SWriteByte(image, r->StackOps);
  }

  n = 0;
  if (!p.NoStateTables)
    for (const auto& t : p.StateTables) n += t ? 1 : 0;
  SWriteLongint(image, n);
  if (!p.NoStateTables) {
    for (int st = 0; st < 256; ++st) {
      const TTokenTable* t = p.StateTables[static_cast<std::size_t>(st)].get();
      if (!t) continue;
      SWriteByte(image, static_cast<Byte>(st));
      w.Table(*t, true);
    }
  }

  p.Anchor.WriteTo(image);
  p.BoundStates.WriteTo(image);
  p.StartStates.WriteTo(image);
  SWriteByte(image, p.UsesCustomParse ? 1 : 0);
  if (storedVersion >= TKivParser::kExtendedStoredVersion) WriteExtensions(p, image);
}

// ---- Reading.

// What a built-in handler id may name where an element stands.
enum class TElementUse { Start, TokenBody, HandlerBody, End };

// The delimiter handlers came with version 52.
bool BuiltInAllowed(TElementUse use, std::int32_t id, std::int32_t version) {
  const bool charHandler =
      IsCharHandlerId(id) && (!IsDelimiterHandlerId(id) || version >= TKivParser::kExtendedStoredVersion);
  switch (use) {
    case TElementUse::Start: return IsTokenRecogniserId(id);
    case TElementUse::TokenBody: return charHandler;
    case TElementUse::HandlerBody: return charHandler || IsTokenRecogniserId(id);
    case TElementUse::End: return IsEndHandlerId(id);
  }
  return false;
}

const char* UseName(TElementUse use) {
  switch (use) {
    case TElementUse::Start: return "a token start";
    case TElementUse::TokenBody: return "a token body";
    case TElementUse::HandlerBody: return "a handler body";
    case TElementUse::End: return "a token end";
  }
  return "";
}

class TImageReader {
 public:
  TImageReader(TStream& s, TKiv_CharGroupManager& groups, std::int32_t version)
      : s_(s), groups_(groups), version_(version) {}

  // Groups are stored by value; each gets the id the manager has (or gives) for it.
  std::uint16_t Group() {
    TKiv_CharGroup g;
    g.LoadFromStream(s_);
    const std::int32_t id = groups_.IdOfSet(g);
    if (id > 0xFFFF) Invalid("more than 65536 character groups");
    return static_cast<std::uint16_t>(id);
  }

  // Any non-zero byte selects the handler form; the flags are kept as 0 or 1 so that every later
  // test of them agrees with the form that was read.
  void Handler(Byte& isHandler, Byte& isCustom, std::int32_t& handlerId, TElementUse use, bool used) {
    isHandler = SReadByte(s_) != 0 ? 1 : 0;
    if (isHandler == 0) return;
    isCustom = SReadByte(s_) != 0 ? 1 : 0;
    handlerId = SReadLongint(s_);
    if (!used) return;
    // A start is always one of the built-in recognisers; custom parsing serves bodies and ends.
    if (use == TElementUse::Start && isCustom != 0) Invalid("custom parsing cannot start a token");
    if (isCustom == 0 && !BuiltInAllowed(use, handlerId, version_))
      Invalid(Format("built-in handler %d cannot serve as %s", handlerId, UseName(use)));
  }

  void Element(TRuleElement& e, TElementUse use, bool used) {
    e.EndFirst = SReadByte(s_);
    e.GroupId = Group();
    Handler(e.IsHandler, e.IsCustom, e.HandlerId, use, used);
  }

  void End(TEndElement& e, bool used) {
    e.Include = SReadByte(s_);
    Handler(e.IsHandler, e.IsCustom, e.HandlerId, TElementUse::End, used);
    if (e.IsHandler != 0) return;
    const Byte count = SReadByte(s_);
    if (count > TEndElement::kMaxGroups)
      Invalid(Format("an end of %d character groups (at most %d)", count, TEndElement::kMaxGroups));
    e.Count = count;
    for (int i = 0; i < count; ++i) e.GroupIds[static_cast<std::size_t>(i)] = Group();
  }

  std::unique_ptr<TTokenRule> Rule() {
    auto r = std::make_unique<TTokenRule>();
    Element(r->Start, TElementUse::Start, true);
    r->States = TByteSet::ReadFrom(s_);
    const bool recogniser = r->Start.IsHandler != 0;
    Element(r->Body, TElementUse::TokenBody, !recogniser);
    End(r->End, !recogniser);
    r->Value = SReadByte(s_);
    // Fields the rule's kind does not use hold zeros, as the compiler leaves them: a writer may
    // have put anything there, and nothing unchecked stays behind. The body keeps the group it
    // names, which is a group of this highlighter and is written back as it was read.
    r->Start.EndFirst = 0;
    if (recogniser) {
      const std::uint16_t group = r->Body.GroupId;
      r->Body = TRuleElement{};
      r->Body.GroupId = group;
      r->End = TEndElement{};
    }
    return r;
  }

  std::unique_ptr<THandlerRule> HandlerRule() {
    auto h = std::make_unique<THandlerRule>();
    Element(h->Body, TElementUse::HandlerBody, true);
    End(h->End, true);
    return h;
  }

  // `count` slots (already checked) of ascending characters.
  void Slots(TTokenTable& table, std::int32_t count, bool extraRanges, int state) {
    int previous = -1;
    for (std::int32_t i = 0; i < count; ++i) {
      const Byte c = SReadByte(s_);
      CheckAscending(c, previous, "token table");
      table.Slots[c] = Rule();
      if (!extraRanges) continue;
      // Character groups hold no ranges beyond the 256 characters, so neither do the tables.
      const std::int32_t ranges = SReadLongint(s_);
      if (ranges != 0)
        Invalid(Format("%d extra ranges in the table of state %d (none allowed)", ranges, state));
    }
  }

 private:
  TStream& s_;
  TKiv_CharGroupManager& groups_;
  std::int32_t version_;
};

// A matched word's value is the token value the scanner goes on with (it indexes the handler
// and state tables), so the words of the trie and of the keyword tables must carry one.
void CheckWordValue(std::int32_t value) {
  if (value < 0 || value > 255) Invalid(Format("a word with token value %d (0..255 allowed)", value));
}

void CheckWordValues(TKivParser& p) {
  for (const auto& w : p.Keywords->WordList()) CheckWordValue(w.Style->Value);
  const TKeywordTables* tables = p.Settings().KeywordTables();
  for (int t = 0; t < p.Settings().KeywordTableCount(); ++t) {
    const TStrings& words = *(*tables)[static_cast<std::size_t>(t)]->Words;
    for (int i = 0; i < words.Count(); ++i) CheckWordValue(TokenValueOf(words, i));
  }
}

void ReadExtensions(TKivParser& p, TStream& image) {
  const std::int32_t size = SReadLongint(image);
  if (size < 0 || size > image.Size() - image.Position())
    Invalid(Format("an extension block of %d bytes with %lld left", size,
                   static_cast<long long>(image.Size() - image.Position())));
  const std::int64_t end = image.Position() + size;
  p.Transparent = TByteSet::ReadFrom(image);
  std::int32_t n = SReadLongint(image);
  CheckCount(n, 256, "extended token state records");
  int previous = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    const Byte v = SReadByte(image);
    CheckAscending(v, previous, "extended token state");
    TTokenStateRec* rec = p.TokenStates[v].get();
    if (rec == nullptr) Invalid(Format("conditions for token value %d, which has no state record", v));
    rec->Conditions = SReadByte(image);
    rec->AfterValues = TByteSet::ReadFrom(image);
    rec->Effects = SReadByte(image);
    if ((rec->Conditions & ~(kivcoAtLineStart | kivcoFirstOnLine | kivcoAfter | kivcoNotAfter)) != 0 ||
        (rec->Effects & ~(kiveCapture | kiveCaptureIndent | kiveRelease)) != 0)
      Invalid(Format("unknown conditions or effects for token value %d", v));
  }
  n = SReadLongint(image);
  CheckCount(n, 256 * 258, "ends with a delimiter");
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint16_t where = SReadWord(image);
    const Byte key = SReadByte(image);
    const Byte mask = SReadByte(image);
    TEndElement* e = nullptr;
    if (where == kHandlerCode) {
      if (THandlerRule* h = p.Handlers[key].get()) e = &h->End;
    } else if (where == kDefaultTableCode) {
      if (TTokenRule* r = p.DefaultTable.Slots[key].get()) e = &r->End;
    } else if (where < 256) {
      if (TTokenTable* t = p.StateTables[where].get())
        if (TTokenRule* r = t->Slots[key].get()) e = &r->End;
    }
    if (e == nullptr || e->IsHandler != 0 || mask == 0 || (mask >> e->Count) != 0)
      Invalid(Format("a delimiter in an end that cannot hold it (%d, %d)", where, key));
    // The masked items keep the (empty) group they were written with.
    e->DelimiterMask = mask;
  }
  if (image.Position() > end) Invalid("an extension block longer than its size");
  image.Seek(end, soBeginning);
}

void ReadImage(TKivParser& p, TStream& image, std::int32_t version) {
  {
    TStreamVersionScope scope(p.Settings(), version);
    p.Settings().LoadFromStream(image);
  }
  p.Keywords->LoadFromStream(image);
  CheckWordValues(p);
  TImageReader r(image, p.Keywords->Groups, version);

  std::int32_t n = SReadLongint(image);
  CheckCount(n, 256, "handlers");
  int previous = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    const Byte v = SReadByte(image);
    CheckAscending(v, previous, "handler");
    p.Handlers[v] = r.HandlerRule();
  }

  n = SReadLongint(image);
  CheckCount(n, 256, "default table slots");
  r.Slots(p.DefaultTable, n, false, -1);

  n = SReadLongint(image);
  CheckCount(n, 256, "context states");
  previous = -1;
  TByteSet stored;
  for (std::int32_t i = 0; i < n; ++i) {
    const Byte v = SReadByte(image);
    CheckAscending(v, previous, "context state");
    p.ContextStates[v] = TByteSet::ReadFrom(image);
    stored.Include(v);
  }

  n = SReadLongint(image);
  CheckCount(n, 256, "token state records");
  if (n > (image.Size() - image.Position()) / (1 + kStateRecordSize)) throw EReadError("Stream read error");
  previous = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    const Byte v = SReadByte(image);
    CheckAscending(v, previous, "token state");
    auto rec = std::make_unique<TTokenStateRec>();
    rec->ValidStates = TByteSet::ReadFrom(image);
    rec->EnterStates = TByteSet::ReadFrom(image);
    rec->LeaveStates = TByteSet::ReadFrom(image);
    rec->IsContainer = SReadByte(image);
    rec->NoChange = SReadByte(image);
    rec->StackOps = SReadByte(image);
    p.TokenStates[v] = std::move(rec);
  }

  n = SReadLongint(image);
  CheckCount(n, 256, "state tables");
  previous = -1;
  p.TableStates.Clear();
  for (std::int32_t i = 0; i < n; ++i) {
    const Byte st = SReadByte(image);
    CheckAscending(st, previous, "state table");
    p.TableStates.Include(st);
    auto& table = p.StateTables[st];
    table = std::make_unique<TTokenTable>();
    const std::int32_t slots = SReadLongint(image);
    CheckCount(slots, 256, "state table slots");
    r.Slots(*table, slots, true, st);
  }
  p.NoStateTables = p.TableStates.Empty();

  p.Anchor = TByteSet::ReadFrom(image);
  p.BoundStates = TByteSet::ReadFrom(image);
  p.StartStates = TByteSet::ReadFrom(image);
  p.UsesCustomParse = SReadByte(image) != 0;
  // A form of version 52 or later may carry the extensions; one that ends here has none.
  if (version >= TKivParser::kExtendedStoredVersion && image.Position() < image.Size()) ReadExtensions(p, image);
  p.NoteExtensions();

  // A compiled highlighter writes only the entries that differ from StartStates; the others
  // were StartStates, which they become again (the scanner reads an empty entry so too), so that
  // writing the loaded highlighter gives the bytes it was read from.
  for (int v = 0; v < 256; ++v)
    if (!stored.Has(static_cast<Byte>(v))) p.ContextStates[static_cast<std::size_t>(v)] = p.StartStates;

  // The case rule is not stored, but the keyword tables carry the flag each was compiled with,
  // and the word trie the flag of its words: a case-sensitive language stays case-sensitive.
  const TKeywordTables* tables = p.Settings().KeywordTables();
  const int tableCount = p.Settings().KeywordTableCount();
  bool matchCase = tableCount == 0 && p.Keywords->CaseSensitive;
  for (int t = 0; t < tableCount; ++t)
    if ((*tables)[static_cast<std::size_t>(t)]->CaseSensitive) matchCase = true;
  p.MatchCase = matchCase;
  p.CurrentTable = &p.DefaultTable;
}

}  // namespace

void TKivParser::DefineProperties(TFiler& filer) {
  filer.DefineBinaryProperty(
      "Parser", [this](TStream& s) { ReadParserData(s); }, [this](TStream& s) { WriteParserData(s); }, true);
}

void TKivParser::WriteParserData(TStream& stream) {
  const std::uint16_t version = UsesExtensions() ? kExtendedStoredVersion : kStoredVersion;
  SWriteWord(stream, version);
  try {
    TMemoryStream image;
    WriteImage(*this, image, version);
    SWriteLongint(stream, static_cast<std::int32_t>(image.Size()));
    image.Seek(0, soBeginning);
    TCompressorStreams streams(*Compressor, image, stream);
    Compressor->Compress();
  } catch (const Exception& e) {
    throw Exception(Format("%s: %s", Name().c_str(), e.Message().c_str()));
  }
}

void TKivParser::ReadParserData(TStream& stream) {
  Reset();
  // The settings' Reset keeps a few stored values (the gutter font, the template keys), which a
  // partly read image may already have replaced: a failure puts the settings back as they are
  // now, so that nothing of the image is left.
  TMemoryStream resetSettings;
  Settings().SaveToStream(resetSettings);
  auto resetAfterFailure = [this, &resetSettings] {
    Reset();
    resetSettings.Seek(0, soBeginning);
    Settings().LoadFromStream(resetSettings);
  };
  try {
    const std::uint16_t version = SReadWord(stream);
    if (version < kOldestStoredVersion) {
      if (Dialogs)
        Dialogs->MessageDlg(Format(LoadStr(SStoredParserVersion), Name().c_str(), kStoredVersion, version),
                            TMsgDlgType::mtInformation, mbOK);
      return;
    }
    const std::int32_t size = SReadLongint(stream);
    TMemoryStream image;
    {
      TCompressorStreams streams(*Compressor, stream, image);
      Compressor->Decompress();
    }
    if (size != image.Size())
      Invalid(Format("an image of %lld bytes recorded as %d", static_cast<long long>(image.Size()), size));
    image.Seek(0, soBeginning);
    ReadImage(*this, image, version);
  } catch (const ECompressorException&) {
    resetAfterFailure();
    throw;
  } catch (const ElzhException&) {
    resetAfterFailure();
    throw;
  } catch (const Exception& e) {
    resetAfterFailure();
    throw Exception(Format("%s: %s", Name().c_str(), e.Message().c_str()));
  } catch (...) {
    resetAfterFailure();
    throw;
  }
}

void TKivParser::Assign(TCustomKivParser& source) {
  auto* parser = dynamic_cast<TKivParser*>(&source);
  if (!parser) throw EKiv(Format("Cannot assign a %s to %s", source.ClassName(), ClassName()));
  TMemoryStream form;
  parser->EmitToStream(form);
  form.Seek(0, soBeginning);
  SetFromStream(form);
}

void TKivParser::SaveParserToFile(const std::string& path) {
  WriteFileAtomically(path, [this](TStream& s) { WriteParserData(s); });
}

void TKivParser::LoadParserFromFile(const std::string& path) {
  TFileStream file(path, fmOpenRead);
  ReadParserData(file);
}

}  // namespace kiv
