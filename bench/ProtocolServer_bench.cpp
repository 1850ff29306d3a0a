// The protocol server's answers over a store of many levels: the list, search and
// download requests a player's browsing makes, without the HTTP layer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Sha256.h"
#include "tools/server/ProtocolServer.h"
#include "tools/server/ServerStore.h"

namespace {

using kvx::server::Kind;

// The store is declared first because the server is constructed from it; members are also
// destroyed in reverse, so the server goes before its store.
struct Filled {
    kvx::server::ServerStore store{":memory:"};
    kvx::server::ProtocolServer server{store};
    explicit Filled(int levels) {
        kvx::Log::SetEcho(false);
        // The background number followed by 150 empty cells.
        std::string thumbnail = "3";
        for (int i = 0; i < 150; ++i) thumbnail += ",-1";
        // A body of the size of a real stored level.
        const std::string json(6000, 'x');
        // The hash takes 64 characters, so the substr(0, 64) below cuts out exactly that. 6000
        // bytes become 8000 Base64 characters, 8065 in all with hash and comma.
        const std::string body = kvx::Sha256::HexUpper(json) + "," + kvx::Base64::Encode(json);
        for (int i = 0; i < levels; ++i) {
            // Creator names repeat every 500 levels, so with 20000 levels each maker has 40.
            store.Add(Kind::Level, {"level " + std::to_string(i), "maker" + std::to_string(i % 500), thumbnail,
                                    body.substr(0, 64), "g", "d", "01060100", body});
            // The id i + 1 relies on the store numbering levels from 1 in the order they are
            // added.
            if (i % 7 == 0) store.AddStat(Kind::Level, i + 1, 2, 1);
        }
    }
    // Without a '?', find gives npos and the whole target is taken as the path.
    std::string Answer(const std::string& target) {
        const auto q = target.find('?');
        return server.Answer("GET", target.substr(0, q), kvx::server::ParseQuery(target), "").body;
    }
};

// Filled on the first call and then shared by all the benchmarks here.
Filled& Store() {
    static Filled filled(20000);
    return filled;
}

// The store is fetched before the loop, so filling it is never timed.
void Run(benchmark::State& state, const std::string& target) {
    Filled& f = Store();
    for (auto _ : state) benchmark::DoNotOptimize(f.Answer(target));
}

void BM_CoverNewest(benchmark::State& s) { Run(s, "/KVX/Levels/cover_newest1.php?index=300&vers=1"); }
void BM_CoverPopularFirstPage(benchmark::State& s) { Run(s, "/KVX/Levels/cover_popular.php?index=2&vers=1"); }
// Differs from the first page only in its index, so the pair shows what depth costs.
void BM_CoverPopularDeepPage(benchmark::State& s) { Run(s, "/KVX/Levels/cover_popular.php?index=2000&vers=1"); }
void BM_CoverRandom(benchmark::State& s) { Run(s, "/KVX/Levels/cover_random.php?vers=1"); }
void BM_SearchByCreator(benchmark::State& s) { Run(s, "/KVX/Levels/search.php?userTerm=maker42&pageOffset=0"); }
void BM_Download(benchmark::State& s) { Run(s, "/KVX/Levels/level.php?index=12345&vers=1"); }

BENCHMARK(BM_CoverNewest);
BENCHMARK(BM_CoverPopularFirstPage);
BENCHMARK(BM_CoverPopularDeepPage);
BENCHMARK(BM_CoverRandom);
BENCHMARK(BM_SearchByCreator);
BENCHMARK(BM_Download);

} // namespace
