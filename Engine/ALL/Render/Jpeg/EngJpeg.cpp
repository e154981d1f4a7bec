// EngJpeg.cpp: JPEG headers, decoding to pixel buffers and writing RGB buffers, with an error manager that
// turns libjpeg's fatal errors into failed calls instead of ending the program.
#include "EngJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <jpeglib.h>
#include <jerror.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngTextureSoil.h"
#include "EngTextureUtils.h"
#include "EngTga.h"

namespace {

// Reads JPEG headers, decodes pictures from files or memory into EngMalloc buffers, and writes RGB
// buffers out as JPEG. File decoding loads all the bytes, passes them through a header check and
// hands them to ReadJpeg. Each libjpeg session has its own error manager on the stack, and a fatal
// error logs its text and jumps back to the setjmp of the function that owns the session, which
// cleans up and reports failure. That setjmp must therefore come before the first libjpeg call on
// the session. The scan count of the last decode is the only state kept between calls, one per
// thread.
struct JpegErrorManager {
    // Must stay the first member: the handlers get a pointer to this part and cast it to the whole
    // struct.
    jpeg_error_mgr pub;
    jmp_buf jump;
    const char* signature;
};

// libjpeg does not expect this handler to return, so it leaves by longjmp. The text is formatted
// and logged first, while the error state is still at hand.
void JpegErrorExit(j_common_ptr cinfo) {
    JpegErrorManager* err = (JpegErrorManager*)cinfo->err;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    DebugErrorAlt(err->signature, "JPEG error: %s", text);
    longjmp(err->jump, 1);
}

// A cut-off file is not shown with a grey tail: libjpeg's end-of-file warning fails the read.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    JpegErrorManager* err = (JpegErrorManager*)cinfo->err;
    // Levels of 0 and up are trace and advisory messages, which are dropped; libjpeg gives
    // warnings about damaged data as -1.
    if (level >= 0) {
        return;
    }
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
        JpegErrorExit(cinfo);
    }
    // Only the first warning of a picture is logged, as a damaged file can raise a great many; the
    // rest are just counted.
    if (cinfo->err->num_warnings == 0) {
        char text[JMSG_LENGTH_MAX];
        (*cinfo->err->format_message)(cinfo, text);
        DebugWarning(err->signature, "JPEG warning: %s", text);
    }
    cinfo->err->num_warnings++;
}

// Sends libjpeg's messages to the log, where the default handler would print them to stderr.
void JpegOutputMessage(j_common_ptr cinfo) {
    JpegErrorManager* err = (JpegErrorManager*)cinfo->err;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    DebugWarning(err->signature, "JPEG: %s", text);
}

void InstallErrorManager(JpegErrorManager* err, const char* signature) {
    // This fills in every default handler, so the replacements have to be set after it.
    jpeg_std_error(&err->pub);
    err->pub.error_exit = JpegErrorExit;
    err->pub.emit_message = JpegEmitMessage;
    err->pub.output_message = JpegOutputMessage;
    // Only the pointer is kept, so the text must outlive the session; the callers here pass
    // __PRETTY_FUNCTION__, which does.
    err->signature = signature;
}

// The highest scan number let through in this thread's latest decode. ReadJpeg sets it to 0, and
// reading only a header leaves it alone.
thread_local int g_last_scans = 0;

// The bound on the work of one decode, asked by libjpeg before each step of its input: a scan past the bound ends
// the decode as an error does, before its data is read.
struct JpegScanMonitor {
    // Must stay first, because JpegCheckScans casts cinfo->progress back to the whole monitor.
    jpeg_progress_mgr pub;
    JpegErrorManager* err;
    const char* name;
};

void JpegCheckScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) {
        return;
    }
    const int scan = ((j_decompress_ptr)cinfo)->input_scan_number;
    // The hook runs many times within one scan, so a scan already counted returns at once.
    if (scan <= g_last_scans) {
        return;
    }
    const JpegScanMonitor* monitor = (const JpegScanMonitor*)cinfo->progress;
    // A refused scan is not recorded, so g_last_scans does not go above ENG_JPEG_MAX_SCANS. The
    // jump lands in the setjmp of ReadJpeg, which frees the partly filled buffer.
    if (scan > ENG_JPEG_MAX_SCANS) {
        DebugErrorAlt(monitor->err->signature, "Refused JPEG <%s>: more than %d scans", monitor->name,
                      (int)ENG_JPEG_MAX_SCANS);
        longjmp(monitor->err->jump, 1);
    }
    g_last_scans = scan;
}

char SizeIsSane(const char* signature, unsigned int width, unsigned int height, const char* path) {
    if (width > ENG_JPEG_MAX_SIDE || height > ENG_JPEG_MAX_SIDE || !EngImageSizeOk(width, height)) {
        DebugErrorAlt(signature, "Invalid JPEG size [%d,%d] in <%s>", (int)width, (int)height, path);
        return 0;
    }
    return 1;
}

// The bytes of a file (EngFree), or null (logged).
unsigned char* FileBytes(const char* signature, const char* path, int* length) {
    euint size = 0;
    unsigned char* bytes = path ? (unsigned char*)EngFileReadFileContentsToMemory(path, 0, 0, &size) : nullptr;
    // Lengths are handed on as int, so a size above 0x7FFFFFFF would turn negative and is refused
    // here.
    if (!bytes || size > 0x7FFFFFFFu) {
        DebugErrorAlt(signature, "Cannot open file %s", path ? path : "(null)");
        EngFree(bytes, 0, signature);
        return nullptr;
    }
    *length = (int)size;
    return bytes;
}

// Null when the bytes may reach libjpeg, as every picture's are checked; else the reason, logged.
const char* RefusedBytes(const char* signature, const unsigned char* bytes, int length, const char* name) {
    const char* fault = EngImageHeaderFault(bytes, length);
    if (fault) {
        DebugErrorAlt(signature, "Refused JPEG <%s>: %s", name, fault);
    }
    return fault;
}

// The alpha of a colour pixel widened to four channels, by the alpha type.
unsigned char AlphaOf(char alpha_type, unsigned char r, unsigned char g, unsigned char b) {
    if (alpha_type == 1) {
        return 0;
    }
    if (alpha_type == 0 || alpha_type == 2 || alpha_type == 9) {
        return 255;
    }
    return EngTexture_GetPixelAlphaFromBrightness(alpha_type, r, g, b);
}

// A CMYK pixel as RGB and the alpha type's alpha. Adobe's files (those with its marker, as most CMYK JPEGs are)
// keep the inks inverted; the others keep them as they are.
void CmykToRgba(const unsigned char* cmyk, char inverted, char alpha_type, unsigned char* rgba) {
    // Both forms are brought to 255 meaning no ink, then colour and black are multiplied. Adding
    // 127 rounds to the nearest value: 200 with a black of 128 gives (25600 + 127) / 255 = 100.
    // The largest product, 255 * 255, gives 255 and still fits a byte.
    const int k = inverted ? cmyk[3] : 255 - cmyk[3];
    for (int i = 0; i < 3; i++) {
        const int c = inverted ? cmyk[i] : 255 - cmyk[i];
        rgba[i] = (unsigned char)((c * k + 127) / 255);
    }
    rgba[3] = AlphaOf(alpha_type, rgba[0], rgba[1], rgba[2]);
}

// Decodes a whole file from its bytes; 3 components widen to 4 with the alpha type when with_alpha is set. Four
// components (CMYK) come as RGB with the alpha type's alpha.
unsigned char* ReadJpeg(const char* signature, const unsigned char* bytes, int length, const char* name,
                        char with_alpha, char alpha_type, unsigned int* out_width, unsigned int* out_height) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    InstallErrorManager(&err, signature);
    cinfo.err = &err.pub;
    // It is volatile because it changes between setjmp and longjmp; otherwise its value in the
    // error branch would be undefined and the buffer could leak.
    unsigned char* volatile buffer = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (buffer) {
            EngFree(buffer, 0, signature);
        }
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    JpegScanMonitor monitor;
    memset(&monitor, 0, sizeof(monitor));
    monitor.pub.progress_monitor = JpegCheckScans;
    monitor.err = &err;
    monitor.name = name;
    g_last_scans = 0;
    // Creating the session clears the struct apart from its error manager, so err is set before
    // jpeg_create_decompress and progress after it.
    cinfo.progress = &monitor.pub;
    // libjpeg reads straight from these bytes without copying them, so they must stay allocated
    // until the session is destroyed.
    jpeg_mem_src(&cinfo, bytes, (unsigned long)length);
    jpeg_read_header(&cinfo, TRUE);
    // The sizes are given out before the checks, so the caller may find them set even when the
    // result is null.
    if (out_width) {
        *out_width = cinfo.image_width;
    }
    if (out_height) {
        *out_height = cinfo.image_height;
    }
    // Checked before jpeg_start_decompress, which allocates working memory according to the
    // picture's size.
    if (!SizeIsSane(signature, cinfo.image_width, cinfo.image_height, name)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // Alpha is added only to three components; grey and CMYK pictures are refused on this route.
    if (with_alpha && cinfo.num_components != 3) {
        DebugErrorAlt(signature, "Not supported (yet) for jpegs with %d components <%s>", cinfo.num_components, name);
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    jpeg_start_decompress(&cinfo);
    // The output fields are valid only once decompression has started. For an RGB picture 100
    // pixels wide, row_in is 300 bytes and row_out is 400 with alpha or 300 without.
    size_t components = (size_t)cinfo.output_components;
    size_t row_in = (size_t)cinfo.output_width * components;
    size_t bytes_per_pixel = with_alpha ? 4 : components;
    size_t row_out = (size_t)cinfo.output_width * bytes_per_pixel;
    buffer = (unsigned char*)EngMalloc(row_out * cinfo.output_height, signature, 0);
    if (!buffer) {
        DebugStandardError(signature, DEBUG_ERR_OMEM);
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // The row belongs to libjpeg's image pool and is released with the session, so it is not freed
    // by hand.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)((j_common_ptr)&cinfo, JPOOL_IMAGE, (JDIMENSION)row_in, 1);
    unsigned int read = 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        unsigned int line = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) {
            break;
        }
        read++;
        unsigned char* dst = buffer + (size_t)line * row_out;
        const unsigned char* src = row[0];
        // These pictures have four components and get here only without with_alpha, so a row of
        // RGBA takes the same space as the row of inks.
        if (cinfo.out_color_space == JCS_CMYK) {
            for (unsigned int x = 0; x < cinfo.output_width; x++, src += 4, dst += 4) {
                CmykToRgba(src, cinfo.saw_Adobe_marker ? 1 : 0, alpha_type, dst);
            }
            continue;
        }
        if (!with_alpha) {
            memcpy(dst, row[0], row_in);
            continue;
        }
        for (unsigned int x = 0; x < cinfo.output_width; x++, src += 3, dst += 4) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = AlphaOf(alpha_type, src[0], src[1], src[2]);
        }
    }
    if (read != cinfo.output_height) {
        DebugErrorAlt(signature, "Warning: Read %d lines not %d.", (int)read, (int)cinfo.output_height);
    }
    // This reads on to the end marker and can still fail, after a short read or on a file cut off
    // at the very end. Such a failure jumps back and frees the buffer, so the buffer is returned
    // only after this call succeeds.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return buffer;
}

// The sizes and the component count from the header of a file's bytes.
char ReadJpegInfo(const char* signature, const unsigned char* bytes, int length, unsigned int* width,
                  unsigned int* height, unsigned int* components) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    InstallErrorManager(&err, signature);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, (unsigned long)length);
    // Only the header is read, with no decoding, so no scan monitor is needed. num_components is
    // the count stored in the file.
    jpeg_read_header(&cinfo, TRUE);
    *width = cinfo.image_width;
    *height = cinfo.image_height;
    *components = (unsigned int)cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

// A file's bytes read and checked, then decoded; null (logged) when any step fails.
unsigned char* ReadJpegFile(const char* signature, const char* path, char with_alpha, char alpha_type,
                            unsigned int* width, unsigned int* height) {
    int length = 0;
    unsigned char* bytes = FileBytes(signature, path, &length);
    if (!bytes) {
        return nullptr;
    }
    unsigned char* pixels = RefusedBytes(signature, bytes, length, path)
                                ? nullptr
                                : ReadJpeg(signature, bytes, length, path, with_alpha, alpha_type, width, height);
    // The bytes are released whether they were refused, failed to decode or decoded, and only
    // after ReadJpeg is done reading them.
    EngFree(bytes, 0, signature);
    return pixels;
}

}  // namespace

char EngJpegGetFileInfo(const char* path, unsigned int* width, unsigned int* height, unsigned int* components) {
    int size = 0;
    unsigned char* bytes = FileBytes(__PRETTY_FUNCTION__, path, &size);
    if (!bytes) {
        return 0;
    }
    // Results go to locals first, so each output may be null and none is changed on failure.
    unsigned int w = 0, h = 0, n = 0;
    const char ok = ReadJpegInfo(__PRETTY_FUNCTION__, bytes, size, &w, &h, &n);
    EngFree(bytes, 0, __PRETTY_FUNCTION__);
    if (!ok) {
        return 0;
    }
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
    if (components) {
        *components = n;
    }
    return 1;
}

// Keeps the file's own channel count, except that CMYK comes back as RGBA with alpha 255. The
// count is not returned, so a caller that needs it can ask EngJpegGetFileInfo. The caller frees
// the buffer with EngFree.
unsigned char* EngJpegReadFileToBuffer(const char* path, unsigned int* width, unsigned int* height) {
    return ReadJpegFile(__PRETTY_FUNCTION__, path, 0, 0, width, height);
}

unsigned char* EngJpegReadFileToBufferWithAlpha(const char* path, char alpha_type, unsigned int* width,
                                                unsigned int* height) {
    return ReadJpegFile(__PRETTY_FUNCTION__, path, 1, alpha_type, width, height);
}

// Decodes bytes that stay the caller's. A force_channels of 0 keeps the picture's own count;
// otherwise it must equal that count, or be 4 for a picture of 3. The result is freed with
// EngFree.
unsigned char* EngJpegDecodeBytes(const unsigned char* bytes, int length, const char* name, int force_channels,
                                  char alpha_type, int* width, int* height, int* channels) {
    if (!name) {
        name = "(memory)";
    }
    if (force_channels != 0 && force_channels != 1 && force_channels != 3 && force_channels != 4) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Force channels %d not supported <%s>", force_channels, name);
        return nullptr;
    }
    if (RefusedBytes(__PRETTY_FUNCTION__, bytes, length, name)) {
        return nullptr;
    }
    // The header is read once here to choose the route by component count, and again by ReadJpeg
    // for the decode itself.
    unsigned int w = 0, h = 0, components = 0;
    if (!ReadJpegInfo(__PRETTY_FUNCTION__, bytes, length, &w, &h, &components)) {
        return nullptr;
    }
    if (!SizeIsSane(__PRETTY_FUNCTION__, w, h, name)) {
        return nullptr;
    }
    if (force_channels == 0) {
        force_channels = (int)components;
    }
    unsigned char* data = nullptr;
    // A CMYK picture counts as 4 here, so asking for 4 channels gives its RGBA form.
    if ((unsigned int)force_channels == components) {
        data = ReadJpeg(__PRETTY_FUNCTION__, bytes, length, name, 0, alpha_type, &w, &h);
        if (!data) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not read picture <%s>", name);
            return nullptr;
        }
    } else if (force_channels == 4 && components == 3) {
        data = ReadJpeg(__PRETTY_FUNCTION__, bytes, length, name, 1, alpha_type, &w, &h);
        if (!data) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not read picture [fc: %d] <%s>", 4, name);
            return nullptr;
        }
    } else {
        // Other changes, such as 3 to 1 or 1 to 4, are refused rather than converted.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Converting channels not supported for [ %d to %d ] <%s>", (int)components,
                      force_channels, name);
        return nullptr;
    }
    // Unlike in ReadJpeg, the outputs are written only once the picture has been decoded.
    if (width) {
        *width = (int)w;
    }
    if (height) {
        *height = (int)h;
    }
    if (channels) {
        *channels = force_channels;
    }
    return data;
}

// A null path returns null without a log entry, while a file that cannot be read is logged.
unsigned char* EngTextureGL_JpegLoadTextureToData(const char* path, int force_channels, char alpha_type, int* width,
                                                  int* height, int* channels) {
    if (!path) {
        return nullptr;
    }
    int length = 0;
    unsigned char* bytes = FileBytes(__PRETTY_FUNCTION__, path, &length);
    if (!bytes) {
        return nullptr;
    }
    unsigned char* data =
        EngJpegDecodeBytes(bytes, length, path, force_channels, alpha_type, width, height, channels);
    EngFree(bytes, 0, __PRETTY_FUNCTION__);
    return data;
}

// Expects rgb as tightly packed rows of three bytes per pixel, top row first. An existing file at
// path is emptied as soon as it is opened.
char EngJpegWriteFileFromBuffer(const char* path, int quality, int dpi, unsigned int width, unsigned int height,
                                unsigned char* rgb) {
    if (!path || !rgb || width == 0 || height == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    FILE* volatile file = fopen(path, "wb");
    if (!file) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Cannot open file %s", path);
        return 0;
    }
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    InstallErrorManager(&err, __PRETTY_FUNCTION__);
    cinfo.err = &err.pub;
    // An error while writing closes the file but leaves on disk what was already written.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        fclose(file);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also reset the density and
    // quality, so both are set afterwards.
    jpeg_set_defaults(&cinfo);
    if (dpi > 0) {
        // Unit 1 means dots per inch; with a dpi of 0 or less the file carries no real density.
        cinfo.density_unit = 1;
        cinfo.X_density = (UINT16)dpi;
        cinfo.Y_density = (UINT16)dpi;
    }
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    size_t row_size = (size_t)width * 3;
    // jpeg_write_scanlines advances next_scanline. At a width of 100, row 2 starts at byte 600.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb + (size_t)cinfo.next_scanline * row_size;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // This writes out the remaining data, so it has to come before fclose.
    jpeg_finish_compress(&cinfo);
    fclose(file);
    jpeg_destroy_compress(&cinfo);
    return 1;
}

char EngJpegSaveToFileFromTga(const char* path, EngTga* image, int quality, int dpi) {
    if (!path || !path[0] || !image || !image->m_data || image->m_width <= 0 || image->m_height <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    if (image->m_bpp != 32) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid data Bpp (%d)", image->m_bpp);
        return 0;
    }
    // The factors are widened before multiplying so that the product does not overflow int.
    size_t count = (size_t)image->m_width * (size_t)image->m_height;
    unsigned char* rgb = (unsigned char*)EngMalloc(count * 3, __PRETTY_FUNCTION__, 0);
    if (!rgb) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    for (size_t i = 0; i < count; i++) {
        // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is dropped.
        // 0xFF102030 becomes the bytes 0x10, 0x20, 0x30.
        EngUInt32 p = image->m_data[i];
        rgb[i * 3 + 0] = (unsigned char)((p >> 16) & 0xFF);
        rgb[i * 3 + 1] = (unsigned char)((p >> 8) & 0xFF);
        rgb[i * 3 + 2] = (unsigned char)(p & 0xFF);
    }
    char ok = EngJpegWriteFileFromBuffer(path, quality, dpi, (unsigned int)image->m_width,
                                         (unsigned int)image->m_height, rgb);
    EngFree(rgb, 0, __PRETTY_FUNCTION__);
    return ok;
}

// Concerns the calling thread only. A picture refused before ReadJpeg starts leaves the number of
// the decode before it.
int EngJpegGetLastDecodeScans() {
    return g_last_scans;
}

char EngJpegDoesFileHaveJpegExtension(const char* name) {
    if (!name) {
        return 0;
    }
    size_t len = strlen(name);
    // A bare extension does not count as a file name: ".jpg" and ".jpeg" give 0, while "a.JPG" and
    // "a.jpeg" give 1.
    if (len <= 4) {
        return 0;
    }
    if (strcasecmp(name + len - 4, ".jpg") == 0) {
        return 1;
    }
    return (len > 5 && strcasecmp(name + len - 5, ".jpeg") == 0) ? 1 : 0;
}

char EngJpegIsFilled() {
    return 0;
}
