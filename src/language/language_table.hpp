// The bundled languages in one table: the name a language is asked for by (`--lang c`), the name
// it is shown with, and the file names and extensions that choose it. Every part that picks a
// highlighter for a file (the command line, the tests, an application) asks this table.
#pragma once
#pragma GCC visibility push(default)

#include <span>
#include <string>
#include <string_view>

namespace kiv {

struct TLanguageInfo {
  const char* Name;         // short name, also the script's file name: languages/<Name>.kvs
  const char* DisplayName;  // as the script names its language
  // Extensions with their dot (".c") and whole file names ("Makefile"), separated by spaces.
  // Extensions compare without regard to case; whole file names exactly.
  const char* Patterns;
};

std::span<const TLanguageInfo> BundledLanguages();

// The language of that short name (ASCII case ignored), or null.
const TLanguageInfo* FindLanguageByName(std::string_view name);

// The language chosen for a file by its name (directories are ignored): a whole-name match first
// ("Makefile"), then the extension after the last dot ("x.tar.c" is C). Null when none matches.
const TLanguageInfo* FindLanguageForFile(std::string_view path);

// The language the first line of a text names, for text without a telling file name (standard
// input, scripts without an extension): the interpreter of a "#!" line ("#!/usr/bin/env python3"
// is Python, "#!/bin/bash" Shell), else a Vim modeline ("vim: set ft=sql:", "vi: filetype=c") or an
// Emacs mode line ("-*- mode: yaml -*-", "-*- c++ -*-") anywhere in the line. Null when the line
// names no bundled language. Only the bytes up to the first line end are looked at.
const TLanguageInfo* FindLanguageForFirstLine(std::string_view text);

}  // namespace kiv

#pragma GCC visibility pop
