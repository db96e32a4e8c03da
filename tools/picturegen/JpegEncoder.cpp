/*
 * Compresses a QImage to JPEG bytes in memory through libjpeg, turning the library's error exit
 * into a C++ exception. EncodeJpeg converts the pixels and owns the TCompressor; Compress runs the
 * libjpeg calls and reports an error as false, whereupon EncodeJpeg formats the message and
 * throws.
 */
#include "JpegEncoder.h"

#include <cstdio>
// jpeglib.h uses FILE and size_t without declaring them: <cstdio> must come first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

struct TErrorManager {
    // Must stay the first member: LeaveOnError casts libjpeg's pointer to it back to the whole
    // struct.
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void LeaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TErrorManager*>(info->err)->escape, 1);
}

struct TCompressor {
    jpeg_compress_struct info {};
    TErrorManager errors {};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;

    TCompressor()
    {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = LeaveOnError;
        jpeg_create_compress(&info);
    }
    ~TCompressor()
    {
        jpeg_destroy_compress(&info);
        std::free(output);
    }
    // info.err points into this object's own errors and output is freed here, so a copy would
    // share both.
    TCompressor(const TCompressor&) = delete;
    TCompressor& operator=(const TCompressor&) = delete;
};

// The only function with a setjmp: nothing with a destructor is created inside it.
bool Compress(TCompressor& c, const QImage& rgb, int quality, UINT16 dotsPerInch)
{
    if (setjmp(c.errors.escape))
        return false;
    jpeg_mem_dest(&c.info, &c.output, &c.outputSize);
    c.info.image_width = static_cast<JDIMENSION>(rgb.width());
    c.info.image_height = static_cast<JDIMENSION>(rgb.height());
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets the fields assigned below, so it must precede
    // them.
    jpeg_set_defaults(&c.info); // JFIF APP0, YCbCr, 2x2 luma sampling, sequential
    jpeg_set_quality(&c.info, quality, TRUE);
    c.info.optimize_coding = TRUE;
    c.info.density_unit = 1; // dots per inch
    c.info.X_density = dotsPerInch;
    c.info.Y_density = dotsPerInch;
    jpeg_start_compress(&c.info, TRUE);
    while (c.info.next_scanline < c.info.image_height) {
        // Fetched row by row because QImage may pad rows; jpeg_write_scanlines advances
        // next_scanline.
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(static_cast<int>(c.info.next_scanline)));
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality, int dotsPerInch)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TCompressor c;
    char message[JMSG_LENGTH_MAX] = {};
    if (!Compress(c, rgb, quality, static_cast<UINT16>(dotsPerInch))) {
        c.errors.base.format_message(reinterpret_cast<j_common_ptr>(&c.info), message);
        throw std::runtime_error(std::string("libjpeg: ") + message);
    }
    // Copies the bytes before c frees its buffer.
    return QByteArray(reinterpret_cast<const char*>(c.output), static_cast<qsizetype>(c.outputSize));
}
