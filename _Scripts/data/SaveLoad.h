#pragma once
// The save container and the conversions of an area between its working and stored form.
//
// A container is one line of ASCII: the upper-case hexadecimal SHA-256 of the JSON
// bytes, ",", and the Base64 of the JSON bytes. Reading checks, in this order and
// with these log lines: fewer than 10 characters ("Data too short"), not exactly two
// comma parts ("Insufficient data chunks"), the body not Base64 (the decoder's error
// text), the digest not equal to the first part ("Hash doesn't match"), then the JSON
// (the reader's error text). Every failure gives an empty result.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "_Scripts/data/CompressedLevelData.h"
#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/LevelFile.h"
#include "engine/core/Log.h"

class Challenge;

class SaveLoad {
public:
    // The container text of a record.
    template <Json::Record T>
    static std::string ToText(const T& record) {
        std::string json = Json::Write(record);
        return MakeContainer(json);
    }
    static std::string MakeContainer(std::string_view json);

    template <Json::Record T>
    static std::optional<T> LoadFromText(std::string_view text) {
        std::string json;
        if (!CheckContainer(text, json, nullptr)) return std::nullopt;
        std::optional<T> record;
        std::string error;
        if (!Json::Read(json, record, error)) kvx::Log::Error(error);
        return record;
    }
    template <Json::Record T>
    static std::optional<T> LoadFromBytes(std::span<const std::uint8_t> fileData) {
        return LoadFromText<T>(BytesAsText(fileData));
    }

    // The 64 stored hash characters of a valid container, or "" (logged like LoadFromText).
    static std::string GetHashFromBytes(std::span<const std::uint8_t> fileData);

    // Typed readers of downloaded payloads.
    static std::optional<LevelFile> DeserializeLevelBytes(std::span<const std::uint8_t> data);
    static std::optional<Challenge> DeserializeChallengeBytes(std::span<const std::uint8_t> data);

    static CompressedLevelData CompressLevelData(const LevelData& data);
    // An area that owns copies of the stored objects; none (with a log line) when the
    // stored form is broken: a missing table, a row of fewer than 14 columns, a cell or
    // object off the grid, a missing object entry.
    static std::optional<LevelData> DecompressLevelData(const CompressedLevelData& data);

    // Steps 1-4 of reading: on success `json` holds the decoded bytes and, when asked,
    // `hash` the stored hash text.
    static bool CheckContainer(std::string_view text, std::string& json, std::string* hash);
    // Bytes as UTF-8 text, without a leading byte-order mark.
    static std::string_view BytesAsText(std::span<const std::uint8_t> bytes);
};
