// The gear to buy tab: the span of teeth tried, the ranking's progress with a way out, and the
// gear the ranking found, with a line when it was found for another lathe or other threads.
#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace morrick {

class GearToBuyPanel final : public QWidget {
    Q_OBJECT

public:
    GearToBuyPanel();

    std::int32_t FewestTeeth() const;
    std::int32_t MostTeeth() const;
    // The ranking asked for: busy until the first gear is tried.
    void ShowAsked();
    void ShowProgress(int tried, int total);
    void ShowCancelled();
    // The gear the ranking found, in its lines; or none (nothing found, or the ranking failed).
    void ShowAnswer(const QStringList& lines);
    void ShowNoAnswer();
    // Above the gear found: why it may no longer hold (the lathe or threads charted since are
    // not those it was ranked for), or nothing when it holds.
    void ShowStale(const QString& notice);

signals:
    void Find();
    void Cancel();

private:
    QSpinBox* AddTeeth(QLayout* controls, const QString& name, const QString& label, int value);

    QSpinBox* fewestTeeth_;
    QSpinBox* mostTeeth_;
    QPushButton* cancelGear_;
    QProgressBar* progress_;
    QLabel* stale_;
    QPlainTextEdit* suggestion_;
};

} // namespace morrick
