/*
 * Builds the gearbox ratio form, a count field beside a grid of ratio fields, and keeps what the
 * user enters as plain text in the widgets. Loading and saving pass small callbacks to
 * LoadRatioFields and SaveRatioFields, and those callbacks convert between file bytes and field
 * text. The Help and Samples buttons put their text in the results area handed to the constructor,
 * not in the form itself.
 */
#include "TandrelU3.h"

#include "ErrorBox.h"
#include "GearFiles.h"
#include "ResultsArea.h"
#include "WindowHabits.h"
#include "WindowLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace morrick {

namespace {

// Adjacent literals with no comma between them join into one entry, so a long line may be split in
// the source; a comma there would make it two entries.
const QStringList kRatioHelpText = {
    "If you have a gearbox in addition to a typical geartrain enter the number of ratios",
    "and the ratios which you will have to calculate for yourself as described below",
    "You MUST enter the number of ratios to consider. Once you have entered all your data save "
    "it.",
    "After saving restart the programme to use your saved ratios",
    "  ",
    "Ratio = No teeth on Driver gear / No teeth on Driven gear X  No teeth on Driver gear / No "
    "teeth on Driven gear etc",
    "Or similarly Ratio = Speed of gearbox output shaft / Speed of gearbox input shaft",
    " ",
    "See also sample sets for common lathes, please send more to the writer for others to use",
    " ",
    "To use the programme results work backwards from the answer to find the lever positions",
};

// Ratio sets of three lathes' gearboxes, for the user to copy into the fields by hand.
const QStringList kSampleRatios = {
    "Harrison L5a Metric: 3 ratios; A = 0.5; B = 0.6667; C = 1",
    " ",
    "Boxford Metric: 32 ratios; A1 = 0.28125; A2 = 0.2625; A3 = 0.24375; 0.225; 0.20625; 0.1875; "
    "0.16875; A8 = 0.15",
    "B1 = 0.5625; B2 = 0.525; 0.4875; 0.45; 0.4125; 0.375; 0.3375; B8 = 0.3",
    "C1 = 1.125; C2 = 1.05; 0.975; 0.9; 0.825; 0.75; 0.675; C8 = 0.6",
    "D1 = 2.25; D2 = 2.1; 1.95; 1.8; 1.65; 1.5; 1.35; D8 = 1.2",
    " ",
    "Boxford Imperial: 40 ratios; A1 = 2.8; A2 = 2.4889; A3 = 2.24; 2.0364; 1.9478; 1.8666; "
    "1.7231; A8 = 1.6",
    "B1 = 1.4; B2 = 1.244; 1.12; 1.0182; 0.9739; 0.9333; 0.8615; B8 = 0.8",
    "C1 = 0.7; C2 = 0.6222; 0.56; 0.5091; 0.48696; 0.46667; 0.43077; C8 = 0.4",
    "D1 = 0.35; D2 = 0.3111; 0.28; 0.25455; 0.2435; 0.2333; 0.2154; D8 = 0.2",
    "E1 = 0.175; E2 = 0.15556; 0.14; 0.1273; 0.1217; 0.11667; 0.1077; E8 = 0.1",
};

// Slots whose field gets the "Enter gearbox ratio" hint; the others get an empty one. Numbers
// count from 1, like the field names.
constexpr std::array kHintedRatioSlots = {1, 7, 12, 16, 18, 23, 25, 29, 34, 40};

} // namespace

TQBratios::TQBratios(ResultsArea& results, QWidget* parent) : QWidget(parent), results_(results) {
    setObjectName("QBratios");
    SetUpForm(this, "Gearbox ratios", {174, 102}, {210, 445});

    qbtext_ = AddEditField(this, "qbtext", {8, 8, 33, 21}, "1", "How many gear ratios you have");
    AddLabel(this, "Label1", {48, 8}, "No. of ratios")->setBuddy(qbtext_); // its screen reader name
    auto* help = AddButton(this, "Qboxhelpbutton", {128, 8, 57, 17}, "Help");
    auto* samples = AddButton(this, "Qboxsamples", {128, 32, 57, 17}, "Samples",
                              "Sample ratio sets for some lathes");
    AddLabel(this, "Label3", {16, 48}, "Gear box ratios");

    // Four columns of ten, filled column by column.
    for (int slot = 1; slot <= kRatioSlots; ++slot) {
        // Taking 1 off first keeps slot 10 at the foot of the first column. Slot 12 gives column 1
        // and row 1, so its field sits at x = 8 + 48 = 56 and y = 64 + 32 = 96.
        const int column = (slot - 1) / 10;
        const int row = (slot - 1) % 10;
        const bool hinted = std::find(kHintedRatioSlots.begin(), kHintedRatioSlots.end(), slot) !=
                            kHintedRatioSlots.end();
        ratioFields_[slot] =
            AddEditField(this, QString("r%1").arg(slot), {8 + 48 * column, 64 + 32 * row, 33, 21},
                         "1", hinted ? "Enter gearbox ratio" : "");
        // The grid fields have no label of their own, so the slot number is what tells them apart
        // for a screen reader.
        ratioFields_[slot]->setAccessibleName(QString("Ratio %1").arg(slot));
    }
    AddLabel(this, "Label4", {8, 384}, "Enter ratios starting from top left  ");
    AddLabel(this, "Label5", {8, 400}, "and work down the column");

    // Focus goes through slots 2 to 10, then 1, then 11 onwards, and ends with the count, Help and
    // Samples. Each setTabOrder call puts one widget directly after another, so the links must be
    // made in sequence; previous carries the last widget linked from call to call.
    QWidget* previous = ratioFields_[2];
    auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (int slot = 3; slot <= 10; ++slot)
        chain(ratioFields_[slot]);
    chain(ratioFields_[1]);
    for (int slot = 11; slot <= kRatioSlots; ++slot)
        chain(ratioFields_[slot]);
    chain(qbtext_);
    chain(help);
    chain(samples);
    ratioFields_[2]->setFocus(); // the first stop of the focus order has it when shown
    CloseByKeyboard(this);

    connect(help, &QPushButton::clicked, this, &TQBratios::QboxhelpbuttonClick);
    connect(samples, &QPushButton::clicked, this, &TQBratios::QboxsamplesClick);
}

// The text is returned unparsed, so the caller has to cope with blank or non-numeric input.
QString TQBratios::CountText() const {
    return qbtext_->text();
}

void TQBratios::LoadFields() {
    LoadRatioFields([this](std::string_view text) { SetFieldText(qbtext_, FromFileBytes(text)); },
                    [this](int slot, std::string_view text) {
                        // The slot indexes the array directly, so it must be one that the
                        // constructor filled, counting from 1.
                        SetFieldText(ratioFields_[slot], FromFileBytes(text));
                    });
}

void TQBratios::SaveFields() const {
    SaveRatioFields([this] { return ToFileBytes(qbtext_->text()); },
                    [this](int slot) { return ToFileBytes(ratioFields_[slot]->text()); });
}

// A form that is already visible is left as it is, neither raised nor activated again.
void TQBratios::ShowForEditing() {
    if (isVisible())
        return;
    show();
    raise();
    activateWindow();
}

// Paints the background of every slot above the count: a count of 3 colours slot 4 and up. Slot 1
// is never coloured, even for a count of zero or less, because the loop starts at 2.
void TQBratios::MarkUnusedRatioFields(std::int32_t count) {
    for (int slot = 2; slot <= kRatioSlots; ++slot) {
        if (count < slot) {
            // Changing a copy of the field's own palette keeps its other colours.
            QPalette palette = ratioFields_[slot]->palette();
            palette.setColor(QPalette::Base, kTeal);
            ratioFields_[slot]->setPalette(palette);
        }
    }
}

void TQBratios::QboxhelpbuttonClick() {
    RunCommand(this, [this] { results_.Replace(kRatioHelpText); });
}

void TQBratios::QboxsamplesClick() {
    RunCommand(this, [this] { results_.Replace(kSampleRatios); });
}

} // namespace morrick
