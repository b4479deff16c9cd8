#include "engine/JpegImage.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace bw {

namespace {

// A damaged progressive file may hold thousands of scans, each a full pass over the
// picture; real ones have about ten.
constexpr int kMaxScans = 100;

struct Reader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed;
    bool warned = false;
};

// libjpeg reports failures by calling error_exit, which must not return: jump back out.
[[noreturn]] void onError(j_common_ptr c) { std::longjmp(static_cast<Reader*>(c->client_data)->failed, 1); }

// Level -1 is a warning about damaged data (the decoder would fill in the rest); others are
// traces. Nothing is printed: the caller logs one line.
void onMessage(j_common_ptr c, int level) {
    if (level < 0) static_cast<Reader*>(c->client_data)->warned = true;
}

void onProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxScans) onError(c);
}

// Every libjpeg call that may fail runs inside `body`, after the setjmp of `run`; `body`
// holds no object with a destructor across those calls.
template <typename Body>
bool run(const uint8_t* data, size_t size, Body&& body) {
    if (!looksLikeJpeg(data, size)) return false;
    Reader r;
    r.info.err = jpeg_std_error(&r.errors);
    r.errors.error_exit = onError;
    r.errors.emit_message = onMessage;
    r.info.client_data = &r;
    r.progress.progress_monitor = onProgress;
    if (setjmp(r.failed)) {
        jpeg_destroy_decompress(&r.info);
        return false;
    }
    jpeg_create_decompress(&r.info);
    r.info.progress = &r.progress;
    jpeg_mem_src(&r.info, data, static_cast<unsigned long>(size));
    bool ok = jpeg_read_header(&r.info, TRUE) == JPEG_HEADER_OK && body(r.info) && !r.warned;
    jpeg_destroy_decompress(&r.info);
    return ok;
}

}  // namespace

bool looksLikeJpeg(const uint8_t* data, size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8; }

bool readJpegSize(const uint8_t* data, size_t size, int& width, int& height) {
    unsigned w = 0, h = 0;
    bool ok = run(data, size, [&](jpeg_decompress_struct& info) {
        w = info.image_width;
        h = info.image_height;
        return true;
    });
    if (!ok || w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool readJpegSize(const std::string& fullPath, int& width, int& height) {
    // The header may follow large metadata blocks; the map pictures are small enough to read.
    std::FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return readJpegSize(bytes.data(), bytes.size(), width, height);
}

bool decodeJpeg(const uint8_t* data, size_t size, int maxSide, std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    int w = 0, h = 0;
    if (!readJpegSize(data, size, w, h) || w > maxSide || h > maxSide) return false;
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    uint8_t* out = rgba.data();
    uint8_t* line = row.data();
    bool ok = run(data, size, [out, line, w, h](jpeg_decompress_struct& info) {
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        if (static_cast<int>(info.output_width) != w || static_cast<int>(info.output_height) != h ||
            info.output_components != 3)
            return false;
        while (info.output_scanline < info.output_height) {
            const size_t y = info.output_scanline;
            JSAMPROW rows[1] = {line};
            if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
            uint8_t* dst = out + y * static_cast<size_t>(w) * 4;
            for (int x = 0; x < w; ++x) {
                dst[4 * x] = line[3 * x];
                dst[4 * x + 1] = line[3 * x + 1];
                dst[4 * x + 2] = line[3 * x + 2];
                dst[4 * x + 3] = 255;
            }
        }
        jpeg_finish_decompress(&info);
        return true;
    });
    if (!ok) {
        rgba.clear();
        return false;
    }
    width = w;
    height = h;
    return true;
}

}  // namespace bw
