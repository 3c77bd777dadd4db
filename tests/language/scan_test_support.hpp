// Helpers for the scanner's tests: a text store built from CR-only text, a stream placed at its
// start, and the tokens a compiled highlighter reads from it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "language/kiv_parser.hpp"
#include "text/ed_stream.hpp"
#include "text/text_store.hpp"

namespace kiv::testing {

struct TToken {
  int Value;
  int Length;
  bool operator==(const TToken&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TToken& t) {
  return os << "{" << t.Value << "," << t.Length << "}";
}

// The text of a script in tests/language/scripts.
inline std::string ReadScript(const std::string& name) {
  std::ifstream in(std::string(KIV_TEST_DATA_DIR) + "/language/scripts/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A store holding `text` and a stream over it at its first character.
struct TTextFixture {
  explicit TTextFixture(const std::string& text) : stream(&store) {
    store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                            static_cast<std::int64_t>(text.size()));
    stream.UseBuffer(store.Buffer, 0, 0);
  }
  TTextStore store;
  TEdStream stream;
};

// Every token of `text`, read with a scanner state of its own started from `initValue`.
inline std::vector<TToken> ScanAll(TKivParser& p, const std::string& text, int initValue = 0) {
  TTextFixture t(text);
  TKivScanState state;
  p.ParseInit(state, initValue);
  std::vector<TToken> out;
  while (!t.stream.yyeof()) {
    std::int32_t length = 0;
    const std::int32_t v = p.ParseStream(state, nullptr, t.stream, length);
    if (length == 0) {
      t.stream.yyadvance();
      length = 1;
    }
    out.push_back({v, length});
  }
  return out;
}

// The first token of `text`.
inline TToken FirstToken(TKivParser& p, const std::string& text) {
  const auto all = ScanAll(p, text);
  return all.empty() ? TToken{-1, 0} : all.front();
}

}  // namespace kiv::testing
