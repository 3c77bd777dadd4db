// Streams over the editor's text for applications (GetTextStream) and the text of the token a
// highlighting pass reported last when token gathering is on.
#include <algorithm>

#include "editor/custom_kiv.hpp"

namespace kiv {

std::unique_ptr<TEdStream> TCustomKiv::GetTextStream(CharIndex index) {
  if (index == -1) index = selection_.End;
  index = std::clamp<CharIndex>(index, 0, GetNumChars());
  auto stream = std::make_unique<TEdStream>(store_.get());
  CharIndex lineStart = 0;
  TLine* line = LineFromIndex(index, lineStart);
  if (line == nullptr) {
    stream->UseBuffer(nullptr, 0, 0);
    return stream;
  }
  // The end of the text is on the last stored line, at its Length.
  stream->UseBuffer(line, std::min<std::int32_t>(index - lineStart, line->Length), lineStart);
  return stream;
}

std::string TCustomKiv::GetGatheredTokenText() const {
  return tokenGathering_ && OnTokenSeen ? gatheredTokenText_ : std::string();
}

}  // namespace kiv
