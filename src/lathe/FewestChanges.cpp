#include "FewestChanges.h"

#include "Failure.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace morrick {

namespace {

// The places of GearPositions without a vector: the most a train has, those past `count` 0.
constexpr std::size_t kMostPlaces = 6;
struct Places {
    std::array<std::int32_t, kMostPlaces> gears{};
    std::size_t count = 0;

    bool operator==(const Places&) const = default;
};

Places PlacesOf(const Train& train, const Mounting* mounting) {
    Places places;
    auto& g = places.gears;
    if (mounting != nullptr)
        g = {mounting->driverShaft, mounting->compound ? mounting->studDriven : mounting->idler,
             mounting->studDriver, mounting->leadscrew};
    else if (train.compound)
        g = {train.driver1, train.driven1, train.driver2, train.driven2};
    else
        g = {train.driver1, 0, 0, train.driven1};
    places.count = 4;
    if (train.reductions() == 3) {
        g[4] = train.driven3;
        g[5] = train.driver3;
        places.count = 6;
    }
    return places;
}

} // namespace

std::vector<std::int32_t> GearPositions(const Train& train, const Mounting* mounting) {
    const Places places = PlacesOf(train, mounting);
    return {places.gears.begin(), places.gears.begin() + places.count};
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
// row with those gears on S. The gears are numbered 0..values-1, and a set's key is its gears in
// base `values`. A set with few keys holds its entries in an array (24 gears on three places:
// 25^3 keys), one with more (the whole train: 25^4) in a hash map, which holds no more than a
// row's trains and so stays small enough to be quick to reach.
class BestBySet {
public:
    struct Entry {
        double error = 0;
        std::int32_t changes = 0;
        std::int32_t index = 0;
        std::uint32_t stamp = 0;
    };

    BestBySet(std::size_t places, std::uint64_t values)
        : places_(places), values_(values), sets_(std::size_t(1) << places) {
        for (std::size_t set = 0; set < sets_.size(); ++set) {
            std::uint64_t keys = 1;
            for (int n = std::popcount(set); n > 0 && keys <= kDenseMost; --n)
                keys *= values;
            if (keys <= kDenseMost)
                sets_[set].dense.resize(keys);
        }
    }

    // The keys of a train's gears (numbered) on every set of places, by set. Unique within a
    // set while 64 bits hold values^places.
    void Keys(std::span<const std::uint32_t> gears, std::vector<std::uint64_t>& keys) const {
        keys.resize(sets_.size());
        keys[0] = 0;
        for (std::size_t set = 1; set < keys.size(); ++set)
            keys[set] = keys[set & (set - 1)] * values_ +
                        gears[static_cast<std::size_t>(std::countr_zero(set))];
    }

    // Forgets every entry: a new row's trains come in.
    void NextRow() {
        ++stamp_;
        for (Set& set : sets_)
            set.sparse.clear();
    }

    const Entry* Find(std::size_t set, std::uint64_t key) const {
        const Set& s = sets_[set];
        if (!s.dense.empty()) {
            const Entry& entry = s.dense[key];
            return entry.stamp == stamp_ ? &entry : nullptr;
        }
        const auto found = s.sparse.find(key);
        return found == s.sparse.end() ? nullptr : &found->second;
    }

    // Keeps the path when it is better than the one kept for the key; of equal ones, the first.
    void Keep(std::size_t set, std::uint64_t key, const PathOn& path, std::int32_t index) {
        Set& s = sets_[set];
        Entry& entry = s.dense.empty() ? s.sparse[key] : s.dense[key];
        if (entry.stamp != stamp_ || path < PathOn{entry.changes, entry.error, -1})
            entry = {path.error, path.changes, index, stamp_};
    }

private:
    static constexpr std::uint64_t kDenseMost = std::uint64_t(1) << 16;
    struct Set {
        std::vector<Entry> dense; // empty: the hash map holds the entries
        std::unordered_map<std::uint64_t, Entry> sparse;
    };
    std::size_t places_;
    std::uint64_t values_;
    std::vector<Set> sets_;
    std::uint32_t stamp_ = 1;
};

} // namespace

ChangePath FewestChangesPath(std::span<const std::vector<ChangeChoice>> rows) {
    ChangePath path;
    path.chosen.assign(rows.size(), -1);
    // The gears numbered as first met (0 for an empty place).
    std::size_t places = 0;
    std::unordered_map<std::int32_t, std::uint32_t> number{{0, 0}};
    for (const std::vector<ChangeChoice>& row : rows)
        for (const ChangeChoice& choice : row) {
            places = std::max(places, choice.gears.size());
            for (const std::int32_t teeth : choice.gears)
                number.try_emplace(teeth, static_cast<std::uint32_t>(number.size()));
        }
    // A key holds the gears of every place in 64 bits.
    if (places > 16 || std::pow(double(number.size()), double(places)) >= 0x1p63)
        throw std::length_error("too many places and gears to choose among");
    const std::size_t sets = std::size_t(1) << places;
    std::vector<std::int32_t> missing(sets); // the places a set leaves out: its changes
    for (std::size_t set = 0; set < sets; ++set)
        missing[set] = static_cast<std::int32_t>(places) - std::popcount(set);

    // From the last row up: each choice's best path on over the rows below.
    BestBySet best(places, number.size());
    std::vector<std::vector<PathOn>> on(rows.size());
    std::vector<std::uint32_t> gears(places);
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> rowKeys;
    bool below = false; // a row below has choices
    for (std::size_t r = rows.size(); r-- > 0;) {
        if (rows[r].empty())
            continue;
        rowKeys.clear();
        for (const ChangeChoice& choice : rows[r]) {
            std::fill(gears.begin(), gears.end(), 0);
            for (std::size_t p = 0; p < choice.gears.size(); ++p)
                gears[p] = number.at(choice.gears[p]);
            best.Keys(gears, keys);
            rowKeys.insert(rowKeys.end(), keys.begin(), keys.end());
            PathOn mine{0, 0, -1};
            if (below) {
                // The empty set matches every train below, so one is always found.
                PathOn least{std::numeric_limits<std::int32_t>::max(), 0, -1};
                for (std::size_t set = 0; set < sets; ++set) {
                    const auto* entry = best.Find(set, keys[set]);
                    if (entry == nullptr)
                        continue;
                    const PathOn via{entry->changes + missing[set], entry->error, entry->index};
                    if (via < least || (!(least < via) && via.next < least.next))
                        least = via;
                }
                mine = least;
            }
            mine.error = choice.error + mine.error;
            on[r].push_back(mine);
        }
        best.NextRow();
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            for (std::size_t set = 0; set < sets; ++set)
                best.Keep(set, rowKeys[c * sets + set], on[r][c], static_cast<std::int32_t>(c));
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
class ChoiceSink final : public EveryTrainSink {
public:
    struct Choice {
        Train train;
        Places places;
        const Mounting* mounting = nullptr;
    };

    ChoiceSink(bool metricThread, const BanjoGeometry* banjo, std::span<const std::int32_t> gears,
               std::unordered_map<std::uint64_t, std::unique_ptr<TrainFit>>& fits)
        : metricThread_(metricThread), banjo_(banjo), gears_(gears), fits_(fits) {}

    // Whether the train could be taken: it fits, and no train with the same gears on every
    // place is preferred to it.
    bool Wants(const Train& train) override {
        const Mounting* mounting = nullptr;
        if (banjo_ != nullptr) {
            const TrainFit& fit = FitOf(train);
            if (!fit.fits())
                return false;
            mounting = &fit.last();
        }
        const auto at = byPlaces_.find(PlacesOf(train, mounting));
        return at == byPlaces_.end() || Precedes(train, choices[at->second].train);
    }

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
        const Places places = PlacesOf(train, mounting);
        const auto [at, added] = byPlaces_.try_emplace(places, choices.size());
        if (added)
            choices.push_back({train, places, mounting});
        else if (Precedes(train, choices[at->second].train))
            choices[at->second] = {train, places, mounting};
    }

    std::vector<Choice> choices;

private:
    struct PlacesHash {
        std::size_t operator()(const Places& places) const {
            std::size_t hash = places.count;
            for (const std::int32_t teeth : places.gears)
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
    std::unordered_map<Places, std::size_t, PlacesHash> byPlaces_;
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
    BestTrainFinder finder(input);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (progress)
            progress(static_cast<int>(r), static_cast<int>(rows.size()));
        const ChartRow& row = rows[r];
        if (!row.best)
            continue;
        ChoiceSink sink(row.thread.metric, banjo, input.gears, fits);
        try {
            finder.Every(row.thread, sink);
        } catch (const Failure&) {
            // The chart's own search of the thread did not fault; should this one, the row
            // keeps the chart's train.
            sink.choices.clear();
        }
        if (sink.choices.empty()) {
            const Mounting* mounting = row.mounting ? &*row.mounting : nullptr;
            sink.choices.push_back({*row.best, PlacesOf(*row.best, mounting), mounting});
        }
        std::stable_sort(sink.choices.begin(), sink.choices.end(),
                         [](const ChoiceSink::Choice& a, const ChoiceSink::Choice& b) {
                             return Precedes(a.train, b.train);
                         });
        for (const ChoiceSink::Choice& choice : sink.choices)
            choices[r].push_back(
                {GearPositions(choice.train, choice.mounting), choice.train.error});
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
