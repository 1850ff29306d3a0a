#pragma once
// Platform information and services: the screen (as the window layer reports it),
// frame rate, system language, device and system descriptions, memory sizes, the
// device's unique identifier, opening a web address, and application notices.
//
// The window layer owns the real window: it reports sizes and rates here
// (ReportScreen, SetRefreshRates), applies requested resolutions when it receives
// ResolutionRequested, and fires Quit, FocusLost, FocusGained, Paused and Resumed
// through Notify.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx {

class Storage;

enum class PlatformNotice { ScreenSizeChanged, ResolutionRequested, Quit, FocusLost, Paused, FocusGained, Resumed };

struct Resolution {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

class Platform {
public:
    // The shared instance, keeping its identifier in Storage::Main() (taken on first use).
    static Platform& Main();
    explicit Platform(Storage& storage);
    Platform(); // on Storage::Main()

    // ---- screen -------------------------------------------------------------
    int ScreenWidth() const { return screen_.width; }
    int ScreenHeight() const { return screen_.height; }
    bool FullScreen() const { return screen_.fullScreen; }
    // From the window layer: the actual size; fires ScreenSizeChanged when it differs.
    void ReportScreen(int width, int height, bool fullScreen);

    // From the game: asks the window layer for a size and mode (fires ResolutionRequested).
    void SetResolution(int width, int height, bool fullScreen);
    void SetFullScreen(bool fullScreen) { SetResolution(screen_.width, screen_.height, fullScreen); }
    // The last request not yet taken by the window layer.
    std::optional<Resolution> TakeResolutionRequest() { return std::exchange(request_, std::nullopt); }

    // Refresh rate of the current resolution and the rates of every listed resolution (Hz).
    int RefreshRate() const { return refreshRate_; }
    const std::vector<int>& RefreshRates() const { return refreshRates_; }
    void SetRefreshRates(int current, std::vector<int> listed);

    // The frame rate the engine's loop aims at. There is one value: a request here sets
    // the running engine's, and the engine's is what this reports. A request made with no
    // engine running is kept and reported, and the standard engine assembly applies it.
    int TargetFrameRate() const;
    void SetTargetFrameRate(int fps);
    // The last request, if one was made.
    std::optional<int> RequestedFrameRate() const { return requestedFrameRate_; }

    // ---- system ---------------------------------------------------------------
    // The system language as a lower-case ISO 639 code ("en", "ja", "pt" ...); "en" when
    // the system names none.
    const std::string& LanguageCode() const { return languageCode_; }
    // Replaces what the locale said (tests, or a window layer that knows better).
    void SetLanguageCode(std::string code) { languageCode_ = std::move(code); }
    // "ja_JP.UTF-8" -> "ja", "es" -> "es", "C", "POSIX", "" and non-codes -> "en".
    static std::string LanguageCodeFromLocale(std::string_view locale);
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG decides.
    static std::string LanguageCodeFromEnvironment(const std::function<const char*(const char*)>& getEnv);

    std::string PlatformName() const { return "Linux"; }
    std::string DeviceModel() const;
    std::string OperatingSystem() const;
    int SystemMemoryMB() const;
    // Not known before the renderer reports it (0).
    int GraphicsMemoryMB() const { return graphicsMemoryMB_; }
    void SetGraphicsMemoryMB(int mb) { graphicsMemoryMB_ = mb; }
    // MemTotal of a /proc/meminfo text in kB, or -1.
    static long long ParseMemTotalKb(std::string_view meminfo);

    // A random identifier (32 lower-case hex digits), made on first use and kept in the
    // storage folder, so it stays the same across runs. Never derived from the hardware.
    const std::string& DeviceUniqueIdentifier();
    static constexpr std::string_view kIdentifierFile = "/.device_id";

    // ---- browser --------------------------------------------------------------
    // Only plain http and https addresses (printable ASCII, no spaces) are opened.
    static bool IsWebAddress(std::string_view url);
    // Hands the address to the desktop's opener ("xdg-open", run directly, no shell).
    bool OpenUrl(std::string_view url);
    using UrlLauncher = std::function<bool(const std::string& url)>;
    void SetUrlLauncher(UrlLauncher launcher) { launcher_ = std::move(launcher); }
    static bool LaunchWithXdgOpen(const std::string& url);

    // ---- notices --------------------------------------------------------------
    using Listener = std::function<void(PlatformNotice)>;
    std::uint64_t Subscribe(Listener listener);
    void Unsubscribe(std::uint64_t id);
    // Calls every listener; listeners may subscribe or unsubscribe meanwhile.
    void Notify(PlatformNotice notice);

private:
    Storage& storage() const;

    Storage* storage_ = nullptr; // null: Storage::Main(), looked up when first needed
    Resolution screen_{1280, 720, false};
    std::optional<Resolution> request_;
    int refreshRate_ = 60;
    std::vector<int> refreshRates_{60};
    std::optional<int> requestedFrameRate_;
    int graphicsMemoryMB_ = 0;
    std::string languageCode_;
    std::string identifier_;
    UrlLauncher launcher_;
    std::vector<std::pair<std::uint64_t, Listener>> listeners_;
    std::uint64_t nextListener_ = 1;
};

} // namespace kvx
