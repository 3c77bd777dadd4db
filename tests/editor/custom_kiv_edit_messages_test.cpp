// The edit-control messages: the text as a whole, the selection's replacement, the line messages
// (which count stored lines, as a wrapping edit control counts rows), undo, the caret and
// positions; buffers are written only within the sizes the messages give.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editing_test_support.hpp"
#include "editor/editor_fixture.hpp"
#include "platform/messages.hpp"

namespace kiv::test {
namespace {

// Drives the editor through window messages alone where it can, and checks the return values, the
// bytes left in the caller's buffers and the editor's state afterwards. Each test gets a new
// editor attached to a headless host; Send passes a message to Int_Perform, and changes collects
// the notifications from construction on. Character offsets count the stored text, where a line
// break is a single CR, while WM_GETTEXT and its length follow the chosen line style. Most buffers
// are prefilled with a marker byte so that a stray write shows.
class EditMessagesFixture : public ::testing::Test {
 protected:
  EditMessagesFixture() : editor(std::make_unique<TKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    RecordChanges(*editor, changes);
  }
  // Detaches while the editor still exists, because the members are destroyed only after this body
  // and the host would otherwise hold a dangling pointer.
  ~EditMessagesFixture() override { platform.Host.Attach(nullptr); }

  std::intptr_t Send(std::uint32_t msg, std::intptr_t w = 0, std::intptr_t l = 0) {
    return editor->Int_Perform(msg, static_cast<std::uintptr_t>(w), l);
  }
  // EM_GETLINE into a buffer of `capacity` bytes with guard bytes after it.
  std::string GetLine(std::intptr_t line, std::uint16_t capacity, std::intptr_t* count = nullptr,
                      bool* overrun = nullptr) {
    // The message takes its capacity from the first two bytes of the buffer, so there must be room
    // for them even when the capacity is 0. The eight bytes after that are guards.
    std::vector<Byte> buffer(std::max<std::size_t>(capacity, 2) + 8, 0xEE);
    std::memcpy(buffer.data(), &capacity, sizeof capacity);
    const std::intptr_t n = Send(EM_GETLINE, line, reinterpret_cast<std::intptr_t>(buffer.data()));
    if (count != nullptr) *count = n;
    if (overrun != nullptr) {
      *overrun = false;
      // The check starts at byte 2 at the earliest, since the capacity word itself is not 0xEE.
      for (std::size_t i = std::max<std::size_t>(capacity, 2); i < buffer.size(); ++i) *overrun |= buffer[i] != 0xEE;
    }
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n > 0 ? n : 0));
  }
  void WrapAt(std::uint16_t column) {
    editor->SetWrapColumn(column);
    editor->SetWordWrap(true);
  }

  // Declared before the editor, which is built from its services; members are destroyed in reverse
  // order, so the platform outlives the editor.
  THeadlessPlatform platform;
  std::unique_ptr<TKiv> editor;
  TChangeLog changes;
};

TEST_F(EditMessagesFixture, SetTextLoadsTheTextAndGetTextCopiesAtMostSizeMinusOne) {
  const char text[] = "alpha\r\nbeta\r\ngamma";
  EXPECT_EQ(Send(WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(text)), 1);
  EXPECT_EQ(StoreText(editor->TextStore()), "alpha\rbeta\rgamma");
  EXPECT_FALSE(editor->GetModified());
  editor->SetSelLineStyle(lsCRLF);
  // 5 + 4 + 5 letters and two line breaks of two characters each make 18; the store itself holds
  // only 16.
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), 18);
  editor->SetSelection(2, 4);

  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(Send(WM_GETTEXT, sizeof buffer, reinterpret_cast<std::intptr_t>(buffer)), 18);
  EXPECT_STREQ(buffer, "alpha\r\nbeta\r\ngamma");
  // A short buffer: size - 1 characters and the terminator, a CR LF pair never cut in half.
  std::memset(buffer, 'x', sizeof buffer);
  // Size 7 leaves room for six characters, but the sixth would be the CR without its LF, so the
  // copy stops after the five letters.
  EXPECT_EQ(Send(WM_GETTEXT, 7, reinterpret_cast<std::intptr_t>(buffer)), 5);
  EXPECT_STREQ(buffer, "alpha");
  // Index 7 is the first byte past the stated size.
  EXPECT_EQ(buffer[7], 'x');
  EXPECT_EQ(editor->Selection(), (TChRange{2, 4}));

  // With no text the set-text message empties the editor.
  EXPECT_EQ(Send(WM_SETTEXT, 0, 0), 1);
  EXPECT_EQ(editor->GetNumChars(), 0);
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), 0);
}

TEST_F(EditMessagesFixture, GetTextWithASizeOfZeroOrLessWritesNothing) {
  SetText(*editor, "abc");
  // Send casts the size to an unsigned value, so a negative one must not be taken for a huge
  // buffer.
  for (const std::intptr_t size : {0, -1, -100}) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(Send(WM_GETTEXT, size, reinterpret_cast<std::intptr_t>(buffer)), 0) << size;
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, 'x')) << size;
  }
  char one = 'x';
  EXPECT_EQ(Send(WM_GETTEXT, 1, reinterpret_cast<std::intptr_t>(&one)), 0);
  EXPECT_EQ(one, '\0');
}

TEST_F(EditMessagesFixture, ReplaceSelReplacesWithNotification) {
  SetText(*editor, "one two");
  editor->SetSelection(4, 7);
  // Drops the notifications from loading and selecting, so that what follows can only come from
  // the replacement.
  changes.clear();
  Send(EM_REPLACESEL, 1, reinterpret_cast<std::intptr_t>("three"));
  EXPECT_EQ(StoreText(editor->TextStore()), "one three");
  ASSERT_FALSE(changes.empty());
  EXPECT_TRUE(changes.back().Contains(kivrcTEXT));
  EXPECT_EQ(editor->Selection(), (TChRange{9, 9}));
}

TEST_F(EditMessagesFixture, LineCountIsOneForAnEmptyTextAndCountsTheLineAfterAFinalBreak) {
  struct Case {
    const char* text;
    std::intptr_t lines;
  };
  for (const Case& c : {Case{"", 1}, Case{"x", 1}, Case{"a\rb", 2}, Case{"a\rb\r", 3}, Case{"\r", 2}}) {
    SetText(*editor, c.text);
    EXPECT_EQ(Send(EM_GETLINECOUNT), c.lines) << '"' << c.text << '"';
  }
}

TEST_F(EditMessagesFixture, LineMessagesCountStoredLinesAsAWrappingEditControlCountsRows) {
  WrapAt(20);
  Send(WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>("alpha beta gamma delta epsilon zeta eta theta\r\niota"));
  const std::vector<std::string> rows = StoreLines(editor->TextStore());
  // The text has two lines of its own, so more than two rows proves that wrapping took place.
  ASSERT_GT(rows.size(), 2u);
  EXPECT_EQ(Send(EM_GETLINECOUNT), static_cast<std::intptr_t>(rows.size()));
  CharIndex start = 0;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const std::string withoutEnd = rows[n].back() == '\r' ? rows[n].substr(0, rows[n].size() - 1) : rows[n];
    // EM_LINEINDEX takes a row number, but EM_LINELENGTH takes a character offset. The offset
    // advances by the full stored row, CR included, though the length and the copied line leave
    // the CR out.
    EXPECT_EQ(Send(EM_LINEINDEX, static_cast<std::intptr_t>(n)), start) << n;
    EXPECT_EQ(Send(EM_LINEFROMCHAR, start), static_cast<std::intptr_t>(n)) << n;
    EXPECT_EQ(Send(EM_LINELENGTH, start), static_cast<std::intptr_t>(withoutEnd.size())) << n;
    EXPECT_EQ(GetLine(static_cast<std::intptr_t>(n), 100), withoutEnd) << n;
    start += static_cast<CharIndex>(rows[n].size());
  }
  // The text has no final break, so there is no empty row after the last one.
  EXPECT_EQ(Send(EM_LINEINDEX, static_cast<std::intptr_t>(rows.size())), -1);
}

TEST_F(EditMessagesFixture, LineIndexAndLineFromCharWithMinusOneTakeTheCaretsLine) {
  SetText(*editor, "ab\rcde\rf");
  editor->SetSelection(1, 5);
  EXPECT_EQ(Send(EM_LINEFROMCHAR, -1), 1);
  EXPECT_EQ(Send(EM_LINEINDEX, -1), 3);
  EXPECT_EQ(Send(EM_LINELENGTH, -1), 3);
  struct Case {
    std::intptr_t offset;
    std::intptr_t line;
    std::intptr_t length;
  };
  for (const Case& c : {Case{0, 0, 2}, Case{2, 0, 2}, Case{3, 1, 3}, Case{6, 1, 3}, Case{7, 2, 1}, Case{8, 2, 1},
                        Case{99, 2, 0}}) {
    EXPECT_EQ(Send(EM_LINEFROMCHAR, c.offset), c.line) << c.offset;
    EXPECT_EQ(Send(EM_LINELENGTH, c.offset), c.length) << c.offset;
  }
}

TEST_F(EditMessagesFixture, LineIndexPastTheEndAnswersMinusOne) {
  SetText(*editor, "ab\rcd\r");
  EXPECT_EQ(Send(EM_LINEINDEX, 0), 0);
  EXPECT_EQ(Send(EM_LINEINDEX, 1), 3);
  EXPECT_EQ(Send(EM_LINEINDEX, 2), 6);  // the empty line after the final break
  EXPECT_EQ(Send(EM_LINEINDEX, 3), -1);
  EXPECT_EQ(Send(EM_LINEINDEX, 1000000), -1);
  // Only -1 stands for the caret's line; other negative numbers are out of range.
  EXPECT_EQ(Send(EM_LINEINDEX, -2), -1);
  EXPECT_EQ(Send(EM_LINEFROMCHAR, 6), 2);
  EXPECT_EQ(Send(EM_LINELENGTH, 6), 0);
}

TEST_F(EditMessagesFixture, GetLineCopiesWithoutLineEndOrTerminatorAndNeverPastItsCapacity) {
  SetText(*editor, "first line\rsecond\r");
  std::intptr_t count = -1;
  bool overrun = true;
  EXPECT_EQ(GetLine(0, 100, &count, &overrun), "first line");
  EXPECT_EQ(count, 10);
  EXPECT_FALSE(overrun);
  EXPECT_EQ(GetLine(1, 6, &count, &overrun), "second");  // exactly the line: no line end, no terminator
  EXPECT_FALSE(overrun);
  EXPECT_EQ(GetLine(0, 4, &count, &overrun), "firs");
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(overrun);
  EXPECT_EQ(GetLine(0, 0, &count, &overrun), "");
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(overrun);
}

TEST_F(EditMessagesFixture, GetLinePastTheEndReturnsZeroAndCopiesNothing) {
  SetText(*editor, "only\r");
  for (const std::intptr_t line : {1, 2, 50, -1}) {
    std::vector<Byte> buffer(16, 0xEE);
    const std::uint16_t capacity = 14;
    std::memcpy(buffer.data(), &capacity, sizeof capacity);
    EXPECT_EQ(Send(EM_GETLINE, line, reinterpret_cast<std::intptr_t>(buffer.data())), 0) << line;
    EXPECT_EQ(std::memcmp(buffer.data(), &capacity, sizeof capacity), 0) << line;
    for (std::size_t i = 2; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << line;
  }
  EXPECT_EQ(Send(EM_GETLINE, 0, 0), 0);  // no buffer
}

TEST_F(EditMessagesFixture, ModifyUndoAndTheEmptyUndoBuffer) {
  SetText(*editor, "abc");
  EXPECT_EQ(Send(EM_GETMODIFY), 0);
  EXPECT_EQ(Send(EM_CANUNDO), 0);
  editor->SetSelection(3, 3);
  TypeText(*editor, "de");
  EXPECT_EQ(Send(EM_GETMODIFY), 1);
  EXPECT_EQ(Send(EM_CANUNDO), 1);
  // Each typed character is its own undo step, so this takes back only the e and the next undo the
  // d.
  EXPECT_EQ(Send(EM_UNDO), 1);
  EXPECT_EQ(StoreText(editor->TextStore()), "abcd");
  Send(WM_UNDO);
  EXPECT_EQ(StoreText(editor->TextStore()), "abc");
  EXPECT_EQ(Send(EM_CANUNDO), 0);
  // Undoing back to the loaded text also clears the modified flag.
  EXPECT_EQ(Send(EM_GETMODIFY), 0);
  TypeText(*editor, "x");
  Send(EM_EMPTYUNDOBUFFER);
  EXPECT_EQ(Send(EM_CANUNDO), 0);
  // Emptying the undo buffer discards the history but leaves the text as typed.
  EXPECT_EQ(StoreText(editor->TextStore()), "abcx");
  Send(EM_SETMODIFY, 0);
  EXPECT_EQ(Send(EM_GETMODIFY), 0);
  Send(EM_SETMODIFY, 1);
  EXPECT_EQ(Send(EM_GETMODIFY), 1);
}

TEST_F(EditMessagesFixture, SetSelectionWithZeroAndMinusOneSelectsAll) {
  SetText(*editor, "abc\rdef");
  Send(EM_SETSEL, 0, -1);
  EXPECT_EQ(editor->Selection(), (TChRange{0, 7}));
  CharIndex start = -1;
  CharIndex end = -1;
  Send(EM_GETSEL, reinterpret_cast<std::intptr_t>(&start), reinterpret_cast<std::intptr_t>(&end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 7);
}

TEST_F(EditMessagesFixture, ScrollCaretBringsTheCaretIntoViewAndFirstVisibleLineFollows) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r";
  SetText(*editor, text);
  platform.Host.PaintNow();
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
  // Placed quietly: the view stays until the caret is scrolled to.
  TKivSelPair pair{7 * 40, 7 * 40};
  editor->Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
  EXPECT_EQ(Send(EM_SCROLLCARET), 1);
  const std::intptr_t top = Send(EM_GETFIRSTVISIBLELINE);
  EXPECT_GT(top, 0);
  EXPECT_EQ(top, editor->TopLineNo());
  EXPECT_EQ(editor->Selection(), (TChRange{280, 280}));
  const std::intptr_t caretLine = Send(EM_LINEFROMCHAR, -1);
  EXPECT_GE(caretLine, top);
  EXPECT_LT(caretLine, top + editor->VisibleRows());
}

TEST_F(EditMessagesFixture, PosFromCharAndCharFromPosAgreeAndRefuseOutsideTheTextArea) {
  SetText(*editor, "abc\rdefgh\rij");
  platform.Host.PaintNow();
  const std::int32_t left = editor->LeftRefPoint();
  const std::int32_t cell = editor->CellWidth();
  const std::int32_t row = editor->LineHeight();
  // Both coordinates are signed 16-bit halves of one value, x in the low word and y in the high
  // word.
  const auto unpack = [](std::intptr_t v) {
    return TPoint{static_cast<std::int16_t>(v & 0xFFFF), static_cast<std::int16_t>((v >> 16) & 0xFFFF)};
  };
  const auto pack = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
  };
  EXPECT_EQ(unpack(Send(EM_POSFROMCHAR, 0)), (TPoint{left, 0}));
  EXPECT_EQ(unpack(Send(EM_POSFROMCHAR, 6)), (TPoint{left + 2 * cell, row}));
  EXPECT_EQ(unpack(Send(EM_POSFROMCHAR, 12)), (TPoint{left + 2 * cell, 2 * row}));
  EXPECT_EQ(Send(EM_POSFROMCHAR, 13), -1);
  EXPECT_EQ(Send(EM_POSFROMCHAR, -1), -1);
  // One pixel inside the cell must map back to the same offset. The list includes 9, the CR ending
  // the second line, and 12, the end of the text, which have positions as well.
  for (const CharIndex i : {0, 1, 4, 6, 9, 10, 12}) {
    const TPoint p = unpack(Send(EM_POSFROMCHAR, i));
    EXPECT_EQ(Send(EM_CHARFROMPOS, 0, pack(p.X + 1, p.Y + 1)), i) << i;
  }
  const TSize client = platform.Host.ClientSize();
  EXPECT_EQ(Send(EM_CHARFROMPOS, 0, pack(client.cx, 1)), -1);      // right of the text area
  EXPECT_EQ(Send(EM_CHARFROMPOS, 0, pack(left - 1, 1)), -1);       // left of the text
  EXPECT_EQ(Send(EM_CHARFROMPOS, 0, pack(left + 1, client.cy)), -1);  // below it
  // The x is over the first column, yet the answer is 12 and not 10, the start of the last line.
  EXPECT_EQ(Send(EM_CHARFROMPOS, 0, pack(left + 1, client.cy - 1)), 12);  // below the last line: the end
}

TEST_F(EditMessagesFixture, LineScrollTakesAnyDistance) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += std::string(100, 'x') + "\r";
  SetText(*editor, text);
  platform.Host.PaintNow();
  EXPECT_EQ(Send(EM_LINESCROLL, 3, 5), 1);
  EXPECT_EQ(editor->TopLineNo(), 5);
  EXPECT_EQ(editor->LeftColumn(), 3);
  Send(EM_LINESCROLL, INT32_MAX, INT32_MAX);
  EXPECT_EQ(editor->TopLineNo(), 59);
  EXPECT_GT(editor->LeftColumn(), 3);
  EXPECT_LE(editor->LeftColumn(), 100);
  Send(EM_LINESCROLL, INT32_MIN, INT32_MIN);
  EXPECT_EQ(editor->TopLineNo(), 0);
  EXPECT_EQ(editor->LeftColumn(), 0);
}

TEST_F(EditMessagesFixture, TheDialogCodeAsksForReturnAndTabOnlyWhileWanted) {
  struct Case {
    bool wantReturns;
    bool wantTab;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    editor->WantReturns = c.wantReturns;
    editor->WantTab = c.wantTab;
    const auto code = static_cast<std::uint32_t>(Send(WM_GETDLGCODE));
    EXPECT_EQ((code & DLGC_WANTALLKEYS) != 0, c.wantReturns);
    EXPECT_EQ((code & DLGC_WANTTAB) != 0, c.wantTab);
    EXPECT_NE(code & DLGC_WANTARROWS, 0u);
    EXPECT_NE(code & DLGC_WANTCHARS, 0u);
  }
}

TEST_F(EditMessagesFixture, TheWheelScrollsByOneLineANotch) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line\r";
  SetText(*editor, text);
  platform.Host.PaintNow();
  // The distance travels in the high word as a signed 16-bit value; going through uint16_t keeps
  // the sign bits of a negative one out of the higher bits.
  const auto wheel = [](std::int32_t delta) {
    return static_cast<std::intptr_t>(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16);
  };
  EXPECT_EQ(Send(WM_MOUSEWHEEL, wheel(-120)), 1);
  EXPECT_EQ(editor->TopLineNo(), 1);
  // Three notches of 120 in one message scroll three lines, from 1 to 4.
  Send(WM_MOUSEWHEEL, wheel(-360));
  EXPECT_EQ(editor->TopLineNo(), 4);
  Send(WM_MOUSEWHEEL, wheel(120));
  EXPECT_EQ(editor->TopLineNo(), 3);
  // A handler that takes a notch keeps the view where it is; one that does not leaves it to scroll.
  int downs = 0;
  editor->OnMouseWheelDown = [&downs](TCustomKiv&, TShiftState, TPoint, bool& handled) {
    // Two notches call the handler twice. The first call leaves handled false, so the view moves
    // from 3 to 4; the second sets it, so the view stays at 4.
    handled = ++downs > 1;
  };
  Send(WM_MOUSEWHEEL, wheel(-240));
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(editor->TopLineNo(), 4);
  bool upCalled = false;
  editor->OnMouseWheelUp = [&upCalled](TCustomKiv&, TShiftState, TPoint, bool& handled) {
    upCalled = true;
    handled = true;
  };
  Send(WM_MOUSEWHEEL, wheel(120));
  EXPECT_TRUE(upCalled);
  EXPECT_EQ(editor->TopLineNo(), 4);
}

}  // namespace
}  // namespace kiv::test
