// The root of the persistent setting objects. Copies go through the object's own stream form, so
// every descendant that can save and load itself can be assigned and cloned.
#pragma once
#pragma GCC visibility push(default)

#include <memory>

#include "platform/stream.hpp"

namespace kiv {

class TKiv_Base {
 public:
  virtual ~TKiv_Base() = default;

  // The class name used in messages ("TKiv_Settings", "TKeywords", ...).
  virtual const char* ClassName() const { return "TKiv_Base"; }
  // A fresh object of the same class holding a copy of this one's state.
  virtual std::unique_ptr<TKiv_Base> Clone() const;
  // Copies `source` through its stream form. A source of another class raises EKiv with
  // "Cannot assign a %s to %s" (source class, receiver class) and leaves the receiver unchanged.
  virtual void Assign(const TKiv_Base& source);
  virtual void SaveToStream(TStream& stream) const;
  virtual void LoadFromStream(TStream& stream);

 protected:
  // Used by Clone; descendants that can be cloned return a new default object of their class.
  virtual std::unique_ptr<TKiv_Base> NewInstance() const { return std::make_unique<TKiv_Base>(); }
};

}  // namespace kiv

#pragma GCC visibility pop
