// Code templates: named bodies that replace their name before the caret when the activation key
// (Ctrl+J) is pressed, with their stream form and the template text file.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/macro_keywords.hpp"

namespace kiv {

class TCodeTemplates : public TMacroKeywords {
 public:
  TCodeTemplates();

  const char* ClassName() const override { return "TCodeTemplates"; }

  // Replaces the template of that name (compared in lower case) or adds it.
  void Define(const std::string& name, const std::string& description, const std::string& body);
  void ChangeValue(const std::string& name, const std::string& description, const std::string& body) {
    Define(name, description, body);
  }
  // Removes the template of that name, when there is one, and rebuilds the trie.
  void Remove(const std::string& name);
  void Clear() override { Reset(); }
  // True when the name is in the trie as a whole word; `body` receives its text (empty when none).
  bool IsTemplateKnown(const std::string& name, std::string& body) const;
  // True while no entry list exists.
  bool GetIsEmpty() const { return !HasEntryList(); }

  // The source must be a TCodeTemplates (or a descendant), otherwise Exception "Cannot assign %s
  // to %s"; the copy goes through the stream form.
  void Assign(const TKiv_Base& source) override;

  // The template text file: for each entry a header line "[name | description]" and then the
  // body's lines, every line ending with CR LF. The file is written to a temporary file that then
  // replaces the old one, so a failed save leaves the previous file as it was. Entries the file
  // cannot hold (a "]", "|" or line break in a name, a "]" or line break in a description, blanks
  // around either, a body line starting with "[") are refused with EKiv before anything is
  // written. Without an entry list nothing is written and a file of that name stays as it is.
  void SaveToFile(const std::string& fileName) const;
  // Reads a template file with LF, CR LF or CR line ends. A missing file raises EFOpenError
  // "Cannot open file "%s" for reading"; on any failure the templates are unchanged.
  void LoadFromFile(const std::string& fileName);
  // The text SaveToFile writes (after the same checks).
  std::string FileText() const;
  // Replaces the templates with those of a template file's text.
  void SetFileText(const std::string& text);

  void SaveToStream(TStream& stream) const override;
  // A stream that ends early or holds an impossible count raises; the templates are then unchanged.
  void LoadFromStream(TStream& stream) override;

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override { return std::make_unique<TCodeTemplates>(); }

  // The stream form read into memory, so that a failed load changes nothing.
  struct TStoredEntry {
    std::string Name;
    std::string Description;
    std::string Body;
  };
  struct TStoredTemplates {
    std::vector<TStoredEntry> Entries;
    TStroke ActivationKey = 0;
    bool Stored = true;
  };
  static TStoredTemplates ReadTemplates(TStream& stream);
  void ApplyTemplates(const TStoredTemplates& stored);
  void WriteTemplates(TStream& stream) const;
};

}  // namespace kiv

#pragma GCC visibility pop
