// The table of bundled languages: a script for every entry, and the choice of a language by
// name and by file name.
#include "language/language_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "language/highlight_test_support.hpp"
#include "library/bundled_parsers.hpp"

namespace kiv {
namespace {

// Three lists have to agree: the scripts on disk, the table entries and the embedded parsers.
// Adding a language means adding to all three.
TEST(LanguageTable, EveryScriptOfLanguagesHasOneEntryAndAnEmbeddedHighlighter) {
  std::set<std::string> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(testing::LanguagesDir()))
    if (entry.path().extension() == ".kvs") scripts.insert(entry.path().stem().string());
  std::set<std::string> names;
  for (const TLanguageInfo& language : BundledLanguages()) {
    // The insert reports whether the name was new, so a language listed twice fails here instead
    // of vanishing into the set.
    EXPECT_TRUE(names.insert(language.Name).second) << language.Name;
    EXPECT_NE(FindBundledParser(language.Name), nullptr) << language.Name;
  }
  EXPECT_EQ(names, scripts);
  // Each entry was found among the embedded parsers above; equal counts also catch a surplus
  // parser that has no entry.
  EXPECT_EQ(BundledParsers().size(), BundledLanguages().size());
}

TEST(LanguageTable, TheDisplayNameIsTheNameTheScriptGives) {
  for (const TLanguageInfo& language : BundledLanguages()) {
    // A fresh parser for each language. A script that sets no Name would leave "<Custom language>"
    // and fail the comparison.
    TKivParser parser;
    testing::CompileLanguage(parser, std::string(language.Name) + ".kvs");
    EXPECT_EQ(parser.Settings().LanguageName, language.DisplayName) << language.Name;
  }
}

// Only the entry's name is matched: an extension such as ".c" is not accepted in its place, and an
// empty string finds nothing.
TEST(LanguageTable, ANameIsFoundWithoutRegardToCase) {
  ASSERT_NE(FindLanguageByName("c"), nullptr);
  EXPECT_STREQ(FindLanguageByName("PYTHON")->Name, "python");
  EXPECT_EQ(FindLanguageByName("cobol"), nullptr);
  EXPECT_EQ(FindLanguageByName(""), nullptr);
  EXPECT_EQ(FindLanguageByName(".c"), nullptr);
}

// The last extension decides: archive.tar.c is C, while x.c.bak is nothing, because an unknown
// extension is not stripped to look at the one before. Extensions ignore case, as A.CPP shows, but
// whole file names do not: MAKEFILE is not matched. A name may carry a suffix, as in
// Dockerfile.dev, though not an empty one, as in "Dockerfile.". A directory called x.c lends its
// extension to no file inside it.
TEST(LanguageTable, AFileChoosesItsLanguageByNameOrExtension) {
  struct Case {
    const char* path;
    const char* language;  // null: none
  };
  const Case cases[] = {
      {"main.c", "c"},
      {"inc/x.h", "c"},
      {"a.cpp", "cpp"},
      {"a.cc", "cpp"},
      {"a.cxx", "cpp"},
      {"a.hpp", "cpp"},
      {"a.hh", "cpp"},
      {"A.CPP", "cpp"},
      {"x.py", "python"},
      {"x.js", "javascript"},
      {"x.mjs", "javascript"},
      {"x.ts", "typescript"},
      {"x.tsx", "tsx"},
      {"x.html", "html"},
      {"x.htm", "html"},
      {"X.java", "java"},
      {"x.cs", "csharp"},
      {"x.go", "go"},
      {"x.rs", "rust"},
      {"x.pas", "pascal"},
      {"x.pp", "pascal"},
      {"x.dpr", "pascal"},
      {"x.sql", "sql"},
      {"x.xml", "xml"},
      {"x.xsd", "xml"},
      {"x.svg", "xml"},
      {"x.css", "css"},
      {"x.json", "json"},
      {"x.sh", "shell"},
      {"x.bash", "shell"},
      {"x.ini", "ini"},
      {"x.cfg", "ini"},
      {"Makefile", "makefile"},
      {"src/makefile", "makefile"},
      {"GNUmakefile", "makefile"},
      {"rules.mk", "makefile"},
      {"README.md", "markdown"},
      {"x.markdown", "markdown"},
      {"x.yaml", "yaml"},
      {"x.yml", "yaml"},
      {"c.kvs", "kiv"},
      {"styles.kvi", "kiv"},
      {"C:\\src\\x.c", "c"},
      {"archive.tar.c", "c"},
      {"x.c/readme", nullptr},
      {"MAKEFILE", nullptr},
      {"Makefile.am", "makefile"},
      {"x.hxx", "cpp"},
      {"x.h++", "cpp"},
      {"x.ipp", "cpp"},
      {"x.inl", "cpp"},
      {"x.tcc", "cpp"},
      {"/usr/include/c++/12/vector", "cpp"},
      {"x.pyi", "python"},
      {"x.pyw", "python"},
      {"x.cjs", "javascript"},
      {"x.jsx", "jsx"},
      {"x.xsl", "xml"},
      {"x.xslt", "xml"},
      {"Info.plist", "xml"},
      {"app.csproj", "xml"},
      {"page.xhtml", "html"},
      {"x.zsh", "shell"},
      {"x.ksh", "shell"},
      {"nginx.conf", "ini"},
      {"x.kt", "kotlin"},
      {"build.gradle.kts", "kotlin"},
      {"x.swift", "swift"},
      {"x.dart", "dart"},
      {"x.scala", "scala"},
      {"build.sbt", "scala"},
      {"build.gradle", "groovy"},
      {"Jenkinsfile", "groovy"},
      {"x.m", "objc"},
      {"x.mm", "objc"},
      {"x.rb", "ruby"},
      {"Gemfile", "ruby"},
      {"Rakefile", "ruby"},
      {"x.gemspec", "ruby"},
      {"x.pl", "perl"},
      {"x.pm", "perl"},
      {"x.lua", "lua"},
      {"Cargo.toml", "toml"},
      {"Cargo.lock", "toml"},
      {"Dockerfile", "dockerfile"},
      {"Dockerfile.dev", "dockerfile"},
      {"Containerfile", "dockerfile"},
      {"app.dockerfile", "dockerfile"},
      {"Dockerfile.", nullptr},
      {"CMakeLists.txt", "cmake"},
      {"cmake/FindFoo.cmake", "cmake"},
      {"fix.patch", "diff"},
      {"x.diff", "diff"},
      {"paper.tex", "latex"},
      {"x.sty", "latex"},
      {"README.rst", "rst"},
      {"x.scss", "scss"},
      {"x.less", "less"},
      {"x.bat", "batch"},
      {"X.CMD", "batch"},
      {"x.proto", "protobuf"},
      {"x.graphql", "graphql"},
      {"main.tf", "hcl"},
      {"x.tfvars", "hcl"},
      {"x.vb", "vb"},
      {"x.vbs", "vb"},
      {"x.r", "r"},
      {"x.R", "r"},
      {"x.hs", "haskell"},
      {"x.ex", "elixir"},
      {"x.exs", "elixir"},
      {"x.ps1", "powershell"},
      {"x.psm1", "powershell"},
      {"x.s", "asm"},
      {"x.S", "asm"},
      {"index.php", "php"},
      {"x.phtml", "php"},
      {"x.txt", nullptr},
      {".bashrc", nullptr},
      {"noextension", nullptr},
      {"x.", nullptr},
      {"", nullptr},
      {"dir/", nullptr},
      {"x.c.bak", nullptr},
  };
  for (const Case& c : cases) {
    const TLanguageInfo* found = FindLanguageForFile(c.path);
    if (c.language == nullptr) {
      EXPECT_EQ(found, nullptr) << c.path << " chose " << (found ? found->Name : "");
    } else {
      // Must stop the test here, since the next line dereferences the result.
      ASSERT_NE(found, nullptr) << c.path;
      EXPECT_STREQ(found->Name, c.language) << c.path;
    }
  }
}

// An unknown name raises an exception that quotes it, whereas FindLanguageByName answers the same
// name with null.
TEST(LanguageTable, LoadingAnUnknownBundledLanguageRaises) {
  TKivParser parser;
  try {
    LoadBundledLanguage("cobol", parser);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "unknown language 'cobol'");
  }
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// The detector: name and extension first, then a shebang or a modeline; a header that uses C++.
TEST(LanguageTable, DetectionByNameShebangModelineAndContent) {
  struct Case {
    // Taken together with the head, the path may be decisive, a mere default or no help at all:
    // "run" and "x" match no rule, so only the text can choose.
    const char* path;
    const char* head;
    const char* language;  // null: none
    const char* by;
  };
  // A shebang is judged by the program's base name, after env and its options, with a trailing
  // version removed: python3.11 is Python and perl5.36 is Perl, but perl-unknown is no match.
  // Modelines accept other names for a language, such as sh, dosbatch and terraform, and may stand
  // on the second line. For a .h file the content can replace C by C++ or Objective-C, but neither
  // "subclass" nor an @interface in the middle of a comment is enough. The name .bashrc is known
  // here although FindLanguageForFile finds nothing for it.
  const Case cases[] = {
      {"Makefile", "", "makefile", "name"},
      {"x.py", "#!/bin/sh", "python", "extension"},  // the name wins over the shebang
      {".bashrc", "", "shell", "name"},
      {"run", "#!/usr/bin/env python3\nprint(1)", "python", "shebang"},
      {"run", "#!/usr/bin/env -S python3.11 -u", "python", "shebang"},
      {"run", "#!/bin/sh\n", "shell", "shebang"},
      {"run", "#! /bin/bash -e", "shell", "shebang"},
      {"run", "#!/usr/bin/node", "javascript", "shebang"},
      {"run", "#!/usr/bin/perl-unknown", nullptr, "none"},
      {"run", "#!/usr/bin/env ruby\nputs 1", "ruby", "shebang"},
      {"run", "#!/usr/bin/perl -w", "perl", "shebang"},
      {"run", "#!/usr/bin/perl5.36", "perl", "shebang"},
      {"run", "#!/usr/bin/php", "php", "shebang"},
      {"run", "#!/usr/bin/env lua5.4", "lua", "shebang"},
      {"run", "#!/usr/bin/env Rscript", "r", "shebang"},
      {"run", "#!/usr/bin/env pwsh", "powershell", "shebang"},
      {"run", "#!/usr/bin/env groovy", "groovy", "shebang"},
      {"run", "#!/usr/bin/env elixir", "elixir", "shebang"},
      {"run", "#!/usr/bin/env runhaskell", "haskell", "shebang"},
      {"x", "# vim: set ft=ruby:", "ruby", "modeline"},
      {"x", "// vim: ft=objc", "objc", "modeline"},
      {"x", "# vim: set filetype=dosbatch:", "batch", "modeline"},
      {"x", "% -*- mode: latex -*-", "latex", "modeline"},
      {"x", "# -*- mode: terraform -*-", "hcl", "modeline"},
      {"x.h", "#import <Foundation/Foundation.h>\n@interface A : NSObject\n@end", "objc", "content"},
      {"x.h", "  @protocol P\n@end", "objc", "content"},
      {"x.h", "/* mail me @interface */ int f(void);", "c", "extension"},
      {"conf", "# vim: set ft=yaml:\na: 1", "yaml", "modeline"},
      {"conf", "a: 1\n# vi: filetype=sh", "shell", "modeline"},
      {"x", "/* -*- mode: c++ -*- */", "cpp", "modeline"},
      {"x", "// -*- C++ -*-", "cpp", "modeline"},
      {"x", "# -*- coding: utf-8; mode: python -*-", "python", "modeline"},
      {"x.h", "namespace n { class C; }", "cpp", "content"},
      {"x.h", "template <typename T> T f();", "cpp", "content"},
      {"x.h", "int std_open(void); /* a subclass of */", "c", "extension"},
      {"x.h", "", "c", "extension"},
      {"x.unknown", "plain text", nullptr, "none"},
      {"", "", nullptr, "none"},
  };
  for (const Case& c : cases) {
    const TDetection d = DetectLanguage(c.path, c.head);
    // The reason is checked for every case, including those that choose no language, where it must
    // read "none".
    EXPECT_STREQ(DetectedByName(d.By), c.by) << c.path << " / " << c.head;
    // A missing language is recorded as a failure rather than asserted, so the remaining cases
    // still run and no null entry is dereferenced.
    if (c.language == nullptr)
      EXPECT_EQ(d.Language, nullptr) << c.path << " / " << c.head;
    else if (d.Language != nullptr)
      EXPECT_STREQ(d.Language->Name, c.language) << c.path << " / " << c.head;
    else
      ADD_FAILURE() << c.path << " / " << c.head << " chose nothing";
  }
}


// What `kiv languages` lists as a language's modeline names is what the detector takes: every
// name chooses its language through a Vim modeline and an Emacs mode line.
TEST(LanguageTable, EveryListedModelineNameChoosesItsLanguage) {
  // The entry is held by reference because its address is compared with the detector's result
  // further down; a copy would never match.
  for (const TLanguageInfo& language : BundledLanguages()) {
    const std::string names = ModelineNamesOf(language);
    // The list is one string of names separated by spaces, and it must begin with the language's
    // own name.
    EXPECT_EQ(names.rfind(std::string(language.Name), 0), 0u) << names;
    std::size_t at = 0;
    while (at < names.size()) {
      std::size_t end = names.find(' ', at);
      // The last name has no space after it. Without this, end + 1 would wrap round to 0 and the
      // loop would start again from the first name for ever.
      if (end == std::string::npos) end = names.size();
      const std::string name = names.substr(at, end - at);
      for (const std::string& head : {"# vim: set ft=" + name + ":", "/* -*- mode: " + name + " -*- */"}) {
        // "noname" matches no file name or extension rule, so the modeline alone can make the
        // choice.
        const TDetection d = DetectLanguage("noname", head);
        EXPECT_EQ(d.By, TDetectedBy::Modeline) << head;
        // Compares addresses: the detector has to return the entry of the bundled table itself,
        // not an equal one.
        EXPECT_EQ(d.Language, &language) << head;
      }
      // Steps over the space. For the list "shell sh" the names start at 0 and 6; at then becomes
      // 9, past the size of 8, and the loop ends.
      at = end + 1;
    }
  }
  // C has no content rule, being what a .h file is taken for when neither of the other two rules
  // applies.
  EXPECT_STREQ(ContentRuleOf(*FindLanguageByName("c")), "");
  EXPECT_NE(std::string(ContentRuleOf(*FindLanguageByName("cpp"))).find("namespace"), std::string::npos);
  EXPECT_NE(std::string(ContentRuleOf(*FindLanguageByName("objc"))).find("@interface"), std::string::npos);
}

}  // namespace
}  // namespace kiv
