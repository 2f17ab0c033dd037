// Lines kept as records: a document whose lines are partly made from records reads, copies,
// edits, undoes and counts for screen readers exactly as the same lines kept as text, across
// chunks of records and text; the results area copies and shows them; and records take a few
// bytes a line.
#include "LineStore.h"
#include "ResultsArea.h"
#include "ResultsDocument.h"
#include "ResultsView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace morrick;

namespace {

// Lines of different lengths from each record, with letters of two and four UTF-8 bytes (one
// and two UTF-16 units), so that offsets in bytes and in characters differ.
class NumberedLines final : public RecordLines {
public:
    explicit NumberedLines(int perRecord) : perRecord_(perRecord) {}
    int LinesPerRecord() const override { return perRecord_; }
    std::size_t LongestLine() const override { return 48; }
    std::size_t WriteLine(Record record, int which, char* out) const override {
        const std::string line = Text(record, which);
        std::memcpy(out, line.data(), line.size());
        return line.size();
    }
    static std::string Text(Record record, int which) {
        std::string line =
            "record " + std::to_string(record) + (which == 0 ? " é " : " \U0001D11E ");
        line.append(record % 9, '-');
        return line + std::to_string(which);
    }

private:
    int perRecord_;
};

// The same lines twice: as text in one document, partly as records in the other.
struct Twins {
    ResultsDocument text;
    ResultsDocument records;
};

void AppendText(Twins& twins, const std::string& lines) {
    twins.text.AppendText(lines);
    twins.records.AppendText(lines);
}

void AppendRecords(Twins& twins, const std::shared_ptr<const RecordLines>& maker,
                   std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint32_t> records(count);
    std::string lines;
    for (std::uint32_t n = 0; n < count; ++n) {
        records[n] = first + n;
        for (int which = 0; which < maker->LinesPerRecord(); ++which)
            lines += NumberedLines::Text(first + n, which) + '\n';
    }
    twins.text.AppendText(lines);
    twins.records.AppendRecords(maker, records);
}

// A heading, more than a chunk of records (a chunk holds 1,048,576: lines 2 to 2,097,153), notes,
// then records of another maker.
void MakeListing(Twins& twins) {
    const auto pairs = std::make_shared<const NumberedLines>(2);
    AppendText(twins, "RESULTS\nof two lines\n");
    constexpr std::uint32_t kBlock = 100000;
    for (std::uint32_t first = 0; first < 11 * kBlock; first += kBlock)
        AppendRecords(twins, pairs, first, kBlock);
    AppendText(twins, " \n TRY AGAIN WITH A SMALLER ALLOWABLE ERROR\n");
    AppendRecords(twins, std::make_shared<const NumberedLines>(3), 7, 5000);
    AppendRecords(twins, pairs, 9, 3); // the same maker again, after the other's
}

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    void linesReadAsTheirText();
    void rangesCopyAsTheirText_data();
    void rangesCopyAsTheirText();
    void editsAndUndoOverRecords();
    void screenReaderOffsetsOverRecords();
    void recordsTakeFourBytesATrain();
    void areaShowsCopiesAndReadsRecords();

private:
    static const Twins& Listing() {
        static const auto twins = [] {
            auto made = std::make_unique<Twins>();
            MakeListing(*made);
            return made;
        }();
        return *twins;
    }
};

void RecordsTest::linesReadAsTheirText() {
    const Twins& twins = Listing();
    const std::int64_t lines = twins.text.LineCount();
    QCOMPARE(lines, 2 + 2 * 1100000 + 2 + 3 * 5000 + 2 * 3);
    QCOMPARE(twins.records.LineCount(), lines);
    for (std::int64_t n = 0; n < lines; n += n < 20 || lines - n < 20 ? 1 : 997)
        if (twins.records.Line(n) != twins.text.Line(n))
            QFAIL(qPrintable(QString("line %1: %2").arg(n).arg(twins.records.Line(n))));
    // Each side of the chunk of a million records, and of the text between the makers' lines.
    for (const std::int64_t n :
         {2097152, 2097153, 2097154, 2097155, 2200001, 2200002, 2200003, 2200004, 2215004})
        QCOMPARE(twins.records.Line(n), twins.text.Line(n));
    QCOMPARE(twins.records.Line(2), QString("record 0 é 0"));
    QCOMPARE(twins.records.Line(17), QString("record 7 \U0001D11E -------1"));
    QCOMPARE(twins.records.End(), twins.text.End());
}

void RecordsTest::rangesCopyAsTheirText_data() {
    QTest::addColumn<TextPosition>("from");
    QTest::addColumn<TextPosition>("to");
    QTest::newRow("everything") << TextPosition{} << TextPosition{2215009, 1000};
    QTest::newRow("within a record's line") << TextPosition{5, 2} << TextPosition{5, 9};
    QTest::newRow("from the middle of the heading into the records")
        << TextPosition{1, 3} << TextPosition{40, 4};
    QTest::newRow("across the end of a chunk of records")
        << TextPosition{2097150, 5} << TextPosition{2097160, 3};
    QTest::newRow("the last records, the notes, the other maker's records")
        << TextPosition{2199998, 1} << TextPosition{2200300, 0};
    QTest::newRow("a second line of a record to a first line")
        << TextPosition{3, 0} << TextPosition{6, 0};
    QTest::newRow("backwards") << TextPosition{7, 4} << TextPosition{2, 1};
}

void RecordsTest::rangesCopyAsTheirText() {
    QFETCH(TextPosition, from);
    QFETCH(TextPosition, to);
    const Twins& twins = Listing();
    const QByteArray expected = twins.text.Utf8(from, to);
    QVERIFY(expected.size() > 0);
    const QByteArray made = twins.records.Utf8(from, to);
    QCOMPARE(made.size(), expected.size());
    QVERIFY(made == expected);
    QCOMPARE(twins.records.Text(from, to), twins.text.Text(from, to));
}

// Typing, deleting and pasting over lines made from records, then undoing and redoing: the text
// of each step is that of the same edits on the text.
void RecordsTest::editsAndUndoOverRecords() {
    Twins twins;
    const auto pairs = std::make_shared<const NumberedLines>(2);
    AppendText(twins, "RESULTS\n");
    AppendRecords(twins, pairs, 0, 400);
    AppendText(twins, "end\n");
    struct Edit {
        TextPosition from;
        TextPosition to;
        QString text;
    };
    const Edit edits[] = {
        {{3, 4}, {3, 4}, "typed"},
        {{10, 2}, {250, 5}, ""},
        {{0, 0}, {0, 7}, "a\nb\nc"},
        {{20, 1}, {21, 3}, QString(40, QChar('x')).replace(QChar('x'), "line\n")},
        {{5, 0}, {5, 0}, "\U0001D11E"},
    };
    QStringList steps{twins.records.Text()};
    for (const Edit& edit : edits) {
        QCOMPARE(twins.records.Replace(edit.from, edit.to, edit.text),
                 twins.text.Replace(edit.from, edit.to, edit.text));
        QCOMPARE(twins.records.Text(), twins.text.Text());
        steps << twins.records.Text();
    }
    for (qsizetype step = steps.size() - 2; step >= 0; --step) {
        QVERIFY(twins.records.Undo().has_value());
        QCOMPARE(twins.records.Text(), steps[step]);
    }
    QVERIFY(twins.records.Redo().has_value());
    QCOMPARE(twins.records.Text(), steps[1]);
}

void RecordsTest::screenReaderOffsetsOverRecords() {
    const Twins& twins = Listing();
    // Counted as Qt counts the characters of the whole text.
    QCOMPARE(twins.text.CharacterCount(), twins.text.Text().size());
    QCOMPARE(twins.records.CharacterCount(), twins.text.CharacterCount());
    for (const TextPosition at :
         {TextPosition{2, 5}, TextPosition{1500, 11}, TextPosition{2097154, 3},
          TextPosition{2200003, 2}, TextPosition{2215009, 13}}) {
        const std::int64_t offset = twins.text.OffsetOf(at);
        QCOMPARE(twins.records.OffsetOf(at), offset);
        QCOMPARE(twins.records.PositionOf(offset), at);
    }
}

void RecordsTest::recordsTakeFourBytesATrain() {
    ResultsDocument document;
    const auto pairs = std::make_shared<const NumberedLines>(2);
    std::vector<std::uint32_t> records(500000);
    for (std::uint32_t n = 0; n < records.size(); ++n)
        records[n] = n;
    for (int block = 0; block < 6; ++block)
        document.AppendRecords(pairs, records);
    QCOMPARE(document.LineCount(), 6000000);
    QVERIFY2(document.StoredBytes() <= 6000000 * 2 + (8 << 20),
             qPrintable(QString::number(document.StoredBytes())));
    document.Clear();
    QCOMPARE(document.StoredBytes(), std::size_t(0));
    QCOMPARE(document.Text(), QString());
}

// The area over records: Ctrl+A, Ctrl+C puts their text on the clipboard, the top rows show
// their lines, and a screen reader reads them a line at a time.
void RecordsTest::areaShowsCopiesAndReadsRecords() {
    QWidget window;
    window.resize(415, 554);
    ResultsArea area(&window, QRect{8, 304, 393, 217});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    area.Clear();
    area.Append({"RESULTS"});
    std::vector<std::uint32_t> records{40, 41, 42};
    area.AppendRecords(std::make_shared<const NumberedLines>(2), records);
    const QString expected = "RESULTS\nrecord 40 é ----0\nrecord 40 \U0001D11E ----1\n"
                             "record 41 é -----0\nrecord 41 \U0001D11E -----1\n"
                             "record 42 é ------0\nrecord 42 \U0001D11E ------1";
    QCOMPARE(area.Text(), expected);
    QCOMPARE(area.LineCount(), 7);

    ResultsView& view = area.View();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8"),
             expected.toUtf8());

    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    QVERIFY(text != nullptr);
    int start = 0;
    int end = 0;
    const int atSecondRecordLine = static_cast<int>(expected.indexOf("record 40 \U0001D11E")) + 3;
    QCOMPARE(text->textAtOffset(atSecondRecordLine, QAccessible::LineBoundary, &start, &end),
             QString("record 40 \U0001D11E ----1"));
    QCOMPARE(start, static_cast<int>(expected.indexOf("record 40 \U0001D11E")));
    QCOMPARE(text->characterCount(), static_cast<int>(expected.size()));
}

QTEST_MAIN(RecordsTest)
#include "records_test.moc"
