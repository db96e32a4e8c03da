#include "JpegDecoder.h"

#include <QtEndian>

#include <cstdio>
// jpeglib.h uses FILE and size_t without declaring them: <cstdio> must come first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>

namespace {

// Qt's default allocation limit for image readers; a damaged header must not make us reserve
// gigabytes before the scan data proves to be missing.
constexpr qint64 kMaxImageBytes = qint64(256) * 1024 * 1024;

// libjpeg reports fatal errors through error_exit, which must not return. We leave by longjmp to
// the setjmp in the step that called into libjpeg; only C frames and trivially destructible
// locals lie in between, so no destructor is skipped.
struct TErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void LeaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TErrorManager*>(info->err)->escape, 1);
}

// Warnings still count (num_warnings) but are never printed to stderr.
void DiscardMessage(j_common_ptr) { }

struct TDecompressor {
    jpeg_decompress_struct info {};
    TErrorManager errors {};

    TDecompressor()
    {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = LeaveOnError;
        errors.base.output_message = DiscardMessage;
        jpeg_create_decompress(&info);
    }
    ~TDecompressor() { jpeg_destroy_decompress(&info); }
    TDecompressor(const TDecompressor&) = delete;
    TDecompressor& operator=(const TDecompressor&) = delete;
};

#if defined(JCS_ALPHA_EXTENSIONS)
// The alpha variants, unlike the X ones, promise 0xFF in the fourth byte, which RGB32 requires.
constexpr J_COLOR_SPACE kOutputSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr QImage::Format kOutputFormat = QImage::Format_RGB32;
#else
constexpr J_COLOR_SPACE kOutputSpace = JCS_RGB;
constexpr QImage::Format kOutputFormat = QImage::Format_RGB888;
#endif

// Each step below holds its own setjmp so that no C++ object is live across a longjmp.
bool ReadHeader(TDecompressor& d, const unsigned char* data, unsigned long size)
{
    if (setjmp(d.errors.escape))
        return false;
    jpeg_mem_src(&d.info, data, size);
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return false;
    d.info.out_color_space = kOutputSpace;
    jpeg_calc_output_dimensions(&d.info);
    return true;
}

bool ReadPixels(TDecompressor& d, uchar* bits, qsizetype bytesPerLine)
{
    if (setjmp(d.errors.escape))
        return false;
    jpeg_start_decompress(&d.info);
    // A few rows per call, straight into the image's own rows.
    constexpr JDIMENSION kRowsPerCall = 4;
    while (d.info.output_scanline < d.info.output_height) {
        const JDIMENSION first = d.info.output_scanline;
        const JDIMENSION count = std::min(kRowsPerCall, d.info.output_height - first);
        JSAMPROW rows[kRowsPerCall];
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + qsizetype(first + i) * bytesPerLine;
        jpeg_read_scanlines(&d.info, rows, count);
    }
    jpeg_finish_decompress(&d.info);
    return d.errors.base.num_warnings == 0;
}

} // namespace

QImage DecodeJpeg(const QByteArray& jpeg)
{
    if (jpeg.isEmpty())
        return {};
    TDecompressor d;
    if (!ReadHeader(d, reinterpret_cast<const unsigned char*>(jpeg.constData()),
            static_cast<unsigned long>(jpeg.size())))
        return {};
    const int width = static_cast<int>(d.info.output_width);
    const int height = static_cast<int>(d.info.output_height);
    if (qint64(width) * height * 4 > kMaxImageBytes)
        return {};
    QImage image(width, height, kOutputFormat);
    if (image.isNull() || !ReadPixels(d, image.bits(), image.bytesPerLine()))
        return {};
    return image;
}
