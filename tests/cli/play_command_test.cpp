// `kiv play`: editing actions performed on a loaded file, with the resulting text, the editor's
// state and the token values the incremental highlighting left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/run_command.hpp"
#include "support/temp_file.hpp"

namespace {

using kivtest::RunKiv;
using kivtest::TempFile;

// Runs `kiv play` on temporary files and compares what it prints, stores and returns with literal
// text. Play() serves the runs that should succeed: it puts the actions in a file of their own,
// builds the command line from text, actions and options, and hands back standard output. A
// non-zero status fails the test there, unless the caller passed a pointer to receive it. The two
// error tests call RunKiv directly because they also check standard error. Each test makes its own
// files, so the order of the tests does not matter.
std::string Play(const TempFile& text, const std::string& actions, const std::string& options = "",
                 int* status = nullptr) {
  TempFile a(".act", actions);
  const auto r = RunKiv("play " + text.Arg() + " " + a.Arg() + " " + options);
  if (status != nullptr)
    *status = r.status;
  else
    EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// Each case starts again from the same unchanged file, since the edited text goes to standard
// output and not back to the input. The input ends its line with "\n" but the output has "\r\n",
// so even the empty actions file changes the bytes. Escapes are doubled for C++: `\\n` reaches the
// player as `\n`, which it turns into a line end. An empty `type` replaces the selection with
// nothing, and blank lines and a "\r" at the end of an action are ignored.
TEST(KivPlay, ActionsEditTheText) {
  TempFile text(".txt", "hello world\n");
  struct Case {
    std::string actions;
    std::string expected;
  };
  const Case cases[] = {
      {"", "hello world\r\n"},
      {"sel 0 5\ntype goodbye\n", "goodbye world\r\n"},
      {"sel 5 11\ndelete\n", "hello\r\n"},
      {"sel 11 11\ntype ,\\n\\tnew\\\\line\n", "hello world,\r\n\tnew\\line\r\n"},
      {"sel 0 5\ntype X\nundo\n", "hello world\r\n"},
      {"sel 0 5\ntype X\nundo\nredo\n", "X world\r\n"},
      {"sel 0 3\nindent\n", " hello world\r\n"},
      {"sel 0 3\nindent\nsel 0 5\nundent\n", "hello world\r\n"},
      {"sel 6 11\ntype \n", "hello \r\n"},
      {"\n  \nsel 0 1\r\ntype J\r\n", "Jello world\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(text, c.actions), c.expected) << c.actions;
}

// The state follows the text directly, without a separator, because "abc" has no line end. `sel 3
// 1` keeps its direction, and the caret stands at the second number: index 1 is column 2, as
// columns count from 1. After typing Z at index 1 the caret is at index 2, so column 3. Undo
// brings back both the selection and the unmodified state, leaving only redo available.
TEST(KivPlay, StateReportsSelectionModifiedUndoAndRedo) {
  TempFile text(".txt", "abc");
  EXPECT_EQ(Play(text, "sel 3 1\n", "--state"),
            "abc"
            "selstart 3\nselend 1\nmodified 0\ncanundo 0\ncanredo 0\n"
            "caretline 1\ncaretcolumn 2\npasteol 0\ninsmode 1\ntopline 0\nstoredlines 1\n");
  EXPECT_EQ(Play(text, "sel 1 1\ntype Z\nundo\n", "--state"),
            "abc"
            "selstart 1\nselend 1\nmodified 0\ncanundo 0\ncanredo 1\n"
            "caretline 1\ncaretcolumn 2\npasteol 0\ninsmode 1\ntopline 0\nstoredlines 1\n");
  EXPECT_EQ(Play(text, "sel 1 1\ntype Z\n", "--state"),
            "aZbc"
            "selstart 2\nselend 2\nmodified 1\ncanundo 1\ncanredo 0\n"
            "caretline 1\ncaretcolumn 3\npasteol 0\ninsmode 1\ntopline 0\nstoredlines 1\n");
}

// Saving resets modified and also empties the undo log, so canundo is 0 although a character was
// typed; the selection stays where typing left it.
TEST(KivPlay, SaveWritesTheTextAndClearsTheLog) {
  TempFile text(".txt", "abc");
  TempFile saved(".txt", "", false);
  EXPECT_EQ(Play(text, "sel 0 0\ntype >\nsave " + saved.Path() + "\n", "--state"),
            ">abc"
            "selstart 1\nselend 1\nmodified 0\ncanundo 0\ncanredo 0\n"
            "caretline 1\ncaretcolumn 2\npasteol 0\ninsmode 1\ntopline 0\nstoredlines 1\n");
  EXPECT_EQ(saved.Read(), ">abc");
}

TEST(KivPlay, TokensAreTheRunsTheIncrementalHighlightingLeft) {
  TempFile script(".kvs", "%%language Name = 'Tiny'\n%%tokens 1 __STD_IDENTIFIER\n");
  TempFile text(".txt", "ab cd\nxy");
  // Typing Q makes the text "abQ cd\nxy". The new letter joins the identifier before it, giving a
  // run of 3 at 0, and what follows moves on by one: "cd" at 4, the line end at 6, "xy" at 7.
  EXPECT_EQ(Play(text, "sel 2 2\ntype Q\n", "--tokens --script " + script.Arg()),
            "0\t3\t1\n3\t1\t0\n4\t2\t1\n6\t1\t0\n7\t2\t1\n");
  // Without a highlighter every character has value 0; a line end counts one character.
  EXPECT_EQ(Play(text, "", "--tokens"), "0\t8\t0\n");
  TempFile empty(".txt", "");
  EXPECT_EQ(Play(empty, "", "--tokens"), "");
}

TEST(KivPlay, OutputFileGetsTheText) {
  TempFile text(".txt", "abc");
  TempFile out(".out", "old");
  // With -o the text goes to the file, replacing its old content, and standard output keeps only
  // the state.
  EXPECT_EQ(Play(text, "sel 0 1\ndelete\n", "-o " + out.Arg() + " --state"),
            "selstart 0\nselend 0\nmodified 1\ncanundo 1\ncanredo 0\n"
            "caretline 1\ncaretcolumn 1\npasteol 0\ninsmode 1\ntopline 0\nstoredlines 1\n");
  EXPECT_EQ(out.Read(), "bc");
}

TEST(KivPlay, ErrorsNameTheLineAndWriteNothing) {
  TempFile text(".txt", "abc");
  TempFile out(".out", "untouched");
  TempFile saved(".txt", "", false);
  struct Case {
    std::string actions;
    std::string err;
  };
  const Case cases[] = {
      {"sel 0 1\n\njump 3\n", ":3: unknown action 'jump'\n"},
      {"sel 0\n", ":1: 'sel' needs START END (character indexes)\n"},
      {"sel a b\n", ":1: 'sel': START must be a whole number from -1 to 2147483647, not 'a'\n"},
      {"set Bogus 1\n", ":1: unknown property 'Bogus'\n"},
      {"set InsMode maybe\n", ":1: 'set InsMode' takes true/false or on/off, not 'maybe'\n"},
      {"set option kivoNoSuch on\n", ":1: unknown option 'kivoNoSuch'\n"},
      {"set MemLimit -2\n", ":1: 'set': MemLimit must be a whole number from -1 to 2147483647, not '-2'\n"},
      {"undo now\n", ":1: 'undo' takes no argument\n"},
      {"type a\\qb\n", ":1: unknown escape '\\q'\n"},
      {"save\n", ":1: 'save' needs a FILE\n"},
      // A mistake after a save stops the run before the save happens.
      {"save " + saved.Path() + "\nbogus\n", ":2: unknown action 'bogus'\n"},
      {"save /nonexistent/dir/file.txt\n", ":1: Cannot create file"},
  };
  for (const Case& c : cases) {
    TempFile a(".act", c.actions);
    const auto r = RunKiv("play " + text.Arg() + " " + a.Arg() + " -o " + out.Arg());
    EXPECT_EQ(r.status, 1) << c.actions;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("kiv: play: " + a.Path() + c.err, 0), 0u) << r.err;
    // The first line end must also be the last character, which holds the message to a single
    // line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(out.Read(), "untouched");
  }
  EXPECT_EQ(saved.Read(), "");
}

// Status 1 stands for a file that could not be read, status 2 for a command line that is wrong in
// itself.
TEST(KivPlay, MissingFilesAndBadArguments) {
  TempFile text(".txt", "abc");
  TempFile actions(".act", "");
  TempFile missing(".txt", "", false);
  struct Case {
    std::string args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {missing.Arg() + " " + actions.Arg(), 1,
       "kiv: play: " + missing.Path() + ": No such file or directory\n"},
      {text.Arg() + " " + missing.Arg(), 1, "kiv: play: " + missing.Path() + ": No such file or directory\n"},
      {text.Arg(), 2, "kiv: play: FILE and ACTIONS needed (see kiv play --help)\n"},
      {text.Arg() + " " + actions.Arg() + " more", 2,
       "kiv: play: unexpected argument 'more' (see kiv play --help)\n"},
      {text.Arg() + " " + actions.Arg() + " --bogus", 2,
       "kiv: play: unknown option '--bogus' (see kiv play --help)\n"},
  };
  for (const Case& c : cases) {
    const auto r = RunKiv("play " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
  }
}

}  // namespace
