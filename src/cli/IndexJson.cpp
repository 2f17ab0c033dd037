/*
 * Builds the JSON object for indexing starts; its keys keep the order written here, as
 * ordered_json does not sort them.
 */
#include "IndexJson.h"

#include "threads/Indexing.h"

namespace morrick {

nlohmann::ordered_json IndexJson(std::int32_t gear, std::int32_t starts) {
    using Json = nlohmann::ordered_json;
    return Json{{"starts", starts},
                {"gear", gear},
                {"per start", IndexesStarts(gear, starts) ? Json(gear / starts) : Json(nullptr)},
                {"text", IndexText(gear, starts)}};
}

} // namespace morrick
