#include "JpegDecoder.h"

#include <QtEndian>

#include <cstdio>
// jpeglib.h uses FILE and size_t without declaring them: <cstdio> must come first.
#include <jpeglib.h>

#include <algorithm>
#include <climits>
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
    // Also abandons a decompression stopped before its last row.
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

// Partial decoding (jpeg_crop_scanline, jpeg_skip_scanlines) is libjpeg-turbo's, from 1.5 on.
#if defined(LIBJPEG_TURBO_VERSION_NUMBER)
constexpr bool kCanCrop = true;
#else
constexpr bool kCanCrop = false;
#endif

// Each step below holds its own setjmp so that no C++ object is live across a longjmp.
bool ReadHeader(TDecompressor& d, const QByteArray& jpeg)
{
    if (setjmp(d.errors.escape))
        return false;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
        static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return false;
    d.info.out_color_space = kOutputSpace;
    return true;
}

// Starts decompressing and moves to row `top`, columns `left` to `left + width` (picture
// pixels); the column range may widen to the left, to a block boundary.
bool Start(TDecompressor& d, JDIMENSION& left, JDIMENSION& width, JDIMENSION top)
{
    if (setjmp(d.errors.escape))
        return false;
    jpeg_start_decompress(&d.info);
#if defined(LIBJPEG_TURBO_VERSION_NUMBER)
    if (left > 0 || width < d.info.output_width)
        jpeg_crop_scanline(&d.info, &left, &width);
    if (top > 0 && jpeg_skip_scanlines(&d.info, top) != top)
        return false;
#else
    Q_UNUSED(left)
    Q_UNUSED(width)
    Q_UNUSED(top)
#endif
    return true;
}

bool ReadRows(TDecompressor& d, uchar* bits, qsizetype bytesPerLine, JDIMENSION end)
{
    if (setjmp(d.errors.escape))
        return false;
    // A few rows per call, straight into the image's own rows.
    constexpr JDIMENSION kRowsPerCall = 4;
    const JDIMENSION first = d.info.output_scanline;
    while (d.info.output_scanline < end) {
        const JDIMENSION next = d.info.output_scanline;
        const JDIMENSION count = std::min(kRowsPerCall, end - next);
        JSAMPROW rows[kRowsPerCall];
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + qsizetype(next - first + i) * bytesPerLine;
        jpeg_read_scanlines(&d.info, rows, count);
    }
    // Reading to the end checks the file up to its end-of-image marker as well.
    if (end == d.info.output_height)
        jpeg_finish_decompress(&d.info);
    return d.errors.base.num_warnings == 0;
}

} // namespace

QSize JpegSize(const QByteArray& jpeg)
{
    if (jpeg.isEmpty())
        return {};
    TDecompressor d;
    if (!ReadHeader(d, jpeg))
        return {};
    return QSize(static_cast<int>(d.info.image_width), static_cast<int>(d.info.image_height));
}

QImage DecodeJpeg(const QByteArray& jpeg) { return DecodeJpeg(jpeg, QRect(0, 0, INT_MAX, INT_MAX), nullptr); }

QImage DecodeJpeg(const QByteArray& jpeg, const QRect& region, QPoint* origin)
{
    if (origin)
        *origin = QPoint(0, 0);
    if (jpeg.isEmpty())
        return {};
    TDecompressor d;
    if (!ReadHeader(d, jpeg))
        return {};
    const QRect picture(0, 0, static_cast<int>(d.info.image_width), static_cast<int>(d.info.image_height));
    const QRect asked = region.intersected(picture);
    if (asked.isEmpty())
        return {};
    // Chroma is upsampled from neighbouring blocks; at a cropped edge libjpeg would repeat the edge
    // instead, so one block column more on each side keeps the asked-for pixels exact.
    const int block = d.info.max_h_samp_factor * DCTSIZE;
    const QRect wanted = kCanCrop ? asked.adjusted(-block, 0, block, 0).intersected(picture) : picture;
    JDIMENSION left = static_cast<JDIMENSION>(wanted.left());
    JDIMENSION width = static_cast<JDIMENSION>(wanted.width());
    const JDIMENSION top = static_cast<JDIMENSION>(wanted.top());
    if (qint64(width) * wanted.height() * 4 > kMaxImageBytes || !Start(d, left, width, top))
        return {};
    QImage image(static_cast<int>(width), wanted.height(), kOutputFormat);
    if (image.isNull()
        || !ReadRows(d, image.bits(), image.bytesPerLine(), static_cast<JDIMENSION>(wanted.bottom() + 1)))
        return {};
    if (origin)
        *origin = QPoint(static_cast<int>(left), wanted.top());
    return image;
}
