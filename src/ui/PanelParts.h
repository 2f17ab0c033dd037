// The parts every panel of the chart window builds its controls from.
#pragma once

#include <QLayout>
#include <QPushButton>
#include <QString>

#include <string>

namespace morrick {

inline QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A button named for tests and screen readers (its text without "..."), laid out and connected
// to what it does.
template <typename Receiver, typename Handler>
QPushButton* AddButton(QWidget* parent, QLayout* layout, const QString& name, const QString& text,
                       Receiver* receiver, Handler handler) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(QString(text).remove("..."));
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, receiver, handler);
    return button;
}

} // namespace morrick
