#include "BanjoFile.h"

#include "DataFile.h"
#include "DataFixture.h"
#include "FileFaults.h"
#include "GearSearch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace morrick {
namespace {

using test::DataDirTest;
using test::FolderEntries;
using test::OpenDescriptors;
using test::ReadBytes;
using test::WriteBytes;

// --- Reading banjo.txt ----------------------------------------------------------------------

const BanjoGeometry kSmallLathe{0.75, 110, 45, 95, 22, 16, 1};

constexpr const char* kSmallLatheText = "# a small lathe\n"
                                        "module = 0.75\n"
                                        "centres = 110   # spindle to leadscrew\n"
                                        "\n"
                                        "stud-min=45\n"
                                        "\tstud-max =  95\t\n"
                                        "spindle-shaft = 22\n"
                                        "leadscrew-shaft = 16\n"
                                        "clearance = 1\n";

TEST_F(DataDirTest, BanjoFileReadsEveryName) {
    WriteBytes(kBanjoFile, kSmallLatheText);
    EXPECT_EQ(ReadBanjoFile(kBanjoFile), kSmallLathe);
}

TEST_F(DataDirTest, BanjoFileInAnyOrderAnyLineEndsClearanceOptional) {
    WriteBytes("lathe.txt", "leadscrew-shaft = 1.6e1\r\nspindle-shaft = 22\rmodule = .75\r\n"
                            "stud-max = 95.\nstud-min = 45#\ncentres = +110");
    BanjoGeometry expected = kSmallLathe;
    expected.clearance = 1; // the default
    EXPECT_EQ(ReadBanjoFile("lathe.txt"), expected);

    WriteBytes("lathe.txt", "module=1\ncentres=0\nstud-min=0\nstud-max=0\nspindle-shaft=0\n"
                            "leadscrew-shaft=0\nclearance=0\n");
    EXPECT_EQ(ReadBanjoFile("lathe.txt"), (BanjoGeometry{1, 0, 0, 0, 0, 0, 0}));
    // The bounds themselves are taken.
    WriteBytes("lathe.txt", "module=0.01\ncentres=0\nstud-min=0\nstud-max=0\nspindle-shaft=0\n"
                            "leadscrew-shaft=0\n");
    EXPECT_EQ(ReadBanjoFile("lathe.txt").module, 0.01);
    WriteBytes("lathe.txt", "module=100\ncentres=1e4\nstud-min=1e4\nstud-max=1e4\n"
                            "spindle-shaft=1e4\nleadscrew-shaft=1e4\nclearance=1e4\n");
    EXPECT_EQ(ReadBanjoFile("lathe.txt"), (BanjoGeometry{100, 1e4, 1e4, 1e4, 1e4, 1e4, 1e4}));
}

// The optional names of a real machine: the stud's own shaft, how near the driver shaft the stud
// can come, the slack the meshes need, and the gears the driver shaft takes. Without them the
// stud shaft is as the leadscrew's, nothing is asked of the stud's distance or the slack, and
// the driver shaft takes any gear.
TEST_F(DataDirTest, BanjoFileOptionalMachineNames) {
    const BanjoGeometry plain = ReadBanjoText(kSmallLatheText, kBanjoFile);
    EXPECT_EQ(plain.studShaft, kStudShaftAsLeadscrew);
    EXPECT_EQ(StudShaftOf(plain), 16);
    EXPECT_EQ(plain.studDriverMin, 0);
    EXPECT_EQ(plain.slack, 0);
    EXPECT_EQ(plain.studs, 1);
    EXPECT_TRUE(plain.driverGears.empty());
    EXPECT_TRUE(DriverGearAllowed(plain, 13));

    struct Case {
        std::string driverGears;
        std::vector<ToothRange> ranges;
        std::vector<std::int32_t> taken, refused;
        std::string saved; // as a changed value is written
    };
    const Case cases[] = {
        {"56", {{56, 56}}, {56}, {54, 57}, "56"},
        {"30..81", {{30, 81}}, {30, 55, 81}, {29, 82}, "30..81"},
        {" 40 , 56 ", {{40, 40}, {56, 56}}, {40, 56}, {48}, "40,56"},
        {"20..20,127, 054..60",
         {{20, 20}, {127, 127}, {54, 60}},
         {20, 54, 127},
         {53, 61},
         "20,127,54..60"},
        {"2147483647", {{2147483647, 2147483647}}, {2147483647}, {1}, "2147483647"},
    };
    for (const Case& c : cases) {
        const BanjoGeometry g = ReadBanjoText(std::string(kSmallLatheText) +
                                                  "stud-shaft = 12\nstud-driver-min = 34\n"
                                                  "slack = 2.5\ndriver-gears = " +
                                                  c.driverGears + "\n",
                                              kBanjoFile);
        EXPECT_EQ(g.studShaft, 12);
        EXPECT_EQ(StudShaftOf(g), 12);
        EXPECT_EQ(g.studDriverMin, 34);
        EXPECT_EQ(g.slack, 2.5);
        EXPECT_EQ(g.driverGears, c.ranges) << c.driverGears;
        for (const std::int32_t teeth : c.taken)
            EXPECT_TRUE(DriverGearAllowed(g, teeth)) << c.driverGears << " " << teeth;
        for (const std::int32_t teeth : c.refused)
            EXPECT_FALSE(DriverGearAllowed(g, teeth)) << c.driverGears << " " << teeth;
        EXPECT_EQ(DriverGearsText(g.driverGears), c.saved);
        EXPECT_EQ(BanjoTexts(g)[10], c.saved);
        EXPECT_EQ(BanjoFromTexts(BanjoTexts(g)), g);
    }
    // The form: empty fields are the values the names' absence gives.
    std::array<std::string, kBanjoValues> texts = BanjoTexts(kSmallLathe);
    EXPECT_EQ(texts[7], "");
    EXPECT_EQ(texts[8], "0");
    EXPECT_EQ(texts[10], "");
    EXPECT_EQ(texts[11], "");
    texts[8] = texts[9] = "";
    EXPECT_EQ(BanjoFromTexts(texts), kSmallLathe);
    // The count of studs, in the file and the form: 1 or 2, written as a number may be.
    for (const auto& [written, studs] :
         {std::pair<std::string, std::int32_t>{"2", 2}, {" 2.0 ", 2}, {"1", 1}, {"1e0", 1}}) {
        EXPECT_EQ(
            ReadBanjoText(std::string(kSmallLatheText) + "studs = " + written + "\n", kBanjoFile)
                .studs,
            studs)
            << written;
        texts[11] = written;
        EXPECT_EQ(BanjoFromTexts(texts).studs, studs) << written;
        EXPECT_EQ(BanjoTexts(BanjoFromTexts(texts))[11], studs == 1 ? "" : "2") << written;
    }
}

// A message says the set of teeth the driver shaft takes: a count or run that those before it
// already give is said once; the file and a save keep the value as written.
TEST(DriverGearsSetText, SaysEachToothCountOnce) {
    struct Case {
        const char* driverGears;
        const char* said;
    };
    const Case cases[] = {
        {"56,56,56", "56"},
        {"40,56", "40,56"},
        {"56,40,56,40", "56,40"},
        {"30..81,40", "30..81"},
        {"30..81,30..81", "30..81"},
        {"56,30..81", "56,30..81"},
        {"40..50,45..60", "40..50,45..60"},
        {"40..50,45", "40..50"},
        {"45,40..50,45", "45,40..50"},
    };
    for (const Case& c : cases) {
        const BanjoGeometry g = ReadBanjoText(
            std::string(kSmallLatheText) + "driver-gears = " + c.driverGears + "\n", kBanjoFile);
        EXPECT_EQ(DriverGearsSetText(g.driverGears), c.said) << c.driverGears;
        EXPECT_EQ(DriverGearsText(g.driverGears), c.driverGears);
    }
}

struct BadCase {
    std::string replaced; // the line of kSmallLatheText replaced ("" to add a line at the end)
    std::string with;
    std::string message;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.with);
}

class BadBanjoFiles : public DataDirTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadBanjoFiles, NameTheFileTheLineAndTheName) {
    const BadCase& c = GetParam();
    std::string text = kSmallLatheText;
    if (c.replaced.empty())
        text += c.with;
    else
        text.replace(text.find(c.replaced), c.replaced.size(), c.with);
    WriteBytes(kBanjoFile, text);
    EXPECT_FAILURE(ReadBanjoFile(kBanjoFile), c.message);
    EXPECT_FAILURE(ReadBanjoFileIfPresent(kBanjoFile), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadBanjoFiles,
    ::testing::Values(
        BadCase{"module = 0.75", "modul = 0.75", "banjo.txt:2: unknown name 'modul'"},
        BadCase{"module = 0.75", "Module = 0.75", "banjo.txt:2: unknown name 'Module'"},
        // Control bytes would act on the terminal, or cut the message at a NUL.
        BadCase{"module = 0.75", "mod\x1B[2Jule = 0.75",
                "banjo.txt:2: unknown name 'mod\\x1B[2Jule'"},
        BadCase{"centres = 110", std::string("centres = 1\0", 12),
                "banjo.txt:3: centres: '1\\x00' is not a number"},
        BadCase{"centres = 110", "centres = 1,5", "banjo.txt:3: centres: '1,5' is not a number"},
        BadCase{"centres = 110", "centres = 110 mm",
                "banjo.txt:3: centres: '110 mm' is not a number"},
        BadCase{"centres = 110", "centres = .", "banjo.txt:3: centres: '.' is not a number"},
        BadCase{"centres = 110", "centres = 1E400",
                "banjo.txt:3: centres: '1E400' is not a number"},
        BadCase{"centres = 110", "centres =", "banjo.txt:3: centres: the value is missing"},
        BadCase{"stud-min=45", "stud-min 45",
                "banjo.txt:5: 'stud-min 45' is not a line 'name = value'"},
        BadCase{"stud-min=45", " = 45", "banjo.txt:5: '= 45' is not a line 'name = value'"},
        BadCase{"clearance = 1", "clearance = -1", "banjo.txt:9: clearance: -1 is negative"},
        BadCase{"spindle-shaft = 22", "spindle-shaft = -0.5",
                "banjo.txt:7: spindle-shaft: -0.5 is negative"},
        BadCase{"module = 0.75", "module = 0", "banjo.txt:2: module: 0 is not above 0"},
        BadCase{"module = 0.75", "module = -1", "banjo.txt:2: module: -1 is not above 0"},
        // Bounded to what a lathe holds, so that nothing downstream overflows or draws NaN.
        BadCase{"module = 0.75", "module = 1e308", "banjo.txt:2: module: 1e308 is above 100"},
        BadCase{"module = 0.75", "module = 100.5", "banjo.txt:2: module: 100.5 is above 100"},
        BadCase{"module = 0.75", "module = 1e-300", "banjo.txt:2: module: 1e-300 is below 0.01"},
        BadCase{"centres = 110", "centres = 10000.001",
                "banjo.txt:3: centres: 10000.001 is above 10000"},
        BadCase{"clearance = 1", "clearance = 2E4", "banjo.txt:9: clearance: 2E4 is above 10000"},
        BadCase{"", "centres = 100\n", "banjo.txt:10: centres is given again (first on line 3)"},
        // A Ctrl-Z is a byte like any other: no end of the file, and no part of a name or value.
        BadCase{"centres = 110", "centres = 1\x1A",
                "banjo.txt:3: centres: '1\\x1A' is not a number"},
        BadCase{"", "\x1A", "banjo.txt:10: '\\x1A' is not a line 'name = value'"},
        // A number needs a digit before its exponent.
        BadCase{"centres = 110", "centres = E5", "banjo.txt:3: centres: 'E5' is not a number"},
        BadCase{"centres = 110", "centres = -.e5", "banjo.txt:3: centres: '-.e5' is not a number"},
        // Marks that reorder the message, C1 controls and bytes that are no UTF-8 show escaped.
        BadCase{"module = 0.75", "mod\u202Eule = 1", "banjo.txt:2: unknown name 'mod\\u202Eule'"},
        BadCase{"module = 0.75", "m\u0085\u2067x\u00e9 = 1",
                "banjo.txt:2: unknown name 'm\\u0085\\u2067x\u00e9'"},
        BadCase{"module = 0.75", "m\xC3\x28\xE2\x80 = 1",
                "banjo.txt:2: unknown name 'm\\xC3(\\xE2\\x80'"},
        BadCase{"centres = 110   # spindle to leadscrew\n", "", "banjo.txt: no value for centres"},
        BadCase{"stud-min=45", "stud-min=96", "banjo.txt: stud-min 96 is beyond stud-max 95"},
        BadCase{"", "slack = -1\n", "banjo.txt:10: slack: -1 is negative"},
        BadCase{"", "stud-shaft = 1e5\n", "banjo.txt:10: stud-shaft: 1e5 is above 10000"},
        BadCase{"", "stud-driver-min = x\n", "banjo.txt:10: stud-driver-min: 'x' is not a number"},
        BadCase{"", "driver-gears =\n", "banjo.txt:10: driver-gears: the value is missing"},
        BadCase{"", "driver-gears = 56x\n",
                "banjo.txt:10: driver-gears: '56x' is not a list of teeth"},
        BadCase{"", "driver-gears = 40,,56\n",
                "banjo.txt:10: driver-gears: '40,,56' is not a list of teeth"},
        BadCase{"", "driver-gears = 30..\n",
                "banjo.txt:10: driver-gears: '30..' is not a list of teeth"},
        BadCase{"", "driver-gears = +56\n",
                "banjo.txt:10: driver-gears: '+56' is not a list of teeth"},
        BadCase{"", "driver-gears = 56.0\n",
                "banjo.txt:10: driver-gears: '56.0' is not a list of teeth"},
        BadCase{"", "driver-gears = 00\n", "banjo.txt:10: driver-gears: 00 is not above 0"},
        BadCase{"", "driver-gears = 1..99999999999999999999\n",
                "banjo.txt:10: driver-gears: 99999999999999999999 is above 2147483647"},
        BadCase{"", "driver-gears = 81..30\n", "banjo.txt:10: driver-gears: 81..30 runs backwards"},
        BadCase{"", "driver-gears = 56\ndriver-gears = 54\n",
                "banjo.txt:11: driver-gears is given again (first on line 10)"},
        BadCase{"", "studs = 3\n", "banjo.txt:10: studs: 3 is not 1 or 2"},
        BadCase{"", "studs = 1.5\n", "banjo.txt:10: studs: 1.5 is not 1 or 2"},
        BadCase{"", "studs = 0\n", "banjo.txt:10: studs: 0 is not 1 or 2"},
        BadCase{"", "studs = two\n", "banjo.txt:10: studs: 'two' is not a number"},
        BadCase{"", "studs =\n", "banjo.txt:10: studs: the value is missing"},
        BadCase{"", "studs = 2\nstuds = 2\n",
                "banjo.txt:11: studs is given again (first on line 10)"},
        BadCase{"", "leadscrew =\n", "banjo.txt:10: leadscrew: the value is missing"},
        BadCase{"", "leadscrew = 2\n", "banjo.txt:10: leadscrew: '2' has no unit (mm or tpi)"},
        BadCase{"", "leadscrew = 8 in\n",
                "banjo.txt:10: leadscrew: 'in' is not a unit (mm or tpi)"},
        BadCase{"", "leadscrew = 2 m m\n",
                "banjo.txt:10: leadscrew: 'm' is not a unit (mm or tpi)"},
        BadCase{"", "leadscrew = mm\n", "banjo.txt:10: leadscrew: 'mm' has no number"},
        BadCase{"", "leadscrew = two mm\n", "banjo.txt:10: leadscrew: 'two' is not a number"},
        BadCase{"", "leadscrew = 1,5 mm\n", "banjo.txt:10: leadscrew: '1,5' is not a number"},
        BadCase{"", "leadscrew = 2 # mm\n", "banjo.txt:10: leadscrew: '2' has no unit (mm or tpi)"},
        BadCase{"", std::string("leadscrew = 2\0mm\n", 17),
                "banjo.txt:10: leadscrew: '2\\x00' is not a number"},
        BadCase{"", "leadscrew = 0 mm\n", "banjo.txt:10: leadscrew: 0 is not above 0"},
        BadCase{"", "leadscrew = -8 tpi\n", "banjo.txt:10: leadscrew: -8 is not above 0"},
        BadCase{"", "leadscrew = 2e4 tpi\n", "banjo.txt:10: leadscrew: 2e4 is above 10000"},
        BadCase{"", "leadscrew = 2 mm\nleadscrew = 8 tpi\n",
                "banjo.txt:11: leadscrew is given again (first on line 10)"}));

// The machine's leadscrew: a number as the lengths are written and its unit in any case, with
// blanks between or none. Without the line the file states none; the form's empty field the same.
TEST_F(DataDirTest, BanjoFileLeadscrew) {
    EXPECT_EQ(ReadBanjoText(kSmallLatheText, kBanjoFile).leadscrew, std::nullopt);
    struct Case {
        std::string written;
        Leadscrew leadscrew;
        std::string saved; // as a changed value is written, and the form shows it
        std::string shown; // as a note names it, with a decimal comma
    };
    const Case cases[] = {
        {"2 mm", {2, true}, "2 mm", "2 mm"},
        {"1.5MM", {1.5, true}, "1.5 mm", "1,5 mm"},
        {" 8\ttpi ", {8, false}, "8 tpi", "8 TPI"},
        {"+.75Tpi", {0.75, false}, "0.75 tpi", "0,75 TPI"},
        {"2.5e1 mm", {25, true}, "25 mm", "25 mm"},
        {"1e4 tpi", {10000, false}, "10000 tpi", "10000 TPI"},
    };
    for (const Case& c : cases) {
        const BanjoGeometry g =
            ReadBanjoText(std::string(kSmallLatheText) + "leadscrew = " + c.written, kBanjoFile);
        EXPECT_EQ(g.leadscrew, c.leadscrew) << c.written;
        EXPECT_EQ(BanjoTexts(g)[12], c.saved);
        EXPECT_EQ(LeadscrewText(c.leadscrew, ','), c.shown);
        std::array<std::string, kBanjoValues> texts = BanjoTexts(kSmallLathe);
        texts[12] = c.written;
        EXPECT_EQ(BanjoFromTexts(texts), g) << c.written;
    }
    EXPECT_EQ(BanjoTexts(kSmallLathe)[12], "");
    std::array<std::string, kBanjoValues> texts = BanjoTexts(kSmallLathe);
    texts[12] = LeadscrewValueText(" ", true); // a blank field states none
    EXPECT_EQ(BanjoFromTexts(texts), kSmallLathe);
    texts[12] = LeadscrewValueText("2,5", true);
    EXPECT_FAILURE(BanjoFromTexts(texts), "leadscrew: '2,5' is not a number");
    // The search takes a pitch in mm as the fields convert it.
    EXPECT_EQ(LeadscrewTpi({2, true}), MetricToTpi(2));
    EXPECT_EQ(LeadscrewTpi({8, false}), 8);
}

// The file is plain text read whole: what a comment holds, how long a line is and which marks
// an editor put around the text change nothing.
TEST_F(DataDirTest, BanjoFileIsPlainTextReadWhole) {
    const std::string text = kSmallLatheText;
    const std::string cases[] = {
        text + "# " + std::string(3 * kDataFileBuffer, '-') + "\n",
        text + std::string(3 * kDataFileBuffer, ' ') + "\n",
        "\xEF\xBB\xBF" + text,
        // A Ctrl-Z, a NUL, a lone CR and bytes that are no UTF-8 in comments.
        "# \x1A\n" + text + "# \x00 \xFF\xFE \x1A",
    };
    for (const std::string& bytes : cases) {
        WriteBytes(kBanjoFile, bytes);
        EXPECT_EQ(ReadBanjoFile(kBanjoFile), kSmallLathe) << ::testing::PrintToString(bytes);
    }
    // A Ctrl-Z at the end of a comment does not hide the lines after it.
    std::string late = text;
    late.replace(late.find("clearance = 1"), 13, "# edited \x1A\nclearance = 8");
    WriteBytes(kBanjoFile, late);
    EXPECT_EQ(ReadBanjoFile(kBanjoFile).clearance, 8);
    // A mark anywhere but at the start is a byte of the line, shown as such.
    WriteBytes(kBanjoFile, "\n\xEF\xBB\xBF" + text);
    EXPECT_FAILURE(ReadBanjoFile(kBanjoFile),
                   "banjo.txt:2: '\\uFEFF' is not a line 'name = value'");
}

TEST_F(DataDirTest, BanjoFileTooLargeOrLinkToNothing) {
    WriteBytes(kBanjoFile, "#" + std::string(kBanjoFileLimit, ' '));
    EXPECT_FAILURE(ReadBanjoFileIfPresent(kBanjoFile),
                   "banjo.txt: larger than 1048576 bytes, no banjo file");
    std::filesystem::remove(kBanjoFile);
    std::filesystem::create_symlink("gone.txt", kBanjoFile);
    EXPECT_FAILURE(ReadBanjoFileIfPresent(kBanjoFile),
                   "banjo.txt: a link to 'gone.txt', which does not exist");
    const BanjoReading reading = ReadBanjoReading(kBanjoFile);
    EXPECT_FALSE(reading.geometry);
    EXPECT_EQ(reading.failure, "banjo.txt: a link to 'gone.txt', which does not exist");
}

TEST_F(DataDirTest, MissingBanjoFile) {
    EXPECT_EQ(ReadBanjoFileIfPresent(kBanjoFile), std::nullopt);
    EXPECT_FAILURE(ReadBanjoFile(kBanjoFile), "banjo.txt: File not found");
    EXPECT_FAILURE(ReadBanjoFile("no/such/banjo.txt"), "no/such/banjo.txt: Invalid filename");
    // A folder where the file should be is not a missing file.
    ASSERT_EQ(::mkdir(kBanjoFile, 0777), 0);
    EXPECT_FAILURE(ReadBanjoFileIfPresent(kBanjoFile), "banjo.txt: File access denied");
}

TEST_F(DataDirTest, BanjoFileReadErrorClosesTheFile) {
    WriteBytes(kBanjoFile, kSmallLatheText);
    const int before = OpenDescriptors();
    InjectFileFault(FileOp::Read, 1, EIO);
    EXPECT_FAILURE(ReadBanjoFileIfPresent(kBanjoFile), "banjo.txt: I/O error 1117");
    EXPECT_EQ(OpenDescriptors(), before);
}

// --- Saving banjo.txt -----------------------------------------------------------------------

TEST_F(DataDirTest, SavedBanjoFileReadsBackTheSame) {
    const BanjoGeometry odd{0.1 + 0.2, 1.0 / 3, 45.5, 95, 0, 1e-300, 2.5};
    SaveBanjoFile(kBanjoFile, odd);
    EXPECT_EQ(ReadBanjoFile(kBanjoFile), odd);

    SaveBanjoFile(kBanjoFile, kSmallLathe);
    EXPECT_EQ(ReadBytes(kBanjoFile), "module = 0.75\r\n"
                                     "centres = 110\r\n"
                                     "stud-min = 45\r\n"
                                     "stud-max = 95\r\n"
                                     "spindle-shaft = 22\r\n"
                                     "leadscrew-shaft = 16\r\n"
                                     "clearance = 1\r\n");
}

// Files a save with the values they hold gives back byte for byte.
const std::string kOddFiles[] = {
    kSmallLatheText,
    // Mixed line ends, each kept; no line end after the last line.
    "module = 0.75\r\ncentres = 110\rstud-min=45\n\r\nstud-max = 95.0\r\n"
    "spindle-shaft = 22 # \xFF\xFE not UTF-8\nleadscrew-shaft = 1.6e1",
    // A byte-order mark, a long comment, a Ctrl-Z and a NUL in comments, values written oddly.
    "\xEF\xBB\xBF# " + std::string(5000, '=') +
        "\r\nmodule = +.75\r\ncentres = 110.\r\n"
        "stud-min = 4.5E1 # \x1A\r\nstud-max = 95\r\nspindle-shaft = 22\r\n"
        "leadscrew-shaft = 16\r\nclearance = 1.0  # \x00\r\n\x1A",
    // The optional names, written as a user might.
    std::string(kSmallLatheText) +
        "stud-shaft = 12.0\nstud-driver-min=3.4e1\nslack = 0\ndriver-gears = 054, 30 .. 81\n"
        "studs = 2.0 # a second stud\n",
    // Without a clearance, which is 1 when missing.
    "module=1\ncentres=0\nstud-min=0\nstud-max=0\nspindle-shaft=0\nleadscrew-shaft=-0\n",
};

TEST_F(DataDirTest, BanjoSaveOfTheSameValuesGivesTheSameBytes) {
    for (const std::string& bytes : kOddFiles) {
        const BanjoGeometry geometry = ReadBanjoText(bytes, kBanjoFile);
        EXPECT_EQ(SavedBanjoText(bytes, true, geometry), bytes);
        WriteBytes(kBanjoFile, bytes);
        SaveBanjoFile(kBanjoFile, geometry);
        EXPECT_EQ(ReadBytes(kBanjoFile), bytes);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{kBanjoFile});
    }
}

TEST_F(DataDirTest, BanjoSaveChangesOnlyTheValues) {
    BanjoGeometry changed{0.8, 110, 45, 100, 22, 16, 2.5};
    EXPECT_EQ(SavedBanjoText(kOddFiles[1], true, changed),
              "module = 0.8\r\ncentres = 110\rstud-min=45\n\r\nstud-max = 100\r\n"
              "spindle-shaft = 22 # \xFF\xFE not UTF-8\nleadscrew-shaft = 1.6e1\n"
              "clearance = 2.5\n");
    // An empty value gets its number after a blank; a name the file lacks follows with the
    // file's own line end.
    EXPECT_EQ(SavedBanjoText("# lathe\rmodule =\rcentres=  # mm\r", true, changed),
              "# lathe\rmodule = 0.8\rcentres= 110  # mm\rstud-min = 45\rstud-max = 100\r"
              "spindle-shaft = 22\rleadscrew-shaft = 16\rclearance = 2.5\r");
    // A last line without an end gets the file's line end before the names that follow.
    EXPECT_EQ(
        SavedBanjoText("# \xEF\xBB\xBF", true, changed),
        "# \xEF\xBB\xBF\r\nmodule = 0.8\r\ncentres = 110\r\nstud-min = 45\r\n"
        "stud-max = 100\r\nspindle-shaft = 22\r\nleadscrew-shaft = 16\r\nclearance = 2.5\r\n");
    EXPECT_EQ(SavedBanjoText("", false, kSmallLathe),
              "module = 0.75\r\ncentres = 110\r\nstud-min = 45\r\nstud-max = 95\r\n"
              "spindle-shaft = 22\r\nleadscrew-shaft = 16\r\nclearance = 1\r\n");
    // The optional names follow only where they say something; a changed driver-gears is
    // written as the file's shortest form, an unchanged one kept as it was written.
    BanjoGeometry machine = kSmallLathe;
    machine.studDriverMin = 34;
    machine.driverGears = {{56, 56}};
    machine.studs = 2;
    EXPECT_EQ(SavedBanjoText("", false, machine),
              "module = 0.75\r\ncentres = 110\r\nstud-min = 45\r\nstud-max = 95\r\n"
              "spindle-shaft = 22\r\nleadscrew-shaft = 16\r\nclearance = 1\r\n"
              "stud-driver-min = 34\r\ndriver-gears = 56\r\nstuds = 2\r\n");
    EXPECT_EQ(SavedBanjoText("studs = 02 # two\n", true, machine).substr(0, 19),
              "studs = 02 # two\nmo");
    machine.studs = 1;
    EXPECT_EQ(SavedBanjoText("studs = 2 # two\n", true, machine).substr(0, 18),
              "studs = 1 # two\nmo");
    EXPECT_EQ(
        SavedBanjoText("driver-gears = 056 # fixed\nslack=1\nstud-shaft = 9\n", true, machine),
        "driver-gears = 056 # fixed\nslack=0\nstud-shaft = 16\nmodule = 0.75\n"
        "centres = 110\nstud-min = 45\nstud-max = 95\nspindle-shaft = 22\n"
        "leadscrew-shaft = 16\nstud-driver-min = 34\n");
    machine.driverGears = {{30, 81}, {127, 127}};
    EXPECT_EQ(SavedBanjoText("driver-gears = 56\n", true, machine).substr(0, 28),
              "driver-gears = 30..81,127\nmo");
}

// The leadscrew line alone changes: a value that reads as the leadscrew saved keeps its writing,
// another is replaced in place, one the file lacks follows its last value line (a comment that
// closes the file stays last), and one no longer stated becomes a comment.
TEST_F(DataDirTest, BanjoSaveOfTheLeadscrew) {
    BanjoGeometry metric = kSmallLathe;
    metric.leadscrew = Leadscrew{2, true};
    BanjoGeometry inch = kSmallLathe;
    inch.leadscrew = Leadscrew{8, false};
    const std::string body = "# lathe\nmodule = 0.75\ncentres = 110\nstud-min = 45\n"
                             "stud-max = 95\nspindle-shaft = 22\nleadscrew-shaft = 16\n";
    struct Case {
        std::string old;
        const BanjoGeometry& geometry;
        std::string saved;
    };
    const Case cases[] = {
        {body + "leadscrew = 2.0MM  # the machine's\n", metric,
         body + "leadscrew = 2.0MM  # the machine's\n"},
        {body + "leadscrew = 2.0MM  # the machine's\n", inch,
         body + "leadscrew = 8 tpi  # the machine's\n"},
        {"leadscrew=2mm\r\n" + body, inch, "leadscrew=8 tpi\r\n" + body},
        {body, metric, body + "leadscrew = 2 mm\n"},
        {body + "# measured 2026\n\n", inch, body + "leadscrew = 8 tpi\n# measured 2026\n\n"},
        {body + "clearance = 1 # \xFF\r# end", metric,
         body + "clearance = 1 # \xFF\rleadscrew = 2 mm\r# end"},
        {body + "clearance = 1", metric, body + "clearance = 1\nleadscrew = 2 mm\n"},
        {body + "leadscrew = 2 mm # the machine's\n# end\n", kSmallLathe,
         body + "# leadscrew = 2 mm # the machine's\n# end\n"},
        {"", metric,
         "module = 0.75\r\ncentres = 110\r\nstud-min = 45\r\nstud-max = 95\r\n"
         "spindle-shaft = 22\r\nleadscrew-shaft = 16\r\nclearance = 1\r\nleadscrew = 2 mm\r\n"},
    };
    for (const Case& c : cases) {
        const bool exists = !c.old.empty();
        const std::string saved = SavedBanjoText(c.old, exists, c.geometry);
        EXPECT_EQ(saved, c.saved) << ::testing::PrintToString(c.old);
        EXPECT_EQ(ReadBanjoText(saved, kBanjoFile), c.geometry) << saved;
        EXPECT_EQ(SavedBanjoText(saved, true, c.geometry), saved);
    }
    // Through the file itself, as the Banjo tab saves it.
    WriteBytes(kBanjoFile, body + "# end\n");
    SaveBanjoFile(kBanjoFile, metric);
    EXPECT_EQ(ReadBytes(kBanjoFile), body + "leadscrew = 2 mm\n# end\n");
    EXPECT_EQ(ReadBanjoFile(kBanjoFile).leadscrew, metric.leadscrew);
}

// A save over a file the reader refuses keeps the old bytes as banjo.txt~ and turns each line
// it could not be read with into a comment, so that the saved file reads.
TEST_F(DataDirTest, BanjoSaveOverAForeignFileKeepsItFirst) {
    const std::string old = "# My lathe, measured 2026\n"
                            "\n"
                            "centres = 100   # spindle to leadscrew\n"
                            "modul = 1\r\n"
                            "module = 1\r"
                            "  stud-min=40\n"
                            "module = 2\n"
                            "stud-max 90";
    WriteBytes(kBanjoFile, old);
    EXPECT_EQ(CheckBanjoSave(kBanjoFile, ReadBanjoReading(kBanjoFile).stamp).refused,
              "banjo.txt:4: unknown name 'modul'");
    SaveBanjoFile(kBanjoFile, kSmallLathe);
    EXPECT_EQ(ReadBytes(kBanjoFile), "# My lathe, measured 2026\n"
                                     "\n"
                                     "centres = 110   # spindle to leadscrew\n"
                                     "# modul = 1\r\n"
                                     "module = 0.75\r"
                                     "  stud-min=45\n"
                                     "# module = 2\n"
                                     "# stud-max 90\n"
                                     "stud-max = 95\n"
                                     "spindle-shaft = 22\n"
                                     "leadscrew-shaft = 16\n");
    EXPECT_EQ(ReadBanjoFile(kBanjoFile), kSmallLathe);
    EXPECT_EQ(ReadBytes("banjo.txt~"), old);
    // Now a banjo file: a second save keeps no copy over the first.
    SaveBanjoFile(kBanjoFile, BanjoGeometry{1, 110, 45, 95, 22, 16, 1});
    EXPECT_EQ(ReadBytes("banjo.txt~"), old);
}

TEST_F(DataDirTest, BanjoSaveSeesAnEditMadeSinceTheReading) {
    WriteBytes(kBanjoFile, kSmallLatheText);
    const BanjoFileStamp read = ReadBanjoReading(kBanjoFile).stamp;
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(CheckBanjoSave(kBanjoFile, read).changed);
    // The same size, within the same time stamp tick maybe: the hash still tells.
    std::string edited = kSmallLatheText;
    edited.replace(edited.find("95"), 2, "96");
    WriteBytes(kBanjoFile, edited);
    EXPECT_TRUE(CheckBanjoSave(kBanjoFile, read).changed);
    // A file made where there was none.
    EXPECT_TRUE(CheckBanjoSave(kBanjoFile, BanjoFileStamp{}).changed);
    std::filesystem::remove(kBanjoFile);
    EXPECT_FALSE(CheckBanjoSave(kBanjoFile, BanjoFileStamp{}).changed);
}

// A link is followed without a question only to a regular file in its own folder; otherwise
// the save either follows it as asked or puts a file in the link's place, never touching the
// target.
TEST_F(DataDirTest, BanjoSaveThroughLinks) {
    namespace fs = std::filesystem;
    fs::create_directory("elsewhere");
    WriteBytes("elsewhere/passwd", "root:x:0:0:root:/root:/bin/bash\n");
    WriteBytes("mine.txt", kSmallLatheText);
    struct LinkCase {
        std::string target;
        std::string asked; // linkTarget
    };
    const LinkCase cases[] = {{"mine.txt", ""},
                              {"./mine.txt", ""},
                              {"elsewhere/passwd", "elsewhere/passwd"},
                              {"elsewhere", "elsewhere"},
                              {"gone.txt", "gone.txt"},
                              {"/dev/null", "/dev/null"}};
    for (const LinkCase& c : cases) {
        fs::remove(kBanjoFile);
        fs::create_symlink(c.target, kBanjoFile);
        const BanjoSaveCheck check = CheckBanjoSave(kBanjoFile, {});
        EXPECT_EQ(check.linkTarget, c.asked) << c.target;
        // Nothing there to refuse: a link to nothing, a folder, a device.
        if (c.target != "elsewhere/passwd") {
            EXPECT_EQ(check.refused, "") << c.target;
        }
    }

    fs::remove(kBanjoFile);
    fs::create_symlink("mine.txt", kBanjoFile);
    SaveBanjoFile(kBanjoFile, BanjoGeometry{1, 110, 45, 95, 22, 16, 1});
    EXPECT_TRUE(fs::is_symlink(kBanjoFile));
    EXPECT_EQ(ReadBanjoFile("mine.txt").module, 1);

    fs::remove(kBanjoFile);
    fs::create_symlink("elsewhere/passwd", kBanjoFile);
    EXPECT_EQ(CheckBanjoSave(kBanjoFile, {}).refused,
              "banjo.txt:1: 'root:x:0:0:root:/root:/bin/bash' is not a line 'name = value'");
    SaveBanjoFile(kBanjoFile, kSmallLathe, Links::Replace);
    EXPECT_FALSE(fs::is_symlink(kBanjoFile));
    EXPECT_EQ(ReadBanjoFile(kBanjoFile), kSmallLathe);
    EXPECT_EQ(ReadBytes("elsewhere/passwd"), "root:x:0:0:root:/root:/bin/bash\n");
    EXPECT_FALSE(fs::exists("banjo.txt~"));

    // A link to nothing, followed as asked, makes its target.
    fs::remove(kBanjoFile);
    fs::create_symlink("new.txt", kBanjoFile);
    SaveBanjoFile(kBanjoFile, kSmallLathe);
    EXPECT_EQ(ReadBanjoFile("new.txt"), kSmallLathe);
}

TEST_F(DataDirTest, FailedBanjoSaveKeepsTheOldFile) {
    WriteBytes(kBanjoFile, kSmallLatheText);
    // The old file is read first for its notes, then the new one written: the first close is
    // the old file's, the second the new one's.
    const std::pair<FileOp, int> faults[] = {{FileOp::Read, 1},  {FileOp::Close, 1},
                                             {FileOp::Write, 1}, {FileOp::Flush, 1},
                                             {FileOp::Close, 2}, {FileOp::Rename, 1}};
    for (const auto& [op, nth] : faults) {
        InjectFileFault(op, nth, ENOSPC);
        EXPECT_FAILURE(SaveBanjoFile(kBanjoFile, BanjoGeometry{}),
                       "banjo.txt: I/O error 112 (the disk is full)");
        EXPECT_EQ(ReadBytes(kBanjoFile), kSmallLatheText);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{kBanjoFile});
    }
}

// A full disk (or quota) is named in words beside its number; every other code as the data
// files' messages give it.
TEST_F(DataDirTest, FailedBanjoSaveNamesAFullDiskInWords) {
    WriteBytes(kBanjoFile, kSmallLatheText);
    const std::pair<int, const char*> errors[] = {
        {ENOSPC, "banjo.txt: I/O error 112 (the disk is full)"},
        {EDQUOT, "banjo.txt: I/O error 112 (the disk is full)"},
        {EIO, "banjo.txt: I/O error 1117"},
        {EACCES, "banjo.txt: File access denied"},
        {ENOMEM, "banjo.txt: I/O error 8"},
    };
    for (const auto& [error, message] : errors) {
        InjectFileFault(FileOp::Write, 1, error);
        EXPECT_FAILURE(SaveBanjoFile(kBanjoFile, BanjoGeometry{}), message);
        InjectFileFault(FileOp::Read, 1, error);
        EXPECT_FAILURE(ReadBanjoFile(kBanjoFile), message);
    }
    EXPECT_EQ(ReadBytes(kBanjoFile), kSmallLatheText);
    // The data files keep the error box's text.
    EXPECT_EQ(IoErrorMessage(IoErrorCode(ENOSPC)), "I/O error 112");
}

} // namespace
} // namespace morrick
