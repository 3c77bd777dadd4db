// TKiv, the editor control as applications place it: TCustomKiv with its six highlighter slots
// and the active slot published as properties.
#pragma once
#pragma GCC visibility push(default)

#include "editor/custom_kiv.hpp"

namespace kiv {

class TKiv : public TCustomKiv {
 public:
  using TCustomKiv::TCustomKiv;

  TCustomKivParser* GetParser1() const { return GetParser(1); }
  TCustomKivParser* GetParser2() const { return GetParser(2); }
  TCustomKivParser* GetParser3() const { return GetParser(3); }
  TCustomKivParser* GetParser4() const { return GetParser(4); }
  TCustomKivParser* GetParser5() const { return GetParser(5); }
  TCustomKivParser* GetParser6() const { return GetParser(6); }
  void SetParser1(TCustomKivParser* parser) { InstallNewParser(1, parser); }
  void SetParser2(TCustomKivParser* parser) { InstallNewParser(2, parser); }
  void SetParser3(TCustomKivParser* parser) { InstallNewParser(3, parser); }
  void SetParser4(TCustomKivParser* parser) { InstallNewParser(4, parser); }
  void SetParser5(TCustomKivParser* parser) { InstallNewParser(5, parser); }
  void SetParser6(TCustomKivParser* parser) { InstallNewParser(6, parser); }
  // ActiveParser: GetActiveParser / SetActiveParser of TCustomKiv.
};

}  // namespace kiv

#pragma GCC visibility pop
