// What a screen reader sees of the results area: an editable multi-line text with its caret and
// selection, read through offsets into the whole text, a line (a result) at a time.
#pragma once

#include <QAccessibleWidget>
#include <QWidget>

namespace morrick {

class ResultsView;

class ResultsAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultsAccessible(ResultsView* view);

    // Made for every ResultsView by Qt's accessibility, once installed.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    ResultsView* View() const;
    // The piece of text around an offset that a boundary type makes one unit, as offsets.
    std::pair<int, int> UnitAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    QString Piece(std::pair<int, int> unit, int* startOffset, int* endOffset) const;
};

// Says a short text to screen readers without taking the focus: a notification that shows for
// a moment, one pixel of nothing on the window. Each text replaces the one before.
class Announcement final : public QWidget {
    Q_OBJECT

public:
    explicit Announcement(QWidget* window);
    void Say(const QString& text);
};

} // namespace morrick
