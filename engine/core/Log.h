#pragma once
// Debug log: every line goes to stderr and to an in-memory sink that tests read.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // In-memory sink (kept for the whole run, bounded).
    static std::vector<std::string> Lines();
    static bool Contains(std::string_view fragment);
    static void Clear();
    // Turns the stderr echo off (tests that provoke many errors).
    static void SetEcho(bool echo);

private:
    static constexpr std::size_t kMaxLines = 10000;
};

} // namespace kvx
