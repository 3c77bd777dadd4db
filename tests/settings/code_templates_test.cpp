// Code templates: defining, replacing and removing them, copying, the stream form and the
// template text file.
#include "settings/code_templates.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "language/char_group.hpp"
#include "platform/exceptions.hpp"
#include "settings/auto_replace.hpp"
#include "settings/template_test_support.hpp"

namespace kiv {
namespace {

using testing::Le32;
using testing::Long;
using testing::MatchBeforeCaret;
using testing::ReadFileBytes;
using testing::Short;
using testing::StreamBytes;
using testing::TBytesStream;
using testing::TScratchDir;
using testing::WriteFileBytes;

// Checks a list of code templates through what it shows outside: the body found for a name before
// the caret, and the exact bytes of the stream and text file forms. Many tests start from the
// three templates defined here; SampleStream and kSampleFile spell out their two saved forms by
// hand, so a change here needs the same change in both. StreamBytes turns a list with its key and
// flag into one string, which lets a test compare the state before and after a failed load. The
// random tests use fixed seeds, so a failing round can be repeated.
void FillSample(TCodeTemplates& t) {
  t.Define("while", "while loop", "while (|) {\r\n}");
  t.Define("For", "for loop", "for (|;;) {\n  \n}");
  t.Define("if", "", "if (|)");
}

// Entries come out sorted and with names in lower case, whatever order and case FillSample used,
// and CR LF and LF in a body are both reduced to CR. The key, as text, and the Stored flag follow
// the last entry.
std::string SampleStream() {
  return Le32(3) + Short("for") + Short("for loop") + Long("for (|;;) {\r  \r}") + Short("if") + Short("") +
         Long("if (|)") + Short("while") + Short("while loop") + Long("while (|) {\r}") + Long("Ctrl+J") +
         Le32(1);
}

// Each body line ends in CR LF here, and an empty description still leaves the bar, as in "[if |
// ]".
const char* const kSampleFile =
    "[for | for loop]\r\nfor (|;;) {\r\n  \r\n}\r\n"
    "[if | ]\r\nif (|)\r\n"
    "[while | while loop]\r\nwhile (|) {\r\n}\r\n";

TEST(CodeTemplates, StartsEmptyWithCtrlJAndEveryBehaviourOn) {
  TCodeTemplates t;
  EXPECT_TRUE(t.GetIsEmpty());
  EXPECT_EQ(t.ActivationKey, 0x404A);
  EXPECT_TRUE(t.ConsumeKey);
  EXPECT_TRUE(t.IndentBody);
  EXPECT_TRUE(t.CaretMarker);
  EXPECT_TRUE(t.ShowPopup);
  EXPECT_TRUE(t.Stored);
  EXPECT_STREQ(t.ClassName(), "TCodeTemplates");
}

TEST(CodeTemplates, DefineReplacesATemplateOfTheSameName) {
  TCodeTemplates t;
  FillSample(t);
  // Names compare without regard to case, so this replaces "for" and the count stays at 3. The
  // match before the caret is checked as well as the entry, because both must lead to the new
  // values.
  t.Define("FOR", "new", "for each");
  ASSERT_EQ(t.Count(), 3);
  EXPECT_EQ(t.EntryAt(t.IndexOf("for")).Description, "new");
  EXPECT_EQ(MatchBeforeCaret(t, "for", 3).Body, "for each");
  t.ChangeValue("if", "cond", "if then");
  EXPECT_EQ(MatchBeforeCaret(t, "if", 2).Body, "if then");
  EXPECT_EQ(t.Count(), 3);
}

TEST(CodeTemplates, RemoveDeletesTheTemplateAndRenumbersTheTrie) {
  TCodeTemplates t;
  FillSample(t);
  // "if" is the middle entry, so "while" moves from index 2 to 1; matching both neighbours shows
  // that names still lead to their own bodies after the shift.
  t.Remove("IF");
  ASSERT_EQ(t.Count(), 2);
  EXPECT_FALSE(MatchBeforeCaret(t, "if", 2).Found);
  EXPECT_EQ(MatchBeforeCaret(t, "for", 3).Body, "for (|;;) {\r  \r}");
  EXPECT_EQ(MatchBeforeCaret(t, "while", 5).Body, "while (|) {\r}");
  t.Remove("absent");
  EXPECT_EQ(t.Count(), 2);
  t.Remove("for");
  t.Remove("while");
  EXPECT_EQ(t.Count(), 0);
  EXPECT_FALSE(t.GetIsEmpty());  // the list still exists, without entries
  // An empty list and no list differ: SaveToFile writes an empty file for the first and nothing at
  // all for the second.
  t.Clear();
  EXPECT_TRUE(t.GetIsEmpty());
}

TEST(CodeTemplates, IsTemplateKnownWantsTheWholeName) {
  TCodeTemplates t;
  FillSample(t);
  std::string body = "stale";
  EXPECT_TRUE(t.IsTemplateKnown("WHILE", body));
  EXPECT_EQ(body, "while (|) {\r}");
  // A tail of a known name is not enough, and a failed lookup empties `body`, which still holds
  // the while loop from the call above.
  EXPECT_FALSE(t.IsTemplateKnown("hile", body));
  EXPECT_EQ(body, "");
  EXPECT_FALSE(t.IsTemplateKnown("whilex", body));
  EXPECT_FALSE(t.IsTemplateKnown("", body));
  t.Define("e", "", "");
  EXPECT_TRUE(t.IsTemplateKnown("e", body));
  EXPECT_EQ(body, "");
}

TEST(CodeTemplates, AssignRefusesAForeignClass) {
  TCodeTemplates t;
  FillSample(t);
  TKiv_CharGroup group;
  // EKiv is caught first, since the handler for its base Exception would take it too and hide the
  // wrong type.
  try {
    t.Assign(group);
    FAIL() << "a character group was assigned";
  } catch (const EKiv&) {
    FAIL() << "the plain exception is expected, not EKiv";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot assign TKiv_CharGroup to TCodeTemplates");
  }
  EXPECT_EQ(StreamBytes(t), SampleStream());
}

TEST(CodeTemplates, AssignCopiesThroughTheStreamForm) {
  TCodeTemplates source;
  FillSample(source);
  source.ActivationKey = scAlt | 'T';
  TCodeTemplates copy;
  // Present only in the target, so its absence later shows that Assign replaces the list and does
  // not merge.
  copy.Define("old", "", "gone");
  copy.Assign(source);
  EXPECT_EQ(StreamBytes(copy), StreamBytes(source));
  EXPECT_FALSE(MatchBeforeCaret(copy, "old", 3).Found);
  EXPECT_EQ(copy.ActivationKey, scAlt | 'T');

  TAutoReplace replace;
  replace.AddEntry("teh", "the");
  copy.Assign(replace);  // a descendant's templates part
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(MatchBeforeCaret(copy, "teh", 3).Body, "the");

  auto clone = source.Clone();
  EXPECT_STREQ(clone->ClassName(), "TCodeTemplates");
  EXPECT_EQ(StreamBytes(*clone), StreamBytes(source));
}

TEST(CodeTemplates, StreamFormIsByteExact) {
  TCodeTemplates sample;
  FillSample(sample);
  EXPECT_EQ(StreamBytes(sample), SampleStream());
  EXPECT_EQ(StreamBytes(TCodeTemplates()), Le32(0) + Long("Ctrl+J") + Le32(1));
  TCodeTemplates t;
  t.ActivationKey = 0;
  t.Stored = false;
  EXPECT_EQ(StreamBytes(t), Le32(0) + Long("") + Le32(0));
}

TEST(CodeTemplates, LoadingAStreamRestoresTemplatesKeyAndFlag) {
  // The entries arrive unsorted, in mixed case and with a CR LF, and loading normalises all three:
  // "abc" comes first, "Zed" becomes "zed" and the body keeps a bare CR. Saving this list again
  // would therefore give other bytes.
  const std::string bytes = Le32(2) + Short("Zed") + Short("last") + Long("z\r\nz") + Short("abc") +
                            Short("") + Long("") + Long("Shift+Ctrl+T") + Le32(0);
  TBytesStream s(bytes);
  TCodeTemplates t;
  t.LoadFromStream(s);
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(t.NameAt(0), "abc");
  EXPECT_EQ(t.NameAt(1), "zed");
  EXPECT_EQ(t.EntryAt(1).Body, "z\rz");
  EXPECT_EQ(t.ActivationKey, scShift | scCtrl | 'T');
  EXPECT_FALSE(t.Stored);
  EXPECT_EQ(MatchBeforeCaret(t, "zed", 3).Body, "z\rz");
  // The load must consume exactly its own bytes, so that data after it in the same stream can
  // still be read.
  EXPECT_EQ(s.Position(), static_cast<std::int64_t>(bytes.size()));
}

TEST(CodeTemplates, StreamRoundTripsByteForByte) {
  const unsigned seed = 4242;
  std::mt19937 rng(seed);
  for (int round = 0; round < 200; ++round) {
    TCodeTemplates t;
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
      std::string name, description, body;
      for (unsigned k = rng() % 6; k > 0; --k) name += static_cast<char>(rng() % 256);
      for (unsigned k = rng() % 6; k > 0; --k) description += static_cast<char>(1 + rng() % 255);
      // The literal has 10 characters, so rng() % 11 can also pick its closing zero, and a body
      // may hold a zero byte.
      for (unsigned k = rng() % 12; k > 0; --k) body += "ab\r\n\t[|]\x80\xff"[rng() % 11];
      t.AddMacro(name, description, false, body);
    }
    t.ActivationKey = static_cast<TStroke>((rng() % 256) | ((rng() % 8) << 13));
    t.Stored = rng() % 2;
    const std::string first = StreamBytes(t);
    TBytesStream s(first);
    TCodeTemplates copy;
    copy.LoadFromStream(s);
    // Comparing bytes and not fields asks only that a second write equals the first, which also
    // fits a stroke whose text reads back as another value.
    ASSERT_EQ(StreamBytes(copy), first) << "seed " << seed << " round " << round;
  }
}

TEST(CodeTemplates, FailedStreamLoadLeavesTheTemplatesUnchanged) {
  const std::string good = SampleStream();
  // Each proper prefix is tried, from nothing to one byte short. At the last cut only the end of
  // the flag is missing and the old list must still stand, so a load may not replace anything
  // before it has read the flag.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    TCodeTemplates t;
    t.Define("keep", "me", "kept");
    const std::string before = StreamBytes(t);
    TBytesStream s(good.substr(0, cut));
    EXPECT_THROW(t.LoadFromStream(s), Exception) << "cut at " << cut;
    ASSERT_EQ(StreamBytes(t), before) << "cut at " << cut;
    EXPECT_EQ(MatchBeforeCaret(t, "keep", 4).Body, "kept");
  }
}

TEST(CodeTemplates, ImpossibleCountsAreRefused) {
  struct Case {
    std::int32_t count;
    const char* message;
  };
  const Case cases[] = {
      {-1, "Invalid template count (-1)"},
      {0x7FFFFFFF, "Invalid template count (2147483647)"},
      {3, "Invalid template count (3)"},  // more entries than the bytes left could hold
  };
  for (const Case& c : cases) {
    // A bad count is refused as EKiv with the number in the text, before the lack of bytes turns
    // into a read error as in the next test.
    TBytesStream s(Le32(c.count) + Long("Ctrl+J") + Le32(1));
    TCodeTemplates t;
    try {
      t.LoadFromStream(s);
      FAIL() << "count " << c.count << " was accepted";
    } catch (const EKiv& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(t.GetIsEmpty());
  }
}

TEST(CodeTemplates, BodyLengthBeyondTheStreamIsAReadError) {
  // A count of 1 is believable, so the load gets as far as the body, which claims 1000 bytes where
  // 3 follow.
  TBytesStream s(Le32(1) + Short("a") + Short("") + Le32(1000) + "abc");
  TCodeTemplates t;
  EXPECT_THROW(t.LoadFromStream(s), EReadError);
  EXPECT_TRUE(t.GetIsEmpty());
}

// ---- The template text file ----

TEST(CodeTemplatesFile, WritesTheFileFormByteForByte) {
  TScratchDir dir;
  const std::string path = dir.File("t.tpl");
  TCodeTemplates sample;
  FillSample(sample);
  sample.SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), kSampleFile);
  EXPECT_EQ(dir.EntryCount(), 1);  // no temporary file left behind
}

TEST(CodeTemplatesFile, BodiesKeepEveryLineThroughTheFile) {
  struct Case {
    const char* body;
    const char* lines;  // what follows the header line
  };
  // Saving adds one line break after a body that is not empty and loading takes one off, so "x\r"
  // is written with two and comes back with its own. An empty body writes no line. A "[" after a
  // blank opens no header and may stay.
  const Case cases[] = {
      {"", ""},
      {"x", "x\r\n"},
      {"x\r", "x\r\n\r\n"},
      {"\r", "\r\n\r\n"},
      {"a\r\rb", "a\r\n\r\nb\r\n"},
      {" [x", " [x\r\n"},
      {"a\tb\x80", "a\tb\x80\r\n"},
  };
  TScratchDir dir;
  for (const Case& c : cases) {
    TCodeTemplates t;
    t.Define("n", "d", c.body);
    const std::string path = dir.File("b.tpl");
    t.SaveToFile(path);
    const std::string written = ReadFileBytes(path);
    EXPECT_EQ(written, std::string("[n | d]\r\n") + c.lines) << "body " << c.body;
    TCodeTemplates back;
    back.LoadFromFile(path);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.EntryAt(0).Body, c.body);
    back.SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path), written) << "body " << c.body;
  }
}

TEST(CodeTemplatesFile, SavedFileReadsBackToTheSameFile) {
  const unsigned seed = 777;
  std::mt19937 rng(seed);
  TScratchDir dir;
  const std::string path = dir.File("r.tpl");
  for (int round = 0; round < 100; ++round) {
    TCodeTemplates t;
    for (int i = static_cast<int>(rng() % 5); i > 0; --i) {
      // The random values stay within what a file can hold: no "]" or "|" in a name, and no "]" in
      // a description. A "|" in a description is fine, since the header splits at the first one.
      std::string name = "n", description, body;
      for (unsigned k = rng() % 5; k > 0; --k) name += "ab[Z_\x90"[rng() % 6];
      for (unsigned k = rng() % 5; k > 0; --k) description += "de|f \xa0"[rng() % 6];
      // The angle brackets stop a blank from standing at either end, where saving refuses it.
      if (!description.empty()) description = "<" + description + ">";
      for (unsigned k = rng() % 14; k > 0; --k) body += "ab \r\n\t|]["[rng() % 9];
      std::string safe;  // no body line may start with "["
      for (std::size_t j = 0; j < body.size(); ++j)
        safe += (body[j] == '[' && (j == 0 || body[j - 1] == '\r' || body[j - 1] == '\n')) ? '(' : body[j];
      t.Define(name, description, safe);
    }
    // Without this the file of an earlier round could still be there when a template object
    // without a list writes nothing, and the check for no file would fail.
    std::filesystem::remove(path);
    t.SaveToFile(path);
    if (t.GetIsEmpty()) {  // no entry list: nothing is written
      ASSERT_FALSE(std::filesystem::exists(path)) << "seed " << seed << " round " << round;
      continue;
    }
    const std::string first = ReadFileBytes(path);
    TCodeTemplates back;
    back.LoadFromFile(path);
    ASSERT_EQ(StreamBytes(back), StreamBytes(t)) << "seed " << seed << " round " << round;
    back.SaveToFile(path);
    ASSERT_EQ(ReadFileBytes(path), first) << "seed " << seed << " round " << round;
  }
}

TEST(CodeTemplatesFile, HeaderWithoutBarGivesNoDescription) {
  TCodeTemplates t;
  // Blanks around the name and the description are dropped, and the line break before the next
  // header is not part of the body.
  t.SetFileText("[plain]\r\nbody\r\n[  Spaced  |  text here  ]\r\nx\r\n");
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(t.NameAt(0), "plain");
  EXPECT_EQ(t.EntryAt(0).Description, "");
  EXPECT_EQ(t.EntryAt(0).Body, "body");
  EXPECT_EQ(t.NameAt(1), "spaced");
  EXPECT_EQ(t.EntryAt(1).Description, "text here");
}

TEST(CodeTemplatesFile, LfCrLfAndCrFilesReadAlike) {
  const std::string crlf = "intro\r\n[a | one]\r\n\r\nfirst\r\n\r\n[b]\r\nx\r\n  y\r\n[c | ]\r\n";
  std::string lf, cr;
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf[i] == '\r') continue;
    lf += crlf[i];
    cr += crlf[i] == '\n' ? '\r' : crlf[i];
  }
  TCodeTemplates a, b, c;
  a.SetFileText(crlf);
  b.SetFileText(lf);
  c.SetFileText(cr);
  ASSERT_EQ(a.Count(), 3);
  // The blank lines around "first" count: after the header come an empty line, the word and
  // another empty line, and only the last line break is dropped.
  EXPECT_EQ(a.EntryAt(0).Body, "\rfirst\r");
  EXPECT_EQ(a.EntryAt(1).Body, "x\r  y");
  EXPECT_EQ(a.EntryAt(2).Body, "");
  EXPECT_EQ(StreamBytes(b), StreamBytes(a));
  EXPECT_EQ(StreamBytes(c), StreamBytes(a));
}

TEST(CodeTemplatesFile, ReadsHeadersAsTheyComeAndTheLastDuplicateWins) {
  TCodeTemplates t;
  // A header cut off by the line end, text after "]", and the same name twice.
  t.SetFileText("[first\r\none\r\n[Dup | 1]tail\r\nline\r\n[dup | 2]\r\nsecond");
  // Three headers leave two entries, because the second "dup" took over from the first with its
  // own description and body. "[first" without its "]" ends at the line end and is still a header.
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(t.NameAt(0), "dup");
  EXPECT_EQ(t.EntryAt(0).Description, "2");
  EXPECT_EQ(t.EntryAt(0).Body, "second");
  EXPECT_EQ(t.NameAt(1), "first");
  EXPECT_EQ(t.EntryAt(1).Body, "one");
  t.SetFileText("no header at all");
  EXPECT_TRUE(t.GetIsEmpty());
}

TEST(CodeTemplatesFile, MissingFileIsAnOpenErrorAndChangesNothing) {
  TScratchDir dir;
  const std::string path = dir.File("missing.tpl");
  TCodeTemplates t;
  FillSample(t);
  try {
    t.LoadFromFile(path);
    FAIL() << "a missing file was read";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\" for reading");
  }
  EXPECT_EQ(StreamBytes(t), SampleStream());
}

TEST(CodeTemplatesFile, OverlongNameInAFileIsRefusedAndChangesNothing) {
  TCodeTemplates t;
  FillSample(t);
  // The list must survive, so the old entries may not go before the whole text has been accepted.
  EXPECT_THROW(t.SetFileText("[" + std::string(300, 'n') + " | d]\r\nx\r\n"), EKiv);
  EXPECT_EQ(StreamBytes(t), SampleStream());
}

TEST(CodeTemplatesFile, EntriesTheFileCannotHoldAreRefusedAndTheOldFileStays) {
  struct Case {
    const char* name;
    const char* description;
    const char* body;
    const char* message;
  };
  // Each case would read back as something else: "]" or a line break ends a header, the first "|"
  // splits off the description, blanks at the ends are trimmed and a line starting with "[" opens
  // a new template. Saving refuses such an entry rather than change it.
  const Case cases[] = {
      {"a]b", "", "",
       "Template 'a]b' cannot be saved to a template file: its name holds a ']', '|' or line break"},
      {"a|b", "", "",
       "Template 'a|b' cannot be saved to a template file: its name holds a ']', '|' or line break"},
      {"a\rb", "", "",
       "Template 'a\rb' cannot be saved to a template file: its name holds a ']', '|' or line break"},
      {"a\nb", "", "",
       "Template 'a\nb' cannot be saved to a template file: its name holds a ']', '|' or line break"},
      {" ab", "", "",
       "Template ' ab' cannot be saved to a template file: its name starts or ends with a blank"},
      {"ab", "x]", "",
       "Template 'ab' cannot be saved to a template file: its description holds a ']' or line break"},
      {"ab", "x\ny", "",
       "Template 'ab' cannot be saved to a template file: its description holds a ']' or line break"},
      {"ab", "x ", "",
       "Template 'ab' cannot be saved to a template file: its description starts or ends with a blank"},
      {"ab", "", "[x",
       "Template 'ab' cannot be saved to a template file: a line of its body starts with '['"},
      {"ab", "", "x\n[y",
       "Template 'ab' cannot be saved to a template file: a line of its body starts with '['"},
  };
  TScratchDir dir;
  const std::string path = dir.File("keep.tpl");
  WriteFileBytes(path, kSampleFile);
  for (const Case& c : cases) {
    TCodeTemplates t;
    FillSample(t);
    t.Define(c.name, c.description, c.body);
    try {
      t.SaveToFile(path);
      FAIL() << "saved " << c.message;
    } catch (const EFileSaveError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(ReadFileBytes(path), kSampleFile);
    EXPECT_EQ(dir.EntryCount(), 1);
  }
}

TEST(CodeTemplatesFile, FailedWriteLeavesWhatWasThere) {
  TScratchDir dir;
  // The target is a directory that holds a file: the new file cannot replace it.
  const std::string path = dir.File("busy");
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  WriteFileBytes(path + "/inside", "old");
  TCodeTemplates sample;
  FillSample(sample);
  // Only "busy" may remain in the folder, so a temporary file must also be cleared away when the
  // save fails.
  EXPECT_THROW(sample.SaveToFile(path), EStreamError);
  EXPECT_EQ(ReadFileBytes(path + "/inside"), "old");
  EXPECT_EQ(dir.EntryCount(), 1);
}

TEST(CodeTemplatesFile, WithoutAnEntryListNothingIsWritten) {
  TScratchDir dir;
  const std::string path = dir.File("kept.tpl");
  WriteFileBytes(path, kSampleFile);
  TCodeTemplates().SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), kSampleFile);
  const std::string absent = dir.File("absent.tpl");
  TCodeTemplates().SaveToFile(absent);
  EXPECT_FALSE(std::filesystem::exists(absent));
  // An entry list whose entries were all removed is written, as an empty file.
  TCodeTemplates t;
  t.Define("a", "", "x");
  t.Remove("a");
  t.SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST(CodeTemplatesFile, LoadingReplacesAllTemplatesButNotKeyOrFlags) {
  TScratchDir dir;
  const std::string path = dir.File("t.tpl");
  WriteFileBytes(path, "[only | one]\r\nbody\r\n");
  TCodeTemplates t;
  FillSample(t);
  // The text file has no place for the key or the flags, so they outlast the load; LoadFromStream
  // does set the key and Stored.
  t.ActivationKey = scCtrl | 'T';
  t.LoadFromFile(path);
  ASSERT_EQ(t.Count(), 1);
  EXPECT_FALSE(MatchBeforeCaret(t, "for", 3).Found);
  EXPECT_EQ(MatchBeforeCaret(t, "only", 4).Body, "body");
  EXPECT_EQ(t.ActivationKey, scCtrl | 'T');
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

TEST(CodeTemplatesFile, LineEndStylesReadAlikeFromFiles) {
  TScratchDir dir;
  const char* const texts[] = {"[a | x]\r\n\r\none\r\n[b]\r\ntwo\r\n", "[a | x]\n\none\n[b]\ntwo\n",
                               "[a | x]\r\rone\r[b]\rtwo\r"};
  std::string expected;
  for (const char* text : texts) {
    const std::string path = dir.File("style.tpl");
    testing::WriteFileBytes(path, text);
    TCodeTemplates t;
    t.LoadFromFile(path);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.EntryAt(0).Body, "\rone");
    if (expected.empty()) expected = testing::StreamBytes(t);
    EXPECT_EQ(testing::StreamBytes(t), expected);
    // Written back, every style gives the CR LF form.
    t.SaveToFile(path);
    EXPECT_EQ(testing::ReadFileBytes(path), "[a | x]\r\n\r\none\r\n[b | ]\r\ntwo\r\n");
  }
}

// Arbitrary bytes never upset the reader, and whatever it makes of them writes a file that reads
// back to the same templates.
TEST(CodeTemplatesFile, ArbitraryTextReadsSafely) {
  const unsigned seed = 99;
  std::mt19937 rng(seed);
  const char alphabet[] = "[]| \r\n\tab\x01\x80";
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (unsigned k = rng() % 40; k > 0; --k) text += alphabet[rng() % (sizeof alphabet - 1)];
    TCodeTemplates t;
    t.SetFileText(text);
    std::string written;
    try {
      written = t.FileText();
    } catch (const EFileSaveError&) {
      continue;  // for instance a body line that starts with "[" after a header cut short
    }
    TCodeTemplates back;
    back.SetFileText(written);
    ASSERT_EQ(testing::StreamBytes(back), testing::StreamBytes(t)) << "seed " << seed << " round " << round;
    ASSERT_EQ(back.FileText(), written) << "seed " << seed << " round " << round;
    ++checked;
  }
  // Refused saves skip the comparison, so this makes sure that more than half of the 3000 rounds
  // reached it.
  EXPECT_GT(checked, 1500);
}

TEST(CodeTemplates, ArbitraryStreamsLoadOrFailCleanly) {
  const unsigned seed = 5150;
  std::mt19937 rng(seed);
  TCodeTemplates sample;
  FillSample(sample);
  const std::string good = testing::StreamBytes(sample);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = good;
    // One to three bytes change anywhere, counts and lengths included, so a round may load
    // something or fail, and each way has its own check below.
    for (unsigned k = 1 + rng() % 3; k > 0; --k) bytes[rng() % bytes.size()] = static_cast<char>(rng() % 256);
    testing::TBytesStream s(bytes);
    TCodeTemplates t;
    t.Define("keep", "", "kept");
    const std::string before = testing::StreamBytes(t);
    try {
      t.LoadFromStream(s);
    } catch (const Exception&) {
      ASSERT_EQ(testing::StreamBytes(t), before) << "seed " << seed << " round " << round;
      continue;
    }
    // What loaded is a consistent list: every name leads to its own body.
    for (int i = 0; i < t.Count(); ++i) {
      std::string body;
      // The lookup comes first so that it fills `body`. An empty name is let through because
      // IsTemplateKnown does not find one, and changed bytes can produce it.
      ASSERT_TRUE(t.IsTemplateKnown(t.NameAt(i), body) || t.NameAt(i).empty()) << "seed " << seed;
      if (!t.NameAt(i).empty()) {
        // Two entries with one name and different bodies would fail here, since a lookup gives
        // back one body.
        ASSERT_EQ(body, t.EntryAt(i).Body) << "seed " << seed << " round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace kiv
