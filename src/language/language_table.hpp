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
  // Extensions compare without regard to case; whole file names exactly, one ending in ".*" as a
  // prefix ("Dockerfile.*" takes Dockerfile.dev).
  const char* Patterns;
};

std::span<const TLanguageInfo> BundledLanguages();

// The language of that short name (ASCII case ignored), or null.
const TLanguageInfo* FindLanguageByName(std::string_view name);

// The language chosen for a file by its name (directories are ignored): a whole-name match first
// ("Makefile"), then the extension after the last dot ("x.tar.c" is C). Null when none matches.
const TLanguageInfo* FindLanguageForFile(std::string_view path);

// What chose a file's language.
enum class TDetectedBy { Name, Extension, Shebang, Modeline, Content, None };

struct TDetection {
  const TLanguageInfo* Language = nullptr;  // null with TDetectedBy::None
  TDetectedBy By = TDetectedBy::None;
};

// "name", "extension", "shebang", "modeline", "content" or "none".
const char* DetectedByName(TDetectedBy by);

// The one detector every host asks: the file's name (whole name, then extension); when that
// does not choose, the `#!` line's interpreter (`#!/usr/bin/env python3`) or an editor modeline
// (`vim: ft=c`, `-*- mode: python -*-`) in the first or last lines of `head` (the start of the
// file; may be empty); a ".h" file that uses Objective-C (@interface, #import) is Objective-C,
// one that uses C++ (class, namespace, template, ::) is C++.
TDetection DetectLanguage(std::string_view path, std::string_view head);

// The interpreters whose `#!` line chooses the language, separated by spaces ("" when none).
const char* ShebangsOf(const TLanguageInfo& language);

// The names a modeline gives the language by (`vim: ft=NAME`, `-*- mode: NAME -*-`): its own
// name first, then the editors' other names for it, separated by spaces.
std::string ModelineNamesOf(const TLanguageInfo& language);

// What in a file's text chooses the language over its extension ("" when nothing does).
const char* ContentRuleOf(const TLanguageInfo& language);

}  // namespace kiv

#pragma GCC visibility pop
