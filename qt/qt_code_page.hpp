// How the editor's bytes become Qt's characters and back: the one place that knows the code page.
// Text is bytes in the core; on this backend a byte is a Windows-1252 character (the Symbol
// character set has its own table). A later change to UTF-8 replaces these functions only.
#pragma once

#include <QChar>
#include <QString>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace kiv {

// The character byte `b` stands for; bytes without a character of their own (the five holes of
// Windows-1252) map to the C1 control of the same number, as the desktop maps them.
QChar ByteToQChar(Byte b, bool symbol = false);
QString BytesToQString(std::string_view bytes, bool symbol = false);
// The byte of a character, or -1 when the code page has none for it.
int QCharToByte(QChar c);
// Characters without a byte become '?'.
std::string QStringToBytes(const QString& text);

}  // namespace kiv
