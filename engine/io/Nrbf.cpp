/*
 * Turns a .NET binary-serialised object graph (NRBF) held in memory into linked values, and such
 * values into JSON text. NrbfReader::Read runs one NrbfParser over the bytes: it takes the records
 * in order, stores strings, class descriptions and objects in the document, and leaves references
 * pending until the stream has ended, when a last pass links them. The queries on NrbfObject
 * recognise lists, dictionaries and enums by their members, not by type name, and JsonOut picks
 * its output form from them. Errors travel as a thrown Failure, which Read and ToJson turn into an
 * error text.
 */
#include "engine/io/Nrbf.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/io/Base64.h"
#include "engine/io/Utf8.h"

namespace kvx {

// ---- values -----------------------------------------------------------------------

NrbfValue NrbfValue::Bool(bool b) {
    NrbfValue v;
    v.kind_ = Kind::Bool;
    v.b_ = b;
    return v;
}
NrbfValue NrbfValue::Int(std::int64_t i) {
    NrbfValue v;
    v.kind_ = Kind::Int;
    v.i_ = i;
    return v;
}
NrbfValue NrbfValue::UInt(std::uint64_t u) {
    NrbfValue v;
    v.kind_ = Kind::UInt;
    v.u_ = u;
    return v;
}
NrbfValue NrbfValue::Float(double d) {
    NrbfValue v;
    v.kind_ = Kind::Float;
    v.d_ = d;
    return v;
}
NrbfValue NrbfValue::String(const std::string* s) {
    NrbfValue v;
    // A null pointer yields a plain null value, so a value of kind String always has a string
    // behind it. The text itself is borrowed, not copied.
    if (!s) return v;
    v.kind_ = Kind::String;
    v.str_ = s;
    return v;
}
NrbfValue NrbfValue::Object(const NrbfObject* o) {
    NrbfValue v;
    if (!o) return v;
    v.kind_ = Kind::Object;
    v.obj_ = o;
    return v;
}

// Converts by kind without throwing: null, text and objects other than enums give the fallback,
// and numbers too large for the result are clamped rather than wrapped.
std::int64_t NrbfValue::AsInt64(std::int64_t fallback) const {
    switch (kind_) {
    case Kind::Bool: return b_ ? 1 : 0;
    case Kind::Int: return i_;
    case Kind::UInt:
        // An unsigned value above the signed maximum would turn negative in the cast, so it stops
        // at the maximum.
        return u_ > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u_);
    case Kind::Float:
        if (std::isnan(d_)) return fallback;
        // Casting a double outside the int64 range is undefined in C++, so the limits sit a little
        // inside 2^63 (about 9.223e18). Anything from 9.2e18 up gives the maximum; smaller values
        // lose their fraction toward zero, so -3.9 gives -3.
        if (d_ >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        if (d_ <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(d_);
    case Kind::Object:
        if (obj_->IsEnum()) {
            // An enum is an object wrapping one number, so the conversion looks one level in. An
            // inner object is refused, because a crafted or odd graph could make the member refer
            // back to its own object and recurse without end.
            const NrbfValue& inner = obj_->values[0];
            if (inner.kind_ != Kind::Object) return inner.AsInt64(fallback);
        }
        return fallback;
    default: return fallback;
    }
}

// Follows the same rules as AsInt64, but needs no clamping. Integers beyond 2^53 may be rounded to
// the nearest double.
double NrbfValue::AsDouble(double fallback) const {
    switch (kind_) {
    case Kind::Bool: return b_ ? 1 : 0;
    case Kind::Int: return static_cast<double>(i_);
    case Kind::UInt: return static_cast<double>(u_);
    case Kind::Float: return d_;
    case Kind::Object:
        if (obj_->IsEnum()) {
            const NrbfValue& inner = obj_->values[0];
            if (inner.kind_ != Kind::Object) return inner.AsDouble(fallback);
        }
        return fallback;
    default: return fallback;
    }
}

// ---- objects ----------------------------------------------------------------------

std::string_view NrbfObject::TypeName() const {
    // Arrays and objects without class information have an empty name, so callers can compare the
    // result without a separate check.
    return IsClass() && classInfo ? std::string_view(classInfo->name) : std::string_view();
}

std::string_view NrbfObject::ShortTypeName() const {
    std::string_view name = TypeName();
    // Generic arguments go first, because they contain dots and commas of their own that would
    // mislead the later searches. "Game.Box[[System.Int32, mscorlib]]" becomes "Game.Box" here and
    // "Box" after the dot step; "Game.Player+Stats" ends as "Stats".
    name = name.substr(0, name.find('['));
    name = name.substr(0, name.find(','));
    std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
    std::size_t plus = name.rfind('+');  // nested class
    if (plus != std::string_view::npos) name.remove_prefix(plus + 1);
    return name;
}

// Strips what .NET adds around a field's name. "<Score>k__BackingField", the storage of an
// automatic property, has 22 characters, of which the suffix takes 16 and the "<" one, leaving the
// 5 of "Score". A name such as "Base+hp", used for a private field of a base class, gives "hp".
// The result is a view into the argument, so it lives no longer than that text.
std::string_view NrbfObject::PlainMemberName(std::string_view stored) {
    constexpr std::string_view kBacking = ">k__BackingField";
    if (stored.size() > kBacking.size() + 1 && stored.front() == '<' && stored.ends_with(kBacking))
        return stored.substr(1, stored.size() - kBacking.size() - 1);
    std::size_t plus = stored.rfind('+');
    if (plus != std::string_view::npos && plus + 1 < stored.size()) return stored.substr(plus + 1);
    return stored;
}

// Looks for the exact stored name in a first pass and for the plain form in a second. If a class
// stores both "Base+hp" and "hp", asking for "hp" therefore finds the class's own field, whatever
// their order. The pointer leads into this object's values and is null when nothing matches.
const NrbfValue* NrbfObject::Member(std::string_view name) const {
    if (!IsClass() || !classInfo) return nullptr;
    const auto& names = classInfo->memberNames;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (names[i] == name) return &values[i];
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (PlainMemberName(names[i]) == name) return &values[i];
    return nullptr;
}

// Goes by shape: a numeric _size beside an _items that is null or an array. ListItems relies on
// this check before it dereferences either member.
bool NrbfObject::IsList() const {
    const NrbfValue* items = Member("_items");
    const NrbfValue* size = Member("_size");
    return items && size && size->IsNumber() && (items->IsNull() || (items->AsObject() && items->AsObject()->IsArray()));
}

bool NrbfObject::IsDictionary() const {
    const NrbfValue* pairs = Member("KeyValuePairs");
    if (pairs) return pairs->IsNull() || (pairs->AsObject() && pairs->AsObject()->IsArray());
    // An empty dictionary is written without its pairs.
    const NrbfValue* hashSize = Member("HashSize");
    // Requiring Comparer and Version as well keeps an unrelated class that merely has a zero
    // HashSize from being taken for a dictionary.
    return hashSize && hashSize->IsNumber() && hashSize->AsInt64() == 0 && Member("Comparer") && Member("Version");
}

// The check that there is exactly one value is what lets AsInt64, AsDouble and the JSON writer
// read values[0] without testing again.
bool NrbfObject::IsEnum() const {
    return IsClass() && classInfo && classInfo->memberNames.size() == 1 && values.size() == 1 &&
           classInfo->memberNames[0] == "value__";
}

std::span<const NrbfValue> NrbfObject::ListItems() const {
    if (!IsList()) return {};
    const NrbfObject* items = Member("_items")->AsObject();
    if (!items) return {};
    std::int64_t size = Member("_size")->AsInt64();
    if (size <= 0) return {};
    // The backing array is usually longer than the list, since it holds spare capacity: with _size
    // 3 and 4 slots, the first 3 are returned. A _size larger than the array is cut to the array's
    // length, so the span stays inside it.
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), items->values.size());
    return std::span<const NrbfValue>(items->values.data(), n);
}

std::vector<std::pair<const NrbfValue*, const NrbfValue*>> NrbfObject::DictionaryPairs() const {
    std::vector<std::pair<const NrbfValue*, const NrbfValue*>> out;
    const NrbfValue* pairsMember = IsDictionary() ? Member("KeyValuePairs") : nullptr;
    const NrbfObject* pairs = pairsMember ? pairsMember->AsObject() : nullptr;
    if (!pairs) return out;
    for (const NrbfValue& p : pairs->values) {
        // Entries that are not objects, or that lack a key or value member, are skipped, so the
        // result may be shorter than the stored array. The returned pointers lead into the pair
        // objects and keep the stored order.
        const NrbfObject* pair = p.AsObject();
        if (!pair) continue;
        const NrbfValue* key = pair->Member("key");
        const NrbfValue* value = pair->Member("value");
        if (key && value) out.emplace_back(key, value);
    }
    return out;
}

// ---- reading ----------------------------------------------------------------------

namespace {

// The numbers are the record bytes of the stream itself, so they must not be renumbered.
// ReadRecord switches on them directly.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// Also stream bytes. The parser refuses bytes above 7 before casting to this type, so those checks
// and this list have to agree.
enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
    PrimitiveArray = 7,
};

// The default matters: a class record without type information leaves every member as Object,
// which makes ReadClassMembers read each one as a full record.
struct MemberType {
    BinaryType type = BinaryType::Object;
    NrbfPrimitive primitive = NrbfPrimitive::None;
};

// The member layout of a class, shared by every instance that refers to it.
struct ClassLayout {
    // Points to the description owned by the document, while the layout itself lives only as long
    // as the parser.
    const NrbfClassInfo* info = nullptr;
    std::vector<MemberType> types;
};

// Thrown by the parser and the JSON writer, and caught in Read and ToJson, so it does not reach
// their callers.
struct Failure {
    std::string text;
};

} // namespace

// Reads one stream into one document. The position, the value budget and the id tables build up
// during Run, so a parser serves for a single run. The input bytes are borrowed and must outlive
// it.
class NrbfParser {
public:
    NrbfParser(std::span<const std::uint8_t> bytes, const NrbfLimits& limits, NrbfDocument& doc)
        : in_(bytes), limits_(limits), doc_(doc) {}

    void Run();

private:
    // A record read as a value: Null (also for a run of nulls, with `nullCount`), a
    // direct value, or a pending reference.
    struct RecordValue {
        NrbfValue value;
        std::size_t nullCount = 0;  // > 0: this many nulls
        bool end = false;           // MessageEnd
    };

    // The position is where reading stood when the problem was noticed, which is often just past
    // the field at fault.
    [[noreturn]] void Fail(const std::string& what) const {
        throw Failure{what + " at byte " + std::to_string(pos_)};
    }
    void Need(std::size_t n) const {
        // Written as a subtraction because pos_ stays at or below the input size, whereas pos_ + n
        // could overflow for a huge n.
        if (in_.size() - pos_ < n) throw Failure{"stream ends early at byte " + std::to_string(pos_)};
    }
    std::size_t Left() const { return in_.size() - pos_; }

    std::uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }
    template <class T>
    T Fixed() {
        // The stream is little-endian. Copying the bytes avoids unaligned access, and on a
        // big-endian machine they are reversed in place, which works for floats as well as
        // integers.
        Need(sizeof(T));
        T v;
        std::memcpy(&v, in_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        if constexpr (std::endian::native == std::endian::big) {
            auto* p = reinterpret_cast<std::uint8_t*>(&v);
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(p[i], p[sizeof(T) - 1 - i]);
        }
        return v;
    }
    std::int32_t I32() { return Fixed<std::int32_t>(); }
    std::int32_t Count(const char* what) {
        std::int32_t n = I32();
        // Counts are signed in the stream. Callers convert them to size_t, where a negative one
        // would turn into an enormous size.
        if (n < 0) Fail(std::string("negative ") + what);
        return n;
    }

    std::string LengthPrefixedString() {
        // The length comes in groups of seven bits, lowest first, with the top bit of each byte
        // saying that another follows. The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. The
        // fifth byte may hold only three bits, which keeps the length below 2^31.
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail("string length longer than five bytes");
            std::uint8_t b = U8();
            if (i == 4 && (b & 0xF8)) Fail("string length out of range");
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        Need(length);
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    // Texts of the graph are made valid UTF-8 (ill-formed bytes become U+FFFD), as a
    // .NET reader decodes them, so nothing downstream sees broken text.
    const std::string* StoreString(std::string s) {
        if (!Utf8::IsValid(s)) s = Utf8::Repair(s);
        // Values keep the address of the stored string, so the container must not move its
        // elements as it grows.
        doc_.strings_.push_back(std::move(s));
        return &doc_.strings_.back();
    }

    NrbfPrimitive PrimitiveType() {
        std::uint8_t t = U8();
        // This check covers only what the enumeration can hold. Types that are valid in themselves
        // but carry no inline data, Null and String, are turned away where the value would be
        // read.
        if (t == 0 || t == 4 || t > 18) Fail("unknown primitive type " + std::to_string(t));
        return static_cast<NrbfPrimitive>(t);
    }

    // Gives a lower bound, used to reject array lengths the remaining bytes cannot possibly fill.
    // Char takes one to four bytes and Decimal is length-prefixed text, so both count as 1.
    static std::size_t PrimitiveMinSize(NrbfPrimitive t) {
        switch (t) {
        case NrbfPrimitive::Double:
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime: return 8;
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single: return 4;
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16: return 2;
        default: return 1;
        }
    }

    NrbfValue Primitive(NrbfPrimitive t) {
        switch (t) {
        case NrbfPrimitive::Boolean: return NrbfValue::Bool(U8() != 0);
        case NrbfPrimitive::Byte: return NrbfValue::UInt(U8());
        case NrbfPrimitive::SByte: return NrbfValue::Int(static_cast<std::int8_t>(U8()));
        case NrbfPrimitive::Int16: return NrbfValue::Int(Fixed<std::int16_t>());
        case NrbfPrimitive::UInt16: return NrbfValue::UInt(Fixed<std::uint16_t>());
        case NrbfPrimitive::Int32: return NrbfValue::Int(Fixed<std::int32_t>());
        case NrbfPrimitive::UInt32: return NrbfValue::UInt(Fixed<std::uint32_t>());
        // Times and dates keep their raw 64 bits; no conversion to a calendar or unit takes place
        // here.
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime: return NrbfValue::Int(Fixed<std::int64_t>());
        case NrbfPrimitive::UInt64: return NrbfValue::UInt(Fixed<std::uint64_t>());
        case NrbfPrimitive::Single: return NrbfValue::Float(Fixed<float>());
        case NrbfPrimitive::Double: return NrbfValue::Float(Fixed<double>());
        case NrbfPrimitive::Char: {
            // One UTF-8 encoded character.
            std::uint8_t lead = in_.size() > pos_ ? in_[pos_] : 0;
            // The lead byte tells the length: below 0x80 one byte, 0xC0-0xDF two, 0xE0-0xEF three,
            // 0xF0-0xF7 four. Anything else, such as a stray continuation byte, gives 0 and fails.
            // Following bytes are not checked here, as StoreString repairs bad sequences.
            std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
            if (n == 0) {
                Need(1);
                Fail("invalid char");
            }
            Need(n);
            std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
            pos_ += n;
            return NrbfValue::String(StoreString(std::move(s)));
        }
        // Decimals arrive as text and stay text, so no digits are lost to a double.
        case NrbfPrimitive::Decimal: return NrbfValue::String(StoreString(LengthPrefixedString()));
        default: Fail("primitive type not allowed here");
        }
    }

    void Spend(std::size_t values) {
        // spent_ never exceeds the limit, so the subtraction cannot wrap, while adding first
        // could. Callers spend before they reserve or fill, so a short record that promises many
        // values is stopped before memory is taken.
        if (values > limits_.maxValues - spent_) Fail("too many values");
        spent_ += values;
    }

    // Callers hold the returned reference while nested records add further objects, so the
    // document's object container must keep element addresses stable.
    NrbfObject& NewObject(NrbfObject::Type type, std::int32_t id) {
        NrbfObject& o = doc_.objects_.emplace_back();
        o.type = type;
        o.id = id;
        Register(id, NrbfValue::Object(&o));
        return o;
    }
    void Register(std::int32_t id, NrbfValue v) {
        // Strings, arrays and class instances share one id space. A second use would make
        // references ambiguous, so it ends the read.
        if (!ids_.emplace(id, v).second) Fail("object id " + std::to_string(id) + " used twice");
    }

    // Reads a class's metadata and registers it under the object id it returns.
    std::pair<std::int32_t, const ClassLayout*> ReadClassInfo(bool withTypes, bool system) {
        std::int32_t id = I32();
        NrbfClassInfo& info = doc_.classes_.emplace_back();
        info.name = LengthPrefixedString();
        std::int32_t count = Count("member count");
        // Each member name takes at least its one length byte, so a count above the remaining
        // bytes cannot be honest. Checking first keeps the reserve below from asking for too much.
        if (static_cast<std::size_t>(count) > limits_.maxMembers || static_cast<std::size_t>(count) > Left())
            Fail("member count out of range");
        info.memberNames.reserve(count);
        for (std::int32_t i = 0; i < count; ++i) info.memberNames.push_back(LengthPrefixedString());
        ClassLayout layout;
        layout.info = &info;
        layout.types.resize(count);
        if (withTypes) {
            // All type bytes come first, then the extra data of those members that have any, in
            // the same order; hence two loops. For Primitive, Class, String the stream holds 0, 4,
            // 1, then a primitive type, then a class name and library id, and nothing for the
            // string.
            Need(count);
            for (auto& t : layout.types) {
                std::uint8_t b = U8();
                if (b > 7) Fail("unknown member type " + std::to_string(b));
                t.type = static_cast<BinaryType>(b);
            }
            for (auto& t : layout.types) {
                switch (t.type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    t.primitive = PrimitiveType();
                    if (t.primitive == NrbfPrimitive::Null || t.primitive == NrbfPrimitive::String)
                        Fail("primitive type not allowed for a member");
                    break;
                // The declared class names and library ids are read just to move past them; member
                // values bring their own records.
                case BinaryType::SystemClass: LengthPrefixedString(); break;
                case BinaryType::Class:
                    LengthPrefixedString();
                    I32();
                    break;
                default: break;
                }
            }
        }
        if (!system) {
            std::int32_t library = I32();
            auto it = libraries_.find(library);
            if (it != libraries_.end()) info.library = it->second;
        }
        // The layout is stored before any member is read, so a nested instance of the same class
        // can already refer to it. The pointer returned below stays valid while nested classes are
        // added, because an unordered_map keeps its elements in place when it rehashes.
        auto [it, fresh] = layouts_.emplace(id, std::move(layout));
        if (!fresh) Fail("class id " + std::to_string(id) + " used twice");
        return {id, &it->second};
    }

    // Reads the member values of a class instance.
    NrbfObject& ReadClassMembers(std::int32_t id, const ClassLayout& layout, int depth) {
        NrbfObject& o = NewObject(NrbfObject::Type::Class, id);
        o.classInfo = layout.info;
        Spend(layout.types.size());
        o.values.reserve(layout.types.size());
        for (const MemberType& t : layout.types) {
            // Primitive members lie in the stream as bare bytes without a record header, so the
            // layout alone says how to read them. Every other member is a record of its own. One
            // value is added per member, which keeps values and memberNames in step.
            if (t.type == BinaryType::Primitive) {
                o.values.push_back(Primitive(t.primitive));
            } else {
                RecordValue r = ReadRecord(depth + 1, false);
                if (r.end || r.nullCount > 1) Fail("member value is not a single value");
                o.values.push_back(r.value);
            }
        }
        return o;
    }

    // Reads `count` element records (objects, strings, nulls) into `o.values`.
    void ReadElementRecords(NrbfObject& o, std::size_t count, int depth) {
        // One record may fill many slots, so the loop counts filled slots and not records: for 10
        // elements, a string followed by a run of 9 nulls ends it after two records.
        while (o.values.size() < count) {
            RecordValue r = ReadRecord(depth + 1, true);
            if (r.end) Fail("stream ends inside an array");
            if (r.nullCount > 0) {
                // A run reaching past the end would leave more values than the array's dimensions
                // account for.
                if (r.nullCount > count - o.values.size()) Fail("null run longer than the array");
                o.values.resize(o.values.size() + r.nullCount);
            } else {
                o.values.push_back(r.value);
            }
        }
    }

    void ReadPrimitiveElements(NrbfObject& o, std::size_t count, NrbfPrimitive t) {
        if (t == NrbfPrimitive::Null || t == NrbfPrimitive::String) Fail("primitive type not allowed for an array");
        // Dividing the bytes left avoids overflow in count times size. With 100 bytes left, at
        // most 12 doubles are accepted.
        if (count > Left() / PrimitiveMinSize(t)) Fail("array longer than the stream");
        o.elementType = t;
        o.values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) o.values.push_back(Primitive(t));
    }

    NrbfObject& BinaryArray(int depth) {
        std::int32_t id = I32();
        std::uint8_t arrayType = U8();
        if (arrayType > 5) Fail("unknown array type " + std::to_string(arrayType));
        std::int32_t rank = Count("array rank");
        if (rank < 1 || rank > limits_.maxRank) Fail("array rank out of range");
        std::vector<std::int32_t> lengths(rank);
        std::size_t total = 1;
        for (auto& l : lengths) {
            l = Count("array length");
            // Tests before multiplying, so the product neither overflows nor passes the limit.
            // With a limit of 1000 and lengths 50 and 30, the second step sees 50 > 1000 / 30 = 33
            // and fails. A zero length makes the total 0 and skips the division.
            if (l != 0 && total > limits_.maxValues / static_cast<std::size_t>(l)) Fail("array too large");
            total *= static_cast<std::size_t>(l);
        }
        // Lower bounds are read and dropped, one per dimension, so elements are later addressed
        // from 0.
        if (arrayType >= 3)  // with lower bounds
            for (std::int32_t i = 0; i < rank; ++i) I32();
        std::uint8_t elem = U8();
        if (elem > 7) Fail("unknown element type " + std::to_string(elem));
        NrbfPrimitive primitive = NrbfPrimitive::None;
        switch (static_cast<BinaryType>(elem)) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: primitive = PrimitiveType(); break;
        case BinaryType::SystemClass: LengthPrefixedString(); break;
        case BinaryType::Class:
            LengthPrefixedString();
            I32();
            break;
        default: break;
        }
        Spend(total);
        NrbfObject& o = NewObject(NrbfObject::Type::Array, id);
        o.lengths = std::move(lengths);
        // For an array of primitive arrays the primitive type was read above only to move past it:
        // each element is an array record that names its own type. Elements lie flat in one
        // vector, with the last dimension varying fastest.
        if (static_cast<BinaryType>(elem) == BinaryType::Primitive) ReadPrimitiveElements(o, total, primitive);
        else ReadElementRecords(o, total, depth);
        return o;
    }

    NrbfObject& SingleArray(RecordType type, int depth) {
        std::int32_t id = I32();
        std::int32_t length = Count("array length");
        NrbfPrimitive primitive = type == RecordType::ArraySinglePrimitive ? PrimitiveType() : NrbfPrimitive::None;
        Spend(static_cast<std::size_t>(length));
        // The array is registered under its id before its elements are read, so its place among
        // the document's objects comes ahead of theirs.
        NrbfObject& o = NewObject(NrbfObject::Type::Array, id);
        o.lengths = {length};
        if (type == RecordType::ArraySinglePrimitive) ReadPrimitiveElements(o, length, primitive);
        else ReadElementRecords(o, length, depth);
        return o;
    }

    RecordValue ReadRecord(int depth, bool inArray);

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    NrbfLimits limits_;
    NrbfDocument& doc_;
    std::size_t spent_ = 0;
    std::unordered_map<std::int32_t, NrbfValue> ids_;
    std::unordered_map<std::int32_t, ClassLayout> layouts_;
    std::unordered_map<std::int32_t, std::string> libraries_;
};

// Returns one value, one run of nulls or the end mark, and recurses through class members and
// array elements with a larger depth. The depth limit therefore bounds the call stack. inArray
// tells whether the caller can accept a run of nulls.
NrbfParser::RecordValue NrbfParser::ReadRecord(int depth, bool inArray) {
    if (depth > limits_.maxDepth) Fail("records nested too deeply");
    RecordValue out;
    for (;;) {
        std::uint8_t type = U8();
        switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryLibrary: {
            std::int32_t id = I32();
            std::string name = LengthPrefixedString();
            if (!libraries_.emplace(id, std::move(name)).second) Fail("library id used twice");
            continue;  // a library record precedes the record that uses it
        }
        case RecordType::ClassWithId: {
            std::int32_t id = I32();
            std::int32_t metadata = I32();
            // The second id names an earlier object whose record carried the class description;
            // the new instance reuses that layout. The description must already have been read, as
            // this lookup is not deferred.
            auto it = layouts_.find(metadata);
            if (it == layouts_.end()) Fail("class refers to unknown metadata " + std::to_string(metadata));
            out.value = NrbfValue::Object(&ReadClassMembers(id, it->second, depth));
            return out;
        }
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
            auto rt = static_cast<RecordType>(type);
            bool withTypes = rt == RecordType::SystemClassWithMembersAndTypes || rt == RecordType::ClassWithMembersAndTypes;
            bool system = rt == RecordType::SystemClassWithMembers || rt == RecordType::SystemClassWithMembersAndTypes;
            auto [id, layout] = ReadClassInfo(withTypes, system);
            out.value = NrbfValue::Object(&ReadClassMembers(id, *layout, depth));
            return out;
        }
        case RecordType::BinaryObjectString: {
            std::int32_t id = I32();
            NrbfValue v = NrbfValue::String(StoreString(LengthPrefixedString()));
            Register(id, v);
            out.value = v;
            return out;
        }
        case RecordType::BinaryArray: out.value = NrbfValue::Object(&BinaryArray(depth)); return out;
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            out.value = NrbfValue::Object(&SingleArray(static_cast<RecordType>(type), depth));
            return out;
        case RecordType::MemberPrimitiveTyped: out.value = Primitive(PrimitiveType()); return out;
        case RecordType::MemberReference: {
            std::int32_t id = I32();
            // The target may come later in the stream, so the id is parked in the integer slot and
            // the value marked. Run replaces it once every object is known.
            out.value.pendingRef_ = true;
            out.value.i_ = id;
            return out;
        }
        case RecordType::ObjectNull: out.nullCount = 1; return out;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            if (!inArray) Fail("run of nulls outside an array");
            std::size_t n = static_cast<RecordType>(type) == RecordType::ObjectNullMultiple256
                                ? U8()
                                : static_cast<std::size_t>(Count("null count"));
            // Callers take a nullCount of 0 to mean a single value, so an empty run would wrongly
            // fill one slot.
            if (n == 0) Fail("empty run of nulls");
            out.nullCount = n;
            return out;
        }
        case RecordType::MessageEnd: out.end = true; return out;
        // Steps back so that the reported position is that of the type byte itself.
        default: pos_ -= 1; Fail("unexpected record type " + std::to_string(type));
        }
    }
}

// Checks the header, reads records up to the end mark, links the references and then sets the
// root. The order matters: the id table is complete only after the end mark.
void NrbfParser::Run() {
    if (in_.size() > limits_.maxInputBytes) Fail("stream larger than the limit");
    if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        pos_ = 0;
        Fail("no stream header");
    }
    std::int32_t rootId = I32();
    I32();  // header id
    std::int32_t major = I32();
    I32();  // minor version
    if (major != 1) Fail("unknown format version " + std::to_string(major));
    for (;;) {
        RecordValue r = ReadRecord(0, false);
        if (r.end) break;
        // A bare reference or null at top level belongs to no object, so the linking pass below
        // would not reach it; it is refused here.
        if (r.nullCount > 0 || r.value.pendingRef_ ||
            !(r.value.kind() == NrbfValue::Kind::Object || r.value.kind() == NrbfValue::Kind::String))
            Fail("top-level record is not an object");
    }
    // Resolve references without recursion: every pending value sits in a class or array.
    auto resolve = [&](NrbfValue& v) {
        if (!v.pendingRef_) return;
        auto it = ids_.find(static_cast<std::int32_t>(v.i_));
        if (it == ids_.end()) Fail("reference to unknown object " + std::to_string(v.i_));
        // The table holds only finished strings and objects, not references, so a single
        // replacement is enough. Several values may end up sharing one object, and cycles can
        // arise here.
        v = it->second;
    };
    for (NrbfObject& o : doc_.objects_)
        for (NrbfValue& v : o.values) resolve(v);
    auto root = ids_.find(rootId);
    if (root == ids_.end()) Fail("root object " + std::to_string(rootId) + " missing");
    doc_.root_ = root->second;
}

// On failure the half-built document is dropped and only the error text remains. On success the
// values point into storage the document owns, so they must not be used after it is gone.
std::optional<NrbfDocument> NrbfReader::Read(std::span<const std::uint8_t> bytes, std::string& error,
                                             const NrbfLimits& limits) {
    NrbfDocument doc;
    try {
        NrbfParser parser(bytes, limits, doc);
        parser.Run();
    } catch (const Failure& f) {
        error = f.text;
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return std::nullopt;
    }
    return doc;
}

// ---- JSON ---------------------------------------------------------------------------

namespace {

// Appends JSON to one growing string while walking the graph. The node count covers the whole
// output, whereas depth is passed down and describes the current path.
class JsonOut {
public:
    JsonOut(int maxDepth, std::size_t maxNodes) : maxDepth_(maxDepth), maxNodes_(maxNodes) {}

    void Value(const NrbfValue& v, int depth) {
        // Cycles have no other stop than this depth limit. An object referenced several times is
        // written out in full each time, so the node limit is needed too: a small graph with much
        // sharing could otherwise give a huge text.
        if (depth > maxDepth_) throw Failure{"object graph nested too deeply (a cycle?)"};
        if (++nodes_ > maxNodes_) throw Failure{"object graph too large"};
        switch (v.kind()) {
        case NrbfValue::Kind::Null: out_ += "null"; break;
        case NrbfValue::Kind::Bool: out_ += v.AsBool() ? "true" : "false"; break;
        case NrbfValue::Kind::Int: out_ += std::to_string(v.RawInt()); break;
        case NrbfValue::Kind::UInt: out_ += std::to_string(v.RawUInt()); break;
        case NrbfValue::Kind::Float: Number(v.RawFloat()); break;
        case NrbfValue::Kind::String: String(*v.AsString()); break;
        case NrbfValue::Kind::Object: Object(*v.AsObject(), depth); break;
        }
    }

    std::string& Text() { return out_; }

private:
    static std::string NumberText(double d) {
        char buf[32];
        // Seventeen significant digits are enough to read back the same double, at the price of
        // longer text: 0.1 is written as 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
    }
    void Number(double d) {
        // JSON has no literals for these values, so they are written as strings.
        if (std::isnan(d)) out_ += "\"NaN\"";
        else if (std::isinf(d)) out_ += d > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        else out_ += NumberText(d);
    }

    void String(std::string_view s) {
        // Texts are repaired when read; member and class names are not, but become keys.
        std::string repaired;
        // The repaired text needs a home that outlives the view, hence the local string declared
        // before this line.
        if (!Utf8::IsValid(s)) s = repaired = Utf8::Repair(s);
        out_ += '"';
        // The unsigned type matters: as signed chars, the bytes of multi-byte UTF-8 characters
        // would be negative and fall into the control-character branch. They pass through
        // unchanged.
        for (unsigned char c : s) {
            if (c == '"') out_ += "\\\"";
            else if (c == '\\') out_ += "\\\\";
            else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out_ += buf;
            } else out_ += static_cast<char>(c);
        }
        out_ += '"';
    }

    // JSON keys must be strings, so numbers are quoted: 5 becomes "5", true becomes "1", and an
    // enum gives the digits of its number.
    void Key(const NrbfValue& key) {
        if (const std::string* s = key.AsString()) String(*s);
        else if (key.kind() == NrbfValue::Kind::UInt) String(std::to_string(key.RawUInt()));
        else if (key.kind() == NrbfValue::Kind::Float) String(NumberText(key.RawFloat()));
        else String(std::to_string(key.AsInt64()));
    }

    // Rebuilds nesting from the flat element vector. The index is shared by all levels and
    // advances only at the innermost one, so lengths 2 and 3 with values a to f give
    // [[a,b,c],[d,e,f]].
    void Array(const NrbfObject& a, std::size_t dim, std::size_t& index, int depth) {
        out_ += '[';
        std::size_t n = static_cast<std::size_t>(a.lengths[dim]);
        for (std::size_t i = 0; i < n; ++i) {
            if (i) out_ += ',';
            if (dim + 1 < a.lengths.size()) Array(a, dim + 1, index, depth + 1);
            else Value(a.values[index++], depth + 1);
        }
        out_ += ']';
    }

    // Tries the special shapes first and falls back to a plain object. The order counts, since
    // lists, dictionaries and enums are ordinary classes in the stream and would otherwise show
    // their internal fields.
    void Object(const NrbfObject& o, int depth) {
        if (o.IsArray()) {
            if (o.lengths.size() == 1 && o.elementType == NrbfPrimitive::Byte) {
                // One-dimensional byte arrays become a single Base64 string. Their elements bypass
                // Value, so they are added to the node count here to keep the limit effective.
                nodes_ += o.values.size();
                if (nodes_ > maxNodes_) throw Failure{"object graph too large"};
                std::string bytes;
                bytes.reserve(o.values.size());
                for (const NrbfValue& v : o.values) bytes += static_cast<char>(v.RawUInt());
                out_ += '"';
                Base64::EncodeAppend(out_, bytes);
                out_ += '"';
                return;
            }
            if (o.lengths.empty() || o.values.empty()) {
                // An empty array of any rank.
                out_ += "[]";
                return;
            }
            std::size_t index = 0;
            Array(o, 0, index, depth);
            return;
        }
        if (o.IsEnum()) {
            Value(o.values[0], depth + 1);
            return;
        }
        if (o.IsList()) {
            out_ += '[';
            bool first = true;
            for (const NrbfValue& v : o.ListItems()) {
                if (!first) out_ += ',';
                first = false;
                Value(v, depth + 1);
            }
            out_ += ']';
            return;
        }
        if (o.IsDictionary()) {
            out_ += '{';
            bool first = true;
            for (const auto& [key, value] : o.DictionaryPairs()) {
                if (!first) out_ += ',';
                first = false;
                Key(*key);
                out_ += ':';
                Value(*value, depth + 1);
            }
            out_ += '}';
            return;
        }
        out_ += '{';
        const auto& names = o.classInfo->memberNames;
        for (std::size_t i = 0; i < o.values.size(); ++i) {
            if (i) out_ += ',';
            // Names and values have equal length because the parser adds one value per member.
            // Prefixes and backing-field marks are removed, so the key is the name as written in
            // the class.
            String(NrbfObject::PlainMemberName(names[i]));
            out_ += ':';
            Value(o.values[i], depth + 1);
        }
        out_ += '}';
    }

    std::string out_;
    int maxDepth_;
    std::size_t maxNodes_;
    std::size_t nodes_ = 0;
};

} // namespace

std::optional<std::string> NrbfReader::ToJson(const NrbfValue& value, std::string& error, int maxDepth,
                                              std::size_t maxNodes) {
    try {
        JsonOut out(maxDepth, maxNodes);
        out.Value(value, 0);
        // The text is moved out, since the writer is about to be destroyed. After a failure the
        // partial text is discarded with it.
        return std::move(out.Text());
    } catch (const Failure& f) {
        error = f.text;
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return std::nullopt;
    }
}

} // namespace kvx
