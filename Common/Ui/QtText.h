#pragma once
// The Qt boundary for texts, colours and dates. Inside the suite a text is a
// UTF-8 std::string, a colour a VCL TColor (0x00BBGGRR) and a date a
// TDateTime; a widget speaks QString, QColor and QDateTime. Captions from the
// string table come through ResCaption.h.
#include <QColor>
#include <QString>

#include <string>

namespace Vaskel::Ui {

// A VCL colour: red in the low byte, then green, then blue.
using TColor = int;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }
inline QString ToQString(const char* text) { return QString::fromUtf8(text ? text : ""); }
inline std::string FromQString(const QString& text) { return text.toStdString(); }

inline QColor ToQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline TColor FromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace Vaskel::Ui

#include "Common/SWToolkit/TDateTime.h"

#include <QDateTime>

namespace Vaskel::Ui {

// A TDateTime as a Qt date-time (local, no zone). Throws EConvertError for a
// value that has no date.
QDateTime ToQDateTime(SwToolkit::TDateTime value);
// A Qt date-time as a TDateTime (to the millisecond).
SwToolkit::TDateTime FromQDateTime(const QDateTime& value);

} // namespace Vaskel::Ui
