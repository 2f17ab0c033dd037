#include "WindowLook.h"

#include "Program.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace morrick {

namespace {

// The window sizes are those of the whole window, frame included, but Qt sizes the client area
// and learns the frame only once the window manager has decorated the window. This filter sizes
// the client area once the frame is known; after that the size is the user's.
class OuterSizeKeeper final : public QObject {
public:
    OuterSizeKeeper(QWidget* window, QSize outerSize)
        : QObject(window), window_(window), outerSize_(outerSize) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::Move) &&
            window_->windowHandle() != nullptr && window_->windowState() == Qt::WindowNoState) {
            const QMargins frame = window_->windowHandle()->frameMargins();
            if (!frame.isNull()) {
                window_->resize(outerSize_.width() - frame.left() - frame.right(),
                                outerSize_.height() - frame.top() - frame.bottom());
                window_->removeEventFilter(this);
            }
        }
        return false;
    }

private:
    QWidget* window_;
    QSize outerSize_;
};

// The captions of the tick box and the radio buttons fit their fixed widths only with the
// small box and narrow gap of the original screens; the larger defaults would cut them.
constexpr const char* kSmallIndicator =
    "QCheckBox, QRadioButton { spacing: 3px; }"
    "QCheckBox::indicator, QRadioButton::indicator { width: 12px; height: 12px; }";

// A control's hint is also what screen readers give as its description.
void Name(QWidget* control, const QString& name, const QString& hint) {
    control->setObjectName(name);
    if (!hint.isEmpty()) {
        control->setToolTip(hint);
        control->setAccessibleDescription(hint);
    }
}

} // namespace

QFont FormFont() {
    // The first family the machine has wins; Arial and Helvetica stand-ins are close in metrics
    // to the bitmap "MS Sans Serif" of the original screens.
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans",
                      "Helvetica", "Nimbus Sans", "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

void SetUpForm(QWidget* form, const QString& caption, QPoint outerTopLeft, QSize outerSize) {
    form->setWindowTitle(caption);
    form->setFont(FormFont());
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, kTeal);
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    // A window's position is that of its frame, moved just enough to lie within the screen's
    // available area (a 96-dpi position on a scaled screen may not).
    const QScreen* screen = QGuiApplication::screenAt(outerTopLeft);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    QSize size = outerSize;
    if (screen != nullptr) {
        size = FitWithin(outerSize, screen->availableGeometry());
        form->move(PlaceWithin(outerTopLeft, size, screen->availableGeometry()));
    } else {
        form->move(outerTopLeft);
    }
    form->resize(size);
    form->installEventFilter(new OuterSizeKeeper(form, size));
}

void FitWithinScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize size = FitWithin(frame.size(), available);
    window->resize(window->size() - (frame.size() - size));
    window->move(PlaceWithin(frame.topLeft(), size, available));
}

QLineEdit* AddEditField(QWidget* form, const QString& name, QRect geometry, const QString& text,
                        const QString& hint) {
    auto* field = new QLineEdit(form);
    Name(field, name, hint);
    field->setGeometry(geometry);
    SetFieldText(field, text);
    return field;
}

QLabel* AddLabel(QWidget* form, const QString& name, QPoint position, const QString& text,
                 const QString& hint) {
    auto* label = new QLabel(form);
    Name(label, name, hint);
    label->setTextFormat(Qt::PlainText);
    label->move(position);
    SetLabelText(label, text);
    return label;
}

QPushButton* AddButton(QWidget* form, const QString& name, QRect geometry, const QString& text,
                       const QString& hint) {
    auto* button = new QPushButton(text, form);
    Name(button, name, hint);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QCheckBox* AddCheckBox(QWidget* form, const QString& name, QRect geometry, const QString& text,
                       const QString& hint) {
    auto* box = new QCheckBox(text, form);
    Name(box, name, hint);
    box->setGeometry(geometry);
    box->setStyleSheet(kSmallIndicator);
    return box;
}

QRadioButton* AddRadioButton(QWidget* form, const QString& name, QRect geometry,
                             const QString& text) {
    auto* button = new QRadioButton(text, form);
    Name(button, name, {});
    button->setGeometry(geometry);
    button->setStyleSheet(kSmallIndicator);
    return button;
}

void SetFieldText(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0); // a narrow field shows the start of a long text
}

void SetLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

QString FromFileBytes(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToFileBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

std::string ToNumberText(const QString& text) {
    return text.toStdString();
}

} // namespace morrick
