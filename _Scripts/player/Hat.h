#pragma once
// One wearable hat of the hat table (GameVar::hats, installed by the title screen): its
// pictures for the normal and the shrunk hero and its name per language.
#include <memory>
#include <string>

namespace kvx {
class Sprite;
} // namespace kvx

class Hat {
public:
    std::string hatName;    // English
    std::string hatNameJ;   // Japanese
    std::string hatNameES;  // Spanish
    std::string hatNamePT;  // Portuguese: carried, never shown (no text is in Portuguese)
    std::shared_ptr<kvx::Sprite> image;      // worn by the normal-size hero, shown in the hat menu
    std::shared_ptr<kvx::Sprite> smolImage;  // worn by the shrunk hero

    // The name in the current language: Japanese, Spanish, else English.
    const std::string& GetName() const;

    // Entry `index` of GameVar::hats. Null for a negative index (no hat) and, with a log
    // line, for one beyond the table (a worn hat the table no longer has).
    static const Hat* FromTable(int index);
};
