// The kana conversion tables of the on-screen keyboard.
#include <string_view>

#include "_Scripts/editor/Keyboard.h"
#include "engine/core/Log.h"
#include "engine/io/Utf8.h"

namespace {

// Pairs the characters of `from` with those of `to`, in order, each way round as asked.
void Pair(std::string_view from, std::string_view to, Keyboard::Table* forward, Keyboard::Table* backward) {
    // Decoding first lets one index pair whole characters, as each kana takes several bytes in
    // UTF-8.
    const std::u32string a = kvx::Utf8::Decode(from), b = kvx::Utf8::Decode(to);
    if (a.size() != b.size()) kvx::Log::Error("keyboard table of unequal halves");
    // Stops at the shorter half, so unequal strings are logged and their surplus is left out.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const std::string x = kvx::Utf8::Encode(a.substr(i, 1)), y = kvx::Utf8::Encode(b.substr(i, 1));
        if (forward) (*forward)[x] = y;
        if (backward) (*backward)[y] = x;
    }
}

// Pairing goes by position, so an insertion here needs its partner at the same place in kKatakana.
constexpr std::string_view kHiragana =
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
constexpr std::string_view kKatakana =
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン";

// Both scripts share one table, so the modifier keys work on either whatever useKata says.
constexpr std::string_view kUnvoiced = "かきくけこさしすせそたちつてとはひふへほカキクケコサシスセソタチツテトハヒフヘホ";
constexpr std::string_view kVoiced = "がぎぐげござじずぜぞだぢづでどばびぶべぼガギグゲゴザジズゼゾダヂヅデドバビブベボ";

// These also stand in kUnvoiced, which lets ToggleDashes turn "ぱ" into "ば" by way of "は".
constexpr std::string_view kPlainH = "はひふへほハヒフヘホ";
constexpr std::string_view kCircled = "ぱぴぷぺぽパピプペポ";

constexpr std::string_view kLarge = "やゆよつヤユヨツあいうえおアイウエオ";
constexpr std::string_view kSmall = "ゃゅょっャュョッぁぃぅぇぉァィゥェォ";

} // namespace

void Keyboard::FillTables() {
    hiraToKata.clear();
    kataToHira.clear();
    addDashes.clear();
    removeDashes.clear();
    addCircle.clear();
    removeCircle.clear();
    shrink.clear();
    grow.clear();
    Pair(kHiragana, kKatakana, &hiraToKata, &kataToHira);
    Pair(kUnvoiced, kVoiced, &addDashes, &removeDashes);
    Pair(kPlainH, kCircled, &addCircle, &removeCircle);
    // Forward goes from large to small, so shrink maps "つ" to "っ" and grow maps it back.
    Pair(kLarge, kSmall, &shrink, &grow);
}
