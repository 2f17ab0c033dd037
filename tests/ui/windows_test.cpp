// The two windows driven as a user drives them: controls found by name, clicked and typed into,
// each test in a working folder of its own with the data files it needs. The error box and the
// end of the program are intercepted, so nothing waits for a click and the test program lives on.
#include "CalculationRun.h"
#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "MorrickU.h"
#include "NumberText.h"
#include "Program.h"
#include "ProgramEnd.h"
#include "ResultsArea.h"
#include "ResultsView.h"
#include "TandrelU3.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <memory>
#include <new>
#include <string_view>

using namespace morrick;
using namespace std::string_view_literals;

namespace {

// The background colour of both windows. "Edit quickbox" also gives it to the ratio fields it
// marks as unused, so a field in this colour seems to sink into the window. Several tests compare
// against it exactly, so a change of shade has to be made here too.
const QColor kTealColour(0, 128, 128);

// Tries one kind of control after another, because Qt's widgets share no common text call. A
// control of an unknown kind gives "(no text)", which matches no expected text, so a layout row
// for it fails instead of passing on an empty string.
QString ControlText(QWidget* control) {
    if (auto* field = qobject_cast<QLineEdit*>(control))
        return field->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    // Push buttons, tick boxes and radio buttons share this base class, so one cast serves the
    // three of them.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    // The results area keeps its text in a document of its own, so it is read from there and not
    // from the widget.
    if (auto* area = qobject_cast<ResultsView*>(control))
        return area->Document().Text();
    return "(no text)";
}

// What an error box looked like, copied inside the answerer while the box exists. Tests look at
// the copy after the command has returned.
struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, and repeats
// it for each row that the slot of the same name ending in _data has added. QObject stands first
// among the bases because moc requires it there. The windows and the helpers that find controls
// come from the fixture, so a test reaches them directly once it has called StartWindows.
class WindowsTest : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpLoadsTheDataFiles_data();
    void startUpLoadsTheDataFiles();
    void laterActivationsLoadNothing();
    void layoutAndDefaults_data();
    void layoutAndDefaults();
    void windows();
    void focusOrders();
    void focusFrameStandsOut_data();
    void focusFrameStandsOut();
    void screenReaderNames_data();
    void screenReaderNames();
    void resultsAreaWrapsAndScrollsWithoutBars();
    void calculation_data();
    void calculation();
    void calculationFailures_data();
    void calculationFailures();
    void errorBox();
    void errorBoxShowsEveryCharacter_data();
    void errorBoxShowsEveryCharacter();
    void nulReadFromADataFileShowsInTheBox();
    void captionRule_data();
    void captionRule();
    void editQuickboxMarksUnusedRatios_data();
    void editQuickboxMarksUnusedRatios();
    void editQuickboxReloadsAndShows();
    void editQuickboxLeavesAVisibleRatioWindowAlone();
    void editQuickboxFailures();
    void pressToStopEndsWithoutSaving();
    void saveWritesBothFilesAndEnds();
    void saveWithNoEditKeepsEveryLineWhateverItsEnds_data();
    void saveWithNoEditKeepsEveryLineWhateverItsEnds();
    void saveFailureKeepsTheProgramRunning();
    void closingTheWindows();
    void labelChanges();
    void fixedTexts_data();
    void fixedTexts();
    void samplesReplaceResults();
    void localeChangeSetsTheSeparator_data();
    void localeChangeSetsTheSeparator();
    void startUpTakesTheLocaleSeparator();
    void runAppendsBlocksAndKeepsLinesBeforeAFault();
    void placementWithinTheScreen_data();
    void placementWithinTheScreen();
    void commandLine_data();
    void commandLine();
    void commandLineTextThatCannotBeWritten();
    void iconAndDesktopFile();

private:
    QWidget* Window(const QString& name) const;
    void SetGears(const QStringList& teeth);
    void TypeAtEnd(const QString& name, const QString& text);
    // The lines of the area joined by line feeds, with none after the last line. Three lines
    // therefore hold two line feeds, which matters where a test counts them.
    QString Results() const { return inpt_->Results().Text(); }
    QStringList Messages() const;

    // The boxes since init, oldest first. Tests that provoke several errors skip the earlier ones
    // with mid.
    QList<ShownBox> boxes_;
    // How often the program was asked to end since init. The request is counted and not carried
    // out, so a test can go on and look at the files or the windows afterwards.
    int endings_ = 0;
};

// Runs before each test and each data row. The folder comes first, because StartWindows loads its
// data files from the working folder, and both hooks are set before a window exists that could
// raise a box or ask for the end.
void WindowsTest::init() {
    EnterFreshFolder();
    // A failed check inside the helper returns from the helper alone. Without this test init would
    // carry on in the wrong folder.
    if (QTest::currentTestFailed())
        return;
    boxes_.clear();
    endings_ = 0;
    // Stands in for the user's click on OK. It holds this object's address, so cleanup has to take
    // it away again. The box is recorded in full, since errorBox also checks the caption, the icon
    // and the buttons.
    ErrorBox::SetAnswerer([this](QMessageBox& box) {
        boxes_.append({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
    });
    SetEndProgram([this] { ++endings_; });
}

// The windows go first, while both hooks are still in place, so a box or an ending raised as they
// go is still intercepted. The folder is left last.
void WindowsTest::cleanup() {
    StopWindows();
    ErrorBox::SetAnswerer({});
    SetEndProgram({});
    // The default locale and the decimal separator belong to the whole program, not to a window.
    // Without these two lines the comma set by a German row would reach the tests after it and
    // change how they read and write numbers.
    QLocale::setDefault(QLocale::system());
    SetDecimalSeparator('.');
    LeaveFolder();
}

QWidget* WindowsTest::Window(const QString& name) const {
    // The two pointers have different class types, and the conditional operator needs one common
    // type, hence the casts. A name other than "INPT" gives the ratio window.
    return name == "INPT" ? static_cast<QWidget*>(inpt_.get())
                          : static_cast<QWidget*>(qbratios_.get());
}

// Types the teeth into g1.. and 0 into the rest, as a user would.
void WindowsTest::SetGears(const QStringList& teeth) {
    // Slots count from 1 and the list from 0. With {"40", "32"}, slot 1 takes teeth[0], slot 2
    // takes teeth[1], and slots 3 to 24 get "0". The rest must be filled, since an empty gear
    // field is an error of its own when calculating.
    for (int slot = 1; slot <= kGearSlots; ++slot) {
        QLineEdit* field = Field(QString("g%1").arg(slot));
        field->clear();
        QTest::keyClicks(field, slot <= teeth.size() ? teeth[slot - 1] : "0");
    }
}

// Types at the end of what the field holds, as after a click behind its text.
void WindowsTest::TypeAtEnd(const QString& name, const QString& text) {
    QLineEdit* field = Field(name);
    // Typing goes in at the cursor, so the cursor is first moved behind the text. "20" in g1 and
    // the text "5" then give "205", which editQuickboxReloadsAndShows relies on.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, text);
}

// The texts of the boxes without captions or icons, in the order shown. Comparing the whole list
// checks the number of boxes as well as their wording.
QStringList WindowsTest::Messages() const {
    QStringList texts;
    for (const ShownBox& box : boxes_)
        texts << box.text;
    return texts;
}

void WindowsTest::startUpLoadsTheDataFiles_data() {
    QTest::addColumn<bool>("gearFile");
    QTest::addColumn<bool>("ratioFile");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("gears");  // g1, g2, g24
    QTest::addColumn<QStringList>("ratios"); // qbtext, r1, r2, r40

    const QStringList fileGears = {"20", "25", "127"};
    const QStringList fileRatios = {"3", "0.5", "0.6667", "9"};
    // What the fields hold when nothing was loaded: 30 teeth in the first gear, 0 in the others,
    // and 1 for the count and the ratios. The file values differ from these in the fields
    // compared, so a row shows which source was used.
    const QStringList defaultGears = {"30", "0", "0"};
    const QStringList defaultRatios = {"1", "1", "1", "1"};
    QTest::newRow("both files") << true << true << QStringList{} << fileGears << fileRatios;
    QTest::newRow("no gear set file: the ratio file is not tried")
        << false << true << QStringList{"File not found."} << defaultGears << defaultRatios;
    QTest::newRow("no ratio file")
        << true << false << QStringList{"File not found."} << fileGears << defaultRatios;
    // Both files are missing, yet one box is expected and not two. The gear set file is tried
    // first, and its failure ends the loading.
    QTest::newRow("empty folder") << false << false << QStringList{"File not found."}
                                  << defaultGears << defaultRatios;
}

void WindowsTest::startUpLoadsTheDataFiles() {
    QFETCH(bool, gearFile);
    QFETCH(bool, ratioFile);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, gears);
    QFETCH(QStringList, ratios);

    // Two gears, zeros up to slot 23, and 127 in slot 24. Looking at g1, g2 and g24 then shows
    // that the lines landed in their own fields right up to the last one.
    QList<QByteArray> gearLines = {"20", "25"};
    while (gearLines.size() < kGearSlots - 1)
        gearLines.append("0");
    gearLines.append("127");
    if (gearFile)
        WriteFile("spurlist.txt", GearSetFile(gearLines));
    // Padded in the same way: three given ratios, then 1 up to slot 39, and 9 in slot 40.
    QList<QByteArray> ratioLines = {"0.5", "0.6667", "1"};
    while (ratioLines.size() < kRatioSlots - 1)
        ratioLines.append("1");
    ratioLines.append("9");
    if (ratioFile)
        WriteFile("quickbox.txt", RatioFile("3", ratioLines));
    StartWindows();

    QCOMPARE(Messages(), messages);
    QCOMPARE((QStringList{Field("g1")->text(), Field("g2")->text(), Field("g24")->text()}), gears);
    QCOMPARE((QStringList{Field("qbtext")->text(), Field("r1")->text(), Field("r2")->text(),
                          Field("r40")->text()}),
             ratios);
    // The ratio window already exists and its fields are loaded, but it stays hidden until "Edit
    // quickbox" is clicked.
    QVERIFY(qbratios_->isHidden());
    QCOMPARE(Results(), QString("RESULTS"));
}

// Loading belongs to the first activation. Were it repeated, a user who switched to another
// program and back would lose whatever had been typed since.
void WindowsTest::laterActivationsLoadNothing() {
    WriteFile("spurlist.txt", GearSetFile({"20"}));
    WriteFile("quickbox.txt", RatioFile("3", {}));
    StartWindows();
    QCOMPARE(Field("g1")->text(), QString("20"));

    // New values under the same names. A second load would show as 99 in g1 and 7 in the ratio
    // count.
    WriteFile("spurlist.txt", GearSetFile({"99"}));
    WriteFile("quickbox.txt", RatioFile("7", {}));
    // To the ratio window and back, then to another window and back.
    qbratios_->show();
    qbratios_->activateWindow();
    // The window system reports an activation some time after it is asked for. Each step waits for
    // it, otherwise the next request could overtake it and the switch under test would not have
    // happened.
    QVERIFY(QTest::qWaitForWindowActive(qbratios_.get()));
    inpt_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inpt_.get()));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    inpt_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inpt_.get()));

    QCOMPARE(Field("g1")->text(), QString("20"));
    QCOMPARE(Field("qbtext")->text(), QString("3"));
    QVERIFY(boxes_.isEmpty());
}

// One row for each control of the two windows. Texts and hints are compared letter by letter,
// unusual spellings and trailing spaces included, so a change to a text in the windows needs the
// same change here.
void WindowsTest::layoutAndDefaults_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry"); // a label's size follows its text: only its position
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");

    auto row = [](const char* window, const QString& name, const char* kind, QRect geometry,
                  const QString& text, const QString& hint) {
        // The window's name is part of the row's name because both windows have controls called
        // Label1, Label3 and Label4.
        QTest::newRow(qPrintable(QString(window) + " " + name))
            << QString(window) << name << QString(kind) << geometry << text << hint;
    };
    const char* m = "INPT";
    row(m, "CheckBox1", "QCheckBox", {16, 8, 169, 25}, "Tick box for a Metric leadscrew",
        "Leave blank for TPI leadscew");
    row(m, "Ldst", "QLineEdit", {16, 48, 33, 21}, "8", "Enter a number, not 0");
    // A width of 0 marks a label whose position alone is compared. The other labels below are
    // written the same way.
    row(m, "Label1", "QLabel", {64, 49, 0, 0}, "Leads screw  turns per inch", "");
    row(m, "RadioButton2", "QRadioButton", {16, 80, 97, 25}, "Inch thread reqd.", "");
    row(m, "RadioButton1", "QRadioButton", {136, 80, 113, 25}, "Metric thread reqd.", "");
    row(m, "Reqd", "QLineEdit", {16, 112, 33, 21}, "12", "Enter a number, not 0");
    row(m, "Label4", "QLabel", {64, 112, 0, 0}, "Required TPI", "");
    row(m, "errormax", "QLineEdit", {160, 112, 25, 21}, "1", "Pitch error, 0 is perfect match");
    row(m, "Label3", "QLabel", {208, 112, 0, 0}, "Max error %",
        "Double click here for explanation");
    row(m, "Label2", "QLabel", {16, 152, 0, 0}, "Enter number of ",
        "Enter gears or load a gearset");
    row(m, "Label6", "QLabel", {16, 168, 0, 0}, "teeth on each gear", "");
    for (int slot = 1; slot <= kGearSlots; ++slot) {
        // The hints are not spread evenly: slots 1 to 17 have the long one when odd, 19 and 24 a
        // shorter one, and the rest have none.
        const QSet<int> asking = {1, 3, 5, 7, 9, 11, 13, 15, 17};
        const QString hint = asking.contains(slot)        ? "Enter No of teeth or 0"
                             : (slot == 19 || slot == 24) ? "No of teeth or 0"
                                                          : "";
        // The gears run down columns of six, 40 pixels apart across and 24 down. Slot 8 is in
        // column (8 - 1) / 6 = 1 and row (8 - 1) % 6 = 1, so it stands at x = 160, y = 176.
        row(m, QString("g%1").arg(slot), "QLineEdit",
            {120 + 40 * ((slot - 1) / 6), 152 + 24 * ((slot - 1) % 6), 25, 21},
            slot == 1 ? "30" : "0", hint);
    }
    row(m, "Bt1", "QPushButton", {296, 16, 97, 25}, "Press to calculate",
        "Calculate each time a change is made");
    row(m, "bt2", "QPushButton", {296, 56, 97, 25}, "Press to stop", "Click to Quit application");
    row(m, "Bt3", "QPushButton", {296, 96, 97, 25}, "Help", "Click for help notes");
    row(m, "Bt4", "QPushButton", {296, 136, 97, 25}, "About", "Find out more");
    row(m, "Loadgearset", "QPushButton", {296, 176, 97, 25}, "Edit quickbox",
        "View / Edit quick change gearbox ratios");
    row(m, "Savegearset", "QPushButton", {296, 216, 97, 25}, "Save current data",
        "Save ratio & gearsets user to restart");
    // Qt reports a class name together with its namespace, hence the prefix that the plain Qt
    // controls lack.
    row(m, "RESULTS", "morrick::ResultsView", {8, 304, 393, 217}, "RESULTS",
        "Cut & paste results from here for printing ");

    const char* q = "QBratios";
    row(q, "qbtext", "QLineEdit", {8, 8, 33, 21}, "1", "How many gear ratios you have");
    row(q, "Label1", "QLabel", {48, 8, 0, 0}, "No. of ratios", "");
    row(q, "Qboxhelpbutton", "QPushButton", {128, 8, 57, 17}, "Help", "");
    row(q, "Qboxsamples", "QPushButton", {128, 32, 57, 17}, "Samples",
        "Sample ratio sets for some lathes");
    row(q, "Label3", "QLabel", {16, 48, 0, 0}, "Gear box ratios", "");
    for (int slot = 1; slot <= kRatioSlots; ++slot) {
        const QSet<int> hinted = {1, 7, 12, 16, 18, 23, 25, 29, 34, 40};
        // The ratios run down columns of ten. Slot 12 is in column 1 and row 1, so it stands at x
        // = 8 + 48 = 56 and y = 64 + 32 = 96.
        row(q, QString("r%1").arg(slot), "QLineEdit",
            {8 + 48 * ((slot - 1) / 10), 64 + 32 * ((slot - 1) % 10), 33, 21}, "1",
            hinted.contains(slot) ? "Enter gearbox ratio" : "");
    }
    row(q, "Label4", "QLabel", {8, 384, 0, 0}, "Enter ratios starting from top left  ", "");
    row(q, "Label5", "QLabel", {8, 400, 0, 0}, "and work down the column", "");
}

void WindowsTest::layoutAndDefaults() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    StartWindows();

    QWidget* control = Find<QWidget>(Window(window), name);
    // The exact class is compared, so a class derived from the expected one does not pass.
    QCOMPARE(control->metaObject()->className(), kind);
    // The control must be a direct child of its window. A panel in between would make its geometry
    // relative to the panel, and the comparison below would mean something else.
    QCOMPARE(control->parentWidget(), Window(window));
    if (geometry.width() == 0)
        QCOMPARE(control->pos(), geometry.topLeft());
    else
        QCOMPARE(control->geometry(), geometry);
    QCOMPARE(ControlText(control), text);
    QCOMPARE(control->toolTip(), hint);
    // This asks whether the control itself was hidden. isVisible would be false for everything in
    // the ratio window, which has not been shown yet.
    QVERIFY(!control->isHidden());
    QCOMPARE(control->font().pointSize(), 8);
}

void WindowsTest::windows() {
    StartWindows();
    QCOMPARE(inpt_->objectName(), QString("INPT"));
    QCOMPARE(inpt_->windowTitle(), QString("MorrickP"));
    // The frame geometry covers the window's title bar and borders where the platform draws them,
    // so the rectangle is the whole window on the screen and not its contents.
    QCOMPARE(inpt_->frameGeometry(), QRect(383, 34, 415, 554));
    QCOMPARE(inpt_->palette().color(QPalette::Window), kTealColour);
    QVERIFY(inpt_->autoFillBackground());
    QCOMPARE(inpt_->font().pointSize(), 8);
    QVERIFY(inpt_->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(inpt_->windowFlags() & Qt::WindowMinimizeButtonHint);

    Click("Loadgearset"); // "File not found." in this empty folder, but the window shows
    QCOMPARE(qbratios_->objectName(), QString("QBratios"));
    QCOMPARE(qbratios_->windowTitle(), QString("Gearbox ratios"));
    QCOMPARE(qbratios_->frameGeometry(), QRect(174, 102, 210, 445));
    QCOMPARE(qbratios_->palette().color(QPalette::Window), kTealColour);
    // The ratio window must not block the main window: the user moves between the two, and its own
    // buttons write into the results area of the other.
    QVERIFY(!qbratios_->isModal());

    // The radio buttons are one group, and the inch thread is chosen at start-up.
    auto* inch = Find<QRadioButton>(inpt_.get(), "RadioButton2");
    auto* metric = Find<QRadioButton>(inpt_.get(), "RadioButton1");
    QVERIFY(inch->isChecked());
    QVERIFY(!metric->isChecked());
    QVERIFY(!Find<QCheckBox>(inpt_.get(), "CheckBox1")->isChecked());
    // The click goes near the left end, where the round indicator is. Qt Test would otherwise
    // click the middle of the widget.
    QTest::mouseClick(metric, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(metric->isChecked());
    QVERIFY(!inch->isChecked());
}

// Follows the Tab key round both windows and compares the complete list of stops, so that a
// control added to a window, or moved in the order, shows up here. Both data files are written
// first so that no error box comes up at start-up or at "Edit quickbox".
void WindowsTest::focusOrders() {
    WriteFile("spurlist.txt", GearSetFile({}));
    WriteFile("quickbox.txt", RatioFile("1", {}));
    StartWindows();

    // Notes the name of the focused control, presses Tab on it, and notes the last one after the
    // loop, so n presses give n + 1 names. The focus is asked of the window and not of the
    // application, as a window remembers its focus widget even while it is not the active one.
    auto tabThrough = [](QWidget* window, const QString& first, int presses) {
        QStringList visited;
        Find<QWidget>(window, first)->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < presses; ++i) {
            QWidget* focused = window->focusWidget();
            visited << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        visited << window->focusWidget()->objectName();
        return visited;
    };

    // Each window opens with the focus on the first stop of its order.
    QCOMPARE(inpt_->focusWidget()->objectName(), QString("Ldst"));

    // Only the chosen radio button takes part; the round ends where it began.
    QStringList main = {"Ldst", "errormax", "Reqd"};
    for (int slot = 1; slot <= 18; ++slot)
        main << QString("g%1").arg(slot);
    main << "Bt1"
         << "bt2"
         << "Bt3"
         << "RadioButton2"
         << "Bt4"
         << "CheckBox1"
         << "RESULTS"
         << "Loadgearset"
         << "Savegearset";
    for (int slot = 19; slot <= kGearSlots; ++slot)
        main << QString("g%1").arg(slot);
    main << "Ldst";
    // The list has 37 names, with Ldst at both ends, so 36 presses bring the focus back to where
    // it began. RESULTS is among the stops, which shows that Tab moves on from the area and is not
    // typed into it.
    QCOMPARE(tabThrough(inpt_.get(), "Ldst", main.size() - 1), main);

    // The other radio button is reached from the chosen one by the arrow keys, and chosen.
    auto* inch = Find<QRadioButton>(inpt_.get(), "RadioButton2");
    inch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(inch, Qt::Key_Right);
    QCOMPARE(inpt_->focusWidget()->objectName(), QString("RadioButton1"));
    QVERIFY(Find<QRadioButton>(inpt_.get(), "RadioButton1")->isChecked());
    QCOMPARE(Find<QLabel>(inpt_.get(), "Label4")->text(), QString("Reqd. pitch mm"));
    // Once chosen, the metric button takes the place of the inch button in the order: the stops
    // after it are the same, Bt4 and then CheckBox1.
    QCOMPARE(tabThrough(inpt_.get(), "RadioButton1", 2),
             (QStringList{"RadioButton1", "Bt4", "CheckBox1"}));

    Click("Loadgearset");
    QVERIFY(QTest::qWaitForWindowActive(qbratios_.get()));
    // The ratio window opens on r2. r1 comes after r10 in the order, and the list below is built
    // to match.
    QCOMPARE(qbratios_->focusWidget()->objectName(), QString("r2"));
    QStringList ratio;
    for (int slot = 2; slot <= 10; ++slot)
        ratio << QString("r%1").arg(slot);
    ratio << "r1";
    for (int slot = 11; slot <= kRatioSlots; ++slot)
        ratio << QString("r%1").arg(slot);
    ratio << "qbtext"
          << "Qboxhelpbutton"
          << "Qboxsamples"
          << "r2";
    QCOMPARE(tabThrough(qbratios_.get(), "r2", ratio.size() - 1), ratio);
}

// The contrast ratio of two colours, as the accessibility guidelines reckon it.
static double Contrast(const QColor& a, const QColor& b) {
    // Relative luminance, from 0 for black to 1 for white. Each channel is first turned from its
    // stored value into linear light. The teal has 128 / 255 = 0.502 in green and blue, about
    // 0.216 in linear light, so its luminance is (0.7152 + 0.0722) * 0.216, about 0.17.
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    // The 0.05 keeps the divisor above zero for black and limits the ratio to 21, white on black.
    // White on the teal gives 1.05 / 0.22, about 4.8, and black on the teal about 4.4, so either
    // would pass the limit of 3 against it.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter colour is divided by the darker one, so the order of the arguments does not
    // matter and the result is at least 1.
    return std::max(la, lb) / std::min(la, lb);
}

void WindowsTest::focusFrameStandsOut_data() {
    QTest::addColumn<QString>("control");
    // A push button, a tick box, a radio button and two edit fields, one of them among the gears,
    // since these kinds of control are drawn differently.
    for (const char* control : {"Bt1", "CheckBox1", "RadioButton2", "Ldst", "g1"})
        QTest::newRow(control) << control;
}

// The control with the focus is framed in a colour that stands out at least 3:1 from the teal
// around it and from the control's own face; without the focus the frame is gone.
void WindowsTest::focusFrameStandsOut() {
    QFETCH(QString, control);
    StartWindows();
    auto* widget = Find<QWidget>(inpt_.get(), control);
    // Draws the control into an image and picks two pixels: one just inside the left edge at half
    // height, where the frame runs, and one at the middle of the width three pixels down, on the
    // face inside the frame. A frame drawn thinner or further in would need other points.
    const auto frameAndFace = [widget] {
        const QImage image = widget->grab().toImage();
        const int middle = image.height() / 2;
        return std::pair{QColor(image.pixel(1, middle)), QColor(image.pixel(image.width() / 2, 3))};
    };
    widget->setFocus(Qt::TabFocusReason);
    const auto [frame, face] = frameAndFace();
    // The window is drawn with a rectangle that starts one pixel to the left of the control, so
    // column 0 of the image is the background right beside the frame.
    const QColor around = inpt_->grab(widget->geometry().adjusted(-1, 0, 0, 0))
                              .toImage()
                              .pixel(0, widget->height() / 2);
    // Makes sure the pixel really is background. If a neighbouring control lay there, the contrast
    // below would be measured against the wrong colour.
    QCOMPARE(around, kTealColour);
    QVERIFY2(Contrast(frame, around) >= 3.0, qPrintable(frame.name()));
    QVERIFY2(Contrast(frame, face) >= 3.0, qPrintable(frame.name() + " on " + face.name()));

    // The focus has to go to a different control. When Ldst itself is being tested, Reqd takes it,
    // as focusing Ldst again would leave the frame where it is.
    Field(control == "Ldst" ? "Reqd" : "Ldst")->setFocus(Qt::TabFocusReason);
    QVERIFY(frameAndFace().first != frame);
}

// An edit field has no text that could serve as its name, so it is named after its label, or by
// number for gears and ratios. The buttons are named by their own text. The description repeats
// the hint, and for the results area puts the number of lines in front of it.
void WindowsTest::screenReaderNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("leadscrew") << "Ldst"
                               << "Leads screw  turns per inch"
                               << "Enter a number, not 0";
    QTest::newRow("thread") << "Reqd"
                            << "Required TPI"
                            << "Enter a number, not 0";
    QTest::newRow("max error") << "errormax"
                               << "Max error %"
                               << "Pitch error, 0 is perfect match";
    QTest::newRow("first gear") << "g1"
                                << "Gear 1"
                                << "Enter No of teeth or 0";
    QTest::newRow("a gear without a hint") << "g2"
                                           << "Gear 2"
                                           << "";
    QTest::newRow("last gear") << "g24"
                               << "Gear 24"
                               << "No of teeth or 0";
    QTest::newRow("tick box") << "CheckBox1"
                              << "Tick box for a Metric leadscrew"
                              << "Leave blank for TPI leadscew";
    QTest::newRow("inch radio") << "RadioButton2"
                                << "Inch thread reqd."
                                << "";
    QTest::newRow("metric radio") << "RadioButton1"
                                  << "Metric thread reqd."
                                  << "";
    QTest::newRow("ratio count") << "qbtext"
                                 << "No. of ratios"
                                 << "How many gear ratios you have";
    QTest::newRow("first ratio") << "r1"
                                 << "Ratio 1"
                                 << "Enter gearbox ratio";
    QTest::newRow("a ratio without a hint") << "r2"
                                            << "Ratio 2"
                                            << "";
    QTest::newRow("last ratio") << "r40"
                                << "Ratio 40"
                                << "Enter gearbox ratio";
    QTest::newRow("results") << "RESULTS"
                             << "Results"
                             << "1 line. Cut & paste results from here for printing";
}

void WindowsTest::screenReaderNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    StartWindows();
    // findChild gives null for a control that is not in the main window, and the ratio window is
    // then searched.
    QWidget* widget = inpt_->findChild<QWidget*>(control);
    if (widget == nullptr)
        widget = Find<QWidget>(qbratios_.get(), control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);

    // Every edit field of both windows has a name of its own.
    QSet<QString> names;
    for (QWidget* window :
         {static_cast<QWidget*>(inpt_.get()), static_cast<QWidget*>(qbratios_.get())})
        for (QLineEdit* field : window->findChildren<QLineEdit*>())
            names.insert(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name));
    // The three fields for leadscrew, thread and max error, the 24 gears, the ratio count and the
    // 40 ratios: 68 names. The names are kept in a set, so two fields sharing a name would make it
    // smaller.
    QCOMPARE(names.size(), 3 + 24 + 1 + 40);
    // One field without a name would still add an empty entry and leave the count right, so that
    // case is looked for separately.
    QVERIFY(!names.contains(QString()));

    // The name follows the label when the units change.
    Find<QCheckBox>(inpt_.get(), "CheckBox1")->click();
    QTest::mouseClick(Find<QRadioButton>(inpt_.get(), "RadioButton1"), Qt::LeftButton, {},
                      QPoint(5, 5));
    QCOMPARE(QAccessible::queryAccessibleInterface(Field("Ldst"))->text(QAccessible::Name),
             QString("Leadscrew pitch in mm"));
    QCOMPARE(QAccessible::queryAccessibleInterface(Field("Reqd"))->text(QAccessible::Name),
             QString("Reqd. pitch mm"));
}

void WindowsTest::resultsAreaWrapsAndScrollsWithoutBars() {
    // The row heights and wrapping below depend on the font. Where the fonts the tests ask for are
    // missing, the test is skipped with the reason, as a failure would say nothing about the area.
    if (const QString missing = FontSetMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    StartWindows();
    auto* area = Find<ResultsView>(inpt_.get(), "RESULTS");
    if (!FontSetFamily().isEmpty())
        QCOMPARE(FontFamilyShown(area->font()), FontSetFamily());
    QVERIFY(!area->IsReadOnly());
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QStringList lines;
    // Far more lines than the sixteen rows on screen, so there is something to scroll to.
    for (int i = 1; i <= 200; ++i)
        lines << QString("line %1").arg(i);
    inpt_->Results().Replace(lines);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    // One notch of the wheel towards the user, as -120 is Qt's measure of a single step. The event
    // is sent straight to the viewport. The scroll bar is switched off for display but still holds
    // the position, so its value tells whether the view moved.
    QWheelEvent wheel(QPointF(50, 50), area->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    QVERIFY(area->verticalScrollBar()->value() > 0);

    // The 217 pixels show sixteen rows of the 8-point font, whichever font the machine has,
    // and the help text's thirteen lines, its last included, all fit. The rows stand no closer
    // than the letters are high: capitals and descenders of neighbouring rows never meet.
    QCOMPARE(area->RowsShown(), 16);
    const QFontMetricsF metrics(area->font());
    QVERIFY2(area->RowHeight() >= metrics.capHeight() + metrics.descent(),
             qPrintable(QString("rows %1 apart").arg(area->RowHeight())));
    Click("Bt3");
    // Lines count from 0, so this is the thirteenth and last line of the help text. Had it not
    // fitted, the view would have scrolled to show the cursor and its top line would no longer be
    // 0.
    area->SetCursor({12, 0});
    QCOMPARE(area->TopLine(), 0);
    QVERIFY(!area->CharacterRect({12, 0}).isEmpty());
}

void WindowsTest::calculation_data() {
    QTest::addColumn<bool>("metricLead");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<bool>("metricThread");
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("maxError");
    QTest::addColumn<QStringList>("gears");
    QTest::addColumn<QStringList>("lines");

    // With the leadscrew at 8 TPI, 40 * 50 / (20 * 60) * 8 = 13.333 TPI. Against the 13.33 asked
    // for, that is off by 0.0033, or 0.025 percent.
    QTest::newRow("compound train")
        << false << "8" << false << "13.33"
        << "1" << QStringList{"40", "50", "20", "60"}
        << QStringList{
               "Driven gears  40  50  Driver gears  20  60    TPI   13.33    error %  0.025",
               "Gear ratio 1"};
    // Two gears are enough for a simple train: 40 / 32 * 8 is exactly 10, so the error is 0 and
    // the line ends in "(Simple)".
    QTest::newRow("simple train")
        << false << "8" << false << "10"
        << "1" << QStringList{"40", "32"}
        << QStringList{"Driven gear  40   Driver gear  32    TPI   10    error %  0  (Simple)",
                       "Gear ratio 1"};
    // With pitches in millimetres the gears work the other way round: 2 * (20 * 30) / (40 * 50) =
    // 0.6. The line says "Pitch" where the others say "TPI".
    QTest::newRow("metric on a metric leadscrew")
        << true << "2" << true << "0.6"
        << "1" << QStringList{"40", "50", "20", "30"}
        << QStringList{"Driven gears  40  50  Driver gears  20  30   Pitch 0.6    error %  0",
                       "Gear ratio 1"};
    // A lone gear of 40 teeth offers no train near the ratio of 1.5 that 12 TPI needs from a
    // leadscrew of 8. A search that finds nothing still writes one line, and it is not an error.
    QTest::newRow("no match") << false << "8" << false << "12"
                              << "3.9" << QStringList{"40"}
                              << QStringList{
                                     "No matches found, run again with a bigger allowable error"};
}

void WindowsTest::calculation() {
    QFETCH(bool, metricLead);
    QFETCH(QString, lead);
    QFETCH(bool, metricThread);
    QFETCH(QString, required);
    QFETCH(QString, maxError);
    QFETCH(QStringList, gears);
    QFETCH(QStringList, lines);

    WriteFile("spurlist.txt", GearSetFile({}));
    WriteFile("quickbox.txt", RatioFile("1", {"1"}));
    StartWindows();
    if (metricLead)
        Click("CheckBox1");
    if (metricThread)
        Click("RadioButton1");
    // The fields hold start-up texts, and typing adds to what is there, so each is emptied first.
    // The number is typed key by key, so anything the field did to its input would count too.
    Field("Ldst")->clear();
    QTest::keyClicks(Field("Ldst"), lead);
    Field("Reqd")->clear();
    QTest::keyClicks(Field("Reqd"), required);
    Field("errormax")->clear();
    QTest::keyClicks(Field("errormax"), maxError);
    SetGears(gears);

    Click("Bt1");
    QCOMPARE(Messages(), QStringList{});
    QCOMPARE(Results(), lines.join('\n'));
}

// Each row spoils one input and names the box it must bring. The calculation reads its input in a
// fixed order, and the last column shows how far it got: a bad leadscrew is noticed while the
// previous results still stand, the other faults after the area has been cleared.
void WindowsTest::calculationFailures_data() {
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("metricLead");
    QTest::addColumn<bool>("metricThread");
    QTest::addColumn<QByteArray>("ratioFile"); // empty: no ratio file
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("resultsKept"); // else cleared (and nothing found)

    const QByteArray ratios = RatioFile("1", {"1"});
    QTest::newRow("leadscrew not a number")
        << "8"
        << "Ldst"
        << "8x" << false << false << ratios << "'8x' is not a valid floating point value." << true;
    // Converting a metric leadscrew to TPI divides by its pitch, so 0 fails here, before the area
    // is cleared.
    QTest::newRow("metric leadscrew of 0")
        << "8"
        << "Ldst"
        << "0" << true << false << ratios << "Floating point division by zero." << true;
    QTest::newRow("empty gear field")
        << "8"
        << "g5"
        << "" << false << false << ratios << "'' is not a valid integer value." << false;
    // A space after the number is not trimmed off but makes the text invalid. The message quotes
    // the text with its space, which lets the user see the cause.
    QTest::newRow("gear with a trailing space")
        << "8"
        << "g2"
        << "30 " << false << false << ratios << "'30 ' is not a valid integer value." << false;
    QTest::newRow("required too large")
        << "8"
        << "Reqd"
        << "1E400" << false << false << ratios << "Floating point overflow." << false;
    QTest::newRow("ratio count not a number")
        << "8"
        << "qbtext"
        << "many" << false << false << ratios << "'many' is not a valid integer value." << false;
    QTest::newRow("no ratio file")
        << "8"
        << "Reqd"
        << "12" << false << false << QByteArray() << "File not found." << false;
    // A bad number in the ratio file has a message of its own, which does not quote the text as
    // the messages about fields do.
    QTest::newRow("ratio not a number")
        << "8"
        << "Reqd"
        << "12" << false << false << RatioFile("1", {"0,5"}) << "Invalid numeric input." << false;
    // The ratio file is read before the thread pitch is converted.
    QTest::newRow("metric thread of 0")
        << "8"
        << "Reqd"
        << "0" << false << true << ratios << "Floating point division by zero." << false;
    QTest::newRow("metric thread of 0, no ratio file")
        << "8"
        << "Reqd"
        << "0" << false << true << QByteArray() << "File not found." << false;
    QTest::newRow("max error empty")
        << "8"
        << "errormax"
        << "" << false << false << ratios << "'' is not a valid floating point value." << false;
    // With both at 0 TPI the failure comes after the area is cleared, and it is reported as an
    // invalid operation, not as the division by zero of the metric rows.
    QTest::newRow("leadscrew and thread of 0 TPI")
        << "0"
        << "Reqd"
        << "0" << false << false << ratios << "Invalid floating point operation." << false;
}

void WindowsTest::calculationFailures() {
    QFETCH(QString, lead);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, metricLead);
    QFETCH(bool, metricThread);
    QFETCH(QByteArray, ratioFile);
    QFETCH(QString, message);
    QFETCH(bool, resultsKept);

    WriteFile("spurlist.txt", GearSetFile({"40", "50", "20", "60"}));
    WriteFile("quickbox.txt", RatioFile("1", {"1"}));
    // The windows start on two good files, so start-up brings no box of its own. The ratio file is
    // spoilt or removed afterwards, which works because the calculation reads it again on every
    // click.
    StartWindows();
    Click("Bt3"); // earlier output, to see whether it stays
    const QString earlier = Results();
    if (ratioFile.isEmpty())
        QVERIFY(QFile::remove("quickbox.txt"));
    else
        WriteFile("quickbox.txt", ratioFile);
    if (metricLead)
        Click("CheckBox1");
    if (metricThread)
        Click("RadioButton1");
    Field("Ldst")->clear();
    QTest::keyClicks(Field("Ldst"), lead);
    // Comes after the leadscrew has been typed, so a row whose field is Ldst replaces that text
    // with its own.
    Field(field)->clear();
    QTest::keyClicks(Field(field), text);

    Click("Bt1");
    QCOMPARE(Messages(), QStringList{message});
    // The area is either untouched or completely empty. A failed calculation leaves no part of the
    // earlier help text behind.
    QCOMPARE(Results(), resultsKept ? earlier : QString());
}

void WindowsTest::errorBox() {
    WriteFile("spurlist.txt", GearSetFile({}));
    WriteFile("quickbox.txt", RatioFile("1", {}));
    StartWindows();
    Field("Ldst")->clear();
    Click("Bt1");
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, ErrorBox::TitleFromExecutable(QApplication::applicationName()));
    // The caption comes from the name of the running program, which here is the test program.
    // Renaming the test target breaks this line.
    QCOMPARE(boxes_[0].caption, QString("ui-test"));
    QCOMPARE(boxes_[0].text, QString("'' is not a valid floating point value."));
    QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes_[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // Errors other than the program's own reach the same box.
    RunCommand(inpt_.get(), [] { throw std::bad_alloc(); });
    // The message already ends in a full stop and must not get a second one. The rows of
    // errorBoxShowsEveryCharacter show where one is added.
    RunCommand(inpt_.get(), [] { throw Failure("Disk full."); });
    QCOMPARE(Messages().mid(1), (QStringList{"Out of memory.", "Disk full."}));
}

void WindowsTest::errorBoxShowsEveryCharacter_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("text");
    const QString nul(QChar(u'\u2400'));
    // Keeps the length of the literal. A QByteArray made from a plain character pointer would end
    // at the first NUL, and the rows would lose the part they are about.
    const auto bytes = [](std::string_view text) {
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    };
    // An octal escape takes at most three digits, so this is a NUL followed by the digit 0. The
    // box adds a full stop after the closing letter, as the message has none.
    QTest::newRow("NUL inside") << bytes("'2\0000' is not"sv) << "'2" + nul + "0' is not.";
    // No full stop is expected here, because the last byte is the NUL and not a letter.
    QTest::newRow("NUL at the end") << bytes("a\0"sv) << "a" + nul;
    QTest::newRow("only NULs") << bytes("\0\0\0"sv) << nul + nul + nul;
    // The bytes C3 A9 are the letter U+00E9 in UTF-8. The text after a NUL is still decoded, and
    // it gets its full stop.
    QTest::newRow("NUL, then UTF-8") << bytes("\0\xC3\xA9"sv) << nul + QChar(0xE9) + ".";
}

// A NUL shows as the symbol for it; the message goes on after it, byte for byte.
void WindowsTest::errorBoxShowsEveryCharacter() {
    QFETCH(QByteArray, message);
    QFETCH(QString, text);
    WriteFile("spurlist.txt", GearSetFile({}));
    WriteFile("quickbox.txt", RatioFile("1", {}));
    StartWindows();
    RunCommand(inpt_.get(), [&] { throw Failure(message.toStdString()); });
    QCOMPARE(Messages(), QStringList{text});
}

// A gear line "2", NUL, "0" and a ratio count line NUL, "1": the box names the whole field text,
// the NUL as the escape every message shows a control byte by.
void WindowsTest::nulReadFromADataFileShowsInTheBox() {
    // The length is given because the text holds a NUL: the three bytes are "2", NUL and "0".
    WriteFile("spurlist.txt", GearSetFile({QByteArray("2\0000", 3), "50", "20", "60"}));
    WriteFile("quickbox.txt", RatioFile(QByteArray("\0001", 2), {"1"}));
    StartWindows();
    // Start-up loads the lines as plain texts and converts nothing, so a field that is not a
    // number goes unnoticed until a command needs its value.
    QCOMPARE(Messages(), QStringList());
    Click("Bt1");
    // The NUL is already written out as \x00 when the message is made, and the 0 behind it is the
    // next character of the field. The symbol for NUL, as in the test above, appears where a
    // message itself holds the byte.
    QCOMPARE(Messages(), QStringList{"'2\\x000' is not a valid integer value."});
    Click("Loadgearset");
    QCOMPARE(Messages().mid(1), QStringList{"'\\x001' is not a valid integer value."});
}

// The name is cut at its first full stop and put into small letters, except for the first letter,
// which stays as it is. "MORRICKP.V2.EXE" is cut to "MORRICKP" and becomes "Morrickp".
void WindowsTest::captionRule_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("caption");
    QTest::newRow("the program") << "MorrickP"
                                 << "Morrickp";
    QTest::newRow("up to the first full stop") << "MorrickP.exe"
                                               << "Morrickp";
    QTest::newRow("capitals") << "MORRICKP.V2.EXE"
                              << "Morrickp";
    QTest::newRow("first letter as it is") << "morrickP"
                                           << "morrickp";
    QTest::newRow("first letter kept, dash") << "ui-test"
                                             << "ui-test";
}

void WindowsTest::captionRule() {
    QFETCH(QString, executable);
    QFETCH(QString, caption);
    QCOMPARE(ErrorBox::TitleFromExecutable(executable), caption);
}

void WindowsTest::editQuickboxMarksUnusedRatios_data() {
    QTest::addColumn<QList<QByteArray>>("counts"); // count line of each "Edit quickbox" in turn
    QTest::addColumn<int>("firstTeal");            // r<firstTeal>..r40 teal, below normal

    QTest::newRow("3") << QList<QByteArray>{"3"} << 4;
    // The marks are not taken back. A count of 3 colours r4 to r40, and a later 10 colours r11 to
    // r40 again but does not restore r4 to r10.
    QTest::newRow("3, then 10 keeps r4..r10 teal") << QList<QByteArray>{"3", "10"} << 4;
    QTest::newRow("10, then 3") << QList<QByteArray>{"10", "3"} << 4;
    QTest::newRow("1") << QList<QByteArray>{"1"} << 2;
    QTest::newRow("39") << QList<QByteArray>{"39"} << 40;
    // 41 is one past the last field and stands for no mark at all. A count above 40, as in the
    // next row, is accepted without a box and gives the same picture.
    QTest::newRow("40") << QList<QByteArray>{"40"} << 41;
    QTest::newRow("45") << QList<QByteArray>{"45"} << 41;
    QTest::newRow("0: r1 is never marked") << QList<QByteArray>{"0"} << 2;
    QTest::newRow("negative") << QList<QByteArray>{"-5"} << 2;
    // A dollar sign starts a hexadecimal number, so $A is 10 and the marks begin at r11.
    QTest::newRow("hexadecimal") << QList<QByteArray>{"$A"} << 11;
}

void WindowsTest::editQuickboxMarksUnusedRatios() {
    QFETCH(QList<QByteArray>, counts);
    QFETCH(int, firstTeal);

    WriteFile("spurlist.txt", GearSetFile({}));
    WriteFile("quickbox.txt", RatioFile("40", {}));
    StartWindows();
    // The ordinary field colour depends on the platform, so it is read from r1 before any mark is
    // set and not written down here.
    const QColor normal = Field("r1")->palette().color(QPalette::Base);
    QVERIFY(normal != kTealColour);
    // From the second round on the ratio window is already open. The count is still read from the
    // file again and the marks are set, as the row "10, then 3" needs.
    for (const QByteArray& count : counts) {
        WriteFile("quickbox.txt", RatioFile(count, {}));
        Click("Loadgearset");
    }
    QVERIFY(boxes_.isEmpty());
    for (int slot = 1; slot <= kRatioSlots; ++slot) {
        const QColor colour = Field(QString("r%1").arg(slot))->palette().color(QPalette::Base);
        QVERIFY2(colour == (slot >= firstTeal ? kTealColour : normal),
                 qPrintable(QString("r%1 is %2").arg(slot).arg(colour.name())));
    }
}

void WindowsTest::editQuickboxReloadsAndShows() {
    WriteFile("spurlist.txt", GearSetFile({"20"}));
    WriteFile("quickbox.txt", RatioFile("3", {"0.5"}));
    StartWindows();
    QVERIFY(qbratios_->isHidden());

    // Texts typed since the last save give way to the saved ones.
    TypeAtEnd("g1", "5");
    TypeAtEnd("r1", "5");
    TypeAtEnd("qbtext", "5");
    QCOMPARE(Field("g1")->text(), QString("205"));
    // The gear file changes while the ratio file stays as it was, so a right result in both
    // windows shows that both files were read again.
    WriteFile("spurlist.txt", GearSetFile({"21", "22"}));
    Click("Loadgearset");

    QVERIFY(qbratios_->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(qbratios_.get()));
    QCOMPARE(Field("g1")->text(), QString("21"));
    QCOMPARE(Field("g2")->text(), QString("22"));
    QCOMPARE(Field("qbtext")->text(), QString("3"));
    QCOMPARE(Field("r1")->text(), QString("0.5"));
    QVERIFY(boxes_.isEmpty());
}

// A second click reloads the fields but must not pull an open ratio window to the front or put it
// back in place. A user working in the main window would lose the focus otherwise.
void WindowsTest::editQuickboxLeavesAVisibleRatioWindowAlone() {
    WriteFile("spurlist.txt", GearSetFile({}));
    WriteFile("quickbox.txt", RatioFile("3", {}));
    StartWindows();
    Click("Loadgearset");
    QVERIFY(QTest::qWaitForWindowActive(qbratios_.get()));
    inpt_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inpt_.get()));

    Click("Loadgearset");
    // Gives a wrongly requested activation the chance to arrive before the next lines look for it.
    QCoreApplication::processEvents();
    QVERIFY(qbratios_->isVisible());
    QCOMPARE(QApplication::activeWindow(), inpt_.get());
    QCOMPARE(qbratios_->frameGeometry(), QRect(174, 102, 210, 445));
}

void WindowsTest::editQuickboxFailures() {
    // The count in the file is not a number: fields loaded, nothing marked.
    WriteFile("spurlist.txt", GearSetFile({"20"}));
    WriteFile("quickbox.txt", RatioFile("3", {}));
    StartWindows();
    WriteFile("spurlist.txt", GearSetFile({"21"}));
    WriteFile("quickbox.txt", RatioFile("abc", {"0.7"}));
    Click("Loadgearset");
    QCOMPARE(Messages(), QStringList{"'abc' is not a valid integer value."});
    // The new gears and ratios are in the fields although the count was bad: the texts are loaded
    // first and the count is converted afterwards, for the marks.
    QCOMPARE(Field("g1")->text(), QString("21"));
    QCOMPARE(Field("r1")->text(), QString("0.7"));
    QVERIFY(Field("r40")->palette().color(QPalette::Base) != kTealColour);

    // No gear set file: the window is shown all the same, the ratios are not loaded.
    QVERIFY(QFile::remove("spurlist.txt"));
    WriteFile("quickbox.txt", RatioFile("2", {"0.9"}));
    Click("Loadgearset");
    QCOMPARE(Messages().mid(1), QStringList{"File not found."});
    QVERIFY(qbratios_->isVisible());
    // Still the ratio from the previous load and not 0.9. As at start-up, a missing gear set file
    // ends the loading before the ratio file is opened.
    QCOMPARE(Field("r1")->text(), QString("0.7"));
}

void WindowsTest::pressToStopEndsWithoutSaving() {
    const QByteArray gears = GearSetFile({"20"});
    const QByteArray ratios = RatioFile("3", {});
    WriteFile("spurlist.txt", gears);
    WriteFile("quickbox.txt", ratios);
    StartWindows();
    // An edit that has not been saved, so that a save by mistake would change the gear file.
    TypeAtEnd("g2", "5");
    Click("bt2");
    QCOMPARE(endings_, 1);
    QCOMPARE(ReadFile("spurlist.txt"), gears);
    QCOMPARE(ReadFile("quickbox.txt"), ratios);
}

void WindowsTest::saveWritesBothFilesAndEnds() {
    // Bytes above 127 in the files come back exactly as they were.
    QList<QByteArray> gears = {"20", "\xB0\xE9\xFF", "30"};
    QList<QByteArray> ratios = {"0.5", "1\xA3", "2"};
    WriteFile("spurlist.txt", GearSetFile(gears));
    WriteFile("quickbox.txt", RatioFile("3", ratios));
    StartWindows();
    QCOMPARE(Field("g2")->text(), QString::fromUtf8("\u00B0\u00E9\u00FF"));

    Field("g3")->clear();
    QTest::keyClicks(Field("g3"), "127");
    Field("qbtext")->clear();
    TypeAtEnd("qbtext", "4");
    // A ratio the file did not give holds 1, so typing 5 behind it makes "15", the fourth ratio in
    // the expected file.
    TypeAtEnd("r4", "5");
    Click("Savegearset");

    QVERIFY(boxes_.isEmpty());
    QCOMPARE(endings_, 1);
    gears[2] = "127";
    ratios.append("15");
    QCOMPARE(ReadFile("spurlist.txt"), GearSetFile(gears));
    QCOMPARE(ReadFile("quickbox.txt"), RatioFile("4", ratios));
}

// One click on "Save current data" with no edit, whatever ends the lines of the files read
// (LF as a Linux editor writes, CR alone, or a mix), writes back every gear and ratio, as CR LF.
void WindowsTest::saveWithNoEditKeepsEveryLineWhateverItsEnds_data() {
    QTest::addColumn<QByteArray>("gearEnds");
    QTest::addColumn<QByteArray>("ratioEnds");
    QTest::newRow("LF") << QByteArray("\n") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r") << QByteArray("\r");
    // "mixed" is a keyword for the test and not a line end: the first ratio line gets LF while the
    // lines after it keep CR LF. A reader that settles on one kind of line end from the start of
    // the file would fail here.
    QTest::newRow("LF and CR LF") << QByteArray("\n") << QByteArray("mixed");
}

void WindowsTest::saveWithNoEditKeepsEveryLineWhateverItsEnds() {
    QFETCH(QByteArray, gearEnds);
    QFETCH(QByteArray, ratioEnds);
    QList<QByteArray> gears = {"56", "20", "25", "30", "35", "40", "127"};
    QList<QByteArray> ratios = {"0.5 A", "0.6667 B", "1 C"};
    // The files as saved, their line ends then changed.
    const QByteArray gearFile = GearSetFile(gears);
    const QByteArray ratioFile = RatioFile("3", ratios);
    QByteArray ratioBytes = ratioFile;
    if (ratioEnds == "mixed")
        ratioBytes.replace("0.5 A\r\n", "0.5 A\n");
    else
        ratioBytes.replace("\r\n", ratioEnds);
    // replace changes the array it is called on, so it works on a copy. gearFile itself is needed
    // unchanged for the comparison after the save.
    WriteFile("spurlist.txt", QByteArray(gearFile).replace("\r\n", gearEnds));
    WriteFile("quickbox.txt", ratioBytes);
    StartWindows();
    // The first and the last of the given gears. If CR alone were not taken as a line end, the
    // whole file would arrive as one line in g1, and the save would lose the rest.
    QCOMPARE(Field("g1")->text(), QString("56"));
    QCOMPARE(Field("g7")->text(), QString("127"));
    QCOMPARE(Field("r2")->text(), QString("0.6667 B"));

    Click("Savegearset");
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(ReadFile("spurlist.txt"), gearFile);
    QCOMPARE(ReadFile("quickbox.txt"), ratioFile);
}

void WindowsTest::saveFailureKeepsTheProgramRunning() {
    WriteFile("spurlist.txt", GearSetFile({"20"}));
    WriteFile("quickbox.txt", RatioFile("3", {}));
    StartWindows();
    QVERIFY(QFile::remove("quickbox.txt"));
    // A folder in the place of the file makes opening it for writing fail whoever runs the tests.
    // Taking away write permission would not stop an administrator's account.
    QVERIFY(QDir().mkdir("quickbox.txt")); // the ratio file cannot be written
    Field("g1")->clear();
    QTest::keyClicks(Field("g1"), "21");

    Click("Savegearset");
    QCOMPARE(Messages(), QStringList{"File access denied."});
    QCOMPARE(endings_, 0);
    // The two files are not saved as one unit: the gear file is written first and keeps its new
    // content when the ratio file fails. The program stays open, so the user can remove the cause
    // and save again.
    QCOMPARE(ReadFile("spurlist.txt"), GearSetFile({"21"})); // written before the failure
}

void WindowsTest::closingTheWindows() {
    WriteFile("spurlist.txt", GearSetFile({}));
    WriteFile("quickbox.txt", RatioFile("3", {}));
    StartWindows();
    Click("Loadgearset");
    TypeAtEnd("r2", "7");
    qbratios_->close();
    // Closing the ratio window hides it and the program goes on. The same window can be shown
    // again, whereas closing the main window asks for the end of the program.
    QVERIFY(qbratios_->isHidden());
    QCOMPARE(endings_, 0);
    Click("Loadgearset");
    QVERIFY(qbratios_->isVisible());

    inpt_->close();
    QCOMPARE(endings_, 1);
}

void WindowsTest::labelChanges() {
    StartWindows();
    auto* label1 = Find<QLabel>(inpt_.get(), "Label1");
    auto* label4 = Find<QLabel>(inpt_.get(), "Label4");
    Click("CheckBox1");
    QCOMPARE(label1->text(), QString("Leadscrew pitch in mm"));
    Click("CheckBox1");
    // Unticking does not bring back the start-up text "Leads screw  turns per inch": the label
    // gets a different wording of its own. Both are compared exactly, here and in
    // layoutAndDefaults.
    QCOMPARE(label1->text(), QString("Leadscew turns per inch"));
    Click("RadioButton1");
    QCOMPARE(label4->text(), QString("Reqd. pitch mm"));
    // A click on the button already chosen must change nothing. The label follows which button is
    // chosen and does not switch with each click.
    Click("RadioButton1");
    QCOMPARE(label4->text(), QString("Reqd. pitch mm"));
    Click("RadioButton2");
    QCOMPARE(label4->text(), QString("Required TPI"));
    QVERIFY(label1->width() >= label1->sizeHint().width()); // the label fits its new text
}

void WindowsTest::fixedTexts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("Help") << "Bt3"
                          << QStringList{
                                 "Data for inch threads must be entered as TPI (turns per inch).",
                                 "Data for Metric threads must be entered in mm pitch.",
                                 "All boxes must be filled except tick and button boxes, enter 0 "
                                 "for gears not used.",
                                 "Double click max error % for an explanation of allowable pitch "
                                 "error.",
                                 "To find out more about the quickbox click \"edit quickbox\".",
                                 "You can calculate TPI or Metric threads from either type of "
                                 "leadscrew.",
                                 "Simple geartrains have driver on primary shaft and driven on "
                                 "leadscew,",
                                 "with idler gears in between.",
                                 "After pressing the save button you need to restart to apply the "
                                 "saved data",
                                 " ",
                                 "To print results highlight & right click to copy then paste to "
                                 "another application.",
                                 " ",
                                 "Open the file GEARTRAIN.BMP to see a typical geartrain layout,",
                             };
    // The version is a macro holding a string literal, which the compiler joins to the text before
    // it. The expected line therefore follows the version of the build.
    QTest::newRow("About") << "Bt4"
                           << QStringList{
                                  "MorrickP " MORRICK_VERSION,
                                  " ",
                                  "For further information or assistance contact "
                                  "morrickp@example.org",
                                  " ",
                                  "For revised versions download from "
                                  "https://www.example.org/morrickp/",
                              };
    // The gap in this text is an empty line, where the other texts use a line with spaces.
    // Splitting the results keeps empty lines, so the difference is checked.
    QTest::newRow("Max error %") << "Label3"
                                 << QStringList{
                                        "The max error % is the allowable pitch error that you "
                                        "choose.",
                                        "If you do not have a perfect match acceptable threads may "
                                        "be produced by",
                                        "accepting a small pitch error. Avoid an error of greater "
                                        "than 2% however this",
                                        "is dependant on the length of the nut and the clearance "
                                        "of the thread.",
                                        "A short nut is unlikely to cause a problem where a long "
                                        "close fitting nut is sure to.",
                                        "",
                                        "Example: Turn a rod with a pitch error of 1% to fit a "
                                        "10mm long nut of perfect pitch",
                                        "The thread sideways clearance required is 10 X 1/100 = "
                                        "0.1mm",
                                    };
    QTest::newRow("ratio Help")
        << "Qboxhelpbutton"
        << QStringList{
               "If you have a gearbox in addition to a typical geartrain enter the number of "
               "ratios",
               "and the ratios which you will have to calculate for yourself as described below",
               "You MUST enter the number of ratios to consider. Once you have entered all your "
               "data save it.",
               "After saving restart the programme to use your saved ratios",
               "  ",
               "Ratio = No teeth on Driver gear / No teeth on Driven gear X  No teeth on Driver "
               "gear / No teeth on Driven gear etc",
               "Or similarly Ratio = Speed of gearbox output shaft / Speed of gearbox input shaft",
               " ",
               "See also sample sets for common lathes, please send more to the writer for "
               "others to use",
               " ",
               "To use the programme results work backwards from the answer to find the lever "
               "positions",
           };
    QTest::newRow("Samples")
        << "Qboxsamples"
        << QStringList{
               "Harrison L5a Metric: 3 ratios; A = 0.5; B = 0.6667; C = 1",
               " ",
               "Boxford Metric: 32 ratios; A1 = 0.28125; A2 = 0.2625; A3 = 0.24375; 0.225; "
               "0.20625; 0.1875; 0.16875; A8 = 0.15",
               "B1 = 0.5625; B2 = 0.525; 0.4875; 0.45; 0.4125; 0.375; 0.3375; B8 = 0.3",
               "C1 = 1.125; C2 = 1.05; 0.975; 0.9; 0.825; 0.75; 0.675; C8 = 0.6",
               "D1 = 2.25; D2 = 2.1; 1.95; 1.8; 1.65; 1.5; 1.35; D8 = 1.2",
               " ",
               "Boxford Imperial: 40 ratios; A1 = 2.8; A2 = 2.4889; A3 = 2.24; 2.0364; 1.9478; "
               "1.8666; 1.7231; A8 = 1.6",
               "B1 = 1.4; B2 = 1.244; 1.12; 1.0182; 0.9739; 0.9333; 0.8615; B8 = 0.8",
               "C1 = 0.7; C2 = 0.6222; 0.56; 0.5091; 0.48696; 0.46667; 0.43077; C8 = 0.4",
               "D1 = 0.35; D2 = 0.3111; 0.28; 0.25455; 0.2435; 0.2333; 0.2154; D8 = 0.2",
               "E1 = 0.175; E2 = 0.15556; 0.14; 0.1273; 0.1217; 0.11667; 0.1077; E8 = 0.1",
           };
}

void WindowsTest::fixedTexts() {
    QFETCH(QString, control);
    QFETCH(QStringList, lines);
    StartWindows();
    if (control == "Label3") {
        // This text is opened by a double click on a label, which the Click helper does not offer.
        // The point lies near the label's corner, as its width depends on the font.
        QTest::mouseDClick(Find<QLabel>(inpt_.get(), "Label3"), Qt::LeftButton, {}, QPoint(3, 3));
    } else {
        Click(control);
        Click(control); // replaced, not added to
    }
    QCOMPARE(Results().split('\n'), lines);
}

void WindowsTest::samplesReplaceResults() {
    WriteFile("spurlist.txt", GearSetFile({"40", "50", "20", "60"}));
    WriteFile("quickbox.txt", RatioFile("1", {"1"}));
    StartWindows();
    Click("Loadgearset");
    // The leadscrew of 8 and the max error of 1 stay at their defaults. With these gears 13.33 TPI
    // gives a listing, the same train as in calculation_data.
    Field("Reqd")->clear();
    QTest::keyClicks(Field("Reqd"), "13.33");
    Click("Bt1");
    QVERIFY(Results().startsWith("Driven gears"));
    Click("Qboxsamples");
    QVERIFY(Results().startsWith("Harrison L5a Metric: 3 ratios"));
    // The samples have twelve lines, so eleven line feeds. More would mean that they were added to
    // the listing and did not replace it.
    QCOMPARE(Results().count('\n'), 11);
}

void WindowsTest::localeChangeSetsTheSeparator_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<char>("separator");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
    // The program keeps its separator as a single char. A locale whose decimal point does not fit
    // into one ASCII character, as in the last row, falls back to the full stop.
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << '.';
    QTest::newRow("not a single ASCII character")
        << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
}

void WindowsTest::localeChangeSetsTheSeparator() {
    QFETCH(QLocale, locale);
    QFETCH(char, separator);
    WriteFile("spurlist.txt", GearSetFile({"40", "50", "20", "60"}));
    WriteFile("quickbox.txt", RatioFile("1", {"1"}));
    StartWindows();
    // No locale uses a question mark, so finding the expected separator afterwards proves that the
    // event set it and that it was not left over from start-up.
    SetDecimalSeparator('?');

    // The new locale is in force before the event goes out, because the window looks it up while
    // handling the event. sendEvent returns after the handling, so the result can be checked at
    // once.
    QLocale::setDefault(locale);
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(inpt_.get(), &change);
    QCOMPARE(DecimalSeparator(), separator);

    if (separator == ',') {
        // The comma counts in both directions: the typed "13,33" is accepted as a number, and the
        // listing writes the thread and the error with a comma.
        Field("Reqd")->clear();
        QTest::keyClicks(Field("Reqd"), "13,33");
        Click("Bt1");
        QCOMPARE(Results(),
                 QString("Driven gears  40  50  Driver gears  20  60    TPI   13,33    error %  "
                         "0,025\nGear ratio 1"));
    }
}

void WindowsTest::startUpTakesTheLocaleSeparator() {
    SetDecimalSeparator('?');
    StartWindows();
    const QString point = QLocale::system().decimalPoint();
    QCOMPARE(QString(QChar(DecimalSeparator())), point);
    // In a run under a German locale the comma is demanded outright. The comparison above would
    // also hold if both sides had fallen back to a full stop.
    if (qEnvironmentVariable("LC_ALL").startsWith("de"))
        QCOMPARE(DecimalSeparator(), ',');
}

void WindowsTest::runAppendsBlocksAndKeepsLinesBeforeAFault() {
    QWidget form;
    ResultsArea area(&form, {0, 0, 300, 200});
    WaitingCommands waiting;
    // Clearing is left to the code that starts a run. The run itself adds to whatever the area
    // holds.
    area.Clear();
    {
        CalculationRun run(area, nullptr, waiting);
        run.Write("line 1\nline 2\n");
        QCOMPARE(area.Text(), QString("line 1\nline 2")); // a block is in the area at once
        // The inner block ends right after this write, and the run with it. The last lines must be
        // in the area once the run is gone.
        run.Write("line 3\n");
    }
    QCOMPARE(area.Text(), QString("line 1\nline 2\nline 3"));

    // A calculation stopping on an error keeps the lines found before it.
    area.Replace({"old"});
    area.Clear();
    try {
        CalculationRun run(area, nullptr, waiting);
        // Two line feeds make two lines, "found" and an empty one. The area's text shows no line
        // feed after the last line, hence "found\n" below.
        run.Write("found\n\n");
        // Leaving the block by an exception destroys the run before the handler is entered. What
        // was written up to then must survive that.
        throw Failure("Floating point division by zero");
    } catch (const Failure&) {
    }
    QCOMPARE(area.Text(), QString("found\n"));
}

void WindowsTest::placementWithinTheScreen_data() {
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("placed");
    QTest::addColumn<QSize>("fitted");
    const QRect screen(0, 0, 1280, 1024);
    QTest::newRow("fits: where asked")
        << QPoint(383, 34) << QSize(415, 554) << screen << QPoint(383, 34) << QSize(415, 554);
    // At a scale of 2, a 1280 x 1024 screen is 640 x 512 of the windows' pixels: the main
    // window is as high as the screen.
    QTest::newRow("scaled 2: main window")
        << QPoint(383, 34) << QSize(415, 554) << QRect(0, 0, 640, 512) << QPoint(225, 0)
        << QSize(415, 512);
    // The width fits, as 174 + 210 = 384. The bottom would be at 102 + 445 = 547, so the top moves
    // up to 512 - 445 = 67.
    QTest::newRow("scaled 2: ratio window")
        << QPoint(174, 102) << QSize(210, 445) << QRect(0, 0, 640, 512) << QPoint(174, 67)
        << QSize(210, 445);
    QTest::newRow("below a top panel")
        << QPoint(383, 34) << QSize(415, 554) << QRect(0, 40, 1280, 984) << QPoint(383, 40)
        << QSize(415, 554);
    // The available area need not start at 0. The wanted 383 lies to the left of this screen, so
    // the window is put against its left edge at 1280.
    QTest::newRow("second screen to the right")
        << QPoint(383, 34) << QSize(415, 554) << QRect(1280, 0, 1920, 1080) << QPoint(1280, 34)
        << QSize(415, 554);
    QTest::newRow("off the right edge")
        << QPoint(383, 34) << QSize(415, 554) << QRect(0, 0, 640, 600) << QPoint(225, 34)
        << QSize(415, 554);
    QTest::newRow("narrower than the window")
        << QPoint(383, 34) << QSize(415, 554) << QRect(0, 0, 400, 600) << QPoint(0, 34)
        << QSize(400, 554);
}

void WindowsTest::placementWithinTheScreen() {
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QFETCH(QRect, available);
    QFETCH(QPoint, placed);
    QFETCH(QSize, fitted);
    QCOMPARE(FitWithin(size, available), fitted);
    // The position is worked out from the fitted size and not from the wanted one. With a window
    // larger than the area no position could keep all its edges inside, so the size must be
    // settled first.
    QCOMPARE(PlaceWithin(topLeft, fitted, available), placed);
}

void WindowsTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    // An exit code that is absent means that the program goes on to open its windows. The test
    // maps that to -1, which no row uses as a real code.
    QTest::addColumn<int>("exitCode"); // -1: the windows open
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString version = "MorrickP " MORRICK_VERSION "\n"
                            "Copyright (C) 2026 The MorrickP authors\n"
                            "License GPLv3+: GNU GPL version 3 or later "
                            "<https://gnu.org/licenses/gpl.html>.\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";
    QTest::newRow("none") << QStringList{} << -1 << ""
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << version << "";
    // --version was typed first, yet the help is shown. What counts is the order in which the help
    // text lists the options, not the order on the command line.
    QTest::newRow("version and help: the first listed wins")
        << QStringList{"--version", "--help"} << 0 << "(help)"
        << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "(help)"
                          << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "(help)"
                        << "";
    QTest::newRow("chart") << QStringList{"--chart"} << -1 << ""
                           << "";
    QTest::newRow("unknown option")
        << QStringList{"--chrat"} << 2 << ""
        << "MorrickP: Unknown option 'chrat'.\nTry 'MorrickP --help' for more information.\n";
    // The escape character comes back as the four visible characters \x1B. Printed raw, it would
    // let an argument send commands to the terminal, such as clearing the screen.
    QTest::newRow("a terminal's escape in an option")
        << QStringList{"--chr\x1b[2Jat"} << 2 << ""
        << "MorrickP: Unknown option 'chr\\x1B[2Jat'.\nTry 'MorrickP --help' for more "
           "information.\n";
    QTest::newRow("a mark that turns text around in an argument")
        << QStringList{"spur\u202Elist.txt"} << 2 << ""
        << "MorrickP: unexpected argument 'spur\\u202Elist.txt'\n"
           "Try 'MorrickP --help' for more information.\n";
    QTest::newRow("an argument") << QStringList{"spurlist.txt"} << 2 << ""
                                 << "MorrickP: unexpected argument 'spurlist.txt'\n"
                                    "Try 'MorrickP --help' for more information.\n";
}

void WindowsTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The program's own name takes the first place, as in the arguments a real start receives, and
    // is not read as an option.
    const StartRequest start = ReadCommandLine(QStringList{"MorrickP"} + arguments);
    QCOMPARE(start.exitCode.value_or(-1), exitCode);
    QCOMPARE(start.err, err);
    QCOMPARE(start.chart, arguments == QStringList{"--chart"});
    // "(help)" is a marker in the data and not expected output. The usage line of the help may
    // vary, so the help is checked in parts below, while other output is compared whole.
    if (out != "(help)") {
        QCOMPARE(start.out, out);
        return;
    }
    // The help lists exactly the three options, in lines that fit 79 columns.
    QVERIFY2(start.out.startsWith("Usage: "), qPrintable(start.out));
    for (const QString& line : start.out.split('\n'))
        QVERIFY2(line.size() <= 79, qPrintable(line));
    // The comparison runs from this heading to the end of the text, so an added option or a note
    // after the list would fail it.
    const QString options = start.out.mid(start.out.indexOf("Options:"));
    QCOMPARE(options, QString("Options:\n"
                              "  -h, --help  Show this help and exit.\n"
                              "  --version   Show the version and the licence and exit.\n"
                              "  --chart     Also open the threading chart of the lathe.\n"));
}

// Help and version on a full disc (/dev/full): said on standard error, and the exit code 1.
void WindowsTest::commandLineTextThatCannotBeWritten() {
    // Opening this device works, but writing to it fails as if the disc were full. So short a text
    // may wait in the stream's buffer, and the error then comes when the buffer is flushed. The
    // exit code can be right only if the flush is checked too.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr)
        QSKIP("no /dev/full");
    // A temporary file plays the part of standard error, so that the message can be read back.
    std::FILE* err = std::tmpfile();
    const int exitCode = WriteStartText(ReadCommandLine({"MorrickP", "--help"}), full, err);
    std::fclose(full);
    std::rewind(err);
    // One byte more than is read, filled with zeros. The length from fread is what limits the text
    // taken from it.
    char said[200] = {};
    const std::size_t length = std::fread(said, 1, sizeof said - 1, err);
    std::fclose(err);
    QCOMPARE(QString::fromLocal8Bit(said, static_cast<qsizetype>(length)),
             QString("MorrickP: cannot write to standard output: No space left on device\n"));
    QCOMPARE(exitCode, 1);

    // A command line that was not understood keeps its own exit code.
    full = std::fopen("/dev/full", "w");
    err = std::tmpfile();
    // An unknown option puts its text on standard error and nothing on standard output, so the
    // full device does not matter and the code stays 2. A script can thus tell a wrong option from
    // a failed write.
    QCOMPARE(WriteStartText(ReadCommandLine({"MorrickP", "--chrat"}), full, err), 2);
    std::fclose(full);
    std::fclose(err);
}

void WindowsTest::iconAndDesktopFile() {
    IntroduceToDesktop();
    QCOMPARE(QGuiApplication::desktopFileName(), QString("org.example.morrickp"));
    QCOMPARE(QGuiApplication::applicationVersion(), QString(MORRICK_VERSION));
    // No theme here has the icon: the built-in one stands in, at every size installed.
    const QIcon icon = QGuiApplication::windowIcon();
    QVERIFY(!icon.isNull());
    // The sizes must match exactly and in ascending order. Leaving one out of the built-in icon
    // would make the desktop scale another size in its place.
    QCOMPARE(
        icon.availableSizes(),
        (QList<QSize>{
            {16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    QCOMPARE(icon.pixmap(48, 48).size(), QSize(48, 48));
}

// Supplies a main function that creates the application object the windows need and runs the
// slots. The class is declared in this source file and not in a header, so the moc output has to
// be included after it.
QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
