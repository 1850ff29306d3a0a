#pragma once
// A stand-in for the run-long advertising component: registers a language in
// GameVar::adManager for the duration of a test.
#include "_Scripts/data/GameVar.h"
#include "engine/core/Handle.h"

namespace catalogtest {

class FakeAds : public kvx::Trackable, public AdManagerBase {};

class WithLanguage {
public:
    explicit WithLanguage(int usedLang) {
        ads.usedLang = usedLang;
        ads.japanese = usedLang == Language::kJapanese;
        ads.spanish = usedLang == Language::kSpanish;
        GameVar::adManager = &ads;
    }
    ~WithLanguage() { GameVar::adManager = nullptr; }
    WithLanguage(const WithLanguage&) = delete;
    WithLanguage& operator=(const WithLanguage&) = delete;

    FakeAds ads;
};

} // namespace catalogtest
