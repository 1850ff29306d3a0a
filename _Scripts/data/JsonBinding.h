#pragma once
// JSON binding of saved records: one member list per record drives writing,
// reading and deep equality, so no record has JSON code of its own.
//
// A record lists its members once, in stored order (public fields in declaration
// order, then public properties), in a static Members() function:
//
//     static auto Members() {
//         return std::make_tuple(
//             Json::Field("type", &Placement::type),
//             ...
//             // a getter-only list or dictionary: filled in place when read
//             Json::Collection("Modifiers", [](auto& p) -> auto& { return p.modifiers; }),
//             // a property with getter and setter: read as a new value, then set
//             Json::Property("OtherPos", [](const Placement& p) { return p.OtherPos(); },
//                            [](Placement& p, kvx::Vector2Int v) { p.SetOtherPos(v); }),
//             // a property without setter: written, skipped when read
//             Json::ReadOnly("Count", [](const Foo& f) { return f.Count(); }));
//     }
//
// A type that cannot carry Members() (an engine type) specialises Json::Binding<T>.
// A Collection getter is called on const objects when writing, so a lazily created
// collection needs a `mutable` field. A property whose value is a list or a dictionary
// is declared with Collection even when it has a setter (it is filled in place).
//
// Value types and their JSON form:
//   bool, integers, enumerations (as numbers), float, double
//   std::string (null is a read error), std::optional<T> and std::unique_ptr<T> (nullable)
//   Json::Bytes (std::vector<std::uint8_t>): a Base64 string, replaced when read
//   std::vector<T>: a list, appended to in place when read; null empties it
//   Json::Array<T>: an array, replaced when read; null empties it
//   std::array<T, N> (nested for several dimensions): a fixed shape; any other shape is a read error
//   Json::Table<T>: a rectangular two-dimensional array of any size, replaced when read
//   OrderedDictionary<K, V> with K text, integer or enumeration: an object in table order,
//     filled in place when read (each entry replaced by key; a null text value reads
//     as the empty text); enumeration keys by
//     member name, which needs a JsonEnumNames(E) function found beside the enumeration
//   records (nested objects by the same rules); null for a record that is not nullable
//     is a read error, also inside a list
//
// Writing: compact, members in list order; floats as the shortest text that reads back
// to the same value, a whole number written without exponent gets ".0"; strings escape
// only '"', '\', the control characters below 32 and U+0085, U+2028, U+2029 (everything
// else is raw UTF-8); non-finite floats are the strings "NaN", "Infinity", "-Infinity".
//
// Reading: a member is matched by exact name, then by name ignoring letter case;
// unknown members are skipped; a record starts from its default constructor and a
// nested record or property value is a new default value filled from the JSON.
// Malformed JSON, a wrong kind of value, null into a number, bool, enumeration or text,
// a number out of range, nesting deeper than Json::kMaxDepth: a read error whose text
// says what and where. Strings are made valid UTF-8 (ill-formed bytes become U+FFFD).
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "_Scripts/data/OrderedDictionary.h"

namespace Json {

// Objects and arrays nested deeper than this are refused (hostile files cannot
// exhaust the stack of the reader or of the recursive copies of the records).
inline constexpr int kMaxDepth = 100;

using Text = std::optional<std::string>;
using Bytes = std::vector<std::uint8_t>;

// An array: replaced as a whole when read (a std::vector member is appended to).
template <class T>
struct Array : std::vector<T> {
    using std::vector<T>::vector;
};

// A rectangular two-dimensional array, rows outermost.
template <class T>
struct Table {
    std::size_t rows = 0, cols = 0;
    std::vector<T> data;

    Table() = default;
    Table(std::size_t r, std::size_t c) : rows(r), cols(c), data(r * c) {}
    T& operator()(std::size_t r, std::size_t c) { return data[r * cols + c]; }
    const T& operator()(std::size_t r, std::size_t c) const { return data[r * cols + c]; }
    // An empty table stores no column count, so all empty tables are equal.
    bool operator==(const Table& o) const {
        if (rows == 0 || o.rows == 0) return rows == o.rows;
        return rows == o.rows && cols == o.cols && data == o.data;
    }
};

template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

// ---- member descriptors ---------------------------------------------------------

template <class C, class T>
struct FieldDesc {
    std::string_view name;
    T C::*member;
};
template <class G>
struct CollectionDesc {
    std::string_view name;
    G get;
};
template <class G, class S>
struct PropertyDesc {
    std::string_view name;
    G get;
    S set;  // std::nullptr_t: no setter
};

template <class C, class T>
constexpr FieldDesc<C, T> Field(std::string_view name, T C::*member) {
    return {name, member};
}
template <class G>
constexpr CollectionDesc<G> Collection(std::string_view name, G get) {
    return {name, get};
}
template <class G, class S>
constexpr PropertyDesc<G, S> Property(std::string_view name, G get, S set) {
    return {name, get, set};
}
template <class G>
constexpr PropertyDesc<G, std::nullptr_t> ReadOnly(std::string_view name, G get) {
    return {name, get, nullptr};
}

template <class T, class = void>
struct Binding {};
template <class T>
struct Binding<T, std::void_t<decltype(T::Members())>> {
    static auto Members() { return T::Members(); }
};

template <class T>
concept Record = requires { Binding<T>::Members(); };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { JsonEnumNames(e); };

// ---- low-level writer and reader ------------------------------------------------

class Writer {
public:
    Writer() : Writer(std::string()) {}
    // Writes over the memory of `buffer` (its old text is dropped), so that a buffer kept
    // between calls lends its room to the next text.
    explicit Writer(std::string buffer);
    // The write position points into the buffer (a short one lies inside the writer).
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // The text written so far; the writer is empty afterwards.
    std::string Finish();
    // Hands the buffer back at its full size, the text being its first characters (their
    // count is returned): a buffer kept between calls then gives its room to the next
    // writer without being cleared. The writer is empty afterwards.
    std::size_t Keep(std::string& buffer);

    void Raw(char c) {
        *Room(1) = c;
        ++p_;
    }
    void Raw(std::string_view s) {
        char* o = Room(s.size());
        std::memcpy(o, s.data(), s.size());
        p_ = o + s.size();
    }
    // The name of a record member with its quotes and colon, after a comma unless first.
    void Key(std::string_view name, bool first) {
        char* o = Room(name.size() + 4);
        if (!first) *o++ = ',';
        *o++ = '"';
        std::memcpy(o, name.data(), name.size());
        o += name.size();
        *o++ = '"';
        *o++ = ':';
        p_ = o;
    }
    void Int(std::int64_t v);
    void UInt(std::uint64_t v);
    void Float(float v);
    void Double(double v);
    void Bool(bool v) { Raw(v ? std::string_view("true") : std::string_view("false")); }
    void Null() { Raw(std::string_view("null")); }
    void String(std::string_view s);
    // A two-dimensional integer array (the bulk of a level), written row by row.
    void IntTable(const int* data, std::size_t rows, std::size_t cols);
    // One row of such an array, after a comma unless first.
    void IntRow(const int* row, std::size_t cols, bool first);

private:
    // Room for `n` more characters at the write position.
    char* Room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) Grow(n);
        return p_;
    }
    void Grow(std::size_t n);

    // Kept at its full size while writing; the text is [data, p_).
    std::string buf_;
    char* p_;
    char* end_;
};

class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    explicit Reader(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    void SkipWs() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool AtEnd() {
        SkipWs();
        return p_ == end_;
    }
    // Consumes a null literal when one comes next.
    bool TryNull();
    bool ReadBool();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    float ReadFloat();
    double ReadDouble();
    void ReadString(std::string& out);
    void SkipValue();
    // A rectangular two-dimensional integer array (the bulk of a level), appended to `data`.
    void ReadIntTable(std::vector<int>& data, std::size_t& rows, std::size_t& cols);

    // Calls onMember(key) for each member; onMember must consume the value.
    template <class F>
    void ReadObject(F&& onMember) {
        Enter('{', "an object");
        SkipWs();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            --depth_;
            return;
        }
        for (;;) {
            SkipWs();
            std::string_view key = ReadKey();
            SkipWs();
            Expect(':');
            onMember(key);
            SkipWs();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                break;
            }
            Fail("expected ',' or '}' in an object");
        }
        --depth_;
    }
    // Calls onElement() for each element; onElement must consume the value.
    template <class F>
    void ReadArray(F&& onElement) {
        Enter('[', "an array");
        SkipWs();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            --depth_;
            return;
        }
        for (;;) {
            onElement();
            SkipWs();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                break;
            }
            Fail("expected ',' or ']' in an array");
        }
        --depth_;
    }

    [[noreturn]] void Fail(std::string_view what) const;

private:
    void Enter(char open, const char* what);
    void Expect(char c) {
        if (p_ >= end_ || *p_ != c) ExpectFailed(c);
        ++p_;
    }
    [[noreturn]] void ExpectFailed(char c) const;
    std::string_view ReadKey();
    void ScanNumber(bool& integral);
    int ReadInt32();

    const char* begin_;
    const char* p_;
    const char* end_;
    int depth_ = 0;
    std::string keyBuf_;
};

// Case-insensitive comparison of member names (ASCII letters).
bool NameEqualsIgnoreCase(std::string_view a, std::string_view b);

// Text form of a Base64 decode, shared by the byte-array reader.
bool DecodeBytes(std::string_view text, Bytes& out, std::string& error);
std::string EncodeBytes(const Bytes& bytes);

// ---- type traits ------------------------------------------------------------------

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<Array<T>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsTable : std::false_type {};
template <class T>
struct IsTable<Table<T>> : std::true_type {};
template <class T>
struct IsDictionary : std::false_type {};
template <class K, class V, class H>
struct IsDictionary<OrderedDictionary<K, V, H>> : std::true_type {};

template <class T>
inline constexpr bool kIsBytes = std::is_same_v<T, Bytes>;
// Lists and dictionaries are filled in place; everything else receives a new value.
template <class T>
inline constexpr bool kFillsInPlace = (IsVector<T>::value && !kIsBytes<T>) || IsDictionary<T>::value;

template <class T>
inline constexpr bool kDependentFalse = false;

// ---- writing ------------------------------------------------------------------

template <class T>
void WriteValue(Writer& w, const T& v);

template <class K>
void WriteKey(Writer& w, const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        w.String(key);
    } else if constexpr (NamedEnum<K>) {
        std::string_view name;
        for (const auto& n : JsonEnumNames(key))
            if (n.value == key) name = n.name;
        if (!name.empty()) w.String(name);
        else w.String(std::to_string(static_cast<std::int64_t>(key)));
    } else if constexpr (std::is_enum_v<K> || std::is_integral_v<K>) {
        w.String(std::to_string(static_cast<std::int64_t>(key)));
    } else {
        static_assert(kDependentFalse<K>, "dictionary keys are text, integers or enumerations");
    }
    w.Raw(':');
}

template <class Obj, class D>
void WriteMemberValue(Writer& w, const Obj& obj, const D& d) {
    if constexpr (requires { obj.*(d.member); }) {
        WriteValue(w, obj.*(d.member));
    } else {
        WriteValue(w, d.get(obj));
    }
}

template <class T>
void WriteRecord(Writer& w, const T& obj) {
    w.Raw('{');
    bool first = true;
    std::apply(
        [&](const auto&... d) {
            ((w.Key(d.name, first), first = false, WriteMemberValue(w, obj, d)), ...);
        },
        Binding<T>::Members());
    w.Raw('}');
}

// A record by its member list, except that `own(w, name)` may write the value of the
// member `name` itself and return true: for a value the record does not hold, such as
// one written straight from another form of the data.
template <class T, class F>
void WriteRecordWith(Writer& w, const T& obj, F&& own) {
    w.Raw('{');
    bool first = true;
    std::apply(
        [&](const auto&... d) {
            ((w.Key(d.name, first), first = false, (void)(own(w, d.name) || (WriteMemberValue(w, obj, d), true))), ...);
        },
        Binding<T>::Members());
    w.Raw('}');
}

template <class Seq>
void WriteSequence(Writer& w, const Seq& seq) {
    w.Raw('[');
    bool first = true;
    for (const auto& e : seq) {
        if (!first) w.Raw(',');
        first = false;
        WriteValue(w, e);
    }
    w.Raw(']');
}

template <class T>
void WriteValue(Writer& w, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        w.Bool(v);
    } else if constexpr (std::is_enum_v<T>) {
        w.Int(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        w.Int(v);
    } else if constexpr (std::is_integral_v<T>) {
        w.UInt(v);
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(v);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.String(v);
    } else if constexpr (IsOptional<T>::value || IsUniquePtr<T>::value) {
        if (v) WriteValue(w, *v);
        else w.Null();
    } else if constexpr (kIsBytes<T>) {
        w.String(EncodeBytes(v));
    } else if constexpr (IsVector<T>::value || IsArray<T>::value || IsStdArray<T>::value) {
        WriteSequence(w, v);
    } else if constexpr (std::is_same_v<T, Table<int>>) {
        w.IntTable(v.data.data(), v.rows, v.cols);
    } else if constexpr (IsTable<T>::value) {
        w.Raw('[');
        for (std::size_t r = 0; r < v.rows; ++r) {
            if (r) w.Raw(',');
            w.Raw('[');
            for (std::size_t c = 0; c < v.cols; ++c) {
                if (c) w.Raw(',');
                WriteValue(w, v(r, c));
            }
            w.Raw(']');
        }
        w.Raw(']');
    } else if constexpr (IsDictionary<T>::value) {
        w.Raw('{');
        bool first = true;
        for (const auto& [key, value] : v) {
            if (!first) w.Raw(',');
            first = false;
            WriteKey(w, key);
            WriteValue(w, value);
        }
        w.Raw('}');
    } else if constexpr (Record<T>) {
        WriteRecord(w, v);
    } else {
        static_assert(kDependentFalse<T>, "type has no JSON binding");
    }
}

// ---- reading ------------------------------------------------------------------

template <class T>
void ReadValue(Reader& r, T& v);

template <class K>
K ReadKeyAs(Reader& r, std::string_view text) {
    if constexpr (std::is_same_v<K, std::string>) {
        return std::string(text);
    } else {
        if constexpr (NamedEnum<K>) {
            for (const auto& n : JsonEnumNames(K{})) {
                if (n.name == text) return n.value;
            }
            for (const auto& n : JsonEnumNames(K{})) {
                if (NameEqualsIgnoreCase(n.name, text)) return n.value;
            }
        }
        // Decimal digits with an optional sign.
        std::int64_t value = 0;
        std::size_t i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        if (i == text.size() || text.size() - i > 18) r.Fail("dictionary key is not a valid key: " + std::string(text));
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') r.Fail("dictionary key is not a valid key: " + std::string(text));
            value = value * 10 + (text[i] - '0');
        }
        if (negative) value = -value;
        using Num = std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>;
        using N = typename Num::type;
        if (value < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
            (value > 0 && static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<N>::max())))
            r.Fail("dictionary key out of range: " + std::string(text));
        return static_cast<K>(value);
    }
}

// Exact comparison of member names, short enough to compare in line.
inline bool NameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

template <class Obj, class D>
bool TryReadMember(Reader& r, Obj& obj, const D& d, std::string_view key, bool exact) {
    if (exact ? !NameEquals(d.name, key) : !NameEqualsIgnoreCase(d.name, key)) return false;
    if constexpr (requires { obj.*(d.member); }) {
        ReadValue(r, obj.*(d.member));
    } else if constexpr (requires { d.set; }) {
        if constexpr (std::is_same_v<std::decay_t<decltype(d.set)>, std::nullptr_t>) {
            r.SkipValue();
        } else {
            std::decay_t<decltype(d.get(std::as_const(obj)))> value{};
            ReadValue(r, value);
            d.set(obj, std::move(value));
        }
    } else {
        // Collection: a null cannot replace a getter-only collection.
        if (r.TryNull()) return true;
        ReadValue(r, d.get(obj));
    }
    return true;
}

// Matches a member name: first the member after the last one matched (files list
// members in order), then every member by exact name, then ignoring letter case.
template <class T, class Members, std::size_t... I>
bool ReadNamedMember(Reader& r, T& obj, const Members& m, std::string_view key, std::size_t& next,
                     std::index_sequence<I...>) {
    auto matched = [&](std::size_t i) {
        next = i + 1;
        return true;
    };
    return ((I == next && TryReadMember(r, obj, std::get<I>(m), key, true) && matched(I)) || ...) ||
           ((I != next && TryReadMember(r, obj, std::get<I>(m), key, true) && matched(I)) || ...) ||
           ((TryReadMember(r, obj, std::get<I>(m), key, false) && matched(I)) || ...);
}

template <class T>
void ReadRecordMembers(Reader& r, T& obj) {
    const auto members = Binding<T>::Members();
    constexpr std::size_t kCount = std::tuple_size_v<std::decay_t<decltype(members)>>;
    std::size_t next = 0;
    r.ReadObject([&](std::string_view key) {
        if (!ReadNamedMember(r, obj, members, key, next, std::make_index_sequence<kCount>{})) r.SkipValue();
    });
}

// ReadValue of a value just made by its default constructor: a record is not made anew.
template <class T>
void ReadNewValue(Reader& r, T& v) {
    if constexpr (Record<T>) {
        if (r.TryNull()) r.Fail("null is not a valid record here");
        ReadRecordMembers(r, v);
    } else {
        ReadValue(r, v);
    }
}

template <class T>
void ReadValue(Reader& r, T& v) {
    if constexpr (IsOptional<T>::value) {
        using U = typename T::value_type;
        if (r.TryNull()) {
            v.reset();
            return;
        }
        if (!v || !kFillsInPlace<U>) {
            v.emplace();
            ReadNewValue(r, *v);
        } else {
            ReadValue(r, *v);
        }
    } else if constexpr (IsUniquePtr<T>::value) {
        using U = typename T::element_type;
        if (r.TryNull()) {
            v.reset();
            return;
        }
        if (!v || !kFillsInPlace<U>) {
            v = std::make_unique<U>();
            ReadNewValue(r, *v);
        } else {
            ReadValue(r, *v);
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        v = r.ReadBool();
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        using N = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if constexpr (std::is_signed_v<N>) {
            std::int64_t n = r.ReadInt64();
            if (n < std::numeric_limits<N>::min() || n > std::numeric_limits<N>::max()) r.Fail("number out of range");
            v = static_cast<T>(n);
        } else {
            std::uint64_t n = r.ReadUInt64();
            if (n > std::numeric_limits<N>::max()) r.Fail("number out of range");
            v = static_cast<T>(n);
        }
    } else if constexpr (std::is_same_v<T, float>) {
        v = r.ReadFloat();
    } else if constexpr (std::is_same_v<T, double>) {
        v = r.ReadDouble();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (r.TryNull()) r.Fail("null is not a valid text here");
        r.ReadString(v);
    } else if constexpr (kIsBytes<T>) {
        if (r.TryNull()) {
            v.clear();
            return;
        }
        std::string text, error;
        r.ReadString(text);
        if (!DecodeBytes(text, v, error)) r.Fail(error);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        if (IsArray<T>::value) v.clear();
        if (r.TryNull()) {
            v.clear();
            return;
        }
        using E = typename T::value_type;
        if constexpr (std::is_arithmetic_v<E>) {
            // Through a small buffer: a short list (an object's options) costs one
            // allocation of its own size rather than one per doubling.
            E buffer[16];
            std::size_t n = 0;
            r.ReadArray([&] {
                if (n == std::size(buffer)) {
                    v.insert(v.end(), buffer, buffer + n);
                    n = 0;
                }
                ReadValue(r, buffer[n++]);
            });
            v.insert(v.end(), buffer, buffer + n);
        } else {
            r.ReadArray([&] { ReadNewValue(r, v.emplace_back()); });
        }
    } else if constexpr (IsStdArray<T>::value) {
        if (r.TryNull()) r.Fail("null is not a valid array here");
        std::size_t n = 0;
        r.ReadArray([&] {
            if (n == v.size()) r.Fail("array longer than its fixed length " + std::to_string(v.size()));
            ReadValue(r, v[n++]);
        });
        if (n != v.size()) r.Fail("array shorter than its fixed length " + std::to_string(v.size()));
    } else if constexpr (std::is_same_v<T, Table<int>>) {
        v = T{};
        if (r.TryNull()) return;
        r.ReadIntTable(v.data, v.rows, v.cols);
    } else if constexpr (IsTable<T>::value) {
        v = T{};
        if (r.TryNull()) return;
        r.ReadArray([&] {
            std::size_t c = 0;
            r.ReadArray([&] {
                if (v.rows > 0 && c == v.cols) r.Fail("rows of a two-dimensional array differ in length");
                ReadValue(r, v.data.emplace_back());
                ++c;
            });
            if (v.rows == 0) v.cols = c;
            else if (c != v.cols) r.Fail("rows of a two-dimensional array differ in length");
            ++v.rows;
        });
    } else if constexpr (IsDictionary<T>::value) {
        using K = typename T::key_type;
        using V = typename T::mapped_type;
        if (r.TryNull()) {
            v.Clear();
            return;
        }
        r.ReadObject([&](std::string_view keyText) {
            K key = ReadKeyAs<K>(r, keyText);
            V value{};
            // A table of texts may hold absent texts (written as null); the entry is
            // kept with an empty text rather than failing the whole record.
            if constexpr (std::is_same_v<V, std::string>) {
                if (!r.TryNull()) ReadValue(r, value);
            } else {
                ReadValue(r, value);
            }
            v.Set(key, std::move(value));
        });
    } else if constexpr (Record<T>) {
        if (r.TryNull()) r.Fail("null is not a valid record here");
        v = T{};
        ReadRecordMembers(r, v);
    } else {
        static_assert(kDependentFalse<T>, "type has no JSON binding");
    }
}

// ---- equality -------------------------------------------------------------------

template <class T>
bool EqualValue(const T& a, const T& b);

template <class Obj, class D>
bool EqualMember(const Obj& a, const Obj& b, const D& d) {
    if constexpr (requires { a.*(d.member); }) return EqualValue(a.*(d.member), b.*(d.member));
    else return EqualValue(d.get(a), d.get(b));
}

template <class T>
bool EqualValue(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    } else if constexpr (IsOptional<T>::value || IsUniquePtr<T>::value) {
        if (!a || !b) return !a && !b;
        return EqualValue(*a, *b);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value || IsStdArray<T>::value) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!EqualValue(a[i], b[i])) return false;
        return true;
    } else if constexpr (IsTable<T>::value) {
        if (a.rows == 0 || b.rows == 0) return a.rows == b.rows; // empty tables store no column count
        return a.rows == b.rows && a.cols == b.cols && EqualValue(a.data, b.data);
    } else if constexpr (IsDictionary<T>::value) {
        if (a.Count() != b.Count()) return false;
        auto ib = b.begin();
        for (const auto& [key, value] : a) {
            const auto& [kb, vb] = *ib;
            if (!(key == kb) || !EqualValue(value, vb)) return false;
            ++ib;
        }
        return true;
    } else if constexpr (Record<T>) {
        return std::apply([&](const auto&... d) { return (EqualMember(a, b, d) && ...); }, Binding<T>::Members());
    } else {
        return a == b;
    }
}

// ---- entry points -----------------------------------------------------------------

// Compact JSON of a record.
template <Record T>
std::string Write(const T& record) {
    Writer w;
    WriteRecord(w, record);
    return w.Finish();
}

template <Record T>
void WriteTo(std::string& out, const T& record) {
    Writer w(std::move(out));
    WriteRecord(w, record);
    out = w.Finish();
}

// Reads a record. Returns false with `error` set on a read error; the JSON literal
// null gives true with `out` empty.
template <Record T>
bool Read(std::string_view json, std::optional<T>& out, std::string& error) {
    out.reset();
    try {
        Reader r(json);
        if (r.TryNull()) {
            if (!r.AtEnd()) r.Fail("additional text after the JSON content");
            return true;
        }
        out.emplace();
        ReadRecordMembers(r, *out);
        if (!r.AtEnd()) r.Fail("additional text after the JSON content");
        return true;
    } catch (const ReadError& e) {
        out.reset();
        error = e.what();
        return false;
    }
}

// Deep member-wise equality of two records by their member lists (floats bit for bit).
template <Record T>
bool Equal(const T& a, const T& b) {
    return EqualValue(a, b);
}

} // namespace Json

#include "engine/core/Vector.h"

// A cell position is stored as an object with the members x and y.
template <>
struct Json::Binding<kvx::Vector2Int> {
    static auto Members() {
        return std::make_tuple(Json::Field("x", &kvx::Vector2Int::x), Json::Field("y", &kvx::Vector2Int::y));
    }
};
