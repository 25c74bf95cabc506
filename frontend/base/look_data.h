#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/level/asset_catalogue.h"

namespace frontend {

// The look data of a named asset as scenes/assets.json writes it, or null when there is
// none. The front end reads assets only through this, so it needs no level library.
using LookData = std::function<const nlohmann::json*(engine::AssetKind, const std::string&)>;

}  // namespace frontend
