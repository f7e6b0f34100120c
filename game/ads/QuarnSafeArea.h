// Fits a user-interface rectangle to the screen's safe area (the part free
// of cut-outs and system bars) once, before its first frame: its anchors
// become the safe area's corners as fractions of the screen. Its parent is
// meant to cover the whole screen (a canvas root does). Later changes of the
// safe area are not followed.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class QuarnSafeArea : public Component {
public:
    void Start() override { SetSafeArea(); }

private:
    void SetSafeArea();
};

}  // namespace dash
