#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace kvx {

void RectMask2D::Awake() { RectTransform::Ensure(gameObject()); }

} // namespace kvx
