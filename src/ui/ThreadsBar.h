// Above the chart window's tabs: which threads to chart, reading the lathe again, and while a
// chart is worked out, how far it is and a way out; below them the lathe's heading, and beside
// it the starts of every thread charted (on a row of their own, so that the threads bar does not
// widen the window). Its controls are the window's own children.
#pragma once

#include <QObject>
#include <QString>

#include <string>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;

namespace morrick {

class ThreadsBar final : public QObject {
    Q_OBJECT

public:
    explicit ThreadsBar(QWidget* window);

    // The bar, with the heading below it (which the window lays out before its tabs), and the
    // heading's row with the starts (built after the tabs, so that the starts follow them).
    QLayout* Bar();
    QLabel* Heading() const { return heading_; }
    QLayout* HeadingRow();

    bool TypedListChosen() const;
    // The typed list is chosen and holds nothing yet.
    bool WaitsForList() const;
    // The keyword of the named series chosen, or the typed list's text as typed.
    QString SeriesKeyword() const;
    QString ListText() const;
    int Starts() const;
    QComboBox* Series() const { return series_; }

    // The chart's run: busy until the first thread is done, then how many are.
    void ChartStarted();
    void ChartProgress(int done, int total);
    void ChartEnded();

signals:
    // A series chosen, or the typed list entered (an empty one waits for its threads).
    void ThreadsChosen();
    void ReadAgain();
    void CancelChart();
    // New starts, but for an empty typed list, which waits for its threads.
    void StartsChanged();

private:
    void Chosen();

    QWidget* window_;
    QComboBox* series_ = nullptr;
    QLineEdit* threadList_ = nullptr;
    QProgressBar* chartProgress_ = nullptr;
    QPushButton* cancelChart_ = nullptr;
    QLabel* heading_ = nullptr;
    QSpinBox* starts_ = nullptr;
};

// The typed thread list's length at most (the line edit's own limit, 32767, cut a longer paste
// without a word); a list that reaches it is refused rather than read cut.
inline constexpr int kThreadListMost = 1 << 20;

} // namespace morrick
