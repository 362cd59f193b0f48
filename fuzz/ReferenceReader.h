#pragma once

// The range store's readers as they were first built, on simdjson's on-demand reader, kept apart
// from the readers in range/ so that a change there cannot change both. The fuzz targets compare
// the two: both must accept the same texts and give the same maps.

#include <optional>
#include <string_view>

#include "range/RangeMaps.h"

namespace reference {

std::optional<RangeParams> ParseRange(std::string_view text);
std::optional<OutOfRangeMap> ParseOutOfRange(std::string_view text);

}  // namespace reference
