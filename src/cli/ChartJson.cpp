#include "ChartJson.h"

#include "IndexJson.h"
#include "chart/ChartText.h"
#include "chart/NearMiss.h"
#include "mount/Fit.h"
#include "mount/MountingJson.h"

#include <vector>

namespace morrick {

namespace {

using Json = nlohmann::ordered_json;

// The row's train's figures (the best, else the nearest) for the row's thread; the index of the
// starts with several.
Json TrainJson(const ChartRow& row) {
    const Train& t = *row.train();
    const TrainSides sides = row.sides();
    Json train{{"compound", t.compound},
               {"driven", sides.driven},
               {"driver", sides.driver},
               {"ratio slot", t.ratioSlot},
               {"gearbox", GearboxSetting(row)},
               {"gear ratio", t.ratio},
               {"cut", double(CutPitch(t, row.thread))}};
    // With several starts the lead the train is set for follows the pitch cut.
    if (row.thread.starts > 1)
        train["lead"] = double(CutLead(t, row.thread));
    train["error %"] = t.error;
    if (row.thread.starts > 1)
        train["index"] = IndexJson(row.indexGear(), row.thread.starts);
    return train;
}

} // namespace

std::string ChartJson(std::span<const ChartRow> rows, const Lathe& lathe,
                      std::string_view maxErrorText,
                      const std::optional<std::int32_t>& gearChanges) {
    Json threads = Json::array();
    for (const ChartRow& row : rows) {
        Json entry{{"thread", row.thread.size},
                   {"unit", UnitName(row.thread)},
                   {"name", row.thread.name.empty() ? Json(nullptr) : Json(row.thread.name)}};
        if (row.thread.starts > 1)
            entry["starts"] = row.thread.starts;
        entry["note"] = "";
        entry["train"] = nullptr;
        entry["fit"] = nullptr;
        if (!row.best) {
            // The row's text without a train: the fault, or none within the error or fitting.
            const std::vector<std::string> cells = ChartCells(row, maxErrorText, '.');
            entry["note"] = cells.size() > 1 ? cells[1] : std::string();
            // The nearest train, outside the error, as the note names it.
            if (row.nearest)
                entry["nearest"] = TrainJson(row);
        } else {
            const Train& t = *row.best;
            entry["train"] = TrainJson(row);
            if (lathe.banjo)
                entry["fit"] = MountingJson(
                    t, FitTrainTo(t, lathe.input.gears, *lathe.banjo, row.fitting), *lathe.banjo);
        }
        if (row.unmounted && row.unmountedFit)
            entry["better unmounted train"] = Json{{"train", TrainGears(*row.unmounted)},
                                                   {"error %", row.unmounted->error},
                                                   {"why", WhyNotMounted(*row.unmountedFit, '.')}};
        threads.push_back(entry);
    }
    if (gearChanges)
        return Json{{"gear changes", *gearChanges}, {"threads", threads}}.dump(2);
    return Json{{"threads", threads}}.dump(2);
}

} // namespace morrick
