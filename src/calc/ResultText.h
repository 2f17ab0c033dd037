// The listing's text: the two result lines of each listed train, and the writers that turn the
// trains a search finds into those lines, in blocks of text.
//
// The lines are written straight into a caller's buffer, the same bytes as FormatGeneral and
// CutTo would give, fast enough for listings of millions of trains. Values in the range of
// ordinary pitches and errors are rounded with integer arithmetic; anything else (huge, tiny,
// infinite, not a number) goes through FormatGeneral itself.
#pragma once

#include "Extended.h"
#include "GearSearch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace morrick {

// A listed train in 26 bits, from which the run's ListingLines makes its two lines again.
using TrainRecord = std::uint32_t;
class ListingLines;

// Receives result lines as blocks of text, each a run of whole lines with their line ends: for
// listings of millions of lines, where a call per line costs too much.
//
// A sink may keep the listed trains as records instead of their lines: asked once, before the
// listing, with what makes the lines of the run's records again (only when lines end in an LF),
// it says whether it does. Then its trains come as blocks of records (Keep), in order with the
// blocks of text, each record standing for the train's two lines, each ended by an LF; a train
// whose lines no record makes exactly still comes as text, and so does every line after it.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void Write(std::string_view text) = 0;
    virtual bool KeepsRecords(const std::shared_ptr<const ListingLines>&) { return false; }
    virtual void Keep(std::span<const TrainRecord>) {}
};

// Runs the search (FindGearTrains with a TrainSink) written as result lines with the separator
// given, two per listed train, then the end notes, each followed by lineEnd ("\n", say), handed
// over in blocks of about 64 KiB as they fill up and at the end (or as records, to a sink that
// keeps them). On a fault the lines found so far are handed over before Failure is thrown.
std::int32_t FindGearTrains(const TCalcInput& input, char separator, TextSink& sink,
                            std::string_view lineEnd);

// The unit word of a run: "   Pitch " for a metric thread, else "    TPI   ".
std::string_view UnitWord(bool metricThread);

// Room a number text needs: FormatGeneral of any extended value is shorter.
inline constexpr std::size_t kNumberTextRoom = 32;
// Room a train line needs before it is cut to 75 characters.
inline constexpr std::size_t kTrainLineRoom = 192;
inline constexpr std::size_t kResultLineLength = 75;

// FormatGeneral(x, separator) into out (kNumberTextRoom chars); returns its length.
std::size_t WriteGeneral(Extended x, char separator, char* out);
std::size_t WriteGeneral(double x, char separator, char* out);

// CutTo(FormatGeneral(x, separator), 5) into out (kNumberTextRoom chars); returns its length.
// 13.3333333333333 gives "13.33", 1234.5 gives "1234." (the cut keeps the separator).
std::size_t WriteGeneralCut5(Extended x, char separator, char* out);
std::size_t WriteGeneralCut5(double x, char separator, char* out);

// A whole number as FormatGeneral writes it: "40", "-3".
std::size_t WriteWholeNumber(std::int64_t value, char* out);

// The train line of a listed train into out (kTrainLineRoom chars), e.g. for 40, 50 driving...
// on lead 8 TPI: "Driven gears  40  50  Driver gears  20  60    TPI   13.33    error %  0.025";
// returns its length, at most 75. The metric pitch of a train cutting 0 TPI fails before
// anything is written.
std::size_t WriteTrainLine(const Train& train, bool metricThread, char separator, char* out);

// The gears of the train a result line names: "Driven gears  40  50  Driver gears  20  60 ..."
// or "Driven gear  127   Driver gear  40 ...". Only the kind and the teeth are filled in; any
// other line gives nothing.
std::optional<Train> ReadTrainLine(std::string_view line);

// The ratio line of a train with this ratio ("Gear ratio 1") into out (kNumberTextRoom + 11
// chars); returns its length.
std::size_t WriteRatioLine(double ratio, char separator, char* out);

// The result lines of a listed train made again from a record of a few bits: a listing of
// millions of trains can keep the records and make each line's text only when it is read. A
// record holds the train's gearbox ratio slot and its four gear slots; the teeth, the ratio, the
// thread and the error follow from the run's input, worked out as the search works them.
class ListingLines {
public:
    // The lines of the trains a search of this input lists, written with this separator.
    ListingLines(const TCalcInput& input, char separator);

    // The record of a listed train whose two lines it makes byte for byte as the listing writes
    // them: a train of this input whose thread, error and ratio are those its slots give.
    // Nothing for any other train, nor for one whose train line fails (the metric pitch of a
    // train cutting 0 TPI): such a train's lines go as text.
    std::optional<TrainRecord> RecordOf(const Train& train) const;

    // The train a record names, its thread and error worked out as the search works them.
    Train TrainOf(TrainRecord record) const;

    // The train line (ratioLine false) or the ratio line of a record, without a line end, into
    // out (kTrainLineRoom chars); returns its length, at most kResultLineLength.
    std::size_t WriteLine(TrainRecord record, bool ratioLine, char* out) const;

private:
    static constexpr std::size_t kRatioLineRoom = kNumberTextRoom + 16;

    std::array<std::int32_t, kGearSlots + 1> gear_{}; // as the search takes them: unused is 1
    std::array<double, kRatioSlots + 1> ratio_{};     // floored, as the search takes them
    double lead_;
    double required_;
    bool metric_;
    char separator_;
    // The ratio line of each slot, the same for every train of the slot.
    std::array<std::array<char, kRatioLineRoom>, kRatioSlots + 1> ratioLine_{};
    std::array<std::size_t, kRatioSlots + 1> ratioLineLength_{};
};

} // namespace morrick
