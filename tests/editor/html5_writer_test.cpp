// The HTML5 page: its frame and style sheet, spans by style class, line numbers, text lines kept
// whole across stored pieces, and every byte turned into valid UTF-8 HTML text.
#include "editor/html5_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/colors.hpp"
#include "platform/memory_stream.hpp"
#include "settings/kiv_settings.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

void SetStoreText(TTextStore& store, const std::string& crText) {
  store.SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                          static_cast<std::int64_t>(crText.size()));
}

// Token values for the stored characters in text order, the line-end CRs included.
void SetValues(TTextStore& store, const std::vector<Byte>& values) {
  std::size_t i = 0;
  for (TLine* l = store.Buffer; l != nullptr; l = l->Next) {
    Byte* s = AllocLineStyles(l);
    for (int k = 0; k < l->Length; ++k) s[k] = values.at(i++);
  }
}

TExportRange Whole(const TTextStore& store) { return TExportRange{store.Buffer, 0, store.NumChars}; }

// Style 1 bold navy named "Reserved word", style 2 an italic green comment without a name.
void ExampleSettings(TKiv_Settings& settings) {
  TFormatEntry bold = fmt_DEFAULT_ON;
  bold.Style = 1;
  bold.Foreground = RGB(0, 0, 128);
  settings.SetFormatEntry(1, bold);
  settings.SetMapEntry(1, 1);
  TFormatEntry comment = fmt_DEFAULT_ON;
  comment.Style = 2;
  comment.Foreground = RGB(0, 128, 0);
  settings.SetFormatEntry(2, comment);
  settings.SetMapEntry(2, 2);
  settings.SetEditableEntry(1, TEditableEntry{"Reserved word", 1});
}

std::string Html5(const TExportRange& range, const TKiv_Settings& settings, const THtml5Options& options) {
  TMemoryStream s;
  const std::int64_t n = WriteHtml5(s, range, settings, options);
  EXPECT_EQ(n, s.GetSize());
  return s.AsString();
}

THtml5Options Page(const std::string& title = "x.c") {
  THtml5Options o;
  o.Title = title;
  o.FontName = "Courier New";
  o.TabWidth = 4;
  return o;
}

TEST(Html5Writer, APageHasItsFrameAStyleSheetAndSpansOfTheStyleClasses) {
  TTextStore store;
  SetStoreText(store, "if a<b\r\tx");
  SetValues(store, {1, 1, 0, 0, 0, 0, 0, 2, 2});
  TKiv_Settings settings;
  ExampleSettings(settings);
  EXPECT_EQ(Html5(Whole(store), settings, Page()),
            "<!DOCTYPE html>\n"
            "<html>\n"
            "<head>\n"
            "<meta charset=\"utf-8\">\n"
            "<meta name=\"generator\" content=\"kiv\">\n"
            "<title>x.c</title>\n"
            "<style>\n"
            ".kiv { color: #000000; background-color: #ffffff; font-family: \"Courier New\", monospace; "
            "tab-size: 4; -moz-tab-size: 4; padding: 0.5em; }\n"
            ".kiv .reserved-word { color: #000080; font-weight: bold; }\n"
            ".kiv .s2 { color: #008000; font-style: italic; }\n"
            "</style>\n"
            "</head>\n"
            "<body>\n"
            "<pre class=\"kiv\">\n"
            "<span class=\"reserved-word\">if</span> a&lt;b\n"
            "<span class=\"s2\">\tx</span></pre>\n"
            "</body>\n"
            "</html>\n");
}

TEST(Html5Writer, AFragmentIsThePreBlockAlone) {
  TTextStore store;
  SetStoreText(store, "\rif\r");
  SetValues(store, {0, 1, 1, 0});
  TKiv_Settings settings;
  ExampleSettings(settings);
  THtml5Options o = Page();
  o.Fragment = true;
  // The line break after <pre> is what keeps the first empty line.
  EXPECT_EQ(Html5(Whole(store), settings, o),
            "<pre class=\"kiv\">\n\n<span class=\"reserved-word\">if</span>\n</pre>\n");
}

TEST(Html5Writer, LineNumbersAreDrawnByTheStyleSheetAndAreNoPartOfTheText) {
  TTextStore store;
  std::string text;
  for (int i = 0; i < 12; ++i) text += "l\r";
  SetStoreText(store, "/* a\rb */ x\r" + text);
  std::vector<Byte> values(static_cast<std::size_t>(store.NumChars), 0);
  for (std::size_t i = 0; i < 9; ++i) values[i] = 2;
  SetValues(store, values);
  TKiv_Settings settings;
  ExampleSettings(settings);
  THtml5Options o = Page();
  o.LineNumbers = true;
  const std::string page = Html5(Whole(store), settings, o);
  // A comment over two lines is closed at the line end and opened again after the number.
  EXPECT_NE(page.find("<pre class=\"kiv\">\n<span class=\"ln\"></span><span class=\"s2\">/* a</span>\n"
                      "<span class=\"ln\"></span><span class=\"s2\">b */</span> x\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("counter-reset: kiv-line;"), std::string::npos);
  EXPECT_NE(page.find("content: counter(kiv-line);"), std::string::npos);
  EXPECT_NE(page.find("user-select: none;"), std::string::npos);
  // Fourteen lines: two digits wide. The empty line after the last line end has no number.
  EXPECT_NE(page.find("min-width: 2ch;"), std::string::npos);
  std::size_t numbers = 0;
  for (std::size_t at = page.find("class=\"ln\""); at != std::string::npos;
       at = page.find("class=\"ln\"", at + 1))
    ++numbers;
  EXPECT_EQ(numbers, 14u);
  EXPECT_NE(page.find("<span class=\"ln\"></span>l\n</pre>"), std::string::npos);
}

TEST(Html5Writer, ALineStoredInSeveralPiecesIsOneLineAndKeepsItsCharacters) {
  TTextStore store;
  // "é" in UTF-8 just where the stored line is cut.
  std::string longLine(2047, 'a');
  longLine += "\xC3\xA9";
  longLine += std::string(3000, 'b');
  SetStoreText(store, longLine + "\rnext");
  ASSERT_NE(store.Buffer->Next, nullptr);
  ASSERT_TRUE(store.Buffer->Next->IsContinuation());
  TKiv_Settings settings;
  THtml5Options o = Page();
  o.Fragment = true;
  EXPECT_EQ(Html5(Whole(store), settings, o), "<pre class=\"kiv\">\n" + longLine + "\nnext</pre>\n");
  // With token values on the pieces, a cut character still stays in one span.
  std::vector<Byte> values(static_cast<std::size_t>(store.NumChars), 0);
  for (std::size_t i = 2048; i < values.size(); ++i) values[i] = 1;
  SetValues(store, values);
  ExampleSettings(settings);
  const std::string page = Html5(Whole(store), settings, o);
  EXPECT_NE(page.find(std::string(2047, 'a') + "\xC3\xA9<span class=\"reserved-word\">bbb"),
            std::string::npos);
}

TEST(Html5Writer, EveryByteBecomesValidHtmlText) {
  struct Case {
    std::string text;
    std::string html;
  };
  const Case cases[] = {
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d\"e'f"},
      {"\tx", "\tx"},
      {std::string("\x00\x1b\x07\x7f", 4), "\xE2\x90\x80\xE2\x90\x9B\xE2\x90\x87\xE2\x90\xA1"},
      {"caf\xE9", "caf\xC3\xA9"},                                // Latin-1
      {"\x80 \x81", "\xE2\x82\xAC \xEF\xBF\xBD"},                // Windows-1252, and a value it leaves out
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // UTF-8 as it is
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xC2\x85", "\xEF\xBF\xBD"},                      // a C1 control
      {"\xEF\xB7\x90", "\xEF\xBF\xBD"},                  // a noncharacter
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // an encoded surrogate is three bytes
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},              // cut off at the end
      {"\xE2\x82x", "\xC3\xA2\xE2\x80\x9Ax"},            // cut off by an ASCII byte
      {"\xA9", "\xC2\xA9"},
  };
  TKiv_Settings settings;
  for (const Case& c : cases) {
    TTextStore store;
    SetStoreText(store, c.text);
    THtml5Options o;
    o.Fragment = true;
    EXPECT_EQ(Html5(Whole(store), settings, o), "<pre class=\"kiv\">\n" + c.html + "</pre>\n") << c.text;
  }
}

TEST(Html5Writer, StyleClassesAreNamedUniqueAndOnlyForStylesInUse) {
  TKiv_Settings settings;
  for (const Byte e : {3, 4, 5, 6, 7}) {
    settings.SetFormatEntry(e, fmt_DEFAULT_ON);
    settings.SetMapEntry(e, e);
  }
  settings.SetEditableEntry(1, TEditableEntry{"String", 3});
  settings.SetEditableEntry(2, TEditableEntry{"string", 4});
  settings.SetEditableEntry(3, TEditableEntry{"Ln", 5});
  settings.SetEditableEntry(4, TEditableEntry{"  C++ / Pre-processor!", 6});
  const auto classes = Html5StyleClasses(settings);
  EXPECT_EQ(classes[0], "");
  EXPECT_EQ(classes[3], "string");
  EXPECT_EQ(classes[4], "string-4");
  EXPECT_EQ(classes[5], "ln-5");
  EXPECT_EQ(classes[6], "c-pre-processor");
  EXPECT_EQ(classes[7], "s7");
  EXPECT_EQ(classes[8], "");  // not in use
  // A token value mapped to a style not in use is plain text.
  settings.SetMapEntry(9, 8);
  TTextStore store;
  SetStoreText(store, "ab");
  SetValues(store, {9, 3});
  THtml5Options o;
  o.Fragment = true;
  EXPECT_EQ(Html5(Whole(store), settings, o),
            "<pre class=\"kiv\">\na<span class=\"string\">b</span></pre>\n");
}

TEST(Html5Writer, TitleAndFontNameCannotBreakThePage) {
  TKiv_Settings settings;
  TTextStore store;
  SetStoreText(store, "x");
  THtml5Options o = Page("<a & \"b\">\x01");
  o.FontName = "Mono\"; } </style><script>";
  const std::string page = Html5(Whole(store), settings, o);
  EXPECT_NE(page.find("<title>&lt;a &amp; \"b\"&gt;\xE2\x90\x81</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("font-family: \"Mono  stylescript\", monospace;"), std::string::npos) << page;
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  // An empty title still gives the page one.
  EXPECT_NE(Html5(Whole(store), settings, THtml5Options{}).find("<title>kiv</title>"), std::string::npos);
}

TEST(Html5Writer, StyleBackgroundsAndDecorationsOnlyWhereTheyDiffer) {
  TKiv_Settings settings;
  TFormatEntry marked = fmt_DEFAULT_ON;
  marked.Style = 4 | 8;
  marked.Background = RGB(255, 255, 0);
  settings.SetFormatEntry(1, marked);
  TFormatEntry inherits = fmt_DEFAULT_ON;
  inherits.DefaultForeground = true;
  inherits.Background = RGB(255, 0, 0);
  inherits.DefaultBackground = true;
  settings.SetFormatEntry(2, inherits);
  const std::string css = Html5StyleSheet(settings, THtml5Options{});
  EXPECT_NE(css.find(".kiv .s1 { color: #000000; background-color: #ffff00; text-decoration: underline "
                     "line-through; }"),
            std::string::npos)
      << css;
  EXPECT_NE(css.find(".kiv .s2 { }"), std::string::npos) << css;
}

}  // namespace
}  // namespace kiv
