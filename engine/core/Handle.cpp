#include "engine/core/Handle.h"

namespace kvx {

CloneContext*& CloneContext::Current() {
    static thread_local CloneContext* current = nullptr;
    return current;
}

void CloneContext::RemapAll() {
    for (HandleBase* h : handles) {
        auto it = copies.find(h->owner_);
        if (it == copies.end()) continue;
        // The copy has the same dynamic type, so the referenced subobject sits at the
        // same offset inside it.
        auto offset = static_cast<char*>(h->ptr_) - reinterpret_cast<char*>(const_cast<Trackable*>(it->first));
        h->ptr_ = reinterpret_cast<char*>(it->second) + offset;
        h->owner_ = it->second;
        h->token_ = it->second->lifeToken();
    }
    handles.clear();
}

} // namespace kvx
