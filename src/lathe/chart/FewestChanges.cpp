#include "chart/FewestChanges.h"

#include "Failure.h"
#include "StopPoint.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace morrick {

namespace {

GearPlaces PlacesOf(const Train& train, const Mounting* mounting) {
    std::array<std::int32_t, GearPlaces::kMost> g{};
    std::size_t count = 4;
    if (mounting != nullptr && mounting->studs == 2) {
        // On two studs: the driver shaft, stud 1's gears in front and behind, the leadscrew,
        // stud 2's gears behind and in front (an idler in its one layer).
        g = {mounting->driverShaft, 0, 0, mounting->leadscrew, 0, 0};
        for (const ChainGear& gear : ChainGears(*mounting)) {
            if (gear.shaft == 1)
                g[gear.layer == 0 ? 1 : 2] = gear.teeth;
            else if (gear.shaft == 2)
                g[gear.layer == 0 ? 5 : 4] = gear.teeth;
        }
        count = 6;
    } else {
        if (mounting != nullptr)
            g = {mounting->driverShaft, mounting->compound ? mounting->studDriven : mounting->idler,
                 mounting->studDriver, mounting->leadscrew};
        else if (train.compound)
            g = {train.driver1, train.driven1, train.driver2, train.driven2};
        else
            g = {train.driver1, 0, 0, train.driven1};
        if (train.reductions() == 3) {
            // Unmounted, the second stud's pair as a train of three reductions gives it.
            g[4] = train.driven3;
            g[5] = train.driver3;
            count = 6;
        }
    }
    GearPlaces places;
    for (std::size_t p = 0; p < count; ++p)
        places.push_back(g[p]);
    return places;
}

} // namespace

GearPlaces::GearPlaces(std::initializer_list<std::int32_t> gears) {
    for (const std::int32_t teeth : gears)
        push_back(teeth);
}

void GearPlaces::push_back(std::int32_t teeth) {
    if (count_ == kMost)
        throw std::length_error("a train has at most six places");
    gears_[count_++] = teeth;
}

std::vector<std::int32_t> GearPositions(const Train& train, const Mounting* mounting) {
    const GearPlaces places = PlacesOf(train, mounting);
    return {places.begin(), places.end()};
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

// For each set S of places and each set of gears on S, the train of one row with those gears on
// S whose path on is the best (of equal ones, the first). The gears are numbered 0..values-1, and
// a set's key is its gears in base `values`. A set with up to 2^20 keys (24 gears on four places:
// 25^4) holds them in an array, one with more in a hash map.
class BestBySet {
public:
    BestBySet(std::size_t places, std::uint64_t values)
        : values_(values), sets_(std::size_t(1) << places) {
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
    void Keys(std::span<const std::uint32_t> gears, std::span<std::uint64_t> keys) const {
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

    // The train kept for the key, or -1.
    std::int32_t Find(std::size_t set, std::uint64_t key) const {
        const Set& s = sets_[set];
        if (!s.dense.empty()) {
            const Entry& entry = s.dense[key];
            return entry.stamp == stamp_ ? entry.index : -1;
        }
        const auto found = s.sparse.find(key);
        return found == s.sparse.end() ? -1 : found->second;
    }

    // Keeps the train (of the row's, their paths on given) when its path on is better than that
    // of the one kept for the key, or as good and before it in the row.
    void Keep(std::size_t set, std::uint64_t key, std::int32_t index,
              std::span<const PathOn> paths) {
        Set& s = sets_[set];
        const auto better = [&](std::int32_t kept) {
            const PathOn& mine = paths[static_cast<std::size_t>(index)];
            const PathOn& theirs = paths[static_cast<std::size_t>(kept)];
            return mine < theirs || (!(theirs < mine) && index < kept);
        };
        if (!s.dense.empty()) {
            Entry& entry = s.dense[key];
            if (entry.stamp != stamp_ || better(entry.index))
                entry = {stamp_, index};
            return;
        }
        const auto [at, added] = s.sparse.try_emplace(key, index);
        if (!added && better(at->second))
            at->second = index;
    }

private:
    static constexpr std::uint64_t kDenseMost = std::uint64_t(1) << 20;
    struct Entry {
        std::uint32_t stamp = 0;
        std::int32_t index = 0;
    };
    struct Set {
        std::vector<Entry> dense; // empty: the hash map holds the entries
        std::unordered_map<std::uint64_t, std::int32_t> sparse;
    };
    std::uint64_t values_;
    std::vector<Set> sets_;
    std::uint32_t stamp_ = 1;
};

} // namespace

namespace {

// The gears of the choices numbered as first met (0 for an empty place), and the most places a
// choice has.
struct GearNumbers {
    std::size_t places = 0;
    std::unordered_map<std::int32_t, std::uint32_t> number{{0, 0}};

    // Numbers the gears not numbered yet.
    void Number(std::span<const std::int32_t> gears) {
        for (const std::int32_t teeth : gears)
            number.try_emplace(teeth, static_cast<std::uint32_t>(number.size()));
    }

    // Numbers a choice's gears and counts its places.
    void Add(std::span<const std::int32_t> gears) {
        places = std::max(places, gears.size());
        Number(gears);
    }

    // A key holds the gears of every place in 64 bits.
    void Check() const {
        if (places > 16 || std::pow(double(number.size()), double(places)) >= 0x1p63)
            throw std::length_error("too many places and gears to choose among");
    }
};

GearNumbers NumberGears(std::span<const std::vector<ChangeChoice>> rows) {
    GearNumbers numbers;
    for (const std::vector<ChangeChoice>& row : rows)
        for (const ChangeChoice& choice : row)
            numbers.Add(choice.gears);
    numbers.Check();
    return numbers;
}

// The sets of places: the places each leaves out (its changes), and the sets in the order they
// are looked up, from the most places down: once the changes a set adds, over the fewest of the
// row below, exceed the best found, no later set can match it.
struct PlaceSets {
    std::vector<std::int32_t> missing;
    std::vector<std::size_t> byPlaces;
};

PlaceSets SetsOf(std::size_t places) {
    const std::size_t sets = std::size_t(1) << places;
    PlaceSets s{std::vector<std::int32_t>(sets), std::vector<std::size_t>(sets)};
    for (std::size_t set = 0; set < sets; ++set) {
        s.missing[set] = static_cast<std::int32_t>(places) - std::popcount(set);
        s.byPlaces[set] = set;
    }
    std::stable_sort(s.byPlaces.begin(), s.byPlaces.end(),
                     [&](std::size_t a, std::size_t b) { return s.missing[a] < s.missing[b]; });
    return s;
}

// One row's trains as the path looks them up, its buffers kept from row to row: each train's
// gears numbered place by place, the trains in the order of their gears on every place (their
// key on the whole set), so that the largest set's entries are reached in order rather than at
// random (the result is the same in any order). Each one's keys on every set are worked out
// when they are asked for, not kept: a row of two studs has hundreds of thousands of choices, and
// 2^6 keys each.
struct RowKeys {
    std::vector<std::uint32_t> gears;
    std::vector<std::uint64_t> whole;
    std::vector<std::uint32_t> order;
    std::size_t places = 0;

    void Fill(std::span<const ChangeChoice> row, const GearNumbers& numbers) {
        const std::size_t count = row.size();
        places = numbers.places;
        gears.assign(count * places, 0);
        whole.resize(count);
        for (std::size_t c = 0; c < count; ++c) {
            const ChangeChoice& choice = row[c];
            if (choice.gears.size() > places)
                throw std::logic_error("a choice of more places than were counted");
            for (std::size_t p = 0; p < choice.gears.size(); ++p)
                gears[c * places + p] = numbers.number.at(choice.gears[p]);
            whole[c] = 0;
            for (std::size_t p = places; p-- > 0;)
                whole[c] = whole[c] * numbers.number.size() + gears[c * places + p];
        }
        order.resize(count);
        for (std::size_t c = 0; c < count; ++c)
            order[c] = static_cast<std::uint32_t>(c);
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return whole[a] < whole[b]; });
    }

    // The keys on every set of the choice at the place given in the order.
    void Keys(std::size_t at, const BestBySet& best, std::span<std::uint64_t> keys) const {
        best.Keys(std::span<const std::uint32_t>(gears.data() + order[at] * places, places), keys);
    }
};

// The best path on from a train of the given keys over the row below (its paths on, their
// fewest changes): the least over the sets of places of the best kept for the train's gears on
// the set, plus the places the set leaves out. The empty set matches every train below, so one
// is always found.
PathOn BestPathOn(std::span<const std::uint64_t> keys, const BestBySet& best, const PlaceSets& sets,
                  const std::vector<PathOn>& below, std::int32_t fewestBelow) {
    PathOn least{std::numeric_limits<std::int32_t>::max(), 0, -1};
    for (const std::size_t set : sets.byPlaces) {
        if (fewestBelow + sets.missing[set] > least.changes)
            break;
        const std::int32_t index = best.Find(set, keys[set]);
        if (index < 0)
            continue;
        const PathOn& after = below[static_cast<std::size_t>(index)];
        const PathOn via{after.changes + sets.missing[set], after.error, index};
        if (via < least || (!(least < via) && via.next < least.next))
            least = via;
    }
    return least;
}

// The first of the best of a row's paths on.
std::size_t BestOf(std::span<const PathOn> on) {
    std::size_t best = 0;
    for (std::size_t other = 1; other < on.size(); ++other)
        if (on[other] < on[best])
            best = other;
    return best;
}

// Each choice's best path on over the rows below, the rows taken from the last one up: only the
// row below's paths on and their tables are kept, so that a chart of any length takes the same
// memory (beyond what the caller keeps of the paths).
class UpwardPaths {
public:
    explicit UpwardPaths(const GearNumbers& numbers)
        : numbers_(numbers), sets_(SetsOf(numbers.places)),
          best_(numbers.places, numbers.number.size()), keys_(sets_.missing.size()) {}

    // Takes the row above those taken (a row with choices, their gears among the numbers'):
    // each choice's best path on, its next the index in the row taken before; valid until the
    // next row is taken.
    std::span<const PathOn> TakeRowAbove(std::span<const ChangeChoice> row) {
        row_.Fill(row, numbers_);
        on_.resize(row.size());
        for (std::size_t at = 0; at < row.size(); ++at) {
            const std::uint32_t c = row_.order[at];
            PathOn mine{0, 0, -1};
            if (taken_) {
                row_.Keys(at, best_, keys_);
                mine = BestPathOn(keys_, best_, sets_, below_, fewestBelow_);
            }
            mine.error = row[c].error + mine.error;
            on_[c] = mine;
        }
        KeepRow();
        return below_;
    }

private:
    // The row just worked out becomes the row below: its fewest changes, and its tables.
    void KeepRow() {
        best_.NextRow();
        fewestBelow_ = std::numeric_limits<std::int32_t>::max();
        for (const PathOn& path : on_)
            fewestBelow_ = std::min(fewestBelow_, path.changes);
        for (std::size_t at = 0; at < on_.size(); ++at) {
            row_.Keys(at, best_, keys_);
            for (std::size_t set = 0; set < keys_.size(); ++set)
                best_.Keep(set, keys_[set], static_cast<std::int32_t>(row_.order[at]), on_);
        }
        below_.swap(on_);
        taken_ = true;
    }

    GearNumbers numbers_;
    PlaceSets sets_;
    BestBySet best_;
    RowKeys row_;
    std::vector<std::uint64_t> keys_;
    std::vector<PathOn> on_;
    std::vector<PathOn> below_;    // the paths on of the row taken last
    std::int32_t fewestBelow_ = 0; // the fewest changes of those paths
    bool taken_ = false;
};

} // namespace

ChangePath FewestChangesPath(std::span<const std::vector<ChangeChoice>> rows) {
    UpwardPaths up(NumberGears(rows));
    // Each row's choices' next; top, the paths on of the first row with choices.
    std::vector<std::vector<std::int32_t>> next(rows.size());
    std::span<const PathOn> top;
    std::size_t first = rows.size();
    for (std::size_t r = rows.size(); r-- > 0;) {
        StopPoint();
        if (rows[r].empty())
            continue;
        top = up.TakeRowAbove(rows[r]);
        for (const PathOn& path : top)
            next[r].push_back(path.next);
        first = r;
    }
    ChangePath path;
    path.chosen.assign(rows.size(), -1);
    if (first == rows.size())
        return path;
    std::int32_t c = static_cast<std::int32_t>(BestOf(top));
    path.changes = top[static_cast<std::size_t>(c)].changes;
    for (std::size_t r = first;;) {
        path.chosen[r] = c;
        c = next[r][static_cast<std::size_t>(c)];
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

// Which of a row's choices has given gears on every place: an open-addressing hash table, kept
// from row to row (Clear forgets the entries without freeing anything).
class PlacesIndex {
public:
    void Clear() {
        ++stamp_;
        used_ = 0;
    }

    // The index kept for the places, or nullptr.
    std::uint32_t* Find(const GearPlaces& places) {
        if (slots_.empty())
            return nullptr;
        for (std::size_t at = Hash(places);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.stamp != stamp_)
                return nullptr;
            if (slot.places == places)
                return &slot.index;
        }
    }

    // Keeps the index for places not yet kept; false when they were.
    bool Add(const GearPlaces& places, std::uint32_t index) {
        if ((used_ + 1) * 2 > slots_.size())
            Grow();
        for (std::size_t at = Hash(places);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.stamp != stamp_) {
                slot = {stamp_, index, places};
                ++used_;
                return true;
            }
            if (slot.places == places)
                return false;
        }
    }

private:
    struct Slot {
        std::uint32_t stamp = 0;
        std::uint32_t index = 0;
        GearPlaces places;
    };

    std::size_t Hash(const GearPlaces& places) const {
        std::uint64_t hash = places.size();
        for (const std::int32_t teeth : places)
            hash = (hash ^ static_cast<std::uint32_t>(teeth)) * 0x9E3779B97F4A7C15u;
        return static_cast<std::size_t>(hash >> 20) & (slots_.size() - 1);
    }

    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(1024, slots_.size() * 2));
        old.swap(slots_);
        const std::uint32_t live = stamp_;
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.stamp == live)
                Add(slot.places, slot.index);
    }

    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 1;
    std::size_t used_ = 0;
};

// What the path needs of a train's mountings, whatever the gearbox ratio: the gears by place of
// each one that fits, in FitTrain's order (none when it does not fit), and how many gears they
// take. Kept by gear slots from row to row, up to a bound, compact, since a chart of two studs
// weighs hundreds of thousands of trains: each place holds the number of its gear's teeth among the
// gear set's (0 an empty place), a byte.
class FitsByGearSlots {
public:
    struct Packed {
        std::array<std::uint8_t, GearPlaces::kMost> gears{};
        std::uint8_t count = 0;
    };
    struct Fits {
        const Packed* first = nullptr;
        std::uint16_t count = 0;
        std::int8_t gears = 0; // Train::mountedGears
    };

    FitsByGearSlots(const BanjoGeometry* banjo, std::span<const std::int32_t> gears)
        : banjo_(banjo), gears_(gears) {
        for (const std::int32_t teeth : gears)
            if (std::find(teeth_.begin(), teeth_.end(), teeth) == teeth_.end())
                teeth_.push_back(teeth);
    }

    // The train's mountings that fit; without a banjo, one: the train as GearPositions places it.
    Fits Of(const Train& train) {
        if (banjo_ == nullptr) {
            unmounted_ = Pack(PlacesOf(train, nullptr));
            return {&unmounted_, 1, 0};
        }
        std::uint64_t key = 0;
        for (const std::int8_t slot : train.gearSlots)
            key = key << 8 | static_cast<std::uint8_t>(slot);
        for (const std::int8_t slot : train.thirdSlots)
            key = key << 8 | static_cast<std::uint8_t>(slot);
        if (const auto found = known_.find(key); found != known_.end())
            return FitsOf(found->second);
        if (Full()) {
            // Those kept become the older ones, the older ones are forgotten.
            known_.swap(older_);
            known_.clear();
            places_.swap(olderPlaces_);
            places_.clear();
        }
        Known& known = known_[key];
        known.first = static_cast<std::uint32_t>(places_.size());
        if (const auto old = older_.find(key); old != older_.end()) {
            const auto first = olderPlaces_.begin() + old->second.first;
            places_.insert(places_.end(), first, first + old->second.count);
            known.gears = old->second.gears;
        } else {
            ForEachFittingMounting(train, gears_, *banjo_, [&](const Mounting& m) {
                places_.push_back(Pack(PlacesOf(train, &m)));
                known.gears = static_cast<std::int8_t>(m.gears());
            });
        }
        known.count = static_cast<std::uint16_t>(places_.size() - known.first);
        return FitsOf(known);
    }

    // The gears by place of the mounting of the number given.
    GearPlaces Places(const Fits& fits, std::size_t mounting) const {
        const Packed& packed = fits.first[mounting];
        GearPlaces places;
        for (std::size_t p = 0; p < packed.count; ++p)
            places.push_back(teeth_[packed.gears[p]]);
        return places;
    }

private:
    // The trains and mountings kept at most: once there are as many, they become the older ones
    // and the older ones are forgotten (a train's worked out again are the same); a train found
    // among the older ones is kept again. So the fits of a chart of any length take some 70 MB
    // at most (a train kept some 40 bytes, a mounting 7), while the default series on the sample
    // gear set with two studs (530,000 trains, 1.3 million mountings) finds nearly all it asks.
    static constexpr std::size_t kMostTrains = std::size_t(1) << 19;
    static constexpr std::size_t kMostMountings = std::size_t(1) << 21;

    bool Full() const { return known_.size() >= kMostTrains || places_.size() >= kMostMountings; }

    struct Known {
        std::uint32_t first = 0;
        std::uint16_t count = 0;
        std::int8_t gears = 0;
    };

    Fits FitsOf(const Known& known) const {
        return {places_.data() + known.first, known.count, known.gears};
    }

    // Every gear of a mounting is one of the set's (or 0).
    Packed Pack(const GearPlaces& places) const {
        Packed packed;
        for (const std::int32_t teeth : places) {
            const auto at = std::find(teeth_.begin(), teeth_.end(), teeth);
            if (at == teeth_.end())
                throw std::logic_error("a mounted gear that is not the gear set's");
            packed.gears[packed.count++] = static_cast<std::uint8_t>(at - teeth_.begin());
        }
        return packed;
    }

    const BanjoGeometry* banjo_;
    std::span<const std::int32_t> gears_;
    std::vector<std::int32_t> teeth_{0}; // 0, then the gear set's tooth counts, each once
    std::unordered_map<std::uint64_t, Known> known_;
    std::vector<Packed> places_;
    std::unordered_map<std::uint64_t, Known> older_;
    std::vector<Packed> olderPlaces_;
    Packed unmounted_;
};

// One choice of a row: a train of the row's (its index) in one of its mountings that fit (its
// number in FitTrain's order, FitTrainTo's).
struct Choice {
    std::uint32_t train = 0;
    std::uint16_t mounting = 0;
};

// Gathers a thread's trains within the error, each in every mounting that fits, of each set of
// gears by place only the choice the chart prefers. For a metric thread each train's pitch is
// worked out as the listing would, so that a train cutting 0 TPI stops the search with the
// calculation's fault.
class ChoiceSink final : public EveryTrainSink {
public:
    ChoiceSink(bool metricThread, std::int32_t starts, FitsByGearSlots& fits, PlacesIndex& byPlaces)
        : metricThread_(metricThread), starts_(starts), fits_(fits), byPlaces_(byPlaces) {
        byPlaces_.Clear();
    }

    // Whether the train could be taken: in one of its mountings, no choice with the same gears
    // on every place is preferred to it.
    bool Wants(const Train& found) override {
        const FitsByGearSlots::Fits mountings = fits_.Of(found);
        Train train = found;
        train.mountedGears = mountings.gears;
        for (std::size_t m = 0; m < mountings.count; ++m) {
            const std::uint32_t* at = byPlaces_.Find(fits_.Places(mountings, m));
            if (at == nullptr || Prefers(train, m, choices[*at]))
                return true;
        }
        return false;
    }

    void Listed(const Train& found) override {
        if (metricThread_ && !(std::fabs(found.tpi) > 1E-300))
            CutValue(found, true);
        const FitsByGearSlots::Fits mountings = fits_.Of(found);
        Train train = found;
        train.mountedGears = mountings.gears;
        std::optional<std::uint32_t> index;
        const auto own = [&] {
            if (!index) {
                index = static_cast<std::uint32_t>(trains.size());
                trains.push_back(train);
            }
            return *index;
        };
        for (std::size_t m = 0; m < mountings.count; ++m) {
            const GearPlaces places = fits_.Places(mountings, m);
            if (byPlaces_.Add(places, static_cast<std::uint32_t>(choices.size())))
                choices.push_back({own(), static_cast<std::uint16_t>(m)});
            else if (Choice& kept = choices[*byPlaces_.Find(places)]; Prefers(train, m, kept))
                kept = {own(), static_cast<std::uint16_t>(m)};
        }
    }

    // Whether one choice comes before another in the chart's order: its train by Precedes, then
    // its mounting.
    bool Before(const Choice& a, const Choice& b) const {
        return a.train == b.train ? a.mounting < b.mounting
                                  : Precedes(trains[a.train], trains[b.train], starts_);
    }

    std::vector<Train> trains;
    std::vector<Choice> choices;

private:
    bool Prefers(const Train& train, std::size_t mounting, const Choice& kept) const {
        const Train& theirs = trains[kept.train];
        if (Precedes(train, theirs, starts_))
            return true;
        return !Precedes(theirs, train, starts_) && mounting < kept.mounting;
    }

    bool metricThread_;
    std::int32_t starts_;
    FitsByGearSlots& fits_;
    PlacesIndex& byPlaces_;
};

// A row's choices for the path: each train once, and its choices in the chart's order (Before,
// which is total: no two trains share a visit), with their gears by place and errors.
struct RowChoices {
    std::vector<Train> trains;
    std::vector<Choice> choices;
};

void TakeInOrder(ChoiceSink& sink, FitsByGearSlots& fits, RowChoices& row,
                 std::vector<ChangeChoice>& forPath) {
    std::sort(sink.choices.begin(), sink.choices.end(),
              [&](const Choice& a, const Choice& b) { return sink.Before(a, b); });
    forPath.reserve(sink.choices.size());
    for (const Choice& choice : sink.choices) {
        const Train& train = sink.trains[choice.train];
        forPath.push_back({fits.Places(fits.Of(train), choice.mounting), train.error});
    }
    row.trains = std::move(sink.trains);
    row.choices = std::move(sink.choices);
}

bool SameGearSlots(const Train& a, const Train& b) {
    return a.gearSlots == b.gearSlots && a.thirdSlots == b.thirdSlots;
}

// A row's choices: its trains within the error in their mountings; should the search fault, or
// find none (as the chart's own search did not), the row's own train as the chart mounts it.
void GatherRow(const ChartRow& row, BestTrainFinder& finder, FitsByGearSlots& fits,
               PlacesIndex& byPlaces, RowChoices& choices, std::vector<ChangeChoice>& forPath) {
    ChoiceSink sink(row.thread.metric, row.thread.starts, fits, byPlaces);
    try {
        finder.Every(row.thread, sink);
    } catch (const Failure&) {
        sink.choices.clear();
    }
    if (sink.choices.empty()) {
        const Mounting* mounting = row.mounting ? &*row.mounting : nullptr;
        choices.trains = {*row.best};
        choices.choices = {{0, 0}};
        forPath = {{PlacesOf(*row.best, mounting), row.best->error}};
        return;
    }
    TakeInOrder(sink, fits, choices, forPath);
}

// A row's choice on the path: the train, and its mounting's number in FitTrain's order.
struct Chosen {
    std::size_t row = 0;
    Train train;
    std::uint16_t mounting = 0;
};

// The paths on from the rows taken so far, the rows taken from the last one up: the row taken
// last in full, and below it only the choices that a path from it goes through, each linked to
// the one it goes on to. A choice of the row below that no choice of the row above goes on to is
// let go as soon as the row above is taken, and with it every choice below that only it went on
// to, so that the links kept are few whatever the rows' choices.
class PathsOn {
public:
    // Takes the row above those taken: its index, its choices, their paths on (UpwardPaths').
    void TakeRowAbove(std::size_t r, RowChoices&& row, std::span<const PathOn> on) {
        std::vector<std::int32_t> next(on.size(), -1);
        if (taken_) {
            linkOf_.assign(held_.choices.size(), -1);
            for (std::size_t c = 0; c < on.size(); ++c) {
                const auto below = static_cast<std::size_t>(on[c].next);
                if (linkOf_[below] < 0)
                    linkOf_[below] = Link(below);
                ++links_[static_cast<std::size_t>(linkOf_[below])].refs;
                next[c] = linkOf_[below];
            }
            for (std::size_t c = 0; c < linkOf_.size(); ++c)
                if (linkOf_[c] < 0)
                    LetGo(heldNext_[c]);
        }
        held_ = std::move(row);
        heldRow_ = r;
        heldNext_ = std::move(next);
        taken_ = true;
    }

    // The path from the row taken last (its paths on given again): its best choice (of equal
    // ones the first), then the choice each goes on to.
    std::vector<Chosen> Path(std::span<const PathOn> on) const {
        const std::size_t c = BestOf(on);
        const Choice& choice = held_.choices[c];
        std::vector<Chosen> path = {{heldRow_, held_.trains[choice.train], choice.mounting}};
        for (std::int32_t at = heldNext_[c]; at >= 0;) {
            const Linked& link = links_[static_cast<std::size_t>(at)];
            path.push_back({link.row, link.train, link.mounting});
            at = link.next;
        }
        return path;
    }

private:
    struct Linked {
        Train train;
        std::size_t row = 0;
        std::uint16_t mounting = 0;
        std::int32_t next = -1; // the link it goes on to, -1 at the last row
        std::int32_t refs = 0;  // the choices and links that go on to it
    };

    // A link for a choice of the row held, which takes over its going on.
    std::int32_t Link(std::size_t c) {
        const Choice& choice = held_.choices[c];
        const Linked link{held_.trains[choice.train], heldRow_, choice.mounting, heldNext_[c], 0};
        if (free_.empty()) {
            links_.push_back(link);
            return static_cast<std::int32_t>(links_.size() - 1);
        }
        const std::int32_t at = free_.back();
        free_.pop_back();
        links_[static_cast<std::size_t>(at)] = link;
        return at;
    }

    // One fewer goes on to the link; with none, it is let go and so is the one it goes on to.
    void LetGo(std::int32_t at) {
        while (at >= 0) {
            Linked& link = links_[static_cast<std::size_t>(at)];
            if (--link.refs > 0)
                return;
            free_.push_back(at);
            at = link.next;
        }
    }

    std::vector<Linked> links_;
    std::vector<std::int32_t> free_; // links let go, to be used again
    RowChoices held_;                // the row taken last
    std::size_t heldRow_ = 0;
    std::vector<std::int32_t> heldNext_; // the link each of its choices goes on to, -1 none
    std::vector<std::int32_t> linkOf_;   // the link made for each choice of the row held, -1 none
    bool taken_ = false;
};

// The gears a chart's choices can have: the lathe's, and the rows' own trains' as the chart
// mounts them (a row whose search finds nothing keeps its own); six places on two studs (and
// for trains of three reductions), else the most the rows' own trains have.
GearNumbers ChartGearNumbers(std::span<const ChartRow> rows, std::span<const std::int32_t> gears,
                             int studs) {
    GearNumbers numbers;
    numbers.places = studs == 2 ? GearPlaces::kMost : 4;
    numbers.Number(gears);
    for (const ChartRow& row : rows)
        if (row.best)
            numbers.Add(PlacesOf(*row.best, row.mounting ? &*row.mounting : nullptr));
    numbers.Check();
    return numbers;
}

// Shows the choice on its row, with the gearbox setting of its ratio slot.
void TakeChosen(ChartRow& row, const Chosen& chosen, const Lathe& lathe,
                std::span<const std::int32_t> gears, const BanjoGeometry* banjo) {
    const Train& train = chosen.train;
    // The mounting shown is worked out again for the train chosen, as the chart's own.
    if (banjo != nullptr && (!row.best || !SameGearSlots(*row.best, train) || chosen.mounting != 0))
        row.mounting = FitTrainTo(train, gears, *banjo, chosen.mounting).last();
    row.fitting = chosen.mounting;
    row.best = train;
    row.gearboxSetting = lathe.gearboxSettings[static_cast<std::size_t>(train.ratioSlot)];
}

} // namespace

void ChooseFewestChanges(std::vector<ChartRow>& rows, const Lathe& lathe,
                         const ChartProgress& progress) {
    TCalcInput input = lathe.input;
    input.maxError = ChartMaxError(lathe.input.maxError);
    const int studs = lathe.banjo ? lathe.banjo->studs : 1;
    const BanjoGeometry* banjo = LimitingBanjo(lathe.banjo ? &*lathe.banjo : nullptr);
    FitsByGearSlots fits(banjo, input.gears);
    PlacesIndex byPlaces;
    BestTrainFinder finder(input, studs);
    // From the last row up, each row's choices gathered and let go once the row above is taken.
    UpwardPaths up(ChartGearNumbers(rows, input.gears, studs));
    PathsOn paths;
    RowChoices choices;
    std::vector<ChangeChoice> forPath;
    std::span<const PathOn> top;
    for (std::size_t done = 0; done < rows.size(); ++done) {
        if (progress)
            progress(static_cast<int>(done), static_cast<int>(rows.size()));
        StopPoint();
        const std::size_t r = rows.size() - 1 - done;
        if (!rows[r].best)
            continue;
        forPath.clear();
        GatherRow(rows[r], finder, fits, byPlaces, choices, forPath);
        top = up.TakeRowAbove(forPath);
        paths.TakeRowAbove(r, std::move(choices), top);
    }
    if (top.empty())
        return;
    for (const Chosen& chosen : paths.Path(top))
        TakeChosen(rows[chosen.row], chosen, lathe, input.gears, banjo);
}

std::vector<ChartRow> WorkOutChart(const Lathe& lathe, const ChartWanted& wanted,
                                   const ChartProgress& progress) {
    std::vector<ChartRow> rows = MakeChart(lathe, wanted.threads, wanted.driftOver, progress);
    // The fewest changes go over the threads a second time, with the progress anew.
    if (wanted.fewestChanges)
        ChooseFewestChanges(rows, lathe, progress);
    return rows;
}

} // namespace morrick
