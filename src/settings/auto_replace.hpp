// Auto-replace (auto correct): words that are replaced by their correction when one of a set of
// activation keys (punctuation, Return, Tab, Space) is typed after them.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/code_templates.hpp"

namespace kiv {

class TAutoReplace : public TCodeTemplates {
 public:
  static constexpr const char* kDefaultActivateKeys = ";,:.=()[]\\{Return}\\{Tab}\\{Space}";
  // The activation keys are stored as a short string.
  static constexpr std::size_t kMaxActivateKeysLength = 255;

  TAutoReplace();

  const char* ClassName() const override { return "TAutoReplace"; }

  void AddEntry(const std::string& word, const std::string& correction) {
    AddMacro(word, "", false, correction);
  }

  // Reads an activation-key keyText: "\n" or "\r" Return, "\s" Space, "\t" Tab, "\{Name}" a
  // key of the key-name table (0 for an unknown name), "\" and a character that character's key
  // when it needs no modifiers (else 0), any other character its key with modifiers. A "\{"
  // without "}" or a "\" at the very end raises EKiv "Bad key specifier"; the codes read before
  // the fault are kept and ActivateKeys keeps the previous keyText. A keyText longer
  // than 255 characters raises EKiv and changes nothing.
  void SetActivateKeys(const std::string& keyText);
  const std::string& ActivateKeys() const { return activateKeys_; }
  const std::vector<std::uint16_t>& ActivateKeyCodes() const { return activateKeyCodes_; }

  // False while ActivateKeys is empty; otherwise true when TKiv_ShortCut(key, shift) is one of the
  // activation key codes.
  bool IsActivateKey(std::uint16_t key, TShiftState shift) const override;

  // Empties the list and restores the default activation keys.
  void Clear() override;

  // The keyboard layout that turns activation characters into keys (US English when none is
  // given). Changing it reads the activation keys again.
  void SetCharToKey(TCharToKey charToKey);

  // The templates' form followed by ActivateKeys as a short string.
  void SaveToStream(TStream& stream) const override;
  // A stream that ends early or holds a bad key keyText raises; the list is then unchanged.
  void LoadFromStream(TStream& stream) override;

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override { return std::make_unique<TAutoReplace>(); }

 private:
  // Appends the codes of `keyText` to `codes`, skipping those already there.
  void ReadActivateKeys(const std::string& keyText, std::vector<std::uint16_t>& codes) const;

  std::string activateKeys_;
  std::vector<std::uint16_t> activateKeyCodes_;
  TCharToKey charToKey_ = CharToKey;
};

}  // namespace kiv

#pragma GCC visibility pop
