// Text files from anywhere: binary files, NUL bytes, line ends across the loader's chunk
// boundaries, streams that deliver their bytes in pieces or fail midway, files that cannot be read
// or are folders. What loads keeps every byte (control bytes as a visible stand-in); what fails
// raises its documented error and leaves the previous text, selection, Modified flag, undo log,
// highlighter and settings as they were, and the file on disk as it was. Failed saves leave the
// text and the file on disk unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "editor/kiv_messages.hpp"
#include "editor_fixture.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "settings/settings_test_support.hpp"
#include "text/line_breaks.hpp"
#include "text/undo_stack.hpp"

namespace kiv::test {
namespace {

// ---- Streams that misbehave.

// Hands out its bytes in pieces of 1..7 bytes (a pipe, a socket), and can say it has no size.
class TPieceStream final : public TStream {
 public:
  TPieceStream(std::string bytes, unsigned seed, bool sized)
      : bytes_(std::move(bytes)), rng_(seed), sized_(sized) {}
  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::size_t left = bytes_.size() - pos_;
    // The smallest of three bounds: what is left, what the caller has room for, and a random 1 to
    // 7. Once nothing is left this is 0, which tells the reader that the data has ended.
    const std::size_t n = std::min<std::size_t>({left, static_cast<std::size_t>(count), 1 + rng_() % 7});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<std::int32_t>(n);
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  // Asking for the current position is answered, but a real move raises, so a loader that rewinds
  // or measures the stream by seeking to its end fails here.
  std::int64_t Seek(std::int64_t offset, int origin) override {
    if (offset == 0 && origin == soCurrent) return static_cast<std::int64_t>(pos_);
    throw EStreamError("Stream does not seek");
  }
  std::int64_t GetSize() override {
    if (!sized_) throw EStreamError("Stream has no size");
    return static_cast<std::int64_t>(bytes_.size());
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  std::mt19937 rng_;
  bool sized_;
};

// Gives `good` bytes, then raises what `fail` raises.
class TFailingStream final : public TStream {
 public:
  TFailingStream(std::string good, std::function<void()> fail)
      : good_(std::move(good)), fail_(std::move(fail)) {}
  std::int32_t Read(void* buffer, std::int32_t count) override {
    // Raised on the first read after the good bytes are used up, or on the very first read if
    // there are none. `fail` has to throw: if it returned at that point, the read would yield 0
    // bytes and look like a normal end of data.
    if (pos_ >= good_.size()) fail_();
    const std::size_t n = std::min<std::size_t>(good_.size() - pos_, static_cast<std::size_t>(count));
    std::memcpy(buffer, good_.data() + pos_, n);
    pos_ += n;
    return static_cast<std::int32_t>(n);
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, int origin) override {
    if (origin == soBeginning) pos_ = static_cast<std::size_t>(offset);
    if (origin == soCurrent) pos_ += static_cast<std::size_t>(offset);
    return static_cast<std::int64_t>(pos_);
  }
  // Claims twice what it holds, so a reader that goes by the size still asks for more and meets
  // the failure. With no good bytes the claim is 0, and the failure shows only if the loader reads
  // regardless of the size.
  std::int64_t GetSize() override { return static_cast<std::int64_t>(good_.size()) * 2; }

 private:
  std::string good_;
  std::function<void()> fail_;
  std::size_t pos_ = 0;
};

// Takes only the first `room` bytes written to it.
class TShortStream final : public TStream {
 public:
  explicit TShortStream(std::int32_t room) : room_(room) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    // A full stream reports a short count, down to 0, instead of raising; the caller has to
    // compare the count with what it asked for.
    const std::int32_t n = std::min(count, room_);
    Taken.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    room_ -= n;
    return n;
  }
  std::int64_t Seek(std::int64_t, int) override { return static_cast<std::int64_t>(Taken.size()); }
  std::string Taken;

 private:
  std::int32_t room_;
};

// A highlighter whose scanner fails: an HTML or RTF save, which highlights first, fails midway.
class TFailingParser final : public TCustomKivParser {
 public:
  using TCustomKivParser::TCustomKivParser;
  // Runs while the object is still a `TFailingParser`; in the base destructor, virtual calls would
  // no longer reach the overrides below.
  ~TFailingParser() override { ReleaseEditors(); }
  std::int32_t ParseStream(TCustomKiv*, TEdStream&, std::int32_t&) override { throw EKiv("scanner failed"); }
  void ParseInit(std::int32_t) override {}
  bool ModifyProperties() override { return false; }
};

// ---- Helpers.

std::string Normalised(const std::string& bytes) {
  // The bytes go through the normaliser in a single call, so the result has no chunk boundaries
  // and can serve as the expected value for loads that do.
  std::vector<Byte> out;
  TLineBreakNormaliser n;
  n.Feed(reinterpret_cast<const Byte*>(bytes.data()), bytes.size(), out);
  return std::string(out.begin(), out.end());
}

// Joins the linked lines by their stored lengths, so NUL bytes survive. The lengths include each
// line's CR, and a long line stored in several pieces comes out whole.
std::string StoredText(const TTextStore& store) {
  std::string s;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    s.append(reinterpret_cast<const char*>(l->Text()), l->Length);
  return s;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the function returns. Earlier contents are replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

class TScratch {
 public:
  TScratch() {
    // `mkdtemp` writes the unique name over the X characters in place, so it needs a writable
    // buffer, and `pattern` holds the real folder name afterwards.
    std::string pattern = ::testing::TempDir() + "kiv-textfile-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
  }
  ~TScratch() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  // Builds the name and creates nothing, so a path can also stand for a file that does not exist.
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The names in the folder, sorted.
  std::string Listing() const {
    std::string out;
    // `-A` includes names that begin with a dot, so a hidden temporary file would show up too.
    // Contents of subfolders are not listed.
    const std::string cmd = "ls -A '" + dir_ + "'";
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
      ::pclose(p);
    }
    return out;
  }

 private:
  std::string dir_;
};

// Everything a failed load or save must leave as it was.
struct TEditorState {
  std::string Text;
  TChRange Selection;
  bool Modified;
  bool CanUndo;
  // Compared by address: the same highlighter object must still be installed, not an equal one.
  const TCustomKivParser* Parser;
  std::string Settings;
  bool Styled;  // every line keeps its token values
  // The defaulted comparison goes member by member, so a field added here is covered without
  // further code, provided `State` fills it.
  bool operator==(const TEditorState&) const = default;
};

class TextFileFixture : public EditorFixture {
 protected:
  TextFileFixture() {
    editor->InstallNewParser(1, &parser);
    // A previous text with a selection, an edit in the undo log and the Modified flag set.
    const std::string previous = "previous text\r\nsecond line\r\n";
    TCustomMemoryStream in(previous.data(), static_cast<std::int64_t>(previous.size()));
    editor->LoadFromStream(in);
    // Highlights the whole text first, so that `Styled` starts out true and a failed load that
    // dropped the token values would be noticed.
    editor->ParseAllRequired();
    // Position 9 lies just after "previous ", so the replacement below turns the first line into
    // "previous edited text" and creates the undo entry.
    editor->SetSelection(9, 9);
    editor->Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>("edited "));
    // A selection that is neither empty nor at the start differs from the 0,0 that a successful
    // load leaves.
    editor->SetSelection(2, 5);
  }
  // `parser` is a member of this class and is destroyed before the base fixture's members, so it
  // has to be taken out of the editor here, while it still exists.
  ~TextFileFixture() override { editor->InstallNewParser(1, nullptr); }

  TEditorState State() {
    // One line without token values makes this false for good; a text without lines counts as
    // styled.
    bool styled = true;
    for (const TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next)
      styled &= l->Styles() != nullptr;
    return {StoredText(editor->TextStore()),
            editor->Selection(),
            editor->GetModified(),
            editor->TextStore().UndoStack->CursorSerial() != 0,
            editor->GetParser(1),
            settings_test::Saved(editor->CurrentSettings()),
            styled};
  }

  std::string LoadBytes(const std::string& bytes) {
    TCustomMemoryStream in(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    editor->LoadFromStream(in);
    return StoredText(editor->TextStore());
  }

  TTestParser parser{"P"};
};

std::string Printable(const std::string& s) {
  std::string out;
  for (const char c : s) {
    // `char` may be signed, and a negative value would give a wrong index into the digits. Byte 27
    // splits into 1 and 11 and prints as \x1b.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127)
      out += c;
    else
      out += "\\x" + std::string(1, "0123456789abcdef"[b >> 4]) + "0123456789abcdef"[b & 15];
  }
  // Long results are cut to 200 characters, which keeps failure messages readable; callers that
  // care about the length have to check it separately.
  return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

// ---- What loads keeps every byte.

TEST_F(TextFileFixture, BinaryAndOddFilesLoadWithEveryByte) {
  std::string everyByte;
  for (int round = 0; round < 2; ++round)
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  std::mt19937 rng(1616);
  std::string random(100000, '\0');
  for (char& c : random) c = static_cast<char>(rng() & 0xFF);
  struct Case {
    const char* name;
    std::string bytes;
    std::string stored;  // empty: the normalised bytes, checked by length as well
  };
  // Texts with NUL bytes are built with an explicit length or from pieces, because a plain literal
  // would end at the first NUL. In the first case the 9 bytes become 8, as CR LF is stored as one
  // CR.
  const Case cases[] = {
      {"NUL bytes keep their place", std::string("a\0b\r\n\0\0c\0", 9), std::string("a\0b\r\0\0c\0", 8)},
      {"a NUL before the chunk end keeps itself and the rest of the chunk",
       std::string(8000, 'x') + '\0' + std::string(500, 'y'), std::string(8000, 'x') + '\0' + std::string(500, 'y')},
      {"control bytes stay as they are", "\x01\x02\t\x1b[0m\x7f\x80\xff\x0c\x07",
       "\x01\x02\t\x1b[0m\x7f\x80\xff\x0c\x07"},
      {"every byte value", everyByte, ""},
      {"100 kB of random bytes", random, ""},
      {"LF, CR, CR LF and LF CR each end one line", "a\nb\rc\r\nd\n\re\r\rf", "a\rb\rc\rd\re\r\rf"},
      {"a file ending in CR LF has no empty last line", "x\r\n", "x\r"},
      {"an empty file", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stored = LoadBytes(c.bytes);
    const std::string expected = c.stored.empty() ? Normalised(c.bytes) : c.stored;
    EXPECT_EQ(Printable(stored), Printable(expected));
    // Each line end counts as one character, whichever form it had in the file.
    EXPECT_EQ(editor->TextStore().NumChars, static_cast<CharIndex>(expected.size()));
    const char* why = nullptr;
    EXPECT_TRUE(CheckLineInvariants(editor->TextStore(), &why)) << why;
    // A load that succeeds resets the selection and the Modified flag, the opposite of what the
    // failing loads further down must do.
    EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
    EXPECT_FALSE(editor->GetModified());
  }
}

TEST_F(TextFileFixture, LineEndPairsAcrossEveryChunkBoundaryGiveOneLineEnd) {
  for (const std::size_t boundary :
       {std::size_t(4096), std::size_t(8192), std::size_t(16384), std::size_t(65536)}) {
    for (const char* pair : {"\r\n", "\n\r", "\r\r", "\n\n"}) {
      SCOPED_TRACE(std::to_string(boundary) + " " + Printable(pair));
      // The pair's first byte is the chunk's last.
      const std::string bytes = std::string(boundary - 1, 'x') + pair + "yz";
      // Two different characters form one line end, while a repeated one ends two lines, the
      // second of them empty.
      const bool one = pair[0] != pair[1];
      const std::string expected = std::string(boundary - 1, 'x') + (one ? "\r" : "\r\r") + "yz";
      EXPECT_EQ(LoadBytes(bytes), expected);
      // A stored piece holds at most 2047 characters. For boundary 4096 the 4095 x's fill two
      // pieces and leave one x, which shares a piece with the CR; with "yz" that makes 4095 / 2047
      // + 2 = 4. A second CR adds a piece of its own, giving 5.
      EXPECT_EQ(editor->TextStore().NumLines, one ? static_cast<std::int32_t>((boundary - 1) / 2047 + 2)
                                                  : static_cast<std::int32_t>((boundary - 1) / 2047 + 3));
    }
  }
}

TEST_F(TextFileFixture, AStreamThatDeliversItsBytesInPiecesLoadsTheSameText) {
  std::string bytes;
  std::mt19937 rng(77);
  const char alphabet[] = "ab\r\n\r\n\t\0";
  // `sizeof` counts the terminator the compiler adds, and the - 1 drops it while keeping the NUL
  // written in the literal. Four of the eight characters are CR or LF, so line-end pairs are
  // frequent.
  for (int i = 0; i < 30000; ++i) bytes += alphabet[rng() % (sizeof alphabet - 1)];
  const std::string whole = LoadBytes(bytes);
  EXPECT_EQ(whole, Normalised(bytes));
  for (const bool sized : {true, false}) {
    SCOPED_TRACE(sized ? "with a size" : "without a size");
    // Reads of at most 7 bytes split many CR LF pairs between two calls, so the loader has to
    // remember a pending line end from one read to the next.
    TPieceStream pieces(bytes, 5, sized);
    editor->LoadFromStream(pieces);
    EXPECT_EQ(StoredText(editor->TextStore()), whole);
  }
}

// ---- What fails leaves everything as it was.

TEST_F(TextFileFixture, FailedLoadsRaiseTheirErrorAndChangeNothing) {
  TScratch scratch;
  const std::string folder = scratch.Path("folder");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string missing = scratch.Path("missing.txt");
  const std::string locked = scratch.Path("locked.txt");
  WriteFile(locked, "locked contents\r\n");
  ::chmod(locked.c_str(), 0);
  // The superuser can read the file whatever its mode, so the case for it is added only where the
  // lock takes effect.
  const bool canLock = ::access(locked.c_str(), R_OK) != 0;  // not so for the superuser
  struct Case {
    const char* name;
    std::function<void()> load;
    std::string message;
  };
  // The lambdas capture local variables by reference and may run only inside this test.
  // `/proc/self/mem` opens normally on Linux, but reading at offset 0 gives an I/O error, so this
  // case fails after the open has succeeded.
  std::vector<Case> cases = {
      {"a stream that fails midway",
       [&] {
         // The error comes after 100002 bytes have been delivered, when the loader has already
         // taken in a large part of the new text.
         TFailingStream s(std::string(100000, 'a') + "\r\n", [] { throw EReadError("Stream read error"); });
         editor->LoadFromStream(s);
       },
       "Stream read error"},
      {"a stream that fails at once",
       [&] {
         TFailingStream s("", [] { throw EReadError("Device not ready"); });
         editor->LoadFromStream(s);
       },
       "Device not ready"},
      {"memory running out midway",
       [&] {
         // `std::bad_alloc` is not an `Exception`, so the handler below would not catch it; the
         // load has to turn it into the editor's own error.
         TFailingStream s(std::string(70000, 'b'), [] { throw std::bad_alloc(); });
         editor->LoadFromStream(s);
       },
       "Not enough memory for operation"},
      {"a missing file", [&] { editor->LoadFromFile(missing); },
       "File '" + missing + "' cannot be opened for reading"},
      {"a folder as the file name", [&] { editor->LoadFromFile(folder); },
       "File '" + folder + "' cannot be opened for reading"},
      {"a file whose reading fails", [&] { editor->LoadFromFile("/proc/self/mem"); },
       "Cannot read file \"/proc/self/mem\". Input/output error"},
  };
  if (canLock)
    cases.push_back({"a file without read permission", [&] { editor->LoadFromFile(locked); },
                     "Cannot open file \"" + locked + "\". Permission denied"});
  // Taken after the setup is complete, so any later difference comes from a load.
  const std::string listing = scratch.Listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TEditorState before = State();
    // Without an undo entry and a set Modified flag beforehand, a load that wrongly cleared them
    // would go unnoticed. The check is repeated for each case, because they share one editor.
    ASSERT_TRUE(before.CanUndo);
    ASSERT_TRUE(before.Modified);
    // Matches none of the expected messages, so a case that raises nothing fails the comparison.
    std::string message = "(nothing raised)";
    try {
      c.load();
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(State() == before);
    // Already part of the state comparison, but that one can only report false; this one shows the
    // two texts.
    EXPECT_EQ(StoredText(editor->TextStore()), before.Text);
    EXPECT_EQ(scratch.Listing(), listing);
  }
  ::chmod(locked.c_str(), 0600);
  EXPECT_EQ(ReadFile(locked), "locked contents\r\n");
}

TEST_F(TextFileFixture, FailedSavesRaiseTheirErrorAndLeaveTextAndFileAsTheyWere) {
  TScratch scratch;
  const std::string target = scratch.Path("target.txt");
  const std::string oldBytes = "the file as it was\r\n";
  WriteFile(target, oldBytes);
  const std::string folder = scratch.Path("folder");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  WriteFile(folder + "/inside", "inside");
  TFailingParser failing("F");
  struct Case {
    const char* name;
    std::function<void()> save;
    std::string message;
  };
  const Case cases[] = {
      {"no stream", [&] { editor->SaveToStream(static_cast<TStream*>(nullptr)); }, "Bad TStream instance"},
      {"a stream that takes only part of the text",
       [&] {
         // The text begins with "previous", so a room of 5 takes "previ" and refuses the rest.
         TShortStream s(5);
         try {
           editor->SaveToStream(s);
         } catch (...) {
           // Checked inside the handler because the stream is local to this lambda; the error is
           // then passed on so that the loop can compare its message.
           EXPECT_EQ(s.Taken, "previ");  // nothing written again after what was taken
           throw;
         }
       },
       "Could not save text to stream"},
      {"a folder that does not exist", [&] { editor->SaveToFile(scratch.Path("none/x.txt")); },
       "Cannot create file \"" + scratch.Path("none/x.txt") + "\". No such file or directory"},
      {"the highlighter failing in the middle of an HTML save",
       [&] {
         // The format and the highlighter are put back before the error leaves the lambda.
         // Otherwise later cases would save as HTML, and the editor would keep a pointer to
         // `failing` after the test's locals are gone.
         try {
           editor->InstallNewParser(1, &failing);
           editor->SaveFormat = sfHTML;
           editor->SaveToFile(target);
         } catch (...) {
           editor->SaveFormat = sfTEXT;
           editor->InstallNewParser(1, &parser);
           throw;
         }
       },
       "scanner failed"},
  };
  const std::string listing = scratch.Listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = StoredText(editor->TextStore());
    const bool modified = editor->GetModified();
    std::string message = "(nothing raised)";
    try {
      c.save();
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(StoredText(editor->TextStore()), text);
    EXPECT_EQ(editor->GetModified(), modified);
    // The HTML case aims at this existing file, so its old bytes survive only if the save does not
    // touch the file before the output is complete.
    EXPECT_EQ(ReadFile(target), oldBytes);
    EXPECT_EQ(ReadFile(folder + "/inside"), "inside");
    EXPECT_EQ(scratch.Listing(), listing);  // no temporary file left behind
  }
  // A folder as the target: its contents stay.
  EXPECT_THROW(editor->SaveToFile(folder), EStreamError);
  EXPECT_EQ(ReadFile(folder + "/inside"), "inside");
  EXPECT_EQ(scratch.Listing(), listing);
}

TEST_F(TextFileFixture, ASavedFileLoadsBackToTheSameText) {
  TScratch scratch;
  const std::string path = scratch.Path("round.txt");
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  // LF CR and CR LF follow each other and give two line ends. The 5000 w's exceed one stored
  // piece, so a save that broke the line between pieces would be caught.
  bytes += "\n\r\r\n" + std::string(5000, 'w');
  const std::string stored = LoadBytes(bytes);
  // CR LF throughout (the default format keeps each line end as it was read).
  editor->SaveFormat = sfTEXT;
  editor->SaveToFile(path);
  std::string expected;
  // Each stored CR is written as CR LF, so the file differs from `bytes`, where a lone LF and a
  // lone CR occurred as well.
  for (const char c : stored) expected += c == '\r' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ReadFile(path), expected);
  editor->LoadFromFile(path);
  // Compared with the stored text and not with the original bytes: loading turns each CR LF back
  // into one CR, which undoes what the save wrote.
  EXPECT_EQ(StoredText(editor->TextStore()), stored);
}

}  // namespace
}  // namespace kiv::test
