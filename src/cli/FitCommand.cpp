/*
 * Tries a typed train on the banjo and reports the outcome as text or JSON. RunFitCommand reads
 * the banjo, lets FitTrain search, and for some compound trains searches again with the gear set.
 * The TrainFit it ends with feeds the text, the JSON, the choice of index gear and the exit status
 * alike. Because status 1 means that the train cannot be mounted, unreadable input ends with 2
 * here.
 */
#include "FitCommand.h"

#include "ExitStatus.h"
#include "IndexJson.h"
#include "LatheFiles.h"
#include "NumberText.h"
#include "Options.h"
#include "ShownText.h"
#include "TypedTrain.h"
#include "mount/ClashText.h"
#include "mount/MountingJson.h"
#include "threads/Indexing.h"

#include <string>

namespace morrick {

namespace {

constexpr std::string_view kFitHelp =
    "Usage: threadcalc fit --driven LIST --driver LIST [options]\n"
    "Whether a change-gear train can be mounted on the banjo described in banjo.txt,\n"
    "and how. A compound train (two driven, two driver gears) is tried four ways:\n"
    "either driver on the driver shaft, either driven gear on the leadscrew, the\n"
    "other two on the stud; the first that fits is shown. A simple train (one of\n"
    "each) gets an idler on the stud: the gear of fewest teeth in the gear set, not\n"
    "used by the train, with which the stud reaches. A train of three reductions\n"
    "(three driven, three driver gears) needs a banjo with two studs: one driver\n"
    "on the driver shaft, a driven and a driver gear on each stud, a driven gear on\n"
    "the leadscrew, tried in every order. On a banjo with two studs, a simple or\n"
    "compound train that does not fit on one stud is tried with idlers from the\n"
    "gear set on both: a compound pair on one stud and an idler on the other, or\n"
    "an idler on each.\n"
    "\n";

constexpr std::string_view kFitHelpTail =
    "  --banjo FILE       the banjo's geometry (default: banjo.txt)\n"
    "  --gears LIST       teeth of the change gears, for the idlers\n"
    "                     (default: the gear set in spurlist.txt)\n"
    "  --json             every mounting tried as JSON: each gear's teeth, shaft,\n"
    "                     layer and position, each shaft's position and diameter\n"
    "                     (mm; leadscrew at 0,0, driver shaft at 0,centres), and\n"
    "                     the verdict with its reasons\n"
    "  --starts N         a thread of N starts (1 to 100): say how the driver shaft's\n"
    "                     gear indexes them, N dividing its teeth\n"
    "  -h, --help         show this help\n"
    "\n"
    "Example: threadcalc fit --driven 40,50 --driver 20,60\n"
    "\n"
    "Exit status: 0 the train can be mounted; 1 it cannot; 2 the command line or an\n"
    "input file could not be read.\n";

constexpr std::string_view kFitUsage =
    "Usage: threadcalc fit --driven LIST --driver LIST [options]\n"
    "Try 'threadcalc fit --help' for the options.\n";

// One mounting on one line: the gears from driver shaft to leadscrew, then "fits" or what stops
// it. The number of studs is looked at first, as m.compound only tells a stud pair from an idler
// on a one-stud mounting. An idler of 0 teeth means there is none, and is written "idler none".
std::string MountingLine(const Mounting& m, char separator) {
    std::string line = "Driver shaft " + std::to_string(m.driverShaft) + ", ";
    if (m.studs == 2)
        line += "stud 1 " + StudText(m, 1, " / ") + ", stud 2 " + StudText(m, 2, " / ");
    else
        line += m.compound
                    ? "stud " + std::to_string(m.studDriven) + " / " + std::to_string(m.studDriver)
                    : "idler " + (m.idler != 0 ? std::to_string(m.idler) : std::string("none"));
    line += ", leadscrew " + std::to_string(m.leadscrew) + ": ";
    if (m.fits())
        return line + "fits";
    // Every clash is given, not just the first, joined as "first; second".
    for (std::size_t c = 0; c < m.clashes.size(); ++c)
        line += (c > 0 ? "; " : "") + ClashText(m, m.clashes[c], separator);
    return line;
}

std::string IdlerWaysLeftLine(int left) {
    return "... and " + std::to_string(left) +
           (left == 1 ? " more way with idlers on two studs, which does not fit"
                      : " more ways with idlers on two studs, none of which fits");
}

} // namespace

namespace {

// "3.5 mm": a length as the mounting lines give it.
std::string Mm(Extended mm, char separator) {
    return LengthText(mm, separator) + " mm";
}

// The train's title and each mounting tried. Idlers on two studs can be tried hundreds of ways:
// the first few refused are shown, then how many more there were (--json has them all), then
// the one that fits.
void WriteMountingsTried(const Train& train, const TrainFit& fit, char separator,
                         OutputBuffer& out) {
    out.WriteLine(TrainTitle(train));
    constexpr int kIdlerWaysShown = 5;
    int idlerWays = 0;
    int idlerWaysLeft = 0;
    for (const Mounting& m : fit.tried) {
        // The order of the tests matters: idlerWays goes up only for a refused two-stud mounting
        // of a train of one or two reductions. With 12 of these the first 5 are written and
        // idlerWaysLeft ends at 7. Trains of three reductions have no idlers to cut short, so all
        // their mountings are written.
        if (m.studs == 2 && train.reductions() < 3 && !m.fits() && ++idlerWays > kIdlerWaysShown) {
            ++idlerWaysLeft;
            continue;
        }
        // The count goes ahead of the mounting that fits, so that mounting stays the last line of
        // the list. When none fits, the count is written after the loop instead.
        if (idlerWaysLeft > 0 && m.fits())
            out.WriteLine(IdlerWaysLeftLine(idlerWaysLeft));
        out.WriteLine(MountingLine(m, separator));
    }
    if (idlerWaysLeft > 0 && !fit.fits())
        out.WriteLine(IdlerWaysLeftLine(idlerWaysLeft));
}

// How to mount a train that fits on two studs: each stud's gears in their layers, the driver's
// in front, the other behind.
void WriteTwoStudMounting(const Mounting& m, char separator, OutputBuffer& out) {
    const auto mm = [separator](Extended x) { return Mm(x, separator); };
    const auto layer = [](int l) { return l == 0 ? "in the driver's layer" : "in the back layer"; };
    // Filled from the chain's gears below: one text for each stud, and the layer of the
    // leadscrew's gear, which Mounting is not asked for directly.
    std::string studs[2];
    std::string leadscrewLayer;
    // Indexed as studs is, by shaft less 1; a stud with an idler carries that one gear, so the
    // mark can go on whatever gear the stud has.
    const bool idlers[2] = {m.idler != 0, m.idler2 != 0};
    for (const ChainGear& gear : ChainGears(m)) {
        if (gear.shaft == 3)
            leadscrewLayer = layer(gear.layer);
        // Shafts 1 and 2 are the studs. The check also keeps the index into studs and idlers
        // within their two places.
        if (gear.shaft != 1 && gear.shaft != 2)
            continue;
        std::string& stud = studs[gear.shaft - 1];
        // A stud with 40 in layer 0 and 60 in layer 1 becomes "40 in the driver's layer / 60 in
        // the back layer"; a lone idler of 40 becomes "40, the idler, in the driver's layer".
        stud += (stud.empty() ? "" : " / ") + std::to_string(gear.teeth) +
                (idlers[gear.shaft - 1] ? ", the idler, " : " ") + layer(gear.layer);
    }
    out.WriteLine("  driver shaft  " + std::to_string(m.driverShaft));
    out.WriteLine("  stud 1        " + studs[0]);
    out.WriteLine("  stud 2        " + studs[1]);
    out.WriteLine("  leadscrew     " + std::to_string(m.leadscrew) + ", " + leadscrewLayer);
    out.WriteLine("Stud 1 sits " + mm(m.studDistance) + " from the leadscrew and " +
                  mm(m.driverToStud) + " from the driver shaft;");
    out.WriteLine("stud 2 sits " + mm(m.stud2Distance) + " from the leadscrew, " +
                  mm(m.stud2ToDriver) + " from the driver shaft and " + mm(m.studToStud) +
                  " from stud 1.");
    // An empty note means there is nothing to say about reversal, and no blank line is left for
    // it.
    if (const std::string note = ReversalNote(Meshes(m)); !note.empty())
        out.WriteLine(note);
}

// How to mount a train that fits on one stud: its stud gears, or its idler.
void WriteOneStudMounting(const Mounting& m, char separator, OutputBuffer& out) {
    // A compound train has two gears on the stud, one in each layer; a simple train has its idler
    // there, and all three gears share one layer.
    out.WriteLine("  driver shaft  " + std::to_string(m.driverShaft));
    out.WriteLine("  stud          " +
                  (m.compound ? std::to_string(m.studDriven) + " in the driver's layer / " +
                                    std::to_string(m.studDriver) + " in the leadscrew's layer"
                              : std::to_string(m.idler) +
                                    ", the idler, in one layer with the driver and leadscrew "
                                    "gears"));
    out.WriteLine("  leadscrew     " + std::to_string(m.leadscrew));
    out.WriteLine("The stud sits " + Mm(m.studDistance, separator) + " from the leadscrew and " +
                  Mm(m.driverToStud, separator) + " from the driver shaft.");
}

} // namespace

void WriteTrainFit(const Train& train, const TrainFit& fit, std::string_view banjoFile,
                   char separator, OutputBuffer& out) {
    WriteMountingsTried(train, fit, separator, out);
    out.WriteLine("");
    // fit.last() is taken as the mounting to use only past this check; otherwise it would be a
    // refused one.
    if (!fit.fits()) {
        out.WriteLine("It cannot be mounted on the banjo of " + ReadableText(banjoFile) + ".");
        return;
    }
    out.WriteLine("Mount it so:");
    if (fit.last().studs == 2)
        WriteTwoStudMounting(fit.last(), separator, out);
    else
        WriteOneStudMounting(fit.last(), separator, out);
}

int RunFitCommand(std::span<const std::string_view> args, int outFd, int errFd, char separator) {
    FitOptions options;
    try {
        options = ParseFitOptions(args, separator);
    } catch (const UsageError& error) {
        return UsageFailure(errFd, error.what(), kFitUsage);
    }

    return WithResults(outFd, errFd, [&](OutputBuffer& out) {
        // Help comes before TrainOf, since the parser skips the check of the gears when help is
        // asked for.
        if (options.action == Action::Help) {
            out.Write(kFitHelp);
            out.Write(kTrainOptionsHelp);
            out.Write(kFitHelpTail);
            return kExitDone;
        }
        const Train train = TrainOf(options.driven, options.driver);
        TrainFit fit;
        BanjoGeometry banjo;
        try {
            const Lathe lathe = ReadLathe(options.lathe);
            // ParseFitOptions asks for the banjo as Required, which this dereference relies on. It
            // is copied because lathe ends with the try block, while the JSON needs the geometry
            // later.
            banjo = *lathe.banjo;
            // Refused before any search, and with the usage status: status 1 would say that
            // mountings were tried and none fits.
            if (train.reductions() == 3 && banjo.studs < 2) {
                WriteMessage(errFd, ErrorMessage("three driven and three driver gears need a "
                                                 "banjo with two studs (studs = 2 in " +
                                                 ReadableText(options.lathe.banjoFile) + ")") +
                                        "\n");
                return kExitUsage;
            }
            // For a compound train ParseFitOptions asks for no lathe parts, so this first search
            // does not make the gear set file a requirement.
            fit = FitTrain(train, lathe.input.gears, banjo);
            // Idlers can help only where there is a second stud to carry one and the banjo is
            // checked; in other cases the first result stands.
            if (!fit.fits() && train.reductions() == 2 && banjo.studs == 2 && banjo.checked) {
                // A compound train needs the gear set only for an idler on a second stud.
                LatheSource gearSet = options.lathe;
                gearSet.parts = LatheParts::GearSet;
                // The geometry is already in banjo, so this second read leaves the banjo out.
                gearSet.banjo = BanjoNeed::None;
                // Replaces the first result, so the mountings listed are those of this search. A
                // gear set that cannot be read ends the command with status 2, although the first
                // search was done.
                fit = FitTrain(train, ReadLathe(gearSet).input.gears, banjo);
            }
        } catch (const Failure& failure) {
            WriteMessage(errFd, FailureMessage(failure) + "\n");
            return kExitUsage;
        }
        // The starts are indexed with the gear on the driver shaft: the mounting's when the
        // train fits, else the first driver given.
        const std::int32_t indexGear = IndexGear(train, fit.fits() ? &fit.last() : nullptr);
        if (options.json) {
            auto json = MountingJson(train, fit, banjo);
            // Added after MountingJson has built the rest. ReadStarts refuses anything below 1, so
            // each count typed gets here, and --starts 1 is indexed too, unlike in cuts.
            if (options.starts > 0)
                json["index"] = IndexJson(indexGear, options.starts);
            out.WriteLine(json.dump(2));
            // The status gives the same verdict with --json as without it, so a script can test it
            // without reading the JSON.
            return fit.fits() ? kExitDone : kExitFailure;
        }
        WriteTrainFit(train, fit, options.lathe.banjoFile, options.lathe.fields.separator, out);
        if (options.starts > 0)
            out.WriteLine(IndexLine(indexGear, options.starts));
        return fit.fits() ? kExitDone : kExitFailure;
    });
}

} // namespace morrick
