#include "engine/ui/RawImage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"

namespace kvx {

void RawImage::Draw(UiPainter& painter) {
    // Without a texture the rectangle shows the plain colour.
    painter.LocalQuad(transform().localToWorldMatrix(), rectTransform().rect(), uvRect_.min(), uvRect_.max(),
                      texture_.get(), drawColor());
}

} // namespace kvx
