// How the starts of a thread are indexed, as threadcalc's JSON gives it (chart --json and
// fit --json alike).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace morrick {

// How a driver-shaft gear indexes the starts: {"starts": 3, "gear": 60, "per start": 20,
// "text": "60 teeth, 20 per start"}; "per start" is null when the teeth do not divide.
nlohmann::ordered_json IndexJson(std::int32_t gear, std::int32_t starts);

} // namespace morrick
