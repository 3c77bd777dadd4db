// Arbitrary bytes read as a template text file: the reader takes any bytes (line ends of every
// kind, brackets anywhere) without a crash, and what it read writes out to a file form that reads
// back to the same templates.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/exceptions.hpp"
#include "settings/code_templates.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  TCodeTemplates t;
  try {
    t.SetFileText(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;
  }
  std::string text;
  try {
    text = t.FileText();
  } catch (const EFileSaveError&) {
    return 0;  // read entries the file form cannot hold are refused, never written corrupt
  }
  TCodeTemplates back;
  back.SetFileText(text);
  if (back.FileText() != text) std::abort();
  return 0;
}
