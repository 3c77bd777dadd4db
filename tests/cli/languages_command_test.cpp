// `kiv languages` and the bundled highlighters behind `--lang NAME`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "language/language_table.hpp"
#include "support/run_command.hpp"

namespace {

using kivtest::RunKiv;

// Walks the output and the language table side by side, so the lines have to come in the table's
// order.
TEST(KivLanguages, ListsEveryBundledLanguageWithItsExtensionsOneALine) {
  const auto r = RunKiv("languages");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::istringstream lines(r.out);
  std::string line;
  std::size_t count = 0;
  while (std::getline(lines, line)) {
    // An extra line has to stop the test here, before the index below runs past the end of the
    // table.
    ASSERT_LT(count, kiv::BundledLanguages().size());
    const kiv::TLanguageInfo& language = kiv::BundledLanguages()[count++];
    // The space after the name keeps a line for "cpp" from passing as the one for "c".
    EXPECT_EQ(line.rfind(std::string(language.Name) + " ", 0), 0u) << line;
    EXPECT_NE(line.find(language.DisplayName), std::string::npos) << line;
    EXPECT_NE(line.find(language.Patterns), std::string::npos) << line;
  }
  // The loop ends with the output, so only this comparison notices languages missing at the end.
  EXPECT_EQ(count, kiv::BundledLanguages().size());
  EXPECT_GE(count, 50u);
  // These two lines fix the columns: the name takes 13 characters and the display name 17, so "c"
  // is followed by 12 spaces and "protobuf" by 5.
  EXPECT_NE(r.out.find("\nc            C                .c .h  modeline c\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nprotobuf     Protocol Buffers .proto  modeline protobuf proto\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Makefile makefile GNUmakefile Makefile.am"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  #!python pypy  modeline python py python3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Gemfile Rakefile"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  #!ruby jruby  modeline ruby rb rake\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  modeline cpp c++ cxx  content .h with class, namespace, template, :: or public:\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  content .h with @interface"), std::string::npos) << r.out;
}

TEST(KivLanguages, TakesNoArguments) {
  const auto r = RunKiv("languages c");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kiv: languages: unexpected argument 'c' (see kiv languages --help)\n");
}

// Starts kiv once for each language in the table, so a newly added language is covered without a
// change here.
TEST(KivLanguages, CheckLoadsTheEmbeddedHighlighterOfEveryLanguage) {
  for (const kiv::TLanguageInfo& language : kiv::BundledLanguages()) {
    const auto r = RunKiv(std::string("check --lang ") + language.Name);
    EXPECT_EQ(r.status, 0) << language.Name << ": " << r.err;
    EXPECT_EQ(r.out, std::string("ok: ") + language.DisplayName + "\n");
  }
}

TEST(KivLanguages, ALanguageNameIgnoresCase) {
  // The answer shows the display name from the table, not the spelling that was typed.
  const auto r = RunKiv("check --lang CPP");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ok: C++\n");
}

TEST(KivLanguages, AnUnknownLanguageIsAnError) {
  const auto r = RunKiv("check --lang cobol");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // The hint leads to the list of languages instead of the command's help.
  EXPECT_EQ(r.err, "kiv: check: unknown language 'cobol' (see kiv languages)\n");
}

TEST(KivLanguages, LangNeedsANameAndExcludesTheOtherOptions) {
  auto r = RunKiv("check --lang");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kiv: check: option '--lang' needs a value (NAME) (see kiv check --help)\n");
  // The test never creates x.kvs: the clash of options has to be reported, not a file that cannot
  // be opened.
  r = RunKiv("check --lang c --script x.kvs");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "kiv: check: only one of --script, --parser and --lang may be given (see kiv check --help)\n");
}

TEST(KivLanguages, CompileWritesTheEmbeddedHighlighterThatParserLoads) {
  // The process number keeps test runs at the same time from sharing a file.
  const std::string out =
      std::string(P_tmpdir) + "/kiv_languages_test_" + std::to_string(::getpid()) + ".kivp";
  auto r = RunKiv("compile --lang python -o '" + out + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  // No language is named this time, so "Python" in the answer has to come from the compiled file.
  r = RunKiv("check --parser '" + out + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ok: Python\n");
  // The checks above are EXPECTs, which do not leave the test, so the file is removed even when
  // one of them fails.
  std::remove(out.c_str());
}

}  // namespace
