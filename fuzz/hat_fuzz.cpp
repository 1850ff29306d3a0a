// Hat pictures from the raw bytes of an earned hat, against templates of a few sizes.
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::BeginInput();
    const auto [selector, rest] = fuzz::Select(data, size);
    // Built on the first run and kept for the process, so later inputs reuse the same three
    // textures.
    static const std::shared_ptr<kvx::Texture> templates[] = {kvx::Texture::Create(2, 2), kvx::Texture::Create(16, 16),
                                                              kvx::Texture::Create(3, 5)};
    const kvx::Texture& hatTemplate = *templates[selector % 3];
    const auto sprite = SaveLoad::CreateSprite(rest, hatTemplate);
    // Four bytes a pixel: the 2 x 2 template takes exactly 16 bytes, the 16 x 16 one 1024 and the
    // 3 x 5 one 60; any other length must give no sprite.
    const std::size_t expected = static_cast<std::size_t>(hatTemplate.width()) * hatTemplate.height() * 4;
    fuzz::Check(static_cast<bool>(sprite) == (rest.size() == expected), "a sprite exactly when the bytes fit");
    return 0;
}
