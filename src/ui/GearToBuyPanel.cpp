/*
 * Shows one ranking of gears at a time and computes nothing itself: the buttons emit Find and
 * Cancel, and the owner reports back through the Show methods. ShowAsked starts a ranking's
 * display, ShowProgress moves it on, and ShowCancelled, ShowAnswer or ShowNoAnswer ends it. Cancel
 * is enabled only between the start and one of those ends.
 */
#include "GearToBuyPanel.h"

#include "PanelParts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace morrick {

GearToBuyPanel::GearToBuyPanel() {
    auto* controls = new QHBoxLayout;
    fewestTeeth_ = AddTeeth(controls, "fewestTeeth", "Teeth from", 12);
    mostTeeth_ = AddTeeth(controls, "mostTeeth", "to", 127);
    AddButton(this, controls, "findGear", "Find the gear to buy", this, &GearToBuyPanel::Find);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("gearProgress");
    progress_->setAccessibleName("Gears tried");
    progress_->setValue(0);
    controls->addWidget(progress_, 1);
    cancelGear_ = AddButton(this, controls, "cancelGear", "Cancel", this, &GearToBuyPanel::Cancel);
    cancelGear_->setEnabled(false);
    stale_ = new QLabel(this);
    stale_->setObjectName("gearStale");
    stale_->setWordWrap(true);
    stale_->hide();
    suggestion_ = new QPlainTextEdit(this);
    suggestion_->setObjectName("gearToBuy");
    suggestion_->setAccessibleName("The gear to buy");
    suggestion_->setReadOnly(true);
    // Every character is equally wide, so columns within the answer's lines stay aligned.
    suggestion_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    suggestion_->setPlainText("Which one extra change gear would cut the most threads of the chart "
                              "that the gear set cannot cut within the error?");
    suggestion_->setTabChangesFocus(true); // by keyboard, Tab goes on in reading order
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(stale_);
    layout->addWidget(suggestion_, 1);
}

QSpinBox* GearToBuyPanel::AddTeeth(QLayout* controls, const QString& name, const QString& label,
                                   int value) {
    auto* text = new QLabel(label, this);
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    // The range has to be set before the value: a spin box starts with 0 to 99 and would cut the
    // 127 of mostTeeth_ down to 99.
    box->setRange(2, 999);
    box->setValue(value);
    // The name goes by the label's text, so changing the label "to" means changing this test with
    // it.
    box->setAccessibleName(label == "to" ? "Most teeth tried" : "Fewest teeth tried");
    text->setBuddy(box);
    controls->addWidget(text);
    controls->addWidget(box);
    return box;
}

std::int32_t GearToBuyPanel::FewestTeeth() const {
    return fewestTeeth_->value();
}

std::int32_t GearToBuyPanel::MostTeeth() const {
    return mostTeeth_->value();
}

void GearToBuyPanel::ShowAsked() {
    // A notice about the earlier ranking says nothing about the new one, so each change of state
    // but progress clears it.
    ShowStale({});
    progress_->setRange(0, 0); // busy until the first gear is tried
    cancelGear_->setEnabled(true);
    suggestion_->setPlainText("Trying each gear...");
}

void GearToBuyPanel::ShowProgress(int tried, int total) {
    // The first call also ends the busy display, as the range is no longer 0 to 0. With 3 tried of
    // 10 the bar stands at 30%.
    progress_->setRange(0, total);
    progress_->setValue(tried);
}

void GearToBuyPanel::ShowCancelled() {
    ShowStale({});
    cancelGear_->setEnabled(false);
    // A range of 0 to 0 would keep the bar busy for good; 0 to 1 with the value 0 shows it empty.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    suggestion_->setPlainText("Cancelled.");
}

void GearToBuyPanel::ShowAnswer(const QStringList& lines) {
    ShowStale({});
    cancelGear_->setEnabled(false);
    progress_->setRange(0, 1);
    // The value 1 of 1 fills the bar, even when the last progress report stopped short of the
    // total.
    progress_->setValue(1);
    suggestion_->setPlainText(lines.join('\n'));
}

void GearToBuyPanel::ShowNoAnswer() {
    ShowStale({});
    cancelGear_->setEnabled(false);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    suggestion_->clear();
}

// A screen reader hears the notice with the gear found, as its description.
void GearToBuyPanel::ShowStale(const QString& notice) {
    stale_->setText(notice);
    stale_->setVisible(!notice.isEmpty());
    suggestion_->setAccessibleDescription(notice);
}

} // namespace morrick
