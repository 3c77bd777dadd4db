// The highlighter's keyword table: listing its words and its stored form.
#include "language/syntax_keywords.hpp"

#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/stream_io.hpp"

namespace kiv {

namespace {

// The smallest stored word: a one-character short string, its group, its states and its value.
constexpr std::int64_t kMinStoredWord = 2 + TKiv_CharGroup::kStreamSize + 32 + 4;

}  // namespace

// The style object copies the group's Chars and Negated and the state set, so a listed word does
// not depend on the caller's objects; LoadFromStream relies on this, as its own group lives for
// one pass of the loop.
void TSyntaxKeywords::Add(const std::string& word, bool caseSensitive, const TKiv_CharGroup& group,
                          const TByteSet& states, std::int32_t value) {
  TKeywords::Add(word, caseSensitive, group, states, value);
  if (word.empty()) return;
  wordList_.push_back(TSyntaxWord{word, std::make_unique<TEndStyleObject>(group, states, value)});
}

void TSyntaxKeywords::Clear() {
  TKeywords::Clear();
  wordList_.clear();
}

void TSyntaxKeywords::SaveToStream(TStream& stream) const {
  // One flag stands for the whole table: the caseSensitive given with each word is not listed, and
  // loading adds them all with this one.
  SWriteBoolean(stream, CaseSensitive);
  SWriteLongint(stream, static_cast<std::int32_t>(wordList_.size()));
  for (const auto& w : wordList_) {
    SWriteShortString(stream, w.Word);
    w.Style->Group.SaveToStream(stream);
    w.Style->States.WriteTo(stream);
    SWriteLongint(stream, w.Style->Value);
  }
  SWriteByte(stream, 0);  // the terminating empty short string
}

void TSyntaxKeywords::LoadFromStream(TStream& stream) {
  Clear();
  try {
    const bool caseSensitive = SReadBoolean(stream);
    CaseSensitive = caseSensitive;
    const std::int32_t count = SReadLongint(stream);
    const std::int64_t left = stream.Size() - stream.Position();
    // Checked before the loop so that a wild count is refused at once. The 1 taken off is the
    // terminating byte; with a 37-byte group the smallest word is 2 + 37 + 32 + 4 = 75 bytes, so
    // 151 bytes left allow 150 / 75 = 2 words.
    if (count < 0 || count > (left - 1) / kMinStoredWord)
      throw EKeywords(Format("Invalid keyword count (%d)", count));
    for (std::int32_t i = 0; i < count; ++i) {
      const std::string word = SReadShortString(stream);
      // An empty word here is the terminator met too early, and Add would drop it silently.
      if (word.empty()) throw EKeywords(Format("Keyword list ends after %d of %d words", i, count));
      TKiv_CharGroup group;
      group.LoadFromStream(stream);
      const TByteSet states = TByteSet::ReadFrom(stream);
      const std::int32_t value = SReadLongint(stream);
      // The qualified name binds the call to this class's Add, even when the object is of a
      // derived class.
      TSyntaxKeywords::Add(word, caseSensitive, group, states, value);
    }
    if (SReadByte(stream) != 0)
      throw EKeywords(Format("Keyword list holds more words than its count (%d)", count));
    CaseSensitive = caseSensitive;
  } catch (...) {
    // Words read before the failure are already in the trie and the list.
    Clear();
    throw;
  }
}

}  // namespace kiv
