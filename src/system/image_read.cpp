// PNG through libpng and JPEG through libjpeg-turbo, a row at a time into a
// sink. Both libraries report faults by longjmp: the functions that set the
// jump point keep all their state in a record made before it, hold no
// objects with destructors of their own and call nothing that throws.
#include "system/image_read.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "system/jpeg_calls.h"

namespace plotix {

namespace {

constexpr int MaxJpegScans = 256;  // a progressive JPEG has about ten
constexpr std::size_t JpegBufferBytes = 64 * 1024;
// A segment's 16-bit length counts its own two bytes: 65535 - 2.
constexpr std::size_t MaxExifBytes = 65533;  // one marker segment

std::string TooLarge(int64_t width, int64_t height, int64_t limit) {
  return "image too large: " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than the limit of " + std::to_string(limit);
}

// ---- PNG ------------------------------------------------------------------

struct PngRead {
  std::istream* in = nullptr;
  // The first reason recorded stands: PngError leaves a text that is already here.
  std::string error;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> row;
  ImageHeader header;
};

// libpng requires that its error handler not return, so this jumps back to the setjmp in
// ReadPngRows. The temporary strings are gone by the end of their statement, before the jump.
void PngError(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
  if (r->error.empty()) r->error = std::string("bad PNG: ") + message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp /*unused*/, png_const_charp /*unused*/) {}

void PngReadData(png_structp png, png_bytep data, std::size_t n) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  r->in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(n));
  if (static_cast<std::size_t>(r->in->gcount()) != n) {
    // Set before png_error, whose handler then keeps this text instead of libpng's message.
    r->error = "truncated PNG";
    png_error(png, "truncated");
  }
}

bool ReadPngRows(PngRead& r, const ImageSink& sink, const ImageLimits& limits) {
  // setjmp gives 0 when first called and 1 when PngError jumps back here, so any libpng fault
  // below ends as a plain false with the reason in r.error.
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, PngReadData);
  png_read_info(r.png, r.info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(r.png, r.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  // Widened before multiplying, so the product cannot wrap in 32 bits. The check also comes before
  // the narrowing to int and before the row buffer is allocated.
  if (static_cast<int64_t>(width) * height > limits.maxPixels) {
    r.error = TooLarge(width, height, limits.maxPixels);
    return false;
  }
  r.header = {ImageKind::Png, static_cast<int>(width), static_cast<int>(height), 1, 0};
  double gamma = 0;
  // An sRGB or iCCP chunk takes precedence over gAMA, and a value outside 0.05 to 20 is ignored;
  // the header then keeps 0, the sRGB curve. A gAMA of 0.45455 is passed on as it is.
  if (!png_get_valid(r.png, r.info, PNG_INFO_sRGB) && !png_get_valid(r.png, r.info, PNG_INFO_iCCP) &&
      png_get_gAMA(r.png, r.info, &gamma) && gamma > 0.05 && gamma < 20)
    r.header.gamma = gamma;
  png_uint_32 exifBytes = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(r.png, r.info, &exifBytes, &exif) && exif)
    r.header.orientation = ExifOrientation({reinterpret_cast<const char*>(exif), exifBytes});

  // Everything becomes 8-bit RGBA; an interlaced image is read pass by
  // pass, each pass's pixels put where they belong, so no whole image is
  // kept for the deinterlacing.
  png_set_scale_16(r.png);
  // Samples of 1, 2 or 4 bits get a byte each; the expansion below turns palette entries into RGB
  // and a tRNS chunk into alpha.
  png_set_packing(r.png);
  png_set_expand(r.png);
  png_set_gray_to_rgb(r.png);
  // Adds the opaque byte just where no alpha channel exists; real alpha is left alone.
  png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
  // Must follow all the transformations: the channels, depth and row size asked for below are
  // those of the converted rows.
  png_read_update_info(r.png, r.info);
  if (png_get_channels(r.png, r.info) != 4 || png_get_bit_depth(r.png, r.info) != 8) {
    r.error = "bad PNG: unexpected pixel format";
    return false;
  }
  r.row.resize(png_get_rowbytes(r.png, r.info));
  if (sink.begin) sink.begin(r.header);
  if (interlace == PNG_INTERLACE_ADAM7) {
    // libpng hands over a pass's pixels packed at the start of the row, and the macros say where
    // they belong. In an 8 x 8 image, row 1 of pass 5 is stored row 2, with x0 1, step 2 and count
    // 4: columns 1, 3, 5 and 7.
    for (int pass = 0; pass < 7; ++pass) {
      const png_uint_32 cols = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
      if (cols == 0 || rows == 0) continue;  // libpng skips an empty pass too
      for (png_uint_32 i = 0; i < rows; ++i) {
        png_read_row(r.png, r.row.data(), nullptr);
        sink.row({static_cast<int>(PNG_ROW_FROM_PASS_ROW(i, pass)), static_cast<int>(PNG_PASS_START_COL(pass)),
                  1 << PNG_PASS_COL_SHIFT(pass), static_cast<int>(cols), r.row.data()});
      }
    }
  } else {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(r.png, r.row.data(), nullptr);
      sink.row({static_cast<int>(y), 0, 1, static_cast<int>(width), r.row.data()});
    }
  }
  return true;
}

bool ReadPng(std::istream& in, const ImageSink& sink, std::string& error, const ImageLimits& limits) {
  // Lives in this frame, outside the function that is jumped back into, so its strings and row
  // buffer are destroyed normally after a fault.
  PngRead r;
  r.in = &in;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, PngError, PngWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  // Covers both failures, since info stays null when png could not be made.
  if (!r.info) {
    png_destroy_read_struct(&r.png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  const bool ok = ReadPngRows(r, sink, limits);
  png_destroy_read_struct(&r.png, &r.info, nullptr);
  if (!ok) error = r.error.empty() ? "bad PNG" : r.error;
  return ok;
}

// ---- JPEG -----------------------------------------------------------------

struct JpegRead {
  // Every libjpeg call goes through this table, filled by LoadJpegCalls.
  JpegCalls jpeg;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  // Set once createDecompress has returned; ReadJpeg destroys the decompressor only then.
  bool created = false;
  std::istream* in = nullptr;
  std::vector<JOCTET> buffer;
  std::string error;
  std::string exif;  // the first EXIF block (the TIFF structure)
  bool exifSeen = false;
  // The decoder's scanline, and the same line converted when the image is CMYK.
  std::vector<uint8_t> row, rgba;
};

JpegRead& Owner(j_common_ptr c) { return *static_cast<JpegRead*>(c->client_data); }
JpegRead& Owner(j_decompress_ptr c) { return *static_cast<JpegRead*>(c->client_data); }

// libjpeg requires that error_exit not return. The empty-image code gets the same wording that
// ReadImage uses for a PNG of zero size.
void JpegErrorExit(j_common_ptr c) {
  JpegRead& r = Owner(c);
  if (r.error.empty() && c->err->msg_code == JERR_EMPTY_IMAGE) r.error = "image of zero size";
  if (r.error.empty()) {
    char message[JMSG_LENGTH_MAX] = {};
    (*c->err->format_message)(c, message);
    r.error = std::string("bad JPEG: ") + message;
  }
  std::longjmp(r.jump, 1);
}

// Warnings (corrupt data the decoder steps over) are neither shown nor fatal.
void JpegMessage(j_common_ptr /*unused*/, int /*unused*/) {}
void JpegOutput(j_common_ptr /*unused*/) {}

// For faults found by the code here. It does not return, so callers need no exit path after it.
[[noreturn]] void JpegFail(j_decompress_ptr c, const char* message) {
  Owner(c).error = message;
  std::longjmp(Owner(c).jump, 1);
}

// Nothing to prepare: the source starts with no bytes in its buffer, so the first byte wanted
// calls SourceFill.
void SourceInit(j_decompress_ptr /*unused*/) {}
void SourceTerm(j_decompress_ptr /*unused*/) {}

// The next piece of the file; its end before the image's is a fault, not
// the made-up end marker and grey rest that libjpeg's own sources give.
boolean SourceFill(j_decompress_ptr c) {
  JpegRead& r = Owner(c);
  r.in->read(reinterpret_cast<char*>(r.buffer.data()), static_cast<std::streamsize>(r.buffer.size()));
  const auto n = static_cast<std::size_t>(r.in->gcount());
  // A short piece is normal at the end of a file; only an empty one is a fault.
  if (n == 0) JpegFail(c, "truncated JPEG");
  r.source.next_input_byte = r.buffer.data();
  r.source.bytes_in_buffer = n;
  return TRUE;
}

void SourceSkip(j_decompress_ptr c, long count) {
  jpeg_source_mgr& s = *c->src;
  // A skip may span several pieces: 100000 bytes with 65536 buffered takes those, refills, then
  // takes 34464.
  while (count > 0) {
    if (s.bytes_in_buffer == 0) SourceFill(c);
    const std::size_t n = std::min(s.bytes_in_buffer, static_cast<std::size_t>(count));
    s.next_input_byte += n;
    s.bytes_in_buffer -= n;
    count -= static_cast<long>(n);
  }
}

// APP1: the first "Exif" block is kept for its orientation, the rest (XMP,
// further blocks) passed over, so no marker costs more than its own bytes.
boolean ReadApp1(j_decompress_ptr c) {
  JpegRead& r = Owner(c);
  jpeg_source_mgr& s = *c->src;
  auto next = [&]() -> int {
    if (s.bytes_in_buffer == 0) SourceFill(c);
    --s.bytes_in_buffer;
    return *s.next_input_byte++;
  };
  // The big-endian length includes its own two bytes: 00 10 means 16, leaving 14 to read. A stored
  // 0 or 1 goes negative and is refused.
  long length = next() << 8;
  length += next();
  length -= 2;
  if (length < 0) JpegFail(c, "bad JPEG: bad marker length");
  std::string& keep = r.exif;
  const bool keeping = !r.exifSeen;
  // The whole segment is consumed even when it is not kept, because the decoder looks for the next
  // marker right after it.
  while (length > 0) {
    if (s.bytes_in_buffer == 0) SourceFill(c);
    const std::size_t n = std::min(s.bytes_in_buffer, static_cast<std::size_t>(length));
    if (keeping && keep.size() < MaxExifBytes + 6) keep.append(reinterpret_cast<const char*>(s.next_input_byte), n);
    s.next_input_byte += n;
    s.bytes_in_buffer -= n;
    length -= static_cast<long>(n);
  }
  if (keeping) {
    // The length 6 is given because the text holds zero bytes. The prefix is cut off so that the
    // TIFF structure starts at offset 0, as ExifOrientation expects.
    if (keep.compare(0, 6, std::string("Exif\0\0", 6)) == 0) {
      r.exifSeen = true;
      keep.erase(0, 6);
    } else {
      // Emptied so that the next APP1 segment is collected from its own first byte.
      keep.clear();
    }
  }
  return TRUE;
}

void JpegProgress(j_common_ptr c) {
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  // libjpeg calls this while it decodes. Scan 256 still passes and 257 stops the read; each scan
  // can cover the whole image, so a small file could otherwise cost very long work.
  if (d->input_scan_number > MaxJpegScans) JpegFail(d, "bad JPEG: too many scans");
}

bool ReadJpegRows(JpegRead& r, const ImageSink& sink, const ImageLimits& limits) {
  if (setjmp(r.jump)) return false;
  r.jpeg.createDecompress(&r.cinfo, JPEG_LIB_VERSION, sizeof r.cinfo);
  r.created = true;
  r.cinfo.client_data = &r;
  // createDecompress clears the structure except err and client_data, and makes the memory
  // manager, so the memory limit, the source and the APP1 reader can be set only after it.
  r.cinfo.mem->max_memory_to_use = limits.maxJpegMemory;
  r.cinfo.src = &r.source;
  r.jpeg.setMarkerProcessor(&r.cinfo, JPEG_APP0 + 1, ReadApp1);
  if (r.jpeg.readHeader(&r.cinfo, TRUE) != JPEG_HEADER_OK) JpegFail(&r.cinfo, "bad JPEG: no image");
  // 64-bit, since 65500 x 65500 already exceeds an int.
  const int64_t width = r.cinfo.image_width, height = r.cinfo.image_height;
  if (width * height > limits.maxPixels) {
    r.error = TooLarge(width, height, limits.maxPixels);
    return false;
  }
  const bool cmyk = r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but not CMYK into RGB, so those images are converted in the loop
  // below; the others arrive as RGBA with alpha 255.
  r.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  r.cinfo.progress = &r.progress;
  // The colour space and the progress hook must be set by now: for a file of several scans this
  // call reads them all, and the scan limit has to apply. The output size is final only
  // afterwards.
  r.jpeg.startDecompress(&r.cinfo);
  const int w = static_cast<int>(r.cinfo.output_width);
  r.row.resize(static_cast<std::size_t>(w) * 4);
  r.rgba.resize(static_cast<std::size_t>(w) * 4);
  ImageHeader header{ImageKind::Jpeg, w, static_cast<int>(r.cinfo.output_height), ExifOrientation(r.exif), 0};
  if (sink.begin) sink.begin(header);
  // An Adobe CMYK file holds inverted inks (what Photoshop writes).
  const bool inverted = r.cinfo.saw_Adobe_marker;
  while (r.cinfo.output_scanline < r.cinfo.output_height) {
    const int y = static_cast<int>(r.cinfo.output_scanline);
    JSAMPROW rows[1] = {r.row.data()};
    if (r.jpeg.readScanlines(&r.cinfo, rows, 1) != 1) JpegFail(&r.cinfo, "truncated JPEG");
    const uint8_t* pixels = r.row.data();
    if (cmyk) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* in = &r.row[4 * static_cast<std::size_t>(x)];
        // k and ink are the light left, 255 for no ink, and 127 is added to round the quotient.
        // Inverted samples 200 and 128 give (25600 + 127) / 255 = 100; a plain file stores the
        // same colour as 55 and 127.
        const int k = inverted ? in[3] : 255 - in[3];
        for (int i = 0; i < 3; ++i) {
          const int ink = inverted ? in[i] : 255 - in[i];
          r.rgba[4 * static_cast<std::size_t>(x) + i] = static_cast<uint8_t>((ink * k + 127) / 255);
        }
        r.rgba[4 * static_cast<std::size_t>(x) + 3] = 255;
      }
      pixels = r.rgba.data();
    }
    sink.row({y, 0, 1, w, pixels});
  }
  return true;
}

bool ReadJpeg(std::istream& in, const ImageSink& sink, std::string& error, const ImageLimits& limits) {
  JpegRead r;
  if (std::string why; !LoadJpegCalls(r.jpeg, JpegLibrary, why)) {
    error = "cannot read JPEG: " + why;
    return false;
  }
  r.in = &in;
  r.buffer.resize(JpegBufferBytes);
  // stdError fills in the default handlers, so the replacements must come after it.
  r.cinfo.err = r.jpeg.stdError(&r.errors);
  r.errors.error_exit = JpegErrorExit;
  r.errors.emit_message = JpegMessage;
  r.errors.output_message = JpegOutput;
  // Needed before createDecompress too: a version or structure size mismatch there already calls
  // JpegErrorExit, which finds this record through it.
  r.cinfo.client_data = &r;
  r.source.init_source = SourceInit;
  r.source.fill_input_buffer = SourceFill;
  r.source.skip_input_data = SourceSkip;
  r.source.resync_to_restart = r.jpeg.resyncToRestart;
  r.source.term_source = SourceTerm;
  r.progress.progress_monitor = JpegProgress;
  const bool ok = ReadJpegRows(r, sink, limits);
  if (r.created) r.jpeg.destroyDecompress(&r.cinfo);
  if (!ok) error = r.error.empty() ? "bad JPEG" : r.error;
  return ok;
}

}  // namespace

bool ReadImage(std::istream& in, const ImageSink& sink, std::string& error, const ImageLimits& limits) {
  // Just enough for a PNG's size: 8 bytes of signature, 4 of length, "IHDR" at 12, width at 16 and
  // height at 20.
  char head[24] = {};
  in.read(head, sizeof head);
  const std::string_view read(head, static_cast<std::size_t>(in.gcount()));
  const ImageKind kind = ImageKindOf(read);
  if (kind == ImageKind::None) {
    error = read.empty() ? "empty file, not a PNG or JPEG image" : "not a PNG or JPEG image";
    return false;
  }
  // libpng's word for a width or height of 0 is "Invalid IHDR data".
  if (kind == ImageKind::Png && read.size() == 24 && read.substr(12, 4) == "IHDR" &&
      (read.substr(16, 4) == std::string_view("\0\0\0\0", 4) ||
       read.substr(20, 4) == std::string_view("\0\0\0\0", 4))) {
    error = "image of zero size";
    return false;
  }
  // A file shorter than 24 bytes leaves the stream failed, and seekg does nothing on a failed
  // stream. The decoders read from the first byte again, so the stream must be seekable, with the
  // image at its very start.
  in.clear();
  in.seekg(0);
  if (!in) {
    error = "cannot read the file again";
    return false;
  }
  return kind == ImageKind::Png ? ReadPng(in, sink, error, limits) : ReadJpeg(in, sink, error, limits);
}

}  // namespace plotix
