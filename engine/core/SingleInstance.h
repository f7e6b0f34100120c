// The two single-instance patterns of the game's controllers.
//
//   static inline Handle<GameController> instance;
//   void Awake() override { PublishNewest(instance, this); }          // newest replaces
//   void Awake() override { if (!PublishSurvivor(instance, this)) return; }  // first one stays
//
// A survivor outlives scene changes; a later duplicate (the next scene's copy)
// switches its own object off at once, so that finds no longer see it and
// none of its components starts, and removes it at the end of the frame.
#pragma once

#include "engine/core/Scene.h"

namespace dash {

/// Makes `self` the instance, replacing any older one.
template <class T>
void PublishNewest(Handle<T>& instance, T* self) {
    instance = self;
}

/// Switches `obj` off and destroys it at the end of the frame.
inline void RemoveDuplicate(GameObject& obj) {
    obj.SetActive(false);
    Destroy(&obj);
}

/// Keeps the first live instance and marks it to survive scene changes.
/// Returns false (and removes `self`'s object) when another instance lives.
template <class T>
bool PublishSurvivor(Handle<T>& instance, T* self) {
    if (T* existing = instance.Get(); existing && existing != self) {
        RemoveDuplicate(self->gameObject());
        return false;
    }
    instance = self;
    DontDestroyOnLoad(&self->gameObject());
    return true;
}

}  // namespace dash
