#include "_Scripts/data/JsonBinding.h"

#include "_Scripts/data/BufferPool.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/io/Base64.h"
#include "engine/io/Utf8.h"

namespace Json {

// ---- Writer -----------------------------------------------------------------------

Writer::Writer(std::string buffer) : buf_(std::move(buffer)) {
    // The whole capacity is usable room; resizing into it clears only what the last
    // text did not reach.
    buf_.resize(buf_.capacity());
    p_ = buf_.data();
    end_ = p_ + buf_.size();
}

std::string Writer::Finish() {
    buf_.resize(static_cast<std::size_t>(p_ - buf_.data()));
    std::string text = std::move(buf_);
    buf_.clear();
    p_ = end_ = buf_.data();
    return text;
}

std::size_t Writer::Keep(std::string& buffer) {
    const std::size_t n = static_cast<std::size_t>(p_ - buf_.data());
    buffer = std::move(buf_);
    buf_.clear();
    p_ = end_ = buf_.data();
    return n;
}

void Writer::Grow(std::size_t n) {
    // The room grows by a share of the text within a capacity that doubles: only room about
    // to be written is cleared, and a move to new memory copies little beyond the text.
    const std::size_t used = static_cast<std::size_t>(p_ - buf_.data());
    const std::size_t size = used + std::max({n, used / 4, std::size_t{256}});
    if (size > buf_.capacity()) buf_.reserve(std::max(size, 2 * buf_.capacity()));
    buf_.resize(size);
    p_ = buf_.data() + used;
    end_ = buf_.data() + buf_.size();
}

void Writer::Int(std::int64_t v) {
    char* o = Room(20);
    p_ = std::to_chars(o, o + 20, v).ptr;
}

void Writer::UInt(std::uint64_t v) {
    char* o = Room(20);
    p_ = std::to_chars(o, o + 20, v).ptr;
}

namespace {

template <class F>
char* WriteFloating(char* o, F v) {
    if (!std::isfinite(v)) {
        const std::string_view text = std::isnan(v) ? "\"NaN\"" : v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        std::memcpy(o, text.data(), text.size());
        return o + text.size();
    }
    char* const end = std::to_chars(o, o + 38, v).ptr;  // shortest text that reads back exactly
    for (const char* c = o; c != end; ++c)
        if (*c == '.' || *c == 'e') return end;
    std::memcpy(end, ".0", 2);
    return end + 2;
}

} // namespace

void Writer::Float(float v) { p_ = WriteFloating(Room(40), v); }
void Writer::Double(double v) { p_ = WriteFloating(Room(40), v); }

void Writer::String(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    Raw('"');
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    const auto* run = p;
    while (p < end) {
        const unsigned char c = *p;
        char buf[8];
        std::string_view esc;
        std::size_t skip = 1;
        if (c == '"') {
            esc = "\\\"";
        } else if (c == '\\') {
            esc = "\\\\";
        } else if (c < 0x20) {
            switch (c) {
            case '\b': esc = "\\b"; break;
            case '\t': esc = "\\t"; break;
            case '\n': esc = "\\n"; break;
            case '\f': esc = "\\f"; break;
            case '\r': esc = "\\r"; break;
            default:
                buf[0] = '\\', buf[1] = 'u', buf[2] = '0', buf[3] = '0';
                buf[4] = kHex[c >> 4], buf[5] = kHex[c & 15];
                esc = std::string_view(buf, 6);
            }
        } else if (c == 0xC2 && end - p >= 2 && p[1] == 0x85) {
            esc = "\\u0085";
            skip = 2;
        } else if (c == 0xE2 && end - p >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) {
            esc = p[2] == 0xA8 ? "\\u2028" : "\\u2029";
            skip = 3;
        } else {
            ++p;
            continue;
        }
        Raw(std::string_view(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run)));
        Raw(esc);
        p += skip;
        run = p;
    }
    Raw(std::string_view(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run)));
    Raw('"');
}

namespace {
// Text of the small numbers that fill most cells (-1 for empty, items, shapes, colours),
// each after a comma and padded to eight characters, so that a number is one move.
struct SmallInts {
    static constexpr int kMin = -1, kMax = 999;
    char text[kMax - kMin + 1][8];
    unsigned char len[kMax - kMin + 1];
    constexpr SmallInts() : text(), len() {
        for (int v = kMin; v <= kMax; ++v) {
            char* t = text[v - kMin];
            int n = 0;
            t[n++] = ',';
            if (v < 0) t[n++] = '-';
            const int a = v < 0 ? -v : v;
            if (a >= 100) t[n++] = static_cast<char>('0' + a / 100);
            if (a >= 10) t[n++] = static_cast<char>('0' + a / 10 % 10);
            t[n++] = static_cast<char>('0' + a % 10);
            len[v - kMin] = static_cast<unsigned char>(n);
        }
    }
};
constexpr SmallInts kSmallInts;
} // namespace

void Writer::IntRow(const int* row, std::size_t cols, bool first) {
    // A comma and at most 11 characters a number, the comma and brackets of the row, and
    // the slack of a padded small number past the last one.
    char* o = Room(cols * 12 + 3 + 8);
    if (!first) *o++ = ',';
    char* const open = o;
    for (std::size_t c = 0; c < cols; ++c) {
        const int v = row[c];
        if (v >= SmallInts::kMin && v <= SmallInts::kMax) {
            std::memcpy(o, kSmallInts.text[v - SmallInts::kMin], 8);
            o += kSmallInts.len[v - SmallInts::kMin];
        } else {
            *o++ = ',';
            o = std::to_chars(o, o + 11, v).ptr;
        }
    }
    // The first number's comma becomes the opening bracket; an empty row is "[]".
    if (cols == 0) *o++ = '[';
    *open = '[';
    *o++ = ']';
    p_ = o;
}

void Writer::IntTable(const int* data, std::size_t rows, std::size_t cols) {
    // Memory for about four characters a number, twice, so that a second table (the other
    // area of a level) fits as well; reserved memory that is never written costs nothing.
    const std::size_t used = static_cast<std::size_t>(p_ - buf_.data());
    const std::size_t want = used + 2 * (rows * (cols * 4 + 3) + 2);
    if (buf_.capacity() < want) {
        buf_.reserve(want);
        p_ = buf_.data() + used;
        end_ = buf_.data() + buf_.size();
    }
    Raw('[');
    for (std::size_t r = 0; r < rows; ++r) IntRow(data + r * cols, cols, r == 0);
    Raw(']');
}

// ---- Reader -----------------------------------------------------------------------

void Reader::Fail(std::string_view what) const {
    throw ReadError("JSON error at byte " + std::to_string(p_ - begin_) + ": " + std::string(what));
}

void Reader::Enter(char open, const char* what) {
    SkipWs();
    if (p_ >= end_ || *p_ != open) Fail(std::string("expected ") + what);
    ++p_;
    if (++depth_ > kMaxDepth) Fail("objects and arrays nested deeper than " + std::to_string(kMaxDepth) + " levels");
}

void Reader::ExpectFailed(char c) const { Fail(std::string("expected '") + c + "'"); }

bool Reader::TryNull() {
    SkipWs();
    if (end_ - p_ >= 4 && std::memcmp(p_, "null", 4) == 0) {
        p_ += 4;
        return true;
    }
    return false;
}

bool Reader::ReadBool() {
    SkipWs();
    if (end_ - p_ >= 4 && std::memcmp(p_, "true", 4) == 0) {
        p_ += 4;
        return true;
    }
    if (end_ - p_ >= 5 && std::memcmp(p_, "false", 5) == 0) {
        p_ += 5;
        return false;
    }
    if (TryNull()) Fail("null is not a valid bool");
    Fail("expected true or false");
}

namespace {
// Digits of a JSON integer: "0" or a non-zero digit followed by digits.
// Returns false when the magnitude does not fit in 64 bits.
bool ParseDigits(const char*& p, const char* end, std::uint64_t& value, bool& any) {
    value = 0;
    any = false;
    const char* start = p;
    while (p < end && *p >= '0' && *p <= '9') {
        const unsigned d = static_cast<unsigned>(*p - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return false;
        value = value * 10 + d;
        ++p;
    }
    any = p != start;
    return true;
}
} // namespace

std::int64_t Reader::ReadInt64() {
    if (TryNull()) Fail("null is not a valid number");
    const char* start = p_;
    bool negative = false;
    if (p_ < end_ && *p_ == '-') {
        negative = true;
        ++p_;
    }
    std::uint64_t mag;
    bool any;
    if (!ParseDigits(p_, end_, mag, any)) Fail("number out of range");
    if (!any) {
        p_ = start;
        Fail("expected a number");
    }
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) {
        p_ = start;
        Fail("expected an integer");
    }
    if (*(negative ? start + 1 : start) == '0' && p_ - start > (negative ? 2 : 1)) Fail("leading zeros in a number");
    if (negative) {
        if (mag > std::uint64_t{1} << 63) Fail("number out of range");
        return mag == std::uint64_t{1} << 63 ? std::numeric_limits<std::int64_t>::min()
                                             : -static_cast<std::int64_t>(mag);
    }
    if (mag > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Fail("number out of range");
    return static_cast<std::int64_t>(mag);
}

std::uint64_t Reader::ReadUInt64() {
    if (TryNull()) Fail("null is not a valid number");
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') {
        // "-0" is zero; any other negative number is out of range.
        std::int64_t v = ReadInt64();
        if (v != 0) Fail("number out of range");
        return 0;
    }
    std::uint64_t mag;
    bool any;
    if (!ParseDigits(p_, end_, mag, any)) Fail("number out of range");
    if (!any) Fail("expected a number");
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) {
        p_ = start;
        Fail("expected an integer");
    }
    if (*start == '0' && p_ - start > 1) Fail("leading zeros in a number");
    return mag;
}

int Reader::ReadInt32() {
    const char* start = p_;
    bool negative = false;
    if (p_ < end_ && *p_ == '-') {
        negative = true;
        ++p_;
    }
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') {
        p_ = start;
        if (TryNull()) Fail("null is not a valid number");
        Fail("expected a number");
    }
    if (*p_ == '0' && p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9') Fail("leading zeros in a number");
    std::int64_t v = 0;
    int digits = 0;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
        if (++digits > 10) Fail("number out of range");
        v = v * 10 + (*p_++ - '0');
    }
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) {
        p_ = start;
        Fail("expected an integer");
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) Fail("number out of range");
    return static_cast<int>(v);
}

namespace {

// One number of a compact row and the separator after it (',' or, after the last, ']').
// kMayEnd: the text may end here; without it the caller has checked that the most a row
// can read (MaxRowBytes) lies before the end, so the hot loop makes no end checks.
template <bool kMayEnd>
[[gnu::always_inline]] inline bool CompactInt(const char*& q, const char* end, bool last, int& out) {
    auto more = [&] { return !kMayEnd || q < end; };
    const bool negative = more() && *q == '-';
    if (negative) ++q;
    if (!more()) return false;
    unsigned d = static_cast<unsigned>(*q - '0');
    if (d > 9) return false;
    std::int64_t v = d;
    ++q;
    if (v == 0) {
        if (more() && static_cast<unsigned>(*q - '0') <= 9) return false;
    } else {
        const char* first = q;
        while (more() && (d = static_cast<unsigned>(*q - '0')) <= 9) {
            v = v * 10 + d;
            ++q;
            if (q - first >= 10) return false;  // an eleventh digit
        }
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    if (!more() || *q != (last ? ']' : ',')) return false;
    ++q;
    return true;
}

constexpr std::size_t MaxRowBytes(std::size_t cols) { return 1 + cols * 12; }  // '-', 10 digits and one more byte each

// One compact row of `cols` integers, "[n,n,...,n]", as the writer leaves it; false
// (and `q` of no use) on anything else, which the general reader then takes up.
template <bool kMayEnd>
bool CompactIntRow(const char*& q, const char* end, std::size_t cols, int* row) {
    if ((kMayEnd && q >= end) || *q != '[') return false;
    ++q;
    for (std::size_t c = 0; c < cols; ++c)
        if (!CompactInt<kMayEnd>(q, end, c + 1 == cols, row[c])) return false;
    return true;
}

// The same for a row of kCols numbers (a level's block rows), its columns unrolled: each
// column's branches are its own, so the lengths of its numbers are predicted by column.
template <std::size_t kCols, bool kMayEnd, std::size_t... C>
bool FixedIntRow(const char*& q, const char* end, int* row, std::index_sequence<C...>) {
    if ((kMayEnd && q >= end) || *q != '[') return false;
    ++q;
    return (CompactInt<kMayEnd>(q, end, C + 1 == kCols, row[C]) && ...);
}

template <bool kMayEnd>
bool AnyIntRow(const char*& q, const char* end, std::size_t cols, int* row) {
    constexpr std::size_t kLevelCols = 14;
    if (cols == kLevelCols)
        return FixedIntRow<kLevelCols, kMayEnd>(q, end, row, std::make_index_sequence<kLevelCols>{});
    return CompactIntRow<kMayEnd>(q, end, cols, row);
}

} // namespace

void Reader::ReadIntTable(std::vector<int>& data, std::size_t& rows, std::size_t& cols) {
    Enter('[', "an array");
    SkipWs();
    if (p_ < end_ && *p_ == ']') {
        ++p_;
        --depth_;
        return;
    }
    if (depth_ + 1 > kMaxDepth) Enter('[', "an array");  // reports the depth error
    // The hot loop works on a local cursor; p_ is brought up to date before any error.
    const char* p = p_;
    const char* const end = end_;
    // Saved tables have no white space: one comparison rules it out.
    auto ws = [&] {
        while (p < end && static_cast<unsigned char>(*p) <= ' ' &&
               (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    };
    // The table's values are data[0, used); past them a kept buffer may still hold its
    // old values, to be overwritten rather than cleared first.
    std::size_t used = data.size();
    auto fail = [&](const char* at, const char* why) {
        data.resize(used);
        p_ = at;
        Fail(why);
    };
    auto put = [&](int v) {
        if (used < data.size()) data[used] = v;
        else data.push_back(v);
        ++used;
    };
    constexpr std::size_t kCompactCols = 32;
    for (;;) {
        ws();
        // Rows after the first, as the writer leaves them, take the short way.
        if (rows > 0 && cols > 0 && cols <= kCompactCols) {
            // Straight into the table, grown a thousand rows at a time within the room
            // reserved below: copying each short row in would cost more than reading it.
            std::size_t filled = used;
            bool closed = false;
            for (;;) {
                if (data.size() < filled + cols)
                    data.resize(std::max(filled + cols, std::min(filled + cols * 1024, data.capacity())));
                const char* q = p;
                const bool ok = static_cast<std::size_t>(end - p) >= MaxRowBytes(cols)
                                    ? AnyIntRow<false>(q, end, cols, data.data() + filled)
                                    : AnyIntRow<true>(q, end, cols, data.data() + filled);
                if (!ok) break;
                filled += cols;
                p = q;
                ++rows;
                ws();
                if (p < end && *p == ',') {
                    ++p;
                    ws();
                    continue;
                }
                if (p < end && *p == ']') {
                    ++p;
                    closed = true;
                    break;
                }
                used = filled;
                fail(p, "expected ',' or ']' in an array");
            }
            used = filled;
            if (closed) break;
        }
        if (p >= end || *p != '[') fail(p, "expected an array");
        ++p;
        std::size_t c = 0;
        ws();
        if (p < end && *p == ']') {
            ++p;
        } else {
            for (;;) {
                ws();
                if (rows > 0 && c == cols) fail(p, "rows of a two-dimensional array differ in length");
                const char* start = p;
                const bool negative = p < end && *p == '-';
                if (negative) ++p;
                if (p >= end || static_cast<unsigned>(*p - '0') > 9) {
                    data.resize(used);
                    p_ = start;
                    ReadInt32();  // reports what is there instead of a number
                }
                std::int64_t v = *p++ - '0';
                if (v == 0) {
                    if (p < end && static_cast<unsigned>(*p - '0') <= 9) fail(start, "leading zeros in a number");
                } else {
                    int digits = 1;
                    while (p < end && static_cast<unsigned>(*p - '0') <= 9) {
                        if (++digits > 10) fail(start, "number out of range");
                        v = v * 10 + (*p++ - '0');
                    }
                }
                if (p < end && (*p == '.' || *p == 'e' || *p == 'E')) fail(start, "expected an integer");
                if (negative) v = -v;
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                    fail(start, "number out of range");
                put(static_cast<int>(v));
                ++c;
                ws();
                if (p < end && *p == ',') {
                    ++p;
                    continue;
                }
                if (p < end && *p == ']') {
                    ++p;
                    break;
                }
                fail(p, "expected ',' or ']' in an array");
            }
        }
        if (rows == 0) {
            cols = c;
            // Room for as many more rows like the first as the text can hold; pages
            // not filled are never touched.
            const std::size_t rowBytes = static_cast<std::size_t>(p - p_) + 1;
            if (cols > 0) {
                const std::size_t room = cols * (static_cast<std::size_t>(end - p) / rowBytes + 1);
                // A kept buffer has its pages mapped already (a level's table is megabytes).
                if (std::vector<int> kept = BufferPool<int>::TakeWithOldValues(room); kept.capacity() >= room) {
                    if (kept.size() < used) kept.resize(used);
                    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(used), kept.begin());
                    data.swap(kept);
                    BufferPool<int>::Give(std::move(kept));
                } else {
                    data.reserve(room);
                }
            }
        } else if (c != cols) {
            fail(p, "rows of a two-dimensional array differ in length");
        }
        ++rows;
        ws();
        if (p < end && *p == ',') {
            ++p;
            continue;
        }
        if (p < end && *p == ']') {
            ++p;
            break;
        }
        fail(p, "expected ',' or ']' in an array");
    }
    data.resize(used);
    p_ = p;
    --depth_;
}

void Reader::ScanNumber(bool& integral) {
    const char* start = p_;
    integral = true;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') {
        p_ = start;
        Fail("expected a number");
    }
    if (*p_ == '0') {
        ++p_;
        if (p_ < end_ && *p_ >= '0' && *p_ <= '9') Fail("leading zeros in a number");
    } else {
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ < end_ && *p_ == '.') {
        integral = false;
        ++p_;
        if (p_ >= end_ || *p_ < '0' || *p_ > '9') Fail("expected digits after '.'");
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        integral = false;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ >= end_ || *p_ < '0' || *p_ > '9') Fail("expected digits in an exponent");
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
}

namespace {
template <class F>
bool NonFiniteFromText(const std::string& text, F& v) {
    if (text == "NaN") v = std::numeric_limits<F>::quiet_NaN();
    else if (text == "Infinity") v = std::numeric_limits<F>::infinity();
    else if (text == "-Infinity") v = -std::numeric_limits<F>::infinity();
    else return false;
    return true;
}
} // namespace

namespace {
// A short decimal without exponent, as the writer leaves most floats ("0.5", "120.0"):
// its digits m and fraction length k give m / 10^k, one correctly rounded float
// division of two exact floats (m at most 2^24, k at most 10), the same value a full
// conversion gives. False for any other number text.
bool QuickFloat(const char* p, const char* end, float& out) {
    static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::uint32_t m = 0;
    int digits = 0, fraction = -1;
    for (; p < end; ++p) {
        if (*p == '.') {
            fraction = 0;
            continue;
        }
        const unsigned d = static_cast<unsigned>(*p - '0');
        if (d > 9 || ++digits > 8) return false;  // an exponent, or more digits than checked below
        m = m * 10 + d;
        if (fraction >= 0) ++fraction;
    }
    if (m > (1u << 24) || fraction > 10) return false;
    const float v = static_cast<float>(m) / kPow10[fraction < 0 ? 0 : fraction];
    out = negative ? -v : v;
    return true;
}
} // namespace

float Reader::ReadFloat() {
    if (TryNull()) Fail("null is not a valid number");
    if (p_ < end_ && *p_ == '"') {
        std::string text;
        ReadString(text);
        float v;
        if (!NonFiniteFromText(text, v)) Fail("expected a number");
        return v;
    }
    const char* start = p_;
    bool integral;
    ScanNumber(integral);
    if (float quick; QuickFloat(start, p_, quick)) return quick;
    float v = 0;
    auto res = std::from_chars(start, p_, v);
    if (res.ec == std::errc::result_out_of_range) {
        // Below the smallest float it reads as zero; above the largest it does not fit.
        double d = 0;
        auto rd = std::from_chars(start, p_, d);
        if (rd.ec == std::errc() && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
        bool tiny = false;
        for (const char* c = start; c != p_; ++c)
            if ((*c == 'e' || *c == 'E') && c + 1 != p_ && c[1] == '-') tiny = true;
        if (!tiny) Fail("number too large for a float");
        return *start == '-' ? -0.0f : 0.0f;
    }
    if (res.ec != std::errc()) Fail("expected a number");
    return v;
}

double Reader::ReadDouble() {
    if (TryNull()) Fail("null is not a valid number");
    if (p_ < end_ && *p_ == '"') {
        std::string text;
        ReadString(text);
        double v;
        if (!NonFiniteFromText(text, v)) Fail("expected a number");
        return v;
    }
    const char* start = p_;
    bool integral;
    ScanNumber(integral);
    double v = 0;
    auto res = std::from_chars(start, p_, v);
    if (res.ec == std::errc::result_out_of_range) {
        bool tiny = false;
        for (const char* c = start; c != p_; ++c)
            if ((*c == 'e' || *c == 'E') && c + 1 != p_ && c[1] == '-') tiny = true;
        if (!tiny) Fail("number too large for a double");
        return *start == '-' ? -0.0 : 0.0;
    }
    if (res.ec != std::errc()) Fail("expected a number");
    return v;
}

namespace {

void AppendUtf8(std::string& out, std::uint32_t cp) { kvx::Utf8::Append(out, static_cast<char32_t>(cp)); }

constexpr std::uint32_t kReplacement = 0xFFFD;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Copies one UTF-8 sequence starting at p (a byte >= 0x80); an ill-formed one (its
// maximal prefix) becomes one U+FFFD.
const char* CopyUtf8Sequence(const char* p, const char* end, std::string& out) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const unsigned char lead = u[0];
    int need;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) need = 1;
    else if (lead == 0xE0) need = 2, lo = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC) need = 2;
    else if (lead == 0xED) need = 2, hi = 0x9F;
    else if (lead >= 0xEE && lead <= 0xEF) need = 2;
    else if (lead == 0xF0) need = 3, lo = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) need = 3;
    else if (lead == 0xF4) need = 3, hi = 0x8F;
    else {
        AppendUtf8(out, kReplacement);
        return p + 1;
    }
    int i = 1;
    for (; i <= need; ++i) {
        if (p + i >= end) break;
        const unsigned char c = u[i];
        if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF)) break;
    }
    if (i <= need) {
        AppendUtf8(out, kReplacement);
        return p + i;
    }
    out.append(p, static_cast<std::size_t>(need + 1));
    return p + need + 1;
}

} // namespace

// Reads the rest of a string after its opening quote.
namespace {
void ReadStringBody(const char*& p, const char* end, std::string& out, const Reader& r) {
    for (;;) {
        const char* run = p;
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\' || c >= 0x80) break;
            ++p;
        }
        out.append(run, p);
        if (p >= end) r.Fail("unterminated string");
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            ++p;
            return;
        }
        if (c >= 0x80) {
            p = CopyUtf8Sequence(p, end, out);
            continue;
        }
        // Escape sequence.
        ++p;
        if (p >= end) r.Fail("unterminated string");
        const char e = *p++;
        switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            auto hex4 = [&](const char* q) -> int {
                if (end - q < 4) return -1;
                int v = 0;
                for (int k = 0; k < 4; ++k) {
                    int d = HexDigit(q[k]);
                    if (d < 0) return -1;
                    v = v * 16 + d;
                }
                return v;
            };
            int cp = hex4(p);
            if (cp < 0) r.Fail("bad \\u escape in a string");
            p += 4;
            std::uint32_t code = static_cast<std::uint32_t>(cp);
            if (code >= 0xD800 && code <= 0xDBFF) {
                int low = (end - p >= 6 && p[0] == '\\' && p[1] == 'u') ? hex4(p + 2) : -1;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
                    p += 6;
                } else {
                    code = kReplacement;
                }
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                code = kReplacement;
            }
            AppendUtf8(out, code);
            break;
        }
        default: r.Fail("bad escape in a string");
        }
    }
}

} // namespace

void Reader::ReadString(std::string& out) {
    SkipWs();
    if (TryNull()) Fail("null is not a valid text here");
    if (p_ >= end_ || *p_ != '"') Fail("expected a string");
    ++p_;
    out.clear();
    ReadStringBody(p_, end_, out, *this);
}

std::string_view Reader::ReadKey() {
    if (p_ >= end_ || *p_ != '"') Fail("expected a member name");
    ++p_;
    // Plain ASCII names need no copy. Eight bytes at a time up to the first quote,
    // backslash or byte of 0x80 and above.
    const char* start = p_;
    const char* q = p_;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
        auto zeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
        while (end_ - q >= 8) {
            std::uint64_t w;
            std::memcpy(&w, q, 8);
            const std::uint64_t special = (w & kHigh) | zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\'));
            if (special) {
                q += std::countr_zero(special) / 8;
                break;
            }
            q += 8;
        }
    }
    while (q < end_) {
        const auto c = static_cast<unsigned char>(*q);
        if (c == '"' || c == '\\' || c >= 0x80) break;
        ++q;
    }
    if (q < end_ && *q == '"') {
        p_ = q + 1;
        return std::string_view(start, static_cast<std::size_t>(q - start));
    }
    keyBuf_.clear();
    ReadStringBody(p_, end_, keyBuf_, *this);
    return keyBuf_;
}

namespace {

// The end of a JSON number starting at p, or null when the text there is not one.
const char* NumberEnd(const char* p, const char* end) {
    auto digit = [&](const char* q) { return q < end && static_cast<unsigned>(*q - '0') <= 9; };
    if (p < end && *p == '-') ++p;
    if (!digit(p)) return nullptr;
    if (*p == '0') {
        ++p;
        if (digit(p)) return nullptr;
    } else {
        while (digit(p)) ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        if (!digit(p)) return nullptr;
        while (digit(p)) ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        if (!digit(p)) return nullptr;
        while (digit(p)) ++p;
    }
    return p;
}

} // namespace

void Reader::SkipValue() {
    SkipWs();
    if (p_ >= end_) Fail("expected a value");
    switch (*p_) {
    case '{': ReadObject([&](std::string_view) { SkipValue(); }); return;
    case '[':
        // Skipped areas are mostly long runs of numbers: those are checked in a tight
        // loop, anything else (and any error) goes through the full reader.
        ReadArray([&] {
            SkipWs();
            const char* p = p_;
            bool any = false;
            for (;;) {
                const char* next = p < end_ && (*p == '-' || static_cast<unsigned>(*p - '0') <= 9) ? NumberEnd(p, end_)
                                                                                                   : nullptr;
                if (!next) break;
                any = true;
                p_ = p = next;  // after a whole number; the array goes on from here
                while (p < end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
                if (p >= end_ || *p != ',') break;
                ++p;
                while (p < end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
            }
            if (!any) SkipValue();
        });
        return;
    case '"': {
        std::string scratch;
        ReadString(scratch);
        return;
    }
    case 't':
    case 'f': ReadBool(); return;
    case 'n':
        if (!TryNull()) Fail("expected a value");
        return;
    default: {
        bool integral;
        ScanNumber(integral);
    }
    }
}

// ---- helpers ------------------------------------------------------------------------

bool NameEqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool DecodeBytes(std::string_view text, Bytes& out, std::string& error) {
    return kvx::Base64::Decode(text, out, error);
}

std::string EncodeBytes(const Bytes& bytes) { return kvx::Base64::Encode(bytes); }

} // namespace Json
