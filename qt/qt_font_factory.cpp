// Qt fonts: QFont from a description, the per-byte tables, character sets as writing systems.
#include "qt/qt_font_factory.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "qt/qt_code_page.hpp"

namespace kiv {
namespace {

// Character set numbers beyond the four the core names, as stored settings carry them.
QFontDatabase::WritingSystem WritingSystemOf(Byte charSet) {
  // Several character sets may share a writing system: 129 and 130 both list Korean families, and
  // 162, 186 and 238 the Latin ones.
  switch (charSet) {
    case ANSI_CHARSET: return QFontDatabase::Latin;
    case SYMBOL_CHARSET: return QFontDatabase::Symbol;
    case 128: return QFontDatabase::Japanese;            // Shift JIS
    case 129: case 130: return QFontDatabase::Korean;    // Hangeul, Johab
    case 134: return QFontDatabase::SimplifiedChinese;   // GB 2312
    case 136: return QFontDatabase::TraditionalChinese;  // Big5
    case 161: return QFontDatabase::Greek;
    case 162: case 186: case 238: return QFontDatabase::Latin;  // Turkish, Baltic, East Europe
    case 163: return QFontDatabase::Vietnamese;
    case 177: return QFontDatabase::Hebrew;
    case 178: return QFontDatabase::Arabic;
    case 204: return QFontDatabase::Cyrillic;
    case 222: return QFontDatabase::Thai;
    // An unknown number lists the families of every writing system instead of an empty list.
    default: return QFontDatabase::Any;  // DEFAULT_CHARSET, OEM and the rest
  }
}

// The control category takes in U+007F to U+009F besides the codes below 0x20, so DEL counts as a
// control too.
bool IsControl(QChar c) { return c.category() == QChar::Other_Control || c.unicode() < 0x20; }

}  // namespace

QFont QFontFromDesc(const TFontDesc& desc) {
  QFont f(QString::fromStdString(desc.Name));
  // A description's height may be negative, while Qt wants a positive pixel size, so the sign is
  // dropped.
  std::int32_t px = std::abs(desc.Height());
  // A zero size means the default size.
  if (px == 0) px = std::abs(FontHeightFromSize(10, desc.PixelsPerInch > 0 ? desc.PixelsPerInch : kScreenPixelsPerInch));
  // Qt rejects a pixel size of zero or less, so 1 is the floor.
  f.setPixelSize(std::max(px, 1));
  f.setBold(desc.Bold());
  f.setItalic(desc.Italic());
  f.setUnderline((desc.Style & fbUnderline) != 0);
  f.setStrikeOut((desc.Style & fbStrikeout) != 0);
  // Glyphs are placed on whole pixels, so their outlines should fit whole pixels too.
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// Holds what Make works out before the font object exists: the base class wants the finished
// metrics and advances in its constructor.
struct TQtFont::TTables {
  QFont Font;
  QRawFont Raw;
  TTextMetrics Metrics;
  std::array<std::int32_t, 256> Advances{};
  std::array<quint32, 256> Glyphs{};
};

std::unique_ptr<TQtFont> TQtFont::Make(const TFontDesc& desc) {
  TTables t;
  t.Font = QFontFromDesc(desc);
  t.Raw = QRawFont::fromFont(t.Font);
  const bool symbol = desc.CharSet == SYMBOL_CHARSET;
  const QFontMetrics fm(t.Font);
  // QFontInfo tells about the face Qt really matched, which may differ from the one asked for.
  const bool fixed = QFontInfo(t.Font).fixedPitch();
  const std::int32_t space = std::max(fm.horizontalAdvance(QChar(u' ')), 1);
  const std::int32_t cell = std::max(fm.horizontalAdvance(QChar(u'x')), 1);
  for (int b = 0; b < 256; ++b) {
    const QChar c = ByteToQChar(static_cast<Byte>(b), symbol);
    quint32 glyph = 0;
    // Glyph 0 marks a byte the raw font cannot draw: a control, a character it lacks, or any byte
    // when the raw font is invalid.
    if (t.Raw.isValid() && !IsControl(c)) {
      const QList<quint32> g = t.Raw.glyphIndexesForString(QString(c));
      if (!g.isEmpty()) glyph = g.front();
    }
    t.Glyphs[b] = glyph;
    std::int32_t advance;
    // Controls get a visible width: one cell in a fixed-pitch face, a space's width otherwise.
    // With a 4-pixel space, byte 9 advances 4 pixels in a proportional face.
    if (IsControl(c))
      advance = fixed ? cell : space;
    else if (fixed && glyph == 0)
      advance = cell;  // a fixed-pitch face keeps its cells for characters it lacks
    else
      advance = std::max(fm.horizontalAdvance(c), 0);
    t.Advances[b] = advance;
  }
  TTextMetrics& m = t.Metrics;
  m.Ascent = fm.ascent();
  m.Descent = fm.descent();
  // The height leaves out the line gap. With ascent 13, descent 3 and a pixel size of 13, Height
  // is 16 and InternalLeading 3.
  m.Height = m.Ascent + m.Descent;
  m.InternalLeading = std::max(0, m.Height - t.Font.pixelSize());
  m.ExternalLeading = std::max(0, fm.leading());
  // This and the maximum below read the table, so they must follow the loop that fills it.
  m.AveCharWidth = t.Advances['x'];
  m.MaxCharWidth = *std::max_element(t.Advances.begin(), t.Advances.end());
  // A negative right bearing means the slanted W reaches past its advance: a bearing of -2 gives
  // an overhang of 2.
  m.Overhang = desc.Italic() ? std::max(0, -fm.rightBearing(QChar(u'W'))) : 0;
  // The constructor is private, which std::make_unique could not call.
  return std::unique_ptr<TQtFont>(new TQtFont(desc, t));
}

TQtFont::TQtFont(const TFontDesc& desc, const TTables& t)
    : TPlatformFont(desc, t.Metrics, t.Advances),
      font_(t.Font),
      raw_(t.Raw),
      glyphs_(t.Glyphs),
      fixed_(QFontInfo(t.Font).fixedPitch()) {}

std::int32_t TQtFont::MeasureCodePoint(char32_t c) const {
  // Whole cells keep columns aligned whatever face draws the character: with an 8-pixel cell, a
  // two-cell character measures 16.
  if (fixed_) return std::max(CharWidth('x'), 1) * CharCells(c);
  const QString s = QString::fromUcs4(&c, 1);
  return std::max(QFontMetrics(font_).horizontalAdvance(s), 0);
}

std::unique_ptr<TPlatformFont> TQtFontFactory::CreateFont(const TFontDesc& desc) { return TQtFont::Make(desc); }

std::vector<std::string> TQtFontFactory::FontFaces(Byte charSet) {
  std::vector<std::string> faces;
  for (const QString& family : QFontDatabase::families(WritingSystemOf(charSet)))
    faces.push_back(family.toStdString());
  return faces;
}

TFontDesc TQtFontFactory::DefaultVariablePitchFont() {
  TFontDesc d;
  d.Name = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
  d.Size = 8;
  d.PixelsPerInch = ScreenPixelsPerInch();
  return d;
}

std::int32_t TQtFontFactory::ScreenPixelsPerInch() {
  // There may be no primary screen, and then the constant stands in; otherwise a fractional
  // resolution is rounded, 95.9 to 96.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? static_cast<std::int32_t>(std::lround(screen->logicalDotsPerInchY()))
                           : kScreenPixelsPerInch;
}

}  // namespace kiv
