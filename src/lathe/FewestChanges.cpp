#include "FewestChanges.h"

#include "EveryTrain.h"
#include "Failure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace morrick {

std::vector<std::int32_t> GearPositions(const Train& train, const Mounting* mounting) {
    std::vector<std::int32_t> gears;
    if (mounting != nullptr)
        gears = {mounting->driverShaft, mounting->compound ? mounting->studDriven : mounting->idler,
                 mounting->studDriver, mounting->leadscrew};
    else if (train.compound)
        gears = {train.driver1, train.driven1, train.driver2, train.driven2};
    else
        gears = {train.driver1, 0, 0, train.driven1};
    if (train.reductions() == 3) {
        gears.push_back(train.driven3);
        gears.push_back(train.driver3);
    }
    return gears;
}

std::int32_t GearsChanged(std::span<const std::int32_t> from, std::span<const std::int32_t> to) {
    const std::size_t places = std::max(from.size(), to.size());
    std::int32_t changed = 0;
    for (std::size_t p = 0; p < places; ++p)
        if ((p < from.size() ? from[p] : 0) != (p < to.size() ? to[p] : 0))
            ++changed;
    return changed;
}

std::string GearChangesText(std::int32_t changes) {
    return std::to_string(changes) + (changes == 1 ? " gear change" : " gear changes");
}

namespace {

// The best path on from a train: its changes and total error, and the train it goes on to.
struct PathOn {
    std::int32_t changes = 0;
    double error = 0;
    std::int32_t next = -1; // index in the next row with choices; -1 at the last one

    // Fewer changes, then the smaller error; the index breaks ties where it is compared.
    bool operator<(const PathOn& other) const {
        return changes != other.changes ? changes < other.changes : error < other.error;
    }
};

// For each set S of places and each set of gears on S, the best path on among the trains of one
// row with those gears on S. The gears are numbered 0..values-1; a key is the gears on S in
// base `values`, after the keys of the sets before S. Held in one array when the keys are few
// (four places and 24 gears: 26^4 keys), else in a hash map.
class BestBySet {
public:
    BestBySet(std::size_t places, std::uint64_t values) : places_(places), values_(values) {
        std::uint64_t total = 0;
        bool dense = places <= 16;
        for (std::uint32_t set = 0; set < (1u << places) && dense; ++set) {
            offset_.push_back(total);
            std::uint64_t keys = 1;
            for (int n = std::popcount(set); n > 0; --n)
                keys *= values;
            total += keys;
            dense = total <= kDenseMost;
        }
        if (dense)
            dense_.resize(total);
        else
            offset_.clear();
    }

    // Forgets every entry: a new row's trains come in.
    void NextRow() {
        ++stamp_;
        sparse_.clear();
    }

    // The key of a train's gears (numbered) on a set of places.
    std::uint64_t Key(std::uint32_t set, std::span<const std::uint32_t> gears) const {
        std::uint64_t key = 0;
        for (std::size_t p = places_; p-- > 0;)
            if (set & (1u << p))
                key = key * values_ + gears[p];
        if (!offset_.empty())
            return offset_[set] + key;
        return key * (std::uint64_t(1) << places_) + set;
    }

    struct Entry {
        PathOn path;
        std::int32_t index = 0;
        std::uint32_t stamp = 0;
    };

    const Entry* Find(std::uint64_t key) const {
        if (!offset_.empty()) {
            const Entry& entry = dense_[key];
            return entry.stamp == stamp_ ? &entry : nullptr;
        }
        const auto found = sparse_.find(key);
        return found == sparse_.end() ? nullptr : &found->second;
    }

    // Keeps the path when it is better than the one kept for the key; of equal ones, the first.
    void Keep(std::uint64_t key, const PathOn& path, std::int32_t index) {
        Entry& entry = offset_.empty() ? sparse_[key] : dense_[key];
        if (entry.stamp != stamp_ || path < entry.path)
            entry = {path, index, stamp_};
    }

private:
    static constexpr std::uint64_t kDenseMost = std::uint64_t(1) << 22;
    std::size_t places_;
    std::uint64_t values_;
    std::vector<std::uint64_t> offset_; // empty: the hash map holds the entries
    std::vector<Entry> dense_;
    std::unordered_map<std::uint64_t, Entry> sparse_;
    std::uint32_t stamp_ = 1;
};

} // namespace

ChangePath FewestChangesPath(std::span<const std::vector<ChangeChoice>> rows) {
    ChangePath path;
    path.chosen.assign(rows.size(), -1);
    std::size_t places = 0;
    std::vector<std::int32_t> values{0};
    for (const std::vector<ChangeChoice>& row : rows)
        for (const ChangeChoice& choice : row) {
            places = std::max(places, choice.gears.size());
            values.insert(values.end(), choice.gears.begin(), choice.gears.end());
        }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (places > 30)
        throw std::length_error("a gear train of more than 30 places");

    // Each choice's gears numbered, every place filled.
    const auto numbered = [&](const ChangeChoice& choice) {
        std::vector<std::uint32_t> gears(places, 0);
        for (std::size_t p = 0; p < choice.gears.size(); ++p)
            gears[p] = static_cast<std::uint32_t>(
                std::lower_bound(values.begin(), values.end(), choice.gears[p]) - values.begin());
        return gears;
    };

    // From the last row up: each choice's best path on over the rows below.
    BestBySet best(places, values.size());
    std::vector<std::vector<PathOn>> on(rows.size());
    const std::uint32_t sets = 1u << places;
    bool below = false; // a row below has choices
    for (std::size_t r = rows.size(); r-- > 0;) {
        if (rows[r].empty())
            continue;
        std::vector<std::vector<std::uint32_t>> gears;
        for (const ChangeChoice& choice : rows[r])
            gears.push_back(numbered(choice));
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            PathOn mine{0, 0, -1};
            if (below) {
                // The empty set matches every train below, so one is always found.
                std::optional<std::pair<PathOn, std::int32_t>> least;
                for (std::uint32_t set = 0; set < sets; ++set) {
                    const auto* entry = best.Find(best.Key(set, gears[c]));
                    if (entry == nullptr)
                        continue;
                    PathOn via = entry->path;
                    via.changes += static_cast<std::int32_t>(places) - std::popcount(set);
                    if (!least || via < least->first ||
                        (!(least->first < via) && entry->index < least->second))
                        least = {{via.changes, via.error, entry->index}, entry->index};
                }
                mine = least->first;
            }
            mine.error = rows[r][c].error + mine.error;
            on[r].push_back(mine);
        }
        best.NextRow();
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            for (std::uint32_t set = 0; set < sets; ++set)
                best.Keep(best.Key(set, gears[c]), on[r][c], static_cast<std::int32_t>(c));
        below = true;
    }

    std::size_t r = 0;
    while (r < rows.size() && rows[r].empty())
        ++r;
    if (r == rows.size())
        return path;
    std::int32_t c = 0;
    for (std::size_t other = 1; other < on[r].size(); ++other)
        if (on[r][other] < on[r][static_cast<std::size_t>(c)])
            c = static_cast<std::int32_t>(other);
    path.changes = on[r][static_cast<std::size_t>(c)].changes;
    for (;;) {
        path.chosen[r] = c;
        c = on[r][static_cast<std::size_t>(c)].next;
        if (c < 0)
            break;
        do
            ++r;
        while (rows[r].empty());
    }
    return path;
}

std::int32_t GearChanges(std::span<const ChartRow> rows) {
    std::int32_t changes = 0;
    std::optional<std::vector<std::int32_t>> before;
    for (const ChartRow& row : rows) {
        if (!row.best)
            continue;
        std::vector<std::int32_t> gears =
            GearPositions(*row.best, row.mounting ? &*row.mounting : nullptr);
        if (before)
            changes += GearsChanged(*before, gears);
        before = std::move(gears);
    }
    return changes;
}

namespace {

// Gathers a thread's trains within the error, of each set of gears by place only the one the
// chart prefers. With a banjo, only those that fit, each set of gear slots mounted once for the
// whole chart. For a metric thread each train's pitch is worked out as the listing would, so that
// a train cutting 0 TPI stops the search with the calculation's fault.
class ChoiceSink final : public TrainSink {
public:
    struct Choice {
        Train train;
        std::vector<std::int32_t> gears;
        const Mounting* mounting = nullptr;
    };

    ChoiceSink(bool metricThread, const BanjoGeometry* banjo, std::span<const std::int32_t> gears,
               std::unordered_map<std::uint64_t, std::unique_ptr<TrainFit>>& fits)
        : metricThread_(metricThread), banjo_(banjo), gears_(gears), fits_(fits) {}

    void Listed(const Train& train) override {
        if (metricThread_ && !(std::fabs(train.tpi) > 1E-300))
            CutValue(train, true);
        const Mounting* mounting = nullptr;
        if (banjo_ != nullptr) {
            const TrainFit& fit = FitOf(train);
            if (!fit.fits())
                return;
            mounting = &fit.last();
        }
        std::vector<std::int32_t> gears = GearPositions(train, mounting);
        const auto [at, added] = byGears_.try_emplace(gears, choices.size());
        if (added)
            choices.push_back({train, std::move(gears), mounting});
        else if (Precedes(train, choices[at->second].train))
            choices[at->second] = {train, std::move(gears), mounting};
    }
    void Note(std::string_view) override {}

    std::vector<Choice> choices;

private:
    struct GearsHash {
        std::size_t operator()(const std::vector<std::int32_t>& gears) const {
            std::size_t hash = 0;
            for (const std::int32_t teeth : gears)
                hash = hash * 1000003u + static_cast<std::uint32_t>(teeth);
            return hash;
        }
    };

    // Whether and how the train's gears fit, whatever the gearbox ratio: by its gear slots.
    const TrainFit& FitOf(const Train& train) {
        std::uint64_t key = 0;
        for (const std::int8_t slot : train.gearSlots)
            key = key << 8 | static_cast<std::uint8_t>(slot);
        for (const std::int8_t slot : train.thirdSlots)
            key = key << 8 | static_cast<std::uint8_t>(slot);
        std::unique_ptr<TrainFit>& fit = fits_[key];
        if (!fit)
            fit = std::make_unique<TrainFit>(FitTrain(train, gears_, *banjo_));
        return *fit;
    }

    bool metricThread_;
    const BanjoGeometry* banjo_;
    std::span<const std::int32_t> gears_;
    std::unordered_map<std::uint64_t, std::unique_ptr<TrainFit>>& fits_;
    std::unordered_map<std::vector<std::int32_t>, std::size_t, GearsHash> byGears_;
};

} // namespace

void ChooseFewestChanges(std::vector<ChartRow>& rows, const TCalcInput& typed,
                         const BanjoGeometry* banjo, const GearboxSettings* settings,
                         const ChartProgress& progress) {
    TCalcInput input = typed;
    input.maxError = ChartMaxError(typed.maxError);
    std::unordered_map<std::uint64_t, std::unique_ptr<TrainFit>> fits;
    std::vector<std::vector<ChoiceSink::Choice>> trains(rows.size());
    std::vector<std::vector<ChangeChoice>> choices(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (progress)
            progress(static_cast<int>(r), static_cast<int>(rows.size()));
        const ChartRow& row = rows[r];
        if (!row.best)
            continue;
        ChoiceSink sink(row.thread.metric, banjo, input.gears, fits);
        try {
            FindEveryTrain(ThreadInput(input, row.thread), sink);
        } catch (const Failure&) {
            // The chart's own search of the thread did not fault; should this one, the row
            // keeps the chart's train.
            sink.choices.clear();
        }
        if (sink.choices.empty()) {
            const Mounting* mounting = row.mounting ? &*row.mounting : nullptr;
            sink.choices.push_back({*row.best, GearPositions(*row.best, mounting), mounting});
        }
        std::stable_sort(sink.choices.begin(), sink.choices.end(),
                         [](const ChoiceSink::Choice& a, const ChoiceSink::Choice& b) {
                             return Precedes(a.train, b.train);
                         });
        for (const ChoiceSink::Choice& choice : sink.choices)
            choices[r].push_back({choice.gears, choice.train.error});
        trains[r] = std::move(sink.choices);
    }
    const ChangePath path = FewestChangesPath(choices);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (path.chosen[r] < 0)
            continue;
        const ChoiceSink::Choice& choice = trains[r][static_cast<std::size_t>(path.chosen[r])];
        ChartRow& row = rows[r];
        row.best = choice.train;
        if (choice.mounting != nullptr)
            row.mounting = *choice.mounting;
        if (settings != nullptr)
            row.gearboxSetting = (*settings)[static_cast<std::size_t>(choice.train.ratioSlot)];
    }
}

} // namespace morrick
