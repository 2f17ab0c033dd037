/*
 * Gives windows their shared habits through event filters, so that a window class needs no code of
 * its own for them: closing by keyboard, and keeping geometry, splitters and tabs in QSettings.
 * Each filter is a child of its window and is deleted with it. Geometry and tabs are restored as
 * soon as RememberWindow is called, splitters at the first show, and all three are saved whenever
 * the window is hidden. Two separate helpers set the Tab key's order and a combo box's accessible
 * name.
 */
#include "WindowHabits.h"

#include "WindowLook.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QWidget>

namespace morrick {

namespace {

class CloseKeys final : public QObject {
public:
    explicit CloseKeys(QWidget* window) : QObject(window), window_(window) {}

    // A key no control took reaches the window last.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        const bool ctrlW = key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_W);
        if (!escape && !ctrlW)
            return false;
        // close() still lets the window's closeEvent refuse; the key counts as handled either way.
        window_->close();
        return true;
    }

private:
    QWidget* window_;
};

class WindowMemory final : public QObject {
public:
    WindowMemory(QWidget* window, const QString& key)
        : QObject(window), window_(window), key_(key) {
        Restore();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::Show) {
            // Later shows leave the splitters as the user has dragged them since.
            if (!shown_)
                RestoreSplitters();
            shown_ = true;
            FitWithinScreen(window_);
        } else if (event->type() == QEvent::Hide) {
            Keep();
        }
        return false;
    }

private:
    // Before the window is first shown, so that a command that opens it on a tab of its own
    // still has the last word.
    void Restore() {
        QSettings settings;
        settings.beginGroup(key_);
        // With nothing stored the byte array is empty, and restoreGeometry leaves the window as it
        // was.
        window_->restoreGeometry(settings.value("geometry").toByteArray());
        const QList<QTabWidget*> tabs = window_->findChildren<QTabWidget*>();
        // Tab widgets are matched by their position in findChildren's order, so adding or
        // reordering them shifts which one gets a stored index. A missing value is skipped, as
        // toInt would make it 0 and switch to the first tab.
        for (int i = 0; i < tabs.size(); ++i)
            if (const QVariant tab = settings.value(QString("tab%1").arg(i)); tab.isValid())
                tabs[i]->setCurrentIndex(tab.toInt());
    }

    // Once the window has its size: a splitter shares out the room it has.
    void RestoreSplitters() {
        QSettings settings;
        settings.beginGroup(key_);
        const QList<QSplitter*> splitters = window_->findChildren<QSplitter*>();
        for (int i = 0; i < splitters.size(); ++i)
            splitters[i]->restoreState(settings.value(QString("splitter%1").arg(i)).toByteArray());
    }

    // The key names and the numbering must match those read in Restore and RestoreSplitters.
    void Keep() const {
        QSettings settings;
        settings.beginGroup(key_);
        settings.setValue("geometry", window_->saveGeometry());
        const QList<QSplitter*> splitters = window_->findChildren<QSplitter*>();
        for (int i = 0; i < splitters.size(); ++i)
            settings.setValue(QString("splitter%1").arg(i), splitters[i]->saveState());
        const QList<QTabWidget*> tabs = window_->findChildren<QTabWidget*>();
        for (int i = 0; i < tabs.size(); ++i)
            settings.setValue(QString("tab%1").arg(i), tabs[i]->currentIndex());
    }

    QWidget* window_;
    QString key_;
    bool shown_ = false;
};

} // namespace

void CloseByKeyboard(QWidget* window) {
    window->installEventFilter(new CloseKeys(window));
}

void SetReadingOrder(QWidget* window, const QStringList& names) {
    QWidget* previous = nullptr;
    for (const QString& name : names) {
        auto* next = window->findChild<QWidget*>(name);
        // A name not found is left out and its neighbours are joined: for a, b, c without b, Tab
        // goes from a to c.
        if (next == nullptr)
            continue;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

// Call it once the tab widgets exist, since the constructor restores only those it finds. Windows
// given the same key overwrite each other's state.
void RememberWindow(QWidget* window, const QString& key) {
    window->installEventFilter(new WindowMemory(window, key));
}

void NameWithValue(QComboBox* box, const QString& name) {
    const auto rename = [box, name] { box->setAccessibleName(name + ": " + box->currentText()); };
    QObject::connect(box, &QComboBox::currentTextChanged, box, rename);
    // The signal reports only changes, so the name for the current text is set here once.
    rename();
}

} // namespace morrick
