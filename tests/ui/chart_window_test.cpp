// The chart window driven as a user drives it, against threadcalc run on the same lathe: the
// chart's rows, the error box of a bad field, the exports, the drawing of a train and the gear to
// buy with its Cancel.
#include "ChartPaper.h"
#include "ChartWindow.h"
#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "FileChoice.h"
#include "Fixtures.h"
#include "MorrickU.h"
#include "NumberText.h"
#include "ProgramEnd.h"
#include "ResultsArea.h"
#include "ResultsView.h"
#include "TandrelU3.h"
#include "Threadcalc.h"
#include "TrainView.h"
#include "WindowFixture.h"
#include "chart/ChartSheet.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace morrick;

namespace {

// threadcalc's output for the arguments, run in this process in the test's working folder.
QString Threadcalc(const std::vector<std::string_view>& args, int expectedStatus = 0) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = RunThreadcalc(args, fileno(out), fileno(err), DecimalSeparator());
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(out);
    std::fclose(err);
    if (status != expectedStatus)
        qWarning("threadcalc ended with %d", status);
    return QString::fromStdString(text);
}

// A text chart line's cells: columns stand two or more spaces apart.
QStringList Cells(const QString& line) {
    return line.split(QRegularExpression("  +"), Qt::SkipEmptyParts);
}

// The 23-gear, 40-ratio lathe of the ranking's benchmark: the workshop's gears but 127 and the
// Boxford gearbox; each gear takes long to try.
QList<QByteArray> BigGears() {
    QList<QByteArray> gears;
    for (const std::int32_t teeth : test::kWorkshopGears)
        if (teeth != 127)
            gears << QByteArray::number(teeth);
    return gears;
}

QList<QByteArray> BoxfordRatios() {
    QList<QByteArray> ratios;
    for (const std::string_view ratio : test::kBoxfordRatioTexts)
        ratios << QByteArray(ratio.data(), qsizetype(ratio.size()));
    return ratios;
}

struct Expected {
    std::int32_t teeth;
    double x;
};

} // namespace

class ChartWindowTest : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsEqualThreadcalcChart_data();
    void rowsEqualThreadcalcChart();
    void rowsWholeAfterEachRefresh_data();
    void rowsWholeAfterEachRefresh();
    void gearboxSettingsInTheGearboxColumn();
    void sampleGearboxLoadsCalculatesAndSavesAsItStands();
    void badFieldGivesTheCalculationsBoxAndKeepsTheChart_data();
    void badFieldGivesTheCalculationsBoxAndKeepsTheChart();
    void chartAndDrawingOnPaper();
    void paperByLocale_data();
    void paperByLocale();
    void chartSheetLayout_data();
    void chartSheetLayout();
    void chartSheetOnPaper_data();
    void chartSheetOnPaper();
    void drawingOfAChosenRow_data();
    void drawingOfAChosenRow();
    void drawingOnTheBanjo();
    void drawnTrainCutsAtEachGearboxSetting();
    void drawingSaysWhatTheBanjoCost();
    void banjoForm();
    void leadscrewOfTheMachine();
    void banjoFormLeadscrew();
    void resultsAreaMenuOpensTheWindow();
    void gearToBuyEqualsThreadcalcSuggest();
    void aNewRequestCancelsTheOld();
    void cancelStopsTheRanking();
    void gearToBuyWithEverySlotFull();
    void gearToBuySaysWhenItIsForTheLatheAsBefore();
    void everyControlHasAName();
    void fewestGearChangesByCheckBox();
    void tabMovesInReadingOrder_data();
    void tabMovesInReadingOrder();
    void tabLeavesTheTableAndArrowsMoveWithin();
    void escAndCtrlWClose_data();
    void escAndCtrlWClose();
    void resultsMenuByKeyboardDrawsOnlyTrains();
    void threadsBoxIsNamedWithItsChoice();
    void windowIsRememberedAcrossRuns();
    void drawingWordsStayClear_data();
    void drawingWordsStayClear();
    void drawingLegendAndReversal_data();
    void drawingLegendAndReversal();

private:
    void StartSampleLathe();
    ChartWindow* OpenChart();
    QStringList Row(int row) const;
    QStringList TableAgainst(const QStringList& lines) const;
    QTableWidget* Table() const { return Find<QTableWidget>(inpt_->Chart(), "chartTable"); }
    QString SaveTo(const QString& name);
    QString PdfInfo(const QString& file);
    // A page's text as pdftotext lays it out, its lines trimmed at the right, blank lines left out.
    QStringList PdfPageLines(const QString& file, int page);
    // The height of each word's box on the pages, in points.
    QList<double> PdfWordHeights(const QString& file);

    QStringList boxes_;
};

void ChartWindowTest::init() {
    EnterFreshFolder();
    boxes_.clear();
    ErrorBox::SetAnswerer([this](QMessageBox& box) {
        QCOMPARE(box.windowTitle(), ErrorBox::Caption());
        boxes_ << box.text();
    });
    SetEndProgram([] {});
}

void ChartWindowTest::cleanup() {
    StopWindows();
    ErrorBox::SetAnswerer({});
    SetSaveFileChooser({});
    SetEndProgram({});
    LeaveFolder();
}

void ChartWindowTest::StartSampleLathe() {
    QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/spurlist.txt"), "spurlist.txt"));
    QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/quickbox.txt"), "quickbox.txt"));
    StartWindows();
}

// Opens the chart window and makes it the active one, as a click into it would.
ChartWindow* ChartWindowTest::OpenChart() {
    inpt_->OpenChart();
    ChartWindow* chart = inpt_->Chart();
    chart->activateWindow();
    if (!QTest::qWaitForWindowActive(chart))
        qWarning("the chart window is not active");
    return chart;
}

// A row's cells as the table shows them; a row without a train spans its note.
QStringList ChartWindowTest::Row(int row) const {
    QStringList cells;
    for (int c = 0; c < Table()->columnCount(); ++c)
        if (const QTableWidgetItem* item = Table()->item(row, c))
            cells << item->text();
    return cells;
}

// How the table differs from threadcalc's text chart, one line a fault: the headings, then each
// row's cells and, cell by cell, its span, tool tip, colour and what a screen reader hears. A row
// without a train is its note spanned across the columns from the second.
QStringList ChartWindowTest::TableAgainst(const QStringList& lines) const {
    QStringList faults;
    const QTableWidget& table = *Table();
    QStringList headings;
    for (int c = 0; c < table.columnCount(); ++c)
        headings << table.horizontalHeaderItem(c)->text();
    QStringList expected = Cells(lines.value(0));
    const qsizetype betterColumn = expected.indexOf("Better train");
    if (betterColumn >= 0)
        expected.removeAt(betterColumn);
    if (headings != expected)
        faults << "headings " + headings.join(" | ");
    if (table.rowCount() != lines.size() - 1)
        faults << QString("%1 rows").arg(table.rowCount());
    for (int r = 0; r < std::min<int>(table.rowCount(), int(lines.size()) - 1); ++r) {
        QStringList cells = Cells(lines[r + 1]);
        const QString better =
            betterColumn >= 0 && cells.size() > betterColumn ? cells.takeAt(betterColumn) : "";
        const QString at = QString("row %1 (%2) ").arg(r).arg(cells.value(0));
        if (Row(r) != cells)
            faults << at + "shows " + Row(r).join(" | ");
        const bool note = cells.size() == 2;
        const QString outside = cells.value(1).contains("; nearest: ") ? "Outside the error" : "";
        for (int c = 0; c < table.columnCount(); ++c) {
            // A cell the note covers answers with the note's span.
            const int span = note && c >= 1 ? table.columnCount() - 1 : 1;
            if (table.rowSpan(r, c) != 1 || table.columnSpan(r, c) != span)
                faults << at + QString("column %1 spans %2 x %3")
                                   .arg(c)
                                   .arg(table.rowSpan(r, c))
                                   .arg(table.columnSpan(r, c));
            const QTableWidgetItem* item = table.item(r, c);
            if (c >= cells.size()) {
                if (item != nullptr)
                    faults << at + QString("column %1 has an item").arg(c);
                continue;
            }
            // A note ends with the better train the banjo cannot take, which is also the tool
            // tip of the row's thread.
            const QString tip = note && c == 1 ? cells[1] : better;
            const bool noteEnd = note && c == 0 && !item->toolTip().isEmpty() &&
                                 cells[1].endsWith("; " + item->toolTip());
            if (item->toolTip() != tip && !noteEnd)
                faults << at + QString("column %1 tool tip %2").arg(c).arg(item->toolTip());
            if (item->data(Qt::AccessibleDescriptionRole).toString() != outside)
                faults << at + QString("column %1 is described as %2")
                                   .arg(c)
                                   .arg(item->data(Qt::AccessibleDescriptionRole).toString());
            if ((item->background().style() != Qt::NoBrush) != !outside.isEmpty() ||
                (item->foreground().style() != Qt::NoBrush) != !outside.isEmpty())
                faults << at + QString("column %1 is coloured wrongly").arg(c);
        }
    }
    return faults;
}

// The next file dialog answers with this file in the working folder.
QString ChartWindowTest::SaveTo(const QString& name) {
    const QString file = QDir::current().filePath(name);
    SetSaveFileChooser([file](const QString&) { return file; });
    return file;
}

QString ChartWindowTest::PdfInfo(const QString& file) {
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {file});
    if (!pdfinfo.waitForFinished(20000) || pdfinfo.exitCode() != 0)
        return "pdfinfo failed: " + pdfinfo.readAllStandardError();
    return QString::fromUtf8(pdfinfo.readAllStandardOutput());
}

QStringList ChartWindowTest::PdfPageLines(const QString& file, int page) {
    QProcess pdftotext;
    const QString at = QString::number(page);
    pdftotext.start("pdftotext", {"-layout", "-f", at, "-l", at, file, "-"});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return {"pdftotext failed: " + pdftotext.readAllStandardError()};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n')) {
        const QString trimmed = line.trimmed().isEmpty() ? QString() : line;
        if (!trimmed.isEmpty() && trimmed != "\f")
            lines << QString(trimmed).remove('\f').replace(QRegularExpression("\\s+$"), "");
    }
    return lines;
}

QList<double> ChartWindowTest::PdfWordHeights(const QString& file) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", file, "-"});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return {};
    QList<double> heights;
    const QRegularExpression word("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                                  "yMax=\"([0-9.]+)\">");
    for (const QRegularExpressionMatch& m :
         word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput())))
        heights << m.captured(2).toDouble() - m.captured(1).toDouble();
    return heights;
}

void ChartWindowTest::rowsEqualThreadcalcChart_data() {
    QTest::addColumn<QString>("lead");
    QTest::addColumn<bool>("metricLead");
    QTest::addColumn<QString>("maxError");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("banjo");
    QTest::addColumn<int>("starts");

    QTest::newRow("sample lathe, metric and inch") << "8" << false << "1"
                                                   << "Metric and inch"
                                                   << "" << QStringList{"chart"} << false << 1;
    QTest::newRow("inch at 0.05 %, rows without a train")
        << "8" << false << "0.05"
        << "Inch"
        << "" << QStringList{"chart", "--max-error", "0.05", "--threads", "inch"} << false << 1;
    QTest::newRow("metric leadscrew, metric")
        << "3" << true << "1"
        << "Metric"
        << "" << QStringList{"chart", "--metric-lead", "--lead", "3", "--threads", "metric"}
        << false << 1;
    QTest::newRow("worm") << "8" << false << "1"
                          << "Worm"
                          << "" << QStringList{"chart", "--threads", "worm"} << false << 1;
    QTest::newRow("typed list") << "8" << false << "2.5"
                                << "Typed list"
                                << "1.25mm,11tpi,0.7mm,19TPI,113mm"
                                << QStringList{"chart", "--max-error", "2.5", "--threads",
                                               "1.25mm,11tpi,0.7mm,19TPI,113mm"}
                                << false << 1;
    QTest::newRow("a family of named threads")
        << "8" << false << "1"
        << "Whitworth (BSW)"
        << "" << QStringList{"chart", "--threads", "bsw"} << false << 1;
    QTest::newRow("typed names among pitches")
        << "8" << false << "1"
        << "Typed list"
        << "M10,1/4-20 UNC,2BA,1.25mm"
        << QStringList{"chart", "--threads", "M10,1/4-20 UNC,2BA,1.25mm"} << false << 1;
    QTest::newRow("on the sample banjo, at 0.05 %")
        << "8" << false << "0.05"
        << "Metric and inch"
        << "" << QStringList{"chart", "--max-error", "0.05"} << true << 1;
    QTest::newRow("3 starts, the Index column")
        << "8" << false << "1"
        << "Metric and inch"
        << "" << QStringList{"chart", "--starts", "3"} << false << 3;
    QTest::newRow("2 starts on the sample banjo, rows without a train")
        << "8" << false << "0.05"
        << "Inch"
        << "" << QStringList{"chart", "--max-error", "0.05", "--threads", "inch", "--starts", "2"}
        << true << 2;
    // The 0.6 mm and 0.7 mm trains are found with the 30 first and mounted with it on the stud.
    QTest::newRow("3 starts on the sample banjo, the gears as mounted")
        << "8" << false << "0.5"
        << "Typed list"
        << "0.2mm,0.6mm,0.7mm"
        << QStringList{"chart", "--max-error", "0.5", "--threads", "0.2mm,0.6mm,0.7mm", "--starts",
                       "3"}
        << true << 3;
}

void ChartWindowTest::rowsEqualThreadcalcChart() {
    QFETCH(QString, lead);
    QFETCH(bool, metricLead);
    QFETCH(QString, maxError);
    QFETCH(QString, series);
    QFETCH(QString, typed);
    QFETCH(QStringList, args);
    QFETCH(bool, banjo);
    QFETCH(int, starts);
    if (banjo)
        QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/banjo.txt"), "banjo.txt"));
    StartSampleLathe();
    Find<QCheckBox>(inpt_.get(), "CheckBox1")->setChecked(metricLead);
    Field("Ldst")->setText(lead);
    Field("errormax")->setText(maxError);
    ChartWindow* chart = OpenChart();
    ChooseSeries(chart, series);
    if (!typed.isEmpty())
        EnterThreadList(chart, typed);
    if (starts != 1) {
        // By keyboard, as a user sets it: the box takes the typed number.
        auto* box = Find<QSpinBox>(chart, "threadStarts");
        box->selectAll();
        QTest::keyClicks(box, QString::number(starts));
        QCOMPARE(box->value(), starts);
    }
    QVERIFY(chart->isVisible());

    std::vector<std::string> argTexts;
    for (const QString& arg : args)
        argTexts.push_back(arg.toStdString());
    QStringList lines =
        Threadcalc({argTexts.begin(), argTexts.end()}).split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 1);
    // Several starts are said above the headings, and the window's heading ends with it.
    const QString heading = Find<QLabel>(chart, "chartHeading")->text();
    if (starts != 1) {
        const QString said = lines.takeFirst();
        QCOMPARE(said,
                 QString("Threads of %1 starts: each train is set for the lead, %1 x the pitch.")
                     .arg(starts));
        QVERIFY2(heading.endsWith(" %.  " + said), qPrintable(heading));
    } else {
        QVERIFY2(!heading.contains("starts"), qPrintable(heading));
    }
    QStringList headings;
    for (int c = 0; c < Table()->columnCount(); ++c)
        headings << Table()->horizontalHeaderItem(c)->text();
    // The better train the banjo cannot take is the row's tool tip rather than a column.
    QStringList expected = Cells(lines[0]);
    const qsizetype better = expected.indexOf("Better train");
    if (better >= 0)
        expected.removeAt(better);
    QCOMPARE(headings, expected);
    QCOMPARE(Table()->rowCount(), lines.size() - 1);
    for (int r = 0; r < Table()->rowCount(); ++r) {
        QStringList cells = Cells(lines[r + 1]);
        const QTableWidgetItem* first = Table()->item(r, 0);
        if (better >= 0 && cells.size() > better)
            QCOMPARE(first->toolTip(), cells.takeAt(better));
        else if (cells.size() > 2)
            QCOMPARE(first->toolTip(), QString());
        QCOMPARE(Row(r), cells);
        // A row outside the error stands out, in colour and in words.
        const bool outside = cells.size() == 2 && cells[1].contains("; nearest: ");
        QCOMPARE(first->data(Qt::AccessibleDescriptionRole).toString(),
                 outside ? QString("Outside the error") : QString());
        QCOMPARE(first->background().style() != Qt::NoBrush, outside);
    }
    QVERIFY(boxes_.isEmpty());
}

void ChartWindowTest::rowsWholeAfterEachRefresh_data() {
    QTest::addColumn<QStringList>("steps"); // leadscrew, error and series, each charted in turn
    QTest::newRow("to a lower limit")
        << QStringList{"8|1|Metric and inch", "16|0.1|Metric and inch"};
    QTest::newRow("to a limit where the trains are gone, and back")
        << QStringList{"16|0.1|Metric and inch", "8|1|Metric and inch", "16|0.1|Metric and inch"};
    QTest::newRow("limits in turn, as the error narrows and widens")
        << QStringList{"16|1|Metric and inch", "16|0.05|Metric and inch", "16|0.5|Metric and inch",
                       "8|0.05|Metric and inch", "16|2|Metric and inch"};
    QTest::newRow("another series after the notes") << QStringList{
        "8|1|Metric", "16|0.1|Metric", "8|1|Metric and inch", "8|0.05|Inch", "16|0.1|Metric"};
}

// The chart worked out again, by F5 or by another series, shows every row whole as threadcalc
// charts the same lathe, whatever rows it showed before: the note of a row that had no train
// spans nothing of a row that now has one.
void ChartWindowTest::rowsWholeAfterEachRefresh() {
    QFETCH(QStringList, steps);
    for (const char* file : {"spurlist.txt", "quickbox.txt", "banjo.txt"})
        QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/mini-lathe/") + file, file));
    StartWindows();
    ChartWindow* chart = nullptr;
    QString series = "Metric and inch";
    for (const QString& step : steps) {
        const QStringList parts = step.split('|');
        Field("Ldst")->setText(parts[0]);
        Field("errormax")->setText(parts[1]);
        if (chart == nullptr)
            chart = OpenChart();
        else
            QTest::keyClick(chart, Qt::Key_F5);
        if (parts[2] != series)
            ChooseSeries(chart, series = parts[2]);
        std::vector<std::string> args = {"chart", "--lead", parts[0].toStdString(), "--max-error",
                                         parts[1].toStdString()};
        if (series != "Metric and inch")
            args.insert(args.end(), {"--threads", series.toLower().toStdString()});
        const QStringList lines =
            Threadcalc({args.begin(), args.end()}).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 1);
        const QStringList faults = TableAgainst(lines);
        QVERIFY2(faults.isEmpty(), qPrintable(step + ": " + faults.join('\n')));
    }
    QVERIFY(boxes_.isEmpty());
}

// The gearbox settings quickbox.txt names after its ratios, in the table and its CSV export as
// threadcalc gives them.
void ChartWindowTest::gearboxSettingsInTheGearboxColumn() {
    WriteFile("spurlist.txt", GearSetFile({"40", "50", "20", "60"}));
    WriteFile("quickbox.txt", "3\r\n1 Low, \"A\"\r\n0.5\tHoch \xC3\xA4  B2 \r\n0.25\r\n");
    StartWindows();
    Field("qbtext")->setText("3");
    ChartWindow* chart = OpenChart();
    ChooseSeries(chart, "Typed list");
    EnterThreadList(chart, "10tpi,13.33tpi,96tpi,7tpi");
    QCOMPARE(Table()->horizontalHeaderItem(3)->text(), QString("Gearbox"));
    QCOMPARE(Row(0),
             (QStringList{"10 TPI", "50", "40", "Low, \"A\"", "1", "10 TPI", "0", "0 thou"}));
    QCOMPARE(Row(1), (QStringList{"13.33 TPI", "50", "60", QString::fromUtf8("Hoch \u00E4 B2"),
                                  "0.5", "13.33 TPI", "0.025", "-0.25 thou"}));
    QCOMPARE(Row(2), (QStringList{"96 TPI", "60", "20", "3", "0.25", "96 TPI", "0", "0 thou"}));

    const QString csv = SaveTo("chart.csv");
    QTest::mouseClick(Find<QPushButton>(chart, "exportCsv"), Qt::LeftButton);
    const QByteArray bytes = ReadFile(csv);
    QCOMPARE(QString::fromUtf8(bytes),
             Threadcalc({"chart", "--csv", "--threads", "10tpi,13.33tpi,96tpi,7tpi"}));
    QVERIFY(bytes.contains(
        "\r\n10,TPI,simple,50,,40,,1,\"Low, \"\"A\"\"\",1,10,0,,yes,0,thou per 1 in\r\n"));
    QVERIFY(boxes_.isEmpty());
}

// The sample gearbox names its levers A, B and C after the ratios; the windows read the same
// ratios as the numbers alone give, and "Save current data" writes the file back as it was.
void ChartWindowTest::sampleGearboxLoadsCalculatesAndSavesAsItStands() {
    StartSampleLathe();
    QCOMPARE(Field("qbtext")->text(), QString("3"));
    QCOMPARE(Field("r1")->text(), QString("0.5 A"));
    QCOMPARE(Field("r2")->text(), QString("0.6667 B"));
    QCOMPARE(Field("r3")->text(), QString("1 C"));
    Field("Reqd")->setText("19");
    Field("errormax")->setText("0.5");
    Click("Bt1");
    const QString listing = inpt_->Results().View().Document().Text();
    QVERIFY(listing.startsWith("Driven gears  "));
    QCOMPARE(listing + '\n',
             Threadcalc({"--thread", "19", "--max-error", "0.5", "--ratios", "0.5,0.6667,1"}));
    OpenChart();
    QCOMPARE(Row(0).value(3), QString("A")); // 0.2 mm through 0.5

    QVERIFY(QFile::remove("quickbox.txt")); // what the save writes, from the fields alone
    Click("Savegearset");
    QVERIFY(boxes_.isEmpty());
    QFile sample(QStringLiteral(MORRICK_SAMPLES "/quickbox.txt"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QCOMPARE(ReadFile("quickbox.txt"), sample.readAll());
}

void ChartWindowTest::badFieldGivesTheCalculationsBoxAndKeepsTheChart_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");

    QTest::newRow("gear") << "g3"
                          << "3O"
                          << "'3O' is not a valid integer value.";
    QTest::newRow("leadscrew") << "Ldst"
                               << ""
                               << "'' is not a valid floating point value.";
    QTest::newRow("max error") << "errormax"
                               << "1,5"
                               << "'1,5' is not a valid floating point value.";
    QTest::newRow("ratio count") << "qbtext"
                                 << "three"
                                 << "'three' is not a valid integer value.";
}

void ChartWindowTest::badFieldGivesTheCalculationsBoxAndKeepsTheChart() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, box);
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    const int rows = Table()->rowCount();
    const QStringList first = Row(0);
    const QString heading = Find<QLabel>(chart, "chartHeading")->text();
    QCOMPARE(rows, 56);

    Field(field)->setText(text);
    QTest::keyClick(chart, Qt::Key_F5);
    QCOMPARE(boxes_, QStringList{box});
    QCOMPARE(Table()->rowCount(), rows);
    QCOMPARE(Row(0), first);
    QCOMPARE(Find<QLabel>(chart, "chartHeading")->text(), heading);

    // "Press to calculate" says the same.
    Click("Bt1");
    QCOMPARE(boxes_, (QStringList{box, box}));
    // Mended, the button reads the fields again and the chart follows them: two gearbox
    // ratios where there were three.
    Field(field)->setText(field == "g3" ? "30" : field == "qbtext" ? "2" : "1");
    QTest::mouseClick(Find<QPushButton>(chart, "readAgain"), Qt::LeftButton);
    QCOMPARE(boxes_.size(), 2);
    QCOMPARE(Find<QLabel>(chart, "chartHeading")->text().contains("Gearbox 0.5 0.6667."),
             field == "qbtext");
}

void ChartWindowTest::chartAndDrawingOnPaper() {
    StartSampleLathe();
    ChartWindow* chart = OpenChart();

    const QString pdf = SaveTo("chart.pdf");
    QTest::mouseClick(Find<QPushButton>(chart, "exportPdf"), Qt::LeftButton);
    QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.join('\n')));
    const QString info = PdfInfo(pdf);
    QVERIFY2(info.contains(QRegularExpression("\nPages: +1\n")), qPrintable(info));
    QVERIFY2(info.contains("Page size:       595 x 842 pts (A4)"), qPrintable(info));
    QVERIFY2(info.contains("Title:           Threading chart"), qPrintable(info));

    const QString csv = SaveTo("chart.csv");
    QTest::mouseClick(Find<QPushButton>(chart, "exportCsv"), Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(ReadFile(csv)), Threadcalc({"chart", "--csv"}));

    Table()->selectRow(13); // 1.5 mm
    const QString drawing = SaveTo("train.pdf");
    QTest::mouseClick(Find<QPushButton>(chart, "drawingPdf"), Qt::LeftButton);
    QVERIFY2(PdfInfo(drawing).contains(QRegularExpression("\nPages: +1\n")),
             qPrintable(PdfInfo(drawing)));
    QVERIFY2(PdfInfo(drawing).contains("Page size:       842 x 595 pts (A4)"),
             qPrintable(PdfInfo(drawing)));
    // The drawing is on the chart's paper: Letter where the locale's paper is.
    const QLocale before;
    QLocale::setDefault(QLocale("en_US"));
    QTest::mouseClick(Find<QPushButton>(chart, "drawingPdf"), Qt::LeftButton);
    QLocale::setDefault(before);
    QVERIFY2(PdfInfo(drawing).contains("Page size:       792 x 612 pts (letter)"),
             qPrintable(PdfInfo(drawing)));
    const QString svg = SaveTo("train.svg");
    QTest::mouseClick(Find<QPushButton>(chart, "drawingSvg"), Qt::LeftButton);
    const QByteArray svgText = ReadFile(svg);
    QVERIFY(svgText.contains("<svg"));
    QVERIFY(svgText.contains(">127<"));

    // A file that cannot be written (its folder is missing): the box names it.
    SaveTo("missing/chart.csv");
    QTest::mouseClick(Find<QPushButton>(chart, "exportCsv"), Qt::LeftButton);
    QCOMPARE(boxes_.size(), 1);
    const QString start = "Cannot write " + QDir::current().filePath("missing/chart.csv") + ": ";
    QVERIFY2(boxes_[0].startsWith(start) && boxes_[0].size() > start.size() + 1,
             qPrintable(boxes_[0]));
    // Cancelling the dialog writes nothing.
    SetSaveFileChooser([](const QString&) { return QString(); });
    QTest::mouseClick(Find<QPushButton>(chart, "exportPdf"), Qt::LeftButton);
    QCOMPARE(boxes_.size(), 1);
}

void ChartWindowTest::paperByLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("paper");
    QTest::newRow("en_US") << "en_US" << int(QPageSize::Letter);
    QTest::newRow("en_CA") << "en_CA" << int(QPageSize::Letter);
    QTest::newRow("fr_CA") << "fr_CA" << int(QPageSize::Letter);
    QTest::newRow("en_GB") << "en_GB" << int(QPageSize::A4);
    QTest::newRow("de_DE") << "de_DE" << int(QPageSize::A4);
    QTest::newRow("C") << "C" << int(QPageSize::A4);
}

void ChartWindowTest::paperByLocale() {
    QFETCH(QString, locale);
    QFETCH(int, paper);
    QCOMPARE(int(PaperFor(QLocale(locale))), paper);
    QCOMPARE(LandscapePage(QLocale(locale)).orientation(), QPageLayout::Landscape);
}

void ChartWindowTest::chartSheetLayout_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("lineColumns");
    QTest::addColumn<bool>("restOnOneLine");
    QTest::addColumn<int>("pages");
    const QStringList narrow = {"Thread", "Driven", "Driver", "Gearbox"};
    const QStringList narrowRow = {"1.25 mm", "25 127", "40 50", "C"};
    const QStringList chart = {"Thread", "Driven", "Driver",  "Gearbox",
                               "Ratio",  "Cuts",   "Error %", "Drift per 100 mm / 1 in"};
    const QStringList chartRow = {"11.5 TPI", "20 70",     "30 65", "A",
                                  "0.5",      "11.48 TPI", "0.111", "+1.12 thou"};
    const QStringList mounted = chart + QStringList{"Mount", "Index"};
    const QStringList mountedRow =
        chartRow + QStringList{"70, stud 20/40, 127", "30 teeth, 10 per start: mark every tooth"};
    const QStringList noted = mounted + QStringList{"Better train"};
    const QStringList notedRow =
        mountedRow + QStringList{"exact with 20 35 127 / 56 50 60, which does not fit: stud 1 "
                                 "gear 20 fouls stud 2 gear 60 by 0.5 mm"};
    for (const QString locale : {"en_GB", "en_US"}) {
        const auto row = [&](const QString& name) -> QTestData& {
            return QTest::addRow("%s", qPrintable(name + " on " + locale)) << locale;
        };
        // Rows that fit half the page: two columns, the last page's shared evenly.
        row("narrow rows, one page") << narrow << narrowRow << 41 << 2 << 4 << false << 1;
        row("narrow rows, three pages") << narrow << narrowRow << 300 << 2 << 4 << false << 3;
        // Rows wider than half the page: one column, on as many pages as they take.
        row("the chart's rows") << chart << chartRow << 50 << 1 << 8 << false << 1;
        row("the chart's rows, two pages") << chart << chartRow << 80 << 1 << 8 << false << 2;
        // Too wide for the page: the rest of a row goes on under its first cell.
        row("rows wider than the page") << mounted << mountedRow << 12 << 1 << 8 << true << 1;
        // What the first line has no room for is too wide for one line below it: one to a line,
        // in the 9 pt that takes a line fewer than 10 pt.
        row("rows with a long note") << noted << notedRow << 12 << 1 << 9 << false << 1;
    }
}

// The chart on paper: type of 9 pt at least, two columns of rows where a row fits half the
// page, every page but the last full, and the rows in order.
void ChartWindowTest::chartSheetLayout() {
    QFETCH(QString, locale);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, cells);
    QFETCH(int, rows);
    QFETCH(int, blocks);
    QFETCH(int, lineColumns);
    QFETCH(bool, restOnOneLine);
    QFETCH(int, pages);
    ChartPage page{"Threading chart: 8 TPI leadscrew, within 1 %",
                   "Gears 20 25 30 35 40 45 50 55 60 65 70 75 127.  Gearbox 0.5 0.6667 1.", columns,
                   std::vector<QStringList>(std::size_t(rows), cells)};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(PortraitPage(QLocale(locale)));
    QCOMPARE(pdf.pageLayout().orientation(), QPageLayout::Portrait);
    const ChartSheetLayout sheet = LayOutChartSheet(page, pdf);
    QVERIFY2(sheet.typePoints >= 9 && sheet.typePoints <= 10,
             qPrintable(QString::number(sheet.typePoints)));
    QCOMPARE(sheet.blocks, blocks);
    QCOMPARE(sheet.lineColumns, lineColumns);
    QCOMPARE(sheet.restOnOneLine, restOnOneLine);
    QCOMPARE(int(sheet.pages.size()), pages);
    std::size_t next = 0;
    for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
        QCOMPARE(int(sheet.pages[p].size()), blocks);
        for (const SheetBlock& block : sheet.pages[p]) {
            QCOMPARE(block.first, next);
            next = block.end;
        }
        if (p + 1 == sheet.pages.size())
            break;
        // A page after the first, whose heading is shorter, holds at least as many rows.
        for (const SheetBlock& block : sheet.pages[p])
            QVERIFY(block.end - block.first >= sheet.pages[0][0].end - sheet.pages[0][0].first);
    }
    QCOMPARE(next, std::size_t(rows));
    const std::vector<SheetBlock>& last = sheet.pages.back();
    if (blocks == 2) {
        const std::size_t left = last[0].end - last[0].first, right = last[1].end - last[1].first;
        QVERIFY2(left == right || left == right + 1,
                 qPrintable(QString("%1 and %2").arg(left).arg(right)));
    }
    // One page more than the rows need is a page too many: the full pages take the rest.
    if (pages > 1) {
        const std::size_t full = sheet.pages[1][0].end - sheet.pages[1][0].first;
        QVERIFY(last.back().end - last.front().first <= full * std::size_t(blocks));
    }
}

void ChartWindowTest::chartSheetOnPaper_data() {
    QTest::addColumn<QString>("lead");
    QTest::addColumn<bool>("metricLead");
    QTest::addColumn<QString>("maxError");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("starts");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("heads"); // the column headings' line
    QTest::addColumn<QString>("rest");  // the headings of a row's rest below it, if any
    QTest::newRow("sample lathe")
        << "8" << false << "1" << QString() << 1 << "Threading chart: 8 TPI leadscrew, within 1 %"
        << 1 << "Thread Driven Driver Gearbox Ratio Cuts Error % Drift per 100 mm / 1 in"
        << QString();
    QStringList many;
    for (int tenths = 2; tenths <= 130; ++tenths)
        many << QString("%1mm").arg(tenths / 10.0);
    QTest::newRow("metric leadscrew, 2 starts, many threads")
        << "3" << true << "0.5" << many.join(',') << 2
        << "Threading chart: 3 mm leadscrew, 2 starts, within 0.5 %" << 5
        << "Thread Driven Driver Gearbox Ratio Cuts Error %"
        << "Drift per 100 mm / 1 in Index";
}

// The exported chart as a machinist reads it off the page: the title, the column headings on
// every page, each page numbered, and no word in type below 9 pt (a box of 9.9 pt or more).
void ChartWindowTest::chartSheetOnPaper() {
    QFETCH(QString, lead);
    QFETCH(bool, metricLead);
    QFETCH(QString, maxError);
    QFETCH(QString, typed);
    QFETCH(int, starts);
    QFETCH(QString, title);
    QFETCH(int, pages);
    QFETCH(QString, heads);
    QFETCH(QString, rest);
    StartSampleLathe();
    Find<QCheckBox>(inpt_.get(), "CheckBox1")->setChecked(metricLead);
    Field("Ldst")->setText(lead);
    Field("errormax")->setText(maxError);
    ChartWindow* chart = OpenChart();
    if (!typed.isEmpty()) {
        ChooseSeries(chart, "Typed list");
        EnterThreadList(chart, typed);
    }
    Find<QSpinBox>(chart, "threadStarts")->setValue(starts);
    const QString pdf = SaveTo("chart.pdf");
    QTest::mouseClick(Find<QPushButton>(chart, "exportPdf"), Qt::LeftButton);
    QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.join('\n')));
    const QString info = PdfInfo(pdf);
    QVERIFY2(info.contains(QRegularExpression(QString("\nPages: +%1\n").arg(pages))),
             qPrintable(info));
    QVERIFY2(info.contains("Page size:       595 x 842 pts (A4)"), qPrintable(info));
    for (int p = 1; p <= pages; ++p) {
        const QStringList lines = PdfPageLines(pdf, p);
        QVERIFY2(lines.size() > 3, qPrintable(lines.join('\n')));
        QCOMPARE(lines[0], p == 1 ? title : title + " (continued)");
        const qsizetype at = lines.indexOf(QRegularExpression("^Thread +Driven +Driver +.*"));
        QVERIFY2(at >= 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines[at].simplified(), heads);
        // The last headings on a line of their own, where the first has no room for them.
        if (!rest.isEmpty())
            QCOMPARE(lines.value(at + 1).simplified(), rest);
        if (pages > 1)
            QVERIFY2(lines.last().endsWith(QString("Page %1 of %2").arg(p).arg(pages)),
                     qPrintable(lines.last()));
    }
    const QList<double> heights = PdfWordHeights(pdf);
    QVERIFY(heights.size() > 100);
    QVERIFY2(*std::min_element(heights.begin(), heights.end()) >= 9.9,
             qPrintable(QString::number(*std::min_element(heights.begin(), heights.end()))));
}

void ChartWindowTest::drawingOfAChosenRow_data() {
    QTest::addColumn<QString>("thread");
    QTest::addColumn<QList<int>>("teeth");
    QTest::addColumn<QList<double>>("x");
    // 127 / 60, simple: the set's smallest spare gear, 20, as the idler between them.
    QTest::newRow("1.5 mm") << "1.5 mm" << QList<int>{60, 20, 127} << QList<double>{0, 40, 113.5};
    // 25 127 / 40 50: 40 drives 25 on the stud, 50 behind it drives 127 on the leadscrew.
    QTest::newRow("2 mm") << "2 mm" << QList<int>{40, 25, 50, 127}
                          << QList<double>{0, 32.5, 32.5, 121};
}

void ChartWindowTest::drawingOfAChosenRow() {
    QFETCH(QString, thread);
    QFETCH(QList<int>, teeth);
    QFETCH(QList<double>, x);
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    const QList<QTableWidgetItem*> found = Table()->findItems(thread, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {},
                      Table()->visualItemRect(found[0]).center());
    const TrainLayout& layout = chart->Drawing();
    QCOMPARE(layout.gears.size(), std::size_t(teeth.size()));
    for (qsizetype g = 0; g < teeth.size(); ++g) {
        QCOMPARE(layout.gears[g].teeth, teeth[g]);
        QCOMPARE(layout.gears[g].x, x[g]);
        QCOMPARE(layout.gears[g].y, 0.0);
    }
}

// Beside the drawing, what its train cuts at each gearbox setting, as threadcalc cuts lists it;
// a new chart clears it with the drawing.
void ChartWindowTest::drawnTrainCutsAtEachGearboxSetting() {
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    auto* cuts = Find<QTableWidget>(chart, "trainCuts");
    QCOMPARE(cuts->accessibleName(), QString("What the drawn train cuts at each gearbox setting"));
    QCOMPARE(cuts->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(cuts->rowCount(), 0);
    const auto table = [cuts] {
        QStringList rows;
        for (int c = 0; c < cuts->columnCount(); ++c)
            rows << cuts->horizontalHeaderItem(c)->text();
        for (int r = 0; r < cuts->rowCount(); ++r)
            for (int c = 0; c < cuts->columnCount(); ++c)
                rows << (cuts->item(r, c) != nullptr ? cuts->item(r, c)->text() : "-");
        return rows;
    };
    Table()->selectRow(13); // 1.5 mm: 127 / 60
    QCOMPARE(table(),
             (QStringList{"Gearbox", "Ratio",  "Pitch",    "TPI",       "Nearest thread", "Error %",
                          "A",       "0.5",    "0.75 mm",  "33.86 TPI", "M4.5 (0.75 mm)", "0",
                          "B",       "0.6667", "1.000 mm", "25.39 TPI", "M6 (1 mm)",      "0.004",
                          "C",       "1",      "1.5 mm",   "16.93 TPI", "M10 (1.5 mm)",   "0"}));
    Find<QPushButton>(chart, "readAgain")->click();
    QCOMPARE(cuts->rowCount(), 0);
}

void ChartWindowTest::drawingOnTheBanjo() {
    StartSampleLathe();
    WriteFile("banjo.txt", "module = 1\ncentres = 100\nstud-min = 30\nstud-max = 80\n"
                           "spindle-shaft = 20\nleadscrew-shaft = 16\n");
    ChartWindow* chart = OpenChart();
    Table()->selectRow(13); // 1.5 mm: 127 / 60, with 20 as the idler
    // d1 = (60 + 20) / 2 = 40 from the driver shaft, d2 = (20 + 127) / 2 = 73.5 from the
    // leadscrew 100 below it: the stud 69.01125 up from the leadscrew.
    const TrainLayout& layout = chart->Drawing();
    QVERIFY(layout.onLathe);
    QVERIFY(layout.clashes.empty());
    QCOMPARE(layout.gears.size(), std::size_t(3));
    const double along = (73.5 * 73.5 - 40 * 40 + 100 * 100) / 200;
    const struct {
        std::int32_t teeth;
        double x;
        double y;
    } expected[] = {
        {60, 0, 0}, {20, std::sqrt(73.5 * 73.5 - along * along), -100 + along}, {127, 0, -100}};
    for (std::size_t g = 0; g < 3; ++g) {
        QCOMPARE(layout.gears[g].teeth, expected[g].teeth);
        QVERIFY(std::abs(layout.gears[g].x - expected[g].x) < 1e-9);
        QVERIFY(std::abs(layout.gears[g].y - expected[g].y) < 1e-9);
    }

    // A banjo.txt that cannot be read: its error box, and the chart as it was.
    WriteFile("banjo.txt", "modul = 1\n");
    QTest::keyClick(chart, Qt::Key_F5);
    QCOMPARE(boxes_, QStringList{"banjo.txt:1: unknown name 'modul'"});
    QCOMPARE(Table()->rowCount(), 56);
}

// The drawing of a row's train says below its caption that the train lies outside the error, and
// which better train the banjo cannot take.
void ChartWindowTest::drawingSaysWhatTheBanjoCost() {
    QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/banjo.txt"), "banjo.txt"));
    StartSampleLathe();
    Field("errormax")->setText("0.05");
    ChartWindow* chart = OpenChart();
    ChooseSeries(chart, "Typed list");
    EnterThreadList(chart, "4.5mm,1.75mm,1.5mm");
    const QString better = "exact with 25 127 / 60 75, which does not fit: the stud would sit "
                           "3.5 mm beyond stud-max";
    QCOMPARE(Table()->item(0, 1)->toolTip(),
             "the one train within 0.05 % does not fit the banjo; nearest: 55 25 / 60 65, gearbox "
             "A, cuts 4.502 mm, error 0.060 %, drift +0.061 mm, mounted 60, stud 55/65, 25; " +
                 better);
    const auto caption = [this, chart](int row) {
        Table()->selectRow(row);
        return Find<TrainView>(chart, "trainDrawing")->Caption();
    };
    QCOMPARE(caption(0), "Driven 55 25, driver 60 65: as mounted on the lathe\nNearest train, "
                         "outside the error of 0.05 %. Better: " +
                             better + ".");
    QCOMPARE(caption(1), "Driven 20 127, driver 70 40: as mounted on the lathe\nBetter: exact "
                         "with 127 / 70, which does not fit: driver gear 70 fouls leadscrew gear "
                         "127 by 1.5 mm.");
    QCOMPARE(caption(2), QString("Driven 127, driver 60: as mounted on the lathe"));
    // As the row lists them.
    QCOMPARE(Row(1).mid(1, 2), (QStringList{"20 127", "70 40"}));
}

void ChartWindowTest::banjoForm() {
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    const auto field = [chart](const char* name) {
        return Find<QLineEdit>(chart, QString("banjo-") + name);
    };
    const auto save = [chart] {
        QTest::mouseClick(Find<QPushButton>(chart, "saveBanjo"), Qt::LeftButton);
    };
    QCOMPARE(field("module")->text(), QString());

    const struct {
        const char* name;
        const char* text;
        const char* box;
    } steps[] = {
        {"module", "0", "module: 0 is not above 0."},
        {"module", "1", "centres: the value is missing."},
        {"centres", "1,5", "centres: '1,5' is not a number."},
        {"centres", "100", "stud-min: the value is missing."},
        {"stud-min", "60", "stud-max: the value is missing."},
        {"stud-max", "50", "spindle-shaft: the value is missing."},
        {"spindle-shaft", "20", "leadscrew-shaft: the value is missing."},
        {"leadscrew-shaft", "-16", "leadscrew-shaft: -16 is negative."},
        {"leadscrew-shaft", "16", "stud-min 60 is beyond stud-max 50."},
    };
    for (const auto& step : steps) {
        field(step.name)->setText(step.text);
        boxes_.clear();
        save();
        QCOMPARE(boxes_, QStringList{step.box});
        QCOMPARE(ReadFile("banjo.txt"), QByteArray("(missing)"));
    }
    field("stud-min")->setText("30");
    field("stud-max")->setText("80");
    boxes_.clear();
    save();
    QCOMPARE(boxes_, QStringList());
    BanjoGeometry expected;
    expected.module = 1;
    expected.centres = 100;
    expected.studMin = 30;
    expected.studMax = 80;
    expected.spindleShaft = 20;
    expected.leadscrewShaft = 16;
    QVERIFY(ReadBanjoFile("banjo.txt") == expected);
    QCOMPARE(field("clearance")->text(), QString("1")); // read back from the file
    Table()->selectRow(13);
    QVERIFY(chart->Drawing().onLathe);

    // The count of studs: a choice of 1 or 2, by keyboard, named for a screen reader; a second
    // stud is saved and read back, and one stud again leaves the file as it was.
    auto* studs = Find<QComboBox>(chart, "banjo-studs");
    QCOMPARE(studs->accessibleName(), QString("studs"));
    QCOMPARE(studs->currentText(), QString("1"));
    const QByteArray oneStud = ReadFile("banjo.txt");
    studs->setFocus();
    QTest::keyClick(studs, Qt::Key_Down);
    QCOMPARE(studs->currentText(), QString("2"));
    save();
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(ReadFile("banjo.txt"), oneStud + "studs = 2\r\n");
    QCOMPARE(Find<QComboBox>(chart, "banjo-studs")->currentText(), QString("2"));
    QTest::keyClick(Find<QComboBox>(chart, "banjo-studs"), Qt::Key_Up);
    save();
    QCOMPARE(ReadFile("banjo.txt"), oneStud + "studs = 1\r\n");
}

// The machine banjo.txt names has a 2 mm leadscrew, the main window 8 TPI: the chart says which
// it charts, to the eye and to a screen reader, and one key press charts the other, and back.
// Once the main window's agrees, nothing more shows.
void ChartWindowTest::leadscrewOfTheMachine() {
    for (const char* file : {"spurlist.txt", "quickbox.txt", "banjo.txt"})
        QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/fixed-56/") + file, file));
    StartWindows();
    ChartWindow* chart = OpenChart();
    auto* note = Find<QLabel>(chart, "leadscrewNote");
    auto* button = Find<QPushButton>(chart, "leadscrewSwitch");
    auto* announced = Find<QWidget>(chart, "announcement");
    const QLabel* heading = Find<QLabel>(chart, "chartHeading");
    const QString mainNote =
        "Charting the main window's 8 TPI leadscrew; this machine's is 2 mm (banjo.txt).";
    const QString machineNote =
        "Charting this machine's 2 mm leadscrew (banjo.txt); the main window's is 8 TPI.";
    const struct {
        const QString& note;
        QString button;
        QString heading;
        std::vector<std::string_view> chart;
    } states[] = {
        {mainNote,
         "Chart this machine's 2 mm leadscrew",
         "Leadscrew 8 TPI.",
         {"chart", "--lead", "8"}},
        {machineNote,
         "Chart the main window's 8 TPI leadscrew",
         "Leadscrew 2 mm pitch.",
         {"chart"}},
        {mainNote,
         "Chart this machine's 2 mm leadscrew",
         "Leadscrew 8 TPI.",
         {"chart", "--lead", "8"}},
    };
    for (const auto& state : states) {
        QVERIFY(note->isVisible() && button->isVisible());
        QCOMPARE(note->text(), state.note);
        QCOMPARE(note->accessibleName(), state.note);
        QCOMPARE(announced->accessibleName(), state.note);
        QCOMPARE(button->text(), state.button);
        QCOMPARE(button->accessibleName(), state.button);
        QCOMPARE(button->accessibleDescription(), state.note);
        QVERIFY2(heading->text().contains(state.heading), qPrintable(heading->text()));
        const QStringList faults =
            TableAgainst(Threadcalc(state.chart).split('\n', Qt::SkipEmptyParts));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // By keyboard: Tab reaches the switch after the starts, Space presses it, and the focus
        // stays on it.
        Find<QWidget>(chart, "threadStarts")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chart->focusWidget(), Qt::Key_Tab);
        QCOMPARE(chart->focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_VERIFY(chart->ChartIdle());
        QCOMPARE(chart->focusWidget(), button);
    }
    // The main window's leadscrew made the machine's: nothing extra shows, whichever was charted.
    Find<QCheckBox>(inpt_.get(), "CheckBox1")->setChecked(true);
    Field("Ldst")->setText("2");
    QTest::keyClick(chart, Qt::Key_F5);
    QVERIFY(!note->isVisible() && !button->isVisible());
    QCOMPARE(Find<QTabWidget>(chart, "tabs")->currentIndex(), 0);
    QVERIFY(boxes_.isEmpty());
}

// The Banjo tab's leadscrew: its number with its unit beside it; a save changes the one line in
// place, keeping every other byte, and the chart's note follows. An empty number states none.
void ChartWindowTest::banjoFormLeadscrew() {
    QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/spurlist.txt"), "spurlist.txt"));
    QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/quickbox.txt"), "quickbox.txt"));
    const QByteArray head = "# my lathe\r\nmodule = 1\r\ncentres = 100\r\nstud-min = 40\r\n"
                            "stud-max = 90\r\nspindle-shaft = 25\r\nleadscrew-shaft = 20\r\n";
    WriteFile("banjo.txt", head + "leadscrew = 8.0 TPI # as bought\r\n# end\r\n");
    StartWindows();
    ChartWindow* chart = OpenChart();
    auto* lead = Find<QLineEdit>(chart, "banjo-leadscrew");
    auto* unit = Find<QComboBox>(chart, "banjo-leadscrew-unit");
    QCOMPARE(lead->accessibleName(), QString("leadscrew"));
    QCOMPARE(unit->accessibleName(), QString("leadscrew unit"));
    QCOMPARE(lead->text(), QString("8"));
    QCOMPARE(unit->currentText(), QString("TPI"));
    QVERIFY(!Find<QLabel>(chart, "leadscrewNote")->isVisible()); // 8 TPI, as the main window
    const auto save = [chart] {
        QTest::mouseClick(Find<QPushButton>(chart, "saveBanjo"), Qt::LeftButton);
    };
    save(); // the same values: the same bytes
    QCOMPARE(ReadFile("banjo.txt"), head + "leadscrew = 8.0 TPI # as bought\r\n# end\r\n");

    lead->setText("1.5");
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_Up);
    QCOMPARE(unit->currentText(), QString("mm"));
    save();
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(ReadFile("banjo.txt"), head + "leadscrew = 1.5 mm # as bought\r\n# end\r\n");
    QCOMPARE(Find<QLabel>(chart, "leadscrewNote")->text(),
             QString("Charting the main window's 8 TPI leadscrew; this machine's is 1.5 mm "
                     "(banjo.txt)."));

    lead->setText("1,5");
    save();
    QCOMPARE(boxes_, QStringList{"leadscrew: '1,5' is not a number."});
    boxes_.clear();
    lead->clear();
    save();
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(ReadFile("banjo.txt"), head + "# leadscrew = 1.5 mm # as bought\r\n# end\r\n");
    QVERIFY(!Find<QLabel>(chart, "leadscrewNote")->isVisible());
}

void ChartWindowTest::resultsAreaMenuOpensTheWindow() {
    StartSampleLathe();
    Field("Reqd")->setText("13.33");
    Click("Bt1");
    const QString first = inpt_->Results().View().Document().Line(0);
    QVERIFY2(first.startsWith("Driven gears  "), qPrintable(first));

    ResultsView& view = inpt_->Results().View();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 5),
                            view.viewport()->mapToGlobal(QPoint(20, 5)));
    QApplication::sendEvent(view.viewport(), &event);
    QMenu* menu = view.findChildren<QMenu*>().constLast();
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    QCOMPARE(entries.mid(entries.size() - 3),
             (QStringList{"Threading chart...\tCtrl+Shift+T", "Gear to buy...\tCtrl+Shift+G",
                          "Draw this train\tCtrl+Shift+D"}));
    menu->actions().constLast()->trigger();
    menu->close();
    ChartWindow* chart = inpt_->Chart();
    QVERIFY(chart != nullptr && chart->isVisible());
    const std::optional<Train> train = ReadTrainLine(first.toStdString());
    QVERIFY(train);
    const TrainLayout expected = SideView(InMeshOrder(*train));
    QCOMPARE(chart->Drawing().gears.size(), expected.gears.size());
    for (std::size_t g = 0; g < expected.gears.size(); ++g) {
        QCOMPARE(chart->Drawing().gears[g].teeth, expected.gears[g].teeth);
        QCOMPARE(chart->Drawing().gears[g].x, expected.gears[g].x);
    }

    // The shortcuts from the main window: the chart tab, then the gear to buy tab.
    chart->hide();
    inpt_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inpt_.get()));
    QTest::keyClick(inpt_.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(chart->isVisible());
    QCOMPARE(Find<QTabWidget>(chart, "tabs")->currentIndex(), 1);
}

void ChartWindowTest::gearToBuyEqualsThreadcalcSuggest() {
    StartSampleLathe();
    Field("errormax")->setText("0.1");
    inpt_->OpenGearToBuy();
    ChartWindow* chart = inpt_->Chart();
    QTest::mouseClick(Find<QPushButton>(chart, "findGear"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!chart->GearToBuyRunning(), 60000);
    QCOMPARE(Find<QPlainTextEdit>(chart, "gearToBuy")->toPlainText() + '\n',
             Threadcalc({"suggest", "--max-error", "0.1"}));
    QCOMPARE(Find<QProgressBar>(chart, "gearProgress")->value(), 1);
}

void ChartWindowTest::aNewRequestCancelsTheOld() {
    StartSampleLathe();
    Field("errormax")->setText("0.1");
    inpt_->OpenGearToBuy();
    ChartWindow* chart = inpt_->Chart();
    QTest::mouseClick(Find<QPushButton>(chart, "findGear"), Qt::LeftButton);
    // Other threads while the first ranking runs: only the newer one reports.
    ChooseSeries(chart, "Inch");
    QTRY_VERIFY_WITH_TIMEOUT(!chart->GearToBuyRunning(), 60000);
    QCOMPARE(Find<QPlainTextEdit>(chart, "gearToBuy")->toPlainText() + '\n',
             Threadcalc({"suggest", "--max-error", "0.1", "--threads", "inch"}));
}

void ChartWindowTest::cancelStopsTheRanking() {
    WriteFile("spurlist.txt", GearSetFile(BigGears()));
    WriteFile("quickbox.txt", RatioFile("40", BoxfordRatios()));
    // On a banjo each tooth count is tried in turn, so the ranking runs long enough to cancel.
    QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/banjo.txt"), "banjo.txt"));
    StartWindows();
    inpt_->OpenGearToBuy();
    ChartWindow* chart = inpt_->Chart();
    auto* progress = Find<QProgressBar>(chart, "gearProgress");
    QTest::mouseClick(Find<QPushButton>(chart, "findGear"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 1, 60000);
    QVERIFY(chart->GearToBuyRunning());
    QTest::mouseClick(Find<QPushButton>(chart, "cancelGear"), Qt::LeftButton);
    QVERIFY(!chart->GearToBuyRunning());
    QTRY_VERIFY_WITH_TIMEOUT(chart->GearToBuyIdle(), 60000);
    QCoreApplication::processEvents(); // what the stopped ranking had queued arrives, and is
                                       // dropped
    QCOMPARE(Find<QPlainTextEdit>(chart, "gearToBuy")->toPlainText(), QString("Cancelled."));
    QCOMPARE(progress->value(), 0);
    QVERIFY(!Find<QPushButton>(chart, "cancelGear")->isEnabled());
}

void ChartWindowTest::gearToBuyWithEverySlotFull() {
    StartSampleLathe();
    for (int slot = 14; slot <= kGearSlots; ++slot)
        Field(QString("g%1").arg(slot))->setText("90");
    inpt_->OpenGearToBuy();
    ChartWindow* chart = inpt_->Chart();
    QTest::mouseClick(Find<QPushButton>(chart, "findGear"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!chart->GearToBuyRunning(), 60000);
    QCOMPARE(boxes_, QStringList{"Every one of the 24 gear slots holds a gear; set one "
                                 "to 0 to try another gear there."});
}

// The ranking shown stays when the chart is worked out again for another lathe or other threads,
// under a line that says so, on screen and to a screen reader; a lathe as ranked takes the line
// away, and so does the ranking worked out again.
void ChartWindowTest::gearToBuySaysWhenItIsForTheLatheAsBefore() {
    StartSampleLathe();
    Field("errormax")->setText("0.1");
    inpt_->OpenGearToBuy();
    ChartWindow* chart = inpt_->Chart();
    auto* ranking = Find<QPlainTextEdit>(chart, "gearToBuy");
    const QLabel* notice = Find<QLabel>(chart, "gearStale");
    QTest::mouseClick(Find<QPushButton>(chart, "findGear"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!chart->GearToBuyRunning(), 60000);
    const QString ranked = ranking->toPlainText();
    QCOMPARE(ranked + '\n', Threadcalc({"suggest", "--max-error", "0.1"}));
    const auto heard = [&] {
        const QString description =
            QAccessible::queryAccessibleInterface(ranking)->text(QAccessible::Description);
        return notice->isVisible() == !notice->text().isEmpty() && description == notice->text()
                   ? description
                   : "shown as " + notice->text() + ", heard as " + description;
    };
    const QString press = "; press Find the gear to buy to work it out again.";
    QCOMPARE(heard(), QString());

    const struct {
        const char* error;
        const char* series;
        QString notice;
    } steps[] = {
        {"0.5", "Metric and inch", "This ranking is for the lathe as read before" + press},
        {"0.1", "Metric and inch", ""},
        {"0.1", "Inch", "This ranking is for the threads charted before" + press},
        {"0.5", "Inch", "This ranking is for the lathe and threads as charted before" + press},
    };
    for (const auto& step : steps) {
        Field("errormax")->setText(step.error);
        QTest::keyClick(chart, Qt::Key_F5);
        if (Find<QComboBox>(chart, "threadSeries")->currentText() != step.series)
            ChooseSeries(chart, step.series);
        QCOMPARE(heard(), step.notice);
        QCOMPARE(ranking->toPlainText(), ranked);
    }

    QTest::mouseClick(Find<QPushButton>(chart, "findGear"), Qt::LeftButton);
    QCOMPARE(heard(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!chart->GearToBuyRunning(), 60000);
    QCOMPARE(heard(), QString());
    QCOMPARE(ranking->toPlainText() + '\n',
             Threadcalc({"suggest", "--max-error", "0.5", "--threads", "inch"}));
    QVERIFY(boxes_.isEmpty());
}

// The check box charts again with the trains of fewest gear changes, as threadcalc chart
// --fewest-changes takes them, and the heading gives their count; unchecked, the best trains
// come back.
void ChartWindowTest::fewestGearChangesByCheckBox() {
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    const QLabel* heading = Find<QLabel>(chart, "chartHeading");
    const QString plain = heading->text();
    QVERIFY2(plain.endsWith("Error limit 1 %."), qPrintable(plain));
    const QStringList best = Row(0);

    auto* box = Find<QCheckBox>(chart, "fewestChanges");
    QCOMPARE(box->accessibleName(), QString("Fewest gear changes"));
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(box->isChecked());
    QCOMPARE(heading->text(), plain + "  57 gear changes.");
    const QStringList lines =
        Threadcalc({"chart", "--fewest-changes"}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QString("57 gear changes"));
    QCOMPARE(Table()->rowCount(), lines.size() - 2);
    for (int r = 0; r < Table()->rowCount(); ++r)
        QCOMPARE(Row(r), Cells(lines[r + 2]));
    QVERIFY(Row(0) != best);

    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(heading->text(), plain);
    QCOMPARE(Row(0), best);
}

// What a screen reader says of each control that takes the focus: a name of its own.
void ChartWindowTest::everyControlHasAName() {
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    QStringList nameless;
    int controls = 0;
    for (QWidget* widget : chart->findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty() ||
            widget->objectName().startsWith("qt_"))
            continue;
        ++controls;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty())
            nameless << widget->objectName();
    }
    QVERIFY(controls >= 14);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
}

// The control a window's focus is in, by name; a tab widget's own bar goes by the widget's name.
static QString FocusName(QWidget* window) {
    QWidget* focused = window->focusWidget();
    if (focused == nullptr)
        return "(none)";
    if (focused->objectName().startsWith("qt_") && focused->parentWidget() != nullptr)
        return focused->parentWidget()->objectName();
    return focused->objectName();
}

void ChartWindowTest::tabMovesInReadingOrder_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");
    const QStringList top = {"threadSeries", "readAgain", "threadStarts", "tabs"};
    QTest::newRow("chart") << 0 << top + QStringList{"chartTable", "trainCuts",    "drawingSvg",
                                                     "drawingPdf", "print",        "exportPdf",
                                                     "exportCsv",  "fewestChanges"};
    QTest::newRow("gear to buy") << 1
                                 << top + QStringList{"fewestTeeth", "mostTeeth", "findGear",
                                                      "gearToBuy"};
    QTest::newRow("banjo")
        << 2
        << top + QStringList{"banjo-module",        "banjo-leadscrew",       "banjo-leadscrew-unit",
                             "banjo-centres",       "banjo-stud-min",        "banjo-stud-max",
                             "banjo-spindle-shaft", "banjo-leadscrew-shaft", "banjo-clearance",
                             "banjo-stud-shaft",    "banjo-stud-driver-min", "banjo-slack",
                             "banjo-driver-gears",  "banjo-studs",           "saveBanjo"};
}

// Tab goes through every control of the tab shown, top to bottom and left to right, and round
// to the first; Shift+Tab goes the same way back. A disabled control (the typed list, Cancel)
// is passed over.
void ChartWindowTest::tabMovesInReadingOrder() {
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    Find<QTabWidget>(chart, "tabs")->setCurrentIndex(tab);
    Find<QWidget>(chart, "threadSeries")->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QStringList visited = {FocusName(chart)};
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(chart->focusWidget(), key);
            visited << FocusName(chart);
        }
        QStringList expected = order;
        if (key == Qt::Key_Backtab)
            std::reverse(expected.begin() + 1, expected.end());
        QCOMPARE(visited, expected << order.first());
    }
}

void ChartWindowTest::tabLeavesTheTableAndArrowsMoveWithin() {
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    QTableWidget* table = Table();
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentRow(), 1);
    QCOMPARE(table->currentColumn(), 1);
    QTest::keyClick(table, Qt::Key_Tab);
    QCOMPARE(FocusName(chart), QString("trainCuts"));
    // The table of what the drawn train cuts is left by Tab as well.
    QTest::keyClick(chart->focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusName(chart), QString("drawingSvg"));
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Backtab);
    QCOMPARE(FocusName(chart), QString("tabs"));
    QCOMPARE(table->currentRow(), 1); // the cell stays for the return
}

void ChartWindowTest::escAndCtrlWClose_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char* window : {"ChartWindow", "QBratios"}) {
        QTest::addRow("%s, Esc", window) << window << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::addRow("%s, Ctrl+W", window) << window << int(Qt::Key_W) << int(Qt::ControlModifier);
    }
}

void ChartWindowTest::escAndCtrlWClose() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    StartSampleLathe();
    QWidget* shown = nullptr;
    if (window == "ChartWindow") {
        shown = OpenChart();
        Find<QWidget>(shown, "chartTable")->setFocus();
    } else {
        Click("Loadgearset");
        shown = qbratios_.get();
        QVERIFY(QTest::qWaitForWindowActive(shown));
    }
    QTest::keyClick(shown->focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!shown->isVisible());
    QVERIFY(inpt_->isVisible());
    QVERIFY(Field("Ldst") != nullptr); // the program goes on
}

// Shift+F10 opens the results area's menu at the cursor; "Draw this train" is offered only on a
// line that lists a train.
void ChartWindowTest::resultsMenuByKeyboardDrawsOnlyTrains() {
    StartSampleLathe();
    Field("Reqd")->setText("13.33");
    Click("Bt1");
    ResultsView& view = inpt_->Results().View();
    const auto drawEntry = [&view](int line) {
        view.setFocus();
        view.SetCursor({line, 0});
        QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
        const QList<QMenu*> menus = view.findChildren<QMenu*>();
        if (menus.isEmpty() || !menus.constLast()->isVisible())
            return QString("(no menu)");
        QMenu* menu = menus.constLast();
        const QAction* draw = menu->actions().constLast();
        const QString entry = draw->text() + (draw->isEnabled() ? "" : " (disabled)");
        menu->close();
        return entry;
    };
    QCOMPARE(drawEntry(0), QString("Draw this train\tCtrl+Shift+D"));
    QCOMPARE(drawEntry(1), QString("Draw this train\tCtrl+Shift+D (disabled)")); // "Gear ratio 1"
    Click("Bt3");
    QCOMPARE(drawEntry(0), QString("Draw this train\tCtrl+Shift+D (disabled)"));
}

void ChartWindowTest::threadsBoxIsNamedWithItsChoice() {
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    auto* box = Find<QComboBox>(chart, "threadSeries");
    const auto name = [box] {
        return QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
    };
    // Qt on Linux gives a choice box's choice as its name and its label by a relation; other
    // platforms give the name set, which says both.
    const auto label = [box] {
        const auto labels =
            QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    };
    QVERIFY2(name().endsWith("Metric and inch"), qPrintable(name()));
    QCOMPARE(box->accessibleName(), QString("Threads to chart: Metric and inch"));
    QCOMPARE(label(), QString("Threads:"));
    QTest::keyClick(box, Qt::Key_Down);
    QVERIFY2(name().endsWith("Metric"), qPrintable(name()));
    QCOMPARE(box->accessibleName(), QString("Threads to chart: Metric"));
}

// Size, place, splitter and tab come back in the next run; and a window larger than the screen
// opens within it.
void ChartWindowTest::windowIsRememberedAcrossRuns() {
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    const QRect screen = chart->screen()->availableGeometry();
    chart->setGeometry(screen.left() + 30, screen.top() + 40, 700, 500);
    auto* splitter = chart->findChild<QSplitter*>();
    splitter->setSizes({200, 400});
    const QList<int> sizes = splitter->sizes();
    const QPoint place = chart->pos();
    Find<QTabWidget>(chart, "tabs")->setCurrentIndex(2);
    QTest::keyClick(chart->focusWidget(), Qt::Key_W, Qt::ControlModifier);

    StopWindows();
    StartWindows();
    chart = OpenChart();
    QCOMPARE(chart->size(), QSize(700, 500));
    QCOMPARE(chart->pos(), place);
    QCOMPARE(Find<QTabWidget>(chart, "tabs")->currentIndex(), 2);
    Find<QTabWidget>(chart, "tabs")->setCurrentIndex(0);
    QCOMPARE(chart->findChild<QSplitter*>()->sizes(), sizes);

    chart->hide();
    chart->resize(screen.width() + 300, screen.height() + 200);
    chart->show();
    QVERIFY2(screen.contains(chart->frameGeometry()),
             qPrintable(QString("%1 x %2").arg(chart->width()).arg(chart->height())));
}

void ChartWindowTest::drawingLegendAndReversal_data() {
    QTest::addColumn<QList<int>>("driven");
    QTest::addColumn<QList<int>>("driver");
    QTest::addColumn<bool>("onLathe");
    QTest::addColumn<int>("studs"); // the banjo's
    QTest::addColumn<QStringList>("legend");
    QTest::addColumn<bool>("reversed");
    const QStringList two = {"Gears in front (the driver's layer)", "Gears behind"};
    QTest::newRow("three reductions on two studs")
        << QList<int>{30, 40, 30} << QList<int>{30, 40, 30} << true << 2 << two << true;
    QTest::newRow("three reductions, side view")
        << QList<int>{30, 40, 30} << QList<int>{30, 40, 30} << false << 2 << two << true;
    // 40 50 / 20 60 falls 5 mm short of the centres on one stud: its pair on stud 1, an idler
    // on stud 2.
    QTest::newRow("a pair and an idler on two studs")
        << QList<int>{40, 50} << QList<int>{20, 60} << true << 2 << two << true;
    QTest::newRow("compound on one stud")
        << QList<int>{60, 50} << QList<int>{40, 60} << true << 1 << two << false;
    QTest::newRow("compound, side view")
        << QList<int>{40, 50} << QList<int>{20, 60} << false << 1 << two << false;
    QTest::newRow("simple with its idler") << QList<int>{40} << QList<int>{40} << true << 1
                                           << QStringList{"All gears in one layer"} << false;
}

// The drawing's legend names its layers, and a train of three meshes says to reverse the
// tumbler, in the SVG, in the PDF and to a screen reader alike; one of two meshes does not.
void ChartWindowTest::drawingLegendAndReversal() {
    QFETCH(QList<int>, driven);
    QFETCH(QList<int>, driver);
    QFETCH(bool, onLathe);
    QFETCH(int, studs);
    QFETCH(QStringList, legend);
    QFETCH(bool, reversed);
    Train train;
    train.compound = driven.size() > 1;
    for (const auto& [from, to] :
         {std::pair{&driven, std::array{&train.driven1, &train.driven2, &train.driven3}},
          std::pair{&driver, std::array{&train.driver1, &train.driver2, &train.driver3}}})
        for (qsizetype g = 0; g < from->size(); ++g)
            *to[std::size_t(g)] = (*from)[g];
    BanjoGeometry banjo;
    banjo.centres = 90;
    banjo.studMax = 200;
    banjo.spindleShaft = 12;
    banjo.leadscrewShaft = 16;
    banjo.studs = studs;
    const std::int32_t gears[] = {0, 30, 40, 20, 50, 60};
    TrainView view;
    view.Show(TrainDrawing(train, gears, onLathe ? &banjo : nullptr, '.'), "Caption");
    QCOMPARE(view.Layout().onLathe, onLathe);
    QVERIFY(view.Layout().clashes.empty());

    const QString svg = QDir::current().filePath("train.svg");
    view.SaveSvg(svg);
    QStringList texts;
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    for (const QString& entry : legend)
        QVERIFY2(texts.contains(entry), qPrintable(texts.join('|')));
    const QString note = "Three meshes turn the leadscrew the other way than on one stud: set the "
                         "tumbler reverse to suit.";
    const QString words = texts.join(' ');
    QCOMPARE(words.contains(note), reversed);
    QCOMPARE(words.contains("tumbler"), reversed);
    QCOMPARE(texts.contains("Gears behind"), legend.size() == 2);
    QCOMPARE(view.accessibleDescription().endsWith(note), reversed);

    const QString pdf = QDir::current().filePath("train.pdf");
    view.SavePdf(pdf);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {pdf, "-"});
    QVERIFY(pdftotext.waitForFinished(20000) && pdftotext.exitCode() == 0);
    const QString pdfWords = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    QCOMPARE(pdfWords.contains(note), reversed);
    for (const QString& entry : legend)
        QVERIFY2(pdfWords.contains(entry), qPrintable(pdfWords));
}

void ChartWindowTest::drawingWordsStayClear_data() {
    QTest::addColumn<bool>("banjo");
    QTest::addColumn<QList<int>>("gears"); // driven, driver; two of each for a compound train
    QTest::addColumn<QSize>("size");
    const QSize shown(420, 460);
    const QSize narrow(280, 240); // the drawing's least size
    for (const QSize& size : {shown, narrow}) {
        const QString at = QString(" at %1 x %2").arg(size.width()).arg(size.height());
        QTest::addRow("%s", qPrintable("on the banjo: stud below the driver gear" + at))
            << true << QList<int>{25, 55, 60, 65} << size;
        QTest::addRow("%s", qPrintable("cannot be mounted: long reasons" + at))
            << true << QList<int>{20, 127, 75, 70} << size;
        QTest::addRow("%s", qPrintable("side view, no banjo.txt" + at))
            << false << QList<int>{127, 40} << size;
    }
}

// The drawing's words, as rectangles: within the area, the reasons wrapped to its width, no word
// over another, no shaft's name on a gear, no gear's teeth on a gear but its own and the one it
// shares the stud with; and the same words for screen readers.
void ChartWindowTest::drawingWordsStayClear() {
    QFETCH(bool, banjo);
    QFETCH(QList<int>, gears);
    QFETCH(QSize, size);
    if (const QString missing = FontSetMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    if (banjo)
        QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/banjo.txt"), "banjo.txt"));
    StartSampleLathe();
    ChartWindow* chart = OpenChart();
    Train train;
    train.compound = gears.size() == 4;
    train.driven1 = gears[0];
    train.driven2 = train.compound ? gears[1] : 0;
    train.driver1 = train.compound ? gears[2] : gears[1];
    train.driver2 = train.compound ? gears[3] : 0;
    chart->OpenDrawing(train);
    const auto* view = Find<TrainView>(chart, "trainDrawing");
    const TrainLayout& layout = view->Layout();
    QCOMPARE(layout.onLathe, banjo);
    // Under a font set, the words are written in its family, whatever the desktop's default.
    QFont font = view->font();
    if (!FontSetFamily().isEmpty()) {
        font.setFamily(FontSetFamily());
        QCOMPARE(FontFamilyShown(font), FontSetFamily());
    }

    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    const QRectF area = QRectF(image.rect()).adjusted(8, 8, -8, -8);
    const DrawnTrain drawn = PaintTrain(painter, layout, view->Caption(), area);
    painter.end();

    const auto touches = [](const QRectF& box, const DrawnCircle& circle) {
        const qreal x = std::clamp(circle.centre.x(), box.left(), box.right());
        const qreal y = std::clamp(circle.centre.y(), box.top(), box.bottom());
        return std::hypot(x - circle.centre.x(), y - circle.centre.y()) < circle.radius;
    };
    const auto describe = [](const DrawnWord& word) {
        const QRectF& b = word.box;
        return QString("'%1' at %2,%3 %4 x %5")
            .arg(word.text)
            .arg(b.x())
            .arg(b.y())
            .arg(b.width())
            .arg(b.height());
    };
    QCOMPARE(drawn.gears.size(), layout.gears.size());
    std::size_t reasons = 0, teeth = 0, shafts = 0;
    for (std::size_t w = 0; w < drawn.words.size(); ++w) {
        const DrawnWord& word = drawn.words[w];
        QVERIFY2(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box),
                 qPrintable(describe(word)));
        for (std::size_t v = 0; v < w; ++v)
            QVERIFY2(!drawn.words[v].box.intersects(word.box),
                     qPrintable(describe(drawn.words[v]) + " over " + describe(word)));
        if (word.kind == DrawnWord::Kind::kReason) {
            QCOMPARE(word.text, QString::fromStdString(layout.clashes[reasons++]));
        } else if (word.kind == DrawnWord::Kind::kShaft) {
            // A shaft inside a gear not its own (a gear that fouls it) cannot be named clear of
            // that gear.
            const PlacedShaft& shaft = layout.shafts[shafts++];
            for (std::size_t g = 0; g < layout.gears.size(); ++g) {
                const PlacedGear& gear = layout.gears[g];
                if (gear.shaft != shaft.shaft &&
                    std::hypot(gear.x - shaft.x, gear.y - shaft.y) < gear.outsideRadius)
                    continue;
                QVERIFY2(!touches(word.box, drawn.gears[g]),
                         qPrintable(describe(word) + " on gear " + QString::number(gear.teeth)));
            }
        } else if (word.kind == DrawnWord::Kind::kTeeth) {
            const PlacedGear& own = layout.gears[teeth++];
            QCOMPARE(word.text, QString::number(own.teeth));
            // A gear that lies wholly within another (one that fouls it) has no place of its
            // own for its teeth.
            const auto within = [&own](const PlacedGear& other) {
                return std::hypot(other.x - own.x, other.y - own.y) + own.outsideRadius <=
                       other.outsideRadius;
            };
            for (std::size_t g = 0; g < layout.gears.size(); ++g)
                if ((layout.gears[g].x != own.x || layout.gears[g].y != own.y) &&
                    !within(layout.gears[g]))
                    QVERIFY2(!touches(word.box, drawn.gears[g]),
                             qPrintable(describe(word) + " on gear " +
                                        QString::number(layout.gears[g].teeth)));
        }
    }
    QCOMPARE(reasons, layout.clashes.size());
    QCOMPARE(teeth, layout.gears.size());
    QCOMPARE(shafts, layout.shafts.size());

    // A screen reader gets the caption, every gear on its shaft and every reason.
    const QString described = QAccessible::queryAccessibleInterface(const_cast<TrainView*>(view))
                                  ->text(QAccessible::Description);
    QVERIFY2(described.startsWith(view->Caption() + ". Driver shaft: "), qPrintable(described));
    for (const PlacedGear& gear : layout.gears)
        QVERIFY2(described.contains(QString::number(gear.teeth)), qPrintable(described));
    for (const std::string& reason : layout.clashes)
        QVERIFY2(described.contains(QString::fromStdString(reason)), qPrintable(described));
}

QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
