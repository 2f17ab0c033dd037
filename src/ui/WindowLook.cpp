#include "WindowLook.h"

#include "Program.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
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

// The focus frame the style draws is a pale blue line that can hardly be told from teal. A
// control with the focus gets a solid black frame two pixels wide around it as well: a contrast
// of 4.4:1 against the teal form and about 18:1 against a button's face or a field.
class FocusFrameStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton)
            DrawFocusFrame(option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_PanelLineEdit)
            DrawFocusFrame(option, painter, widget);
    }

    // The captions of the tick box and the radio buttons fit their fixed widths only with the
    // small box and narrow gap of the original screens; the larger defaults would cut them.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 12;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return 3;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

private:
    static void DrawFocusFrame(const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) {
        if (!(option->state & State_HasFocus) || widget == nullptr)
            return;
        painter->save();
        painter->setClipping(false);
        painter->setPen(
            QPen(kFocusFrame, kFocusFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

QStyle* FormStyle() {
    static QPointer<QStyle> style;
    if (style == nullptr) {
        style = new FocusFrameStyle;
        style->setParent(qApp);
    }
    return style;
}

// A control's hint is also what screen readers give as its description.
void Name(QWidget* control, const QString& name, const QString& hint) {
    control->setObjectName(name);
    control->setStyle(FormStyle());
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
    return box;
}

QRadioButton* AddRadioButton(QWidget* form, const QString& name, QRect geometry,
                             const QString& text) {
    auto* button = new QRadioButton(text, form);
    Name(button, name, {});
    button->setGeometry(geometry);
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
