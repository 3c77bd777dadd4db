// TKeyAssignDialog: the two-step wizard that asks for one key binding of a command, its first key
// combination and, for a two-stroke binding, its second (Back, Next/Finish, Cancel). The options
// dialog opens it from its key assignment page to add or edit a pair.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/kiv_hot_key.hpp"
#include "platform/forms.hpp"
#include "platform/types.hpp"

namespace kiv {

enum TKeyPairStyle : std::uint8_t { kpeEDIT, kpeADD };

class TKeyAssignDialog {
 public:
  // The form's name, for hosts and tests.
  static constexpr const char* kFormName = "key_assign";

  explicit TKeyAssignDialog(TFormService& forms);
  ~TKeyAssignDialog();
  TKeyAssignDialog(const TKeyAssignDialog&) = delete;
  TKeyAssignDialog& operator=(const TKeyAssignDialog&) = delete;

  // Shows the wizard for `command`: with kpeEDIT the boxes start with key1 and key2, with kpeADD
  // empty. Afterwards key1 and key2 are read back from the boxes' texts, also when the user
  // cancelled (the caller then ignores them); true when the user pressed Finish.
  bool Execute(TStroke& key1, TStroke& key2, TKeyPairStyle style, const std::string& step2Info,
               const std::string& step1Info, const std::string& command);

  int CurrentStep() const { return currentStep_; }
  TForm& Form() const { return *form_; }

 private:
  void Layout();
  void UpdateButtons();
  void ShowStep(int step);
  void NextClick();
  void BackClick();

  std::unique_ptr<TForm> form_;
  TFormPageSet* wizard_ = nullptr;
  TFormPage* step1_ = nullptr;
  TFormPage* step2_ = nullptr;
  TFormLabel* stepLabel1_ = nullptr;
  TFormLabel* stepLabel2_ = nullptr;
  TFormLabel* info1_ = nullptr;
  TFormLabel* info2_ = nullptr;
  std::unique_ptr<TKiv_HotKey> hotKey1_;
  std::unique_ptr<TKiv_HotKey> hotKey2_;
  TFormButton* clear1_ = nullptr;
  TFormButton* clear2_ = nullptr;
  TFormButton* back_ = nullptr;
  TFormButton* next_ = nullptr;
  TFormButton* cancel_ = nullptr;
  TKeyPairStyle style_ = kpeADD;
  int currentStep_ = 1;
};

}  // namespace kiv

#pragma GCC visibility pop
