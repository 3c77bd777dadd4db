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

TEST(LanguageTable, EveryScriptOfLanguagesHasOneEntryAndAnEmbeddedHighlighter) {
  std::set<std::string> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(testing::LanguagesDir()))
    if (entry.path().extension() == ".kvs") scripts.insert(entry.path().stem().string());
  std::set<std::string> names;
  for (const TLanguageInfo& language : BundledLanguages()) {
    EXPECT_TRUE(names.insert(language.Name).second) << language.Name;
    EXPECT_NE(FindBundledParser(language.Name), nullptr) << language.Name;
  }
  EXPECT_EQ(names, scripts);
  EXPECT_EQ(BundledParsers().size(), BundledLanguages().size());
}

TEST(LanguageTable, TheDisplayNameIsTheNameTheScriptGives) {
  for (const TLanguageInfo& language : BundledLanguages()) {
    TKivParser parser;
    testing::CompileLanguage(parser, std::string(language.Name) + ".kvs");
    EXPECT_EQ(parser.Settings().LanguageName, language.DisplayName) << language.Name;
  }
}

TEST(LanguageTable, ANameIsFoundWithoutRegardToCase) {
  ASSERT_NE(FindLanguageByName("c"), nullptr);
  EXPECT_STREQ(FindLanguageByName("PYTHON")->Name, "python");
  EXPECT_EQ(FindLanguageByName("cobol"), nullptr);
  EXPECT_EQ(FindLanguageByName(""), nullptr);
  EXPECT_EQ(FindLanguageByName(".c"), nullptr);
}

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
      {"x.tsx", "typescript"},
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
      {"Makefile.am", nullptr},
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
      ASSERT_NE(found, nullptr) << c.path;
      EXPECT_STREQ(found->Name, c.language) << c.path;
    }
  }
}

TEST(LanguageTable, TheFirstLineNamesALanguageByInterpreterOrModeline) {
  struct Case {
    std::string line;
    const char* language;  // null: none
  };
  const Case cases[] = {
      {"#!/bin/sh", "shell"},
      {"#!/bin/bash -e\necho", "shell"},
      {"#! /usr/bin/zsh", "shell"},
      {"#!/usr/bin/env python3", "python"},
      {"#!/usr/bin/env -S python3.11 -u", "python"},
      {"#!/usr/bin/env PYTHONPATH=. python", "python"},
      {"#!/usr/local/bin/node --harmony", "javascript"},
      {"#!/usr/bin/make -f", "makefile"},
      {"#!/usr/bin/env perl", nullptr},
      {"#!", nullptr},
      {"\xEF\xBB\xBF#!/bin/sh", "shell"},
      {"-- vim: set ft=sql:", "sql"},
      {"/* vim: filetype=cpp ts=4 */", "cpp"},
      {"# vi:ft=yaml", "yaml"},
      {"# vim: set sw=2 syntax=markdown :", "markdown"},
      {"# vim: ts=4", nullptr},
      {"xvim: ft=sql", nullptr},
      {"# -*- mode: yaml; coding: utf-8 -*-", "yaml"},
      {"// -*- C++ -*-", "cpp"},
      {"; -*- Mode: Python -*-", "python"},
      {"# -*- coding: utf-8 -*-", nullptr},
      {"# -*- mode: shell-script -*-", "shell"},
      {"int main() {}", nullptr},
      {"", nullptr},
      // Only the first line counts.
      {"plain\n#!/bin/sh", nullptr},
      {"text\r# vim: ft=c", nullptr},
  };
  for (const Case& c : cases) {
    const TLanguageInfo* found = FindLanguageForFirstLine(c.line);
    if (c.language == nullptr) {
      EXPECT_EQ(found, nullptr) << c.line << " chose " << (found ? found->Name : "");
    } else {
      ASSERT_NE(found, nullptr) << c.line;
      EXPECT_STREQ(found->Name, c.language) << c.line;
    }
  }
}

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
