#include "data/TitlePicture.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "core/Files.h"
#include "screen/Draw.h"
#include "screen/Surface.h"

namespace verno {
namespace {

// libjpeg reports errors through its error manager, which must not return: it jumps back to
// the decoder. Warnings (a truncated file, corrupt data) count as errors, so a damaged picture
// is never shown half grey.
struct ErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, e->message);
  std::longjmp(e->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
  if (level < 0) OnError(info);  // a warning
}

// The decoder proper. Nothing here has a destructor, since a jump out of libjpeg skips them:
// the pixels go into the caller's vector, the row buffer is libjpeg's own.
bool Decode(const unsigned char* data, unsigned long size, int maxWidth, int maxHeight, RgbPicture* out,
            char* message) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.emit_message = OnMessage;
  errors.message[0] = '\0';
  if (setjmp(errors.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  if (info.image_width > static_cast<JDIMENSION>(maxWidth) ||
      info.image_height > static_cast<JDIMENSION>(maxHeight)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "the picture is %ux%u pixels, larger than %dx%d",
                  info.image_width, info.image_height, maxWidth, maxHeight);
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  out->width = width;
  out->height = height;
  out->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  JSAMPARRAY row =
      (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 3, 1);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, row, 1);
    Rgb* line = out->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      const JSAMPLE* p = row[0] + static_cast<std::ptrdiff_t>(3) * x;
      line[x] = MakeRgb(p[0], p[1], p[2]);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<RgbPicture> DecodeJpeg(std::string_view bytes, int maxWidth, int maxHeight,
                                     std::string& error) {
  error.clear();
  if (bytes.empty()) {
    error = "the file is empty";
    return std::nullopt;
  }
  RgbPicture picture;
  char message[JMSG_LENGTH_MAX] = {};
  if (!Decode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
              maxWidth, maxHeight, &picture, message)) {
    error = message;
    return std::nullopt;
  }
  return picture;
}

bool DrawTitlePicture(World& world, const std::filesystem::path& file) {
  const std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) return false;
  std::string error;
  const std::optional<RgbPicture> picture =
      DecodeJpeg(*bytes, kScreenWidth - kTitlePictureX, kScreenHeight - kTitlePictureY, error);
  if (!picture) return false;
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      PutPixelRgb(world, kTitlePictureX + x, kTitlePictureY + y,
                  picture->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->width) +
                                  static_cast<std::size_t>(x)]);
    }
  }
  return true;
}

}  // namespace verno
