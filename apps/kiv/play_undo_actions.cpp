// The undo log's properties in `kiv play`: `set Modified false` clears the Modified flag as an
// application does when it has saved the text elsewhere, keeping the history, so that cases can
// show what the flag does when the log's bound (`set MemLimit N`) trims steps around the save.
#include "play_engine.hpp"

namespace kivcli {
namespace {

KIV_PLAY_PROPERTY("Modified", PlayProperty::Kind::Flag, 0, 0,
                  "the text's Modified flag; false marks the text as saved and keeps the undo history",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().SetModified(v.flag); });

}  // namespace
}  // namespace kivcli
