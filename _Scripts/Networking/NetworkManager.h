#pragma once
// The title scene's one holder of references to the level library and the online menu,
// through which the libraries reach the library's loading overlay and texts. A second
// holder in the same run removes itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class LevelMenu;
class OnlineMenu;

class NetworkManager final : public kvx::Component {
    KVX_COMPONENT(NetworkManager)
public:
    static NetworkManager* instance();

    kvx::Handle<LevelMenu> levelMenu;
    kvx::Handle<OnlineMenu> onlineMenu;
    std::string username;

    void Awake() override;
    void OnDestroy() override;
};
