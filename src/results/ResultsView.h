// The results area's control: a text view and editor over a ResultsDocument that stays quick
// with millions of lines. Only the lines on screen are laid out, so the place shown is a line
// and a wrapped row within it rather than a pixel offset; there are no scroll bars (the wheel
// and the keys scroll), and the hidden vertical bar follows the top line.
#pragma once

#include "ResultsDocument.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QTextLayout>

class QPainter;

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace morrick {

class ResultsView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);
    ~ResultsView() override;

    // The text. After changing it directly, call TextReplaced() or LinesAppended().
    ResultsDocument& Document() { return document_; }
    const ResultsDocument& Document() const { return document_; }
    // New contents: cursor and view back at the start.
    void TextReplaced();
    // Lines added at the end: cursor, selection and view stay.
    void LinesAppended();

    // Read only, the user can still scroll, select and copy (while a run writes its lines).
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }
    // While a run writes: how many lines it has listed, shown in a corner, and the tool tip that
    // tells about the run in place of the area's own; nothing: neither, and the area's tool tip
    // back.
    void ShowRunCount(std::optional<std::int64_t> lines, const QString& runToolTip = {});

    TextPosition Cursor() const { return cursor_; }
    TextPosition Anchor() const { return anchor_; }
    void SetCursor(TextPosition position, bool keepAnchor = false);
    bool HasSelection() const { return cursor_ != anchor_; }
    QString SelectedText() const;
    // The line at the top of the view and the wrapped row of it shown first.
    std::int64_t TopLine() const { return top_.line; }
    int TopRow() const { return top_.row; }
    // Rows of text that fit in the view, and the height of one.
    int RowsShown() const;
    int RowHeight() const { return rowHeight_; }
    // The view shows at least this many rows whatever the font: rows stand the font's height
    // apart where that many fit, closer where they would not (down to the height of the
    // letters themselves, capitals and descenders). 0: always the font's height.
    void SetRowsWanted(int rows);

    // For screen readers: where a position is drawn, in the viewport (empty when off screen),
    // the position at a point of the viewport, and the view scrolled to show a position.
    QRect CharacterRect(TextPosition position) const { return PositionRect(position, true); }
    TextPosition PositionAtPoint(QPoint point) const { return PositionAt(point); }
    void ShowPosition(TextPosition position);
    // Tells screen readers about new text: the lines at the top of the view, as inserted.
    void AnnounceText();

    // Lets the owner add its own entries at the end of the context menu; at is where the menu
    // was asked for (the point clicked, or the cursor when opened from the keyboard).
    using MenuExtension = std::function<void(QMenu& menu, TextPosition at)>;
    void SetMenuExtension(MenuExtension extension) { menuExtension_ = std::move(extension); }

    void SelectAll();
    void Copy();
    void Cut();
    void Paste();
    void Undo();
    void Redo();
    void DeleteSelection();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A screen row: a line and one of the rows it wraps into.
    struct Row {
        std::int64_t line = 0;
        int row = 0;
        friend auto operator<=>(const Row&, const Row&) = default;
    };

    // The blank around the text, as a text area has.
    static constexpr int kMargin = 4;

    // Layout and painting (ResultsViewLayout.cpp).
    void UpdateRowHeight();
    const QTextLayout& Layout(std::int64_t line) const;
    void ForgetLayouts();
    int RowsOf(std::int64_t line) const;
    Row RowOf(TextPosition position) const;
    Row Advance(Row from, std::int64_t rows) const;
    Row LastTop() const;
    qreal FirstRowY() const;
    std::optional<int> RowsDownTo(Row row) const;
    TextPosition PositionAt(QPoint point) const;
    QRect PositionRect(TextPosition position, bool wholeCharacter) const;
    QRect CursorRect() const;
    void ScrollTo(Row top);
    void ScrollRows(std::int64_t rows);
    void EnsureCursorVisible();
    void SyncScrollBar();
    QList<QTextLayout::FormatRange> PaintSelection(QPainter& painter, std::int64_t line,
                                                   qreal y) const;
    void PaintRunCount(QPainter& painter) const;

    // Edits (ResultsView.cpp).
    void Edited(TextPosition cursor);
    void Insert(const QString& text, bool typing);
    void DeleteTo(TextPosition other);

    // Keys (ResultsViewKeys.cpp): a cursor movement, with or without extending the selection, and
    // the edits.
    enum class Move {
        kNextChar,
        kPreviousChar,
        kNextWord,
        kPreviousWord,
        kNextRow,
        kPreviousRow,
        kRowStart,
        kRowEnd,
        kLineStart,
        kLineEnd,
        kDocumentStart,
        kDocumentEnd,
        kNextPage,
        kPreviousPage
    };
    struct KeyMove {
        Move move;
        bool select;
    };
    static std::optional<KeyMove> MoveOfKey(const QKeyEvent* event);
    bool MoveByKey(QKeyEvent* event);
    TextPosition MovedAlongText(Move move) const;
    void MoveVertically(Move move, bool select);
    void MoveToRow(Row row, bool keepAnchor);
    TextPosition NextPosition(QTextLayout::CursorMode mode) const;
    TextPosition PreviousPosition(QTextLayout::CursorMode mode) const;
    TextPosition CharacterBefore() const;
    bool EditByKey(QKeyEvent* event);
    void OpenMenuByKeyboard();

    // Selection by the mouse (ResultsViewSelection.cpp).
    void SelectWordAt(TextPosition position);
    void DragTo(QPoint point);
    void RestartBlink();
    // Tells screen readers where the cursor and the selection now are.
    void CursorMoved();

    ResultsDocument document_;
    TextPosition cursor_;
    TextPosition anchor_;
    Row top_;
    qreal desiredX_ = -1; // the column kept while moving up and down, in pixels
    bool readOnly_ = false;
    std::optional<std::int64_t> runCount_;
    QString ownToolTip_; // the area's tool tip, kept while a run shows its own

    MenuExtension menuExtension_;

    mutable QHash<std::int64_t, std::shared_ptr<QTextLayout>> layouts_;
    int rowHeight_ = 1;
    int rowsWanted_ = 0;
    // How far a text row is drawn above its place, when rows stand closer than the font's
    // height: its letters stay in the middle of the row.
    qreal rowShift_ = 0;
    bool syncingBar_ = false;

    QBasicTimer blink_;
    bool cursorShown_ = false;
    QBasicTimer dragScroll_;
    bool dragging_ = false;
    QPoint dragPoint_;
    int wheelRemainder_ = 0;
};

} // namespace morrick
