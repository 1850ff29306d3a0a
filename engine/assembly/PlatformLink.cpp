/*
 * Subscribes to the platform for as long as the link lives and turns each notice into at most one
 * engine call. The only state is whether a pause is in force, which keeps pause and resume calls
 * strictly alternating.
 */
#include "engine/assembly/PlatformLink.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace kvx {

PlatformLink::PlatformLink(Engine& engine, Platform& platform) : engine_(engine), platform_(platform) {
    subscription_ = platform_.Subscribe([this](PlatformNotice notice) { OnNotice(notice); });
}

// The subscribed callback captures this, so it must be removed before the link goes; the platform
// has to outlive the link.
PlatformLink::~PlatformLink() { platform_.Unsubscribe(subscription_); }

void PlatformLink::OnNotice(PlatformNotice notice) {
    switch (notice) {
    case PlatformNotice::Quit: engine_.Quit(); break;
    case PlatformNotice::FocusLost: engine_.NotifyApplicationFocus(false); break;
    case PlatformNotice::FocusGained: engine_.NotifyApplicationFocus(true); break;
    case PlatformNotice::Paused:
        // A second pause before a resume is dropped.
        if (paused_) break;
        paused_ = true;
        engine_.NotifyApplicationPause(true);
        break;
    case PlatformNotice::Resumed:
        // A window is also restored after being maximised; only a pause is undone.
        if (!paused_) break;
        paused_ = false;
        engine_.NotifyApplicationPause(false);
        break;
    case PlatformNotice::ScreenSizeChanged:
    case PlatformNotice::ResolutionRequested: break;
    }
}

} // namespace kvx
