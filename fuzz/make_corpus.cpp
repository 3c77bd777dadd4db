// Regenerates the seed corpora of the fuzz targets from the project's own writers, so that seeds
// are valid inputs of the current formats. Usage: kiv_make_corpus fuzz/corpus
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compress/compressor.hpp"
#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"
#include "settings/keyboard_action_controller.hpp"
#include "settings/kiv_settings.hpp"
#include "settings/styles_string.hpp"

namespace {

using namespace kiv;

void CompressedSeeds(const std::string& dir) {
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += "int value" + std::to_string(i % 97) + " = compute(" + std::to_string(i) + ");\r\n";
  for (int method : {1, 0}) {
    for (std::size_t len : {std::size_t(0), std::size_t(40), std::size_t(5000), text.size()}) {
      TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(len));
      TMemoryStream out;
      TCompressor c;
      c.UseStreams = true;
      c.Method = static_cast<Byte>(method);
      c.InputStream = &in;
      c.OutputStream = &out;
      c.Compress();
      out.SaveToFile(dir + "/m" + std::to_string(method) + "_" + std::to_string(len) + ".bin");
    }
  }
}

void KeyMapSeeds(const std::string& dir) {
  TKeyboardActionContoller k;
  k.Assign(defKeyController());
  TMemoryStream full;
  k.SaveToStream(full);
  full.SaveToFile(dir + "/default_map.bin");
  TKeyboardActionContoller empty;
  TMemoryStream none;
  empty.SaveToStream(none);
  none.SaveToFile(dir + "/empty_map.bin");
}

void TemplateSeeds(const std::string& streamDir, const std::string& fileDir) {
  TCodeTemplates t;
  t.Define("fori", "for loop", "for (int i = 0; i < n; ++i) {\r  |\r}");
  t.Define("if", "if statement", "if (|) {\r}");
  TMemoryStream ts;
  ts.WriteBuffer("\0", 1);  // first byte even: the fuzzer reads templates
  t.SaveToStream(ts);
  ts.SaveToFile(streamDir + "/templates.bin");
  TAutoReplace a;
  a.AddEntry("teh", "the");
  a.AddEntry("adn", "and");
  TMemoryStream as;
  as.WriteBuffer("\1", 1);  // odd: auto-replace
  a.SaveToStream(as);
  as.SaveToFile(streamDir + "/auto_replace.bin");
  const std::string file = t.FileText();
  TMemoryStream fs;
  fs.WriteBuffer(file.data(), static_cast<std::int32_t>(file.size()));
  fs.SaveToFile(fileDir + "/templates.txt");
}

void SettingsSeeds(const std::string& dir) {
  TKiv_Settings fresh;
  TMemoryStream plain;
  fresh.SaveToStream(plain);
  plain.SaveToFile(dir + "/fresh.bin");

  TKiv_Settings s;
  s.LanguageName = "Sample";
  s.SetDefTabStop(8);
  s.SetTabStop(0, 4);
  TFormatEntry e = fmt_DEFAULT_ON;
  e.Style = fbBold;
  e.Foreground = clNavy;
  e.ActiveSite = true;
  s.SetFormatEntry(5, e);
  s.SetMapEntry(12, 5);
  s.SetEditableEntry(1, TEditableEntry{"Keyword", 5});
  TStringList words;
  words.AddObject("begin", reinterpret_cast<void*>(std::intptr_t{12}));
  words.AddObject("end", reinterpret_cast<void*>(std::intptr_t{12}));
  s.DefineKeywordTable(TByteSet{1}, "[ ;]", words, false);
  s.AutoReplace().AddEntry("teh", "the");
  s.Templates().Define("fori", "for loop", "for i := 0 to | do");
  TMemoryStream filled;
  s.SaveToStream(filled);
  filled.SaveToFile(dir + "/filled.bin");
  s.StreamVersion = 50;
  TMemoryStream old;
  s.SaveToStream(old);
  old.SaveToFile(dir + "/version50.bin");
}

// Stored highlighters: a fresh one and one compiled from each script of the compiler's corpus
// (the scripts of the language guide and the tests), written by the component itself.
void ParserLoadSeeds(const std::string& scriptDir, const std::string& dir) {
  std::filesystem::create_directories(dir);
  TKivParser fresh("Seed");
  TMemoryStream empty;
  fresh.EmitToStream(empty);
  empty.SaveToFile(dir + "/fresh.kvp");
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(scriptDir))
    if (entry.path().extension() == ".kvs") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  for (const auto& path : scripts) {
    TKivParser p("Seed");
    TMemoryStream text;
    text.LoadFromFile(path.string());
    text.Seek(0, soBeginning);
    try {
      p.CompileFromStream(text);
    } catch (const Exception&) {
      continue;  // a script kept in that corpus for its error
    }
    TMemoryStream form;
    p.EmitToStream(form);
    form.SaveToFile(dir + "/" + path.stem().string() + ".kvp");
  }
}

// Text files for the editor's loading target: the first byte picks the language (the target's
// order: C, HTML, Python, Markdown), the rest is the file. The bundled languages' samples, and
// files that meet the loader's edges: line-end pairs across its chunk boundaries, NUL and other
// control bytes, every byte value, a line longer than a stored line, mixed line ends.
void TextFileSeeds(const std::string& sampleDir, const std::string& dir) {
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name, char language, const std::string& bytes) {
    const std::string seed = std::string(1, language) + bytes;
    TMemoryStream out;
    out.WriteBuffer(seed.data(), static_cast<std::int32_t>(seed.size()));
    out.SaveToFile(dir + "/" + name);
  };
  const char* const languages[] = {"c", "html", "python", "markdown"};
  for (char i = 0; i < 4; ++i) {
    for (const auto& entry :
         std::filesystem::directory_iterator(sampleDir + "/" + languages[static_cast<int>(i)])) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("sample.", 0) != 0 || entry.path().extension() == ".ref") continue;
      TMemoryStream text;
      text.LoadFromFile(entry.path().string());
      write(std::string(languages[static_cast<int>(i)]) + "_" + name, i, text.AsString());
    }
  }
  for (const std::size_t boundary : {std::size_t(8192), std::size_t(65536)}) {
    std::string pairs(boundary - 1, 'x');
    pairs += "\r\n\n\r\r";
    write("crlf_at_" + std::to_string(boundary) + ".txt", 0, pairs);
  }
  write("nul_bytes.txt", 0, std::string("a\0b\r\n\0\0c\x01\x1f\x7f\n", 12));
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  write("every_byte.bin", 1, every + every);
  write("long_line.txt", 2, std::string(5000, 'w') + "\n" + std::string(2047, 'v'));
  write("mixed_line_ends.txt", 3, "# head\r\n* one\n* two\r\r> quote\n\r```\ncode\n```");
  write("empty.txt", 0, "");
}

// The bundled languages as the fuzz targets number them: the scripts of languages/ in name order.
std::vector<std::string> LanguageNames(const std::string& languageDir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(languageDir))
    if (entry.path().extension() == ".kvs") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A bundled language's sample (the first of its folder), at most `limit` bytes, or an empty text.
std::string SampleOf(const std::string& sampleDir, const std::string& language, std::size_t limit) {
  const std::string folder = sampleDir + "/" + language;
  if (!std::filesystem::is_directory(folder)) return {};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() != ".ref") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) return {};
  TMemoryStream text;
  text.LoadFromFile(files.front().string());
  return text.AsString().substr(0, limit);
}

void SaveSeed(const std::string& path, const std::string& bytes) {
  TMemoryStream out;
  out.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  out.SaveToFile(path);
}

// Seeds of the editing target: each bundled language's sample (its number first, then word wrap
// and its column, the file's length and the file) followed by steps of every kind (the target's
// Step): typing, a line break, deleting, replacing, indent and undent, undo and redo, word wrap
// toggled, a long insertion.
void EditSeeds(const std::string& languageDir, const std::string& sampleDir, const std::string& dir) {
  std::filesystem::create_directories(dir);
  const auto word = [](std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  const std::vector<std::string> languages = LanguageNames(languageDir);
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const std::string sample = SampleOf(sampleDir, languages[i], 1500);
    for (const int wrap : {0, 1}) {
      std::string seed;
      seed += static_cast<char>(i);
      seed += static_cast<char>(wrap | (10 << 1));  // word wrap, column 30
      word(seed, static_cast<unsigned>(sample.size()));
      seed += sample;
      // Each step's bytes, as Step reads them (positions little-endian).
      const std::string steps[] = {
          std::string("\x00\x10\x00*", 4),              // type '*' at 16
          std::string("\x01\x40\x00", 3),               // a line break at 64
          std::string("\x02\x05\x00\x07", 4),           // delete 7 characters at 5
          std::string("\x03\x20\x00\x03\x04/*\"`", 9),  // replace 3 at 32 with 4 bytes
          std::string("\x04\x00\x00\x00\x00\x01\x02", 7),  // indent 256 characters from 0 by 2
          std::string("\x06", 1),                         // undo
          std::string("\x07", 1),                         // redo
          std::string("\x05\x01\x00\x00\x00\x02\x00", 7),  // undent 512 characters from 0
          std::string("\x08", 1) + static_cast<char>(1 - wrap),  // word wrap the other way
          std::string("\x09\x30\x00w\x21", 5),           // 2176 characters at 48
          std::string("\x00\xff\xff'", 4),              // type at the end
          std::string("\x06\x06\x07", 3),               // undo, undo, redo
      };
      for (const std::string& step : steps) seed += step;
      SaveSeed(dir + "/" + languages[i] + (wrap != 0 ? "_wrapped" : "") + ".bin", seed);
    }
  }
  // Edges: NUL and control bytes, an empty file.
  const std::string controls("a\0b\r\n\a" "c\x1b[m\r\r\n\f", 14);
  std::string seed("\0\1", 2);
  word(seed, static_cast<unsigned>(controls.size()));
  seed += controls;
  seed += std::string("\0\1\0a", 4) + "\x06";
  SaveSeed(dir + "/control_bytes.bin", seed);
  SaveSeed(dir + "/empty.bin", std::string("\0\0\0\0\0\0\0x\x06\x07", 10));
  // Markdown wrapped at column 80: undenting a block whose last line holds only a blank, then
  // undo and redo (the undent once read a line that re-wrapping had freed).
  const auto markdown = std::find(languages.begin(), languages.end(), "markdown");
  if (markdown != languages.end()) {
    const std::string blocks = " one\n two\n three\n ";
    std::string undent;
    undent += static_cast<char>(markdown - languages.begin());
    undent += static_cast<char>(1 | (60 << 1));
    word(undent, static_cast<unsigned>(blocks.size()));
    undent += blocks;
    undent += std::string("\x05\x01\x00\x00\x13\x00\x01", 7) + "\x06\x07";
    SaveSeed(dir + "/markdown_undent_blank_last_line.bin", undent);
  }
}

// Seeds of the file save target: each bundled language's sample under each save format, line
// style and with or without an edit (the target's second byte), and files with NUL and control
// bytes, mixed line ends and an over-long line.
void FileSaveSeeds(const std::string& languageDir, const std::string& sampleDir, const std::string& dir) {
  std::filesystem::create_directories(dir);
  const std::vector<std::string> languages = LanguageNames(languageDir);
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const std::string sample = SampleOf(sampleDir, languages[i], 4000);
    const char how = static_cast<char>(i % 16);
    SaveSeed(dir + "/" + languages[i] + ".bin", std::string(1, static_cast<char>(i)) + how + sample);
  }
  SaveSeed(dir + "/control_bytes.bin", std::string("\0\x08", 2) + std::string("a\0b\r\n\a\f\x1b[0m\n\r", 13));
  SaveSeed(dir + "/mixed_line_ends.bin", std::string("\x03\x04", 2) + "a\r\nb\nc\rd\n\re\r\r\n");
  SaveSeed(dir + "/long_line.bin", std::string("\x01\x0d", 2) + std::string(5000, 'w') + "\n" + std::string(3000, 'x'));
  SaveSeed(dir + "/empty.bin", std::string("\0\0", 2));
}

// Actions files for the player's target: the reference cases of tests/play, which use every
// kind of action the player knows.
void PlayActionSeeds(const std::string& caseDir, const std::string& dir) {
  std::filesystem::create_directories(dir);
  if (!std::filesystem::is_directory(caseDir)) return;
  std::vector<std::filesystem::path> cases;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(caseDir))
    if (entry.is_regular_file() && entry.path().extension() == ".act") cases.push_back(entry.path());
  std::sort(cases.begin(), cases.end());
  for (const auto& path : cases) {
    std::string name = std::filesystem::relative(path, caseDir).generic_string();
    for (char& c : name)
      if (c == '/') c = '_';
    std::filesystem::copy_file(path, dir + "/" + name, std::filesystem::copy_options::overwrite_existing);
  }
}

// Style strings: the current form of a fresh and of a busy settings object, each older form,
// and the bundled theme files.
void StylesSeeds(const std::string& dir, const std::string& themeDir) {
  std::filesystem::create_directories(dir);
  const auto write = [&](const std::string& name, const std::string& text) {
    TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(text.size()));
    TMemoryStream out;
    out.LoadFromStream(in);
    out.SaveToFile(dir + "/" + name);
  };
  TKiv_Settings fresh;
  write("fresh.txt", TStylesString::Write(fresh));
  TKiv_Settings busy;
  for (int i = 0; i < 256; i += 3) {
    TFormatEntry e = fmt_DEFAULT_ON;
    e.Foreground = i * 65793;
    e.Style = static_cast<TFontStyles>(i % 8);
    e.DefaultBackground = i % 2 == 0;
    busy.SetFormatEntry(static_cast<Byte>(i), e);
  }
  busy.SetTabStop(0, 4);
  busy.SetTabStop(1, 12);
  busy.SelTextColor = clHighlight;
  write("busy.txt", TStylesString::Write(busy));
  write("v1.txt", "Tovrin1:123,40,70,3,3>|:,2,0,255,16777215,B;5,128,65535,xyIU;");
  write("v2.txt", "Tovrin2:1,2,3,4,1X,5Arial,12,1,3,4,5,B;");
  write("v3.txt", "Tovrin3:1,2,3,4,1X,5Arial,12,255,65280,1,3,4,5,B;");
  write("v4.txt", "Tovrin4:1,2,3,4,1X,5Arial,12,255,65280,3,5 9,8,1,3,4,5,B;");
  if (!std::filesystem::is_directory(themeDir)) return;
  for (const auto& entry : std::filesystem::directory_iterator(themeDir))
    if (entry.path().extension() == ".kvt")
      std::filesystem::copy_file(entry.path(), dir + "/theme_" + entry.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kiv_make_corpus CORPUS_DIR\n");
    return 2;
  }
  const std::string root = argv[1];
  try {
    CompressedSeeds(root + "/decompress");
    KeyMapSeeds(root + "/keymap_stream");
    TemplateSeeds(root + "/templates_stream", root + "/template_file");
    SettingsSeeds(root + "/settings_stream");
    ParserLoadSeeds(root + "/script_compile", root + "/parser_load");
    TextFileSeeds(root + "/../../tests/highlight", root + "/text_file");
    EditSeeds(root + "/../../languages", root + "/../../tests/highlight", root + "/edit");
    FileSaveSeeds(root + "/../../languages", root + "/../../tests/highlight", root + "/file_save");
    PlayActionSeeds(root + "/../../tests/play", root + "/play_actions");
    StylesSeeds(root + "/styles_string", root + "/../../themes");
  } catch (const kiv::Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
