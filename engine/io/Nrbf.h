#pragma once
// Reader of the .NET binary serialisation format (MS-NRBF): one object graph per
// stream, read into a small object model. Nothing is ever loaded or instantiated:
// classes are known only by their type name and their members by name.
//
// The input is untrusted. Every length and count is checked against the bytes left
// and against the limits below before anything is allocated, nesting of inline
// records is bounded, references are resolved after the whole stream has been read
// (no recursion), and any malformed, truncated or over-limit stream gives a failure
// with an error text, never a crash.
//
// Object model: a NrbfDocument owns every class instance, array and string of the
// graph; NrbfValue is a small value (null, bool, integer, float, text or object) that
// points into its document, so shared and cyclic references stay shared.
//
// Helpers for the shapes that the .NET collections take in this format:
//   - auto-property backing fields ("<Name>k__BackingField") and inherited fields
//     ("Base+name") are found under their plain name by Member();
//   - a List<T> is a class with `_items` (an array, often longer) and `_size`;
//   - a Dictionary<K,V> is a class whose `KeyValuePairs` array holds classes with
//     `key` and `value` (an empty one has no such member, only `HashSize` 0);
//   - an enumeration value is a class with the single member `value__`.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvx {

struct NrbfObject;
class NrbfParser;

class NrbfValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Float, String, Object };

    NrbfValue() = default;
    static NrbfValue Bool(bool b);
    static NrbfValue Int(std::int64_t v);
    static NrbfValue UInt(std::uint64_t v);
    static NrbfValue Float(double v);
    static NrbfValue String(const std::string* s);
    static NrbfValue Object(const NrbfObject* o);

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsNumber() const { return kind_ == Kind::Int || kind_ == Kind::UInt || kind_ == Kind::Float; }

    // The object, or null for any other kind.
    const NrbfObject* AsObject() const { return kind_ == Kind::Object ? obj_ : nullptr; }
    // The text, or null for any other kind.
    const std::string* AsString() const { return kind_ == Kind::String ? str_ : nullptr; }
    bool AsBool() const { return kind_ == Kind::Bool && b_; }
    // Numbers of any kind (floats truncated, out of range clamped) and enumeration
    // objects; `fallback` for anything else.
    std::int64_t AsInt64(std::int64_t fallback = 0) const;
    double AsDouble(double fallback = 0) const;
    std::uint64_t RawUInt() const { return u_; }
    std::int64_t RawInt() const { return i_; }
    double RawFloat() const { return d_; }

private:
    friend class NrbfParser;
    Kind kind_ = Kind::Null;
    // Set while reading: the value is a reference to object `i_`, resolved at the end.
    bool pendingRef_ = false;
    union {
        bool b_;
        std::int64_t i_;
        std::uint64_t u_ = 0;
        double d_;
        const std::string* str_;
        const NrbfObject* obj_;
    };
};

// The element or member type of a primitive, as the format numbers it.
enum class NrbfPrimitive : std::uint8_t {
    None = 0, Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
    Null = 17, String = 18,
};

struct NrbfClassInfo {
    std::string name;     // full type name, e.g. "PlayerProfile" or "System.Collections.Generic.List`1[[...]]"
    std::string library;  // assembly name; empty for system classes
    std::vector<std::string> memberNames;
};

struct NrbfObject {
    enum class Type : std::uint8_t { Class, Array };
    Type type = Type::Class;
    std::int32_t id = 0;
    const NrbfClassInfo* classInfo = nullptr;  // classes only
    // Members in stored order (classes) or elements in row-major order (arrays).
    std::vector<NrbfValue> values;
    // Arrays: the length of each dimension (one for a single array) and the primitive
    // type of the elements (None when they are objects or strings).
    std::vector<std::int32_t> lengths;
    NrbfPrimitive elementType = NrbfPrimitive::None;

    bool IsClass() const { return type == Type::Class; }
    bool IsArray() const { return type == Type::Array; }
    // The class's type name, or "" for an array.
    std::string_view TypeName() const;
    // The type name without namespace, generic arguments or assembly ("List`1").
    std::string_view ShortTypeName() const;

    // A member by its plain name (also as an auto-property backing field or an
    // inherited field); null when there is none or this is not a class.
    const NrbfValue* Member(std::string_view name) const;
    // The plain name of a stored member name ("<Name>k__BackingField" -> "Name").
    static std::string_view PlainMemberName(std::string_view stored);

    bool IsList() const;        // a class with `_items` (an array) and `_size`
    bool IsDictionary() const;  // a class with a `KeyValuePairs` array (none when empty)
    bool IsEnum() const;        // a class with the single member `value__`
    // The live items of a list (`_size` clamped to the array), or empty.
    std::span<const NrbfValue> ListItems() const;
    // The key and value of each pair of a dictionary, skipping malformed pairs.
    std::vector<std::pair<const NrbfValue*, const NrbfValue*>> DictionaryPairs() const;
};

struct NrbfLimits {
    std::size_t maxInputBytes = 32u << 20;
    // Values of all classes and arrays together (a run of nulls costs one per null).
    std::size_t maxValues = 1u << 22;
    int maxDepth = 64;      // nesting of inline records
    int maxRank = 32;
    std::size_t maxMembers = 4096;  // per class
};

class NrbfDocument {
public:
    NrbfDocument() = default;
    NrbfDocument(const NrbfDocument&) = delete;
    NrbfDocument& operator=(const NrbfDocument&) = delete;
    NrbfDocument(NrbfDocument&&) = default;
    NrbfDocument& operator=(NrbfDocument&&) = default;

    // The root of the graph (the object named by the stream header).
    const NrbfValue& Root() const { return root_; }
    const NrbfObject* RootObject() const { return root_.AsObject(); }

private:
    friend class NrbfParser;
    NrbfValue root_;
    std::deque<NrbfObject> objects_;
    std::deque<std::string> strings_;
    std::deque<NrbfClassInfo> classes_;
};

class NrbfReader {
public:
    // Reads one stream. On failure returns none and sets `error` (with the byte offset).
    static std::optional<NrbfDocument> Read(std::span<const std::uint8_t> bytes, std::string& error,
                                            const NrbfLimits& limits = {});

    // JSON text of a value: classes as objects under their plain member names, lists
    // and single arrays as arrays, multi-dimensional arrays as nested arrays (rows
    // outermost), dictionaries as objects keyed by the key's text (numbers and
    // enumerations in decimal), byte arrays as Base64 strings, enumerations as
    // numbers, chars and decimals as strings, non-finite floats as the strings "NaN",
    // "Infinity" and "-Infinity". A graph deeper than `maxDepth` (a cycle) or larger
    // than `maxNodes` values once shared parts are written out in full is refused.
    static std::optional<std::string> ToJson(const NrbfValue& value, std::string& error, int maxDepth = 100,
                                             std::size_t maxNodes = 1u << 22);
};

} // namespace kvx
