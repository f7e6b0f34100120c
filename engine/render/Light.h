// The sun: one directional light (the first enabled one on an active
// object lights the scene), shining along its object's forward axis, with
// a shadow map around what the main camera sees. Sky, fog and ambient
// light come from the scene's Environment.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"

namespace dash {

class Light : public Component {
public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.75f;  ///< 1: shadowed surfaces get ambient light only
    float shadowDistance = 70;     ///< shadows are drawn this far from the camera's focus

    Light() = default;
    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The light that lights the scene, or null.
    static Light* sun();

private:
    int slot_ = -1;
};

/// The sky, fog and ambient light of the scene (the first enabled one on an
/// active object counts; with none the defaults below are used).
class Environment : public Component {
public:
    Color skyTop{0.28f, 0.48f, 0.80f, 1};
    Color skyHorizon{0.72f, 0.82f, 0.92f, 1};
    Color ground{0.36f, 0.36f, 0.38f, 1};  ///< below the horizon
    Color ambientSky{0.52f, 0.56f, 0.64f, 1};
    Color ambientGround{0.34f, 0.32f, 0.30f, 1};
    Color fogColor{0.72f, 0.82f, 0.92f, 1};
    float fogStart = 60;  ///< distance where fog begins
    float fogEnd = 320;   ///< distance where only fog is seen

    Environment() = default;
    ~Environment() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The scene's environment, or null.
    static Environment* current();

private:
    int slot_ = -1;
};

}  // namespace dash
