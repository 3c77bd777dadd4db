// Arbitrary bytes read as a `kiv play` actions file and, when they read as one, performed on a
// small C text in a headless editor. Reading must raise only the player's own errors; performing
// may raise the editor's (kiv::Exception) but must keep the line list sound. Actions that touch
// files (save) are read but not performed.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"
#include "play_engine.hpp"
#include "text/text_store.hpp"

namespace {

using namespace kiv;

TKivParser* parser = nullptr;

constexpr const char kText[] =
    "#include <stdio.h>\n/* a comment\n   over two lines */\nint main(void)\n{\n\tprintf(\"%d\\n\", 42);\n"
    "\treturn 0;\n}\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  parser = new TKivParser("c");
  parser->Script = std::string(KIV_SOURCE_DIR) + "/languages/c.kvs";
  parser->CompileScript();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<kivcli::PlayAction> actions;
  try {
    actions = kivcli::ParsePlayActions(std::string(reinterpret_cast<const char*>(data), size), "fuzz.act");
  } catch (const Exception&) {
    return 0;
  }
  for (const auto& a : actions)
    if (a.verb == "save") return 0;
  THeadlessPlatform platform;
  {
    TKiv editor(platform.Services());
    platform.Host.Attach(&editor);
    editor.InstallNewParser(1, parser);
    TCustomMemoryStream text(kText, sizeof kText - 1);
    editor.LoadFromStream(text);
    kivcli::PlayContext context(editor, platform, "fuzz.act");
    try {
      for (const auto& a : actions) {
        context.SetLine(a.line);
        a.step(context);
      }
    } catch (const Exception&) {
    }
    if (!CheckLineInvariants(editor.TextStore())) std::abort();
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }
  return 0;
}
