// Helpers of the stored-highlighter tests: building stored forms from images written by hand,
// taking the image out of a stored form, and comparing two highlighters' compiled tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "compress/compressor.hpp"
#include "language/kiv_parser.hpp"
#include "language/syntax_keywords.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "platform/stream_io.hpp"

namespace kiv::testing {

// Moves a highlighter between its object form and its stored bytes, then compares two
// highlighters. Emit writes a parser out, LoadError and Load read bytes back in, and Form and
// ImageOf wrap and unwrap the compressed body, so a test can build or alter an image by hand. The
// byte builders return strings meant to be joined into such an image. ExpectSameTables descends
// from tables to rules to their start, body and end elements. Both parsers travel down with the
// elements because a character group id has to be looked up in the parser that owns it.
inline std::string Emit(TKivParser& p) {
  TMemoryStream out;
  p.EmitToStream(out);
  return out.AsString();
}

// Equal byte strings; a difference is reported by its first offset, not by the bytes.
inline ::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  // When one string is a prefix of the other, the scan stops at the shorter length: "ab" against
  // "abc" reports offset 2.
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return ::testing::AssertionFailure()
         << "sizes " << a.size() << " and " << b.size() << ", first difference at " << i;
}

// Loads `form`; the message of what it raised, or "no error".
inline std::string LoadError(TKivParser& p, const std::string& form) {
  TCustomMemoryStream in(form.data(), static_cast<std::int64_t>(form.size()));
  // Only Exception and types derived from it become text; anything else thrown passes on to the
  // test.
  try {
    p.SetFromStream(in);
    return "no error";
  } catch (const Exception& e) {
    return e.Message();
  }
}

// The fatal assertion returns from this function alone, so a test carries on after a failed load
// unless it checks for the failure itself.
inline void Load(TKivParser& p, const std::string& form) { ASSERT_EQ(LoadError(p, form), "no error"); }

// A stored form around `image`: version word, recorded size (the image's unless given), body.
inline std::string Form(const std::string& image, std::uint16_t version = 51,
                        std::optional<std::int32_t> size = std::nullopt) {
  TMemoryStream out;
  SWriteWord(out, version);
  // A given size replaces only the recorded number, never the body: a 10-byte image with size 99
  // records 99 in front of a body made from 10 bytes.
  SWriteLongint(out, size.value_or(static_cast<std::int32_t>(image.size())));
  TCustomMemoryStream in(image.data(), static_cast<std::int64_t>(image.size()));
  TCompressor c;
  c.UseStreams = true;
  c.Method = 1;
  c.InputStream = &in;
  c.OutputStream = &out;
  c.Compress();
  return out.AsString();
}

// The decompressed image of a stored form.
inline std::string ImageOf(const std::string& form) {
  TCustomMemoryStream in(form.data(), static_cast<std::int64_t>(form.size()));
  // The header is a 2-byte version word and a 4-byte size, so the body starts at offset 6. Neither
  // field is examined, so the image also comes out of a form with an odd version or size.
  in.Seek(6, soBeginning);
  TMemoryStream out;
  TCompressor c;
  c.UseStreams = true;
  c.InputStream = &in;
  c.OutputStream = &out;
  c.Decompress();
  return out.AsString();
}

// The settings object's stream form at its current stream version.
inline std::string SettingsBytes(const TKiv_Settings& s) {
  TMemoryStream out;
  s.SaveToStream(out);
  return out.AsString();
}

// ... and at `version`, as a stored highlighter of that version holds it.
inline std::string SettingsBytesAt(TKiv_Settings& s, std::int32_t version) {
  // The version has to be set before saving. The object leaves with kNoStreamVersion, whatever it
  // held on entry, which is why it is taken by non-const reference.
  s.StreamVersion = version;
  std::string bytes = SettingsBytes(s);
  s.StreamVersion = TKiv_Settings::kNoStreamVersion;
  return bytes;
}

inline std::string KeywordBytes(const TSyntaxKeywords& k) {
  TMemoryStream out;
  k.SaveToStream(out);
  return out.AsString();
}

// Little builders of stored bytes.
inline std::string B(int v) { return std::string(1, static_cast<char>(v)); }
// Four bytes, lowest first: 258 gives 02 01 00 00. The shift works on the unsigned value, so -1
// gives four FF bytes.
inline std::string L(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i)
    s[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}
inline std::string SetBytes(const TByteSet& set) {
  Byte raw[32];
  set.ToBytes(raw);
  // The explicit length keeps zero bytes, at which a plain C-string conversion would stop.
  return std::string(reinterpret_cast<const char*>(raw), 32);
}
// A character group's 37-byte form.
inline std::string GroupBytes(const TByteSet& chars, int negated = 0) {
  // 32 set bytes, 4 zero bytes and 1 flag byte make the 37.
  return SetBytes(chars) + L(0) + B(negated);
}

// Group-for-group comparison: ids may differ between two highlighters, the groups they name not.
inline bool SameGroup(const TKivParser& a, std::int32_t ga, const TKivParser& b, std::int32_t gb) {
  // Each id is resolved in its own parser's group list, so id 3 in one and 5 in the other agree
  // when their character sets do.
  return a.Keywords->Groups.GetCharSet(ga).EqualTo(b.Keywords->Groups.GetCharSet(gb));
}

inline void ExpectSameElement(const TKivParser& a, const TRuleElement& x, const TKivParser& b,
                              const TRuleElement& y, const std::string& where) {
  EXPECT_EQ(x.EndFirst, y.EndFirst) << where;
  EXPECT_TRUE(SameGroup(a, x.GroupId, b, y.GroupId)) << where;
  EXPECT_EQ(x.IsHandler, y.IsHandler) << where;
  EXPECT_EQ(x.IsCustom, y.IsCustom) << where;
  EXPECT_EQ(x.HandlerId, y.HandlerId) << where;
}

inline void ExpectSameEnd(const TKivParser& a, const TEndElement& x, const TKivParser& b,
                          const TEndElement& y, const std::string& where) {
  EXPECT_EQ(x.Include, y.Include) << where;
  EXPECT_EQ(x.IsHandler, y.IsHandler) << where;
  EXPECT_EQ(x.IsCustom, y.IsCustom) << where;
  EXPECT_EQ(x.HandlerId, y.HandlerId) << where;
  EXPECT_EQ(x.DelimiterMask, y.DelimiterMask) << where;
  // Fatal, because x.Count bounds the loop over both id arrays.
  ASSERT_EQ(x.Count, y.Count) << where;
  for (int i = 0; i < x.Count; ++i)
    EXPECT_TRUE(
        SameGroup(a, x.GroupIds[static_cast<std::size_t>(i)], b, y.GroupIds[static_cast<std::size_t>(i)]))
        << where << " end group " << i;
}

inline void ExpectSameRule(const TKivParser& a, const TTokenRule* x, const TKivParser& b, const TTokenRule* y,
                           const std::string& where) {
  // Past this line both rules are present or both are missing, so testing x alone also covers y.
  ASSERT_EQ(x == nullptr, y == nullptr) << where;
  if (!x) return;
  ExpectSameElement(a, x->Start, b, y->Start, where + " start");
  EXPECT_TRUE(x->States == y->States) << where;
  ExpectSameElement(a, x->Body, b, y->Body, where + " body");
  ExpectSameEnd(a, x->End, b, y->End, where + " end");
  EXPECT_EQ(x->Value, y->Value) << where;
}

inline void ExpectSameTable(const TKivParser& a, const TTokenTable& x, const TKivParser& b,
                            const TTokenTable& y, const std::string& where) {
  // The counter is an int because a byte would wrap from 255 to 0 and the loop would never end.
  for (int c = 0; c < 256; ++c)
    ExpectSameRule(a, x[static_cast<Byte>(c)], b, y[static_cast<Byte>(c)],
                   where + " slot " + std::to_string(c));
}

// Every table and set the scanner reads, field by field.
inline void ExpectSameTables(const TKivParser& a, const TKivParser& b) {
  for (int v = 0; v < 256; ++v) {
    const std::string at = " of token value " + std::to_string(v);
    const THandlerRule* ha = a.Handlers[static_cast<std::size_t>(v)].get();
    const THandlerRule* hb = b.Handlers[static_cast<std::size_t>(v)].get();
    // A fatal mismatch in this function ends the whole comparison, while one inside a nested
    // helper ends just that helper and later slots are still compared.
    ASSERT_EQ(ha == nullptr, hb == nullptr) << "handler" << at;
    if (ha != nullptr) {
      ExpectSameElement(a, ha->Body, b, hb->Body, "handler body" + at);
      ExpectSameEnd(a, ha->End, b, hb->End, "handler end" + at);
    }
    const TTokenStateRec* ra = a.TokenStates[static_cast<std::size_t>(v)].get();
    const TTokenStateRec* rb = b.TokenStates[static_cast<std::size_t>(v)].get();
    ASSERT_EQ(ra == nullptr, rb == nullptr) << "state record" << at;
    if (ra != nullptr) {
      EXPECT_TRUE(*ra == *rb) << "state record" << at;
    }
    EXPECT_TRUE(a.ContextStates[static_cast<std::size_t>(v)] == b.ContextStates[static_cast<std::size_t>(v)])
        << "context states" << at;
    const TTokenTable* ta = a.StateTables[static_cast<std::size_t>(v)].get();
    const TTokenTable* tb = b.StateTables[static_cast<std::size_t>(v)].get();
    ASSERT_EQ(ta == nullptr, tb == nullptr) << "table of state " << v;
    if (ta != nullptr) {
      ExpectSameTable(a, *ta, b, *tb, "table of state " + std::to_string(v));
    }
  }
  ExpectSameTable(a, a.DefaultTable, b, b.DefaultTable, "default table");
  EXPECT_TRUE(a.Anchor == b.Anchor);
  EXPECT_TRUE(a.BoundStates == b.BoundStates);
  EXPECT_TRUE(a.StartStates == b.StartStates);
  EXPECT_TRUE(a.TableStates == b.TableStates);
  EXPECT_EQ(a.NoStateTables, b.NoStateTables);
  EXPECT_EQ(a.UsesCustomParse, b.UsesCustomParse);
  EXPECT_TRUE(a.Transparent == b.Transparent);
  EXPECT_EQ(a.UsesPreviousValue(), b.UsesPreviousValue());
  EXPECT_EQ(a.MatchCase, b.MatchCase);
  // Keywords and settings are compared through their saved bytes, so a difference shows only if it
  // is written to the stream, and it is reported as an offset.
  EXPECT_TRUE(SameBytes(KeywordBytes(*a.Keywords), KeywordBytes(*b.Keywords)));
  EXPECT_TRUE(SameBytes(SettingsBytes(a.Settings()), SettingsBytes(b.Settings())));
}

}  // namespace kiv::testing
