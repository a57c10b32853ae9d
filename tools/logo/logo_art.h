// The sample's logo picture: the product name in a small built-in font,
// scaled up, above a price chart with volume bars. The same picture every run.
#pragma once

#include "picture.h"

namespace bvl {

Picture drawLogo();

}  // namespace bvl
