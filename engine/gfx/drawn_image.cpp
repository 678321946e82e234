/*
 * Picks the two picture kinds out of all asked names and turns each kind into its table.
 */
#include "engine/gfx/drawn_image.h"

std::vector<DrawnImage::Name> DrawnImage::everyName() {
    std::vector<Name> names;
    for (const AskedName::Name& asked : AskedName::everyName())
        if (asked.kind == kPicture || asked.kind == kAlphaPicture)
            names.push_back({asked.kind == kAlphaPicture ? kAlpha : kPlain, asked.name});
    return names;
}
