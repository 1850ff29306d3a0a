// The power devices as the editor shows them: each placed device's proxy shows the
// device's own picture, not the plain panel.
#include <gtest/gtest.h>

#include <filesystem>

#include "../_Scripts/editor/EditorTestSupport.h"
#include "_Scripts/editor/EditorObject.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/EditorTemplates.h"

namespace {

using namespace kvx;

class PowerProxyTest : public editortest::EditorTest {};

TEST_F(PowerProxyTest, PlacedDevicesShowTheirOwnPictures) {
    LevelEditor& e = Open(-1, true);
    // Ten devices go on row 4 at every second column, from x 6 to x 24, so no two share a cell.
    const int devices[] = {84, 91, 87, 88, 89, 90, 153, 152, 80, 154};
    int x = 6;
    for (int item : devices) {
        e.SelectItem(item);
        session->Click({x, 4});
        x += 2;
    }
    e.SelectItem(81);
    session->Drag({{6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}});
    session->RunFrames(2);
    for (int item : devices) {
        const GameObject* t = scenes::EditorTemplate(item);
        ASSERT_NE(t, nullptr) << item;
        const auto* r = t->GetComponentInChildren<SpriteRenderer>(true);
        ASSERT_TRUE(r && r->sprite()) << item;
        // The size is that of the whole texture behind the sprite, so a device that fell back to
        // the 16-pixel panel fails here.
        EXPECT_GT(r->sprite()->texture()->width(), 16) << "the item's picture, not the 16-pixel panel: " << item;
        EXPECT_EQ(r->color(), Color::white()) << item;
    }
    // One object per clicked device is expected, ten in all. The item 81 dragged over five cells
    // of row 3 must therefore add nothing to editorObjects.
    EXPECT_EQ(e.editorObjects.size(), std::size(devices));
    const auto shot = folder / "power_proxies.png";
    ASSERT_TRUE(session->Screenshot(shot.string()));
    // Without overwrite_existing, copy_file would throw on the next run, when the copy is already
    // there.
    std::filesystem::copy_file(shot, "/tmp/power_proxies.png", std::filesystem::copy_options::overwrite_existing);
}

} // namespace
