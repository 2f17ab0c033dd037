/*
 * Shows or hides a one-line note with its button, and has a screen reader told of the note only
 * when it is news. The button emits Switch; the owner then decides what to chart and calls Show
 * again.
 */
#include "LeadscrewBar.h"

#include "PanelParts.h"
#include "ResultsAccessible.h"

#include <QHBoxLayout>
#include <QLabel>

namespace morrick {

LeadscrewBar::LeadscrewBar() {
    setObjectName("leadscrewBar");
    line_ = new QLabel(this);
    line_->setObjectName("leadscrewNote");
    line_->setTextFormat(Qt::PlainText);
    line_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line_, 1);
    switch_ = AddButton(this, layout, "leadscrewSwitch", "Chart the other leadscrew", this,
                        &LeadscrewBar::Switch);
    announcement_ = new Announcement(this);
    hide();
}

void LeadscrewBar::Show(const QString& line, const QString& switchText) {
    // Compared before the label and the visibility change below. A line that returns after the bar
    // was hidden counts as new. isHidden tells of the bar itself, where isVisible would also be
    // false while its window is not shown yet.
    const bool changed = line != line_->text() || isHidden();
    setVisible(!line.isEmpty());
    if (line.isEmpty())
        return; // the texts stay, for a control that is hidden
    line_->setText(line);
    line_->setAccessibleName(line);
    switch_->setText(switchText);
    switch_->setAccessibleName(switchText);
    switch_->setAccessibleDescription(line);
    if (changed)
        announcement_->Say(line);
}

} // namespace morrick
