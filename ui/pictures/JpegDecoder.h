#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// JPEG decoding with libjpeg, for the windows' pictures, without Qt's image plugins.
//
// Images come out opaque: QImage::Format_RGB32 where libjpeg-turbo's colour extensions are
// available (libjpeg writes Qt's own pixel layout, nothing is converted afterwards),
// Format_RGB888 with a plain IJG libjpeg. Greyscale files come out as grey RGB; CMYK files are not
// supported.
//
// A file that libjpeg rejects, or reads only with warnings (truncated data, damaged entropy-coded
// segments), gives a null QImage: a picture drawn half grey is a broken build, not something to
// show. libjpeg prints nothing and never ends the process.

// The picture's size from its header alone (no pixels are decoded), or an invalid QSize when
// libjpeg cannot read the header. Example: the chooser's picture -> 600 x 600; "not a jpeg" ->
// QSize().
QSize JpegSize(const QByteArray& jpeg);

// The whole picture. Examples: the chooser's picture -> a 600 x 600 RGB32 image; an empty array,
// the first half of a valid file, or "not a jpeg" -> QImage().
QImage DecodeJpeg(const QByteArray& jpeg);

// Only the part of the picture inside `region` (picture pixels; clipped to the picture), for a
// window that shows part of its picture: the decoding work and, above all, the fresh memory
// touched shrink with the part. Within `region` its pixels equal those of the whole picture; to
// keep them so at the region's edges it reaches one JPEG block column (16 pixels in a 4:2:0 file)
// further left and right where the picture allows, the left edge then moving down to a block
// boundary. *origin receives the picture point of the result's top-left pixel. Rows below the
// region are not read, so damage there goes unnoticed. Without libjpeg-turbo the whole picture
// comes back, at origin (0, 0). An empty intersection gives a null image. Examples for a
// 600 x 600 4:2:0 picture: region (0, 0, 400, 369) -> 416 x 369 at origin (0, 0); region
// (40, 10, 100, 50) -> 140 x 50 at (16, 10); region (700, 0, 10, 10) -> QImage().
QImage DecodeJpeg(const QByteArray& jpeg, const QRect& region, QPoint* origin);
