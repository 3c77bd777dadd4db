// The in-memory clipboard: registered formats, the open rule, data kept byte for byte.
#include "platform/headless/memory_clipboard.hpp"

#include <gtest/gtest.h>

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// Exercises a clipboard held in memory: format names are registered for ids, and data is written
// between Open and Close and read back by format. Open calls are counted, and both SetData and
// Empty raise when none is pending. Reading has no such need, so the tests check contents after
// closing.
TEST(MemoryClipboard, RegistersFormatsByNameWithoutRegardToCase) {
  TMemoryClipboard c;
  const TClipFormat rtf = c.RegisterFormat(kRichTextFormatName);
  const TClipFormat html = c.RegisterFormat(kHtmlFormatName);
  EXPECT_GE(rtf, 0xC000u);
  EXPECT_NE(rtf, html);
  // A name that differs only in case finds the id already given out instead of making a new one.
  EXPECT_EQ(c.RegisterFormat("rich text format"), rtf);
  EXPECT_EQ(c.RegisterFormat("HTML Format"), html);
  EXPECT_EQ(c.FormatName(html), "HTML Format");
  EXPECT_EQ(c.FormatName(CF_TEXT), "");
  // An id in the registered range that was never handed out has an empty name, not an error.
  EXPECT_EQ(c.FormatName(0xC123), "");
  EXPECT_THROW(c.RegisterFormat(""), Exception);
}

TEST(MemoryClipboard, WritingNeedsAnOpenClipboard) {
  TMemoryClipboard c;
  try {
    c.SetData(CF_TEXT, "x");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Clipboard written while not open");
  }
  try {
    c.Empty();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Clipboard emptied while not open");
  }
  EXPECT_THROW(c.Close(), Exception);
  EXPECT_FALSE(c.HasFormat(CF_TEXT));
}

TEST(MemoryClipboard, CopyInSeparateOpenCloseRoundsKeepsEveryFormat) {
  TMemoryClipboard c;
  const TClipFormat rtf = c.RegisterFormat(kRichTextFormatName);
  c.Open();
  c.Empty();
  c.Close();
  c.Open();
  // The length is passed because the data ends in a zero byte, which a plain literal would lose.
  c.SetData(CF_TEXT, std::string("a\r\nb\0", 5));
  c.Close();
  // Opening does not clear the contents; only Empty does, so the text from the round before
  // survives.
  c.Open();
  c.SetData(rtf, "{\\rtf1 }");
  c.Close();
  EXPECT_FALSE(c.IsOpen());
  EXPECT_EQ(c.GetData(CF_TEXT), std::string("a\r\nb\0", 5));
  EXPECT_EQ(c.GetData(rtf), "{\\rtf1 }");
  EXPECT_EQ(c.Formats(), (std::vector<TClipFormat>{CF_TEXT, rtf}));
  EXPECT_FALSE(c.GetData(CF_UNICODETEXT).has_value());  // nothing is converted
}

TEST(MemoryClipboard, EmptyRemovesAllAndSetDataReplaces) {
  TMemoryClipboard c;
  c.Open();
  c.Open();  // opens are counted
  c.SetData(CF_TEXT, "one");
  c.SetData(CF_TEXT, "two");
  c.Close();
  // Two opens and one close leave one pending, so Empty is still allowed below.
  EXPECT_TRUE(c.IsOpen());
  EXPECT_EQ(c.GetData(CF_TEXT), "two");
  c.Empty();
  c.Close();
  EXPECT_FALSE(c.HasFormat(CF_TEXT));
  c.Open();
  c.SetData(CF_TEXT, "");
  c.Close();
  // Empty data still counts as present, unlike a format that was never set.
  EXPECT_TRUE(c.HasFormat(CF_TEXT));
  EXPECT_EQ(c.GetData(CF_TEXT), "");
}

}  // namespace
}  // namespace kiv
