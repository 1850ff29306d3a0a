#include "_Scripts/play/ButtonFunction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "_Scripts/play/ButtonListener.h"
#include "_Scripts/play/INumberListener.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace kvx;

class NumberField final : public Component, public INumberListener {
    KVX_COMPONENT(NumberField)
public:
    std::string typed;
    void EnterNumber(std::string_view key) override { typed += key; }
};

class ButtonPollTest : public test::UiTest {
protected:
    ButtonPollTest() {
        Canvas* canvas = PixelCanvas();
        field = GameObject::Create("Search")->AddComponent<NumberField>();
        Image* image = Panel("Seven", canvas, 100, 100, 80, 80);
        seven = image->gameObject().AddComponent<ButtonFunction>();
        seven->type = "Num";
        seven->key = "7";
        seven->numListener = field;
        Image* arrowImage = Panel("Arrow", canvas, 300, 100, 80, 80);
        arrow = arrowImage->gameObject().AddComponent<ButtonFunction>();
        arrow->type = "Up";
        arrow->addFrames = true;
        auto* listener = GameObject::Create("Listener")->AddComponent<ButtonListener>();
        listener->mRaycaster = canvas->GetComponent<GraphicRaycaster>();
    }

    // Runs one frame per character: '1' a finger is on the button during that frame,
    // '0' it is not (lifting it gives an ended touch, which does not count).
    void Contacts(const std::string& pattern, Vector2 at) {
        for (char c : pattern) {
            const bool on = c == '1';
            if (on && !down) input.TouchDown(1, at);
            if (!on && down) input.TouchUp(1, at);
            down = on;
            Frame();
        }
    }
    bool down = false;

    NumberField* field = nullptr;
    ButtonFunction* seven = nullptr;
    ButtonFunction* arrow = nullptr;
    const Vector2 sevenAt{140, 140}, arrowAt{340, 140};
};

TEST_F(ButtonPollTest, APressFiresOnItsFirstFrameOnly) {
    struct Case {
        const char* contacts;
        int presses;
    };
    const Case cases[] = {
        {"1", 1},
        {"11111111111111111111", 1},  // held: the digit goes in once
        {"11", 1},
        {"101", 2},                   // one frame off is a new press
        {"1001", 2},
        {"10101", 3},
        {"0000", 0},
    };
    for (const Case& c : cases) {
        field->typed.clear();
        Contacts(c.contacts, sevenAt);
        Contacts("000", sevenAt);  // let go and let the press run out
        EXPECT_EQ(field->typed, std::string(static_cast<std::size_t>(c.presses), '7')) << c.contacts;
        EXPECT_EQ(seven->heldFrames, 0) << c.contacts;
    }
}

TEST_F(ButtonPollTest, HeldFramesCountEveryContactAndRunOutTwoFramesAfter) {
    Contacts("1111", sevenAt);
    EXPECT_EQ(seven->heldFrames, 4);
    Contacts("0", sevenAt);  // the finger lifts: an ended touch
    EXPECT_EQ(seven->heldFrames, 4) << "still pressed one frame after the last contact";
    Frame();
    EXPECT_EQ(seven->heldFrames, 0);

    // Two fingers on the button in one frame count two frames and type once.
    field->typed.clear();
    input.TouchDown(1, sevenAt);
    input.TouchDown(2, sevenAt + Vector2(10, 10));
    Frame();
    EXPECT_EQ(seven->heldFrames, 2);
    EXPECT_EQ(field->typed, "7");
}

TEST_F(ButtonPollTest, ArrowsCountHeldFramesOnlyWhenAsked) {
    Contacts("111", arrowAt);
    EXPECT_EQ(arrow->heldFrames, 3);
    Contacts("0", arrowAt);
    Frame();
    arrow->addFrames = false;
    Contacts("111", arrowAt);
    EXPECT_EQ(arrow->heldFrames, 0);
}

TEST_F(ButtonPollTest, TheMouseActsThroughItsTouch) {
    // The held left button is finger 0: the number pad works with the mouse.
    input.PressMouseButton(0, sevenAt);
    Frame(10);
    input.ReleaseMouseButton(0, sevenAt);
    Frame(3);
    EXPECT_EQ(field->typed, "7");
}

} // namespace
