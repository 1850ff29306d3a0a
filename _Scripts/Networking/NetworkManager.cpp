/*
 * Registers the first manager to awake; OnDestroy clears the handle only for that one, so a
 * rejected duplicate cannot unregister it.
 */
#include "_Scripts/Networking/NetworkManager.h"

#include "engine/core/GameObject.h"

namespace {
kvx::Handle<NetworkManager> registered;
}

NetworkManager* NetworkManager::instance() { return registered.get(); }

void NetworkManager::Awake() {
    if (NetworkManager* other = registered.get(); other && other != this) {
        kvx::Destroy(this);
        return;
    }
    registered = this;
}

void NetworkManager::OnDestroy() {
    if (registered.get() == this) registered = nullptr;
}
