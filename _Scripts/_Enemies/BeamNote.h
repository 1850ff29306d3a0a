#pragma once
// One segment of the beat boss's beam: it grows ever faster while its boss keeps firing
// and is gone as soon as the beam ends or the boss is.
#include "_Scripts/_Enemies/EBeatBoy.h"

class BeamNote final : public kvx::Component {
    KVX_COMPONENT(BeamNote)
public:
    kvx::Handle<EBeatBoy> beatBoy;
    float add = 0.5f;  // growth per second, itself growing by 1 per second

    void Update() override;
};
