#pragma once
// The text component of every label, button caption and message box: it drives all the
// text widgets in its scene object and beneath it as one text, each in the font its
// characters need (GameVar::ConvertText / RevertText), and holds per language a list of
// fixed texts, showing entry n of the current language's list on request.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Text;
}

class KVXText final : public kvx::Component {
    KVX_COMPONENT(KVXText)
public:
    // The widgets driven, in tree order (inactive ones too); collected by any operation
    // that finds the list empty.
    std::vector<kvx::Handle<kvx::Text>> texts;
    float resize = 1.4f;  // size factor of the Japanese font
    // Parallel lists: entry n of each is the same text in another language.
    std::vector<std::string> englishText;
    std::vector<std::string> japaneseText;
    std::vector<std::string> spanishText;
    std::vector<std::string> portuText;
    bool initText = true;  // show entry 0 when the component starts

    // The text of the first widget ("" without widgets).
    std::string text();
    // Every widget shows `value`, in the plain font when it passes the English check,
    // else in the Japanese font.
    void SetText(const std::string& value);
    void SetText(const char* value) { SetText(std::string(value ? value : "")); }
    // Entry `index` of the current language's list; an index outside it is logged and
    // changes nothing.
    void SetText(int index);

    kvx::Color color();
    void SetColor(kvx::Color c);

    void Start() override;

private:
    void Collect();
    const std::vector<std::string>& CurrentList() const;
};
