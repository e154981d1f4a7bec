// ManyScansJpeg.h: a progressive JPEG of as many scans as asked, for the tests and the fuzz seeds of the picture
// decoders: libjpeg codes the DC of every component in the first scan and then one AC coefficient of one component
// in each scan; past the 1 + 63 x 3 scans such a coding has, its last scan is repeated, as a file made to cost
// decoding work repeats it (the decoder takes each with a warning).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

// The offset of the first byte of the last scan's tables and header (the DHT before the last SOS, or the SOS), and
// of the end-of-image marker; false when the bytes are not such a file.
inline bool LastScanOfJpeg(const std::vector<unsigned char>& jpeg, size_t* last_scan, size_t* end) {
    size_t i = 2, scan = 0, tables = 0;
    bool tables_open = false;
    while (i + 2 <= jpeg.size()) {
        if (jpeg[i] != 0xFF) return false;
        const unsigned char marker = jpeg[i + 1];
        if (marker == 0xD9) {
            *last_scan = scan;
            *end = i;
            return scan != 0;
        }
        if (i + 4 > jpeg.size()) return false;
        const size_t length = (size_t)jpeg[i + 2] << 8 | jpeg[i + 3];
        if (marker == 0xC4 && !tables_open) {
            tables = i;
            tables_open = true;
        }
        i += 2 + length;
        if (marker != 0xDA) continue;
        scan = tables_open ? tables : i - 2 - length;
        tables_open = false;
        // The entropy-coded data runs to the next marker that is neither a stuffed byte nor a restart.
        while (i + 1 < jpeg.size() &&
               !(jpeg[i] == 0xFF && jpeg[i + 1] != 0 && (jpeg[i + 1] < 0xD0 || jpeg[i + 1] > 0xD7))) {
            i++;
        }
    }
    return false;
}

// A w x h picture of one colour in `scans` progressive scans (at least 1); empty when libjpeg refuses.
inline std::vector<unsigned char> ManyScansJpeg(int w, int h, int scans, const unsigned char rgb[3]) {
    const int components = 3;
    const int coded = scans < 1 + 63 * components ? scans : 1 + 63 * components;
    std::vector<jpeg_scan_info> script((size_t)coded);
    script[0].comps_in_scan = components;
    for (int c = 0; c < components; c++) script[0].component_index[c] = c;
    script[0].Ss = script[0].Se = script[0].Ah = script[0].Al = 0;
    for (int i = 1; i < coded; i++) {
        script[(size_t)i].comps_in_scan = 1;
        script[(size_t)i].component_index[0] = (i - 1) % components;
        script[(size_t)i].Ss = script[(size_t)i].Se = 1 + (i - 1) / components;
        script[(size_t)i].Ah = script[(size_t)i].Al = 0;
    }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    jpeg_mem_dest(&c, &out, &out_size);
    c.image_width = (JDIMENSION)w;
    c.image_height = (JDIMENSION)h;
    c.input_components = components;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    c.scan_info = script.data();
    c.num_scans = coded;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < w; x++) row.insert(row.end(), rgb, rgb + 3);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<unsigned char> jpeg(out, out + out_size);
    free(out);
    size_t last = 0, end = 0;
    if (scans > coded && LastScanOfJpeg(jpeg, &last, &end)) {
        const std::vector<unsigned char> repeated(jpeg.begin() + (long)last, jpeg.begin() + (long)end);
        std::vector<unsigned char> more(jpeg.begin(), jpeg.begin() + (long)end);
        for (int i = coded; i < scans; i++) more.insert(more.end(), repeated.begin(), repeated.end());
        more.insert(more.end(), jpeg.begin() + (long)end, jpeg.end());
        jpeg.swap(more);
    }
    return jpeg;
}

}  // namespace fixtures
