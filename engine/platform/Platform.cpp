/*
 * Answers questions about the machine by reading the environment, small system files and system
 * calls, with a fallback for each one that fails. Screen and resolution changes are stored first
 * and then announced through Notify, so listeners read the new values from the object. The device
 * identifier is cached in memory and backed by Storage, which is looked up only when it is needed.
 * Web addresses pass a strict check before they reach the replaceable launcher.
 */
#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"

// POSIX leaves this declaration to the program; the spawned opener inherits the environment
// through it.
extern char** environ;

namespace kvx {
namespace {

std::string Trim(std::string s) {
    // The unsigned char parameter matters: isspace is undefined for negative values, which plain
    // char can hold for non-ASCII bytes.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && space(s.back())) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && space(s[i])) ++i;
    return s.substr(i);
}

// A file that cannot be opened gives an empty string, which callers treat as unknown. Reading to
// the end of the stream also suits /proc files, which report a size of zero.
std::string ReadSmallFile(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsIdentifier(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Makes 16 random bytes and writes each as two hex digits, giving the 32 characters IsIdentifier
// demands.
std::string NewIdentifier() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may deliver fewer bytes than asked, so the loop continues from where it
        // stopped.
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // After any failure all 16 bytes are drawn again from the other source, including those
    // already filled.
    if (got < sizeof bytes) {
        std::random_device rd;
        for (auto& b : bytes) b = static_cast<unsigned char>(rd());
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first: byte 0xA7 becomes "a7".
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

} // namespace

Platform& Platform::Main() {
    static Platform platform;
    return platform;
}

// The locale is read once, here; later changes to the environment are not noticed.
Platform::Platform()
    : languageCode_(LanguageCodeFromEnvironment([](const char* name) { return std::getenv(name); })),
      launcher_(&Platform::LaunchWithXdgOpen) {}

// Only the address is kept, so the storage must outlive this object.
Platform::Platform(Storage& storage) : Platform() { storage_ = &storage; }

Storage& Platform::storage() const { return storage_ ? *storage_ : Storage::Main(); }

// ---- screen -------------------------------------------------------------------

void Platform::ReportScreen(int width, int height, bool fullScreen) {
    // Compared before the old size is overwritten. A change of full-screen mode alone is stored
    // without a notice.
    const bool changed = width != screen_.width || height != screen_.height;
    screen_ = {width, height, fullScreen};
    if (changed) Notify(PlatformNotice::ScreenSizeChanged);
}

void Platform::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Platform: refused resolution " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    // Stored before the notice, so a listener can take the request from inside its callback. A
    // newer request replaces one not yet taken.
    request_ = Resolution{width, height, fullScreen};
    Notify(PlatformNotice::ResolutionRequested);
}

int Platform::TargetFrameRate() const {
    if (const Engine* engine = Engine::TryCurrent()) return engine->config().targetFrameRate;
    return requestedFrameRate_.value_or(EngineConfig{}.targetFrameRate);
}

void Platform::SetTargetFrameRate(int fps) {
    requestedFrameRate_ = fps;
    if (Engine* engine = Engine::TryCurrent()) engine->SetTargetFrameRate(fps);
}

void Platform::SetRefreshRates(int current, std::vector<int> listed) {
    refreshRate_ = current;
    refreshRates_ = std::move(listed);
}

// ---- system -------------------------------------------------------------------

std::string Platform::LanguageCodeFromLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // Cuts off territory, encoding and modifier: "pt-BR" gives "pt" and "fil_PH" gives "fil".
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // ISO 639 codes are two or three letters; "C" and "POSIX" name no language.
    const bool letters = std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    // An empty code passes the letter test, so the length test is what rejects it.
    if (!letters || code.size() < 2 || code.size() > 3) return "en";
    return code;
}

std::string Platform::LanguageCodeFromEnvironment(const std::function<const char*(const char*)>& getEnv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getEnv(name);
        // An empty variable counts as unset, but a set one ends the search even if it names no
        // language: LC_ALL=C gives "en" whatever LANG says.
        if (value && *value) return LanguageCodeFromLocale(value);
    }
    return "en";
}

std::string Platform::DeviceModel() const {
    const std::string vendor = Trim(ReadSmallFile("/sys/devices/virtual/dmi/id/sys_vendor"));
    const std::string product = Trim(ReadSmallFile("/sys/devices/virtual/dmi/id/product_name"));
    std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
    return model.empty() ? "PC" : model;
}

std::string Platform::OperatingSystem() const {
    std::string pretty;
    std::istringstream release(ReadSmallFile("/etc/os-release"));
    for (std::string line; std::getline(release, line);) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        // 12 is the length of "PRETTY_NAME=". There is no break, so the last such line in the file
        // wins.
        pretty = line.substr(12);
        // Quotes are removed only as a matching pair; the length test keeps a lone quote from
        // counting as both ends.
        if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'') && pretty.back() == pretty.front())
            pretty = pretty.substr(1, pretty.size() - 2);
    }
    std::string kernel;
    if (utsname u{}; ::uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
    if (pretty.empty()) return kernel.empty() ? "Linux" : kernel;
    return kernel.empty() ? pretty : pretty + " (" + kernel + ")";
}

long long Platform::ParseMemTotalKb(std::string_view meminfo) {
    std::istringstream in{std::string(meminfo)};
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("MemTotal:")) continue;
        std::istringstream fields(line.substr(9));
        long long kb = -1;
        std::string unit;
        // The unit must be exactly kB, since callers divide on that basis. "MemTotal: 16384256 kB"
        // returns 16384256, which SystemMemoryMB turns into 16000.
        if (fields >> kb >> unit && unit == "kB" && kb >= 0) return kb;
        return -1;
    }
    return -1;
}

int Platform::SystemMemoryMB() const {
    const long long kb = ParseMemTotalKb(ReadSmallFile("/proc/meminfo"));
    if (kb >= 0) return static_cast<int>(kb / 1024);
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // Widened before multiplying, because the byte count can exceed a 32-bit long. 2000000 pages
    // of 4096 bytes give 7812 MB.
    if (pages > 0 && pageSize > 0) return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    // Zero means the size could not be found.
    return 0;
}

const std::string& Platform::DeviceUniqueIdentifier() {
    if (!identifier_.empty()) return identifier_;
    if (storage().FileExists(kIdentifierFile)) {
        const auto text = storage().ReadText(kIdentifierFile);
        // Trimmed because the file is written with a trailing newline. Text that cannot be read or
        // fails the check leads to a new identifier that overwrites the file.
        if (text && IsIdentifier(Trim(*text))) {
            identifier_ = Trim(*text);
            return identifier_;
        }
        Log::Warning("Platform: the stored device identifier is damaged; making a new one");
    }
    identifier_ = NewIdentifier();
    // When it cannot be kept, this run still has one; the next run makes another.
    if (!storage().WriteText(kIdentifierFile, identifier_ + "\n"))
        Log::Error("Platform: cannot keep the device identifier");
    return identifier_;
}

// ---- browser ------------------------------------------------------------------

bool Platform::IsWebAddress(std::string_view url) {
    const auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        // Only the address is lowered, so prefixes must be passed in lower case.
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    // Index of the first character after the scheme, where the host must begin.
    std::size_t rest;
    if (startsWithNoCase("https://")) rest = 8;
    else if (startsWithNoCase("http://")) rest = 7;
    else return false;
    if (url.size() <= rest || url.size() > 4096) return false;
    if (url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false; // no host
    return std::all_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Leaves out control characters, space, DEL and non-ASCII bytes, so international
        // addresses must arrive already encoded.
        return u > 0x20 && u < 0x7F;
    });
}

// The check comes before the launcher, so a replacement set through SetUrlLauncher also receives
// only accepted addresses. An empty launcher gives false.
bool Platform::OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Platform: refused to open a web address that is not http or https");
        return false;
    }
    return launcher_ && launcher_(std::string(url));
}

bool Platform::LaunchWithXdgOpen(const std::string& url) {
    // The address is one argument of a program run directly: nothing in it can act as
    // shell syntax or as an option (it begins with the scheme).
    std::string program = "xdg-open";
    // argv needs writable character pointers, hence the local copies.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted. Success means the
    // opener started, not that a page appeared.
    const int err = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Error("Platform: cannot start xdg-open: " + std::string(std::strerror(err)));
        return false;
    }
    // Reap the opener when it ends, without waiting for it here.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would stay a zombie for as long as the program
        // runs. A wait interrupted by a signal is repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// ---- notices ------------------------------------------------------------------

std::uint64_t Platform::Subscribe(Listener listener) {
    // Numbers start at 1 and are not reused, so an old id cannot remove a newer listener.
    const std::uint64_t id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Platform::Unsubscribe(std::uint64_t id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Platform::Notify(PlatformNotice notice) {
    // Work on a copy so listeners can change the list; skip ones removed meanwhile.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
        const bool present = std::any_of(listeners_.begin(), listeners_.end(),
                                         [id = id](const auto& entry) { return entry.first == id; });
        if (present && listener) listener(notice);
    }
}

} // namespace kvx
