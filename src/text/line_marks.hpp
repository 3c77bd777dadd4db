// A stand-alone ordered list of ranges (start, length, value) that moves with insertions and
// deletions, for applications that keep marks of their own beside the editor's range marks.
// The editor itself does not use it.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

struct TLineMarkRange {
  CharIndex Start = 0;
  std::int32_t Length = 0;
  std::int32_t Value = 0;
  TLineMarkRange* Next = nullptr;
  TLineMarkRange* Prev = nullptr;
};

class TLineMarks {
 public:
  TLineMarks() = default;
  ~TLineMarks();
  TLineMarks(const TLineMarks&) = delete;
  TLineMarks& operator=(const TLineMarks&) = delete;

  // Inserted before the first range that starts at or after `start`. A negative length counts
  // as 0.
  TLineMarkRange* AddMark(CharIndex start, std::int32_t length, std::int32_t value);
  // `count` characters were inserted at `position`: ranges starting at or after it move; a range
  // that holds the position inside it grows.
  void Expand(CharIndex position, std::int32_t count);
  // `count` characters were deleted at `position`: ranges after the deletion move back, ranges
  // that meet it lose the deleted part (and go when nothing of them is left).
  void Contract(CharIndex position, std::int32_t count);
  // The first range that overlaps [start, start + length) (a range or query of length 0 counts
  // as its one position); false and `range` null when there is none.
  bool IsMarkPresent(CharIndex start, std::int32_t length, TLineMarkRange*& range) const;
  // Removes the first range that holds the position; false when none does.
  bool RemoveMark(CharIndex position);
  void Clear();

  TLineMarkRange* First = nullptr;

 private:
  void Unlink(TLineMarkRange* r);
};

}  // namespace kiv

#pragma GCC visibility pop
