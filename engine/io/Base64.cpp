#include "engine/io/Base64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KVX_BASE64_AVX2 1
#include <immintrin.h>
#endif

namespace kvx {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0-63: digit value; kSkip: ignorable white space; kPad: "="; kBad: anything else.
constexpr std::uint8_t kSkip = 0xFD, kPad = 0xFE, kBad = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeTable() {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = kBad;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    t[' '] = t['\t'] = t['\r'] = t['\n'] = kSkip;
    t['='] = kPad;
    return t;
}
constexpr auto kTable = MakeTable();

// The digit value already in place for each of a group's four positions; anything that
// is not a digit sets the top bit, so one test checks a whole group.
constexpr std::uint32_t kNotDigit = 0x80000000u;
struct ShiftedTables {
    std::uint32_t at[4][256];
    constexpr ShiftedTables() : at() {
        for (int pos = 0; pos < 4; ++pos)
            for (int c = 0; c < 256; ++c)
                at[pos][c] = kTable[c] < 64 ? std::uint32_t{kTable[c]} << (18 - 6 * pos) : kNotDigit;
    }
};
constexpr ShiftedTables kShifted;

inline std::uint32_t Group(const unsigned char* p) {
    return kShifted.at[0][p[0]] | kShifted.at[1][p[1]] | kShifted.at[2][p[2]] | kShifted.at[3][p[3]];
}


#if KVX_BASE64_AVX2
// Whole blocks of 32 digits at a time with AVX2 where the processor has it. Each block
// is classified by the high and low nibble of every character; a block holding anything
// but the 64 digits (padding, white space, a bad character) is left to the scalar code,
// which reports it exactly as before.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

// Decodes blocks while at least 64 characters are left (a store writes 32 bytes for the
// 24 it decodes; the caller's output has room for that). Returns the characters used.
__attribute__((target("avx2"))) std::size_t DecodeBlocksAvx2(const unsigned char* p, std::size_t n,
                                                             unsigned char* o) {
    const __m256i lutLo = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                           0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                           0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i lutHi = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                           0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                           0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i lutRoll = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                             -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4,
                                          10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    std::size_t used = 0;
    for (; n - used >= 64; used += 32, o += 24) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + used));
        const __m256i hi = _mm256_and_si256(_mm256_srli_epi32(in, 4), nibble);
        const __m256i lo = _mm256_and_si256(in, nibble);
        if (!_mm256_testz_si256(_mm256_shuffle_epi8(lutLo, lo), _mm256_shuffle_epi8(lutHi, hi))) break;
        const __m256i roll = _mm256_shuffle_epi8(lutRoll, _mm256_add_epi8(_mm256_cmpeq_epi8(in, slash), hi));
        const __m256i values = _mm256_add_epi8(in, roll);
        const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
        const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groups, pack), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
    }
    return used;
}

// Encodes blocks of 24 bytes into 32 digits while at least 28 bytes are left (each half
// reads 16 bytes for the 12 it uses). Returns the bytes used.
__attribute__((target("avx2"))) std::size_t EncodeBlocksAvx2(const unsigned char* p, std::size_t n, char* o) {
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1, 0, 2, 1, 4, 3, 5, 4,
                                            7, 6, 8, 7, 10, 9, 11, 10);
    const __m256i shift = _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                           '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
                                           'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                           '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t used = 0;
    for (; n - used >= 28; used += 24, o += 32) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + used));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + used + 12));
        const __m256i in = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), spread);
        // The four 6-bit values of each group into the four bytes of its 32-bit lane.
        const __m256i first = _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0FC0FC00)),
                                                 _mm256_set1_epi32(0x04000040));
        const __m256i second = _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003F03F0)),
                                                  _mm256_set1_epi32(0x01000010));
        const __m256i values = _mm256_or_si256(first, second);
        // 0-25 "A", 26-51 "a", 52-61 "0", 62 "+", 63 "/": an offset picked per range.
        __m256i range = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
        const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
        range = _mm256_or_si256(range, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
        const __m256i digits = _mm256_add_epi8(_mm256_shuffle_epi8(shift, range), values);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), digits);
    }
    return used;
}
#endif

const char* const kBadCharacter =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two "
    "padding characters, or an illegal character among the padding characters.";
const char* const kBadLength = "Invalid length for a Base-64 char array or string.";

template <class Out>
bool DecodeInto(std::string_view text, Out& out, std::string& error) {
    using Byte = typename Out::value_type;
    out.resize(text.size() / 4 * 3 + 3);
    Byte* o = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();

    std::uint32_t quad[4] = {0, 0, 0, 0};
    int have = 0;  // digits collected for the current group
    int pads = 0;  // "=" seen; after the first only "=" and white space may follow
    auto fail = [&](const char* why) {
        error = why;
        out.clear();
        return false;
    };
    while (p < end) {
        // Fast path: groups of plain digits, two at a time while they last.
        if (have == 0 && pads == 0) {
#if KVX_BASE64_AVX2
            if (kHasAvx2 && end - p >= 64) {
                // The output has room for text.size() / 4 * 3 + 3 bytes, at least 32 past `o` here.
                const std::size_t used = DecodeBlocksAvx2(p, static_cast<std::size_t>(end - p),
                                                          reinterpret_cast<unsigned char*>(o));
                p += used;
                o += used / 4 * 3;
            }
#endif
            while (end - p >= 8) {
                const std::uint32_t v = Group(p), w = Group(p + 4);
                if ((v | w) & kNotDigit) break;
                o[0] = static_cast<Byte>(v >> 16);
                o[1] = static_cast<Byte>((v >> 8) & 0xFF);
                o[2] = static_cast<Byte>(v & 0xFF);
                o[3] = static_cast<Byte>(w >> 16);
                o[4] = static_cast<Byte>((w >> 8) & 0xFF);
                o[5] = static_cast<Byte>(w & 0xFF);
                o += 6;
                p += 8;
            }
            if (p == end) break;
        }
        if (have == 0 && pads == 0 && end - p >= 4) {
            std::uint8_t a = kTable[p[0]], b = kTable[p[1]], c = kTable[p[2]], d = kTable[p[3]];
            if ((a | b | c | d) < 64) {
                std::uint32_t v = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
                o[0] = static_cast<Byte>(v >> 16);
                o[1] = static_cast<Byte>((v >> 8) & 0xFF);
                o[2] = static_cast<Byte>(v & 0xFF);
                o += 3;
                p += 4;
                continue;
            }
        }
        std::uint8_t v = kTable[*p++];
        if (v == kSkip) continue;
        if (v == kBad) return fail(kBadCharacter);
        if (v == kPad) {
            // Padding may only complete a group that already has two or three digits.
            if (have + pads < 2 || have + pads >= 4) return fail(kBadCharacter);
            ++pads;
            continue;
        }
        if (pads > 0) return fail(kBadCharacter);  // a digit after padding
        quad[have++] = v;
        if (have == 4) {
            std::uint32_t w = (quad[0] << 18) | (quad[1] << 12) | (quad[2] << 6) | quad[3];
            o[0] = static_cast<Byte>(w >> 16);
            o[1] = static_cast<Byte>((w >> 8) & 0xFF);
            o[2] = static_cast<Byte>(w & 0xFF);
            o += 3;
            have = 0;
        }
    }
    if (pads > 0) {
        if (have + pads != 4) return fail(kBadLength);
        std::uint32_t w = (quad[0] << 18) | (quad[1] << 12) | (have == 3 ? quad[2] << 6 : 0);
        *o++ = static_cast<Byte>(w >> 16);
        if (have == 3) *o++ = static_cast<Byte>((w >> 8) & 0xFF);
    } else if (have != 0) {
        return fail(kBadLength);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

} // namespace

namespace {
// The two output characters of each 12-bit half of a 3-byte group, as they lie in memory.
struct PairTable {
    std::uint16_t pairs[4096];
    constexpr PairTable() : pairs() {
        for (int i = 0; i < 4096; ++i) {
            const auto first = static_cast<unsigned char>(kAlphabet[i >> 6]);
            const auto second = static_cast<unsigned char>(kAlphabet[i & 63]);
            pairs[i] = std::endian::native == std::endian::little ? static_cast<std::uint16_t>(first | second << 8)
                                                                  : static_cast<std::uint16_t>(first << 8 | second);
        }
    }
};
constexpr PairTable kPairs;

inline void PutGroup(char* o, std::uint32_t v) {
    const std::uint16_t two[2] = {kPairs.pairs[v >> 12], kPairs.pairs[v & 0xFFF]};
    std::memcpy(o, two, 4);
}
} // namespace

void Base64::EncodeTo(char* o, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#if KVX_BASE64_AVX2
    if (kHasAvx2 && n >= 28) {
        i = EncodeBlocksAvx2(p, n, o);
        o += i / 3 * 4;
    }
#endif
    for (; i + 3 <= n; i += 3, o += 4)
        PutGroup(o, (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2]);
    if (i < n) {
        std::uint32_t v = std::uint32_t{p[i]} << 16;
        if (i + 1 < n) v |= std::uint32_t{p[i + 1]} << 8;
        const char tail[4] = {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=',
                              '='};
        std::memcpy(o, tail, 4);
    }
}

void Base64::EncodeAppend(std::string& out, std::string_view bytes) {
    // Written in place: clearing the room first costs less than copying through a buffer.
    const std::size_t start = out.size();
    out.resize(start + EncodedLength(bytes.size()));
    EncodeTo(out.data() + start, bytes);
}

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    EncodeAppend(out, bytes);
    return out;
}

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    return Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool Base64::Decode(std::string_view text, std::vector<std::uint8_t>& out, std::string& error) {
    return DecodeInto(text, out, error);
}

bool Base64::Decode(std::string_view text, std::string& out, std::string& error) {
    return DecodeInto(text, out, error);
}

} // namespace kvx
