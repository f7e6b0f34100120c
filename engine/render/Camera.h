// Cameras: where the scene is seen from. Every enabled Camera on an active
// object draws each frame, lowest depth first: those with a target texture
// into it (the radar picture), the others onto the screen. The camera looks
// along its object's forward axis (+z) with its up axis up, and draws the
// objects whose layer is in its culling mask (every layer by default).
//
//   auto* cam = camObject->AddComponent<Camera>();   // tagged "MainCamera"
//   cam->fieldOfView = 55;
//   auto* radar = radarObject->AddComponent<Camera>();
//   radar->targetTexture = MakeRenderTarget("Radar", 256, 256);
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Texture.h"

namespace dash {

enum class CameraClearFlags { Skybox, SolidColor };

class Camera : public Component {
public:
    float fieldOfView = 60;  ///< vertical, degrees [Limit: 1..179]; perspective only
    /// A parallel projection (a plan: sizes do not shrink with distance)
    /// showing `orthographicSize` world units above and below the centre.
    bool orthographic = false;
    float orthographicSize = 5;  ///< half the view's height, world units [Limit: > 0]
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;           ///< draw order: lower first
    TextureRef targetTexture;  ///< a render target; null draws on the screen
    /// The part of the screen it draws on, fractions of the screen (x, y from
    /// the lower left, width, height); ignored for a target texture.
    ScreenRect rect{0, 0, 1, 1};
    bool drawShadows = true;  ///< receive the light's shadow (off is cheaper)
    /// Draws into its target texture once every this many frames, keeping
    /// the picture in between (a radar needs no 60 pictures a second).
    /// Screen cameras draw every frame. [Limit: >= 1]
    int renderInterval = 1;
    /// The layers it draws: bit n set draws the objects on layer n
    /// (GameObject::layer, 0..31). Every layer by default.
    int cullingMask = kEverythingMask;

    static constexpr int kEverythingMask = ~0;
    /// The mask of one layer (0..31).
    static constexpr int LayerBit(int layer) { return int(1u << (layer & 31)); }

    Camera() = default;
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The enabled camera tagged "MainCamera" on an active object, or null.
    static Camera* main();
    /// Every enabled camera on an active object, in no fixed order.
    static const std::vector<Camera*>& allCameras();

    /// Width over height of what it draws on (the target or its screen rect).
    float aspect() const;
    /// World to view: the renderer's clip-space convention (looking along -z).
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    /// A world point on the screen in pixels (lower-left origin) with its
    /// distance ahead of the camera as z (negative: behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;

private:
    int slot_ = -1;
};

}  // namespace dash
