// A lathe as the working folder's files and the user's own values give it: the leadscrew, the
// change gears, the gearbox ratios with the gearbox settings that give them, and the banjo the
// gears are mounted on. threadcalc's commands and the chart window read it through ReadLathe,
// so that a lathe is put together, and fails, the same way everywhere.
#pragma once

#include "BanjoFile.h"
#include "Calculation.h"
#include "Failure.h"
#include "GearFiles.h"
#include "GearSearch.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morrick {

// A failure that came from one of the lathe's data files: the failure's own message, and the
// file it came from. (A banjo file's failures name their file in the message itself.)
class DataFileFailure : public Failure {
public:
    DataFileFailure(const Failure& failure, std::string file)
        : Failure(failure), file_(std::move(file)) {}
    const std::string& file() const noexcept { return file_; }

private:
    std::string file_;
};

// What a lathe is.
struct Lathe {
    // The leadscrew, gears and gearbox ratios, with the thread and error asked for: the search's
    // inputs. Of a lathe read for its gear set only the gears are set.
    TCalcInput input;
    GearboxSettings gearboxSettings;    // the setting named for each ratio slot, "" for none
    std::optional<BanjoGeometry> banjo; // none: trains are not checked against a banjo
    // With BanjoNeed::Shown: the banjo file as read, for a later save to see an edit made since,
    // and why it could not be read ("" when it was read or is missing).
    BanjoFileStamp banjoStamp{};
    std::string banjoFailure{};
    // The leadscrew input.leadTpi is of (lead), the source's own (its fields', whether taken or
    // not), and the one the banjo file states, where it can be read and states one. Of a lathe
    // read for its gear set only the machine's is set.
    Leadscrew lead{};
    Leadscrew givenLead{};
    std::optional<Leadscrew> machineLead{};
};

// How much of the lathe a command needs.
enum class LatheParts {
    Search,  // everything the search reads, the ratios' gearbox settings with them
    GearSet, // only the gear set, each gear read as a whole number (a simple train's idler)
    None,    // nothing but the banjo
};

// Whether the banjo is read: not at all (though the leadscrew it states is, as for MachineOnly),
// from its file when there is one, or from a file that
// must be there; or only for what the machine is, without a fit check (MachineOnly): a file that
// names driver-gears or two studs gives a geometry that is not checked (BanjoGeometry::checked
// false), any other file, one that cannot be read, or none, no banjo; or from its file when there
// is one, for a window that shows why it could not be read rather than stop at it (Shown): the
// failure is not thrown but kept in Lathe::banjoFailure, with no banjo, and the file's stamp in
// Lathe::banjoStamp.
enum class BanjoNeed { None, IfPresent, Required, MachineOnly, Shown };

// Where each part comes from: the user's own values (threadcalc's options, the main window's
// fields) wherever given, else the working folder's files.
struct LatheSource {
    CalcFields fields; // leadscrew, thread, error; gears and ratioCount only where given
    // Else the leadscrew is the one the banjo file states, when it states one, and the fields'
    // only where it does not.
    bool leadGiven = false;
    bool gearsGiven = false; // else the 24 gear texts come from the gear set file
    bool countGiven = false; // else the first line of the ratio file (or the count of ratios)
    std::optional<std::vector<std::string>> ratios; // else the ratio file's values and settings
    LatheParts parts = LatheParts::Search;
    BanjoNeed banjo = BanjoNeed::None;
    std::string banjoFile = kBanjoFile;
};

// The source of a lathe whose texts are all typed, as the main window's fields hold them: the
// ratio values with their gearbox settings, and the banjo when there is one, come from the files.
LatheSource TypedLathe(CalcFields fields);

// Reads the lathe, as the calculation reads it: the gear set file and the ratio file's count
// line first, where the source does not give them, then the fields converted in the windows'
// order (CollectCalcInput), the ratio values and their gearbox settings last; then a banjo file
// when there is one. A banjo the source requires is read before anything else, since it is what
// the command is about. The banjo file's leadscrew is read whatever the banjo is read for: a file
// that cannot be read, where no banjo is asked for or only the machine (MachineOnly), states none.
// Throws Failure; DataFileFailure for a failure in reading a data file or in converting a text that
// came from one (a --count that is no number is the count's own failure, not the file's).
Lathe ReadLathe(const LatheSource& source);

// What a lathe's leadscrew is beside the machine's, when they differ (as the search takes them:
// 2 mm and 12.7 TPI are one leadscrew), "" when they agree or the banjo file states none. The
// leadscrew given (its source, whose: "the command line's") when it is the one worked out: "the
// command line's 8 TPI leadscrew; this machine's is 2 mm (banjo.txt)"; the machine's when it
// was taken over a given one: "this machine's 2 mm leadscrew (banjo.txt); the main window's is
// 8 TPI". Numbers with the separator given.
std::string LeadscrewNote(const Lathe& lathe, std::string_view whose, std::string_view banjoFile,
                          char separator);

// The ratios of a list in place of the ratio file: the count text is converted and capped at 40
// as for the file, and ratio texts are read by the ratio file's number rule; slots beyond the
// texts given hold 0, as when the file ends early.
RatioLoader RatioListLoader(std::vector<std::string> ratioTexts);

} // namespace morrick
