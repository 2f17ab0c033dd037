// The main window INPT: the leadscrew and thread fields, the maximum error, the 24 change-gear
// fields, the commands and the results area. Closing it ends the program.
#pragma once

#include "CalculationRun.h"
#include "GearSearch.h"
#include "ResultsArea.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWindow;

namespace morrick {

class ChartWindow;
class TQBratios;
struct CalcFields;
struct TextPosition;

class TINPT : public QWidget {
    Q_OBJECT

public:
    explicit TINPT(QWidget* parent = nullptr);
    ~TINPT() override;

    // The ratio window, created after this one: its count is read by every calculation and its
    // fields are loaded and saved with the gear fields.
    void AttachRatioWindow(TQBratios& ratioWindow);

    ResultsArea& Results();

    // The fields as "Press to calculate" reads them, the ratio window's count included.
    CalcFields ReadFields() const;

    // The chart window, reached from the results area's context menu and by its shortcuts; at
    // start-up (MorrickP --chart) it opens once the data files are loaded.
    void OpenChart();
    void OpenGearToBuy();
    void DrawTrainAt(const TextPosition& position);
    void OpenChartAtStart();
    ChartWindow* Chart() const { return chart_.get(); }

    // Handlers, named after their control and event.
    void FormActivate();
    void Bt1Click();
    void bt2Click();
    void Bt3Click();
    void Bt4Click();
    void Label3DblClick();
    void CheckBox1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void LoadgearsetClick();
    void SavegearsetClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The command buttons the form's constructor wires but does not keep.
    struct Commands {
        QPushButton* calculate = nullptr;
        QPushButton* help = nullptr;
        QPushButton* about = nullptr;
        QPushButton* quickbox = nullptr;
        QPushButton* save = nullptr;
    };
    void AddThreadFields();
    void AddGearFields();
    Commands AddCommands();
    void SetFocusOrder(const Commands& commands);
    void ConnectCommands(const Commands& commands);
    void FocusWindowChanged(QWindow* window);
    void CarryOutWaitingCommands();
    void EndProgramNow();
    void LoadGearFields();
    void SaveGearFields() const;
    static void TakeLocaleDecimalSeparator();
    ChartWindow& ChartShown();
    void AddChartCommands();

    QCheckBox* checkBox1_;
    QLineEdit* ldst_;
    QLabel* label1_;
    QRadioButton* radioButton1_;
    QRadioButton* radioButton2_;
    QLineEdit* reqd_;
    QLabel* label4_;
    QLineEdit* errormax_;
    QLabel* label3_;
    std::array<QLineEdit*, kGearSlots + 1> gearFields_{}; // g1..g24; slot 0 unused
    QPushButton* bt2_;
    std::unique_ptr<ResultsArea> results_;
    // The calculation under way, while "Press to calculate" runs; no other command starts
    // meanwhile: those clicked wait here for its end.
    CalculationRun* run_ = nullptr;
    WaitingCommands waiting_;
    bool carryingOut_ = false; // CarryOutWaitingCommands is under way further up the stack

    QPointer<TQBratios> ratioWindow_;
    // Counts the activations that matter: the first at start-up, then each return from the
    // ratio window. Only the first loads the data files.
    std::int32_t activations_ = 0;
    QPointer<QWindow> lastFocusWindow_;

    std::unique_ptr<ChartWindow> chart_;
    bool chartAtStart_ = false;
};

} // namespace morrick
