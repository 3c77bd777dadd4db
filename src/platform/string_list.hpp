// String lists: indexed strings each with an object reference (`TStrings`), and the plain list
// with sorting and binary find (`TStringList`). The stream form is each string followed by CR LF.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>
#include <vector>

#include "platform/stream.hpp"

namespace kiv {

class TStrings {
 public:
  virtual ~TStrings() = default;

  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Put(int index, const std::string& s) = 0;
  virtual void* GetObject(int index) const = 0;
  virtual void PutObject(int index, void* object) = 0;
  virtual void Insert(int index, const std::string& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const std::string& s);
  virtual int IndexOf(const std::string& s) const;
  // Replaces the contents with the lines of `text` (CR LF, LF or CR ends a line).
  virtual void SetText(const std::string& text);
  // Each string followed by CR LF.
  virtual std::string GetText() const;
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}

  std::string operator[](int index) const { return Get(index); }
  int AddObject(const std::string& s, void* object);
  void Assign(const TStrings& source);
  void SaveToStream(TStream& s) const;
  // Reads from the stream's position to its end.
  void LoadFromStream(TStream& s);
  void SaveToFile(const std::string& path) const;
  void LoadFromFile(const std::string& path);

 protected:
  // Case rule used by IndexOf; a TStringList may make it case-sensitive.
  virtual int CompareStrings(const std::string& a, const std::string& b) const;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void* GetObject(int index) const override;
  void PutObject(int index, void* object) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override { items_.clear(); }
  int Add(const std::string& s) override;
  int IndexOf(const std::string& s) const override;

  // Binary search of a sorted list: true when found; `index` is where it is or would go.
  bool Find(const std::string& s, int& index) const;
  void Sort();
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool cs);

 protected:
  int CompareStrings(const std::string& a, const std::string& b) const override;

 private:
  struct Item {
    std::string text;
    void* object = nullptr;
  };
  void CheckIndex(int index) const;
  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
};

}  // namespace kiv

#pragma GCC visibility pop
