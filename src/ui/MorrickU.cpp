/*
 * Lays out the input fields, runs the calculation whose lines fill the results area, and opens the
 * chart window on the same fields. run_ points at the calculation under way and is null otherwise;
 * commands that would replace the results, load or save data or open a window return at once while
 * it is set. Commands clicked meanwhile wait in waiting_ and are carried out once it has ended.
 * The ratio window has to be attached before the first activation, which loads the saved gears and
 * ratios, and before ReadFields, which takes the ratio count from it.
 */
#include "MorrickU.h"

#include "Calculation.h"
#include "CalculationRun.h"
#include "ChartWindow.h"
#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "GearFiles.h"
#include "NumberText.h"
#include "Program.h"
#include "ProgramEnd.h"
#include "ResultText.h"
#include "ResultsView.h"
#include "TandrelU3.h"
#include "WindowLook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QWindow>

namespace morrick {

namespace {

const QStringList kHelpText = {
    "Data for inch threads must be entered as TPI (turns per inch).",
    "Data for Metric threads must be entered in mm pitch.",
    "All boxes must be filled except tick and button boxes, enter 0 for gears not used.",
    "Double click max error % for an explanation of allowable pitch error.",
    "To find out more about the quickbox click \"edit quickbox\".",
    "You can calculate TPI or Metric threads from either type of leadscrew.",
    "Simple geartrains have driver on primary shaft and driven on leadscew,",
    "with idler gears in between.",
    "After pressing the save button you need to restart to apply the saved data",
    " ",
    "To print results highlight & right click to copy then paste to another application.",
    " ",
    "Open the file GEARTRAIN.BMP to see a typical geartrain layout,",
};

const QStringList kMaxErrorExplanation = {
    "The max error % is the allowable pitch error that you choose.",
    "If you do not have a perfect match acceptable threads may be produced by",
    "accepting a small pitch error. Avoid an error of greater than 2% however this",
    "is dependant on the length of the nut and the clearance of the thread.",
    "A short nut is unlikely to cause a problem where a long close fitting nut is sure to.",
    "",
    "Example: Turn a rod with a pitch error of 1% to fit a 10mm long nut of perfect pitch",
    "The thread sideways clearance required is 10 X 1/100 = 0.1mm",
};

QStringList AboutText() {
    return {
        ProgramAndVersion(),
        " ",
        "For further information or assistance contact " + ContactAddress(),
        " ",
        "For revised versions download from " + WebSite(),
    };
}

// Gear fields whose hint asks for teeth; the others have none.
QString GearHint(int slot) {
    // Slots 1, 3, 5 and so on up to 17 pass here, and 19 and 24 get the shorter hint below; slot
    // 18, for example, gets none.
    if (slot <= 17 && slot % 2 == 1)
        return "Enter No of teeth or 0";
    if (slot == 19 || slot == 24)
        return "No of teeth or 0";
    return {};
}

} // namespace

TINPT::TINPT(QWidget* parent) : QWidget(parent) {
    setObjectName("INPT");
    SetUpForm(this, "MorrickP", {383, 34}, {415, 554});
    AddThreadFields();
    AddGearFields();
    const Commands commands = AddCommands();
    // Has to exist before SetFocusOrder and AddChartCommands, which both reach into it.
    results_ = std::make_unique<ResultsArea>(this, QRect{8, 304, 393, 217});
    SetFocusOrder(commands);
    ldst_->setFocus(); // the first stop of the focus order has it when shown
    ConnectCommands(commands);
    label3_->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TINPT::FocusWindowChanged);

    AddChartCommands();
    TakeLocaleDecimalSeparator();
}

// The leadscrew, the thread required and the error, each field named after its label.
void TINPT::AddThreadFields() {
    checkBox1_ = AddCheckBox(this, "CheckBox1", {16, 8, 169, 25}, "Tick box for a Metric leadscrew",
                             "Leave blank for TPI leadscew");
    ldst_ = AddEditField(this, "Ldst", {16, 48, 33, 21}, "8", "Enter a number, not 0");
    label1_ = AddLabel(this, "Label1", {64, 49}, "Leads screw  turns per inch");
    radioButton2_ = AddRadioButton(this, "RadioButton2", {16, 80, 97, 25}, "Inch thread reqd.");
    radioButton1_ = AddRadioButton(this, "RadioButton1", {136, 80, 113, 25}, "Metric thread reqd.");
    radioButton2_->setChecked(true);
    // The group makes the two thread units exclude each other.
    auto* threadUnit = new QButtonGroup(this);
    threadUnit->addButton(radioButton2_);
    threadUnit->addButton(radioButton1_);
    reqd_ = AddEditField(this, "Reqd", {16, 112, 33, 21}, "12", "Enter a number, not 0");
    label4_ = AddLabel(this, "Label4", {64, 112}, "Required TPI");
    errormax_ =
        AddEditField(this, "errormax", {160, 112, 25, 21}, "1", "Pitch error, 0 is perfect match");
    label3_ =
        AddLabel(this, "Label3", {208, 112}, "Max error %", "Double click here for explanation");
    // Screen readers name each field after its label, which changes with the units chosen.
    label1_->setBuddy(ldst_);
    label4_->setBuddy(reqd_);
    label3_->setBuddy(errormax_);
    label3_->setProperty(kDoubleClickCommand, true);
    AddLabel(this, "Label2", {16, 152}, "Enter number of ", "Enter gears or load a gearset");
    AddLabel(this, "Label6", {16, 168}, "teeth on each gear");
}

void TINPT::AddGearFields() {
    // Four columns of six, filled column by column.
    for (int slot = 1; slot <= kGearSlots; ++slot) {
        // Slots count from 1, hence the - 1. Slot 8 gives column 1 and row 1, so its field stands
        // at x 160, y 176; slot 24 gives column 3 and row 5, at x 240, y 272.
        const int column = (slot - 1) / 6;
        const int row = (slot - 1) % 6;
        gearFields_[slot] = AddEditField(this, QString("g%1").arg(slot),
                                         {120 + 40 * column, 152 + 24 * row, 25, 21},
                                         slot == 1 ? "30" : "0", GearHint(slot));
        gearFields_[slot]->setAccessibleName(QString("Gear %1").arg(slot));
    }
}

TINPT::Commands TINPT::AddCommands() {
    Commands commands;
    commands.calculate = AddButton(this, "Bt1", {296, 16, 97, 25}, "Press to calculate",
                                   "Calculate each time a change is made");
    bt2_ = AddButton(this, "bt2", {296, 56, 97, 25}, "Press to stop", "Click to Quit application");
    commands.help = AddButton(this, "Bt3", {296, 96, 97, 25}, "Help", "Click for help notes");
    commands.about = AddButton(this, "Bt4", {296, 136, 97, 25}, "About", "Find out more");
    commands.quickbox = AddButton(this, "Loadgearset", {296, 176, 97, 25}, "Edit quickbox",
                                  "View / Edit quick change gearbox ratios");
    commands.save = AddButton(this, "Savegearset", {296, 216, 97, 25}, "Save current data",
                              "Save ratio & gearsets user to restart");
    return commands;
}

void TINPT::SetFocusOrder(const Commands& commands) {
    QWidget* previous = ldst_;
    // setTabOrder links just two widgets at a time, so each call has to start from the widget the
    // last one ended on. Leaving one out of the chain leaves its place to Qt.
    auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(errormax_);
    chain(reqd_);
    for (int slot = 1; slot <= 18; ++slot)
        chain(gearFields_[slot]);
    for (QWidget* next :
         {static_cast<QWidget*>(commands.calculate), static_cast<QWidget*>(bt2_),
          static_cast<QWidget*>(commands.help), static_cast<QWidget*>(radioButton2_),
          static_cast<QWidget*>(radioButton1_), static_cast<QWidget*>(commands.about),
          static_cast<QWidget*>(checkBox1_), results_->Widget(),
          static_cast<QWidget*>(commands.quickbox), static_cast<QWidget*>(commands.save)})
        chain(next);
    // The last column of gears comes after the save button, not after gear 18, so the order on the
    // keyboard differs from the one on screen.
    for (int slot = 19; slot <= kGearSlots; ++slot)
        chain(gearFields_[slot]);
}

void TINPT::ConnectCommands(const Commands& commands) {
    connect(commands.calculate, &QPushButton::clicked, this, &TINPT::Bt1Click);
    connect(bt2_, &QPushButton::clicked, this, &TINPT::bt2Click);
    connect(commands.help, &QPushButton::clicked, this, &TINPT::Bt3Click);
    connect(commands.about, &QPushButton::clicked, this, &TINPT::Bt4Click);
    connect(commands.quickbox, &QPushButton::clicked, this, &TINPT::LoadgearsetClick);
    connect(commands.save, &QPushButton::clicked, this, &TINPT::SavegearsetClick);
    // toggled also reports a change made by code, while the clicked of the radio buttons reports
    // only the user's.
    connect(checkBox1_, &QCheckBox::toggled, this, &TINPT::CheckBox1Click);
    connect(radioButton1_, &QRadioButton::clicked, this, &TINPT::RadioButton1Click);
    connect(radioButton2_, &QRadioButton::clicked, this, &TINPT::RadioButton2Click);
}

// Defined here, where ChartWindow is a complete type, as the unique_ptr that deletes it needs.
TINPT::~TINPT() = default;

void TINPT::AttachRatioWindow(TQBratios& ratioWindow) {
    ratioWindow_ = &ratioWindow;
}

ResultsArea& TINPT::Results() {
    return *results_;
}

void TINPT::FormActivate() {
    // Counted before the loading, not after: a failed load opens the error box, and the focus
    // changes that come with it must not find the count still at 0 and load again.
    ++activations_;
    if (activations_ != 1)
        return;
    RunCommand(this, [this] {
        LoadGearFields();
        ratioWindow_->LoadFields();
    });
    // Opens the chart asked for at start-up only now that the gears are loaded, as it reads the
    // fields when it opens. The exchange clears the request, so it is met once.
    if (std::exchange(chartAtStart_, false))
        OpenChart();
}

// Runs one calculation from start to end; events are served meanwhile, so a second click can
// arrive here before the first has returned. Whatever the outcome, the results are announced and
// then the waiting commands carried out.
void TINPT::Bt1Click() {
    if (run_ != nullptr)
        return;
    // Stays kFailed when anything but RunStopped is thrown, as RunCommand shows the failure and
    // returns without telling of it.
    auto outcome = ResultsArea::Outcome::kFailed;
    RunCommand(this, [this, &outcome] {
        const TCalcInput input = CollectCalcInput(ReadFields(), [this] { results_->Clear(); });
        CalculationRun run(*results_, bt2_, waiting_);
        // Declared after run, so it is undone first and run_ never points at a destroyed
        // calculation. It is null again before the waiting commands start, whose handlers would
        // otherwise return without doing anything.
        const QScopedValueRollback<CalculationRun*> current(run_, &run);
        try {
            FindGearTrains(input, DecimalSeparator(), run, "\n");
            outcome = ResultsArea::Outcome::kDone;
        } catch (const RunStopped&) {
            // Stopped by the user: the lines found so far stay.
            outcome = ResultsArea::Outcome::kStopped;
        }
    });
    results_->Announce();
    results_->AnnounceOutcome(outcome); // the focus stays on the button: say what came of it
    CarryOutWaitingCommands();
}

// Takes a snapshot of the texts and choices without checking them; a calculation converts them
// later in CollectCalcInput. The separator goes with the texts, so that they are read by the one
// in force when they were taken.
CalcFields TINPT::ReadFields() const {
    CalcFields fields;
    fields.lead = ToNumberText(ldst_->text());
    fields.metricLead = checkBox1_->isChecked();
    fields.required = ToNumberText(reqd_->text());
    fields.metricThread = radioButton1_->isChecked();
    fields.maxError = ToNumberText(errormax_->text());
    for (int slot = 1; slot <= kGearSlots; ++slot)
        fields.gears[slot] = ToNumberText(gearFields_[slot]->text());
    fields.ratioCount = ToNumberText(ratioWindow_->CountText());
    fields.separator = DecimalSeparator();
    return fields;
}

void TINPT::OpenChart() {
    if (run_ != nullptr)
        return;
    ChartShown().OpenChart();
}

void TINPT::OpenGearToBuy() {
    if (run_ != nullptr)
        return;
    ChartShown().OpenGearToBuy();
}

void TINPT::DrawTrainAt(const TextPosition& position) {
    if (run_ != nullptr)
        return;
    // The shortcut works on whatever line the cursor is on, so a line that lists no train is
    // quietly passed over.
    const std::optional<Train> train =
        ReadTrainLine(ToNumberText(results_->View().Document().Line(position.line)));
    if (train)
        ChartShown().OpenDrawing(*train);
}

// Before the first activation the gear fields still hold their built-in values, so the request
// waits for FormActivate to load the saved ones.
void TINPT::OpenChartAtStart() {
    if (activations_ > 0)
        OpenChart();
    else
        chartAtStart_ = true;
}

ChartWindow& TINPT::ChartShown() {
    // Made on first use and then kept, so later openings find the same window. It holds a reader,
    // not a copy, and so gets the fields as they are whenever it asks.
    if (!chart_)
        chart_ = std::make_unique<ChartWindow>([this] { return ReadFields(); });
    return *chart_;
}

// The chart window's commands: window shortcuts, and the same entries, with their shortcuts
// shown, at the end of the results area's context menu.
void TINPT::AddChartCommands() {
    struct Command {
        const char* text;
        QKeySequence key;
        std::function<void(const TextPosition&)> run;
    };
    // "Draw this train" has to stay last: the menu below enables or disables its last entry by
    // whether the line lists a train.
    const std::vector<Command> commands = {
        {"Threading chart...", QKeySequence("Ctrl+Shift+T"), [this](auto&) { OpenChart(); }},
        {"Gear to buy...", QKeySequence("Ctrl+Shift+G"), [this](auto&) { OpenGearToBuy(); }},
        {"Draw this train", QKeySequence("Ctrl+Shift+D"),
         [this](const TextPosition& at) { DrawTrainAt(at); }},
    };
    for (const Command& command : commands) {
        auto* action = new QAction(command.text, this);
        action->setShortcut(command.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut has no place of its own and takes the cursor's; a menu entry takes the
        // position the menu was opened for.
        connect(action, &QAction::triggered, this,
                [this, run = command.run] { run(results_->View().Cursor()); });
        addAction(action);
    }
    // The list is copied into the function, which is called long after this method's own copy is
    // gone.
    results_->View().SetMenuExtension([this, commands](QMenu& menu, TextPosition at) {
        for (const Command& command : commands) {
            // The key stands after a tab as mere text. Set as a real shortcut, it would be a
            // second owner of the keys the window's action already has, and Qt treats that as
            // ambiguous.
            QAction* entry = menu.addAction(QString(command.text) + '\t' +
                                            command.key.toString(QKeySequence::NativeText));
            connect(entry, &QAction::triggered, this, [run = command.run, at] { run(at); });
        }
        // Only a line that lists a train can be drawn.
        menu.actions().constLast()->setEnabled(
            ReadTrainLine(ToNumberText(results_->View().Document().Line(at.line))).has_value());
    });
}

void TINPT::bt2Click() {
    if (run_ != nullptr)
        run_->Stop();
    EndProgramNow();
}

void TINPT::Bt3Click() {
    if (run_ != nullptr)
        return;
    RunCommand(this, [this] { results_->Replace(kHelpText); });
}

void TINPT::Bt4Click() {
    if (run_ != nullptr)
        return;
    RunCommand(this, [this] { results_->Replace(AboutText()); });
}

void TINPT::Label3DblClick() {
    if (run_ != nullptr)
        return;
    RunCommand(this, [this] { results_->Replace(kMaxErrorExplanation); });
}

void TINPT::CheckBox1Click() {
    SetLabelText(label1_,
                 checkBox1_->isChecked() ? "Leadscrew pitch in mm" : "Leadscew turns per inch");
}

void TINPT::RadioButton1Click() {
    if (radioButton1_->isChecked())
        SetLabelText(label4_, "Reqd. pitch mm");
}

void TINPT::RadioButton2Click() {
    if (radioButton2_->isChecked())
        SetLabelText(label4_, "Required TPI");
}

void TINPT::LoadgearsetClick() {
    if (run_ != nullptr)
        return;
    // Gears typed but not saved give way to those loaded. The marking comes last, as it goes by
    // the ratio count in the window after LoadFields.
    RunCommand(this, [this] {
        ratioWindow_->ShowForEditing();
        LoadGearFields();
        ratioWindow_->LoadFields();
        ratioWindow_->MarkUnusedRatioFields(ParseInteger(ToNumberText(ratioWindow_->CountText())));
    });
}

void TINPT::SavegearsetClick() {
    if (run_ != nullptr)
        return;
    // The first save that fails skips the rest, the program's end included, so the window stays
    // open with what was typed. Gears already saved stay saved when the ratios fail.
    RunCommand(this, [this] {
        SaveGearFields();
        ratioWindow_->SaveFields();
        EndProgramNow();
    });
}

bool TINPT::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        TakeLocaleDecimalSeparator();
    return QWidget::event(event);
}

bool TINPT::eventFilter(QObject* watched, QEvent* event) {
    // A label has no signal for a double click, so the event is caught on its way there; returning
    // true keeps it from the label.
    if (watched == label3_ && event->type() == QEvent::MouseButtonDblClick) {
        Label3DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TINPT::closeEvent(QCloseEvent* event) {
    event->accept();
    if (run_ != nullptr)
        run_->Stop();
    EndProgramNow();
}

// In the order they were clicked. One of them may be another calculation: the commands clicked
// during it join the end of the queue, and this loop, not the calculation's own, carries them
// out.
void TINPT::CarryOutWaitingCommands() {
    if (carryingOut_)
        return;
    const QScopedValueRollback<bool> busy(carryingOut_, true);
    while (!waiting_.empty()) {
        // Taken out of the queue before it runs, since the command may itself add to the queue or,
        // by ending the program, clear it.
        const WaitingCommand command = std::move(waiting_.front());
        waiting_.pop_front();
        command.carryOut();
    }
}

// Nothing that waits for a calculation's end is carried out once the program ends.
void TINPT::EndProgramNow() {
    waiting_.clear();
    EndProgram();
}

// The activation that counts is the focus entering this window at start-up or coming from the
// ratio window; coming back from another program or from the error box does not count.
void TINPT::FocusWindowChanged(QWindow* window) {
    // Returns before lastFocusWindow_ changes, so on coming back from another program the previous
    // window is still one of this program's. If that was this window, the return does not count.
    if (window == nullptr)
        return; // the focus went to another program
    const QPointer<QWindow> previous = std::exchange(lastFocusWindow_, window);
    if (window != windowHandle())
        return;
    // The test of previous against null matters: a ratio window not shown yet may have no window
    // handle, and two nulls would pass for a return from it.
    const bool fromRatioWindow =
        previous != nullptr && ratioWindow_ != nullptr && previous == ratioWindow_->windowHandle();
    if (activations_ == 0 || fromRatioWindow)
        FormActivate();
}

void TINPT::LoadGearFields() {
    // The namespace is needed, as the plain name would find this method and not the function that
    // reads the file.
    morrick::LoadGearFields([this](int slot, std::string_view text) {
        SetFieldText(gearFields_[slot], FromFileBytes(text));
    });
}

void TINPT::SaveGearFields() const {
    morrick::SaveGearFields([this](int slot) { return ToFileBytes(gearFields_[slot]->text()); });
}

// The user's locale decimal separator; the program never sets a default locale of its own, so
// this is the system's, read again whenever the system announces a change.
void TINPT::TakeLocaleDecimalSeparator() {
    SetDecimalSeparator(UsableDecimalSeparator(QLocale().decimalPoint().toStdString()));
}

} // namespace morrick
