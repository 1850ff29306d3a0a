// kvx-challenge-gen: writes the hat and challenge files the protocol server hands out.
//
//   kvx-challenge-gen [--data FOLDER] hat HAT.json PICTURE.png
//   kvx-challenge-gen [--data FOLDER] challenge CHALLENGE.json [--hats N,N,...] [--icon ICON.png] [--replace]
//   kvx-challenge-gen [--data FOLDER] list-hats
//
// HAT.json and CHALLENGE.json hold the record's fields by name (hat pictures come from
// the PNG, which must have the hat template's size). --replace fills the challenge's
// replacement lists from the item catalogue. Files go to FOLDER/Generation/Hats and
// FOLDER/Generation/Challenges (FOLDER is the game's own data folder unless given);
// a challenge file is then served with `kvx-server --add-challenge FILE`.
// Exits 0 on success, 1 when a step fails (the reason is on stderr), 2 on bad usage.
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Challenge Generation/ChallengeGenerator.h"
#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "engine/render/Texture.h"

namespace {

int Usage() {
    std::cerr << "usage: kvx-challenge-gen [--data FOLDER] hat HAT.json PICTURE.png\n"
                 "       kvx-challenge-gen [--data FOLDER] challenge CHALLENGE.json [--hats N,N,...] [--icon ICON.png]"
                 " [--replace]\n"
                 "       kvx-challenge-gen [--data FOLDER] list-hats\n";
    return 2;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class T>
std::optional<T> ReadRecord(const std::string& path) {
    const std::optional<std::string> text = ReadFile(path);
    if (!text) return std::nullopt;
    std::optional<T> record;
    std::string error;
    if (!Json::Read(*text, record, error) || !record) {
        std::cerr << path << ": " << (error.empty() ? "no record" : error) << "\n";
        return std::nullopt;
    }
    return record;
}

std::shared_ptr<kvx::Texture> ReadPicture(const std::string& path) {
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) return nullptr;
    auto texture = kvx::Texture::Create(1, 1);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    if (!texture->LoadImage({data, bytes->size()})) {
        std::cerr << path << ": not a readable PNG picture\n";
        return nullptr;
    }
    return texture;
}

std::optional<std::vector<int>> ParseNumbers(const std::string& list) {
    std::vector<int> numbers;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        try {
            std::size_t used = 0;
            const int n = std::stoi(item, &used);
            if (used != item.size() || n < 0 || n > 9999) return std::nullopt;
            numbers.push_back(n);
        } catch (...) {
            return std::nullopt;
        }
    }
    return numbers;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::unique_ptr<kvx::Storage> folder;
    if (args.size() >= 2 && args[0] == "--data") {
        folder = std::make_unique<kvx::Storage>(args[1]);
        SaveLoad::SetFolder(folder.get());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return Usage();
    const std::string step = args[0];
    ChallengeGenerator gen;
    bool ok = false;
    if (step == "hat" && args.size() == 3) {
        std::optional<ChallengeHat> hat = ReadRecord<ChallengeHat>(args[1]);
        gen.hatSprite = ReadPicture(args[2]);
        if (!hat || !gen.hatSprite) return 1;
        gen.hat = std::move(*hat);
        ok = gen.GenerateHat();
        if (ok) std::cout << SaveLoad::Folder().Root().string() << ChallengeGenerator::HatPath(gen.hat.hatNumber) << "\n";
    } else if (step == "challenge" && args.size() >= 2) {
        std::optional<Challenge> challenge = ReadRecord<Challenge>(args[1]);
        if (!challenge) return 1;
        gen.challenge = std::move(*challenge);
        bool replace = false;
        for (std::size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--hats" && i + 1 < args.size()) {
                std::optional<std::vector<int>> numbers = ParseNumbers(args[++i]);
                if (!numbers) return Usage();
                gen.hats = std::move(*numbers);
            } else if (args[i] == "--icon" && i + 1 < args.size()) {
                gen.iconSprite = ReadPicture(args[++i]);
                if (!gen.iconSprite) return 1;
            } else if (args[i] == "--replace") {
                replace = true;
            } else {
                return Usage();
            }
        }
        if (replace) gen.CustomGenCode();
        ok = gen.GenerateChallenge();
        if (ok)
            std::cout << SaveLoad::Folder().Root().string()
                      << ChallengeGenerator::ChallengePath(gen.challenge.challengeNumber) << "\n";
    } else if (step == "list-hats" && args.size() == 1) {
        for (const std::string& line : gen.ReadHats()) std::cout << line << "\n";
        ok = true;
    } else {
        return Usage();
    }
    SaveLoad::SetFolder(nullptr);
    return ok ? 0 : 1;
}
