// Above the chart window's tabs, when the leadscrew charted is not the one banjo.txt states: which
// one the chart is of, and a button that charts the other. Hidden while the two agree.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace morrick {

class Announcement;

class LeadscrewBar final : public QWidget {
    Q_OBJECT

public:
    LeadscrewBar();

    // The line and the button's text; an empty line hides the bar. A new line is said to screen
    // readers as it shows, without taking the focus.
    void Show(const QString& line, const QString& switchText);

signals:
    void Switch();

private:
    QLabel* line_;
    QPushButton* switch_;
    Announcement* announcement_;
};

} // namespace morrick
