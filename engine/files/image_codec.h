#pragma once
// PNG and JPEG blocks in memory to SDL software surfaces, and surfaces out
// to PNG files (libpng and libjpeg do the coding). Whatever a header claims,
// a picture of more than 8M pixels, or more than 16383 on a side, is refused
// before anything is made for it.

#include <cstddef>

struct SDL_Surface;

// The block starts with the PNG signature (its first four bytes).
bool isPNG(const unsigned char* data);

// Decodes a PNG block: a 32-bit surface (bytes blue, green, red, alpha) when
// the image has an alpha channel after expansion, else a 24-bit one (blue,
// green, red; gray is repeated, a gray image's alpha is dropped). False for
// a block libpng rejects, including a truncated one.
bool loadPNG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width, int* height,
             bool* hasAlpha);

// Decodes a JPEG block into a 24-bit surface (blue, green, red); gray and
// CMYK images are converted to colour. A block that ends early still gives
// its picture (the end marker is supplied; rows after the data ended stay
// black). False when libjpeg fails; the surface, when it was already made,
// then holds the rows decoded so far.
bool loadJPEG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width,
              int* height);

// Writes a 32-bit surface whose pixel bytes are blue, green, red, alpha as
// an RGBA PNG file; the old file is replaced only by a complete new one.
// False for other surfaces or when the file cannot be written.
bool writePNG(const char* fileName, SDL_Surface* surface);
