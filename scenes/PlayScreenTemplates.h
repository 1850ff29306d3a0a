#pragma once
// Templates of the play-screen objects in the field: the camera-lock zone, the speech bubble.
class Item;
namespace kvx {
class GameObject;
}

namespace scenes {

// The zone: an invisible 19 by 11 trigger area on a kinematic body (it may follow arrow
// tiles), and a frame of four walls, hidden until a lock puts them up.
kvx::GameObject* CameraLockTemplate(const Item& item);

// The speech bubble: a world-space panel whose backdrop takes the size of its text.
kvx::GameObject* SpeechBubbleTemplate();

} // namespace scenes
