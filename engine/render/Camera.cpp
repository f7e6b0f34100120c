/*
 * Keeps the list of enabled cameras and computes the matrices that take world points to a camera's
 * view, clip space and screen pixels. Cameras join the list in OnEnable and leave it in OnDisable.
 * The projection depends on the aspect ratio, which follows the target texture or else the
 * camera's part of the screen.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Registry.h"

namespace dash {

namespace {
std::vector<Camera*> gCameras;
}

// Without this a destroyed camera could stay in the list as a dangling pointer.
Camera::~Camera() {
    OnDisable();
}

void Camera::OnEnable() {
    render_detail::Join(gCameras, this, slot_);
}

void Camera::OnDisable() {
    render_detail::Leave(gCameras, this, slot_, [](Camera& c) -> int& { return c.slot_; });
}

// If several cameras carry the tag, the list's order decides, and that order is not fixed.
Camera* Camera::main() {
    for (Camera* c : gCameras)
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return gCameras;
}

float Camera::aspect() const {
    if (targetTexture)
        return float(targetTexture->width) / float(std::max(targetTexture->height, 1));
    float w = rect.width * Screen::width();
    float h = rect.height * Screen::height();
    // A view without height gives 1 rather than a division by zero.
    return h > 0 ? w / h : 1;
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The rigid placement only (scale ignored), inverted, then z flipped: our
    // cameras look along +z, the clip space along -z.
    Matrix4 placement = glm::translate(Matrix4(1.0f), transform().position()) *
                        glm::mat4_cast(transform().rotation());
    return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(placement);
}

Matrix4 Camera::projectionMatrix() const {
    // The limits keep the matrix finite: a near plane of 0 becomes 0.001, and a far plane at or
    // before the near one moves to 1% beyond it.
    float nearPlane = std::max(nearClipPlane, 1e-3f);
    float farPlane = std::max(farClipPlane, nearPlane * 1.01f);
    if (orthographic) {
        const float halfHeight = std::max(orthographicSize, 1e-3f);
        const float halfWidth = halfHeight * aspect();
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad;
    return glm::perspective(fov, aspect(), nearPlane, farPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector4 eye = worldToCameraMatrix() * Vector4(world, 1);
    Vector4 clip = projectionMatrix() * eye;
    // Keeps a point in the camera's own plane from dividing by zero. Points behind a perspective
    // camera keep their negative w and come out mirrored, so callers must check z.
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    Vector2 ndc{clip.x / w, clip.y / w};
    float width = targetTexture ? float(targetTexture->width) : rect.width * Screen::width();
    float height = targetTexture ? float(targetTexture->height) : rect.height * Screen::height();
    float x0 = targetTexture ? 0 : rect.x * Screen::width();
    float y0 = targetTexture ? 0 : rect.y * Screen::height();
    // Clip coordinates of -1..1 map to the view's pixels: 0 on a full 1280-pixel screen is 640.
    // The view looks along -z, so -eye.z is positive ahead.
    return {x0 + (ndc.x * 0.5f + 0.5f) * width, y0 + (ndc.y * 0.5f + 0.5f) * height, -eye.z};
}

}  // namespace dash
