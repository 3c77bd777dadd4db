// The dialog service: message boxes with a button set (optionally at a position), the file open
// and save dialogs, the colour dialog and the non-modal find and replace dialogs. Modal dialogs
// answer at once; the find and replace dialogs report the user's requests through handlers.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/colors.hpp"
#include "platform/geometry.hpp"

namespace kiv {

enum class TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button set of a message box: an or of these bits.
using TMsgDlgButtons = std::uint16_t;
constexpr TMsgDlgButtons mbYes = 0x001;
constexpr TMsgDlgButtons mbNo = 0x002;
constexpr TMsgDlgButtons mbOK = 0x004;
constexpr TMsgDlgButtons mbCancel = 0x008;
constexpr TMsgDlgButtons mbAbort = 0x010;
constexpr TMsgDlgButtons mbRetry = 0x020;
constexpr TMsgDlgButtons mbIgnore = 0x040;
constexpr TMsgDlgButtons mbAll = 0x080;
constexpr TMsgDlgButtons mbNoToAll = 0x100;
constexpr TMsgDlgButtons mbYesToAll = 0x200;
constexpr TMsgDlgButtons mbHelp = 0x400;

// The answer of a modal dialog, numbered as the platform numbers it.
enum TModalResult : std::int32_t {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

struct TMessageBoxRequest {
  std::string Text;
  TMsgDlgType Type = TMsgDlgType::mtInformation;
  TMsgDlgButtons Buttons = mbOK;
  std::optional<TPoint> Position;  // screen position of the box's top-left corner
};

struct TFileDialogRequest {
  std::string Title;
  std::string InitialDir;
  std::string FileName;  // preselected name
  std::string Filter;    // "Scripts (*.kvs; *.txt)|*.kvs;*.txt|All files (*.*)|*.*"
  std::string DefaultExt;
};

// Options and requests of the find and replace dialogs.
struct TFindOptions {
  bool Down = true;  // direction
  bool MatchCase = false;
  bool WholeWord = false;
  // Which button the user pressed (replace dialog): find next, replace, replace all.
  bool FindNext = false;
  bool Replace = false;
  bool ReplaceAll = false;
  friend bool operator==(const TFindOptions&, const TFindOptions&) = default;
};

// A non-modal find or replace dialog, owned by whoever made it.
class TFindDialog {
 public:
  virtual ~TFindDialog() = default;

  virtual bool IsReplaceDialog() const = 0;
  virtual std::string FindText() const = 0;
  virtual void SetFindText(const std::string& text) = 0;
  virtual std::string ReplaceText() const = 0;
  virtual void SetReplaceText(const std::string& text) = 0;
  virtual TFindOptions Options() const = 0;
  virtual void SetOptions(const TFindOptions& options) = 0;
  // Screen position of the dialog (confirmation boxes are placed relative to it).
  virtual TPoint Position() const = 0;
  // Shows the dialog without waiting; requests arrive through the handlers.
  virtual void Show() = 0;
  virtual void Close() = 0;
  virtual bool Showing() const = 0;

  // Called when the user asks to find (next) or to replace.
  std::function<void(TFindDialog&)> OnFind;
  std::function<void(TFindDialog&)> OnReplace;
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;

  virtual TModalResult MessageBox(const TMessageBoxRequest& request) = 0;
  // The chosen file name, or none when the user cancelled.
  virtual std::optional<std::string> OpenFile(const TFileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const TFileDialogRequest& request) = 0;
  // The chosen colour, or none when the user cancelled.
  virtual std::optional<TColor> ChooseColor(TColor initial) = 0;
  virtual std::unique_ptr<TFindDialog> CreateFindDialog(bool replace) = 0;

  // A message box without a position.
  TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return MessageBox(TMessageBoxRequest{text, type, buttons, std::nullopt});
  }
};

}  // namespace kiv

#pragma GCC visibility pop
