#pragma once

#include <QByteArray>
#include <QImage>

// Baseline JFIF with three YCbCr components and 4:2:0 chroma, the form the program's decoder and
// its test expect. Huffman tables are optimised (still baseline, SOF0) for smaller files; the
// output depends only on the pixels and the quality, so the generator stays deterministic.
// dotsPerInch goes into the JFIF header (96 for the 1x pictures, 192 for the @2x ones).
// Throws std::runtime_error when libjpeg fails.
QByteArray EncodeJpeg(const QImage& image, int quality, int dotsPerInch);
