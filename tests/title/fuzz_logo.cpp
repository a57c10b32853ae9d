// LOGO.DAT as any bytes: a file is refused exactly when it lacks the marker
// or holds fewer image bytes than its length says; a picture has colours 0-3
// only and comes back the same through the encoder.
#include <string>

#include "fuzz_check.h"
#include "logo_image.h"

using bvl::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = bvl::decodeLogo(bvl::fuzz::bytesOf(data, size));
    const bool readable =
        size >= static_cast<size_t>(bvl::kLogoHeaderSize) && data[0] == bvl::kLogoMarker &&
        size - bvl::kLogoHeaderSize >= static_cast<size_t>(data[5] | data[6] << 8);
    check(picture.has_value() == readable, "refused exactly when damaged");
    if (!picture) return 0;
    for (const auto pixel : picture->pixels) check(pixel <= 3, "colours 0 to 3");
    const auto again = bvl::decodeLogo(bvl::encodeLogo(*picture));
    check(again.has_value() && *again == *picture, "the encoder gives the picture back");
    return 0;
}
