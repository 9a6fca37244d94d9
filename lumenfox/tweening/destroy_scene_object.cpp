/*
 * Each enable schedules one call after delay, and isDestroy is read when that call runs, not
 * before.
 */
#include "lumenfox/tweening/destroy_scene_object.hpp"

#include "engine/core/world.hpp"

void DestroySceneObject::OnEnable() {
    Invoke("destroyObject", delay, [this] { destroyObject(); });
}

void DestroySceneObject::destroyObject() {
    if (isDestroy)
        world().Destroy(gameObject());
    else
        gameObject().SetActive(false);
}
