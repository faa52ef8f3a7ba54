#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

// One loose piece of a fractured object: a small dynamic box. The renderer draws it as a box of `size` with
// the look of the object it came from.
class FracturePiece : public Component {
  public:
    Vector3 size{0.1f};
    std::string materialName;
    Vector4 color{1.0f};
    // The object the piece broke off (inactive from then on); null once it is destroyed.
    Handle<GameObject> source;
};

// The scene's fracture controller: replaces an object by `fragmentCount` loose pieces that fill its box, and
// throws them apart with an explosion of `force` and `radius` from the box's centre. Set the fields, then
// call FractureObject.
class Fracture : public Component {
  public:
    float radius = 5.0f;
    float force = 30.0f;
    int fragmentCount = 50;
    // Each piece weighs this much: with force 30 a piece next to the centre leaves at about 6 units/s.
    float pieceMass = 0.1f;

    // Deactivates `target` and puts the pieces in its place, as root objects of its scene on its layer.
    // Returns the pieces; none when `target` is null or inactive.
    std::vector<GameObject*> FractureObject(GameObject* target);

    // The first active fracture controller of the loaded scenes, or null.
    static Fracture* Find();
};

}  // namespace engine
