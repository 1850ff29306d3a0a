#pragma once
// Scene data of the hanging and riding objects: the pulley (two wheels a cell either side
// of its own cell, each strand catching a load up to four cells below), the swinging rope
// (an arm of 2.3 units hanging from its cell), the vine with its hold (three segments
// hanging from the top of its cell; it catches the object placed on the cell below) and
// the minecart.
namespace kvx {
class GameObject;
}
class ObjectTemplates;

namespace scenes {

void RegisterRopeTemplates(ObjectTemplates& templates);

} // namespace scenes
