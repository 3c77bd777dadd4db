// The session: the files a window had open, where their carets and views stood, which tab was
// current and the window's geometry, kept in the state folder ($XDG_STATE_HOME/kiv/session) so
// that the next start opens them again. A line-based text file, written atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace kiv {

struct TSessionDocument {
  std::string Path;
  std::string Language;  // chosen from the menu; "" when the detector chose
  CharIndex SelStart = 0;
  CharIndex SelEnd = 0;
  std::int32_t TopLine = 0;  // the first row shown, from 0
  friend bool operator==(const TSessionDocument&, const TSessionDocument&) = default;
};

struct TSession {
  std::string Geometry;  // the window's own form of its geometry, as printable text
  std::int32_t Current = 0;
  std::vector<TSessionDocument> Documents;
  friend bool operator==(const TSession&, const TSession&) = default;
};

// The session in `file`; an empty session when the file is missing or is not a session. Lines
// it does not know are passed over, so that a newer program's file still opens.
TSession ReadSession(const std::string& file);
// Replaces `file` atomically, making its folder when missing; raises when it cannot be written.
void WriteSession(const std::string& file, const TSession& session);

// The session file: KivStateFolder() + "/session".
std::string SessionFile();

}  // namespace kiv
