// A whole calculation as "Press to calculate" runs it, on a small random gear set and ratio
// file: the field texts through CollectCalcInput (the ratios from "quickbox.txt" in a scratch
// folder), then FindGearTrains. Only the specified messages may stop it; every listed train must
// be one the search's rules accept; and the result lines, the match count and the failure that
// stops a run must be exactly those of the plain reference search, whether the lines are taken
// one at a time or in blocks.
#include "Calculation.h"
#include "Failure.h"
#include "FuzzSupport.h"
#include "GearFiles.h"
#include "NumberText.h"
#include "ReferenceSearch.h"
#include "ResultText.h"
#include "ShownText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using morrick::fuzz::Printable;
using morrick::fuzz::ScratchFolder;

// Kept small so that a run stays within a few tens of milliseconds: every ratio costs 24^4
// visits.
constexpr int kMostRatios = 3;
// Upper limit on the gear texts drawn in a run. Two draws may land on the same slot, so a run can
// end with fewer gears than it drew.
constexpr int kMostGears = 6;

// Three of the eight cases take a fixed text. Once the fuzz data are used up, the provider returns
// the lowest value of a range, so case 0 is taken and the text comes out empty.
std::string NumberText(FuzzedDataProvider& in, char separator) {
    // These texts keep their own decimal mark whatever the separator of the run is, so either
    // "25.4" or "1,5" is written with the other mark.
    static const char* const kUsual[] = {"0",   "-1",   "1E400", "0.0001", "25.4", "1e-300",
                                         "3.9", "1000", "8",     "12",     "0.6",  "1,5"};
    // Mostly numbers, so that most runs get as far as the search.
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return in.ConsumeRandomLengthString(8);
    case 1:
    case 2:
        return std::to_string(in.ConsumeIntegralInRange(0, 200));
    case 3:
    case 4:
        // The second number is not padded with zeros: 25 and 4 give "25.4", never "25.0004". Very
        // small values therefore have to come from the fixed texts.
        return std::to_string(in.ConsumeIntegralInRange(0, 99)) + separator +
               std::to_string(in.ConsumeIntegralInRange(0, 9999));
    default:
        return kUsual[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kUsual) - 1)];
    }
}

// Two of the eight cases reach outside the usual gears, down to negative numbers, and one gives
// arbitrary bytes.
std::string GearText(FuzzedDataProvider& in) {
    static const int kUsual[] = {20, 24, 25, 30, 35, 40, 45, 50, 55, 60, 65, 127};
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return in.ConsumeRandomLengthString(5);
    case 1:
    case 2:
        return std::to_string(in.ConsumeIntegralInRange(-3, 130));
    default:
        // The 11 is the last index of kUsual and has to change with the table.
        return std::to_string(kUsual[in.ConsumeIntegralInRange<std::size_t>(0, 11)]);
    }
}

std::string RatioFile(FuzzedDataProvider& in) {
    const std::string end = in.ConsumeIntegralInRange(0, 3) == 0 ? "\n" : "\r\n";
    // The first line stands where the file keeps its count. The run takes its count from CountText
    // instead, so any bytes will do here.
    std::string file = in.ConsumeRandomLengthString(4) + end;
    // Up to one line more than the largest count can use. With fewer lines than the count, the
    // missing ratios read as 0.
    const int lines = in.ConsumeIntegralInRange(0, kMostRatios + 1);
    for (int i = 0; i < lines; ++i) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            file += in.ConsumeRandomLengthString(8);
            break;
        case 1:
            break; // a blank line
        default:
            // Always a point, whatever the separator of the run. Digits 0 and 5 give "0.5", and 0
            // and 0 give "0.0", a ratio of zero.
            file += std::to_string(in.ConsumeIntegralInRange(0, 3)) + "." +
                    std::to_string(in.ConsumeIntegralInRange(0, 9999));
        }
        file += end;
    }
    return file;
}

// The count on screen; a count above kMostRatios is brought down to keep the run short.
std::string CountText(FuzzedDataProvider& in) {
    std::string text = in.ConsumeBool() ? std::to_string(in.ConsumeIntegralInRange(-1, kMostRatios))
                                        : in.ConsumeRandomLengthString(4);
    try {
        // Only a text that parses and is too large is replaced: "40" becomes "3", while "-1"
        // stays. A text that does not parse throws here and is kept as it is, so that
        // CollectCalcInput gets to refuse it.
        if (morrick::ParseInteger(text) > kMostRatios)
            text = std::to_string(kMostRatios);
    } catch (const morrick::Failure&) {
    }
    return text;
}

// A field's text as its message quotes it: every byte readable, controls and NUL escaped.
std::string Message(std::string_view text, const char* rest) {
    return morrick::QuotedText(text) + " " + rest;
}

// A message that quotes a text must quote one of this run's own fields, so a message about the
// wrong text counts as broken. File errors are not accepted either, because the ratio file is
// written just before the inputs are collected.
bool IsInputMessage(const std::string& message, const morrick::CalcFields& fields) {
    if (message == morrick::kDivisionByZero || message == morrick::kOverflow ||
        message == "Invalid numeric input")
        return true;
    for (const std::string* real : {&fields.lead, &fields.required, &fields.maxError})
        if (message == Message(*real, "is not a valid floating point value"))
            return true;
    for (int slot = 1; slot <= morrick::kGearSlots; ++slot)
        if (message == Message(fields.gears[slot], "is not a valid integer value"))
            return true;
    return message == Message(fields.ratioCount, "is not a valid integer value");
}

// Narrower than IsInputMessage: by the time of the search the texts have been read, so only
// arithmetic failures may remain.
bool IsSearchMessage(const std::string& message) {
    return message == morrick::kDivisionByZero || message == morrick::kInvalidOperation ||
           message == morrick::kOverflow;
}

// What one run produced. When the search throws, matches stays at -1 and the lines delivered until
// then are kept, so two failed runs can still be compared in full.
struct Listing {
    std::vector<std::string> lines;
    std::int32_t matches = -1;
    std::optional<std::string> failure;
};

class Lines final : public morrick::test::LineSink {
public:
    explicit Lines(Listing& listing) : listing_(listing) {}
    void AppendLine(std::string_view line) override { listing_.lines.emplace_back(line); }

private:
    Listing& listing_;
};

// Result lines handed over in blocks, as threadcalc takes them: each block must hold whole
// lines, each ended by an LF.
class Blocks final : public morrick::TextSink {
public:
    explicit Blocks(Listing& listing) : listing_(listing) {}
    // "a\nb\n" gives the lines "a" and "b". Because the block must end with an LF, nothing is left
    // over after the loop and no partial line has to be carried to the next call. An empty block
    // fails the check too.
    void Write(std::string_view text) override {
        FUZZ_REQUIRE(text.ends_with('\n'), "a block that ends inside a line: " + Printable(text));
        for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
            listing_.lines.emplace_back(text.substr(0, end));
            text.remove_prefix(end + 1);
        }
    }

private:
    Listing& listing_;
};

Listing RunInBlocks(const morrick::TCalcInput& input, char separator) {
    Listing listing;
    Blocks sink(listing);
    try {
        // The line end passed here must be the LF that Blocks splits at.
        listing.matches = morrick::FindGearTrains(input, separator, sink, "\n");
    } catch (const morrick::Failure& failure) {
        listing.failure = failure.what();
    }
    return listing;
}

// Calls the search with a sink that takes one line per call. Only a Failure is caught; any other
// exception leaves the fuzz target and is reported as a crash.
template <typename Search> Listing Run(Search&& search) {
    Listing listing;
    Lines sink(listing);
    try {
        listing.matches = search(sink);
    } catch (const morrick::Failure& failure) {
        listing.failure = failure.what();
    }
    return listing;
}

// Checks each listed train against the rules it was listed by.
class TrainRules final : public morrick::TrainSink {
public:
    explicit TrainRules(const morrick::TCalcInput& input) : input_(input) {}

    // Called once for each train, in the order of listing; the checks on order and repeats depend
    // on that.
    void Listed(const morrick::Train& t) override {
        const std::string what = std::string(t.compound ? "compound" : "simple") + " train " +
                                 std::to_string(t.driven1) + "/" + std::to_string(t.driven2) + " " +
                                 std::to_string(t.driver1) + "/" + std::to_string(t.driver2);
        FUZZ_REQUIRE(!notes_, what + " listed after the notes");
        // The limit itself is excluded. An error that is not a number fails as well, since both
        // comparisons are then false.
        FUZZ_REQUIRE(t.error < input_.maxError && t.error >= 0,
                     what + " error " + std::to_string(t.error));
        FUZZ_REQUIRE(t.ratioSlot >= 1 && t.ratioSlot <= input_.ratios.count,
                     what + " ratio slot " + std::to_string(t.ratioSlot));
        // Equal slots are fine, as one ratio may have many trains; only a step back is an error.
        FUZZ_REQUIRE(t.ratioSlot >= lastRatioSlot_, what + " out of ratio order");
        lastRatioSlot_ = t.ratioSlot;
        FUZZ_REQUIRE(t.driven1 >= 2 && t.driver1 >= 2, what + " uses an unused slot");
        if (t.compound) {
            FUZZ_REQUIRE(t.driven2 >= 2 && t.driver2 >= 2, what + " uses an unused slot");
            // Not an arrangement of one of the last four compound trains listed.
            const Identity identity{std::minmax(t.driven1, t.driven2),
                                    std::minmax(t.driver1, t.driver2)};
            // Each pair is sorted, so 20/40 over 30/60 and 40/20 over 60/30 have the same
            // identity. Exchanging the driven pair with the driver pair gives a different one. The
            // zeros recent_ starts with match no train, because every gear was checked to be at
            // least 2.
            for (const Identity& recent : recent_)
                FUZZ_REQUIRE(identity != recent, what + " repeats a recent train");
            // The right side is built in full before it is assigned, so the old entries are read
            // before they are overwritten. The oldest drops out: after A, B, C, D, E a second A is
            // accepted. Simple trains do not take a place here.
            recent_ = {identity, recent_[0], recent_[1], recent_[2]};
        } else
            FUZZ_REQUIRE(t.driven1 != t.driver1, what + " is one to one");
        ++count;
    }
    void Note(std::string_view) override { notes_ = true; }

    std::int32_t count = 0;

private:
    using Identity =
        std::pair<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>>;
    const morrick::TCalcInput& input_;
    std::array<Identity, 4> recent_{}; // newest first
    int lastRatioSlot_ = 1;
    bool notes_ = false;
};

} // namespace

// The order of the draws below gives the bytes of a saved input their meaning; adding or moving
// one changes what every stored input stands for.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const char separator = in.ConsumeBool() ? ',' : '.';
    const bool inBlocks = in.ConsumeBool();
    morrick::CalcFields fields;
    fields.separator = separator;
    fields.metricLead = in.ConsumeBool();
    fields.metricThread = in.ConsumeBool();
    fields.lead = NumberText(in, separator);
    fields.required = NumberText(in, separator);
    fields.maxError = NumberText(in, separator);
    for (int slot = 1; slot <= morrick::kGearSlots; ++slot)
        fields.gears[slot] = "0";
    const int gears = in.ConsumeIntegralInRange(0, kMostGears);
    // The right side of the assignment is evaluated first, so the text is drawn before its slot. A
    // later draw for the same slot replaces the earlier one.
    for (int i = 0; i < gears; ++i)
        fields.gears[in.ConsumeIntegralInRange(1, morrick::kGearSlots)] = GearText(in);
    fields.ratioCount = CountText(in);
    // Must come before the inputs are collected. Each run replaces the file, so no ratios remain
    // from the run before.
    ScratchFolder::Get().Write(morrick::kRatioFile, RatioFile(in));

    morrick::TCalcInput input;
    try {
        // The file name is relative, so the working directory has to be the scratch folder while
        // it is read. Leaving the try block restores the old directory, on a Failure too.
        const auto scope = ScratchFolder::Get().Enter();
        input = morrick::CollectCalcInput(fields, [] {});
    } catch (const morrick::Failure& failure) {
        FUZZ_REQUIRE(IsInputMessage(failure.what(), fields),
                     "collecting the inputs failed with " + Printable(failure.what()));
        // Refusing the inputs with an expected message is a valid end of the run; there is nothing
        // to search.
        return 0;
    }
    // Confirms that the count was read as CountText read it; a larger one would make the searches
    // below slow.
    FUZZ_REQUIRE(input.ratios.count <= kMostRatios,
                 "ratio count " + std::to_string(input.ratios.count));

    // The lines one call each, or in blocks as the programs take them.
    const Listing fast =
        inBlocks ? RunInBlocks(input, separator) : Run([&](morrick::test::LineSink& sink) {
            return morrick::test::ListTrainLines(input, separator, sink);
        });
    const Listing reference = Run([&](morrick::test::LineSink& sink) {
        return morrick::test::ReferenceFindGearTrains(input, separator, sink);
    });
    // The detail is evaluated only when the condition is false, and then the failure holds a text,
    // so the dereference is valid.
    FUZZ_REQUIRE(!fast.failure || IsSearchMessage(*fast.failure),
                 "the search failed with " + Printable(*fast.failure));
    FUZZ_REQUIRE(fast.failure == reference.failure,
                 "the search failed with " + fast.failure.value_or("nothing") +
                     ", the reference with " + reference.failure.value_or("nothing"));
    FUZZ_REQUIRE(fast.matches == reference.matches, "matches " + std::to_string(fast.matches) +
                                                        ", reference " +
                                                        std::to_string(reference.matches));
    for (std::size_t i = 0; i < fast.lines.size() && i < reference.lines.size(); ++i)
        FUZZ_REQUIRE(fast.lines[i] == reference.lines[i],
                     "line " + std::to_string(i + 1) + " " + Printable(fast.lines[i]) +
                         ", reference " + Printable(reference.lines[i]));
    FUZZ_REQUIRE(fast.lines.size() == reference.lines.size(),
                 "lines " + std::to_string(fast.lines.size()) + ", reference " +
                     std::to_string(reference.lines.size()));
    for (const std::string& line : fast.lines)
        FUZZ_REQUIRE(line.size() <= 75, "line longer than 75: " + Printable(line));

    // A run that failed is left out, because the same search would throw again with nothing here
    // to catch it.
    if (!fast.failure) {
        TrainRules rules(input);
        // Searches once more, this time receiving the trains themselves instead of text, so that
        // their gears and errors can be checked.
        const std::int32_t matches = morrick::FindGearTrains(input, rules);
        FUZZ_REQUIRE(matches == rules.count && matches == fast.matches,
                     "trains reported " + std::to_string(rules.count) + ", matches " +
                         std::to_string(matches));
    }
    return 0;
}
