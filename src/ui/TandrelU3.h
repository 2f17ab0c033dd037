// The gearbox ratio window QBratios: how many ratios the lathe's quick-change gearbox has and
// the ratios themselves (output speed over input speed), up to 40. Created hidden; shown by
// "Edit quickbox"; closing it hides it.
#pragma once

#include "GearSearch.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morrick {

class ResultsArea;

class TQBratios : public QWidget {
    Q_OBJECT

public:
    // Its Help and Samples write into the main window's results area.
    explicit TQBratios(ResultsArea& results, QWidget* parent = nullptr);

    // The count field, read by every calculation.
    QString CountText() const;

    // The count and ratio fields from the ratio file, and back.
    void LoadFields();
    void SaveFields() const;

    // Shows a hidden window and makes it active; a visible one stays where it is.
    void ShowForEditing();

    // Ratio fields above the count turn teal so that they blend into the window; r1 never
    // does, and a field once marked stays marked for the rest of the run.
    void MarkUnusedRatioFields(std::int32_t count);

    void QboxhelpbuttonClick();
    void QboxsamplesClick();

private:
    ResultsArea& results_;
    QLineEdit* qbtext_;
    std::array<QLineEdit*, kRatioSlots + 1> ratioFields_{}; // r1..r40; slot 0 unused
};

} // namespace morrick
