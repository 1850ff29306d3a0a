#pragma once
// Scene data of the doors: the play templates of the exit, the secret exit, the paired
// door and the silver and gold lock doors, with their painted frames (five leaf frames
// from closed to open, the lock picture a lock door starts with, four flashing frames of
// the exit doors). A door is one cell wide and two high, standing on its own cell.
class ObjectTemplates;

namespace scenes {

void RegisterDoorTemplates(ObjectTemplates& templates);

} // namespace scenes
