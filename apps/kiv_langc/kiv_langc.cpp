// kiv_langc SCRIPT -o FILE: the build's own script compiler. It compiles one language script and
// writes its stored form, exactly as `kiv compile` does, so that the bundled languages can be
// compiled before the `kiv` program that embeds them exists.
#include <iostream>
#include <string>

#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[2]) != "-o") {
    std::cerr << "usage: kiv_langc SCRIPT -o FILE\n";
    return 2;
  }
  try {
    kiv::TKivParser parser;
    parser.SetName(argv[1]);
    parser.Script = argv[1];
    kiv::TFileStream script(argv[1], kiv::fmOpenRead);
    parser.CompileFromStream(script);
    parser.SaveParserToFile(argv[3]);
  } catch (const kiv::Exception& e) {
    std::cerr << argv[1] << ": " << e.Message() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}
