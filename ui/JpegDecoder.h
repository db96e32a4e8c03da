#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a baseline or progressive JPEG held in memory with libjpeg, without Qt's image plugins.
//
// The result is opaque: QImage::Format_RGB32 where libjpeg-turbo's colour extensions are available
// (so libjpeg writes Qt's own pixel layout and nothing is converted afterwards), Format_RGB888
// with a plain IJG libjpeg. Greyscale files come out as grey RGB; CMYK files are not supported.
//
// A file that libjpeg rejects, or reads only with warnings (truncated data, damaged entropy-coded
// segments), gives a null QImage: a background picture drawn half grey is a broken build, not
// something to show. libjpeg prints nothing and never ends the process.
//
// Examples: the chooser's 600 x 600 picture -> a 600 x 600 RGB32 image; an empty array, the first
// half of a valid file, or "not a jpeg" -> QImage().
QImage DecodeJpeg(const QByteArray& jpeg);
