/*
 * Checks Platform's static parsers on fixed text, and its stateful side on a storage folder made
 * new for each fixture test. Injected lookups and launchers replace the environment and the
 * browser, apart from one test that starts a real process through a script put on the PATH. State
 * that must outlive an object, such as the device identifier, is checked by making a second
 * Platform over the same storage.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"

namespace fs = std::filesystem;
using kvx::Platform;
using kvx::PlatformNotice;

namespace {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and the real folder
        // name can be taken only after the call.
        std::string tmpl = (fs::temp_directory_path() / "kvx-platform-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        storage = std::make_unique<kvx::Storage>(dir / "data");
        platform = std::make_unique<Platform>(*storage);
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
    }
    void TearDown() override {
        kvx::Log::SetEcho(true);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up does not fail the
        // test.
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    // Members are destroyed in reverse order, so the platform goes before the storage it was built
    // on.
    std::unique_ptr<kvx::Storage> storage;
    std::unique_ptr<Platform> platform;
};

TEST(PlatformLanguage, ComesFromTheLocale) {
    // The code is the part before an underscore, dot or at sign, in lower case, if it has two or
    // three letters. The other inputs, such as a long word, a digit in the code or the C locale,
    // give English.
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "ja"}, {"ja", "ja"},      {"JA_jp", "ja"},   {"es_ES@euro", "es"}, {"es_MX.utf8", "es"},
        {"pt_BR.UTF-8", "pt"}, {"pt", "pt"},      {"en_US.UTF-8", "en"}, {"de_DE", "de"},  {"jam_JM", "jam"},
        {"C.UTF-8", "en"},     {"POSIX", "en"},   {"", "en"},        {"esperanto", "en"},  {"e1_X", "en"},
    };
    for (const auto& [locale, code] : cases) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(Platform::LanguageCodeFromLocale(locale), code);
    }
}

TEST(PlatformLanguage, LcAllThenLcMessagesThenLang) {
    using Env = std::map<std::string, std::string>;
    // An empty LC_ALL counts as unset and passes the choice on. The value C is a real choice: it
    // wins over LANG and gives English, although LANG names Japanese.
    const std::pair<Env, const char*> cases[] = {
        {{{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "pt_BR"}}, "ja"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "es_ES"}, {"LANG", "pt_BR"}}, "es"},
        {{{"LANG", "pt_BR"}}, "pt"},
        {{{"LC_ALL", "C"}, {"LANG", "ja_JP"}}, "en"},
        {{}, "en"},
    };
    for (const auto& [env, code] : cases) {
        // Returns null for a missing name, as getenv does, so that unset and empty stay distinct.
        const auto lookup = [&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(Platform::LanguageCodeFromEnvironment(lookup), code);
    }
}

TEST_F(PlatformTest, UniqueIdentifierIsRandomAndKeptInTheStorageFolder) {
    const std::string id = platform->DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // Finding no other character means that all 32 are lower-case hexadecimal digits.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(platform->DeviceUniqueIdentifier(), id);
    EXPECT_TRUE(storage->FileExists(Platform::kIdentifierFile));

    // A later run reads the same one back; another storage folder gets another.
    EXPECT_EQ(Platform(*storage).DeviceUniqueIdentifier(), id);
    kvx::Storage other(dir / "other");
    EXPECT_NE(Platform(other).DeviceUniqueIdentifier(), id);

    // A damaged file is replaced by a new identifier.
    ASSERT_TRUE(storage->WriteText(Platform::kIdentifierFile, "../not an id"));
    const std::string fresh = Platform(*storage).DeviceUniqueIdentifier();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    // The replacement must also have been written back, or each new Platform would give a
    // different one.
    EXPECT_EQ(Platform(*storage).DeviceUniqueIdentifier(), fresh);
}

TEST_F(PlatformTest, OpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // Records the address instead of opening a browser, and reports success so that the result of
    // OpenUrl depends on its own check.
    platform->SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::string accepted[] = {"https://example.org/watch?v=abc&t=1", "http://example.org", "HTTPS://EXAMPLE.ORG/"};
    // Covers missing or other schemes, an empty host, spaces, line breaks, a leading dash and
    // bytes outside ASCII. The explicit length 21 keeps the zero byte after the 20 visible
    // characters; without it the string would end before that byte and be a valid address.
    const std::string refused[] = {
        "",  "example.org", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "https://",
        "https:///path", "http://exa mple.org", "https://example.org/\n--help", "-https://example.org",
        std::string("https://example.org/\0x", 21), "https://example.org/\xC3\xA9",
    };
    for (const auto& url : accepted) EXPECT_TRUE(platform->OpenUrl(url)) << url;
    for (const auto& url : refused) EXPECT_FALSE(platform->OpenUrl(url)) << url;
    // Also shows that no refused address got as far as the launcher.
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
}

// The real launcher, with a stand-in "xdg-open" on the PATH that records its arguments.
TEST_F(PlatformTest, LaunchPassesTheAddressAsOneArgumentWithoutAShell) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    {
        // The inner scope closes the file, so the script is complete on disk before it is run.
        std::ofstream script(bin / "xdg-open");
        // Writes the argument count and the argument to a temporary name and then renames it, so
        // the waiting test never sees a half-written file.
        script << "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/args\"\n"
                  "{ echo \"$#\"; printf '%s' \"$1\"; } > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // Copied into a string because the pointer from getenv may not survive the setenv call below.
    // The script's folder goes first on the PATH so that it is found before an installed xdg-open.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    const fs::path marker = dir / "shell-ran";
    // Full of characters that a shell would act on. If one read this address, the touch command
    // would create the marker file; ${IFS} stands in for the space.
    const std::string url = "https://example.org/a?b=1&c=$(touch${IFS}" + marker.string() + ");d='x'|`id`";
    const bool started = Platform::LaunchWithXdgOpen(url);
    ::setenv("PATH", oldPath.c_str(), 1);
    // Checked after the PATH is restored, since a failed assertion leaves the test at once and
    // would pass the changed PATH on to later tests.
    ASSERT_TRUE(started);

    // The launched process runs on its own, so the result is polled for, with a limit in case it
    // never comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(bin / "args") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(bin / "args");
    std::string count, argument;
    std::getline(in, count);
    // Reading up to a zero byte takes in the rest of the file, line breaks included.
    std::getline(in, argument, '\0');
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(PlatformTest, NoticesReachEveryCurrentListener) {
    std::vector<std::string> calls;
    // Declared before the first listener because that one captures it by reference; it gets its
    // value from the later Subscribe.
    std::uint64_t second = 0;
    const auto first = platform->Subscribe([&](PlatformNotice n) {
        calls.push_back("first " + std::to_string(static_cast<int>(n)));
        platform->Unsubscribe(second); // removed while the notice is being delivered
        platform->Subscribe([&](PlatformNotice) { calls.push_back("late"); });
    });
    second = platform->Subscribe([&](PlatformNotice) { calls.push_back("second"); });

    platform->Notify(PlatformNotice::FocusLost);
    // The removed listener is skipped although its turn had not come, and the one added during
    // delivery has to wait for the next notice.
    EXPECT_EQ(calls, std::vector<std::string>{"first " + std::to_string(static_cast<int>(PlatformNotice::FocusLost))});

    calls.clear();
    platform->Unsubscribe(first);
    platform->Notify(PlatformNotice::Quit);
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}

TEST_F(PlatformTest, ScreenReportsAndResolutionRequests) {
    std::vector<PlatformNotice> notices;
    platform->Subscribe([&](PlatformNotice n) { notices.push_back(n); });

    platform->ReportScreen(2560, 1440, true);
    platform->ReportScreen(2560, 1440, false); // same size: no notice
    EXPECT_EQ(notices, std::vector<PlatformNotice>{PlatformNotice::ScreenSizeChanged});
    EXPECT_EQ(platform->ScreenWidth(), 2560);
    EXPECT_FALSE(platform->FullScreen());

    notices.clear();
    platform->SetResolution(1280, 720, true);
    // A refused request gives no notice and leaves the earlier one in place: the width taken below
    // is still 1280.
    platform->SetResolution(0, 720, true); // refused
    EXPECT_EQ(notices, std::vector<PlatformNotice>{PlatformNotice::ResolutionRequested});
    const auto request = platform->TakeResolutionRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, 1280);
    EXPECT_TRUE(request->fullScreen);
    // Taking the request clears it, so it is carried out once.
    EXPECT_FALSE(platform->TakeResolutionRequest());

    platform->SetRefreshRates(60, {60, 144, 75});
    EXPECT_EQ(platform->RefreshRate(), 60);
    EXPECT_EQ(platform->RefreshRates().size(), 3u);
}

TEST(PlatformMemory, ReadsMemTotal) {
    // The result is in kB, or -1 if the line is missing or holds no number. The line need not come
    // first or end with a line break.
    EXPECT_EQ(Platform::ParseMemTotalKb("MemTotal:       16314876 kB\nMemFree:  1 kB\n"), 16314876);
    EXPECT_EQ(Platform::ParseMemTotalKb("MemFree: 1 kB\nMemTotal: 2048 kB"), 2048);
    EXPECT_EQ(Platform::ParseMemTotalKb("MemFree: 1 kB\n"), -1);
    EXPECT_EQ(Platform::ParseMemTotalKb("MemTotal: lots\n"), -1);
    EXPECT_EQ(Platform::ParseMemTotalKb(""), -1);
}

TEST_F(PlatformTest, DescribesTheDeviceForBugReports) {
    // The values depend on the machine that runs the test, so they are only checked for being
    // present.
    EXPECT_GT(platform->SystemMemoryMB(), 0);
    EXPECT_FALSE(platform->DeviceModel().empty());
    EXPECT_FALSE(platform->OperatingSystem().empty());
}

TEST_F(PlatformTest, TheTargetFrameRateIsTheEnginesOne) {
    EXPECT_EQ(platform->RequestedFrameRate(), std::nullopt);
    platform->SetTargetFrameRate(30); // no engine yet: kept
    EXPECT_EQ(platform->TargetFrameRate(), 30);
    {
        kvx::Engine engine;
        // The 30 asked for earlier is not applied to the new engine, which keeps its own 60.
        EXPECT_EQ(platform->TargetFrameRate(), 60) << "a running engine's value is the one";
        platform->SetTargetFrameRate(144);
        EXPECT_EQ(engine.config().targetFrameRate, 144);
        engine.SetTargetFrameRate(50);
        EXPECT_EQ(platform->TargetFrameRate(), 50);
    }
    // With the engine gone, the last value asked for through the platform remains. The 50 was set
    // on the engine directly and does not count as a request.
    EXPECT_EQ(platform->RequestedFrameRate(), 144);
}

} // namespace
