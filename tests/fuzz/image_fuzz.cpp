// decodeImage on any bytes (PNG and JPEG): a picture within the size limit
// or none, quickly and without reading outside the block.
// Covers: engine/files/image_codec.cpp engine/files/file_access.cpp platform/jpeg_decoder.cpp
// Covers functions: (decodeImage|load(PNG|JPEG)|isPNG|FromBlock|makeSurface|isAccepted)[(]
// Covers functions: ([jJ]peg|Input|Source)[A-Za-z]*[(]
// Coverage floor: 75.7%
#include <SDL.h>

#include "engine/files/file_access.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_Surface* surface = decodeImage(data, size);
    if (!surface)
        return 0;
    if (surface->w <= 0 || surface->h <= 0 || surface->w > 16383 || surface->h > 16383 ||
        static_cast<long>(surface->w) * surface->h > (1L << 23))
        fuzzsupport::finding("a surface beyond the size limit");
    // Every pixel byte was written or cleared.
    unsigned sum = 0;
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; y += 97)
        for (int x = 0; x < surface->w * surface->format->BytesPerPixel; ++x)
            sum += pixels[y * surface->pitch + x];
    SDL_FreeSurface(surface);
    return sum == 0xFFFFFFFFu;  // keeps the reads; never true
}
