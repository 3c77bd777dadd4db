// TKivStrings, the editor's text as a string list (the editor's Lines): one string per text line
// as users see it, however word wrap or the store's line length has cut it into stored lines.
// Every change goes through the editor's selection and replace-selection operations, so it is
// undoable and highlighted like typing.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/string_list.hpp"
#include "platform/types.hpp"

namespace kiv {

class TCustomKiv;
struct TLine;

class TKivStrings : public TStrings {
 public:
  explicit TKivStrings(TCustomKiv& editor) : editor_(&editor) {}

  // Text lines; a final line end starts no further line (an empty text has none).
  int Count() const override;
  // The whole text line without its line end; EKiv for an index out of range.
  std::string Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void* GetObject(int) const override { return nullptr; }
  void PutObject(int, void*) override {}
  // Inserts a line before line `index`; an index at or past the end adds a line at the end.
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  // The whole text in the editor's line style; setting it replaces the text unless it is the
  // same.
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  // Redrawing is off from the outermost BeginUpdate to its EndUpdate.
  void BeginUpdate() override;
  void EndUpdate() override;
  void SetUpdateState(bool updating);

  // Replace the whole text (the list's lines, each followed by a line end).
  void Assign(const TStrings& source);
  void AddStrings(const TStrings& source) { Assign(source); }

  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  void SaveToStream(TStream& stream);
  void SaveToFile(const std::string& fileName);

 private:
  // The first stored line of text line `index` and its character index; false when there is no
  // such line. Consecutive lookups walk on from the previous one.
  bool Find(int index, TLine*& line, CharIndex& start) const;
  // The characters of the text line starting at `line`, without and with its line end.
  static void Measure(const TLine* line, CharIndex& withoutEnd, CharIndex& withEnd);
  void Replace(CharIndex start, CharIndex end, const std::string& text);

  TCustomKiv* editor_;
  int updates_ = 0;
  // Lookup cache, valid while the store's generation is unchanged.
  mutable std::uint32_t cacheGeneration_ = 0;
  mutable const void* cacheStore_ = nullptr;
  mutable int cacheIndex_ = -1;
  mutable TLine* cacheLine_ = nullptr;
  mutable CharIndex cacheStart_ = 0;
  mutable int cacheCount_ = -1;
};

}  // namespace kiv

#pragma GCC visibility pop
