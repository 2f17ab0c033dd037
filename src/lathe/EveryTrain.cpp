#include "EveryTrain.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morrick {

namespace {

// Passes on the first arrangement of each train of a ratio slot. Slots holding the same teeth
// share a class (the first such slot), so a train is a pair of driven classes and a pair of
// driver classes, each without order, and the trains of a ratio seen so far fit in a bit set.
class DistinctTrains final : public TrainSink {
public:
    DistinctTrains(const TCalcInput& input, TrainSink& sink)
        : sink_(sink), compound_(kPairs * kPairs / 64 + 1), simple_{} {
        for (int s = 1; s <= kGearSlots; ++s) {
            const std::int32_t teeth = std::max(input.gears[s], 1);
            class_[s] = s;
            for (int first = 1; first < s; ++first)
                if (std::max(input.gears[first], 1) == teeth) {
                    class_[s] = first;
                    break;
                }
        }
    }

    void Listed(const Train& train) override {
        if (train.ratioSlot != ratioSlot_) {
            std::fill(compound_.begin(), compound_.end(), 0);
            simple_ = {};
            ratioSlot_ = train.ratioSlot;
        }
        const auto& s = train.gearSlots;
        std::size_t bit;
        std::uint64_t* word;
        if (train.compound) {
            bit = Pair(class_[s[0]], class_[s[1]]) * kPairs + Pair(class_[s[2]], class_[s[3]]);
            word = &compound_[bit / 64];
        } else {
            bit = static_cast<std::size_t>((class_[s[0]] - 1) * kGearSlots + class_[s[3]] - 1);
            word = &simple_[bit / 64];
        }
        const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
        if (*word & mask)
            return;
        *word |= mask;
        ++count;
        sink_.Listed(train);
    }
    void Note(std::string_view) override {}

    std::int32_t count = 0;

private:
    // Unordered pairs of classes 1..24, equal ones included.
    static constexpr std::size_t kPairs = kGearSlots * (kGearSlots + 1) / 2;
    static std::size_t Pair(int a, int b) {
        const auto low = static_cast<std::size_t>(std::min(a, b) - 1);
        const auto high = static_cast<std::size_t>(std::max(a, b) - 1);
        return high * (high + 1) / 2 + low;
    }

    TrainSink& sink_;
    std::array<int, kGearSlots + 1> class_{};
    std::vector<std::uint64_t> compound_;
    std::array<std::uint64_t, (kGearSlots * kGearSlots + 63) / 64> simple_;
    int ratioSlot_ = 0;
};

} // namespace

bool FirstOfItsTrain(const TCalcInput& input, const Train& arrangement) {
    const auto& gear = input.gears;
    const auto& at = arrangement.gearSlots;
    const auto within = [&](double tpi) {
        return PercentErrorOf(input.requiredTpi, tpi) < input.maxError;
    };
    if (!arrangement.compound) {
        for (int i = 1; i <= at[0]; ++i)
            for (int l = 1; l <= (i == at[0] ? at[3] - 1 : kGearSlots); ++l)
                if (gear[i] == arrangement.driven1 && gear[l] == arrangement.driver1 &&
                    within(SimpleTpiOf(input.leadTpi, gear[i], gear[l], arrangement.ratio)))
                    return false;
        return true;
    }
    // The other gear of a pair whose one gear has these teeth, or 0 when neither has them.
    const auto partner = [](std::int32_t teeth, std::int32_t first, std::int32_t second) {
        return teeth == first ? second : teeth == second ? first : 0;
    };
    const std::array<int, 4> visit{at[0], at[1], at[2], at[3]};
    for (int i = 1; i <= at[0]; ++i) {
        const std::int32_t b = partner(gear[i], arrangement.driven1, arrangement.driven2);
        for (int j = 1; b != 0 && j <= kGearSlots; ++j) {
            if (j == i || gear[j] != b)
                continue;
            for (int k = 1; k <= kGearSlots; ++k) {
                const std::int32_t d = partner(gear[k], arrangement.driver1, arrangement.driver2);
                if (k == i || k == j || d == 0)
                    continue;
                for (int l = 1; l <= kGearSlots; ++l) {
                    if (l == i || l == j || l == k || gear[l] != d ||
                        !(std::array<int, 4>{i, j, k, l} < visit))
                        continue;
                    if (within(CompoundTpiOf(input.leadTpi, gear[i], b, gear[k], d,
                                             arrangement.ratio)))
                        return false;
                }
            }
        }
    }
    return true;
}

std::int32_t FindEveryTrain(const TCalcInput& input, TrainSink& sink) {
    DistinctTrains distinct(input, sink);
    FindEveryArrangement(input, distinct);
    return distinct.count;
}

} // namespace morrick
