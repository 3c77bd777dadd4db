// Copying setting objects through their stream form.
#include "settings/kiv_base.hpp"

#include <typeinfo>

#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {

void TKiv_Base::SaveToStream(TStream&) const {}
void TKiv_Base::LoadFromStream(TStream&) {}

void TKiv_Base::Assign(const TKiv_Base& source) {
  if (&source == this) return;
  // A copy between different classes would read one class's stream as another's.
  if (typeid(source) != typeid(*this))
    throw EKiv(Format("Cannot assign a %s to %s", source.ClassName(), ClassName()));
  TMemoryStream ms;
  source.SaveToStream(ms);
  ms.SetPosition(0);
  LoadFromStream(ms);
}

std::unique_ptr<TKiv_Base> TKiv_Base::Clone() const {
  auto copy = NewInstance();
  TMemoryStream ms;
  SaveToStream(ms);
  ms.SetPosition(0);
  copy->LoadFromStream(ms);
  return copy;
}

}  // namespace kiv
