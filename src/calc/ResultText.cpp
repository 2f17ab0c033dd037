#include "ResultText.h"

#include "ExtendedParts.h"
#include "NumberText.h"
#include "Portable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace morrick {

namespace {

using Wide = unsigned __int128;

constexpr std::uint64_t kTen10 = 10000000000ULL;
constexpr std::uint64_t kTen14 = 100000000000000ULL;
constexpr std::uint64_t kTen15 = 1000000000000000ULL;
constexpr std::uint64_t kTen17 = 100000000000000000ULL;
constexpr std::uint64_t kTen18 = 1000000000000000000ULL;

// 5^0 .. 5^27; 5^27 is below 2^63, so a 64-bit mantissa times any of them fits in 128 bits.
constexpr int kMaxPow5 = 27;
constexpr auto kPow5 = [] {
    std::array<std::uint64_t, kMaxPow5 + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxPow5; ++i)
        p[i] = p[i - 1] * 5;
    return p;
}();

// The 15 significant digits of a value, as FormatGeneral rounds them: value = digits x
// 10^(exponent - 15), with 10^14 <= digits < 10^15 (trailing zeros not yet dropped).
struct Rounded {
    std::uint64_t digits;
    int exponent;
};

// Rounds a positive value, mantissa x 2^(binary - 63) with the mantissa's top bit set, the way
// RoundTo15Digits does (to 18 digits with ties to even, then half up at the 16th), exactly, with
// integer arithmetic. Only values from about 1E-10 to 5E17 are taken; false for the rest, which
// the C library's printing handles.
bool RoundFast(std::uint64_t mantissa, int binary, Rounded& rounded) {
    if (binary < -33 || binary > 58)
        return false;
    // Decimal exponent e with 10^(e-1) <= value < 10^e: floor(binary x log10 2) + 1 is either e
    // or one less.
    int exponent = ((binary * 78913) >> 18) + 1;
    int power = 18 - exponent; // value x 10^power has 18 digits before the point
    Wide scaled = Wide(mantissa) * kPow5[power];
    int shift = 63 - binary - power;
    std::uint64_t eighteen = static_cast<std::uint64_t>(scaled >> shift);
    if (eighteen >= kTen18) {
        ++exponent;
        --power;
        scaled = Wide(mantissa) * kPow5[power];
        ++shift;
        eighteen = static_cast<std::uint64_t>(scaled >> shift);
    }
    if (eighteen < kTen17 || eighteen >= kTen18 || shift <= 0 || shift >= 128)
        return false; // cannot happen in the range above; kept as a guard
    const Wide rest = scaled & ((Wide(1) << shift) - 1);
    const Wide half = Wide(1) << (shift - 1);
    if (rest > half || (rest == half && (eighteen & 1) != 0))
        ++eighteen;
    if (eighteen == kTen18) {
        eighteen = kTen17;
        ++exponent;
    }

    std::uint64_t fifteen = eighteen / 1000;
    if (eighteen % 1000 >= 500)
        ++fifteen;
    if (fifteen == kTen15) {
        fifteen = kTen14;
        ++exponent;
    }
    rounded = {fifteen, exponent};
    return true;
}

// A positive normal extended value as mantissa and binary exponent (SplitExtended).
bool Split(Extended magnitude, std::uint64_t& mantissa, int& binary) {
    return SplitExtended(magnitude, mantissa, binary);
}

// The same for a 64-bit real, whose 53-bit mantissa is widened to 64 bits.
bool Split(double magnitude, std::uint64_t& mantissa, int& binary) {
    const auto bits = BitCast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    mantissa = ((bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52)) << 11;
    binary = biased - 1023;
    return biased != 0 && biased != 0x7FF;
}

template <class Real> bool RoundFast(Real magnitude, Rounded& rounded) {
    std::uint64_t mantissa;
    int binary;
    return Split(magnitude, mantissa, binary) && RoundFast(mantissa, binary, rounded);
}

constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Five decimal digits of a value below 100000, leading zeros included.
void PutFiveDigits(std::uint64_t value, char* out) {
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint32_t top = v / 1000;
    const std::uint32_t rest = v % 1000;
    std::memcpy(out, &kDigitPairs[2 * top], 2);
    out[2] = static_cast<char>('0' + rest / 100);
    std::memcpy(out + 3, &kDigitPairs[2 * (rest % 100)], 2);
}

int TrailingZeros(std::uint64_t value, int digits) {
    int zeros = 0;
    while (zeros < digits && value % 10 == 0) {
        value /= 10;
        ++zeros;
    }
    return zeros;
}

// Writes at most `limit` characters: what CutTo leaves of the text.
class CutText {
public:
    CutText(char* out, std::size_t limit) : out_(out), limit_(limit) {}
    void Put(char c) {
        if (length_ < limit_)
            out_[length_++] = c;
    }
    void Put(const char* text, std::size_t n) {
        n = std::min(n, limit_ - length_);
        std::memcpy(out_ + length_, text, n);
        length_ += n;
    }
    void Zeros(std::size_t n) {
        n = std::min(n, limit_ - length_);
        std::memset(out_ + length_, '0', n);
        length_ += n;
    }
    std::size_t Length() const { return length_; }

private:
    char* out_;
    std::size_t limit_;
    std::size_t length_ = 0;
};

// The general format's layout of n digits d1..dn with |x| = 0.d1..dn x 10^e: fixed notation
// from 0.0001 up to below 10^15, scientific outside. Only the digits that fit within the limit
// are read.
std::size_t Layout(bool negative, const char* digits, int n, int e, char separator, char* out,
                   std::size_t limit) {
    CutText text(out, limit);
    if (negative)
        text.Put('-');
    const auto count = [](int v) { return static_cast<std::size_t>(v); };
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            text.Put('0');
            text.Put(separator);
            text.Zeros(count(-e));
            text.Put(digits, count(n));
        } else if (n <= e) {
            text.Put(digits, count(n));
            text.Zeros(count(e - n));
        } else {
            text.Put(digits, count(e));
            text.Put(separator);
            text.Put(digits + e, count(n - e));
        }
    } else {
        text.Put(digits[0]);
        if (n > 1) {
            text.Put(separator);
            text.Put(digits + 1, count(n - 1));
        }
        text.Put('E');
        char exponent[16];
        const std::size_t length = WriteWholeNumber(e - 1, exponent);
        text.Put(exponent, length);
    }
    return text.Length();
}

std::size_t WriteThroughFormatGeneral(Extended x, char separator, char* out, std::size_t limit) {
    const std::string text = FormatGeneral(x, separator);
    const std::size_t n = std::min({text.size(), limit, kNumberTextRoom});
    std::memcpy(out, text.data(), n);
    return n;
}

// std::copy, not memcpy: an empty view may hold a null pointer.
char* Append(char* out, std::string_view text) {
    return std::copy(text.begin(), text.end(), out);
}

} // namespace

std::size_t WriteWholeNumber(std::int64_t value, char* out) {
    // Tooth counts are nearly always two or three digits.
    if (value >= 10 && value < 1000) {
        const auto v = static_cast<unsigned>(value);
        if (v < 100) {
            out[0] = static_cast<char>('0' + v / 10);
            out[1] = static_cast<char>('0' + v % 10);
            return 2;
        }
        out[0] = static_cast<char>('0' + v / 100);
        out[1] = static_cast<char>('0' + v / 10 % 10);
        out[2] = static_cast<char>('0' + v % 10);
        return 3;
    }
    char reversed[24];
    std::size_t n = 0;
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t length = 0;
    if (value < 0)
        out[length++] = '-';
    while (n > 0)
        out[length++] = reversed[--n];
    return length;
}

namespace {

template <class Real> std::size_t General(Real x, char separator, char* out) {
    if (x == 0) {
        out[0] = '0';
        return 1;
    }
    Rounded r;
    if (!RoundFast(std::fabs(x), r))
        return WriteThroughFormatGeneral(x, separator, out, kNumberTextRoom);
    char digits[15];
    const std::uint64_t low = r.digits % kTen10;
    PutFiveDigits(r.digits / kTen10, digits);
    PutFiveDigits(low / 100000, digits + 5);
    PutFiveDigits(low % 100000, digits + 10);
    const int n = 15 - TrailingZeros(r.digits, 14);
    return Layout(x < 0, digits, n, r.exponent, separator, out, kNumberTextRoom);
}

template <class Real> std::size_t GeneralCut5(Real x, char separator, char* out) {
    if (x == 0) {
        out[0] = '0';
        return 1;
    }
    Rounded r;
    if (!RoundFast(std::fabs(x), r))
        return WriteThroughFormatGeneral(x, separator, out, 5);
    // Five characters show at most the first five digits; of the rest only whether any is
    // other than zero matters (it decides whether a separator follows the whole part).
    char digits[5];
    const std::uint64_t leading = r.digits / kTen10;
    PutFiveDigits(leading, digits);
    const int n = r.digits % kTen10 != 0 ? 15 : 5 - TrailingZeros(leading, 4);
    return Layout(x < 0, digits, n, r.exponent, separator, out, 5);
}

} // namespace

std::size_t WriteGeneral(Extended x, char separator, char* out) {
    return General(x, separator, out);
}
std::size_t WriteGeneral(double x, char separator, char* out) {
    return General(x, separator, out);
}
std::size_t WriteGeneralCut5(Extended x, char separator, char* out) {
    return GeneralCut5(x, separator, out);
}
std::size_t WriteGeneralCut5(double x, char separator, char* out) {
    return GeneralCut5(x, separator, out);
}

std::size_t WriteTrainLine(const Train& train, bool metricThread, char separator, char* out) {
    // The value comes first: a metric pitch of a train cutting 0 TPI fails here.
    char value[kNumberTextRoom];
    const std::size_t valueLength = metricThread
                                        ? WriteGeneralCut5(CutValue(train, true), separator, value)
                                        : WriteGeneralCut5(train.tpi, separator, value);
    char* p = out;
    if (train.compound) {
        p = Append(p, "Driven gears  ");
        p += WriteWholeNumber(train.driven1, p);
        p = Append(p, "  ");
        p += WriteWholeNumber(train.driven2, p);
        p = Append(p, "  Driver gears  ");
        p += WriteWholeNumber(train.driver1, p);
        p = Append(p, "  ");
        p += WriteWholeNumber(train.driver2, p);
    } else {
        p = Append(p, "Driven gear  ");
        p += WriteWholeNumber(train.driven1, p);
        p = Append(p, "   Driver gear  ");
        p += WriteWholeNumber(train.driver1, p);
    }
    p = Append(p, UnitWord(metricThread));
    p = Append(p, std::string_view(value, valueLength));
    p = Append(p, "    error %  ");
    p += WriteGeneralCut5(train.error, separator, p);
    if (!train.compound)
        p = Append(p, "  (Simple)");
    return std::min(static_cast<std::size_t>(p - out), kResultLineLength);
}

std::size_t WriteRatioLine(double ratio, char separator, char* out) {
    char* p = Append(out, "Gear ratio ");
    p += WriteGeneral(ratio, separator, p);
    return std::min(static_cast<std::size_t>(p - out), kResultLineLength);
}

namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

bool ReadTeeth(std::string_view word, std::int32_t& teeth) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), teeth);
    return error == std::errc() && end == word.data() + word.size() && teeth >= 2;
}

// The result lines gathered into blocks of text, or the trains into blocks of records for a sink
// that keeps them. The ratio line is the same for every train of a ratio slot, so it is made
// once per slot. At most one of the two blocks holds anything: each is handed over before the
// other takes more.
class BlockWriter final : public TrainSink {
public:
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::size_t kRecordBlock = kBlock / sizeof(TrainRecord);

    BlockWriter(TextSink& text, const TCalcInput& input, char separator, std::string_view lineEnd)
        : text_(text), metric_(input.metricThread), separator_(separator), lineEnd_(lineEnd),
          room_(kTrainLineRoom + kNumberTextRoom + 16 + 2 * lineEnd.size()),
          block_(std::max(kBlock, 4 * room_)) {
        if (lineEnd == "\n") {
            auto lines = std::make_shared<const ListingLines>(input, separator);
            if (text.KeepsRecords(lines)) {
                records_ = std::move(lines);
                kept_ = std::make_unique<TrainRecord[]>(kRecordBlock);
            }
        }
    }

    void Listed(const Train& train) override {
        if (records_) {
            if (const std::optional<TrainRecord> record = records_->RecordOf(train)) {
                FlushText();
                kept_[keptCount_++] = *record;
                if (keptCount_ == kRecordBlock)
                    FlushRecords();
                return;
            }
            records_.reset(); // the rest of the listing goes as text
        }
        FlushRecords();
        if (block_.size() - used_ < room_)
            FlushText();
        char* const start = block_.data() + used_;
        // Nothing counts as written until the whole pair is: the train line may fail.
        char* p = start + WriteTrainLine(train, metric_, separator_, start);
        p = Append(p, lineEnd_);
        if (train.ratioSlot != ratioSlot_ || train.ratio != ratio_) {
            ratioSlot_ = train.ratioSlot;
            ratio_ = train.ratio;
            ratioLineLength_ = WriteRatioLine(train.ratio, separator_, ratioLine_);
        }
        p = Append(p, {ratioLine_, ratioLineLength_});
        p = Append(p, lineEnd_);
        used_ = static_cast<std::size_t>(p - block_.data());
    }

    void Note(std::string_view line) override {
        FlushRecords();
        if (block_.size() - used_ < line.size() + lineEnd_.size())
            FlushText();
        if (block_.size() - used_ < line.size() + lineEnd_.size()) {
            text_.Write(line);
            text_.Write(lineEnd_);
            return;
        }
        char* p = Append(block_.data() + used_, line);
        p = Append(p, lineEnd_);
        used_ = static_cast<std::size_t>(p - block_.data());
    }

    void Flush() {
        FlushRecords();
        FlushText();
    }

private:
    // A block is handed over once, even when the hand-over fails.
    void FlushText() {
        const std::size_t n = std::exchange(used_, 0);
        if (n > 0)
            text_.Write({block_.data(), n});
    }
    void FlushRecords() {
        const std::size_t n = std::exchange(keptCount_, 0);
        if (n > 0)
            text_.Keep({kept_.get(), n});
    }

    TextSink& text_;
    bool metric_;
    char separator_;
    std::string_view lineEnd_;
    std::size_t room_;
    std::vector<char> block_;
    std::size_t used_ = 0;
    int ratioSlot_ = -1;
    double ratio_ = 0;
    char ratioLine_[kNumberTextRoom + 16];
    std::size_t ratioLineLength_ = 0;
    // While the sink keeps records: what makes their lines, and the block of records.
    std::shared_ptr<const ListingLines> records_;
    std::unique_ptr<TrainRecord[]> kept_;
    std::size_t keptCount_ = 0;
};

} // namespace

std::string_view UnitWord(bool metricThread) {
    return metricThread ? "   Pitch " : "    TPI   ";
}

std::optional<Train> ReadTrainLine(std::string_view line) {
    const std::vector<std::string_view> w = Words(line);
    Train train;
    if (w.size() >= 8 && w[0] == "Driven" && w[1] == "gears" && w[4] == "Driver" &&
        w[5] == "gears") {
        train.compound = true;
        if (ReadTeeth(w[2], train.driven1) && ReadTeeth(w[3], train.driven2) &&
            ReadTeeth(w[6], train.driver1) && ReadTeeth(w[7], train.driver2))
            return train;
    } else if (w.size() >= 6 && w[0] == "Driven" && w[1] == "gear" && w[3] == "Driver" &&
               w[4] == "gear") {
        if (ReadTeeth(w[2], train.driven1) && ReadTeeth(w[5], train.driver1))
            return train;
    }
    return std::nullopt;
}

std::int32_t FindGearTrains(const TCalcInput& input, char separator, TextSink& sink,
                            std::string_view lineEnd) {
    BlockWriter writer(sink, input, separator, lineEnd);
    std::int32_t matches = 0;
    try {
        matches = FindGearTrains(input, writer);
    } catch (const Failure&) {
        writer.Flush(); // the lines found before the fault stay written
        throw;
    }
    writer.Flush();
    return matches;
}

// ---- records

namespace {

// Five bits a gear slot (0 to 24), six the ratio slot (1 to 40): ratio, i, j, k, l from the
// top, the simple train's j and k 0.
constexpr int kSlotBits = 5;
constexpr TrainRecord kSlotMask = (TrainRecord(1) << kSlotBits) - 1;

TrainRecord Encode(int ratioSlot, const std::array<std::int8_t, 4>& slots) {
    TrainRecord record = static_cast<TrainRecord>(ratioSlot);
    for (const std::int8_t slot : slots)
        record = record << kSlotBits | static_cast<TrainRecord>(slot);
    return record;
}

int SlotOf(TrainRecord record, int place) { // place 0 is i, 3 is l
    return static_cast<int>(record >> (kSlotBits * (3 - place)) & kSlotMask);
}

int RatioSlotOf(TrainRecord record) {
    return static_cast<int>(record >> (4 * kSlotBits));
}

bool SameBits(double a, double b) {
    return BitCast<std::uint64_t>(a) == BitCast<std::uint64_t>(b);
}

// Whether two trains give the same two lines: the same kind, teeth and slots, the same ratio,
// thread and error to the bit.
bool SameLines(const Train& a, const Train& b) {
    return a.compound == b.compound && a.driven1 == b.driven1 && a.driven2 == b.driven2 &&
           a.driver1 == b.driver1 && a.driver2 == b.driver2 && a.ratioSlot == b.ratioSlot &&
           a.gearSlots == b.gearSlots && a.driven3 == 0 && b.driven3 == 0 &&
           SameBits(a.ratio, b.ratio) && SameBits(a.tpi, b.tpi) && SameBits(a.error, b.error);
}

} // namespace

ListingLines::ListingLines(const TCalcInput& input, char separator)
    : lead_(input.leadTpi), required_(input.requiredTpi), metric_(input.metricThread),
      separator_(separator) {
    for (int s = 1; s <= kGearSlots; ++s)
        gear_[s] = input.gears[s] < 2 ? 1 : input.gears[s];
    for (int r = 1; r <= kRatioSlots; ++r) {
        ratio_[r] = FlooredRatio(input.ratios.ratio[r]);
        ratioLineLength_[r] = WriteRatioLine(ratio_[r], separator_, ratioLine_[r].data());
    }
}

std::optional<TrainRecord> ListingLines::RecordOf(const Train& train) const {
    const auto slot = [](int s, bool used) { return used ? s >= 1 && s <= kGearSlots : s == 0; };
    const auto& s = train.gearSlots;
    if (train.ratioSlot < 1 || train.ratioSlot > kRatioSlots || !slot(s[0], true) ||
        !slot(s[1], train.compound) || !slot(s[2], train.compound) || !slot(s[3], true) ||
        (metric_ && train.tpi == 0))
        return std::nullopt;
    const TrainRecord record = Encode(train.ratioSlot, s);
    if (!SameLines(TrainOf(record), train))
        return std::nullopt;
    return record;
}

Train ListingLines::TrainOf(TrainRecord record) const {
    Train train;
    const int i = SlotOf(record, 0);
    const int j = SlotOf(record, 1);
    const int k = SlotOf(record, 2);
    const int l = SlotOf(record, 3);
    train.compound = j != 0;
    train.driven1 = gear_[i];
    if (train.compound) {
        train.driven2 = gear_[j];
        train.driver1 = gear_[k];
        train.driver2 = gear_[l];
    } else {
        train.driver1 = gear_[l];
    }
    train.ratioSlot = RatioSlotOf(record);
    train.ratio = ratio_[train.ratioSlot];
    train.tpi = TrainTpiOf(lead_, train, train.ratio);
    train.error = PercentErrorOf(required_, train.tpi);
    train.gearSlots = {static_cast<std::int8_t>(i), static_cast<std::int8_t>(j),
                       static_cast<std::int8_t>(k), static_cast<std::int8_t>(l)};
    return train;
}

std::size_t ListingLines::WriteLine(TrainRecord record, bool ratioLine, char* out) const {
    if (!ratioLine)
        return WriteTrainLine(TrainOf(record), metric_, separator_, out);
    const int r = RatioSlotOf(record);
    std::memcpy(out, ratioLine_[r].data(), ratioLineLength_[r]);
    return ratioLineLength_[r];
}

} // namespace morrick
