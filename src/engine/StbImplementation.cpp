// The one translation unit that compiles the image reader of Debian's libstb-dev headers
// (and the image writer behind ImageWriter.h). Failure strings are off: they live in a shared static that the
// background texture loader and the main thread would otherwise both write.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBI_NO_FAILURE_STRINGS
// PNG only: JPEG goes through libjpeg (JpegImage.h), every other reader stays out. (Sizes
// are checked against kMaxImageSide from the header before any decode.)
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop
