// The bundled languages compiled at build time: every script of languages/ in its stored form
// (the bytes of the component's "Parser" property), linked into the program, so that a bundled
// highlighter needs no script file at run time. The data lives in a generated file of the
// `kivlibrary` target; the core itself does not depend on it.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <span>
#include <string_view>

#include "language/kiv_parser.hpp"
#include "platform/types.hpp"

namespace kiv {

struct TBundledParser {
  const char* Name;  // the language's short name, as in the language table
  const Byte* Data;
  std::size_t Size;
};

// Every embedded stored form, in the order of the language table. Defined in the generated file.
std::span<const TBundledParser> BundledParsers();

// The stored form of that language (short name, ASCII case ignored), or null.
const TBundledParser* FindBundledParser(std::string_view name);

// Loads the embedded highlighter of that language into `parser`, naming the component after the
// language. Raises Exception for a language that is not bundled; a damaged stored form raises the
// loader's own error.
void LoadBundledLanguage(std::string_view name, TKivParser& parser);

}  // namespace kiv

#pragma GCC visibility pop
