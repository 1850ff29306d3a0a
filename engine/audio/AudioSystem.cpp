/*
 * Advances a mixer that has no device at the end of each frame.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Engine.h"

namespace kvx {

void AudioSystem::EndFrame() {
    if (!mixer_.hasDevice()) mixer_.Update(Engine::Current().unscaledDeltaTime());
}

} // namespace kvx
