#pragma once
// The result list both online searches show (the online screen's and the level
// picker's): the reply's lines, four to a screen on bars with a title and a creator,
// with the back and next buttons and the screen number.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class Text;
} // namespace kvx

namespace SearchResults {

struct Bar {
    kvx::Handle<kvx::GameObject> obj;
    kvx::Handle<kvx::Text> levelText, userText;
};

// The lines of a search reply (the reply ends with one character that is not a line).
std::vector<std::string> SplitLines(const std::string& reply);
// Shows screen `screen` of `lines` on the bars (a line without a title and creator hides
// its bar), the paging buttons and `number` as the screen number.
void Display(const std::array<Bar, 4>& bars, const std::vector<std::string>& lines, int screen,
             const kvx::Handle<kvx::GameObject>& backButton, const kvx::Handle<kvx::GameObject>& nextButton,
             const kvx::Handle<kvx::Text>& numberText, int number);
void Hide(const std::array<Bar, 4>& bars, const kvx::Handle<kvx::GameObject>& backButton,
          const kvx::Handle<kvx::GameObject>& nextButton, const kvx::Handle<kvx::Text>& numberText);

} // namespace SearchResults
