// The chart's train for a thread, looked up from the thread outwards, against the best of every
// train the whole search reports: on random lathes, faults included, and on a large gearbox.
#include "Failure.h"
#include "RandomLathe.h"
#include "ReferenceSearch.h"
#include "TestSupport.h"
#include "chart/Chart.h"
#include "search/EveryTrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Show;

struct Pick {
    std::optional<Train> best;
    std::optional<std::string> failure;
};

Pick Looked(BestTrainFinder& finder, const ChartThread& thread) {
    Pick pick;
    try {
        pick.best = finder.Best(thread);
    } catch (const Failure& failure) {
        pick.failure = failure.what();
    }
    return pick;
}

// With two studs, the trains of three reductions are reported after the others.
Pick Whole(const TCalcInput& lathe, const ChartThread& thread, int studs) {
    Pick pick;
    try {
        BestTrainSink sink(thread.metric, nullptr, {}, thread.starts);
        FindEveryTrain(ThreadInput(lathe, thread), sink);
        if (studs == 2)
            FindEveryThreeTrain(ThreadInput(lathe, thread), sink);
        pick.best = sink.best();
    } catch (const Failure& failure) {
        pick.failure = failure.what();
    }
    return pick;
}

std::string Show(const Pick& pick) {
    if (pick.failure)
        return "fault " + *pick.failure;
    if (!pick.best)
        return "none";
    const auto& s = pick.best->gearSlots;
    const auto& t = pick.best->thirdSlots;
    return Show(*pick.best) + " slots " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " +
           std::to_string(s[2]) + " " + std::to_string(s[3]) +
           (pick.best->driven3 != 0 ? " " + std::to_string(t[0]) + " " + std::to_string(t[1]) : "");
}

// The lathe's threads looked up with one finder, each against the whole search; the first
// difference, or "".
std::string Difference(const TCalcInput& lathe, const std::vector<ChartThread>& threads,
                       int studs = 1) {
    BestTrainFinder finder(lathe, studs);
    for (const ChartThread& thread : threads) {
        const std::string looked = Show(Looked(finder, thread));
        const std::string whole = Show(Whole(lathe, thread, studs));
        if (looked != whole)
            return "thread " + std::to_string(thread.size) + (thread.metric ? " mm" : " TPI") +
                   ": looked up " + looked + ", whole search " + whole;
    }
    return "";
}

// Each random lathe with its own thread (as TPI), the same thread as a metric one, and a few
// standard threads.
void ExpectSameAsWholeSearch(std::uint64_t firstSeed, int cases,
                             const std::function<TCalcInput(test::CaseMaker&)>& make,
                             std::int32_t starts = 1, int studs = 1) {
    const std::vector<ChartThread> series = WithStarts(AllThreads(), starts);
    test::ForRandomCases(firstSeed, cases, [&](test::CaseMaker& maker, std::uint64_t seed) {
        const TCalcInput lathe = make(maker);
        // The lathe's own thread as the lead of a thread of several starts.
        std::vector<ChartThread> threads = {{lathe.requiredTpi * starts, false, false, starts}};
        if (std::isfinite(lathe.requiredTpi) && lathe.requiredTpi > 0)
            threads.push_back({25.4 / lathe.requiredTpi / starts, true, false, starts});
        for (int t = 0; t < 3; ++t)
            threads.push_back(maker.Pick(series));
        EXPECT_EQ(Difference(lathe, threads, studs), "")
            << "seed " << seed << "\n  lathe: " << Show(lathe);
    });
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomCases = 60;
#else
constexpr int kRandomCases = 300;
#endif

TEST(BestTrainFinder, SameAsTheWholeSearchOnRandomLathes) {
    ExpectSameAsWholeSearch(1, kRandomCases, [](test::CaseMaker& m) { return m.MakeTyped(); });
    ExpectSameAsWholeSearch(60000, kRandomCases,
                            [](test::CaseMaker& m) { return m.MakeNearThreshold(); });
    // Large gear sets and gearboxes, where many trains tie at an error of 0.
    ExpectSameAsWholeSearch(70000, kRandomCases / 10, [](test::CaseMaker& m) {
        TCalcInput in = m.MakeNearThreshold();
        in.gears = m.GearSet(m.Int(16, 24));
        in.ratios.count = m.Int(3, 12);
        for (int r = 1; r <= in.ratios.count; ++r)
            in.ratios.ratio[r] = m.Pick(test::BoxfordRatios());
        return in;
    });
}

TEST(BestTrainFinder, SameAsTheWholeSearchForThreadsOfSeveralStarts) {
    // Ties at an error of 0 are many on large gear sets: of them, a train with a driver that
    // indexes the starts comes first, before a simpler one.
    for (const std::int32_t starts : {2, 3, 5}) {
        ExpectSameAsWholeSearch(
            80000 + starts * 1000, kRandomCases / 10,
            [](test::CaseMaker& m) {
                TCalcInput in = m.MakeNearThreshold();
                in.gears = m.GearSet(m.Int(16, 24));
                in.ratios.count = m.Int(1, 6);
                for (int r = 1; r <= in.ratios.count; ++r)
                    in.ratios.ratio[r] = m.Pick(test::BoxfordRatios());
                return in;
            },
            starts);
    }
}

// Every train within the error, looked up, against those the whole search reports: the same
// trains (each as the same arrangement), or the same fault.
class EveryTrainKept final : public EveryTrainSink {
public:
    void Listed(const Train& train) override {
        const auto& s = train.gearSlots;
        trains.push_back(std::to_string(train.ratioSlot) + " " + std::to_string(s[0]) + " " +
                         std::to_string(s[1]) + " " + std::to_string(s[2]) + " " +
                         std::to_string(s[3]) + ": " + Show(train));
    }
    std::vector<std::string> trains;
};

std::string EveryTrainText(const std::function<void(EveryTrainKept&)>& search) {
    EveryTrainKept sink;
    try {
        search(sink);
    } catch (const Failure& failure) {
        return std::string("fault ") + failure.what();
    }
    std::sort(sink.trains.begin(), sink.trains.end());
    std::string text;
    for (const std::string& train : sink.trains)
        text += train + "\n";
    return text;
}

TEST(BestTrainFinder, EveryTrainAsTheWholeSearchReportsThem) {
    const std::vector<ChartThread> series = AllThreads();
    const auto check = [&](std::uint64_t firstSeed, int cases,
                           const std::function<TCalcInput(test::CaseMaker&)>& make) {
        test::ForRandomCases(firstSeed, cases, [&](test::CaseMaker& maker, std::uint64_t seed) {
            const TCalcInput lathe = make(maker);
            BestTrainFinder finder(lathe);
            const std::vector<ChartThread> threads = {{lathe.requiredTpi, false},
                                                      maker.Pick(series)};
            for (const ChartThread& thread : threads) {
                const std::string looked =
                    EveryTrainText([&](EveryTrainKept& sink) { finder.Every(thread, sink); });
                const std::string whole = EveryTrainText([&](EveryTrainKept& sink) {
                    FindEveryTrain(ThreadInput(lathe, thread), sink);
                });
                ASSERT_EQ(looked, whole) << "seed " << seed << ", thread " << thread.size
                                         << "\n  lathe: " << Show(lathe);
            }
        });
    };
    check(81000, kRandomCases / 3, [](test::CaseMaker& m) { return m.MakeTyped(); });
    check(82000, kRandomCases / 3, [](test::CaseMaker& m) { return m.MakeNearThreshold(); });
    // Gears with the same teeth in several slots, where a train has many arrangements.
    check(83000, kRandomCases / 3, [](test::CaseMaker& m) {
        TCalcInput in = m.MakeNearThreshold();
        in.gears = {};
        for (int s = 1; s <= m.Int(4, 9); ++s)
            in.gears[static_cast<std::size_t>(s)] = m.Pick<std::int32_t>({20, 20, 40, 40, 60, 127});
        in.maxError = m.Pick<double>({1, 10, 0.01});
        return in;
    });
    check(84000, 10, [](test::CaseMaker& m) { return m.MakeOverflowing(); });
}

// With two studs: the trains of three reductions looked up, each with its slots, sorted; a train
// reported twice, or not as the first of its arrangements within the error, is marked.
std::string ThreeTrainText(BestTrainFinder& finder, const TCalcInput& input,
                           const ChartThread& thread) {
    struct Kept final : EveryTrainSink {
        explicit Kept(const TCalcInput& in) : input(in) {}
        void Listed(const Train& train) override {
            if (train.reductions() != 3)
                return;
            std::string text = std::to_string(train.ratioSlot);
            for (int slot : ThreeVisitSlots(train))
                text += " " + std::to_string(slot);
            trains.push_back(text + ": " + Show(train) +
                             (FirstOfItsThreeTrain(input, train) ? "" : " NOT FIRST"));
        }
        const TCalcInput& input;
        std::vector<std::string> trains;
    } sink(input);
    try {
        finder.Every(thread, sink);
    } catch (const Failure& failure) {
        return std::string("fault ") + failure.what();
    }
    std::sort(sink.trains.begin(), sink.trains.end());
    std::string text;
    for (std::size_t t = 0; t < sink.trains.size(); ++t)
        text +=
            sink.trains[t] + (t > 0 && sink.trains[t] == sink.trains[t - 1] ? " TWICE\n" : "\n");
    return text;
}

// The trains of three reductions of the plain six loops, as ThreeTrainText shows them.
std::string PlainThreeTrainText(const TCalcInput& input) {
    const test::SearchOutcome plain = test::RecordSearch(input, test::ReferenceFindEveryThreeTrain);
    std::vector<std::string> trains;
    for (const Train& train : plain.trains) {
        std::string text = std::to_string(train.ratioSlot);
        for (int slot : ThreeVisitSlots(train))
            text += " " + std::to_string(slot);
        trains.push_back(text + ": " + Show(train));
    }
    std::sort(trains.begin(), trains.end());
    std::string text;
    for (const std::string& train : trains)
        text += train + "\n";
    return text;
}

// Whether another order of a train of three reductions (reported at its first arrangement, every
// order within the error) misses its thread by less, its figures rounded otherwise.
bool AnotherOrderNearer(const TCalcInput& in, const Train& train) {
    const std::array<int, 6> at = ThreeVisitSlots(train);
    std::array<int, 3> driven{at[0], at[1], at[2]}, drivers{at[3], at[4], at[5]};
    const auto teeth = [&](int slot) { return in.gears[static_cast<std::size_t>(slot)]; };
    do {
        do {
            const double tpi =
                ThreeTpiOf(in.leadTpi, teeth(driven[0]), teeth(driven[1]), teeth(driven[2]),
                           teeth(drivers[0]), teeth(drivers[1]), teeth(drivers[2]), train.ratio);
            if (PercentErrorOf(in.requiredTpi, tpi) < train.error)
                return true;
        } while (std::next_permutation(drivers.begin(), drivers.end()));
    } while (std::next_permutation(driven.begin(), driven.end()));
    return false;
}

// A lathe of a few gears on a leadscrew of a metric lead, its max error that of the first
// arrangement of one of its trains of three reductions (or the next real up), one that another
// order of the same gears beats where there is one: that arrangement misses by a hair, or just
// makes it, where the other order, rounded otherwise, does not. Returns whether the train aimed
// at has such an order.
bool AimAtAThreeTrain(TCalcInput& in, test::CaseMaker& m) {
    in.leadTpi = 25.4 / m.Pick<double>({1, 1.25, 1.5, 1.75, 2.5, 3});
    in.requiredTpi = m.Real(2, 40);
    in.gears = m.GearSet(m.Int(6, 8));
    in.ratios = test::Ratios({1});
    in.maxError = 1e300;
    const test::SearchOutcome all = test::RecordSearch(in, test::ReferenceFindEveryThreeTrain);
    if (all.trains.empty())
        return false;
    const auto nearer = std::find_if(all.trains.begin(), all.trains.end(),
                                     [&](const Train& t) { return AnotherOrderNearer(in, t); });
    const Train& aimed =
        nearer != all.trains.end()
            ? *nearer
            : all.trains[static_cast<std::size_t>(m.Int(0, int(all.trains.size()) - 1))];
    in.maxError = m.Chance(0.8) ? aimed.error : std::nextafter(aimed.error, 1e300);
    return nearer != all.trains.end();
}

// Each train of three reductions once, as the first of its arrangements within the error: the
// trains the plain six loops report, slots and figures alike. Gears of one tooth count in several
// slots give a train many arrangements.
TEST(BestTrainFinder, EveryTrainOfThreeReductionsOnceAsThePlainLoopsReportIt) {
    const std::vector<ChartThread> series = AllThreads();
    const auto check = [&](std::uint64_t firstSeed, int cases,
                           const std::function<TCalcInput(test::CaseMaker&)>& make) {
        test::ForRandomCases(firstSeed, cases, [&](test::CaseMaker& maker, std::uint64_t seed) {
            const TCalcInput lathe = make(maker);
            BestTrainFinder finder(lathe, 2);
            const std::vector<ChartThread> threads = {{lathe.requiredTpi, false},
                                                      maker.Pick(series)};
            for (const ChartThread& thread : threads) {
                const TCalcInput input = ThreadInput(lathe, thread);
                ASSERT_EQ(ThreeTrainText(finder, input, thread), PlainThreeTrainText(input))
                    << "seed " << seed << ", thread " << thread.size
                    << "\n  lathe: " << Show(lathe);
            }
        });
    };
    check(85000, kRandomCases / 3, [](test::CaseMaker& m) {
        TCalcInput in = m.MakeTyped();
        in.gears = m.GearSet(m.Int(6, 9));
        return in;
    });
    check(86000, kRandomCases / 3, [](test::CaseMaker& m) {
        TCalcInput in = m.MakeNearThreshold();
        in.gears = {};
        for (int s = 1; s <= m.Int(6, 10); ++s)
            in.gears[static_cast<std::size_t>(s)] =
                m.Pick<std::int32_t>({20, 20, 30, 40, 40, 45, 60, 127});
        in.maxError = m.Pick<double>({1, 10, 0.01, 100});
        return in;
    });
}

// On lathes aimed at a train's first arrangement, the best train with two studs is the whole
// search's, and every train of three reductions the plain loops'; among them are trains whose
// first arrangement misses where a later one does not.
TEST(BestTrainFinder, SameAsTheWholeSearchWithTwoStudsAtAFirstArrangementsError) {
    int laterOrders = 0;
    test::ForRandomCases(88000, kRandomCases, [&](test::CaseMaker& maker, std::uint64_t seed) {
        TCalcInput lathe = maker.MakeTyped();
        AimAtAThreeTrain(lathe, maker);
        EXPECT_EQ(Difference(lathe, {{lathe.requiredTpi, false}}, 2), "")
            << "seed " << seed << "\n  lathe: " << Show(lathe);
        BestTrainFinder finder(lathe, 2);
        EXPECT_EQ(ThreeTrainText(finder, lathe, {lathe.requiredTpi, false}),
                  PlainThreeTrainText(lathe))
            << "seed " << seed << "\n  lathe: " << Show(lathe);
        const ThreeSideOrder sides(lathe);
        for (const Train& train :
             test::RecordSearch(lathe, test::ReferenceFindEveryThreeTrain).trains) {
            const std::array<int, 6> at = ThreeVisitSlots(train);
            laterOrders += !(sides.First(at[0], at[1], at[2]) && sides.First(at[3], at[4], at[5]));
        }
    });
    // The cases are chosen so that some such trains come; a slow build checks only a few cases.
    if (test::CasesToRun(kRandomCases) == kRandomCases) {
        EXPECT_GT(laterOrders, 0);
    }
}

TEST(BestTrainFinder, SameAsTheWholeSearchWhenASearchFaults) {
    ExpectSameAsWholeSearch(92000, 30, [](test::CaseMaker& m) { return m.MakeOverflowing(); });
    ExpectSameAsWholeSearch(93000, 20, [](test::CaseMaker& m) { return m.MakeDividingByZero(); });
}

TEST(BestTrainFinder, SameAsTheWholeSearchOnALargeGearbox) {
    // The workshop's 24 gears on a 40-ratio gearbox, 8 TPI leadscrew: every standard and worm
    // thread, at errors where exact trains tie and where only a few trains are near.
    TCalcInput lathe = test::BoxfordLathe();
    std::vector<ChartThread> threads = AllThreads();
    for (const ChartThread& worm : WormThreads())
        threads.push_back(worm);
    for (double maxError : {0.001, 1.0}) {
        lathe.maxError = maxError;
        EXPECT_EQ(Difference(lathe, threads), "") << "max error " << maxError;
    }
}

// The nearest train as the whole search gives it: the best with every train counted, of those
// that fit when there is a banjo.
Pick WholeNearest(const TCalcInput& lathe, const ChartThread& thread, const BanjoGeometry* banjo,
                  int studs) {
    Pick pick;
    try {
        TCalcInput input = ThreadInput(lathe, thread);
        input.maxError = kEveryTrainError;
        BestTrainSink sink(thread.metric, banjo, input.gears);
        FindEveryTrain(input, sink);
        if (studs == 2)
            FindEveryThreeTrain(input, sink);
        pick.best = sink.best();
    } catch (const Failure& failure) {
        pick.failure = failure.what();
    }
    return pick;
}

Pick LookedNearest(BestTrainFinder& finder, const ChartThread& thread, const BanjoGeometry* banjo) {
    Pick pick;
    try {
        pick.best = finder.Nearest(thread, banjo);
    } catch (const Failure& failure) {
        pick.failure = failure.what();
    }
    return pick;
}

// A banjo of random size, from one that takes most trains to one that takes few.
BanjoGeometry RandomBanjo(test::CaseMaker& m) {
    BanjoGeometry g;
    g.module = m.Pick<double>({1, 1, 0.5, 1.25});
    g.centres = m.Real(60, 180);
    g.studMin = m.Real(10, 50);
    g.studMax = g.studMin + m.Real(20, 150);
    g.spindleShaft = m.Real(5, 25);
    g.leadscrewShaft = m.Real(5, 25);
    g.clearance = m.Pick<double>({0, 1, 2});
    return g;
}

// Each random lathe's own thread and a few standard ones: the nearest train looked up (with the
// banjo given, or none) against the whole search with every train counted; the first
// difference, or "".
void ExpectNearestAsTheWholeSearch(std::uint64_t firstSeed, int cases, bool withBanjo,
                                   const std::function<TCalcInput(test::CaseMaker&)>& make,
                                   int studs = 1) {
    const std::vector<ChartThread> series = AllThreads();
    test::ForRandomCases(firstSeed, cases, [&](test::CaseMaker& maker, std::uint64_t seed) {
        const TCalcInput lathe = make(maker);
        const std::optional<BanjoGeometry> banjo =
            withBanjo ? std::optional(RandomBanjo(maker)) : std::nullopt;
        std::vector<ChartThread> threads = {{lathe.requiredTpi, false}};
        for (int t = 0; t < 3; ++t)
            threads.push_back(maker.Pick(series));
        BestTrainFinder finder(lathe, studs);
        for (const ChartThread& thread : threads) {
            const BanjoGeometry* b = banjo ? &*banjo : nullptr;
            const std::string whole = Show(WholeNearest(lathe, thread, b, studs));
            EXPECT_EQ(Show(LookedNearest(finder, thread, b)), whole)
                << "seed " << seed << ", thread " << thread.size << (thread.metric ? " mm" : " TPI")
                << "\n  lathe: " << Show(lathe);
        }
    });
}

// Small gear sets: the whole search with every train counted visits them all.
TCalcInput FewGears(test::CaseMaker& m) {
    TCalcInput in = m.MakeTyped();
    in.gears = m.GearSet(m.Int(2, 9));
    return in;
}

TEST(BestTrainFinder, NearestAsTheWholeSearchWithEveryTrainCounted) {
    ExpectNearestAsTheWholeSearch(110000, kRandomCases / 2, false, FewGears);
    ExpectNearestAsTheWholeSearch(120000, kRandomCases / 2, true, FewGears);
    ExpectNearestAsTheWholeSearch(130000, kRandomCases / 10, false, [](test::CaseMaker& m) {
        TCalcInput in = m.MakeNearThreshold();
        in.gears = m.GearSet(m.Int(10, 16));
        return in;
    });
    ExpectNearestAsTheWholeSearch(140000, kRandomCases / 10, true, [](test::CaseMaker& m) {
        TCalcInput in = m.MakeNearThreshold();
        in.gears = m.GearSet(m.Int(10, 16));
        return in;
    });
}

TEST(BestTrainFinder, NearestAsTheWholeSearchWhenASearchFaults) {
    const auto few = [](TCalcInput in, test::CaseMaker& m) {
        in.gears = m.GearSet(m.Int(2, 8));
        return in;
    };
    ExpectNearestAsTheWholeSearch(150000, 10, false,
                                  [&](test::CaseMaker& m) { return few(m.MakeOverflowing(), m); });
    ExpectNearestAsTheWholeSearch(
        160000, 10, true, [&](test::CaseMaker& m) { return few(m.MakeDividingByZero(), m); });
}

// The best fitting train and, when none fits, how many trains lie within the error, as the whole
// search with a BestTrainSink on the banjo gives them, or its fault.
std::string WholeFitting(const TCalcInput& lathe, const ChartThread& thread,
                         const BanjoGeometry& banjo) {
    try {
        BestTrainSink sink(thread.metric, &banjo, lathe.gears);
        FindEveryTrain(ThreadInput(lathe, thread), sink);
        return Show(Pick{sink.best(), {}}) +
               (sink.best() ? "" : ", within " + std::to_string(sink.within()));
    } catch (const Failure& failure) {
        return Show(Pick{{}, failure.what()});
    }
}

std::string LookedFitting(BestTrainFinder& finder, const ChartThread& thread,
                          const BanjoGeometry& banjo) {
    try {
        const BestTrainFinder::Fitting fitting = finder.BestFitting(thread, banjo);
        return Show(Pick{fitting.best, {}}) +
               (fitting.best ? "" : ", within " + std::to_string(fitting.within));
    } catch (const Failure& failure) {
        return Show(Pick{{}, failure.what()});
    }
}

// The lathe's threads looked up with one finder at each max error (as the chart takes it), with
// the banjo, against the whole search; the first difference, or "".
std::string FittingDifference(TCalcInput lathe, const std::vector<ChartThread>& threads,
                              const BanjoGeometry& banjo, std::initializer_list<double> errors) {
    for (double typed : errors) {
        lathe.maxError = ChartMaxError(typed);
        BestTrainFinder finder(lathe);
        for (const ChartThread& thread : threads) {
            const std::string looked = LookedFitting(finder, thread, banjo);
            const std::string whole = WholeFitting(lathe, thread, banjo);
            if (looked != whole)
                return "max error " + test::Hex(typed) + ", thread " + std::to_string(thread.size) +
                       (thread.metric ? " mm" : " TPI") + ": looked up " + looked +
                       ", whole search " + whole;
        }
    }
    return "";
}

// A random banjo, now and then unchecked (only the driver shaft's gears count) or taking only a
// few driver gears.
BanjoGeometry RandomMachine(test::CaseMaker& m) {
    BanjoGeometry g = RandomBanjo(m);
    g.checked = !m.Chance(0.2);
    if (m.Chance(0.3))
        g.driverGears = {ToothRange{m.Int(20, 40), m.Int(40, 70)}};
    return g;
}

void ExpectFittingAsTheWholeSearch(std::uint64_t firstSeed, int cases,
                                   const std::function<TCalcInput(test::CaseMaker&)>& make,
                                   std::initializer_list<double> errors, int banjoStuds = 1) {
    const std::vector<ChartThread> series = AllThreads();
    test::ForRandomCases(firstSeed, cases, [&](test::CaseMaker& maker, std::uint64_t seed) {
        const TCalcInput lathe = make(maker);
        BanjoGeometry banjo = RandomMachine(maker);
        banjo.studs = banjoStuds;
        std::vector<ChartThread> threads = {{lathe.requiredTpi, false}};
        for (int t = 0; t < 2; ++t)
            threads.push_back(maker.Pick(series));
        EXPECT_EQ(FittingDifference(lathe, threads, banjo, errors), "")
            << "seed " << seed << "\n  lathe: " << Show(lathe);
    });
}

TEST(BestTrainFinder, FittingAsTheWholeSearchOnRandomLathes) {
    // The exact trains, a workshop's errors, and every train counted on few gears.
    ExpectFittingAsTheWholeSearch(170000, kRandomCases / 2, FewGears, {0, 1, 100, 1e308, DBL_MAX});
    ExpectFittingAsTheWholeSearch(180000, kRandomCases / 2,
                                  [](test::CaseMaker& m) {
                                      TCalcInput in = m.MakeNearThreshold();
                                      in.gears = m.GearSet(m.Int(8, 12));
                                      return in;
                                  },
                                  {0, 0.001, 1});
}

// A banjo of two studs mounts with idlers on both the trains one stud cannot reach; of trains
// as good, the one of fewer gears is the chart's.
TEST(BestTrainFinder, FittingAsTheWholeSearchWithIdlersOnTwoStuds) {
    ExpectFittingAsTheWholeSearch(175000, kRandomCases / 2, FewGears, {0, 1, 100, 1e308}, 2);
    ExpectFittingAsTheWholeSearch(
        185000, kRandomCases / 4,
        [](test::CaseMaker& m) {
            TCalcInput in = m.MakeNearThreshold();
            in.gears = m.GearSet(m.Int(8, 12));
            return in;
        },
        {0, 1}, 2);
}

// Two exact compound trains for 9 1/3 TPI: 36 35 / 54 20 comes first in visit order but reaches
// only with an idler on the second stud; 70 45 / 50 54 comes later and fits on one stud. The
// chart takes the one of fewer gears, the lookup as the whole search.
TEST(BestTrainFinder, OfTrainsAsGoodTakesTheOneOfFewerGears) {
    TCalcInput lathe;
    lathe.leadTpi = 8;
    lathe.ratios.count = 1;
    lathe.ratios.ratio[1] = 1;
    lathe.gears = test::Gears({50, 36, 70, 35, 45, 54, 20});
    lathe.maxError = ChartMaxError(0);
    BanjoGeometry banjo{1, 106, 20, 58, 10, 10, 1};
    banjo.studs = 2;
    const ChartThread thread{28.0 / 3, false};

    const Train first = test::Compound(36, 35, 54, 20);
    const Train later = test::Compound(70, 45, 50, 54);
    EXPECT_EQ(MountedGears(first, lathe.gears, banjo), 5);
    EXPECT_EQ(MountedGears(later, lathe.gears, banjo), 4);

    BestTrainFinder finder(lathe);
    const BestTrainFinder::Fitting fitting = finder.BestFitting(thread, banjo);
    ASSERT_TRUE(fitting.best);
    EXPECT_EQ(Show(Pick{fitting.best, {}}), WholeFitting(lathe, thread, banjo));
    EXPECT_EQ(fitting.best->driven1, 70);
    EXPECT_EQ(fitting.best->driver1, 50);
    EXPECT_EQ(fitting.best->mountedGears, 4);
}

TEST(BestTrainFinder, FittingAsTheWholeSearchWhenASearchFaults) {
    const auto few = [](TCalcInput in, test::CaseMaker& m) {
        in.gears = m.GearSet(m.Int(2, 8));
        return in;
    };
    ExpectFittingAsTheWholeSearch(
        190000, 10, [&](test::CaseMaker& m) { return few(m.MakeOverflowing(), m); }, {1, 1000});
    ExpectFittingAsTheWholeSearch(
        200000, 10, [&](test::CaseMaker& m) { return few(m.MakeDividingByZero(), m); }, {1, 1e308});
}

TEST(BestTrainFinder, FittingAsTheWholeSearchOnTheLargeLathe) {
    // The large lathe with the sample banjo; with it unchecked and a fixed 56-tooth driver gear;
    // and with a driver shaft that takes no gear of the set, so that every row counts its trains.
    BanjoGeometry sample;
    sample.module = 1;
    sample.centres = 100;
    sample.studMin = 40;
    sample.studMax = 90;
    sample.spindleShaft = 25;
    sample.leadscrewShaft = 20;
    sample.clearance = 1;
    BanjoGeometry fixed56 = sample;
    fixed56.checked = false;
    fixed56.driverGears = {ToothRange{56, 56}};
    BanjoGeometry noDriver = sample;
    noDriver.driverGears = {ToothRange{200, 300}};
    const TCalcInput lathe = test::BoxfordLathe();
    const std::vector<ChartThread> all = AllThreads();
    const std::vector<ChartThread> few = {{1.25, true}, {11, false}, {0.2, true}};
    EXPECT_EQ(FittingDifference(lathe, all, sample, {0, 1}), "");
    EXPECT_EQ(FittingDifference(lathe, few, sample, {0.01, 100, 1e308}), "");
    EXPECT_EQ(FittingDifference(lathe, all, fixed56, {1}), "");
    EXPECT_EQ(FittingDifference(lathe, few, noDriver, {0.01, 2}), "");
}

// With two studs: small gear sets, so that the whole search of three reductions stays short, and
// a few larger ones with a gearbox, where exact trains of every kind tie.
TEST(BestTrainFinder, SameAsTheWholeSearchWithTwoStuds) {
    const auto few = [](TCalcInput in, test::CaseMaker& m) {
        in.gears = m.GearSet(m.Int(5, 9));
        return in;
    };
    ExpectSameAsWholeSearch(
        200000, kRandomCases / 3, [&](test::CaseMaker& m) { return few(m.MakeTyped(), m); }, 1, 2);
    ExpectSameAsWholeSearch(
        210000, kRandomCases / 3, [&](test::CaseMaker& m) { return few(m.MakeNearThreshold(), m); },
        1, 2);
    ExpectSameAsWholeSearch(
        220000, kRandomCases / 30,
        [](test::CaseMaker& m) {
            TCalcInput in = m.MakeNearThreshold();
            in.gears = m.GearSet(m.Int(12, 16));
            in.ratios.count = m.Int(2, 4);
            for (int r = 1; r <= in.ratios.count; ++r)
                in.ratios.ratio[r] = m.Pick(test::BoxfordRatios());
            return in;
        },
        1, 2);
    ExpectSameAsWholeSearch(
        230000, 20, [&](test::CaseMaker& m) { return few(m.MakeOverflowing(), m); }, 1, 2);
    ExpectSameAsWholeSearch(
        240000, 10, [&](test::CaseMaker& m) { return few(m.MakeDividingByZero(), m); }, 1, 2);
}

TEST(BestTrainFinder, NearestAsTheWholeSearchWithTwoStuds) {
    const auto few = [](TCalcInput in, test::CaseMaker& m) {
        in.gears = m.GearSet(m.Int(5, 8));
        return in;
    };
    ExpectNearestAsTheWholeSearch(
        250000, kRandomCases / 4, false, [&](test::CaseMaker& m) { return few(m.MakeTyped(), m); },
        2);
    ExpectNearestAsTheWholeSearch(
        260000, kRandomCases / 4, true,
        [&](test::CaseMaker& m) { return few(m.MakeNearThreshold(), m); }, 2);
}

TCalcInput Lathe(double required, std::initializer_list<std::int32_t> gears,
                 std::initializer_list<double> ratios, double maxError) {
    TCalcInput in;
    in.leadTpi = 8;
    in.requiredTpi = required;
    in.gears = test::Gears(gears);
    in.ratios = test::Ratios(ratios);
    in.maxError = maxError;
    return in;
}

std::string Text(const std::optional<Train>& t) {
    if (!t)
        return "none";
    return std::to_string(t->driven1) + (t->compound ? " " + std::to_string(t->driven2) : "") +
           " / " + std::to_string(t->driver1) +
           (t->compound ? " " + std::to_string(t->driver2) : "") + " r" +
           std::to_string(t->ratioSlot);
}

TEST(BestTrainFinder, PicksAsTheChartDoes) {
    // 40 44 / 79 105 and 40 44 / 105 79 cut TPIs one rounding apart (1.6974080771549127 and
    // ...125). Aimed just below both, the later arrangement cuts closer, but the train is the
    // first arrangement, with its own error.
    const double farther = CompoundTpiOf(8, 40, 44, 79, 105, 1);
    const double closer = CompoundTpiOf(8, 40, 44, 105, 79, 1);
    ASSERT_LT(closer, farther);
    struct Case {
        const char* name;
        TCalcInput lathe;
        std::string train;
    };
    const Case cases[] = {
        {"a train is its first arrangement, not a later one cutting closer",
         Lathe(closer * (1 - 1e-6), {40, 44, 79, 105}, {1}, 0.01), "40 44 / 79 105 r1"},
        {"a simple train before an exact compound one, though from a later ratio",
         Lathe(16, {40, 30, 24, 25, 100}, {1, 2}, 1), "100 / 25 r2"},
        {"of two exact simple trains the first in visit order", Lathe(16, {60, 30, 40, 20}, {1}, 1),
         "60 / 30 r1"},
        {"an exact compound train before a simple one 17 % off",
         Lathe(16, {40, 30, 24, 25}, {1}, 20), "40 30 / 24 25 r1"},
        {"none within the error", Lathe(13, {40, 30}, {1}, 1), "none"},
        {"no train with a max error of 0", Lathe(16, {40, 20}, {1}, 0), "none"},
    };
    for (const Case& c : cases) {
        BestTrainFinder finder(c.lathe);
        const ChartThread thread{c.lathe.requiredTpi, false};
        const std::optional<Train> best = finder.Best(thread);
        EXPECT_EQ(Text(best), c.train) << c.name;
        EXPECT_EQ(Show(Pick{best, {}}), Show(Whole(c.lathe, thread, 1))) << c.name;
    }
}

} // namespace
} // namespace morrick
