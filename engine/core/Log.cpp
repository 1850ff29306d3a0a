/*
 * Echoes log lines to stderr and keeps the newest ones in memory. One mutex guards both the buffer
 * and the echo flag.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

namespace kvx {
namespace {
std::mutex g_mutex;
std::deque<std::string> g_lines;
bool g_echo = true;
} // namespace

void Log::Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(g_mutex);
    if (g_echo) {
        const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        // The explicit length is needed because a string_view may lack a terminating zero.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    }
    // Stored without the level tag, so Contains cannot find "error: " unless the message itself
    // has it.
    g_lines.emplace_back(line);
    if (g_lines.size() > kMaxLines) g_lines.pop_front();
}

// Returns a copy, so callers can read it without the lock.
std::vector<std::string> Log::Lines() {
    std::lock_guard lock(g_mutex);
    return {g_lines.begin(), g_lines.end()};
}

bool Log::Contains(std::string_view fragment) {
    std::lock_guard lock(g_mutex);
    for (const auto& l : g_lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(g_mutex);
    g_echo = echo;
}

} // namespace kvx
