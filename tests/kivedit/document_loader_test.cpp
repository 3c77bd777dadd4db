// Loading on a thread: the text and every line's token values handed to the window's editor are
// those a load on the window's thread gives; the editor edits and re-highlights them as its own;
// a cancel leaves the editor as it was; a file that cannot be read is reported.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>
#include <random>

#include "kivedit_test_support.hpp"
#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "qt/app/document_loader.hpp"
#include "qt/kiv_widget.hpp"
#include "text/line.hpp"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

// C-like text with block comments spanning lines, long lines (cut into several stored lines) and
// TABs, from a fixed seed.
std::string MakeSource(std::size_t bytes, unsigned seed) {
  // The standard fixes the output of mt19937 for a given seed, so a seed printed by a failing test
  // reproduces the same text anywhere.
  std::mt19937 random(seed);
  // The opening and the closing of a comment are separate pieces drawn at random, so a comment can
  // stay open over many lines and the token values of a line depend on lines far above it.
  const char* pieces[] = {"int x = 1;", "/* a comment", " that ends */", "\tif (a) { b(\"str\"); }",
                          "// line comment", "#define M(a) ((a) + 1)", "char c = 'q';", "return 0;"};
  std::string s;
  // The size is tested before a turn adds its text, so the result has at least `bytes` bytes and
  // may run past that by one turn.
  while (s.size() < bytes) {
    // About one turn in 97 adds 5000 to 7999 letters with no line end; the piece drawn next
    // continues that same line.
    if (random() % 97 == 0) s += std::string(5000 + random() % 3000, 'w');
    s += pieces[random() % 8];
    // Roughly one line in five ends in CRLF and the others in LF, so a load has to cope with both
    // in one file.
    s += random() % 5 == 0 ? "\r\n" : "\n";
  }
  return s;
}

// The widgets keep pointers to `platform_` and `parser_`, and the platform is built on
// `registry_`. Members are destroyed in reverse order, so `widgets_` has to stay declared after
// all three.
class DocumentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    folder_ = fs::temp_directory_path() / ("kiv-loader-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    platform_ = std::make_unique<TQtPlatform>(registry_);
    LoadBundledLanguage("c", parser_);
  }
  void TearDown() override {
    widgets_.clear();
    fs::remove_all(folder_);
  }
  TKivWidget& NewWidget() {
    // The vector holds pointers, so a reference returned earlier stays valid when a later call
    // makes the vector grow.
    widgets_.push_back(std::make_unique<TKivWidget>(*platform_));
    widgets_.back()->resize(400, 300);
    // All widgets of a test share this one parser, so two editors are compared under the same
    // highlighting rules.
    widgets_.back()->Editor().InstallNewParser(1, &parser_);
    return *widgets_.back();
  }
  // Loads on a thread and hands the text to `widget`.
  bool LoadOnThread(const fs::path& file, TKivWidget& widget, QString* error = nullptr) {
    // Constructing the loader is all it takes to start the load; no separate start call follows.
    TDocumentLoader loader(file.string(), "c");
    QSignalSpy done(&loader, &TDocumentLoader::finished);
    // A timeout also returns false but leaves `error` untouched, so a caller that expects a
    // message can tell it from a reported failure.
    if (!WaitFor([&] { return done.count() > 0; }, 60000)) return false;
    // The signal carries success first and the error text second.
    if (!done[0][0].toBool()) {
      if (error != nullptr) *error = done[0][1].toString();
      return false;
    }
    // The loader is destroyed when this function returns, so whatever the editor needs later must
    // be its own by then.
    loader.HandOver(widget.Editor());
    return true;
  }
  // Every stored line's text and token values, in order.
  static std::vector<std::string> LinesOf(TKiv& e) {
    std::vector<std::string> out;
    // A long line is stored in several pieces and each gives its own entry, so comparing two
    // results also compares where the lines were cut.
    for (const TLine* l = e.TextStore().Buffer; l != nullptr; l = l->Next) {
      std::string line(reinterpret_cast<const char*>(l->Text()), l->Length);
      line += '|';
      // There is one token byte for each character, hence the same length for both. A line without
      // styles ends at the bar, which keeps it distinct from a styled one.
      if (const Byte* st = l->Styles()) line.append(reinterpret_cast<const char*>(st), l->Length);
      out.push_back(line);
    }
    return out;
  }

  fs::path folder_;
  TMemoryRegistryStore registry_;
  std::unique_ptr<TQtPlatform> platform_;
  TKivParser parser_;
  std::vector<std::unique_ptr<TKivWidget>> widgets_;
};

TEST_F(DocumentLoaderTest, TheHandedTextIsTheOneALoadHereGives) {
  const unsigned seed = 20240611;
  const fs::path file = folder_ / "big.c";
  // 3 << 20 is 3,145,728 bytes.
  WriteBytes(file, MakeSource(3 << 20, seed));
  TKivWidget& direct = NewWidget();
  direct.Editor().LoadFromFile(file.string());
  TKivWidget& threaded = NewWidget();
  // The editor starts with other text, so the hand-over has to replace something, and the undo at
  // the end would expose any of it left in the log.
  threaded.Editor().SetTextBuf("old text, replaced");
  ASSERT_TRUE(LoadOnThread(file, threaded));
  TKiv& t = threaded.Editor();
  EXPECT_FALSE(t.GetModified());
  EXPECT_EQ(t.Selection().Start, 0);
  EXPECT_EQ(t.GetNumChars(), direct.Editor().GetNumChars()) << "seed " << seed;
  EXPECT_EQ(t.TextStore().MaxLength, direct.Editor().TextStore().MaxLength);
  // The vectors are compared inside EXPECT_TRUE because EXPECT_EQ would try to print their
  // contents on a failure.
  EXPECT_TRUE(LinesOf(t) == LinesOf(direct.Editor())) << "text or token values differ; seed " << seed;
  // The undo log is the new text's: nothing to undo.
  t.ExecuteCommand(caUNDO, 0, false);
  EXPECT_EQ(t.GetNumChars(), direct.Editor().GetNumChars());
}

TEST_F(DocumentLoaderTest, TheHandedTextEditsAndHighlightsAsItsOwn) {
  const fs::path file = folder_ / "small.c";
  WriteBytes(file, "int a;\nint b;\nint c;\n");
  TKivWidget& direct = NewWidget();
  direct.Editor().LoadFromFile(file.string());
  TKivWidget& threaded = NewWidget();
  ASSERT_TRUE(LoadOnThread(file, threaded));
  for (TKivWidget* w : {&direct, &threaded}) {
    // An opened comment re-colours the lines after it, in both alike.
    w->Editor().SetSelection(7, 7);
    // Line one has 6 characters and its end counts as one position, so 7 is the start of line two.
    // The comment is never closed and therefore reaches line three as well.
    w->Editor().DoReplaceSel("/* ");
    w->Editor().SetSelection(0, 0);
    // The 19 characters added here make line one 25 long, the longest in the text, so the
    // MaxLength compared below has to follow an edit.
    w->Editor().DoReplaceSel("long line of words ");
  }
  EXPECT_TRUE(threaded.Editor().GetModified());
  EXPECT_EQ(threaded.Editor().GetText(), direct.Editor().GetText());
  EXPECT_TRUE(LinesOf(threaded.Editor()) == LinesOf(direct.Editor()));
  EXPECT_EQ(threaded.Editor().TextStore().MaxLength, direct.Editor().TextStore().MaxLength);
  // One undo for each of the two replacements.
  threaded.Editor().ExecuteCommand(caUNDO, 0, false);
  threaded.Editor().ExecuteCommand(caUNDO, 0, false);
  EXPECT_EQ(threaded.Editor().GetText(), "int a;\r\nint b;\r\nint c;\r\n");
  // Undoing back to the loaded state clears the modified flag too; the text alone would not show
  // that.
  EXPECT_FALSE(threaded.Editor().GetModified());
}

TEST_F(DocumentLoaderTest, ProgressIsTheBytesRead) {
  const fs::path file = folder_ / "progress.c";
  WriteBytes(file, MakeSource(2 << 20, 7));
  TDocumentLoader loader(file.string(), "c");
  QSignalSpy progress(&loader, &TDocumentLoader::progress);
  QSignalSpy done(&loader, &TDocumentLoader::finished);
  ASSERT_TRUE(WaitFor([&] { return done.count() > 0; }, 60000));
  ASSERT_TRUE(done[0][0].toBool());
  EXPECT_EQ(loader.TotalBytes(), static_cast<std::int64_t>(fs::file_size(file)));
  EXPECT_EQ(loader.BytesRead(), loader.TotalBytes());
  ASSERT_GT(progress.count(), 0);
  // Each signal carries the bytes read so far and then the total.
  for (const auto& p : progress) EXPECT_LE(p[0].toLongLong(), p[1].toLongLong());
}

TEST_F(DocumentLoaderTest, ACancelledLoadReportsNothingAndChangesNothing) {
  const fs::path file = folder_ / "cancelled.c";
  // 8 MiB makes it unlikely that the load has already ended when Cancel is called.
  WriteBytes(file, MakeSource(8 << 20, 3));
  TKivWidget& w = NewWidget();
  w.Editor().SetTextBuf("kept");
  {
    TDocumentLoader loader(file.string(), "c");
    QSignalSpy done(&loader, &TDocumentLoader::finished);
    loader.Cancel();
    // The wait lets events run, so a signal sent in spite of the cancel would have time to arrive.
    QTest::qWait(300);
    EXPECT_EQ(done.count(), 0);
    EXPECT_ANY_THROW(loader.HandOver(w.Editor()));
  }
  EXPECT_EQ(w.Editor().GetText(), "kept");
  // A loader that went while its thread worked leaves it to end alone.
  { TDocumentLoader gone(file.string(), "c"); }
  // The abandoned thread may still be reading the file, so it has to end before TearDown deletes
  // the folder.
  TDocumentLoader::WaitForAll();
}

TEST_F(DocumentLoaderTest, AFileThatCannotBeReadIsReported) {
  TKivWidget& w = NewWidget();
  w.Editor().SetTextBuf("kept");
  QString error;
  EXPECT_FALSE(LoadOnThread(folder_ / "missing.c", w, &error));
  // Only the presence of a message is checked, as its wording may depend on the system.
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(w.Editor().GetText(), "kept");
}

TEST_F(DocumentLoaderTest, PlainTextLoadsWithoutAHighlighter) {
  const fs::path file = folder_ / "plain.txt";
  WriteBytes(file, "one\ntwo\n");
  // This widget does not come from NewWidget, so no parser is installed in it, matching the empty
  // language given to the loader.
  auto widget = std::make_unique<TKivWidget>(*platform_);
  TDocumentLoader loader(file.string(), "");
  QSignalSpy done(&loader, &TDocumentLoader::finished);
  ASSERT_TRUE(WaitFor([&] { return done.count() > 0; }));
  ASSERT_TRUE(done[0][0].toBool());
  loader.HandOver(widget->Editor());
  EXPECT_EQ(widget->Editor().GetText(), "one\r\ntwo\r\n");
}

}  // namespace
}  // namespace kiv::test
