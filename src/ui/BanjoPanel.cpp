/*
 * Builds a form from two parallel lists of value names and meanings, fills it from a BanjoGeometry
 * and gives its contents back as texts. A value's index in BanjoNames() ties the parts together:
 * the same index finds its control, its text in ShowValues() and Texts(), and its turn in
 * ReadingOrder(). Two values break the pattern, and studsAt_ and leadAt_ remember where they are:
 * the studs are a choice without a text field, the leadscrew a number with a unit box. The panel
 * touches no file itself; a save is asked for through the Save signal.
 */
#include "BanjoPanel.h"

#include "NumberText.h"
#include "PanelParts.h"
#include "WindowLook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace morrick {

BanjoPanel::BanjoPanel() {
    auto* form = new QFormLayout;
    const std::array<std::string_view, kBanjoValues> names = BanjoNames();
    const std::array<std::string_view, kBanjoValues> meanings = BanjoMeanings();
    for (std::size_t v = 0; v < kBanjoValues; ++v) {
        const QString name = FromUtf8(std::string(names[v]));
        const QString meaning = FromUtf8(std::string(meanings[v]));
        // The order of the names matters: "studs" needs a row already in the form to join, and
        // "leadscrew" needs row 0 to hold a plain field, because both take over a finished row and
        // put its widget into a wider one.
        if (name == "studs") {
            studsAt_ = v;
            AddStuds(form, name, meaning);
        } else if (name == "leadscrew") {
            // Set before the call, since AddLeadscrew() stores its field at this index.
            leadAt_ = v;
            AddLeadscrew(form, name, meaning);
        } else {
            fields_[v] = AddLength(form, v, name, meaning);
        }
    }
    status_ = new QLabel(this);
    status_->setObjectName("banjoStatus");
    status_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    AddButton(this, buttons, "saveBanjo", "Save banjo.txt", this, &BanjoPanel::Save);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
}

// A count, not a length: one stud or two, chosen by the arrow keys; beside the row before it
// (driver-gears, what else the machine is), so that the tab grows no taller.
void BanjoPanel::AddStuds(QFormLayout* form, const QString& name, const QString& meaning) {
    studs_ = new QComboBox(this);
    studs_->addItems({"1", "2"});
    studs_->setObjectName("banjo-" + name);
    studs_->setAccessibleName(name);
    studs_->setAccessibleDescription(meaning);
    studs_->setToolTip(meaning);
    // takeRow() takes the row out but leaves its label and field alive, so both can be placed
    // again. The row's field has to be a single widget: for a row that holds a layout, widget()
    // would give null.
    const QFormLayout::TakeRowResult before = form->takeRow(form->rowCount() - 1);
    auto* pair = new QHBoxLayout;
    pair->addWidget(before.fieldItem->widget());
    auto* label = new QLabel(name, this);
    label->setBuddy(studs_);
    pair->addWidget(label);
    pair->addWidget(studs_);
    pair->addStretch();
    form->addRow(before.labelItem->widget(), pair);
    // The items taken out belong to the caller now. Deleting them frees only the layout's
    // wrappers, not the label and the field, which are already in the new row.
    delete before.labelItem;
    delete before.fieldItem;
}

// The machine's leadscrew: its number, and beside it whether that is its pitch in mm or its turns
// per inch; an empty number states none. Beside the first row (the module), so that the tab grows
// no taller.
void BanjoPanel::AddLeadscrew(QFormLayout* form, const QString& name, const QString& meaning) {
    QLineEdit* field = NewField(name, meaning);
    leadUnit_ = new QComboBox(this);
    leadUnit_->addItems({"mm", "TPI"});
    leadUnit_->setObjectName("banjo-" + name + "-unit");
    leadUnit_->setAccessibleName(name + " unit");
    leadUnit_->setAccessibleDescription("The leadscrew's pitch in mm, or its turns per inch.");
    leadUnit_->setToolTip(leadUnit_->accessibleDescription());
    // Row 0 is taken however many rows have been added since, and the wider row goes back in at 0,
    // so the rows below keep their order.
    const QFormLayout::TakeRowResult first = form->takeRow(0);
    auto* row = new QHBoxLayout;
    row->addWidget(first.fieldItem->widget());
    auto* label = new QLabel(name, this);
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field);
    row->addWidget(leadUnit_);
    row->addStretch();
    form->insertRow(0, first.labelItem->widget(), row);
    delete first.labelItem;
    delete first.fieldItem;
    // Kept under the leadscrew's own index although it stands in the first row, so that a lookup
    // by value still finds it.
    fields_[leadAt_] = field;
}

// A value's field: named for the screen reader as the file names the value, its meaning as its
// description and tool tip, wide enough for 16 digits.
QLineEdit* BanjoPanel::NewField(const QString& name, const QString& meaning) {
    auto* field = new QLineEdit(this);
    field->setObjectName("banjo-" + name);
    field->setAccessibleName(name);
    field->setAccessibleDescription(meaning);
    field->setToolTip(meaning);
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance('0') * 16);
    return field;
}

QLineEdit* BanjoPanel::AddLength(QFormLayout* form, std::size_t v, const QString& name,
                                 const QString& meaning) {
    QLineEdit* field = NewField(name, meaning);
    // The unit goes into the visible label only: a value named clearance would show as "clearance
    // (mm)" while its field stays "banjo-clearance".
    form->addRow(name + (v == 0 || name == "driver-gears" ? "" : " (mm)"), field);
    return field;
}

void BanjoPanel::ShowValues(const std::optional<BanjoGeometry>& banjo) {
    const std::array<std::string, kBanjoValues> texts =
        banjo ? BanjoTexts(*banjo) : std::array<std::string, kBanjoValues>{};
    // The studs are tested first because their slot in fields_ is null. The leadscrew is passed
    // over here, as its number and unit go to two controls, filled below from the geometry itself.
    for (std::size_t v = 0; v < kBanjoValues; ++v)
        if (v == studsAt_)
            studs_->setCurrentIndex(texts[v] == "2" ? 1 : 0); // empty: 1
        else if (v != leadAt_)
            fields_[v]->setText(FromUtf8(texts[v]));
    const std::optional<Leadscrew> lead = banjo ? banjo->leadscrew : std::nullopt;
    fields_[leadAt_]->setText(lead ? FromUtf8(LeadscrewNumber(*lead)) : QString());
    // Index 0 is mm and 1 is TPI, so a leadscrew with metric false selects 1. The order of the
    // items in AddLeadscrew() and the test in Texts() must agree with this.
    leadUnit_->setCurrentIndex(!lead || lead->metric ? 0 : 1); // none stated: mm
}

void BanjoPanel::ShowStatus(bool present, const std::string& failure) {
    // Left to itself, QLabel guesses the format, and a failure text with tags in it could be shown
    // as markup.
    status_->setTextFormat(Qt::PlainText);
    // A failure is tested first, so it is reported whatever present says.
    const QString from =
        !failure.empty()
            ? "banjo.txt could not be read: " + FromUtf8(failure) +
                  ". The chart and the drawing stay as they were until it reads: mend it and "
                  "read the lathe again (F5), or fill in the values and save."
        : present ? "From banjo.txt in the working folder. The chart and the drawing mount each "
                    "train on this banjo."
                  : "No banjo.txt in the working folder: trains are not checked and the drawing "
                    "shows the gears in mesh order. Fill in the values and save to make one.";
    status_->setText(from + "\nLengths in mm, written with a point as in the file (1.5); an empty "
                            "clearance is 1, an empty stud-shaft as leadscrew-shaft, an empty "
                            "leadscrew states none. Saving changes "
                            "only the values; the rest of the file "
                            "stays as it is.");
}

std::array<std::string, kBanjoValues> BanjoPanel::Texts() const {
    std::array<std::string, kBanjoValues> texts;
    for (std::size_t v = 0; v < kBanjoValues; ++v)
        texts[v] =
            v == studsAt_ ? studs_->currentText().toStdString() : ToNumberText(fields_[v]->text());
    // The loop has put only the typed number here; the unit from the box beside it is joined to it
    // now, after the number has been through ToNumberText().
    texts[leadAt_] = LeadscrewValueText(texts[leadAt_], leadUnit_->currentIndex() == 0);
    return texts;
}

// With the values a, b, leadscrew, c this gives a, leadscrew, its unit, b, c and the save button:
// the order on screen, not that of the list. The last name must match the one given to the button
// in the constructor.
QStringList BanjoPanel::ReadingOrder() const {
    QStringList order;
    for (std::size_t v = 0; v < kBanjoValues; ++v) {
        if (v != leadAt_)
            order << (v == studsAt_ ? studs_->objectName() : fields_[v]->objectName());
        if (v == 0) // the leadscrew and its unit stand beside the first value
            order << fields_[leadAt_]->objectName() << leadUnit_->objectName();
    }
    return order << "saveBanjo";
}

} // namespace morrick
